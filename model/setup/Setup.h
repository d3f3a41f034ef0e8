#pragma once

#include "SetupItem.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <array>

class Bank;
class BankList;
class ExpressionPedalSetup;
class MessageGroup;
class Preset;
class PresetGroup;
class SetList;
class Song;

using ItemList = QList<SetupItem *>;

// One whole module setup: one list of items per item type and the look-ups by name.
// The setup never deletes an item: the caller that removes one deletes it.
class Setup : public QObject
{
    Q_OBJECT

public:
    static constexpr int ControllerTypeDhFcb = 5;

    explicit Setup(QObject *parent = nullptr);
    ~Setup() override;

    // The list of an item type; for the union types 16 to 20 the union rebuilt from its
    // member lists. Null for a type without a list.
    ItemList *ListForType(int type);

    // The controller type of the global settings.
    int ControllerType() const { return controllerType; }
    void SetControllerType(int type) { controllerType = type; }

    // First item of the list whose name equals name exactly; null when none.
    static SetupItem *FindByName(const ItemList *list, const QString &name);
    SetupItem *FindSetlist(const QString &name);
    SetupItem *FindBanklist(const QString &name);
    SetupItem *FindSong(const QString &name);
    SetupItem *FindBank(const QString &name);
    SetupItem *FindPatchgroup(const QString &name);
    SetupItem *FindTriggergroup(const QString &name);
    SetupItem *FindPatch(const QString &name);
    SetupItem *FindTrigger(const QString &name);
    SetupItem *FindStompbox(const QString &name);
    SetupItem *FindMomEffect(const QString &name);
    SetupItem *FindMacro(const QString &name);
    SetupItem *FindExprPedal(const QString &name);
    SetupItem *FindLoadedFixedPreset(const QString &name);
    SetupItem *FindInAnyPreset(const QString &name);
    SetupItem *FindInAnyPresetgroup(const QString &name);

    // Resolve-or-register: the reference becomes this setup's item of the same name; when
    // there is none, the referenced item joins this setup (keeping its address) and the
    // reference stays. A placeholder that is replaced is deleted; one that joins stops
    // being a placeholder.
    void ResolveOrAddSetlist(SetList *&ref);
    void ResolveOrAddBanklist(BankList *&ref);
    void ResolveOrAddSong(Song *&ref);
    void ResolveOrAddBank(Bank *&ref);
    void ResolveOrAddMacro(MessageGroup *&ref);
    void ResolveOrAddExprPedal(ExpressionPedalSetup *&ref);
    // Searches the items of the last image build (presets only); adds to the Patch list.
    void ResolveOrAddPatch(Preset *&ref);
    // By the preset's type; in controller type 5 the fixed presets stand for Patch,
    // Stompbox and MomEffect.
    void ResolveOrAddPreset(Preset *&ref);
    void ResolveOrAddPresetGroup(PresetGroup *&ref);
    // The same for references held as plain items (a bank's switch map).
    void ResolveOrAddPreset(SetupItem *&ref);
    void ResolveOrAddPresetGroup(SetupItem *&ref);
    // The look-up of the item's kind, for references of any kind (commands): answers this
    // setup's item of the same name, or the item itself after it joined the setup. Deletes
    // nothing; the caller drops a placeholder that was replaced. Items of kinds without a
    // look-up come back unchanged.
    SetupItem *ResolveOrAddItem(SetupItem *item);

    // Every item written by the last image build, in image order; the text imports also
    // list the items they read here.
    ItemList imageOrder;
    // The fixed presets read from the last loaded image or placed by a text import.
    ItemList loadedFixedPresets;
    // Word address -> item, filled while an image is loaded.
    WordAddressMap wordAddressMap;
    QString lastError;

private:
    static bool HasList(int type);
    void RebuildUnion(int type);
    // The shared step: the found item, or item itself appended to 'added'.
    static SetupItem *FoundOrAdded(SetupItem *item, SetupItem *found, ItemList &added);
    SetupItem *ResolveOrAddInList(SetupItem *item, int type);
    SetupItem *ResolveOrAddPresetItem(SetupItem *item);
    SetupItem *ResolveOrAddGroupItem(SetupItem *item);
    // Points ref at result; a placeholder it held before is deleted.
    template <class T> static void Relink(T *&ref, SetupItem *result);

    // Indexed by item type; the union lists are refilled whenever they are asked for.
    std::array<ItemList, 21> lists;
    int controllerType = 2;
};
