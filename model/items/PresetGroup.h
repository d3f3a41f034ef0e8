#pragma once

#include "SetupItem.h"

#include <QList>

class Preset;

// An ordered list of presets that one switch steps through, linearly or circularly.
// Types Patchgroup (6) and Triggergroup (7). The presets belong to the setup.
class PresetGroup : public SetupItem
{
    Q_OBJECT

public:
    // The count in the content is one byte.
    static constexpr int MaxWrittenPresets = 255;

    explicit PresetGroup(ItemType groupType = ItemPatchgroup);
    ~PresetGroup() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    QList<Preset *> &GetPresets() { return presets; }
    const QList<Preset *> &GetPresets() const { return presets; }
    bool GetLinearScroll() const { return linearScroll; }
    void SetLinearScroll(bool on) { linearScroll = on; }
    bool GetResetOnSelect() const { return resetOnSelect; }
    void SetResetOnSelect(bool on) { resetOnSelect = on; }

    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    int WrittenCount() const;
    void ClearPresets();

    QList<Preset *> presets;
    bool resetOnSelect = false;
    bool linearScroll = false;
};
