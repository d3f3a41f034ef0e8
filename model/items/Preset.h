#pragma once

#include "MessageStream.h"
#include "SetupItem.h"

class CustomMessage;
class FCBSetup;
class PedalAssignments;

// What one foot switch selects: two command streams. For a stompbox or a momentary effect
// the first is sent when the effect is switched on and the second when it is switched off.
// Types: Patch (8), Trigger (9), Stompbox (10), MomEffect (11). The preset owns the
// commands of its streams.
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

    MessageStream &GetFirstStream() { return firstStream; }
    const MessageStream &GetFirstStream() const { return firstStream; }
    MessageStream &GetSecondStream() { return secondStream; }
    const MessageStream &GetSecondStream() const { return secondStream; }
    MessageStream &GetStream(bool first) { return first ? firstStream : secondStream; }

    // A value outside 8 to 11 is ignored; any type but Patch clears the toggle flag.
    void SetType(int newType);
    bool GetToggle() const { return toggle; }
    void SetToggle(bool on) { toggle = on; }
    bool GetAttachDelays() const { return attachDelays; }
    void SetAttachDelays(bool on);

    // Name "PRESET 001" for index 0, empty comment, Patch, no toggle, empty streams.
    void Reset(int index);
    // Whether Reset(index) would change nothing.
    bool IsReset(int index) const;
    void SetDefaultName(int index);
    // Becomes a copy of other while keeping its own addresses.
    void Assign(const Preset &other);

    // Expands one stream into its MIDI and SysEx commands, following effect activations
    // into the presets they name. The result holds the streams' own commands (not copies);
    // the caller owns the returned stream but not its commands. Pedal assignments made on
    // the way go into the two lists, which own the copies they get.
    MessageStream *FlattenCommands(bool firstStream, bool &loopDetected, PedalAssignments &pedalA,
                                   PedalAssignments &pedalB, int &relay1, int &relay2);

    // One preset block of the text formats; the fixed form adds bank and switch, a ruler and
    // the comment, and writes commands in the file syntax.
    void Export(QString &text, bool pcOffset, bool fixedForm, int index) const;
    // One command line ("+ " first stream, "- " second stream) of a preset block.
    bool Import(const QString &line, bool pcOffset, QString &error, bool convert);

    static QString DefaultName(int index);
    // Rebuilds the preset's two streams from classic preset index of fcb.
    static void FromFcbPreset(Preset *preset, const FCBSetup *fcb, int index);
    static QString ConvertLineForExport(const QString &line);
    static QString ConvertLineForImport(const QString &line);

signals:
    void sbStateChanged(int index, bool on);

private:
    static bool IsWaitLine(const QString &line);
    static bool IsRefusedWaitLine(const QString &line);
    void ExportStream(QString &text, const MessageStream &stream, const QString &prefix,
                      bool pcOffset, bool fixedForm) const;
    void Flatten(bool first, bool &loopDetected, PedalAssignments &pedalA, PedalAssignments &pedalB,
                 int &relay1, int &relay2, MessageStream &result);

    MessageStream firstStream;
    MessageStream secondStream;
    bool firstGuard = false;
    bool secondGuard = false;
    bool attachDelays = false;
    bool toggle = false;
    // A BlockingDelay read from text, waiting for the next command line.
    CustomMessage *pendingDelay = nullptr;
};
