#pragma once

#include "SetupItem.h"

class MessageGroup;
class Preset;

// What an expression pedal sends while it moves: a Control Change, Pitch Bend or Channel
// Pressure scaled into a range and shaped by a sweep curve, or a macro instead; and the
// presets for the heel and tip ends of its travel.
class ExpressionPedalSetup : public SetupItem
{
    Q_OBJECT

public:
    enum Kind {
        KindNone = 0,
        KindControlChange = 1,
        KindPitchBend = 2,
        KindChannelPressure = 3,
        KindUnknown = 4
    };
    static constexpr int ContentSize = 11;

    ExpressionPedalSetup();
    ~ExpressionPedalSetup() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override { return ContentSize; }
    QByteArray SerializeContent() const override;
    // The content without the heel and tip presets: what the pedal itself sends.
    QByteArray SerializeSettings() const;

    int GetKind() const { return kind; }
    void SetKind(int newKind);
    quint8 GetStatus() const { return status; }
    void SetStatus(quint8 newStatus);
    int GetChannel() const { return status & 0x0F; }
    void SetChannel(int channel);
    // 0 on, 1 off; not part of the content, used by the pedal simulation.
    int GetPedalState() const { return pedalState; }
    void SetPedalState(int state) { pedalState = state; }
    quint8 GetController() const { return controller; }
    void SetController(quint8 value) { controller = value; }
    quint8 GetRangeMin() const { return rangeMin; }
    void SetRangeMin(quint8 value) { rangeMin = value; }
    quint8 GetRangeMax() const { return rangeMax; }
    void SetRangeMax(quint8 value) { rangeMax = value; }
    quint8 GetSweepCurve() const { return sweepCurve; }
    void SetSweepCurve(quint8 value) { sweepCurve = value & 0x03; }
    quint8 GetFixedValue() const { return fixedValue; }
    void SetFixedValue(quint8 value) { fixedValue = value; }
    bool HasFixedValue() const { return hasFixedValue; }
    void SetHasFixedValue(bool on) { hasFixedValue = on; }
    bool GetMacroFlag() const { return macroFlag; }
    void SetMacroFlag(bool on) { macroFlag = on; }
    Preset *GetHeelPreset() const { return heelPreset; }
    void SetHeelPreset(Preset *preset);
    Preset *GetTipPreset() const { return tipPreset; }
    void SetTipPreset(Preset *preset);
    MessageGroup *GetMacro() const { return macro; }
    void SetMacro(MessageGroup *group);

    static int StatusForKind(int kind);
    static int KindForStatus(quint8 status);
    static QString KindName(int kind);
    QString KindText() const;
    static int KindForText(const QString &text);

    QString RangeText() const;
    void ParseRange(const QString &text);
    void ParseMidiText(const QString &text);

    void ExportSummary(QString &text) const;
    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    QByteArray Serialize(bool withEnds) const;

    int kind = KindControlChange;
    int pedalState = 1;
    quint8 status = 0xB0;
    quint8 controller = 0;
    quint8 rangeMin = 0;
    quint8 rangeMax = 127;
    quint8 sweepCurve = 0;
    quint8 fixedValue = 0;
    bool hasFixedValue = false;
    bool macroFlag = false;
    Preset *heelPreset = nullptr;
    Preset *tipPreset = nullptr;
    MessageGroup *macro = nullptr;
};
