/*
 * Keeps an expression pedal's settings: a MIDI status byte (high nibble the kind, low nibble the
 * channel), a controller number, a value range with an optional fixed value, a sweep curve, and
 * references to a heel preset, a tip preset and a macro group. DeserializeContent turns an image's
 * bytes into fields and word-address placeholders, and ResolveReferences then swaps those for the
 * items in the map; SerializeContent writes the same layout back. Export and Import carry the same
 * settings as labelled text lines, where references are named placeholders that RelinkByName hands
 * to a target setup. SetKind, SetStatus and SetChannel keep kind and status in step.
 */
#include "ExpressionPedalSetup.h"

#include "ByteReader.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "Setup.h"

#include <QRegularExpression>

namespace {
// Zero-pads to three digits, e.g. 7 gives "007"; every number in the text form goes through it.
QString ThreeDigits(int value)
{
    return QStringLiteral("%1").arg(value, 3, 10, QLatin1Char('0'));
}

// Writes an item's word address as two bytes, high byte first, matching the U16BE reads; a null
// item writes 0, which reading takes as no reference. E.g. 0x1234 gives 0x12 then 0x34.
void PutWordAddress(QByteArray &out, const SetupItem *item)
{
    const int wa = item ? item->GetWordAddress() : 0;
    out.append(char((wa >> 8) & 0xFF));
    out.append(char(wa & 0xFF));
}

// Labels of the heel and tip preset lines, indexed by preset type minus ItemPatch; each is 22
// characters so values start at one column, and Import matches their trimmed 17-character form.
const char *const kHeelLabels[] = {"  Heel patch      :   ", "  Heel trigger    :   ",
                                   "  Heel stompbox   :   ", "  Heel effect     :   "};
const char *const kTipLabels[] = {"  Tip patch       :   ", "  Tip trigger     :   ",
                                  "  Tip stompbox    :   ", "  Tip effect      :   "};
} // namespace

ExpressionPedalSetup::ExpressionPedalSetup() : SetupItem(ItemExprPedal) {}

// The three references go to DropPlaceholder, as any of them may be a placeholder this item made
// while reading bytes or text.
ExpressionPedalSetup::~ExpressionPedalSetup()
{
    DropPlaceholder(heelPreset);
    DropPlaceholder(tipPreset);
    DropPlaceholder(macro);
}

SetupItem *ExpressionPedalSetup::Clone() const
{
    // Kind is not copied but derived again from the status by SetStatus; the references go through
    // CopyReference.
    auto *copy = new ExpressionPedalSetup;
    CopyBaseTo(copy);
    copy->SetStatus(status);
    copy->controller = controller;
    copy->rangeMin = rangeMin;
    copy->rangeMax = rangeMax;
    copy->sweepCurve = sweepCurve;
    copy->fixedValue = fixedValue;
    copy->hasFixedValue = hasFixedValue;
    copy->heelPreset = CopyReference(heelPreset);
    copy->tipPreset = CopyReference(tipPreset);
    copy->macroFlag = macroFlag;
    copy->macro = CopyReference(macro);
    copy->pedalState = pedalState;
    return copy;
}

bool ExpressionPedalSetup::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    // Old references are cleared first, so none left from earlier content or an import survives a
    // field the new bytes leave at 0.
    ByteReader in(content);
    ReplaceReference(heelPreset, static_cast<Preset *>(nullptr));
    ReplaceReference(tipPreset, static_cast<Preset *>(nullptr));
    ReplaceReference(macro, static_cast<MessageGroup *>(nullptr));

    // Only bit 0 of the first byte is the flag. With it set, the two bytes that otherwise hold
    // status and controller carry the macro's word address, and status and controller keep their
    // earlier values.
    macroFlag = (in.U8() & 0x01) != 0;
    if (macroFlag) {
        const int wa = in.U16BE();
        if (wa != 0)
            macro = MakePlaceholder<MessageGroup>(wa);
    } else {
        SetStatus(in.U8());
        controller = in.U8();
    }
    rangeMin = in.U8();
    rangeMax = in.U8();
    const quint8 fixed = in.U8();
    // 0xFF in the stream means no fixed value; any other byte is the fixed value itself, e.g. 0x40
    // gives 64.
    hasFixedValue = fixed != 0xFF;
    fixedValue = hasFixedValue ? fixed : 0;
    // A word address of 0 means no preset; a nonzero one becomes a patch-type placeholder until
    // ResolveReferences runs.
    if (const int heel = in.U16BE())
        heelPreset = MakePlaceholder<Preset>(heel, ItemPatch);
    if (const int tip = in.U16BE())
        tipPreset = MakePlaceholder<Preset>(tip, ItemPatch);
    // Only the low two bits count, giving curves 0 to 3, shown as 1 to 4 in text.
    sweepCurve = in.U8() & 0x03;
    return true;
}

// Swaps the placeholders made by DeserializeContent for the items at their word addresses in the
// map; reports no error.
bool ExpressionPedalSetup::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    ResolveReference(heelPreset, map);
    ResolveReference(tipPreset, map);
    ResolveReference(macro, map);
    return true;
}

void ExpressionPedalSetup::RelinkByName(Setup *target)
{
    // A null target leaves all three references as they are.
    if (!target)
        return;
    target->ResolveOrAddPreset(heelPreset);
    target->ResolveOrAddPreset(tipPreset);
    target->ResolveOrAddMacro(macro);
}

QByteArray ExpressionPedalSetup::SerializeContent() const
{
    // The full layout including the heel and tip preset addresses.
    return Serialize(true);
}

QByteArray ExpressionPedalSetup::SerializeSettings() const
{
    // The same layout with both preset addresses written as 0, as if no heel or tip preset were
    // set.
    return Serialize(false);
}

// Layout: flag byte, then the macro's word address or status and controller (two bytes either way,
// so later offsets do not move), range min, range max, fixed value or 0xFF, heel and tip word
// addresses, sweep curve.
QByteArray ExpressionPedalSetup::Serialize(bool withEnds) const
{
    QByteArray out;
    out.reserve(ContentSize);
    out.append(char(macroFlag ? 0x01 : 0x00));
    if (macroFlag) {
        PutWordAddress(out, macro);
    } else {
        out.append(char(status));
        out.append(char(controller));
    }
    out.append(char(rangeMin));
    out.append(char(rangeMax));
    out.append(char(hasFixedValue ? fixedValue : 0xFF));
    PutWordAddress(out, withEnds ? heelPreset : nullptr);
    PutWordAddress(out, withEnds ? tipPreset : nullptr);
    out.append(char(sweepCurve));
    return out;
}

// The kind is stored even when it has no status byte; status and controller then stay as they
// were.
void ExpressionPedalSetup::SetKind(int newKind)
{
    kind = newKind;
    const int kindStatus = StatusForKind(newKind);
    if (kindStatus < 0)
        return;
    // The kind sets the high nibble and the channel nibble is kept: status 0xB3 with PitchBend
    // becomes 0xE3. A controller number only belongs to control change, so any other kind zeroes
    // it.
    status = quint8(kindStatus | (status & 0x0F));
    if (newKind != KindControlChange)
        controller = 0;
}

void ExpressionPedalSetup::SetStatus(quint8 newStatus)
{
    status = newStatus;
    // Kind follows the status, so a copy or a read stream carries no kind of its own.
    kind = KindForStatus(newStatus);
}

void ExpressionPedalSetup::SetChannel(int channel)
{
    // Channels outside 0 to 15 are ignored rather than masked.
    if (channel < 0 || channel > 15)
        return;
    status = quint8((status & 0xF0) | channel);
}

void ExpressionPedalSetup::SetHeelPreset(Preset *preset)
{
    ReplaceReference(heelPreset, preset);
}

void ExpressionPedalSetup::SetTipPreset(Preset *preset)
{
    ReplaceReference(tipPreset, preset);
}

void ExpressionPedalSetup::SetMacro(MessageGroup *group)
{
    ReplaceReference(macro, group);
}

// -1 for any kind not listed, such as KindUnknown; SetKind then leaves the status alone.
int ExpressionPedalSetup::StatusForKind(int kind)
{
    switch (kind) {
    case KindNone:
        return 0x00;
    case KindControlChange:
        return 0xB0;
    case KindPitchBend:
        return 0xE0;
    case KindChannelPressure:
        return 0xD0;
    default:
        return -1;
    }
}

int ExpressionPedalSetup::KindForStatus(quint8 status)
{
    // Any status below 0x10 is none whatever its low nibble, so KindNone on channel 3 (0x03) reads
    // back as none. Another high nibble, e.g. 0x90, gives KindUnknown.
    if (status < 0x10)
        return KindNone;
    switch (status & 0xF0) {
    case 0xB0:
        return KindControlChange;
    case 0xE0:
        return KindPitchBend;
    case 0xD0:
        return KindChannelPressure;
    default:
        return KindUnknown;
    }
}

// Names of the text form; KindForText maps each back, case-sensitively.
QString ExpressionPedalSetup::KindName(int kind)
{
    switch (kind) {
    case KindNone:
        return QStringLiteral("none");
    case KindControlChange:
        return QStringLiteral("ControlChange");
    case KindPitchBend:
        return QStringLiteral("PitchBend");
    case KindChannelPressure:
        return QStringLiteral("ChannelPressure");
    default:
        return QStringLiteral("unknown");
    }
}

// Unlike KindName, any kind not listed, unknown included, shows as ControlChange.
QString ExpressionPedalSetup::KindText() const
{
    switch (kind) {
    case KindNone:
        return QStringLiteral("none");
    case KindPitchBend:
        return QStringLiteral("PitchBend");
    case KindChannelPressure:
        return QStringLiteral("ChannelPressure");
    default:
        return QStringLiteral("ControlChange");
    }
}

int ExpressionPedalSetup::KindForText(const QString &text)
{
    if (text == QLatin1String("ControlChange"))
        return KindControlChange;
    if (text == QLatin1String("ChannelPressure"))
        return KindChannelPressure;
    if (text == QLatin1String("PitchBend"))
        return KindPitchBend;
    if (text == QLatin1String("none"))
        return KindNone;
    return KindUnknown;
}

QString ExpressionPedalSetup::RangeText() const
{
    // E.g. min 0, max 127, fixed 64 give "000 - 127 [064]"; the space after the max stays when no
    // fixed value follows.
    QString text = QStringLiteral("%1 - %2 ").arg(ThreeDigits(rangeMin), ThreeDigits(rangeMax));
    if (hasFixedValue)
        text += QStringLiteral("[%1]").arg(ThreeDigits(fixedValue));
    return text;
}

void ExpressionPedalSetup::ParseRange(const QString &text)
{
    // A bracket turns the fixed value on even when its number is missing or outside 0 to 255; the
    // value is then 0.
    fixedValue = 0;
    hasFixedValue = false;
    QString range = text;
    const int open = int(text.indexOf(QLatin1Char('[')));
    if (open >= 0) {
        // The range is the text before the bracket; without a closing bracket the fixed value runs
        // to the end.
        range = text.left(open);
        const int close = int(text.indexOf(QLatin1Char(']'), open + 1));
        const QString inner =
            close >= 0 ? text.mid(open + 1, close - open - 1) : text.mid(open + 1);
        bool ok = false;
        const int value = inner.trimmed().toInt(&ok);
        if (ok && value >= 0 && value <= 255)
            fixedValue = quint8(value);
        hasFixedValue = true;
    }
    const QStringList parts = range.split(QLatin1Char('-'));
    // Without a dash, min and max keep their values; each is also kept when its number does not
    // parse or lies outside 0 to 255.
    if (parts.size() < 2)
        return;
    bool ok = false;
    int value = parts.at(0).trimmed().toInt(&ok);
    if (ok && value >= 0 && value < 256)
        rangeMin = quint8(value);
    value = parts.at(1).trimmed().toInt(&ok);
    if (ok && value >= 0 && value < 256)
        rangeMax = quint8(value);
}

void ExpressionPedalSetup::ParseMidiText(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Words are channel, kind name and, for control change, controller, e.g. "03 ControlChange
    // 007" gives status 0xB3 and controller 7. The kind is set first: SetKind keeps the channel
    // nibble and zeroes the controller for other kinds.
    const QStringList words = text.split(blanks, Qt::SkipEmptyParts);
    if (words.size() >= 2)
        SetKind(KindForText(words.at(1)));
    if (!words.isEmpty()) {
        // A first word that is not a number reads as 0, so channel 0.
        const int channel = words.at(0).toInt();
        if (channel >= 0 && channel <= 15)
            SetChannel(channel);
    }
    // The controller is read only for control change; an unknown kind name leaves the kind unknown
    // and reads none. Values above 255 wrap, e.g. 300 gives 44.
    if (kind == KindControlChange && words.size() >= 3)
        controller = quint8(words.at(2).toInt());
}

void ExpressionPedalSetup::ExportSummary(QString &text) const
{
    // One pass, so that a "%" in the name is never taken for a marker.
    text += QStringLiteral("* EXPRESSIONPEDAL : %1 %2 CC %3 (%4 - %5)\n")
                .arg(GetName().leftJustified(16, QLatin1Char(' ')),
                     QStringLiteral("%1").arg(GetChannel(), 2, 10, QLatin1Char('0')),
                     ThreeDigits(controller), ThreeDigits(rangeMin), ThreeDigits(rangeMax));
}

void ExpressionPedalSetup::Export(QString &text) const
{
    // The lines after this header are the ones Import reads back, after trimming.
    text += QStringLiteral("* EXPRESSIONPEDAL : ") + GetName() + QLatin1Char('\n');
    // Two-digit channel, then the kind name padded to 17 so the controller starts at a fixed
    // column.
    text += QStringLiteral("+ %1 ").arg(GetChannel(), 2, 10, QLatin1Char('0'));
    text += KindName(kind).leftJustified(17, QLatin1Char(' '));
    if (kind == KindControlChange)
        text += ThreeDigits(controller);
    text += QLatin1Char('\n');
    text += QStringLiteral("  Range           :   ") + RangeText() + QLatin1Char('\n');
    // Stored curves 0 to 3 appear as 1 to 4.
    text += QStringLiteral("  Sweep curve     :   %1\n").arg(sweepCurve + 1);
    // A reference of a non-preset type gets no line; otherwise its type picks the label, so Import
    // restores the same type.
    if (heelPreset && IsPresetType(heelPreset->GetType()))
        text += QLatin1String(kHeelLabels[heelPreset->GetType() - ItemPatch]) +
                heelPreset->GetName() + QLatin1Char('\n');
    if (tipPreset && IsPresetType(tipPreset->GetType()))
        text += QLatin1String(kTipLabels[tipPreset->GetType() - ItemPatch]) + tipPreset->GetName() +
                QLatin1Char('\n');
    // The macro line needs the flag as well as a macro.
    if (macroFlag && macro)
        text += QStringLiteral("  Macro           :   ") + macro->GetName() + QLatin1Char('\n');
}

// Handles one text line; lines it does not recognise, the "* EXPRESSIONPEDAL" header included, are
// skipped, and it always returns true.
bool ExpressionPedalSetup::Import(const QString &rawLine, QString &error)
{
    error.clear();
    const QString line = rawLine.trimmed();
    // Each value label is 17 characters once trimmed, so the value starts after column 17; the "+
    // " line takes its own text instead.
    const QString rest = line.mid(17).trimmed();
    if (line.startsWith(QLatin1String("+ "))) {
        ParseMidiText(line.mid(2).trimmed());
    } else if (line.startsWith(QLatin1String("Range           :"))) {
        ParseRange(rest);
    } else if (line.startsWith(QLatin1String("Sweep curve     :"))) {
        // Curves 1 to 4 in text; anything else is held to the nearest valid curve.
        sweepCurve = quint8(qBound(0, rest.toInt() - 1, 3));
    } else if (line.startsWith(QLatin1String("Macro           :"))) {
        // A macro line sets the flag; references from text are placeholders holding only a name,
        // to be matched by name when relinked into a setup.
        macroFlag = true;
        SetMacro(MakeNamedPlaceholder<MessageGroup>(rest));
    } else {
        // Tries the four preset types in label order; the first matching label picks heel or tip
        // and the type ItemPatch + i.
        for (int i = 0; i < 4; ++i) {
            const ItemType presetType = ItemType(ItemPatch + i);
            if (line.startsWith(QLatin1String(kHeelLabels[i]).trimmed())) {
                SetHeelPreset(MakeNamedPlaceholder<Preset>(rest, presetType));
                break;
            }
            if (line.startsWith(QLatin1String(kTipLabels[i]).trimmed())) {
                SetTipPreset(MakeNamedPlaceholder<Preset>(rest, presetType));
                break;
            }
        }
    }
    return true;
}
