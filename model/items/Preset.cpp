/*
 * Stores a preset as a flags byte and two command streams, each closed by 0xFD, and converts it to
 * and from that content, the text formats and the classic preset. DeserializeContent feeds bytes
 * to the streams' parsers, ResolveReferences then links the items their commands name, and
 * SerializeContent writes the same layout back. Flatten walks a stream, keeps MIDI and SysEx
 * commands and follows effect activations into other presets, with a guard per stream against
 * loops, while it collects pedal assignments and relay states. Import reads text lines one at a
 * time and may hold a delay line until the command it belongs to arrives.
 */
#include "Preset.h"

#include "ByteReader.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "PedalAssignments.h"
#include "Setup.h"

#include <cmath>
#include <memory>

namespace {
// Feeds content bytes from 'from' on to a stream's parser until a 0xFD stands between two
// commands; answers the index after that 0xFD (or the end).
int ReadStream(const QByteArray &content, int from, MessageStream &stream)
{
    // The start counts as between commands, so a 0xFD right at 'from' ends an empty stream at
    // once.
    bool betweenCommands = true;
    int i = from;
    for (; i < content.size(); ++i) {
        const quint8 byte = quint8(content.at(i));
        // A 0xFD inside a command is a data byte for the parser; only one met between commands
        // ends the stream. E.g. reading from 1 in 02 C0 05 FD B0 07 7F FD gives the first stream
        // C0 05 and answers 4.
        if (byte == 0xFD && betweenCommands)
            return i + 1;
        betweenCommands = stream.ParseByte(byte);
    }
    // Without a closing 0xFD the stream runs to the end and content.size() is answered, so a
    // second call reads nothing.
    return i;
}

// Every type but Trigger, Stompbox and MomEffect is labelled as a patch, and the toggle flag picks
// the T.PATCH form.
const char *TypeLabel(int type, bool toggle)
{
    switch (type) {
    case ItemTrigger:
        return "* TRIGGER  : ";
    case ItemStompbox:
        return "* STOMPBOX : ";
    case ItemMomEffect:
        return "* EFFECT   : ";
    default:
        return toggle ? "* T.PATCH  : " : "* PATCH    : ";
    }
}
} // namespace

// A type outside the preset types becomes Patch.
Preset::Preset(ItemType presetType) : SetupItem(IsPresetType(presetType) ? presetType : ItemPatch)
{}

Preset::~Preset()
{
    // A pending delay belongs to no stream yet, since it is cleared as soon as a command takes it,
    // so it is deleted here.
    firstStream.DeleteOwnedCommands();
    secondStream.DeleteOwnedCommands();
    delete pendingDelay;
}

SetupItem *Preset::Clone() const
{
    // The copy gets the type, the base data, cloned streams, the delay flag and the toggle; a
    // pending delay and the loop guards are not copied.
    auto *copy = new Preset(GetType());
    CopyBaseTo(copy);
    copy->firstStream = firstStream.Clone();
    copy->secondStream = secondStream.Clone();
    // Goes through the setter so both cloned streams get the flag as well.
    copy->SetAttachDelays(attachDelays);
    copy->toggle = toggle;
    return copy;
}

bool Preset::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    firstStream.DeleteOwnedCommands();
    secondStream.DeleteOwnedCommands();
    // Bit 0x02 of the flags byte is the toggle; empty content leaves it false and both streams
    // empty, since reading starts past the end.
    toggle = !content.isEmpty() && (quint8(content.at(0)) & 0x02) != 0;
    const int next = ReadStream(content, 1, firstStream);
    // The second stream starts right after the first 0xFD that stands between commands.
    ReadStream(content, next, secondStream);
    // A command cut off by the end of the content, or a delay held for a command that
    // never came, is not part of the preset.
    firstStream.ResetParser();
    secondStream.ResetParser();
    return true;
}

bool Preset::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    // Because of the &&, the second stream is resolved only when the first one succeeds.
    return firstStream.ResolveItems(map) && secondStream.ResolveItems(map);
}

void Preset::RelinkByName(Setup *target)
{
    if (!target)
        return;
    firstStream.RelinkItems(target);
    secondStream.RelinkItems(target);
}

int Preset::GetContentSize() const
{
    // The stream bytes plus the flags byte and the two 0xFD terminators that SerializeContent
    // writes.
    return firstStream.GetByteSize() + secondStream.GetByteSize() + 3;
}

QByteArray Preset::SerializeContent() const
{
    QByteArray out;
    out.append(char(toggle ? 0x02 : 0x00));
    out.append(firstStream.Serialize());
    out.append(char(0xFD));
    out.append(secondStream.Serialize());
    out.append(char(0xFD));
    return out;
}

void Preset::SetType(int newType)
{
    // A negative value is cast to a large unsigned number, outside 8 to 11.
    if (!IsPresetType(unsigned(newType)))
        return;
    SetItemType(ItemType(newType));
    if (newType != ItemPatch)
        toggle = false;
}

void Preset::SetAttachDelays(bool on)
{
    attachDelays = on;
    firstStream.attachDelays = on;
    secondStream.attachDelays = on;
}

void Preset::Reset(int index)
{
    // attachDelays is left unchanged, and IsReset does not look at it either.
    SetName(DefaultName(index));
    SetComment(QString());
    SetType(ItemPatch);
    // SetType keeps the toggle for Patch, so it is cleared here explicitly.
    toggle = false;
    firstStream.DeleteOwnedCommands();
    secondStream.DeleteOwnedCommands();
}

bool Preset::IsReset(int index) const
{
    // Checks the same fields Reset sets, so it answers true right after Reset with the same index.
    return GetName() == DefaultName(index) && GetComment().isEmpty() && GetType() == ItemPatch &&
           !toggle && firstStream.isEmpty() && secondStream.isEmpty();
}

void Preset::SetDefaultName(int index)
{
    // Only an empty name is replaced; a name already given stays.
    if (GetName().isEmpty())
        SetName(DefaultName(index));
}

void Preset::Assign(const Preset &other)
{
    if (&other == this)
        return;
    // If other's type is not a preset type, this preset keeps its own type.
    if (IsPresetType(other.GetType()))
        SetType(other.GetType());
    SetName(other.GetName());
    SetComment(other.GetComment());
    MessageStream first = other.firstStream.Clone();
    MessageStream second = other.secondStream.Clone();
    firstStream.DeleteOwnedCommands();
    secondStream.DeleteOwnedCommands();
    firstStream = first;
    secondStream = second;
    // Set through the setter so the new streams carry the flag.
    SetAttachDelays(other.attachDelays);
    // Set after SetType, which clears the toggle for any type but Patch, so other's flag is the
    // one that remains.
    toggle = other.toggle;
}

MessageStream *Preset::FlattenCommands(bool first, bool &loopDetected, PedalAssignments &pedalA,
                                       PedalAssignments &pedalB, int &relay1, int &relay2)
{
    auto *result = new MessageStream;
    Flatten(first, loopDetected, pedalA, pedalB, relay1, relay2, *result);
    return result;
}

void Preset::Flatten(bool first, bool &loopDetected, PedalAssignments &pedalA,
                     PedalAssignments &pedalB, int &relay1, int &relay2, MessageStream &result)
{
    // There is one guard per stream of this preset. Entering the same stream again while it is
    // being flattened sets loopDetected and adds nothing. The other stream of the same preset may
    // still be entered, so A first, then B, then A second is allowed.
    bool &guard = first ? firstGuard : secondGuard;
    if (guard) {
        loopDetected = true;
        return;
    }
    guard = true;
    // Local to each call: the first pedal assignment in this stream clears the list and later ones
    // append, while a nested preset's first assignment clears it again.
    bool pedalAssigned[2] = {false, false};
    PedalAssignments *pedals[2] = {&pedalA, &pedalB};
    // A snapshot: a slot may change what the streams hold.
    const QList<Command *> &source = first ? firstStream : secondStream;
    const QList<Command *> commands = source;
    for (Command *command : commands) {
        if (!command)
            continue;
        const CommandType type = command->GetType();
        // MIDI and SysEx commands (types up to CmdSysEx) are added as the same pointers. Later
        // types are acted on only when they are CustomMessages; otherwise they are dropped.
        if (type <= CmdSysEx) {
            result.append(command);
            continue;
        }
        auto *custom = qobject_cast<CustomMessage *>(command);
        if (!custom)
            continue;
        switch (type) {
        case CmdActivateEffect: {
            // Only a preset can be switched; anything else is skipped.
            auto *effect = qobject_cast<Preset *>(custom->GetItem());
            if (!effect)
                break;
            // Bit 0 of param 3 chooses on, which plays the named preset's first stream, or off,
            // which plays its second.
            const bool on = (custom->GetParam3() & 0x01) != 0;
            const int index = effect->GetAddress() - FixedPresetBase;
            // Only addresses from FixedPresetBase up to 1009 past it report a state change; the
            // others are still flattened.
            if (index >= 0 && index < 1010)
                emit sbStateChanged(index, on);
            // The recursion appends the effect's commands into the same result, at this position.
            effect->Flatten(on, loopDetected, pedalA, pedalB, relay1, relay2, result);
            break;
        }
        case CmdActivateContCtrl: {
            // A param 3 of 4 means pedal A and 5 means pedal B; any other value is ignored.
            const int pedal = custom->GetParam3() - 4;
            if (pedal != 0 && pedal != 1)
                break;
            auto *setup = qobject_cast<ExpressionPedalSetup *>(custom->GetItem());
            // An assignment naming no expression pedal setup empties that pedal's list.
            if (!setup) {
                pedals[pedal]->Clear();
                break;
            }
            if (!pedalAssigned[pedal]) {
                pedals[pedal]->Clear();
                pedalAssigned[pedal] = true;
            }
            // The copy takes the controller, channel and range and starts at pedal state 0; the
            // pedal list owns it.
            auto copy = std::make_unique<ExpressionPedalSetup>();
            copy->SetController(setup->GetController());
            copy->SetChannel(setup->GetChannel());
            copy->SetRangeMin(setup->GetRangeMin());
            copy->SetRangeMax(setup->GetRangeMax());
            copy->SetPedalState(0);
            pedals[pedal]->AppendOwned(std::move(copy));
            break;
        }
        // A param 1 of 0 picks relay 1 and any other value relay 2; closing sets 0 and opening
        // sets 1.
        case CmdCloseRelay:
            (custom->GetParam1() == 0 ? relay1 : relay2) = 0;
            break;
        case CmdOpenRelay:
            (custom->GetParam1() == 0 ? relay1 : relay2) = 1;
            break;
        default:
            break;
        }
    }
    // Released so that a later call can flatten this stream again.
    guard = false;
}

void Preset::ExportStream(QString &text, const MessageStream &stream, const QString &prefix,
                          bool pcOffset, bool fixedForm) const
{
    for (const Command *command : stream) {
        if (!command)
            continue;
        // An attached delay is written as its own "wait for" line with the same prefix, before its
        // command; Import turns it back into a delay.
        if (command->delay)
            text += prefix + QStringLiteral("wait for ") + command->delay->GetDelayText() +
                    QLatin1Char('\n');
        const QString line = command->GetTextLine(pcOffset);
        // Only the fixed form rewrites the command syntax; the wait line above is written as it
        // is.
        text += prefix + (fixedForm ? ConvertLineForExport(line) : line) + QLatin1Char('\n');
    }
}

void Preset::Export(QString &text, bool pcOffset, bool fixedForm, int index) const
{
    // Bank and switch, ten switches per bank: index 23 gives "* 003 - 04 ".
    if (fixedForm)
        text += QStringLiteral("* %1 - %2 ")
                    .arg(index / 10 + 1, 3, 10, QLatin1Char('0'))
                    .arg(index % 10 + 1, 2, 10, QLatin1Char('0'));
    text += QLatin1String(TypeLabel(GetType(), toggle)) + GetName() + QLatin1Char('\n');
    if (fixedForm) {
        // A ';' and 40 dashes form the ruler, and a comment is followed by a blank line.
        text += QLatin1Char(';') + QString(40, QLatin1Char('-')) + QLatin1Char('\n');
        if (!GetComment().isEmpty())
            text += QStringLiteral("COMMENT: ") + GetComment() + QStringLiteral("\n\n");
    }
    ExportStream(text, firstStream, QStringLiteral("+ "), pcOffset, fixedForm);
    ExportStream(text, secondStream, QStringLiteral("- "), pcOffset, fixedForm);
}

bool Preset::IsWaitLine(const QString &line)
{
    // The space before "wait" means the line must still carry its two-character stream prefix, as
    // in "+ wait for 0.5 seconds".
    return line.contains(QLatin1String(" wait for ")) && line.contains(QLatin1String(" seconds"));
}

bool Preset::IsRefusedWaitLine(const QString &line)
{
    if (!IsWaitLine(line))
        return false;
    // The first 11 characters are "+ wait for ", so mid(11) leaves "0.5 seconds", and removing "
    // seconds" leaves "0.5".
    QString duration = line.mid(11);
    duration.remove(QLatin1String(" seconds"));
    bool ok = false;
    const double seconds = duration.toDouble(&ok);
    // Only a duration that parses and is negative or not finite is refused; one that does not
    // parse is passed on to the command reader.
    return ok && (seconds < 0 || !std::isfinite(seconds));
}

bool Preset::Import(const QString &rawLine, bool pcOffset, QString &error, bool convert)
{
    error.clear();
    // Both forms write an attached delay as a "wait for" line, so both read it.
    const QString line = (convert || IsWaitLine(rawLine)) ? ConvertLineForImport(rawLine) : rawLine;
    if (IsRefusedWaitLine(line)) {
        error = QStringLiteral("err Preset::Import");
        return false;
    }
    // mid(2) drops the "+ " or "- " prefix before the command text is parsed.
    std::unique_ptr<Command> command(Command::FromTextLine(line.mid(2), pcOffset));
    if (!command) {
        error = QStringLiteral("err Preset::Import");
        return false;
    }
    // With attached delays, a BLOCK. DELAY line becomes pending instead of a command; a second one
    // before any command deletes and replaces the first.
    if (attachDelays && command->GetType() == CmdBlockingDelay) {
        auto *delay = qobject_cast<CustomMessage *>(command.get());
        if (delay) {
            command.release();
            delete pendingDelay;
            pendingDelay = delay;
            return true;
        }
    }
    // The next command of either stream takes the delay, after which pendingDelay no longer refers
    // to it.
    if (pendingDelay) {
        command->SetDelay(pendingDelay);
        pendingDelay = nullptr;
    }
    if (line.startsWith(QLatin1String("+ ")))
        firstStream.append(command.release());
    else if (line.startsWith(QLatin1String("- ")))
        secondStream.append(command.release());
    // A command of neither stream goes, and a placeholder it read goes with it.
    return true;
}

QString Preset::DefaultName(int index)
{
    // The number has at least three digits: index 0 gives "PRESET 001" and index 999 gives "PRESET
    // 1000".
    return QStringLiteral("PRESET %1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

QString Preset::ConvertLineForExport(const QString &line)
{
    static const char *const rules[][2] = {
        {"[5]", "Expr.pedal A :"},
        {"[6]", "Expr.pedal B :"},
        {"+  ", "Activate  "},
        {"-  ", "Deactivate"},
    };
    // Only the first rule whose pattern starts the line applies, and it replaces every occurrence
    // of that pattern in the line.
    for (const auto &rule : rules) {
        if (line.startsWith(QLatin1String(rule[0]))) {
            QString out = line;
            return out.replace(QLatin1String(rule[0]), QLatin1String(rule[1]));
        }
    }
    return line;
}

QString Preset::ConvertLineForImport(const QString &line)
{
    if (line.contains(QLatin1String(" wait for ")) && line.contains(QLatin1String(" seconds"))) {
        // Parses the duration the same way as IsRefusedWaitLine, after the 11-character head "+
        // wait for ".
        QString duration = line.mid(11);
        duration.remove(QLatin1String(" seconds"));
        bool ok = false;
        const double seconds = duration.toDouble(&ok);
        // A negative wait has no meaning; it stays as written and the reader refuses it.
        if (!ok || seconds < 0 || !std::isfinite(seconds))
            return line;
        // One delay step is 16 ms and the step count is one byte: a longer wait is held at
        // the longest the device knows rather than wrapped to a short one (5 s must not
        // become 0.91 s). A BLOCK. DELAY line written with a larger number is refused.
        const double steps = std::min(std::round(seconds / 0.016), 255.0);
        // 0.5 s is 31.25 steps, rounded to 31, so "+ wait for 0.5 seconds" becomes "+ BLOCK. DELAY
        // 031"; left(1) keeps the stream sign.
        return QStringLiteral("%1 BLOCK. DELAY %2")
            .arg(line.left(1))
            .arg(int(steps), 3, 10, QLatin1Char('0'));
    }
    static const char *const rules[][2] = {
        {"Expr.pedal A :", "[5]"},
        {"Expr.pedal B :", "[6]"},
        {"Activate  ", "+  "},
        {"Deactivate", "-  "},
    };
    // Unlike export, a pattern anywhere in the line matches; only the first matching rule is
    // applied.
    for (const auto &rule : rules) {
        if (line.contains(QLatin1String(rule[0]))) {
            QString out = line;
            return out.replace(QLatin1String(rule[0]), QLatin1String(rule[1]));
        }
    }
    return line;
}

namespace {
// Feeds one message's bytes to the stream's parser, which completes one command from them.
void WriteMessage(MessageStream &stream, std::initializer_list<int> bytes)
{
    for (int b : bytes)
        stream.ParseByte(quint8(b));
}
} // namespace

// Channels are masked to 4 bits and data to 7: the classic bytes are kept as they were read,
// but what goes into a module stream must be a valid message.
void Preset::FromFcbPreset(Preset *preset, const FCBSetup *fcb, int index)
{
    // A null fcb or a missing classic preset at index leaves the preset untouched.
    const FCBPreset *p = fcb ? fcb->PresetAt(index) : nullptr;
    if (!preset || !p)
        return;
    MessageStream &first = preset->GetFirstStream();
    MessageStream &second = preset->GetSecondStream();
    // Both streams are emptied and their parsers reset, so the first byte written begins a new
    // command.
    first.DeleteCommands();
    second.DeleteCommands();
    first.ResetParser();
    second.ResetParser();
    auto ch = [fcb](int n) { return fcb->Channel(n) & 0x0F; };
    auto d = [](quint8 value) { return value & 0x7F; };
    // Only stompboxes and momentary effects get the alternate CC values in the second stream.
    const bool effect = preset->GetType() == ItemStompbox || preset->GetType() == ItemMomEffect;
    // Programs 1 to 3 go on their own channels, before PC4, CC1, CC2, PC5 and the note. E.g. a
    // channel of 3 and a program of 10 give the bytes C3 0A.
    for (int i : {0, 1, 2}) {
        if (p->pcEnabled[i])
            WriteMessage(first, {0xC0 | ch(i), d(p->pc[i])});
    }
    if (p->Pc4Enabled())
        WriteMessage(first, {0xC0 | ch(GlobalChannelPC4), d(p->Pc4Value())});
    if (p->cc1Enabled) {
        WriteMessage(first, {0xB0 | ch(GlobalChannelCC1), d(p->cc1Controller), d(p->cc1Value)});
        if (effect)
            WriteMessage(second,
                         {0xB0 | ch(GlobalChannelCC1), d(p->cc1Controller), d(p->Cc1AltValue())});
    }
    if (p->cc2Enabled) {
        WriteMessage(first, {0xB0 | ch(GlobalChannelCC2), d(p->cc2Controller), d(p->cc2Value)});
        if (effect)
            WriteMessage(second,
                         {0xB0 | ch(GlobalChannelCC2), d(p->cc2Controller), d(p->Cc2AltValue())});
    }
    if (p->pcEnabled[4])
        WriteMessage(first, {0xC0 | ch(GlobalChannelPC5), d(p->pc[4])});
    // A note on with the setup's velocity goes to the first stream, and the same note with
    // velocity 0 goes to the second stream for every preset type.
    if (p->noteEnabled) {
        WriteMessage(first,
                     {0x90 | ch(GlobalChannelNote), d(p->note), d(fcb->EffectiveVelocity())});
        WriteMessage(second, {0x90 | ch(GlobalChannelNote), d(p->note), 0});
    }
}
