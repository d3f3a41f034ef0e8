#pragma once

#include "SetupItem.h"

// What one foot switch selects: two command streams. For a stompbox or a momentary effect
// the first is sent when the effect is switched on and the second when it is switched off.
// Types: Patch (8), Trigger (9), Stompbox (10), MomEffect (11).
class Preset : public SetupItem
{
    Q_OBJECT

public:
    explicit Preset(ItemType presetType = ItemPatch);
    ~Preset() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    // A value outside 8 to 11 is ignored; any type but Patch clears the toggle flag.
    void SetType(int newType);
    bool GetToggle() const { return toggle; }
    void SetToggle(bool on) { toggle = on; }
    bool GetAttachDelays() const { return attachDelays; }
    void SetAttachDelays(bool on);

    // Name "PRESET 001" for index 0, empty comment, Patch, no toggle, empty streams.
    void Reset(int index);
    void SetDefaultName(int index);
    // Becomes a copy of other while keeping its own addresses.
    void Assign(const Preset &other);

    static QString DefaultName(int index);
    static QString ConvertLineForExport(const QString &line);
    static QString ConvertLineForImport(const QString &line);

signals:
    void sbStateChanged(int index, bool on);

private:
    bool attachDelays = false;
    bool toggle = false;
};
