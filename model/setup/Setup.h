#pragma once

#include "SetupItem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class Bank;
class DummyItem;
class FCBSetup;
class GlobalData;
class MessageStream;
class SysexGenerator;
class QThread;
class BankList;
class ExpressionPedalSetup;
class MessageGroup;
class Preset;
class PresetGroup;
class SetList;
class Song;

using ItemList = QList<SetupItem *>;

// One whole module setup: global settings, one list of items per item type, the 1010
// fixed presets, and the byte forms it is saved, loaded and sent in.
//
// The setup owns its GlobalData, its fixed presets and every item in its lists (and the
// presets that joined loadedFixedPresets): clearing, loading and destroying delete them.
// RemoveItemAt hands an item back to the caller, who clears the references to it and
// deletes it (DeleteItemAt does all three).
class Setup : public QObject
{
    Q_OBJECT

public:
    static constexpr int ControllerTypeDhFcb = 5;
    static constexpr int FixedPresetCount = 1010;
    static constexpr int FixedPresetsPerBank = 10;
    // Largest image whose size fits the three 7-bit size bytes of the patchdump.
    static constexpr int MaxImageSize = 262127;
    static constexpr int HeaderSize = 256;
    static constexpr int ItemsOffset = 2048;
    static constexpr int FirstWordAddress = ItemsOffset / 4;
    static constexpr int BuiltVersion = 0x30;
    // Every length field of the file blocks is 16 bits.
    static constexpr int MaxBlockSize = 0xFFFF;

    explicit Setup(QObject *parent = nullptr);
    ~Setup() override;
    Setup(const Setup &) = delete;
    Setup &operator=(const Setup &) = delete;

    // ---- state -----------------------------------------------------------------------
    // Back to an empty setup; with full also the global defaults and the file blocks.
    void Clear(bool full);
    // Null outside 0..1009.
    Preset *FixedPreset(int index) const;
    // A new module setup (no parent, owned by the caller) holding the classic setup's
    // presets as fixed presets; the classic setup is only read.
    static Setup *FromFcbSetup(const FCBSetup *fcb);
    // The fixed stompboxes the controller reaches with the current bank count and global
    // switches.
    QList<Preset *> FixedStompboxes() const;
    // Whether a DH-FCB file holds the fixed preset: its bank is within the bank count, and
    // after the first bank its switch is not global (the global preset plays there).
    bool WritesFixedPreset(int index) const;
    // Clears the fixed presets a DH-FCB file leaves out (the names block keeps their names)
    // and removes what refers to them, so that the setup holds what its file holds.
    void DropUnwrittenFixedPresets();
    // The presets of two slots change places, with everything that refers to them.
    void SwapFixedPresets(int a, int b);

    // The list of an item type; for the union types 16 to 20 the union rebuilt from its
    // member lists. Null for a type without a list.
    ItemList *ListForType(int type);
    // The item types with a list of their own, in the order an image holds them.
    static QList<int> OwnItemTypes();

    // The controller type of the global settings.
    int ControllerType() const;
    void SetControllerType(int type);
    // A DH-FCB setup keeps the fixed presets and the expression-pedal setups only: true when
    // a list of another kind holds items, which such a setup would drop.
    bool HoldsItemsBeyondDhFcb() const;
    // The refusal of a setup made for another controller than the DH-FCB module.
    static QString NotForDhFcbText();

    // ---- list operations -------------------------------------------------------------
    // A new item of the type, in no list yet; an empty name becomes a default name unique
    // in list. Null for a type without items of its own.
    SetupItem *CreateItem(int type, const ItemList *list, const QString &name);
    // Null, with nothing changed, for a type without a list of its own (unions included),
    // an index outside 0..count, or a full list.
    SetupItem *InsertNewItem(int index, int type, const QString &name);
    // A clone with a unique name behind its source; null for a full list or a bad index.
    SetupItem *DuplicateItem(int index, int type);
    // Takes the item out of the list (and out of the image order and the word-address map)
    // and hands it to the caller; null for an index outside the list.
    SetupItem *RemoveItemAt(ItemList *list, int index);
    // Takes the item out of its list, clears every reference to it and deletes it.
    bool DeleteItemAt(int type, int index);
    // Sorts a copy of the list by item address and numbers the items base + rank.
    static void SortAndRenumber(ItemList list, int type);
    static void MoveItemUp(ItemList *list, int index);
    static void MoveItemDown(ItemList *list, int index);
    void MoveItemUpInType(int type, int index);
    void MoveItemDownInType(int type, int index);

    // ---- names and variables -----------------------------------------------------------
    // A valid name, unique in the type's list (among all presets for a preset type), for
    // what the user typed; renamed (the item being renamed) does not count as taken.
    QString UniqueItemName(const QString &name, int type, const SetupItem *renamed = nullptr);
    void EnsureVariables(const MessageStream &stream);
    void EnsureReferencedVariables();

    // ---- reference clean-up before deletion --------------------------------------------
    // Removes from every stream of the fixed presets, the list presets and the macros the
    // commands that refer to the item.
    void RemoveReferences(const SetupItem *item);
    // Whether one of those streams holds a command that refers to the item.
    bool IsReferenced(const SetupItem *item);
    // The same for the commands only that may not refer to an item of the item's type: run
    // after its type changed (a stompbox activation of a preset that is a patch now).
    void RemoveStaleReferences(const SetupItem *item);
    // Both for many items in one walk.
    void RemoveStaleReferences(const QSet<const SetupItem *> &items);
    // What RemovePresetReferences removes, for many presets in one walk.
    void RemovePresetReferences(const QSet<const SetupItem *> &presets);
    void RemoveSetlistReferences(const SetupItem *item);
    void RemoveBanklistReferences(const SetupItem *item);
    void RemoveMacroReferences(const SetupItem *item);
    void RemovePresetReferences(const SetupItem *item);
    void RemovePresetGroupReferences(const SetupItem *item);
    void RemoveExprPedalReferences(const SetupItem *item);
    void RemoveSongReferences(const SetupItem *item);
    void RemoveBankReferences(const SetupItem *item);
    // The clean-up of the item's kind.
    void RemoveAllReferences(const SetupItem *item);

    // ---- setup image, setup file, patchdump ----------------------------------------------
    QByteArray BuildItemBlock();
    // Rebuilds the image, the file blocks and (when the image fits) the patchdump. False,
    // with lastError saying why, when the setup cannot be written or sent: an image above
    // MaxImageSize, an item content or a file block too long for its length field.
    bool BuildImage();
    // Loads an image (full: a whole setup file). A refused input leaves the setup exactly
    // as it was and sets lastError.
    bool FromImage(const QByteArray &data, bool full);
    // Reads an items block into this (cleared) setup.
    bool ParseItemBlock(const QByteArray &block);
    // Image and file blocks as they stand; run BuildImage first.
    QByteArray FileData() const;
    // The same also for a setup too large to send, whose records and blocks still read back:
    // what a copy of the setup is read from. Empty when the setup cannot be written at all.
    QByteArray CopyData() const;
    QByteArray BuildNameBlock() const;
    void ParseNameBlock(const QByteArray &block);
    static QByteArray DefaultReservedBlock();
    // The image with its size bytes in the patchdump's 7-bit form (image of at most
    // MaxImageSize bytes).
    static QByteArray PatchdumpPayload(const QByteArray &image);
    // Checks, unpacks and loads a module patchdump; a refused message leaves the setup
    // exactly as it was.
    bool FromSysEx(const QByteArray &message);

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
    // there is none, the referenced item joins this setup's list, numbered by its position,
    // and the reference stays. A placeholder that is replaced is deleted; one that joins
    // stops being a placeholder. What joins belongs to this setup from then on (it deletes
    // it), so hand over only placeholders or items given up by their owner. A full list
    // takes nothing: the reference keeps its placeholder.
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

    // ---- text forms and overview --------------------------------------------------------
    // The exporters only read the setup and answer whether the file was written; error
    // (when given) says why not.
    bool ExportText(const QString &path, bool pcOffset, QString *error = nullptr);
    bool ExportTextFull(const QString &path, QString *error = nullptr);
    bool ExportSetlistsText(const QString &path, QString *error = nullptr);
    // Fill a newly created setup from a text file; false with lastError saying why.
    bool ImportPresetText(const QString &path);
    bool ImportTextFull(const QString &path);
    // Applies a fixed-preset header line and puts the preset in its slot; false, with the
    // preset not taken, when the line names no valid bank and switch.
    bool PlaceFixedPreset(Preset *preset, const QString &line);
    // Puts preset in slot index and hands back the preset the slot held (null when none
    // was made yet), which the caller now owns. Outside the slots nothing changes and
    // preset itself comes back.
    Preset *ReplaceFixedPreset(int index, Preset *preset);
    QString SwitchAssignmentText(const Bank *bank, int kind, int number, int slaveIndex,
                                 bool externalPair);
    static QString InheritedSwitchText(const Bank *bank, int key);
    // Kind 0 the general page, 1 one page per bank in use, anything else none.
    QStringList OverviewPages(bool pcOffset, int kind);

    // This setup takes the other one's items, fixed presets, global settings and file blocks,
    // and the other one this setup's, which it deletes with itself: what pointed into this
    // setup's items must be bound to the new ones before the other setup goes.
    void TakeContents(Setup &other);

    // Gives this setup and every object it owns (items, commands, global data) to another
    // thread; called on the thread the setup lives in, as a reader hands its result over.
    void MoveToThread(QThread *thread);

    SysexGenerator *sysexGenerator = nullptr;
    int version = BuiltVersion;
    GlobalData *globalData = nullptr;

    // Every item written by the last image build, in image order; the text imports also
    // list the items they read here.
    ItemList imageOrder;
    // The fixed presets read from the last loaded image or placed by a text import.
    ItemList loadedFixedPresets;
    // Word address -> item, filled while an image is loaded.
    WordAddressMap wordAddressMap;
    QByteArray patchdump;
    QByteArray image;
    QByteArray editorData;
    QByteArray namesBlock;
    QByteArray reservedBlock;
    QString lastError;

private:
    static bool HasList(int type);
    void RebuildUnion(int type);
    // The shared step: the found item, or item itself appended to 'added'.
    SetupItem *FoundOrAdded(SetupItem *item, SetupItem *found, ItemList &added);
    SetupItem *ResolveOrAddInList(SetupItem *item, int type);
    SetupItem *ResolveOrAddPresetItem(SetupItem *item);
    SetupItem *ResolveOrAddGroupItem(SetupItem *item);
    // Points ref at result; a placeholder it held before is deleted.
    template <class T> static void Relink(T *&ref, SetupItem *result);

    // Indexed by item type; the union lists are refilled whenever they are asked for.
    std::array<ItemList, 21> lists;

    static int ListBase(int type);
    static void Renumber(ItemList &list, int from, int base);
    static QString DefaultItemName(int type, int n);
    // The first of the candidate names that no item of the list other than 'self' holds.
    static bool NameTaken(const ItemList *list, const QString &name, const SetupItem *self);
    void DeleteOwnedItems();
    void ForgetItem(const SetupItem *item);
    QList<Preset *> AllPresets();
    // The command streams of the fixed presets, the list presets and the macros.
    QList<MessageStream *> CommandStreams();
    bool RefuseImage(const QString &message);
    bool LoadImage(const QByteArray &data, bool full);
    bool LoadFileBlocks(const QByteArray &data, int size);
    bool ItemBlockFits(QString &error);

    // Made on first use; see Slot.
    Preset *Slot(int index) const;
    mutable std::array<Preset *, FixedPresetCount> fixedPresets{};
    // False after a build that refused the setup: FileData then gives nothing.
    bool writable = true;
    // False after a build that left a record or block that cannot be read back.
    bool copyable = true;
    // The first item of the last image build whose content is too long for its record.
    const SetupItem *oversizeItem = nullptr;
    DummyItem *endMarker = nullptr;
};
