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

void Setup::ResolveOrAdd(SetupItem *&ref, SetupItem *found, ItemList &added)
{
    if (found) {
        if (found != ref) {
            SetupItem::DropPlaceholder(ref);
            ref = found;
        }
        return;
    }
    ref->ClearPlaceholder();
    added.append(ref);
}

template <class T> void Setup::ResolveOrAddIn(T *&ref, int type)
{
    if (!ref)
        return;
    SetupItem *item = ref;
    ResolveOrAdd(item, dynamic_cast<T *>(FindByName(&lists[type], ref->GetName())),
                 lists[type]);
    ref = static_cast<T *>(item);
}

void Setup::ResolveOrAddSetlist(SetList *&ref)
{
    ResolveOrAddIn(ref, ItemSetlist);
}

void Setup::ResolveOrAddBanklist(BankList *&ref)
{
    ResolveOrAddIn(ref, ItemBanklist);
}

void Setup::ResolveOrAddSong(Song *&ref)
{
    ResolveOrAddIn(ref, ItemSong);
}

void Setup::ResolveOrAddBank(Bank *&ref)
{
    ResolveOrAddIn(ref, ItemBank);
}

void Setup::ResolveOrAddMacro(MessageGroup *&ref)
{
    ResolveOrAddIn(ref, ItemMacro);
}

void Setup::ResolveOrAddExprPedal(ExpressionPedalSetup *&ref)
{
    ResolveOrAddIn(ref, ItemExprPedal);
}

void Setup::ResolveOrAddPatch(Preset *&ref)
{
    if (!ref)
        return;
    // The image order holds items of every kind; only a preset may stand for a preset.
    Preset *found = nullptr;
    for (SetupItem *item : std::as_const(imageOrder)) {
        if (item && IsPresetType(item->GetType()) && item->GetName() == ref->GetName()) {
            found = qobject_cast<Preset *>(item);
            if (found)
                break;
        }
    }
    SetupItem *item = ref;
    ResolveOrAdd(item, found, lists[ItemPatch]);
    ref = static_cast<Preset *>(item);
}

void Setup::ResolveOrAddPreset(Preset *&ref)
{
    if (!ref)
        return;
    const bool fixed = controllerType == ControllerTypeDhFcb;
    const QString name = ref->GetName();
    SetupItem *found = nullptr;
    ItemList *added = nullptr;
    switch (ref->GetType()) {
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
        found = fixed ? FindLoadedFixedPreset(name) : FindByName(&lists[ref->GetType()], name);
        added = fixed ? &loadedFixedPresets : &lists[ref->GetType()];
        break;
    default:
        return;
    }
    SetupItem *item = ref;
    ResolveOrAdd(item, qobject_cast<Preset *>(found), *added);
    ref = static_cast<Preset *>(item);
}

void Setup::ResolveOrAddPresetGroup(PresetGroup *&ref)
{
    if (!ref)
        return;
    SetupItem *found = nullptr;
    if (ref->GetType() == ItemPatchgroup)
        found = FindInAnyPresetgroup(ref->GetName());
    else if (ref->GetType() == ItemTriggergroup)
        found = FindTriggergroup(ref->GetName());
    else
        return;
    SetupItem *item = ref;
    ResolveOrAdd(item, qobject_cast<PresetGroup *>(found), lists[ref->GetType()]);
    ref = static_cast<PresetGroup *>(item);
}

void Setup::ResolveOrAddPreset(SetupItem *&ref)
{
    Preset *preset = qobject_cast<Preset *>(ref);
    if (!preset)
        return;
    ResolveOrAddPreset(preset);
    ref = preset;
}

void Setup::ResolveOrAddPresetGroup(SetupItem *&ref)
{
    PresetGroup *group = qobject_cast<PresetGroup *>(ref);
    if (!group)
        return;
    ResolveOrAddPresetGroup(group);
    ref = group;
}
