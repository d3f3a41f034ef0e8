/*
 * Works out what an edit would cost a setup before the setup is changed, and maps the setup's old
 * items to their replacements afterwards. The constructor writes the setup's copy data, loads it
 * into a private copy and runs the edit on that copy. While it runs, the edit reports fixed-preset
 * moves and a chosen switch through PresetMoved and SwitchChosen. Snapshots of the copy taken
 * before and after the edit are compared to fill successor (where each fixed preset ended up),
 * kept (slots whose preset stayed unchanged in place) and dropped (the losses, in words). Apply
 * swaps the copy's contents into the setup, after which Successor maps old items, now held by the
 * copy, to their counterparts.
 */
#include "SetupChange.h"

#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageStream.h"
#include "Preset.h"
#include "Setup.h"

#include <algorithm>

namespace {
// Zero stands for no item, so two pedal ends without a preset compare as equal.
int WordAddress(const SetupItem *item)
{
    return item ? item->GetWordAddress() : 0;
}

// Picks the singular or plural noun by the count of names, followed by the names as
// DroppedWords::JoinWords joins them.
QString NamesWords(const QString &one, const QString &several, const QStringList &names)
{
    return QStringLiteral("%1 %2").arg(names.size() > 1 ? several : one,
                                       DroppedWords::JoinWords(names));
}

// The stream command by command; a command that switches a stompbox names its slot.
QList<SetupChange::Snapshot::Sent> CommandsOf(const MessageStream &stream,
                                              const QHash<const SetupItem *, int> &slotOf)
{
    // One entry per command, in stream order, so that OnlySwitchesGo can match the before and
    // after lists in sequence.
    QList<SetupChange::Snapshot::Sent> sent;
    sent.reserve(stream.size());
    for (Command *command : stream) {
        // A stream of this command alone shares it: its bytes are as the whole stream's.
        MessageStream one;
        one << command;
        SetupChange::Snapshot::Sent s{one.Serialize()};
        const auto *custom = qobject_cast<const CustomMessage *>(command);
        // Only stompbox activations get a slot; a target that is not a fixed preset in slotOf
        // gives -1, a loss that OnlySwitchesGo does not excuse.
        if (custom && custom->GetType() == CmdActivateEffect)
            s.switches = slotOf.value(custom->GetItem(), -1);
        sent << s;
    }
    return sent;
}

// Whether all that `before` loses on the way to `after` is commands that switch stompboxes,
// the rest staying as it was; their slots are added to `switched`.
bool OnlySwitchesGo(const QList<SetupChange::Snapshot::Sent> &before,
                    const QList<SetupChange::Snapshot::Sent> &after, QList<int> &switched)
{
    // kept counts the commands of after matched so far. Each command of before either matches the
    // next unmatched one of after or must be a stompbox switch. Example: before A, S(slot 3), B
    // and after A, B match A and B and record 3, giving true. With after A, C the walk records 3,
    // then fails at B.
    qsizetype kept = 0;
    for (const SetupChange::Snapshot::Sent &command : before) {
        if (kept < after.size() && after.at(kept).bytes == command.bytes) {
            ++kept;
            continue;
        }
        if (command.switches < 0)
            return false;
        if (!switched.contains(command.switches))
            switched << command.switches;
    }
    // Commands of after left unmatched mean that something was added or changed, which is more
    // than a loss of switches.
    return kept == after.size();
}

// What of a pedal setup goes.
enum PedalPart { PedalHeel = 1, PedalTip = 2, PedalComment = 4, PedalSettings = 8 };

// "the heel preset of pedal setup SWELL", "the comments of pedal setups A and B", "the tip
// preset and settings of pedal setup WAH".
void AddPedalLoss(DroppedWords &dropped, int parts, const QStringList &names)
{
    const bool several = names.size() > 1;
    QStringList nouns;
    // Heel and tip together, with nothing else, read as one plural noun; otherwise each part gets
    // its own noun, made plural when several setups share the loss.
    if ((parts & (PedalHeel | PedalTip)) == (PedalHeel | PedalTip) &&
        !(parts & (PedalComment | PedalSettings))) {
        nouns << QStringLiteral("heel and tip presets");
    } else {
        if (parts & PedalHeel)
            nouns << (several ? QStringLiteral("heel presets") : QStringLiteral("heel preset"));
        if (parts & PedalTip)
            nouns << (several ? QStringLiteral("tip presets") : QStringLiteral("tip preset"));
        if (parts & PedalComment)
            nouns << (several ? QStringLiteral("comments") : QStringLiteral("comment"));
        if (parts & PedalSettings)
            nouns << QStringLiteral("settings");
    }
    // plural is true for several setups, for several nouns, for the joined heel and tip presets,
    // and for settings even alone; a lone heel, tip or comment of one setup stays singular.
    const bool plural =
        several || nouns.size() > 1 || parts == (PedalHeel | PedalTip) || parts == PedalSettings;
    dropped.AddSetting(
        QStringLiteral("the %1 of %2")
            .arg(DroppedWords::JoinWords(nouns),
                 NamesWords(QStringLiteral("pedal setup"), QStringLiteral("pedal setups"), names)),
        plural);
}
} // namespace

SetupChange::SetupChange(Setup &setup, const Edit &edit) : copy(std::make_unique<Setup>())
{
    // origin starts as the identity: each slot holds its own preset until PresetMoved says
    // otherwise.
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        origin[size_t(i)] = i;
    // No preset has a successor until Compare finds one, so a change whose copy failed leaves
    // every slot without one.
    successor.fill(-1);
    // The setup is rebuilt first so that CopyData reflects its current contents; CopyData also
    // serves a setup too large to send.
    setup.BuildImage();
    sourceFile = setup.CopyData();
    // On failure no edit runs. error takes the setup's own message first, then the copy's, then a
    // generic one.
    if (sourceFile.isEmpty() || !copy->FromImage(sourceFile, true)) {
        error = setup.lastError.isEmpty() ? copy->lastError : setup.lastError;
        if (error.isEmpty())
            error = QStringLiteral("The setup could not be copied.");
        return;
    }
    // The copy holds every item of the image at the word address the setup gave it.
    for (SetupItem *item : std::as_const(setup.imageOrder)) {
        // Fixed presets are skipped here because they are tracked by slot through origin and
        // successor. Other items are paired by the word address that the copy's wordAddressMap
        // recorded while loading.
        const int slot = item ? item->GetAddress() - FixedPresetBase : -1;
        if (!item || (slot >= 0 && slot < Setup::FixedPresetCount))
            continue;
        if (SetupItem *twin = copy->wordAddressMap.value(item->GetWordAddress()))
            twins.insert(item, twin);
    }
    // What the file holds is what there is to lose.
    const Snapshot before = Take(*copy);
    // The edit works on the copy only and may call PresetMoved and SwitchChosen on this change;
    // the setup itself stays untouched until Apply.
    edit(*copy, *this);
    // Dropping what the file would leave out makes the after snapshot describe file contents, like
    // the before snapshot read from a file, so left-out presets show up as losses.
    copy->DropUnwrittenFixedPresets();
    Compare(before, Take(*copy));
}

SetupChange::~SetupChange() = default;

void SetupChange::PresetMoved(int from, int to)
{
    if (from < 0 || to < 0 || from >= Setup::FixedPresetCount || to >= Setup::FixedPresetCount)
        return;
    // Example: moving slot 3 to slot 7 from the identity gives origin[7] = 3 and origin[3] = -1.
    // The preset first held in slot 7 then appears nowhere in origin, and Compare reports it gone
    // whole.
    std::swap(origin[size_t(from)], origin[size_t(to)]);
    // The slot the preset left holds a new one.
    origin[size_t(from)] = -1;
}

void SetupChange::SwitchChosen(int sw)
{
    chosenSwitch = sw;
}

bool SetupChange::ChangesBytes()
{
    if (Failed())
        return false;
    // The copy is rebuilt so that its copy data reflect the edit; an edit that leaves every byte
    // as in the source file counts as no change.
    copy->BuildImage();
    return copy->CopyData() != sourceFile;
}

void SetupChange::Apply(Setup &setup)
{
    if (Failed())
        return;
    // After the swap the copy holds the setup's old contents and deletes them with this change,
    // which is why Successor reads old items from the copy.
    setup.TakeContents(*copy);
    applied = &setup;
}

int SetupChange::SuccessorSlot(int slot) const
{
    return slot >= 0 && slot < Setup::FixedPresetCount ? successor[size_t(slot)] : -1;
}

bool SetupChange::Rewrites(int slot) const
{
    // Slots out of range, and slots whose preset moved or changed in any compared field, count as
    // rewritten.
    return slot < 0 || slot >= Setup::FixedPresetCount || !kept[size_t(slot)];
}

SetupItem *SetupChange::Successor(const SetupItem *old) const
{
    if (!applied || !old)
        return nullptr;
    // The copy holds the old contents now.
    const int slot = old->GetAddress() - FixedPresetBase;
    // A fixed preset is recognised only while it is still the copy's preset at the slot given by
    // its address; its successor slot then picks the applied setup's preset.
    if (slot >= 0 && slot < Setup::FixedPresetCount && copy->FixedPreset(slot) == old) {
        const int to = SuccessorSlot(slot);
        return to >= 0 ? applied->FixedPreset(to) : nullptr;
    }
    // Other items go through their twin, which must still be in the applied setup's list of its
    // type; an item without a twin, or whose twin the edit removed, has no successor.
    SetupItem *twin = twins.value(old).data();
    const ItemList *list = twin ? applied->ListForType(twin->GetType()) : nullptr;
    return list && list->contains(twin) ? twin : nullptr;
}

SetupChange::Snapshot SetupChange::Take(Setup &setup)
{
    Snapshot shot;
    QHash<const SetupItem *, int> slotOf;
    // Maps each fixed preset object to its slot so that CommandsOf can name the slot a stompbox
    // command switches.
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        slotOf.insert(setup.FixedPreset(i), i);
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const ::Preset *p = setup.FixedPreset(i);
        Snapshot::Preset &s = shot.presets[size_t(i)];
        // Both the serialized streams and their per-command lists are kept: the bytes decide
        // whether a preset changed, and the lists decide which of its commands went.
        s.reset = p->IsReset(i);
        s.name = p->GetName();
        s.comment = p->GetComment();
        s.type = p->GetType();
        s.toggle = p->GetToggle();
        s.first = p->GetFirstStream().Serialize();
        s.second = p->GetSecondStream().Serialize();
        s.firstCommands = CommandsOf(p->GetFirstStream(), slotOf);
        s.secondCommands = CommandsOf(p->GetSecondStream(), slotOf);
    }
    for (int type : Setup::OwnItemTypes()) {
        for (const SetupItem *item : std::as_const(*setup.ListForType(type))) {
            Snapshot::Item s{type, item->GetName(), item->GetComment(), item->SerializeContent()};
            if (const auto *pedal = qobject_cast<const ExpressionPedalSetup *>(item)) {
                // Heel and tip are held as word addresses, so the two snapshots compare them as
                // numbers rather than as pointers.
                s.heel = WordAddress(pedal->GetHeelPreset());
                s.tip = WordAddress(pedal->GetTipPreset());
                s.settings = pedal->SerializeSettings();
            }
            shot.items << s;
        }
    }
    const GlobalData &global = *setup.globalData;
    // Each default pedal assignment list is recorded as word addresses in order, so a change of
    // order, count or target counts as a loss of the pedal assignments.
    for (const QList<ExpressionPedalSetup *> &list : global.DEFAULTEXPR) {
        QList<int> addresses;
        for (const ExpressionPedalSetup *pedal : list)
            addresses << WordAddress(pedal);
        shot.pedalAssignments << addresses;
    }
    for (int sw = 0; sw < 10; ++sw)
        shot.globalSwitches[size_t(sw)] = global.IsGlobalSwitch(sw);
    return shot;
}

void SetupChange::Compare(const Snapshot &before, const Snapshot &after)
{
    // moved inverts origin: moved[i] is the slot now holding the preset that began in slot i, or
    // -1 when that preset landed nowhere.
    std::array<int, Setup::FixedPresetCount> moved;
    moved.fill(-1);
    for (int slot = 0; slot < Setup::FixedPresetCount; ++slot)
        if (origin[size_t(slot)] >= 0)
            moved[size_t(origin[size_t(slot)])] = slot;
    // A preset stays (in its slot or another) unless it was emptied or its slot is left out.
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const int j = moved[size_t(i)];
        // Example: a preset moved from 2 to 5 gets successor 5 when slot 5 is written and the
        // preset was not emptied there. A preset that was already empty keeps its successor even
        // when it is still empty.
        if (j >= 0 && copy->WritesFixedPreset(j) &&
            (before.presets[size_t(i)].reset || !after.presets[size_t(j)].reset))
            successor[size_t(i)] = j;
    }
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const Snapshot::Preset &b = before.presets[size_t(i)];
        const Snapshot::Preset &a = after.presets[size_t(i)];
        // kept needs the preset still in its own slot with every compared field equal; the
        // serialized streams already cover the per-command lists.
        kept[size_t(i)] = successor[size_t(i)] == i && a.reset == b.reset && a.name == b.name &&
                          a.comment == b.comment && a.type == b.type && a.toggle == b.toggle &&
                          a.first == b.first && a.second == b.second;
    }

    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        const Snapshot::Preset &b = before.presets[size_t(i)];
        if (b.reset)
            continue;
        // A preset that left its slot without landing in another one goes whole.
        const int j = moved[size_t(i)];
        if (j < 0) {
            dropped.AddPreset(i);
            continue;
        }
        const Snapshot::Preset &a = after.presets[size_t(j)];
        const auto add = [&](const char *singular, const char *plural) {
            dropped.AddPresetAspect(QLatin1String(singular), QLatin1String(plural), i);
        };
        // A noun said alike for one preset and several.
        const auto addSame = [&](const char *words, DroppedWords::Number number) {
            dropped.AddPresetAspect(QLatin1String(words), number, i);
        };
        // Default names and empty comments are nothing to lose; toggling counts only when it was
        // on before and is off after.
        if (b.name != ::Preset::DefaultName(i) && a.name != b.name)
            add("name", "names");
        if (!b.comment.isEmpty() && a.comment != b.comment)
            add("comment", "comments");
        if (a.type != b.type)
            add("kind", "kinds");
        if (b.toggle && !a.toggle)
            addSame("toggling", DroppedWords::Number::Singular);
        if (a.first != b.first || a.second != b.second) {
            // A preset the file keeps that loses only commands that switch stompboxes (that
            // are stompboxes no more, or went) is said to lose those: its other commands
            // stay.
            QList<int> switched;
            // The narrower wording applies only when the slot is written, both streams lose
            // stompbox switches and nothing else, and at least one switch went; otherwise the
            // commands are reported as a whole.
            if (copy->WritesFixedPreset(j) &&
                OnlySwitchesGo(b.firstCommands, a.firstCommands, switched) &&
                OnlySwitchesGo(b.secondCommands, a.secondCommands, switched) &&
                !switched.isEmpty()) {
                std::sort(switched.begin(), switched.end());
                dropped.AddPresetAspect(
                    QStringLiteral("commands"), DroppedWords::Number::Plural, i,
                    QStringLiteral("that switch %1").arg(DroppedWords::PresetWords(switched)));
            } else {
                addSame("commands", DroppedWords::Number::Plural);
            }
        }
    }

    // Pedal setups and the other items, by their place in their lists. A pedal setup is
    // named with what of it goes; pedal setups that lose the same are named together.
    QStringList pedalsGone;
    QList<std::pair<int, QStringList>> pedalLosses;
    for (qsizetype k = 0; k < before.items.size(); ++k) {
        const Snapshot::Item &b = before.items.at(k);
        const Snapshot::Item *a = k < after.items.size() ? &after.items.at(k) : nullptr;
        // Items are paired by index over the OwnItemTypes order, so the item at index k after must
        // have the same type and name to count as the same. Items present only after are not
        // losses and are never examined.
        const bool gone = !a || a->type != b.type || a->name != b.name;
        if (!gone && a->comment == b.comment && a->content == b.content)
            continue;
        if (b.type != ItemExprPedal) {
            dropped.AddSetting(
                QStringLiteral("the %1 %2").arg(ItemTypeDisplayName(b.type).toLower(), b.name));
            continue;
        }
        if (gone) {
            pedalsGone << b.name;
            continue;
        }
        // The content holds the heel and tip presets too: only the rest is its settings.
        const int parts = (a->heel != b.heel ? PedalHeel : 0) | (a->tip != b.tip ? PedalTip : 0) |
                          (a->comment != b.comment ? PedalComment : 0) |
                          (a->settings != b.settings ? PedalSettings : 0);
        // Pedal setups that lose the same set of parts are gathered under one entry, in the order
        // in which each set first appeared.
        const auto same = std::find_if(pedalLosses.begin(), pedalLosses.end(),
                                       [parts](const auto &loss) { return loss.first == parts; });
        if (same != pedalLosses.end())
            same->second << b.name;
        else
            pedalLosses.append({parts, {b.name}});
    }
    // Whole pedal setups are named first, then each group of partial losses.
    if (!pedalsGone.isEmpty())
        dropped.AddSetting(NamesWords(QStringLiteral("the pedal setup"),
                                      QStringLiteral("the pedal setups"), pedalsGone),
                           pedalsGone.size() > 1);
    for (const auto &[parts, names] : std::as_const(pedalLosses))
        AddPedalLoss(dropped, parts, names);
    if (before.pedalAssignments != after.pedalAssignments)
        dropped.AddSetting(QStringLiteral("the pedal assignments"), true);
    QStringList switches;
    // Foot switches are numbered 1 to 10 in the text, and the switch given through SwitchChosen is
    // not reported.
    for (int sw = 0; sw < 10; ++sw)
        if (sw != chosenSwitch && before.globalSwitches[size_t(sw)] &&
            !after.globalSwitches[size_t(sw)])
            switches << QString::number(sw + 1);
    if (!switches.isEmpty())
        dropped.AddSetting(NamesWords(QStringLiteral("the global setting of foot switch"),
                                      QStringLiteral("the global settings of foot switches"),
                                      switches),
                           switches.size() > 1);
}
