/*
 * Holds a module setup: per-type item lists, fixed-preset slots made on first use, the global
 * settings, and the byte image built from them or read into them. List operations keep each item's
 * address equal to its list base plus its position, and the Remove*References family clears every
 * pointer to an item before it is deleted. BuildImage lays out the items, the global block and the
 * trailing file blocks, and refuses what cannot be stored. FromImage and FromSysEx read into a
 * scratch setup and swap its contents in only when the whole read succeeds. Text forms, overview
 * pages and classic-setup conversion are handed to helper classes or built on the fixed presets.
 */
#include "Setup.h"

#include "Bank.h"
#include "BankList.h"
#include "ExpressionPedalSetup.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Song.h"

#include "CustomMessage.h"
#include "DisplayText.h"
#include "DummyItem.h"
#include "GlobalData.h"
#include "MessageStream.h"
#include "SetlistSong.h"
#include "SetupNameIndex.h"
#include "SetupOverview.h"
#include "SetupTextReader.h"
#include "SetupTextWriter.h"
#include "SysexGenerator.h"

#include <QSet>
#include <QThread>

#include <algorithm>
#include <bitset>
#include <cstring>

namespace {
// The lists that hold items of their own, in the order the image writes them.
constexpr int OwnListTypes[] = {ItemMacro,     ItemPatch,      ItemTrigger,      ItemStompbox,
                                ItemMomEffect, ItemPatchgroup, ItemTriggergroup, ItemExprPedal,
                                ItemBank,      ItemBanklist,   ItemSong,         ItemSetlist};

// Linear search over the twelve own-list types. Union types such as ItemAnyPreset answer false, so
// the create, duplicate and delete operations refuse them.
bool HasOwnList(int type)
{
    return std::find(std::begin(OwnListTypes), std::end(OwnListTypes), type) !=
           std::end(OwnListTypes);
}

// True for the controller types numbered from ControllerDHFCB to ControllerFCB1010. Their item
// records are built without names, and the names travel in the separate names block instead.
bool OmitsNames(int controllerType)
{
    return controllerType >= ControllerDHFCB && controllerType <= ControllerFCB1010;
}

// A read out of range gives 0 instead of touching memory outside the array, so header and record
// parsing can read first and check bounds afterwards.
int Byte(const QByteArray &data, qsizetype i)
{
    return i >= 0 && i < data.size() ? quint8(data[i]) : 0;
}

// Big-endian 16-bit read built on Byte, so a word that straddles the end reads its missing byte as
// 0.
int Word(const QByteArray &data, qsizetype i)
{
    return Byte(data, i) << 8 | Byte(data, i + 1);
}

// stem cut so that stem + suffix fits a 16-character name.
QString Fit(const QString &stem, const QString &suffix)
{
    // Example with the 16-character limit: a 16-character stem and the suffix " (3)" keep the
    // stem's first 12 characters and then append " (3)".
    return stem.left(NamedItem::MaxNameLength - suffix.size()) + suffix;
}

// Collected into a set so that the name searches below test each candidate in constant time. Null
// entries and the excepted item give no name.
QSet<QString> NamesOf(const ItemList *list, const SetupItem *except)
{
    QSet<QString> names;
    if (!list)
        return names;
    names.reserve(list->size());
    for (const SetupItem *item : *list) {
        if (item && item != except)
            names.insert(item->GetName());
    }
    return names;
}
} // namespace

Setup::Setup(QObject *parent) : QObject(parent)
{
    sysexGenerator = new SysexGenerator;
    globalData = new GlobalData;
    // The end marker is appended after the items of every image built. It stays with this setup:
    // TakeContents never swaps it.
    endMarker = new DummyItem;
    // The fixed presets are made when first asked for (Slot): a setup that is only read
    // into and handed over never pays for the 1010 objects.
    Clear(true);
}

// The slot is held by reference, so the new preset is stored into the array even though the method
// is const. A new slot gets its fixed address FixedPresetBase + index and the slot's defaults
// through Reset(index). The index is not checked here: FixedPreset and the internal callers check
// it first.
Preset *Setup::Slot(int index) const
{
    Preset *&preset = fixedPresets[index];
    if (!preset) {
        preset = new Preset(ItemPatch);
        preset->SetAddress(FixedPresetBase + index);
        preset->SetAttachDelays(true);
        preset->Reset(index);
    }
    return preset;
}

Setup::~Setup()
{
    // The global data never touches items, so it may go first; items never dereference
    // each other when destroyed.
    delete globalData;
    // Owned list items, and loaded fixed presets no longer in their slot, go first. The slot
    // presets, loaded ones still in a slot included, are then deleted exactly once by qDeleteAll.
    DeleteOwnedItems();
    qDeleteAll(fixedPresets);
    delete endMarker;
    delete sysexGenerator;
}

int Setup::ControllerType() const
{
    return globalData->CONTROLLER_TYPE;
}

void Setup::SetControllerType(int type)
{
    globalData->CONTROLLER_TYPE = type;
}

// Every own list except the expression pedals counts, because a fixed-preset setup writes only its
// fixed presets and pedals (see BuildItemBlock).
bool Setup::HoldsItemsBeyondDhFcb() const
{
    for (int type : OwnListTypes)
        if (type != ItemExprPedal && !lists[type].isEmpty())
            return true;
    return false;
}

QString Setup::NotForDhFcbText()
{
    return QStringLiteral("This setup is not for an DH-FCB module !");
}

void Setup::DeleteOwnedItems()
{
    // Gathered into a set before deleting, so an item met in two places is deleted only once.
    QSet<SetupItem *> doomed;
    for (int type : OwnListTypes) {
        for (SetupItem *item : std::as_const(lists[type]))
            doomed.insert(item);
        lists[type].clear();
    }
    // The union lists only repeat members of the own lists, so they are emptied without deleting
    // anything.
    for (int type = ItemAnyPreset; type <= int(ItemAnyPresetOrGroup); ++type)
        lists[type].clear();
    // A loaded fixed preset still in its slot stays with the slot.
    for (SetupItem *item : std::as_const(loadedFixedPresets)) {
        // The slot is worked out from the preset's address, which SwapFixedPresets keeps in step
        // with the slot. A loaded preset pushed out of its slot, for example by a later record of
        // the same slot, is owned only by this list and must be deleted here.
        const int slot = item ? item->GetAddress() - FixedPresetBase : -1;
        if (slot < 0 || slot >= FixedPresetCount || fixedPresets[slot] != item)
            doomed.insert(item);
    }
    loadedFixedPresets.clear();
    // The image order and the word-address map only borrow their pointers; they are emptied so
    // that nothing still points at the deleted items.
    imageOrder.clear();
    wordAddressMap.clear();
    doomed.remove(nullptr);
    qDeleteAll(doomed);
}

void Setup::Clear(bool full)
{
    // A partial clear (full false) resets only the settings and keeps the editor, reserved and
    // names blocks. A received image relies on this when those blocks are applied again.
    globalData->Reset();
    if (full) {
        globalData->ResetDefaults();
        editorData.clear();
        namesBlock.clear();
        reservedBlock.clear();
    }
    // Emptying the fixed presets' streams first leaves no command pointing at a deleted item.
    for (int i = 0; i < FixedPresetCount; ++i) {
        if (fixedPresets[i])
            fixedPresets[i]->Reset(i);
    }
    DeleteOwnedItems();
    image.clear();
    // A cleared setup reports the version this program writes.
    version = BuiltVersion;
}

Preset *Setup::FixedPreset(int index) const
{
    // An out-of-range index gives null; any valid index makes its slot on first use.
    return index >= 0 && index < FixedPresetCount ? Slot(index) : nullptr;
}

QList<Preset *> Setup::FixedStompboxes() const
{
    QList<Preset *> result;
    for (int index = 0; index < FixedPresetCount; ++index) {
        // A slot not made yet holds a new Patch.
        Preset *preset = fixedPresets[index];
        // Slots not made yet are skipped without making them. Only stompboxes the image actually
        // writes are listed, so those hidden by a global switch or lying beyond the bank count are
        // left out.
        if (preset && preset->GetType() == ItemStompbox && WritesFixedPreset(index))
            result.append(preset);
    }
    return result;
}

bool Setup::WritesFixedPreset(int index) const
{
    // FixedPresetBanks never exceeds the 101 banks of fixed presets.
    const int bank = index / FixedPresetsPerBank;
    // Example with ten presets a bank: index 237 is bank 23, switch 7. It is written if 23 is
    // below FixedPresetBanks and switch 7 is not global. Bank 0 ignores the global switches, since
    // its slots hold the global presets. Negative indices are never written.
    return index >= 0 && bank < globalData->FixedPresetBanks() &&
           !(bank > 0 && globalData->IsGlobalSwitch(index % FixedPresetsPerBank));
}

void Setup::DropUnwrittenFixedPresets()
{
    // Only fixed-preset setups drop anything, because only their image is limited to the written
    // slots.
    if (ControllerType() != ControllerTypeDhFcb)
        return;
    // The names block keeps the name of every slot; nothing else of a preset left out.
    QSet<const SetupItem *> dropped;
    for (int index = 0; index < FixedPresetCount; ++index) {
        Preset *preset = fixedPresets[index];
        if (preset && !WritesFixedPreset(index)) {
            dropped.insert(preset);
            const QString name = preset->GetName();
            // Reset(index) wipes the preset's commands and type; the name is restored right after
            // it.
            preset->Reset(index);
            preset->SetName(name);
        }
    }
    // References to all the dropped presets are removed in one walk over the holders and streams,
    // not in one walk per preset.
    RemovePresetReferences(dropped);
}

void Setup::SwapFixedPresets(int a, int b)
{
    // Invalid or equal indices change nothing.
    if (a < 0 || b < 0 || a >= FixedPresetCount || b >= FixedPresetCount || a == b)
        return;
    Preset *first = Slot(a);
    Preset *second = Slot(b);
    // The objects change places and take each other's addresses. References held by pointer
    // therefore follow the preset to its new slot, while each slot keeps its fixed address.
    fixedPresets[a] = second;
    fixedPresets[b] = first;
    second->SetAddress(FixedPresetBase + a);
    first->SetAddress(FixedPresetBase + b);
}

// ---- list operations ---------------------------------------------------------------------

int Setup::ListBase(int type)
{
    // The type sits above bit 12, so ParseItemBlock's address >> 12 gives it back. For example, a
    // type numbered 5 at position 3 gets 5 * 4096 + 3 = 20483.
    return type * 4096;
}

void Setup::Renumber(ItemList &list, int from, int base)
{
    // Entries from `from` onward get base + position and earlier ones are left alone, so callers
    // pass the first changed position. A null entry keeps its position but gets no address.
    for (int i = std::max(from, 0); i < list.size(); ++i) {
        if (list[i])
            list[i]->SetAddress(base + i);
    }
}

QString Setup::DefaultItemName(int type, int n)
{
    // Example: n = 7 gives the type name, a space and "007", all upper-cased. A long type name is
    // cut at the name limit, which can drop the digits.
    return QStringLiteral("%1 %2")
        .arg(ItemTypeName(type))
        .arg(n, 3, 10, QLatin1Char('0'))
        .toUpper()
        .left(NamedItem::MaxNameLength);
}

bool Setup::NameTaken(const ItemList *list, const QString &name, const SetupItem *self)
{
    if (!list)
        return false;
    for (const SetupItem *item : *list) {
        // The item itself is skipped, so renaming an item to its own name is no clash.
        if (item && item != self && item->GetName() == name)
            return true;
    }
    return false;
}

// Returns a new item in no list, which the caller must insert or delete. Types not built here give
// null.
SetupItem *Setup::CreateItem(int type, const ItemList *list, const QString &name)
{
    SetupItem *item = nullptr;
    switch (type) {
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect:
        item = new Preset(ItemType(type));
        break;
    case ItemPatchgroup:
    case ItemTriggergroup:
        item = new PresetGroup(ItemType(type));
        break;
    case ItemMacro:
        item = new MessageGroup;
        break;
    case ItemExprPedal:
        item = new ExpressionPedalSetup;
        break;
    case ItemSetlist:
        item = new SetList;
        break;
    case ItemBanklist:
        item = new BankList;
        break;
    case ItemBank:
        item = new Bank;
        break;
    case ItemSong: {
        auto *song = new Song;
        // A new song starts with the first bank, when there is one.
        if (!lists[ItemBank].isEmpty())
            song->SetBank(qobject_cast<Bank *>(lists[ItemBank].first()));
        item = song;
        break;
    }
    default:
        return nullptr;
    }
    // A given name is taken as it is, with no duplicate check.
    if (!name.isEmpty()) {
        item->SetName(name);
        return item;
    }
    // Long type names lose their digits to the 16-character cut, so the numbers can run
    // out of names; the search is bounded and then falls back to a suffixed name.
    const QSet<QString> taken = NamesOf(list, nullptr);
    // Numbering starts at the list size plus one: a list of 4 items tries n = 5 first and then
    // counts upward.
    const int first = list ? int(list->size()) + 1 : 1;
    for (int n = first; n < first + 2 * MaxItemsPerList; ++n) {
        const QString candidate = DefaultItemName(type, n);
        if (!taken.contains(candidate)) {
            item->SetName(candidate);
            return item;
        }
    }
    const QString stem = DefaultItemName(type, first);
    // Fallback example: with the stem "X 005", k = 1, 2, ... gives "X 0051", "X 0052" and so on.
    // The loop ends only on a free name.
    for (int k = 1;; ++k) {
        const QString candidate = Fit(stem, QString::number(k));
        if (!taken.contains(candidate)) {
            item->SetName(candidate);
            return item;
        }
    }
}

SetupItem *Setup::InsertNewItem(int index, int type, const QString &name)
{
    if (!HasOwnList(type))
        return nullptr;
    ItemList &list = lists[type];
    // The index may equal the list size, which appends. A full list (MaxItemsPerList) or a bad
    // index gives null without creating anything.
    if (index < 0 || index > list.size() || list.size() >= MaxItemsPerList)
        return nullptr;
    SetupItem *item = CreateItem(type, &list, name);
    if (!item)
        return nullptr;
    list.insert(index, item);
    // Items from the insert position onward move up one address, so addresses keep matching
    // positions.
    Renumber(list, index, ListBase(type));
    return item;
}

SetupItem *Setup::DuplicateItem(int index, int type)
{
    if (!HasOwnList(type))
        return nullptr;
    ItemList &list = lists[type];
    if (list.size() >= MaxItemsPerList || index < 0 || index >= list.size() || !list[index])
        return nullptr;
    // The clone goes right after its original, and the items behind it move up one address.
    SetupItem *clone = list[index]->Clone();
    if (!clone)
        return nullptr;
    QString stem = clone->GetName();
    // A name ending in "(n)" loses its last four characters, so "LEAD (2)" becomes "LEAD".
    // Otherwise a name over 12 characters is cut to 12, leaving room for a four-character suffix
    // such as " (3)" within 16.
    if (stem.size() > 3) {
        if (stem.at(stem.size() - 3) == QLatin1Char('(') && stem.endsWith(QLatin1Char(')')))
            stem.chop(4);
        else if (stem.size() > 12)
            stem.truncate(12);
    }
    // The suffix is fitted into the name, so every k gives a name of its own and the
    // search ends within the list's size.
    const QSet<QString> taken = NamesOf(&list, nullptr);
    QString name = clone->GetName();
    // The clone starts with the original's name, which is always taken, so it becomes "LEAD (1)",
    // then "LEAD (2)" if that is taken, and so on.
    for (int k = 1; taken.contains(name); ++k)
        name = Fit(stem, QStringLiteral(" (%1)").arg(k));
    clone->SetName(name);
    list.insert(index + 1, clone);
    Renumber(list, index + 1, ListBase(type));
    return clone;
}

void Setup::ForgetItem(const SetupItem *item)
{
    // Drops the item from the lists that only borrow it: the image order, the word-address map and
    // the unions. Its own list is left to the caller, as RemoveItemAt handles it.
    auto same = [item](const SetupItem *entry) { return entry == item; };
    imageOrder.removeIf(same);
    for (auto it = wordAddressMap.begin(); it != wordAddressMap.end();) {
        // erase returns the following entry, so the loop advances only when nothing was erased.
        if (it.value() == item)
            it = wordAddressMap.erase(it);
        else
            ++it;
    }
    for (int type = ItemAnyPreset; type <= int(ItemAnyPresetOrGroup); ++type)
        lists[type].removeIf(same);
}

SetupItem *Setup::RemoveItemAt(ItemList *list, int index)
{
    // Returns the item taken out without deleting it; the caller owns it from then on.
    if (!list || index < 0 || index >= list->size())
        return nullptr;
    // Taken out of a union, the item has to leave its own list.
    for (int type = ItemAnyPreset; type <= int(ItemAnyPresetOrGroup); ++type) {
        // Union lists are rebuilt copies, so removing an entry there would not last. The item is
        // looked up in the list of its own type instead.
        if (list == &lists[type]) {
            SetupItem *item = list->at(index);
            if (!item || !HasOwnList(int(item->GetType())))
                return nullptr;
            list = &lists[item->GetType()];
            index = int(list->indexOf(item));
            if (index < 0)
                return nullptr;
            break;
        }
    }
    SetupItem *item = list->takeAt(index);
    if (item) {
        // Later items move down one address to close the gap.
        Renumber(*list, index, ListBase(int(item->GetType())));
        ForgetItem(item);
    }
    return item;
}

bool Setup::DeleteItemAt(int type, int index)
{
    if (!HasOwnList(type))
        return false;
    // RemoveItemAt runs first, so the reference clean-up already sees the lists without the item.
    // The default setlist and banklist fallbacks rely on this.
    SetupItem *item = RemoveItemAt(&lists[type], index);
    if (!item)
        return false;
    // Every pointer to the item is cleared before it is deleted.
    RemoveAllReferences(item);
    delete item;
    return true;
}

void Setup::SortAndRenumber(ItemList list, int type)
{
    // The list is taken by value: the copy is sorted, so items get addresses by their rank of
    // address while the stored list keeps its order. For example, addresses 7, 3, 5 in list order
    // become base + 2, base + 0 and base + 1. stable_sort keeps equal addresses in file order.
    std::stable_sort(list.begin(), list.end(), SetupItem::LessByAddress);
    for (int i = 0; i < list.size(); ++i)
        list[i]->SetAddress(ListBase(type) + i);
}

void Setup::MoveItemUp(ItemList *list, int index)
{
    // Index 0 or an out-of-range index does nothing.
    if (!list || index <= 0 || index >= list->size())
        return;
    SetupItem *a = (*list)[index - 1];
    SetupItem *b = (*list)[index];
    // Entries and addresses are both swapped, so each position keeps its address and the two items
    // trade them.
    list->swapItemsAt(index - 1, index);
    if (a && b) {
        const int address = a->GetAddress();
        a->SetAddress(b->GetAddress());
        b->SetAddress(address);
    }
}

void Setup::MoveItemDown(ItemList *list, int index)
{
    if (!list || index < 0 || index >= list->size() - 1)
        return;
    // Moving an item down at `index` is moving the next item up at `index + 1`; the last entry
    // cannot move down.
    MoveItemUp(list, index + 1);
}

void Setup::MoveItemUpInType(int type, int index)
{
    // ListForType gives null for a type without a list, and MoveItemUp ignores null.
    MoveItemUp(ListForType(type), index);
}

void Setup::MoveItemDownInType(int type, int index)
{
    MoveItemDown(ListForType(type), index);
}

// ---- names and variables -----------------------------------------------------------------

QString Setup::UniqueItemName(const QString &name, int type, const SetupItem *renamed)
{
    // The four preset types share one name space, ItemAnyPreset.
    if (IsPresetType(type))
        type = ItemAnyPreset;
    // The round trip through the display encoding keeps only characters the display can show. The
    // result is then trimmed and cut at the name limit, and an empty result becomes "-".
    QString candidate = DecodeDisplayText(EncodeDisplayText(name)).trimmed();
    candidate.truncate(NamedItem::MaxNameLength);
    if (candidate.isEmpty())
        candidate = QStringLiteral("-");
    const QSet<QString> taken = NamesOf(ListForType(type), renamed);
    if (!taken.contains(candidate))
        return candidate;
    // Example: if "BASS" is taken, "BASS1" to "BASS9" are tried. For a 16-character name, the
    // digit replaces the last character.
    for (int k = 1; k <= 9; ++k) {
        const QString numbered = Fit(candidate, QString::number(k));
        if (!taken.contains(numbered))
            return numbered;
    }
    // After the single digits comes "-", and then the numbers from 11 upward.
    const QString dash = QStringLiteral("-");
    if (!taken.contains(dash))
        return dash;
    // Four-digit suffixes alone give 9000 names, more than any list holds.
    for (int k = 11;; ++k) {
        const QString numbered = Fit(candidate, QString::number(k));
        if (!taken.contains(numbered))
            return numbered;
    }
}

void Setup::EnsureVariables(const MessageStream &stream)
{
    // Variables below the current count already exist; only indices from the count up to
    // MaxVariables - 1 cause creation.
    const int count = globalData->VariableCount();
    for (const Command *command : stream) {
        if (!command || !command->IsCustom() || !Command::HasVariableOperand(command->GetType()))
            continue;
        // Commands with a variable operand store the variable as param1 minus 128, so param 130
        // asks for variable 2. GlobalData::Variable creates the variables up to that index, so
        // streams read from a file get the variables they use.
        const int index = static_cast<const CustomMessage *>(command)->GetParam1() - 128;
        if (index >= count && index < GlobalData::MaxVariables)
            globalData->Variable(index);
    }
}

void Setup::EnsureReferencedVariables()
{
    // Covers the presets of the four preset lists through the union, plus the macro streams below.
    for (SetupItem *item : std::as_const(*ListForType(ItemAnyPreset))) {
        if (auto *preset = qobject_cast<Preset *>(item)) {
            EnsureVariables(preset->GetFirstStream());
            EnsureVariables(preset->GetSecondStream());
        }
    }
    for (SetupItem *item : std::as_const(lists[ItemMacro])) {
        if (auto *macro = qobject_cast<MessageGroup *>(item))
            EnsureVariables(macro->GetStream());
    }
}

// ---- reference clean-up ------------------------------------------------------------------

QList<Preset *> Setup::AllPresets()
{
    QList<Preset *> presets;
    // The fixed slots that exist come first.
    for (Preset *preset : fixedPresets) {
        if (preset)
            presets.append(preset);
    }
    // The seen set starts with the slot presets, so a loaded fixed preset still in its slot, or a
    // preset listed twice, is added only once.
    QSet<SetupItem *> seen(presets.begin(), presets.end());
    auto add = [&](SetupItem *item) {
        if (auto *preset = qobject_cast<Preset *>(item)) {
            if (!seen.contains(preset)) {
                seen.insert(preset);
                presets.append(preset);
            }
        }
    };
    for (SetupItem *item : std::as_const(loadedFixedPresets))
        add(item);
    for (SetupItem *item : std::as_const(*ListForType(ItemAnyPreset)))
        add(item);
    return presets;
}

QList<MessageStream *> Setup::CommandStreams()
{
    // Every preset, whatever the controller type, so no command is left out.
    QList<MessageStream *> streams;
    // Two streams per preset and one per macro. The pointers point into the items and stay valid
    // only while those items live.
    for (Preset *preset : AllPresets())
        streams << &preset->GetFirstStream() << &preset->GetSecondStream();
    for (SetupItem *entry : std::as_const(lists[ItemMacro])) {
        if (auto *macro = qobject_cast<MessageGroup *>(entry))
            streams << &macro->GetStream();
    }
    return streams;
}

void Setup::RemoveReferences(const SetupItem *item)
{
    // A null item does nothing.
    if (!item)
        return;
    for (MessageStream *stream : CommandStreams())
        stream->RemoveItemReferences(item);
}

bool Setup::IsReferenced(const SetupItem *item)
{
    const QList<MessageStream *> streams = CommandStreams();
    // A null item gives false; otherwise true as soon as one stream refers to the item.
    return item && std::any_of(streams.cbegin(), streams.cend(), [item](const MessageStream *s) {
               return s->RefersTo(item);
           });
}

void Setup::RemoveStaleReferences(const SetupItem *item)
{
    // Wraps the item in a one-element set; the set form walks every stream once for all its items.
    if (item)
        RemoveStaleReferences(QSet<const SetupItem *>{item});
}

void Setup::RemoveStaleReferences(const QSet<const SetupItem *> &items)
{
    // An empty set skips the walk over all streams.
    if (items.isEmpty())
        return;
    for (MessageStream *stream : CommandStreams())
        stream->RemoveReferencesToAny(items, true);
}

void Setup::RemoveSetlistReferences(const SetupItem *item)
{
    RemoveReferences(item);
    if (globalData->DEFAULT_SETLIST == item) {
        const ItemList &list = lists[ItemSetlist];
        // The default falls back to the first setlist listed, or null. When the item has already
        // left its list, as in DeleteItemAt, that is another setlist.
        globalData->DEFAULT_SETLIST =
            list.isEmpty() ? nullptr : qobject_cast<SetList *>(list.first());
    }
}

void Setup::RemoveBanklistReferences(const SetupItem *item)
{
    RemoveReferences(item);
    if (globalData->DEFAULT_BANKLIST == item) {
        const ItemList &list = lists[ItemBanklist];
        // The same fallback as for setlists: the first remaining banklist, or null.
        globalData->DEFAULT_BANKLIST =
            list.isEmpty() ? nullptr : qobject_cast<BankList *>(list.first());
    }
}

void Setup::RemoveMacroReferences(const SetupItem *item)
{
    RemoveReferences(item);
    // Removing the HB macro clears both beat macros and turns SEND_MIDIMSG_ON_BEAT off. Removing
    // only the LB macro leaves the HB macro and the switch as they are.
    if (globalData->HB_MIDIMSG_MACRO == item) {
        globalData->HB_MIDIMSG_MACRO = nullptr;
        globalData->LB_MIDIMSG_MACRO = nullptr;
        globalData->SEND_MIDIMSG_ON_BEAT = false;
    } else if (globalData->LB_MIDIMSG_MACRO == item) {
        globalData->LB_MIDIMSG_MACRO = nullptr;
    }
    // Expression pedals that point at the macro lose it.
    for (SetupItem *entry : std::as_const(lists[ItemExprPedal])) {
        auto *pedal = qobject_cast<ExpressionPedalSetup *>(entry);
        if (pedal && pedal->GetMacro() == item)
            pedal->SetMacro(nullptr);
    }
}

void Setup::RemovePresetReferences(const SetupItem *item)
{
    if (item)
        RemovePresetReferences(QSet<const SetupItem *>{item});
}

void Setup::RemovePresetReferences(const QSet<const SetupItem *> &presets)
{
    if (presets.isEmpty())
        return;
    // Each kind of holder is cleared in turn: group members, bank assignments and default presets,
    // song default presets, pedal heel and tip presets, and finally every command stream. Passing
    // a whole set lets ModuleEdits and DropUnwrittenFixedPresets clear many presets with a single
    // walk.
    for (int type : {ItemPatchgroup, ItemTriggergroup}) {
        for (SetupItem *entry : std::as_const(lists[type])) {
            if (auto *group = qobject_cast<PresetGroup *>(entry))
                group->GetPresets().removeIf([&](const Preset *p) { return presets.contains(p); });
        }
    }
    for (SetupItem *entry : std::as_const(lists[ItemBank])) {
        if (auto *bank = qobject_cast<Bank *>(entry)) {
            for (const SetupItem *item : presets)
                bank->UnassignItem(item);
            if (presets.contains(bank->GetDefaultPreset()))
                bank->SetDefaultPreset(nullptr);
        }
    }
    for (SetupItem *entry : std::as_const(lists[ItemSong])) {
        auto *song = qobject_cast<Song *>(entry);
        if (song && presets.contains(song->GetDefaultPreset()))
            song->SetDefaultPreset(nullptr);
    }
    for (SetupItem *entry : std::as_const(lists[ItemExprPedal])) {
        if (auto *pedal = qobject_cast<ExpressionPedalSetup *>(entry)) {
            if (presets.contains(pedal->GetHeelPreset()))
                pedal->SetHeelPreset(nullptr);
            if (presets.contains(pedal->GetTipPreset()))
                pedal->SetTipPreset(nullptr);
        }
    }
    for (MessageStream *stream : CommandStreams())
        stream->RemoveReferencesToAny(presets, false);
}

void Setup::RemovePresetGroupReferences(const SetupItem *item)
{
    // A preset group can stand where a preset can. It is unassigned from banks and cleared
    // wherever it is a bank's or song's default preset or a song's preset list.
    for (SetupItem *entry : std::as_const(lists[ItemBank])) {
        if (auto *bank = qobject_cast<Bank *>(entry)) {
            bank->UnassignItem(item);
            if (bank->GetDefaultPreset() == item)
                bank->SetDefaultPreset(nullptr);
        }
    }
    for (SetupItem *entry : std::as_const(lists[ItemSong])) {
        if (auto *song = qobject_cast<Song *>(entry)) {
            if (song->GetPresetList() == item)
                song->SetPresetList(nullptr);
            if (song->GetDefaultPreset() == item)
                song->SetDefaultPreset(nullptr);
        }
    }
    RemoveReferences(item);
}

void Setup::RemoveExprPedalReferences(const SetupItem *item)
{
    // Each of the nine default lists drops the pedal; DefaultExprList(n) is non-null for every n
    // from 1 to 9.
    for (int n = 1; n <= GlobalData::DefaultExprLists; ++n)
        globalData->DefaultExprList(n)->removeIf(
            [item](const ExpressionPedalSetup *p) { return p == item; });
    RemoveReferences(item);
}

void Setup::RemoveSongReferences(const SetupItem *item)
{
    for (SetupItem *entry : std::as_const(lists[ItemSetlist])) {
        auto *setList = qobject_cast<SetList *>(entry);
        if (!setList)
            continue;
        QList<SetlistSong *> &songs = setList->GetSongs();
        // Setlist entries naming the song belong to their setlist and are deleted. Walking from
        // the back keeps takeAt from skipping the entry after a removed one.
        for (qsizetype i = songs.size() - 1; i >= 0; --i) {
            if (songs[i] && songs[i]->GetSong() == item)
                delete songs.takeAt(i);
        }
    }
    RemoveReferences(item);
}

void Setup::RemoveBankReferences(const SetupItem *item)
{
    // Songs lose the bank and banklists drop it. Every other bank forgets it through
    // Bank::RemoveBankReferences, but only when the item really is a Bank.
    for (SetupItem *entry : std::as_const(lists[ItemSong])) {
        auto *song = qobject_cast<Song *>(entry);
        if (song && song->GetBank() == item)
            song->SetBank(nullptr);
    }
    for (SetupItem *entry : std::as_const(lists[ItemBanklist])) {
        if (auto *bankList = qobject_cast<BankList *>(entry))
            bankList->GetBanks().removeIf([item](const Bank *b) { return b == item; });
    }
    const Bank *bank = qobject_cast<const Bank *>(item);
    for (SetupItem *entry : std::as_const(lists[ItemBank])) {
        if (auto *other = qobject_cast<Bank *>(entry); other && bank)
            other->RemoveBankReferences(bank);
    }
    RemoveReferences(item);
}

void Setup::RemoveAllReferences(const SetupItem *item)
{
    if (!item)
        return;
    // Dispatches on the item's type, so each kind's holders outside the command streams are
    // cleared too. Any other type only loses its command references.
    switch (item->GetType()) {
    case ItemSetlist:
        RemoveSetlistReferences(item);
        break;
    case ItemBanklist:
        RemoveBanklistReferences(item);
        break;
    case ItemSong:
        RemoveSongReferences(item);
        break;
    case ItemBank:
        RemoveBankReferences(item);
        break;
    case ItemPatchgroup:
    case ItemTriggergroup:
        RemovePresetGroupReferences(item);
        break;
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect:
        RemovePresetReferences(item);
        break;
    case ItemMacro:
        RemoveMacroReferences(item);
        break;
    case ItemExprPedal:
        RemoveExprPedalReferences(item);
        break;
    default:
        RemoveReferences(item);
        break;
    }
}

bool Setup::HasList(int type)
{
    // True for the twelve own lists and the five unions.
    switch (type) {
    case ItemSetlist:
    case ItemBanklist:
    case ItemSong:
    case ItemBank:
    case ItemPatchgroup:
    case ItemTriggergroup:
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect:
    case ItemMacro:
    case ItemExprPedal:
    case ItemAnyPreset:
    case ItemAnyPatch:
    case ItemAnyEffect:
    case ItemAnyPresetgroup:
    case ItemAnyPresetOrGroup:
        return true;
    default:
        return false;
    }
}

void Setup::RebuildUnion(int type)
{
    // Each union is the concatenation of its member lists in the order given. For example,
    // ItemAnyPreset holds patches, then triggers, then stompboxes, then momentary effects.
    static const QList<int> anyPreset{ItemPatch, ItemTrigger, ItemStompbox, ItemMomEffect};
    static const QList<int> anyPatch{ItemPatch, ItemTrigger};
    static const QList<int> anyEffect{ItemStompbox, ItemMomEffect};
    static const QList<int> anyGroup{ItemPatchgroup, ItemTriggergroup};
    static const QList<int> anyPresetOrGroup{ItemPatch, ItemTrigger, ItemPatchgroup,
                                             ItemTriggergroup};
    const QList<int> *members = nullptr;
    switch (type) {
    case ItemAnyPreset:
        members = &anyPreset;
        break;
    case ItemAnyPatch:
        members = &anyPatch;
        break;
    case ItemAnyEffect:
        members = &anyEffect;
        break;
    case ItemAnyPresetgroup:
        members = &anyGroup;
        break;
    case ItemAnyPresetOrGroup:
        members = &anyPresetOrGroup;
        break;
    default:
        return;
    }
    // The content is a snapshot. It does not follow later changes of the member lists until the
    // next rebuild.
    ItemList &list = lists[type];
    list.clear();
    for (int member : *members)
        list.append(lists[member]);
}

QList<int> Setup::OwnItemTypes()
{
    return QList<int>(std::begin(OwnListTypes), std::end(OwnListTypes));
}

ItemList *Setup::ListForType(int type)
{
    // A union is rebuilt every time it is asked for, so callers see the current members through
    // the same list object. A type without a list gives null.
    if (!HasList(type))
        return nullptr;
    RebuildUnion(type);
    return &lists[type];
}

SetupItem *Setup::FindByName(const ItemList *list, const QString &name)
{
    bool indexed = false;
    // When SetupNameIndex has an index for this list (indexed set true), its answer is final, null
    // included. Otherwise a linear scan returns the first item with exactly this name.
    SetupItem *found = SetupNameIndex::Find(list, name, indexed);
    if (indexed)
        return found;
    if (!list)
        return nullptr;
    for (SetupItem *item : *list) {
        if (item && item->GetName() == name)
            return item;
    }
    return nullptr;
}

SetupItem *Setup::FindSetlist(const QString &name)
{
    return FindByName(&lists[ItemSetlist], name);
}

SetupItem *Setup::FindBanklist(const QString &name)
{
    return FindByName(&lists[ItemBanklist], name);
}

SetupItem *Setup::FindSong(const QString &name)
{
    return FindByName(&lists[ItemSong], name);
}

SetupItem *Setup::FindBank(const QString &name)
{
    return FindByName(&lists[ItemBank], name);
}

SetupItem *Setup::FindPatchgroup(const QString &name)
{
    return FindByName(&lists[ItemPatchgroup], name);
}

SetupItem *Setup::FindTriggergroup(const QString &name)
{
    return FindByName(&lists[ItemTriggergroup], name);
}

SetupItem *Setup::FindPatch(const QString &name)
{
    return FindByName(&lists[ItemPatch], name);
}

SetupItem *Setup::FindTrigger(const QString &name)
{
    return FindByName(&lists[ItemTrigger], name);
}

SetupItem *Setup::FindStompbox(const QString &name)
{
    return FindByName(&lists[ItemStompbox], name);
}

SetupItem *Setup::FindMomEffect(const QString &name)
{
    return FindByName(&lists[ItemMomEffect], name);
}

SetupItem *Setup::FindMacro(const QString &name)
{
    return FindByName(&lists[ItemMacro], name);
}

SetupItem *Setup::FindExprPedal(const QString &name)
{
    return FindByName(&lists[ItemExprPedal], name);
}

SetupItem *Setup::FindLoadedFixedPreset(const QString &name)
{
    // Searches the presets read from fixed-preset records, not the slots.
    return FindByName(&loadedFixedPresets, name);
}

SetupItem *Setup::FindInAnyPreset(const QString &name)
{
    // The member lists in union order: the same answer without rebuilding the union.
    for (int type : {ItemPatch, ItemTrigger, ItemStompbox, ItemMomEffect}) {
        if (SetupItem *found = FindByName(&lists[type], name))
            return found;
    }
    return nullptr;
}

SetupItem *Setup::FindInAnyPresetgroup(const QString &name)
{
    for (int type : {ItemPatchgroup, ItemTriggergroup}) {
        if (SetupItem *found = FindByName(&lists[type], name))
            return found;
    }
    return nullptr;
}

SetupItem *Setup::FoundOrAdded(SetupItem *item, SetupItem *found, ItemList &added)
{
    // An existing item wins, and Relink then drops the caller's placeholder.
    if (found)
        return found;
    // A full list takes nothing more: the reference keeps its placeholder, which its
    // referrer owns and which is written as no item.
    if (added.size() >= MaxItemsPerList)
        return item;
    // Otherwise the placeholder itself becomes a real item at the end of `added`.
    item->ClearPlaceholder();
    added.append(item);
    // A joining item is numbered like any other item of its list.
    for (int type = 0; type < int(lists.size()); ++type) {
        if (&lists[type] == &added) {
            item->SetAddress(ListBase(type) + int(added.size()) - 1);
            break;
        }
    }
    return item;
}

template <class T> void Setup::Relink(T *&ref, SetupItem *result)
{
    // A result of another class leaves ref unchanged.
    T *typed = qobject_cast<T *>(result);
    if (!typed)
        return;
    // When ref is answered by another object, its placeholder is dropped. When the placeholder
    // itself was adopted into a list, it is kept.
    if (typed != ref)
        SetupItem::DropPlaceholder(ref);
    ref = typed;
}

SetupItem *Setup::ResolveOrAddInList(SetupItem *item, int type)
{
    // Searched by name in the given list only.
    SetupItem *found = FindByName(&lists[type], item->GetName());
    // A list only ever holds its own kind; anything else is not a match.
    if (found && found->GetType() != item->GetType())
        found = nullptr;
    return FoundOrAdded(item, found, lists[type]);
}

SetupItem *Setup::ResolveOrAddPresetItem(SetupItem *item)
{
    // In a fixed-preset setup, patches and effects are matched against and added to the loaded
    // fixed presets. Otherwise a patch name is searched across all four preset lists and an effect
    // name only in its own list. Triggers always use the trigger list.
    const bool fixed = ControllerType() == ControllerTypeDhFcb;
    const QString name = item->GetName();
    SetupItem *found = nullptr;
    ItemList *added = nullptr;
    switch (item->GetType()) {
    case ItemPatch:
        found = fixed ? FindLoadedFixedPreset(name) : FindInAnyPreset(name);
        added = fixed ? &loadedFixedPresets : &lists[ItemPatch];
        break;
    case ItemTrigger:
        found = FindTrigger(name);
        added = &lists[ItemTrigger];
        break;
    case ItemStompbox:
    case ItemMomEffect:
        found = fixed ? FindLoadedFixedPreset(name) : FindByName(&lists[item->GetType()], name);
        added = fixed ? &loadedFixedPresets : &lists[item->GetType()];
        break;
    default:
        // Types that are not presets come back unchanged.
        return item;
    }
    // A found item that is not a preset is no match.
    if (found && !IsPresetType(found->GetType()))
        found = nullptr;
    return FoundOrAdded(item, found, *added);
}

SetupItem *Setup::ResolveOrAddGroupItem(SetupItem *item)
{
    SetupItem *found = nullptr;
    // A patchgroup name may match an item of either group list, but a triggergroup name only a
    // triggergroup. A new group joins the list of its own type.
    if (item->GetType() == ItemPatchgroup)
        found = FindInAnyPresetgroup(item->GetName());
    else if (item->GetType() == ItemTriggergroup)
        found = FindTriggergroup(item->GetName());
    else
        return item;
    return FoundOrAdded(item, found, lists[item->GetType()]);
}

SetupItem *Setup::ResolveOrAddItem(SetupItem *item)
{
    // A null item gives null; types without a list come back unchanged.
    if (!item)
        return nullptr;
    switch (item->GetType()) {
    case ItemSetlist:
    case ItemBanklist:
    case ItemSong:
    case ItemBank:
    case ItemMacro:
    case ItemExprPedal:
        return ResolveOrAddInList(item, item->GetType());
    case ItemPatchgroup:
    case ItemTriggergroup:
        return ResolveOrAddGroupItem(item);
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect:
        return ResolveOrAddPresetItem(item);
    default:
        return item;
    }
}

void Setup::ResolveOrAddSetlist(SetList *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemSetlist));
}

void Setup::ResolveOrAddBanklist(BankList *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemBanklist));
}

void Setup::ResolveOrAddSong(Song *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemSong));
}

void Setup::ResolveOrAddBank(Bank *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemBank));
}

void Setup::ResolveOrAddMacro(MessageGroup *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemMacro));
}

void Setup::ResolveOrAddExprPedal(ExpressionPedalSetup *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddInList(ref, ItemExprPedal));
}

void Setup::ResolveOrAddPatch(Preset *&ref)
{
    if (!ref)
        return;
    // The image order holds items of every kind; only a preset may stand for a preset.
    SetupItem *found = nullptr;
    // Matched by name against the items of the last image order rather than the lists. An
    // unmatched patch joins the patch list.
    for (SetupItem *item : std::as_const(imageOrder)) {
        if (item && IsPresetType(item->GetType()) && item->GetName() == ref->GetName()) {
            found = item;
            break;
        }
    }
    Relink(ref, FoundOrAdded(ref, found, lists[ItemPatch]));
}

void Setup::ResolveOrAddPreset(Preset *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddPresetItem(ref));
}

void Setup::ResolveOrAddPresetGroup(PresetGroup *&ref)
{
    if (ref)
        Relink(ref, ResolveOrAddGroupItem(ref));
}

void Setup::ResolveOrAddPreset(SetupItem *&ref)
{
    // A generic reference is resolved only when it holds a preset type; anything else is left
    // alone.
    if (ref && IsPresetType(ref->GetType()))
        Relink(ref, ResolveOrAddPresetItem(ref));
}

void Setup::ResolveOrAddPresetGroup(SetupItem *&ref)
{
    // As above, but only for the two preset-group types.
    if (ref && IsPresetGroupType(ref->GetType()))
        Relink(ref, ResolveOrAddGroupItem(ref));
}

// ---- setup image ---------------------------------------------------------------------------

QByteArray Setup::BuildItemBlock()
{
    // The image order is rebuilt on every build; it decides both what is written and in which
    // order.
    imageOrder.clear();
    // Fixed-preset setups write only the written slots, making them as needed, followed by the
    // expression pedals. Other setups write every own list in OwnListTypes order.
    if (ControllerType() == ControllerTypeDhFcb) {
        for (int index = 0; index < FixedPresetCount; ++index) {
            if (WritesFixedPreset(index))
                imageOrder.append(Slot(index));
        }
        imageOrder.append(lists[ItemExprPedal]);
    } else {
        for (int type : OwnListTypes)
            imageOrder.append(lists[type]);
    }
    imageOrder.removeAll(nullptr);
    // The end marker goes last; ParseItemBlock refuses a non-empty item block without it.
    imageOrder.append(endMarker);

    // Items the image leaves out are referred to as none, never by a stale word address.
    for (Preset *preset : fixedPresets) {
        if (preset)
            preset->SetWordAddress(0);
    }
    for (SetupItem *item : std::as_const(loadedFixedPresets))
        item->SetWordAddress(0);
    for (int type : OwnListTypes) {
        for (SetupItem *item : std::as_const(lists[type])) {
            if (item)
                item->SetWordAddress(0);
        }
    }

    const bool omitName = OmitsNames(ControllerType());
    qsizetype offset = ItemsOffset;
    oversizeItem = nullptr;
    for (SetupItem *item : std::as_const(imageOrder)) {
        // The word address is the byte offset from the image start divided by four. For example,
        // an item at offset 4096 gets word address 1024, and the next item is placed after its
        // record size.
        item->SetWordAddress(int(offset / 4));
        const int size = item->GetSize(omitName);
        offset += size;
        // The record size bounds the content size; only a record near the limit is asked
        // for its exact content size.
        if (!oversizeItem && size > SetupItem::MaxContentSize &&
            item->GetContentSize() > SetupItem::MaxContentSize)
            oversizeItem = item;
    }
    QByteArray block;
    // The offsets summed above give the exact size of the block to reserve.
    block.reserve(offset - ItemsOffset);
    for (const SetupItem *item : std::as_const(imageOrder))
        block.append(item->Serialize(omitName));
    return block;
}

bool Setup::ItemBlockFits(QString &error)
{
    if (!oversizeItem)
        return true;
    error = tr("The %1 \"%2\" is too large to be stored (%3 bytes, at most %4).")
                .arg(oversizeItem->TypeDisplayName(), oversizeItem->GetName())
                .arg(oversizeItem->GetContentSize())
                .arg(SetupItem::MaxContentSize);
    return false;
}

bool Setup::BuildImage()
{
    // BuildItemBlock must run first. It fills the image order that SerializeEditorData walks for
    // its comment records, and it gives each written item the word address it is stored at.
    const QByteArray items = BuildItemBlock();
    const QByteArray global = globalData->Serialize();
    bool complete = true;
    editorData = globalData->SerializeEditorData(imageOrder, &complete);
    if (OmitsNames(ControllerType()))
        namesBlock = BuildNameBlock();
    reservedBlock = DefaultReservedBlock();

    // The size counts the header, the global area and the item records.
    const qsizetype size = ItemsOffset + items.size();
    image = QByteArray(size, '\0');
    std::memcpy(image.data() + HeaderSize, global.constData(),
                std::min<qsizetype>(global.size(), ItemsOffset - HeaderSize));
    std::memcpy(image.data() + ItemsOffset, items.constData(), size_t(items.size()));
    // The size is stored in three bytes. For example, 40000 becomes 1, 28, 64, which LoadImage
    // reads back as (1 * 128 + 28) * 256 + 64.
    image[0] = char((size >> 15) & 0xFF);
    image[1] = char((size >> 8) & 0x7F);
    image[2] = char(size & 0xFF);
    // Byte 3 holds the version written.
    image[3] = char(BuiltVersion);

    // What does not fit its format is refused rather than written in a form that cannot be
    // read back.
    QString error;
    bool tooLargeOnly = false;
    // ItemBlockFits has already put its message into error. The first failing check decides which
    // message is kept.
    if (!ItemBlockFits(error)) {
    } else if (!complete || editorData.size() > MaxBlockSize) {
        error = tr("The comments and texts of the setup are too long to be stored (at most "
                   "%1 bytes).")
                    .arg(MaxBlockSize);
    } else if (namesBlock.size() > MaxBlockSize) {
        error = tr("The names of the setup are too long to be stored.");
    } else if (size > MaxImageSize) {
        error = tr("The setup is too large (%1 bytes, at most %2).").arg(size).arg(MaxImageSize);
        // Every record and block still reads back: a copy can be made of it.
        tooLargeOnly = true;
    }
    // writable means no error at all; copyable also holds when the total size was the only
    // problem.
    writable = error.isEmpty();
    copyable = writable || tooLargeOnly;
    if (!writable) {
        lastError = error;
        return false;
    }
    // The sysex dump is built only for a writable image.
    sysexGenerator->BuildPatchdump(PatchdumpPayload(image), patchdump);
    return true;
}

QByteArray Setup::PatchdumpPayload(const QByteArray &image)
{
    // Data shorter than three bytes is returned unchanged.
    QByteArray payload = image;
    if (payload.size() < 3)
        return payload;
    const int b0 = Byte(image, 0), b1 = Byte(image, 1), b2 = Byte(image, 2);
    // The three size bytes are regrouped into 7-bit parts. For example, 1, 28, 64 (size 40000)
    // becomes 2, 56, 64, and 2 * 16384 + 56 * 128 + 64 = 40000. For sizes below 2^21, all three
    // bytes stay below 0x80. FromSysEx reverses this.
    payload[0] = char((b0 * 2 + ((b1 >> 6) & 1)) & 0xFF);
    payload[1] = char((b1 & 0x3F) * 2 + ((b2 >> 7) & 1));
    payload[2] = char(b2 & 0x7F);
    return payload;
}

QByteArray Setup::FileData() const
{
    // Empty unless the last BuildImage succeeded.
    return writable ? CopyData() : QByteArray();
}

QByteArray Setup::CopyData() const
{
    if (!copyable)
        return {};
    // The layout that LoadFileBlocks reads back: image, editor block, reserved block, then the
    // names block, which is empty unless names are omitted. Empty when the last build could not be
    // copied.
    return image + editorData + reservedBlock + namesBlock;
}

QByteArray Setup::DefaultReservedBlock()
{
    // Two bytes that are only the block's own length word, which is the form LoadFileBlocks
    // expects of a reserved block.
    return QByteArray("\x00\x02", 2);
}

QByteArray Setup::BuildNameBlock() const
{
    // The first two bytes are a length word, filled in at the end with the total length including
    // themselves.
    QByteArray block("\x00\x00", 2);
    auto append = [&block](const QString &name) {
        const QByteArray bytes = name.left(NamedItem::MaxNameLength).toLatin1();
        block.append(char(bytes.size()));
        block.append(bytes);
    };
    for (int i = 0; i < FixedPresetCount; ++i)
        append(fixedPresets[i] ? fixedPresets[i]->GetName() : Preset::DefaultName(i));
    const ItemList &pedals = lists[ItemExprPedal];
    // Only the low eight bits of the pedal count are stored, so ParseNameBlock reads pedal names
    // until the block ends.
    block.append(char(pedals.size() & 0xFF));
    for (const SetupItem *pedal : pedals)
        append(pedal ? pedal->GetName() : QString());
    block[0] = char((block.size() >> 8) & 0xFF);
    block[1] = char(block.size() & 0xFF);
    return block;
}

void Setup::ParseNameBlock(const QByteArray &block)
{
    const qsizetype size = block.size();
    // Reading starts after the two-byte length word, whose value is not checked.
    qsizetype p = 2;
    // One entry: a length byte and that many Latin-1 bytes (cut at a zero byte). An entry
    // running past the block is passed over.
    auto readEntry = [&](SetupItem *item) {
        const int n = Byte(block, p);
        if (p + 1 + n <= size) {
            if (item) {
                QByteArray bytes = block.mid(p + 1, n);
                const qsizetype zero = bytes.indexOf('\0');
                if (zero >= 0)
                    bytes.truncate(zero);
                item->SetName(QString::fromLatin1(bytes));
            }
            p += 1 + n;
        } else {
            p += 1;
        }
    };
    // readEntry advances p. A slot not made yet is made only for a name of its own.
    for (int slot = 0; slot < FixedPresetCount && p < size; ++slot) {
        const int n = Byte(block, p);
        // A slot not made yet whose stored name equals its default name is skipped, so reading a
        // names block makes only the renamed slots.
        if (!fixedPresets[slot] && p + 1 + n <= size &&
            QByteArrayView(block).sliced(p + 1, n) == Preset::DefaultName(slot).toLatin1()) {
            p += 1 + n;
            continue;
        }
        readEntry(Slot(slot));
    }
    if (p >= size)
        return;
    // The count byte holds only the low eight bits of the count: read while bytes remain.
    ++p;
    const ItemList &pedals = lists[ItemExprPedal];
    qsizetype index = 0;
    while (p < size) {
        // Names beyond the existing pedals are read and discarded.
        readEntry(index < pedals.size() ? pedals[index] : nullptr);
        ++index;
    }
}

bool Setup::RefuseImage(const QString &message)
{
    // Stores the message and returns false, so callers can write return RefuseImage(...).
    lastError = message;
    return false;
}

bool Setup::FromImage(const QByteArray &data, bool full)
{
    // Read into a scratch setup; only a complete load replaces this setup's contents.
    Setup scratch;
    if (!full) {
        // A received image keeps what the image does not carry: the settings of the
        // editor data, and the stored file blocks that are applied again.
        bool complete = true;
        const QByteArray global = globalData->Serialize();
        // The editor data is serialized with no items, so it carries settings and texts but no
        // comment records.
        const QByteArray editor = globalData->SerializeEditorData({}, &complete);
        scratch.globalData->Deserialize(global);
        QString ignored;
        scratch.globalData->DeserializeEditorData(editor, {}, ignored);
        scratch.editorData = editorData;
        scratch.namesBlock = namesBlock;
        scratch.reservedBlock = reservedBlock;
    }
    // LoadImage clears with full false, which keeps the blocks copied in above and applies the
    // stored editor data again after reading.
    if (!scratch.LoadImage(data, full)) {
        lastError =
            scratch.lastError.isEmpty() ? tr("The setup could not be read") : scratch.lastError;
        return false;
    }
    // A patchdump carries no controller type: one that lands in a DH-FCB setup with items
    // such a setup drops was made for another controller, and taking it would lose them.
    if (scratch.ControllerType() == ControllerTypeDhFcb && scratch.HoldsItemsBeyondDhFcb()) {
        lastError = NotForDhFcbText();
        return false;
    }
    // On success the contents are swapped in. This setup's old contents end up in scratch and are
    // deleted with it on return.
    TakeContents(scratch);
    return true;
}

void Setup::TakeContents(Setup &other)
{
    // Pointers and containers are swapped, not copied, so `other` ends up owning this setup's old
    // contents. Each setup keeps its own sysex generator and end marker.
    std::swap(globalData, other.globalData);
    std::swap(lists, other.lists);
    std::swap(fixedPresets, other.fixedPresets);
    loadedFixedPresets.swap(other.loadedFixedPresets);
    wordAddressMap.swap(other.wordAddressMap);
    image.swap(other.image);
    editorData.swap(other.editorData);
    namesBlock.swap(other.namesBlock);
    reservedBlock.swap(other.reservedBlock);
    version = other.version;
    // The image order is that of the image just read; the end marker is this setup's own.
    other.imageOrder.clear();
    other.wordAddressMap.clear();
    imageOrder = wordAddressMap.values();
    imageOrder.append(endMarker);
    // The image just taken is what FileData and CopyData return.
    writable = true;
    copyable = true;
}

bool Setup::LoadImage(const QByteArray &data, bool full)
{
    // Clearing comes first, so even a refused image leaves this (scratch) setup cleared.
    Clear(full);
    const QString sizeError = QStringLiteral("Incorrect setup size");
    // The checks run in order: empty data, a first byte of 0x4B, data shorter than the item
    // offset, and then the version byte compared against 0x30, 0x80 and 0x4F.
    if (data.isEmpty())
        return RefuseImage(sizeError);
    if (Byte(data, 0) == 0x4B)
        return RefuseImage(
            QStringLiteral("This older setup version is not supported in current PedalBench"));
    if (data.size() < ItemsOffset)
        return RefuseImage(sizeError);
    version = Byte(data, 3);
    if (version < 0x30)
        return RefuseImage(
            QStringLiteral("This setup version is not supported in current PedalBench"));
    // Classic setup files carry 0x50 to 0x7F; above that the bytes are of no setup at all.
    if (version >= 0x80)
        return RefuseImage(QStringLiteral("This is neither a DH-FCB nor an FCB1010 setup."));
    if (version > 0x4F)
        return RefuseImage(
            QStringLiteral("This is an FCB1010 setup, not a Duskhammer or DH-FCB setup!"));
    // Example: header bytes 1, 28, 64 give (1 * 128 + 28) * 256 + 64 = 40000. Bytes beyond the
    // size are left for LoadFileBlocks.
    const qsizetype size = (qsizetype(Byte(data, 0)) * 128 + Byte(data, 1)) * 256 + Byte(data, 2);
    if (size > data.size())
        return RefuseImage(sizeError);
    image = data.left(size);

    // The global block is always BlockSize bytes long, because Deserialize refuses any other
    // length. An image that ends inside the global area leaves the rest as zeros.
    QByteArray global(GlobalData::BlockSize, '\0');
    if (size > HeaderSize)
        std::memcpy(global.data(), image.constData() + HeaderSize,
                    size_t(std::min<qsizetype>(size, ItemsOffset) - HeaderSize));
    if (!globalData->Deserialize(global))
        return RefuseImage(sizeError);
    // An image with no item bytes gives an empty block, which ParseItemBlock accepts.
    if (!ParseItemBlock(size > ItemsOffset ? image.mid(ItemsOffset) : QByteArray()))
        return false;

    // When the global block names no default banklist or setlist, the first one listed becomes the
    // default.
    if (!globalData->DEFAULT_BANKLIST && !lists[ItemBanklist].isEmpty())
        globalData->DEFAULT_BANKLIST = qobject_cast<BankList *>(lists[ItemBanklist].first());
    if (!globalData->DEFAULT_SETLIST && !lists[ItemSetlist].isEmpty())
        globalData->DEFAULT_SETLIST = qobject_cast<SetList *>(lists[ItemSetlist].first());

    // A full load reads the file blocks after the image. Otherwise the blocks kept from before are
    // applied again.
    if (full)
        return LoadFileBlocks(data, int(size));
    if (!editorData.isEmpty()) {
        // The stored block was written by this program; one it cannot apply changes nothing.
        QString ignored;
        globalData->DeserializeEditorData(editorData, wordAddressMap, ignored);
    }
    if (OmitsNames(ControllerType()))
        ParseNameBlock(namesBlock);
    return true;
}

bool Setup::LoadFileBlocks(const QByteArray &data, int size)
{
    const QString sizeError = QStringLiteral("Incorrect setup size");
    const qsizetype length = data.size();
    const qsizetype pos = size;
    // Fewer than three bytes after the image means there are no file blocks, which is accepted as
    // a bare image.
    if (pos + 2 >= length)
        return true;
    // Every length counts its own two bytes.
    const qsizetype h = Word(data, pos);
    // The editor block must leave room for at least the reserved block's length word.
    if (h < 2 || pos + h + 1 >= length)
        return RefuseImage(sizeError);
    editorData = data.mid(pos, h);
    QString error;
    if (!globalData->DeserializeEditorData(editorData, wordAddressMap, error))
        return RefuseImage(error.isEmpty() ? sizeError : error);
    const qsizetype r = pos + h;
    const qsizetype g = Word(data, r);
    if (g < 2)
        return RefuseImage(sizeError);
    const qsizetype n = r + g;
    // Example: for a 1000-byte image, an editor block of length 10 and a reserved block of length
    // 2 give n = 1012. A 1012-byte file ends there, with no names block.
    if (n == length) {
        reservedBlock = data.mid(r, g);
        namesBlock.clear();
        return true;
    }
    // Only the controller types that omit names may carry a names block, and its length word must
    // reach exactly the end of the data.
    if (OmitsNames(ControllerType()) && n + 1 < length && n + Word(data, n) == length) {
        reservedBlock = data.mid(r, g);
        namesBlock = data.mid(n);
        ParseNameBlock(namesBlock);
        return true;
    }
    return RefuseImage(sizeError);
}

bool Setup::ParseItemBlock(const QByteArray &block)
{
    wordAddressMap.clear();
    const qsizetype size = block.size();
    std::bitset<FixedPresetCount> slotLoaded;
    bool endSeen = false;
    qsizetype p = 0;
    while (p < size) {
        // Offsets in messages are counted from the image start, not from the item block.
        const QString where = QString::number(ItemsOffset + p);
        if (p + 3 > size)
            return RefuseImage(
                tr("Item record at offset %1 runs past the end of the setup").arg(where));
        // A record holds the word address, a name length byte, the name, a length word counting
        // the flag byte and the content, the flag byte, and then the content. Any 0xFF bytes after
        // it are padding. Example: name length 5 at p = 0 puts the length word at 8, the flag at
        // 10 and the content from 11. A length word of 5 gives 4 content bytes, so the next record
        // starts at 15 or after the padding.
        const int address = Word(block, p);
        const int nameLength = Byte(block, p + 2);
        const qsizetype q = p + 3 + nameLength;
        if (q + 3 > size)
            return RefuseImage(
                tr("Item record at offset %1 runs past the end of the setup").arg(where));
        const int lengthField = Word(block, q);
        // A zero length word would give a content length of -1.
        if (lengthField == 0)
            return RefuseImage(tr("Item record at offset %1 has an invalid length").arg(where));
        const qsizetype contentLength = lengthField - 1;
        if (q + 3 + contentLength > size)
            return RefuseImage(
                tr("Item record at offset %1 runs past the end of the setup").arg(where));
        const int flag = Byte(block, q + 2) & 0xF0;
        qsizetype next = q + 3 + contentLength;
        while (next < size && quint8(block[next]) == 0xFF)
            ++next;

        SetupItem *item = nullptr;
        // The upper four bits of the address give the item type, matching ListBase.
        const int kind = address >> 12;
        if (kind == ItemFCBPreset) {
            const int slot = address - FixedPresetBase;
            if (slot >= FixedPresetCount)
                return RefuseImage(
                    tr("Fixed preset %1 at offset %2 does not exist").arg(slot + 1).arg(where));
            // A fixed preset's type is held in the flag's upper four bits.
            int presetType = flag >> 4;
            if (!IsPresetType(presetType))
                return RefuseImage(tr("Fixed preset %1 at offset %2 has an unknown type")
                                       .arg(slot + 1)
                                       .arg(where));
            auto *preset = new Preset(ItemType(presetType));
            preset->SetAttachDelays(true);
            preset->SetName(Preset::DefaultName(slot));
            // Owned through the loaded list, so DeleteOwnedItems still finds a preset that a later
            // record of the same slot pushes out.
            loadedFixedPresets.append(preset);
            // The preset a slot held before this load is deleted; one read from an earlier
            // record of the same slot stays in the loaded list.
            if (!slotLoaded.test(slot))
                delete fixedPresets[slot];
            slotLoaded.set(slot);
            fixedPresets[slot] = preset;
            item = preset;
        } else if (kind == ItemNone || kind == 3 || kind == ItemDummy) {
            if (kind == ItemDummy)
                endSeen = true;
        } else {
            ItemList &list = lists[kind];
            // A full list refuses the whole image rather than dropping records.
            if (list.size() >= MaxItemsPerList)
                return RefuseImage(
                    tr("Too many items of type %1 in the setup").arg(ItemTypeName(kind)));
            switch (kind) {
            case ItemSetlist:
                item = new SetList;
                break;
            case ItemBanklist:
                item = new BankList;
                break;
            case ItemSong:
                item = new Song;
                break;
            case ItemBank:
                item = new Bank;
                break;
            case ItemPatchgroup:
            case ItemTriggergroup:
                item = new PresetGroup(ItemType(kind));
                break;
            case ItemPatch:
            case ItemTrigger:
            case ItemStompbox:
            case ItemMomEffect:
                item = new Preset(ItemType(kind));
                break;
            case ItemMacro:
                item = new MessageGroup;
                break;
            case ItemExprPedal:
                item = new ExpressionPedalSetup;
                // A default name numbered from the record's address in three digits; a stored name
                // replaces it below.
                item->SetName(QStringLiteral("EXPRPEDAL %1")
                                  .arg(address - 0xE000 + 1, 3, 10, QLatin1Char('0')));
                break;
            default:
                // Other kinds make no item, and the record is passed over.
                break;
            }
            if (item)
                list.append(item);
        }

        if (item) {
            // The map keys are the word addresses that other records use to refer to this one: the
            // offset within the item block divided by four, plus FirstWordAddress.
            const int word = int(p / 4) + FirstWordAddress;
            wordAddressMap.insert(word, item);
            if (!item->SetAddress(address))
                return RefuseImage(tr("Item record at offset %1 has an invalid address %2")
                                       .arg(where)
                                       .arg(address, 4, 16, QLatin1Char('0')));
            const QString name = DecodeDisplayText(block.mid(p + 3, nameLength)).trimmed();
            // An empty stored name keeps the default set above.
            if (!name.isEmpty())
                item->SetName(name);
            item->SetWordAddress(word);
            QString error;
            if (!item->DeserializeContent(block.mid(q + 3, contentLength), error))
                return RefuseImage(error.isEmpty()
                                       ? tr("Item record at offset %1 could not be read").arg(where)
                                       : error);
        }
        p = next;
    }
    // A non-empty block must have contained the end marker.
    if (size > 0 && !endSeen)
        return RefuseImage(tr("The setup has no end marker"));

    // References are resolved only now, when every record is in the map, so a record may refer to
    // one that comes after it.
    for (auto it = wordAddressMap.cbegin(); it != wordAddressMap.cend(); ++it) {
        QString error;
        if (!it.value()->ResolveReferences(wordAddressMap, error))
            return RefuseImage(error);
    }
    QString error;
    if (!globalData->ResolveReferences(wordAddressMap, error))
        return RefuseImage(error);
    // Each own list is then numbered by address (see SortAndRenumber).
    for (int type : OwnListTypes)
        SortAndRenumber(lists[type], type);
    return true;
}

// ---- patchdump -------------------------------------------------------------------------------

bool Setup::FromSysEx(const QByteArray &message)
{
    static const char head[] = {char(0xF0), 0x7E, 0x7E, 0x50, 0x00, 0x00};
    constexpr qsizetype headSize = sizeof(head);
    const qsizetype length = message.size();
    // At least one whole group and the closing F7 before the size bytes are read.
    if (length < headSize + SysexGenerator::GroupBytes + 1 ||
        std::memcmp(message.constData(), head, headSize) != 0 ||
        quint8(message[length - 1]) != SysexGenerator::SysexEnd) {
        lastError = QStringLiteral("Invalid SysEx!");
        return false;
    }
    QByteArray payload;
    // The bytes between the header and the end byte are unpacked; the message is refused when
    // unpacking fails.
    if (!SysexGenerator::Unpack7in9(QByteArrayView(message).sliced(headSize, length - headSize - 1),
                                    payload)) {
        lastError = QStringLiteral("Checksum error in SysEx");
        return false;
    }
    // The size comes from the unpacked bytes; bytes of the last group beyond it are padding.
    const qsizetype size =
        qsizetype(Byte(payload, 0)) * 16384 + qsizetype(Byte(payload, 1)) * 128 + Byte(payload, 2);
    if (payload.size() > size)
        payload.truncate(size);
    if (payload.size() >= 3) {
        // The size bytes are put back into the image layout LoadImage reads (1, 28, 64 for 40000),
        // the reverse of PatchdumpPayload.
        payload[0] = char((size >> 15) & 0xFF);
        payload[1] = char((size >> 8) & 0x7F);
        payload[2] = char(size & 0xFF);
    }
    // Read as a received image, so the current editor settings and stored blocks are kept. A
    // payload shorter than its size is refused by LoadImage.
    return FromImage(payload, false);
}

// ---- text forms and overview ---------------------------------------------------------------

bool Setup::ExportText(const QString &path, bool pcOffset, QString *error)
{
    // Each export builds its text with a SetupTextWriter on this setup, and WriteFile reports any
    // failure through error.
    return SetupTextWriter::WriteFile(path, SetupTextWriter(*this).PresetText(path, pcOffset),
                                      error);
}

bool Setup::ExportTextFull(const QString &path, QString *error)
{
    return SetupTextWriter::WriteFile(path, SetupTextWriter(*this).FullText(path), error);
}

bool Setup::ExportSetlistsText(const QString &path, QString *error)
{
    return SetupTextWriter::WriteFile(path, SetupTextWriter(*this).SetlistsText(path), error);
}

bool Setup::ImportPresetText(const QString &path)
{
    // Text imports work through a SetupTextReader acting directly on this setup.
    return SetupTextReader(*this).ImportPresetText(path);
}

bool Setup::ImportTextFull(const QString &path)
{
    return SetupTextReader(*this).ImportTextFull(path);
}

bool Setup::PlaceFixedPreset(Preset *preset, const QString &line)
{
    return SetupTextReader(*this).PlaceFixedPreset(preset, line);
}

Preset *Setup::ReplaceFixedPreset(int index, Preset *preset)
{
    // Out of range, the given preset comes back, so the caller keeps owning it.
    if (index < 0 || index >= FixedPresetCount)
        return preset;
    Preset *old = fixedPresets[index];
    // The slot pointer is replaced without deleting the old preset or setting an address; the
    // caller takes over the old preset.
    fixedPresets[index] = preset;
    return old;
}

QString Setup::SwitchAssignmentText(const Bank *bank, int kind, int number, int slaveIndex,
                                    bool externalPair)
{
    return SetupTextWriter(*this).SwitchAssignmentText(bank, kind, number, slaveIndex,
                                                       externalPair);
}

QString Setup::InheritedSwitchText(const Bank *bank, int key)
{
    return SetupTextWriter::InheritedSwitchText(bank, key);
}

QStringList Setup::OverviewPages(bool pcOffset, int kind)
{
    return SetupOverview(*this).Pages(pcOffset, kind);
}

// The classic presets land on the fixed presets of the module; in stompbox mode each classic
// bank of five fills one row of a module bank and the global stompboxes the other row of
// bank 0.
Setup *Setup::FromFcbSetup(const FCBSetup *fcb)
{
    auto *setup = new Setup;
    // A null source gives a setup with the defaults.
    if (!fcb)
        return setup;
    GlobalData *g = setup->globalData;
    // Only the PC-resend setting is taken over. Messages also go to USB, and MIDI in is passed on
    // to MIDI out.
    g->BLOCK_PC_RESEND = fcb->Global(GlobalBlockPcRepeat) != 0;
    g->MSG_TO_USB = true;
    g->MIDIIN_TO_MIDIOUT = true;
    if (!fcb->StompMode()) {
        // Direct select becomes operation mode 2, which sets its own bank count; otherwise 10
        // banks are used.
        if (fcb->Global(GlobalDirectSelect))
            g->SetOperationMode(2);
        else
            g->NUM_BANKS = 10;
        // Classic presets land one to one on fixed presets 0 onward.
        for (int i = 0; i < FCBSetup::PresetCount; ++i)
            Preset::FromFcbPreset(setup->FixedPreset(i), fcb, i);
        return setup;
    }
    // 19 banks are enough for classic preset 94, which lands in bank 18.
    g->NUM_BANKS = 19;
    const bool lowerRow = fcb->Global(GlobalStompsLowerRow) != 0;
    const int row = lowerRow ? 5 : 0;
    for (int i = 0; i <= 94; ++i) {
        // Example: classic preset 7 (bank 1, position 2) lands at 7 + 5 + row, that is slot 12, or
        // slot 17 with the lower row. Preset 94 lands at 184 or 189.
        Preset *preset = setup->FixedPreset(i + (i / 5) * 5 + row);
        preset->SetName(QStringLiteral("PRESET %1").arg(i + 1));
        Preset::FromFcbPreset(preset, fcb, i);
    }
    for (int j = 95; j <= 99; ++j) {
        // The last five classic presets become global switches 5 to 9 (upper row) or 0 to 4 (lower
        // row), in the row of bank 0 that the presets do not use.
        const int sw = lowerRow ? j - 95 : j - 90;
        g->SetGlobalSwitch(sw, true);
        Preset *preset = setup->FixedPreset(sw);
        const bool latching = fcb->PresetAt(j)->toggle;
        // A latching preset becomes a stompbox and any other a momentary effect, numbered 1 to 5.
        preset->SetType(latching ? ItemStompbox : ItemMomEffect);
        preset->SetName((latching ? QStringLiteral("STOMPBOX %1") : QStringLiteral("MOM.EFFECT %1"))
                            .arg(j - 94));
        Preset::FromFcbPreset(preset, fcb, j);
    }
    return setup;
}

// ---- thread hand-over ------------------------------------------------------------------------

namespace {
void MoveStream(const MessageStream &stream, QThread *thread)
{
    // Each command and its delay object are moved one by one.
    for (Command *command : stream) {
        if (!command)
            continue;
        command->moveToThread(thread);
        if (command->delay)
            command->delay->moveToThread(thread);
    }
}

// An item in two lists is met twice; moving it again returns at once.
void MoveItem(SetupItem *item, QThread *thread)
{
    // A null item, or one already on the target thread, is skipped.
    if (!item || item->thread() == thread)
        return;
    item->moveToThread(thread);
    if (auto *preset = qobject_cast<Preset *>(item)) {
        MoveStream(preset->GetFirstStream(), thread);
        MoveStream(preset->GetSecondStream(), thread);
    } else if (auto *macro = qobject_cast<MessageGroup *>(item)) {
        MoveStream(macro->GetStream(), thread);
    } else if (auto *setlist = qobject_cast<SetList *>(item)) {
        // Setlist entries are objects of their own and move with their setlist.
        for (SetlistSong *entry : setlist->GetSongs())
            if (entry)
                entry->moveToThread(thread);
    }
}
} // namespace

void Setup::MoveToThread(QThread *thread)
{
    // The items and commands have no parent: each one is moved on its own.
    for (Preset *preset : fixedPresets)
        MoveItem(preset, thread);
    for (int type : OwnListTypes)
        for (SetupItem *item : std::as_const(lists[type]))
            MoveItem(item, thread);
    for (SetupItem *item : std::as_const(loadedFixedPresets))
        MoveItem(item, thread);
    MoveItem(endMarker, thread);
    // Qt moves an object only from the thread it currently lives in, so this must run on the
    // setup's present thread. The setup itself moves last.
    globalData->moveToThread(thread);
    sysexGenerator->moveToThread(thread);
    moveToThread(thread);
}
