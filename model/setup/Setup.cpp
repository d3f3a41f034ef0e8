#include "Setup.h"

#include "Bank.h"
#include "BankList.h"
#include "ExpressionPedalSetup.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Song.h"

Setup::Setup(QObject *parent) : QObject(parent) {}

Setup::~Setup() = default;

bool Setup::HasList(int type)
{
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
    ItemList &list = lists[type];
    list.clear();
    for (int member : *members)
        list.append(lists[member]);
}

ItemList *Setup::ListForType(int type)
{
    if (!HasList(type))
        return nullptr;
    RebuildUnion(type);
    return &lists[type];
}

SetupItem *Setup::FindByName(const ItemList *list, const QString &name)
{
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
    return FindByName(&loadedFixedPresets, name);
}

SetupItem *Setup::FindInAnyPreset(const QString &name)
{
    return FindByName(ListForType(ItemAnyPreset), name);
}

SetupItem *Setup::FindInAnyPresetgroup(const QString &name)
{
    return FindByName(ListForType(ItemAnyPresetgroup), name);
}

SetupItem *Setup::FoundOrAdded(SetupItem *item, SetupItem *found, ItemList &added)
{
    if (found)
        return found;
    item->ClearPlaceholder();
    added.append(item);
    return item;
}

template <class T> void Setup::Relink(T *&ref, SetupItem *result)
{
    T *typed = qobject_cast<T *>(result);
    if (!typed)
        return;
    if (typed != ref)
        SetupItem::DropPlaceholder(ref);
    ref = typed;
}

SetupItem *Setup::ResolveOrAddInList(SetupItem *item, int type)
{
    SetupItem *found = FindByName(&lists[type], item->GetName());
    // A list only ever holds its own kind; anything else is not a match.
    if (found && found->GetType() != item->GetType())
        found = nullptr;
    return FoundOrAdded(item, found, lists[type]);
}

SetupItem *Setup::ResolveOrAddPresetItem(SetupItem *item)
{
    const bool fixed = controllerType == ControllerTypeDhFcb;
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
        return item;
    }
    if (found && !IsPresetType(found->GetType()))
        found = nullptr;
    return FoundOrAdded(item, found, *added);
}

SetupItem *Setup::ResolveOrAddGroupItem(SetupItem *item)
{
    SetupItem *found = nullptr;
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
    if (ref && IsPresetType(ref->GetType()))
        Relink(ref, ResolveOrAddPresetItem(ref));
}

void Setup::ResolveOrAddPresetGroup(SetupItem *&ref)
{
    if (ref && IsPresetGroupType(ref->GetType()))
        Relink(ref, ResolveOrAddGroupItem(ref));
}
