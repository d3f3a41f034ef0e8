/*
 * Reads a setup from one of two text formats into a Setup. The preset text holds global lines,
 * pedal summaries and fixed presets addressed by bank and switch. The full text holds named items
 * section by section. Both paths read the file within MaxFileSize, split it into lines, check for
 * a recognised header and install a SetupNameIndex for the read. They then walk the lines, keeping
 * a current section and a current item that takes the lines that follow its header. Items are
 * resolved by name through the setup's ResolveOrAdd functions and listed in imageOrder. Finish
 * then relinks them and the global data by name and builds the image. Any failure leaves a message
 * in lastError and returns false.
 */
#include "SetupTextReader.h"

#include "Bank.h"
#include "BankList.h"
#include "BoundedFile.h"
#include "Command.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Setup.h"
#include "SetupNameIndex.h"
#include "Song.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <memory>

namespace {
// Section numbers also index ReadFullLines' ten-entry array of current items, so they must stay
// below ten.
enum Section {
    SectionNone = 0,
    SectionMacros = 1,
    SectionPresets = 2,
    SectionPresetGroups = 3,
    SectionPedals = 4,
    SectionBanks = 5,
    SectionSongs = 6,
    SectionBanklists = 7,
    SectionSetlists = 8,
    SectionGlobal = 9,
};

// Preset-text slots run from bank 1 switch 1 to bank MaxFixedBank switch SwitchesPerBank, which is
// slot index 0 to 1009.
constexpr int MaxFixedBank = 101;
constexpr int SwitchesPerBank = 10;

// KindTitle alone marks a preset text. Either title, or any section banner, marks a full text.
const QLatin1String KindTitle(";=====   DH-FCB setup");
const QLatin1String OtherKindTitle(";=====   Duskhammer2 setup");
const QLatin1String PedalKey("* EXPRESSIONPEDAL : ");
const QLatin1String CommentKey("COMMENT: ");

QString Tr(const char *text)
{
    return QCoreApplication::translate("Setup", text);
}

struct Banner
{
    const char *start;
    int section;
};
// Tested in this order.
constexpr std::array<Banner, 9> FullBanners{{
    {";=====   MACROS", SectionMacros},
    {";=====   PRESET DATA", SectionPresets},
    {";=====   PRESETGROUP DATA", SectionPresetGroups},
    {";=====   EXPRESSIONPEDAL DATA", SectionPedals},
    {";=====   BANK DATA", SectionBanks},
    {";=====   SONG DATA", SectionSongs},
    {";=====   BANKLIST DATA", SectionBanklists},
    {";=====   SETLIST DATA", SectionSetlists},
    {";=====   GLOBAL DATA", SectionGlobal},
}};

// The first banner whose text starts the line wins. A line that starts with none of them yields
// SectionNone, which ReadFullLines treats as no change of section.
int FullBannerSection(const QString &line)
{
    for (const Banner &banner : FullBanners) {
        if (line.startsWith(QLatin1String(banner.start)))
            return banner.section;
    }
    return SectionNone;
}

struct PresetLabel
{
    const char *label;
    ItemType type;
    bool toggle;
};
// The fixed-preset header labels, in the order they are looked for.
constexpr std::array<PresetLabel, 5> FixedLabels{{
    {"* PATCH    : ", ItemPatch, false},
    {"* T.PATCH  : ", ItemPatch, true},
    {"* TRIGGER  : ", ItemTrigger, false},
    {"* STOMPBOX : ", ItemStompbox, false},
    {"* EFFECT   : ", ItemMomEffect, false},
}};
// A fixed-preset header: "* BBB - SS " and the label from column 11.
constexpr int LabelColumn = 11;

// Several keys of one type differ only in padding, so both spellings are accepted. The first key
// that starts the line, within the current section, decides the type and the toggle flag.
struct ItemKey
{
    int section;
    const char *key;
    ItemType type;
    bool toggle;
};
// Header keys of the full format, tested in this order.
constexpr std::array<ItemKey, 15> FullKeys{{
    {SectionMacros, "* MACRO : ", ItemMacro, false},
    {SectionPresets, "* PATCH : ", ItemPatch, false},
    {SectionPresets, "* PATCH    : ", ItemPatch, false},
    {SectionPresets, "* T.PATCH  : ", ItemPatch, true},
    {SectionPresets, "* TRIGGER : ", ItemTrigger, false},
    {SectionPresets, "* TRIGGER  : ", ItemTrigger, false},
    {SectionPresets, "* STOMPBOX : ", ItemStompbox, false},
    {SectionPresets, "* EFFECT : ", ItemMomEffect, false},
    {SectionPresets, "* EFFECT   : ", ItemMomEffect, false},
    {SectionPresetGroups, "* PATCHGROUP : ", ItemPatchgroup, false},
    {SectionPresetGroups, "* TRIGGERGROUP : ", ItemTriggergroup, false},
    {SectionPedals, "* EXPRESSIONPEDAL : ", ItemExprPedal, false},
    {SectionBanks, "* BANK : ", ItemBank, false},
    {SectionSongs, "* SONG : ", ItemSong, false},
    {SectionBanklists, "* BANKLIST : ", ItemBanklist, false},
}};
// Setlist headers are matched separately from FullKeys, in StartItem, and only in the setlist
// section.
const QLatin1String SetlistKey("* SETLIST : ");

// Decimal field of fixed columns; ok false when it is not a number.
int Field(const QString &line, int from, int length, bool &ok)
{
    // from is zero-based. A short line gives an empty field, which is not a number, so ok turns
    // false.
    return line.mid(from, length).trimmed().toInt(&ok, 10);
}

// Resolves a named placeholder through the setup's look-up of its kind.
template <class T> SetupItem *Resolve(Setup &setup, T *item, void (Setup::*resolver)(T *&))
{
    // The resolver takes the pointer by reference and may set it to another item. Callers compare
    // the result with item and check IsPlaceholder to tell a new item, an existing one and a
    // refusal apart.
    T *ref = item;
    (setup.*resolver)(ref);
    return ref;
}

bool IsWaitLine(const QString &line)
{
    // A wait line is a stream marker, "+ " or "- ", followed by "wait for ".
    return (line.startsWith(QLatin1String("+ ")) || line.startsWith(QLatin1String("- "))) &&
           line.mid(2).startsWith(QLatin1String("wait for "));
}
} // namespace

QStringList SetupTextReader::SplitLines(const QByteArray &data)
{
    // Decoding as Latin-1 maps every byte to one character. Lines split on LF with a trailing CR
    // removed, so CRLF files read the same. A final newline leaves an empty last line, which the
    // readers skip.
    QStringList lines = QString::fromLatin1(data).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

bool SetupTextReader::ReadFile(const QString &path, QByteArray &data)
{
    // An empty error string means the read succeeded within MaxFileSize.
    const QString error = BoundedFile::read(path, data, MaxFileSize);
    if (error.isEmpty())
        return true;
    // Only the file name, not the full path, goes into the message.
    setup.lastError = Tr("Cannot read %1: %2").arg(QFileInfo(path).fileName(), error);
    return false;
}

bool SetupTextReader::TooMany(int type)
{
    // Always returns false, so callers can return it directly as the failure.
    setup.lastError = Tr("Too many items of type %1 in the text: a list holds at most 1020.")
                          .arg(ItemTypeName(type));
    return false;
}

void SetupTextReader::ResetFixedPresets()
{
    // The setup is new: its fixed presets are made on first use as new, empty Patches of
    // their slot, so only the lists the import fills need emptying.
    setup.imageOrder.clear();
    // Clearing lastError lets Finish tell whether BuildImage set a message of its own.
    setup.lastError.clear();
}

// ---- preset text ------------------------------------------------------------------------

bool SetupTextReader::ImportPresetText(const QString &path)
{
    QByteArray data;
    if (!ReadFile(path, data))
        return false;
    return ImportPresetTextData(data, QFileInfo(path).fileName());
}

bool SetupTextReader::ImportPresetTextData(const QByteArray &data, const QString &name)
{
    const QStringList lines = SplitLines(data);
    bool header = false;
    for (const QString &line : lines) {
        if (line.startsWith(KindTitle)) {
            header = true;
            break;
        }
    }
    // The kind title may stand on any line. ReadPresetLines looks for it again and ignores every
    // banner that comes before it.
    if (!header) {
        setup.lastError =
            Tr("%1 is not a DH-FCB setup text: its header line is missing.").arg(name);
        return false;
    }
    // The index lives for the rest of the read, so name look-ups during it go through hash tables;
    // it goes when the function returns.
    const SetupNameIndex index;
    return ReadPresetLines(lines);
}

bool SetupTextReader::PlaceFixedPreset(Preset *preset, const QString &line)
{
    // The name runs from column 24 to the end of the line. It is set before the slot is checked,
    // so an unplaced preset still carries its name.
    preset->SetName(line.mid(24).trimmed());
    preset->SetAttachDelays(true);
    bool ok = false;
    // The bank comes from columns 2 to 4 and the switch from 8 to 9. For "* 003 - 07 ...", the
    // index is (3-1)*10+6 = 26 and the address is FixedPresetBase + 26.
    const int bank = Field(line, 2, 3, ok);
    if (!ok || bank < 1 || bank > MaxFixedBank)
        return false;
    const int sw = Field(line, 8, 2, ok);
    if (!ok || sw < 1 || sw > SwitchesPerBank)
        return false;
    const int index = (bank - 1) * SwitchesPerBank + (sw - 1);
    preset->SetAddress(FixedPresetBase + index);
    // ReplaceFixedPreset hands back the preset that was in the slot, which is removed from both
    // lists and deleted. A second header for the same slot therefore replaces the preset read
    // first.
    Preset *old = setup.ReplaceFixedPreset(index, preset);
    // Nothing points at the replaced preset yet: references are relinked at the end.
    setup.imageOrder.removeAll(old);
    setup.loadedFixedPresets.removeAll(old);
    delete old;
    setup.imageOrder.append(preset);
    setup.loadedFixedPresets.append(preset);
    return true;
}

bool SetupTextReader::ReadPedalSummary(const QString &line)
{
    // The name comes from columns 20 to 35, the channel from 37 to 38, the controller from 43 to
    // 45 and the range from 48 to 50 and 54 to 56. A field that is not a number keeps the
    // placeholder's value.
    auto *pedal = SetupItem::MakeNamedPlaceholder<ExpressionPedalSetup>(line.mid(20, 16).trimmed());
    bool ok = false;
    int value = Field(line, 37, 2, ok);
    if (ok)
        pedal->SetChannel(value);
    value = Field(line, 43, 3, ok);
    if (ok)
        pedal->SetController(quint8(value));
    value = Field(line, 48, 3, ok);
    if (ok)
        pedal->SetRangeMin(quint8(value));
    value = Field(line, 54, 3, ok);
    if (ok)
        pedal->SetRangeMax(quint8(value));
    SetupItem *result = Resolve(setup, pedal, &Setup::ResolveOrAddExprPedal);
    // Getting the placeholder back means the setup did not add it. It is deleted and the read
    // fails with the too-many message.
    if (result->IsPlaceholder()) {
        delete result;
        return TooMany(ItemExprPedal);
    }
    // A later line of the same name is the setup read before; it is listed once.
    if (result == pedal)
        setup.imageOrder.append(result);
    return true;
}

bool SetupTextReader::ReadPresetLines(const QStringList &lines)
{
    // A preset text always sets the controller type first, then empties imageOrder and lastError.
    setup.globalData->SetControllerType(ControllerDHFCB);
    ResetFixedPresets();

    bool header = false;
    int section = SectionNone;
    Preset *current = nullptr;
    // A preset whose line named no valid slot: read into, then dropped.
    std::unique_ptr<Preset> unplaced;
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1String(";-----")))
            continue;
        // Banners before the kind title are ignored. After it, only the global, pedal and preset
        // banners change the section, and any other banner leaves the section as it was.
        if (line.startsWith(QLatin1String(";==="))) {
            if (line.startsWith(KindTitle))
                header = true;
            else if (!header)
                continue;
            else if (line.startsWith(QLatin1String(";=====   GLOBAL DATA")))
                section = SectionGlobal;
            else if (line.startsWith(QLatin1String(";=====   EXPRESSIONPEDAL DATA")))
                section = SectionPedals;
            else if (line.startsWith(QLatin1String(";=====   PRESET DATA")))
                section = SectionPresets;
            continue;
        }
        // Other comment lines are skipped in every section.
        if (line.startsWith(QLatin1Char(';')))
            continue;

        if (section == SectionGlobal) {
            if (!setup.globalData->Import(line, setup.lastError))
                return false;
        } else if (section == SectionPedals) {
            if (line.startsWith(PedalKey) && !ReadPedalSummary(line))
                return false;
        } else if (section == SectionPresets) {
            // A header starts with "* " and has one of FixedLabels from LabelColumn. Any other
            // line in this section belongs to the current preset.
            const PresetLabel *found = nullptr;
            if (line.startsWith(QLatin1String("* "))) {
                for (const PresetLabel &label : FixedLabels) {
                    if (QStringView(line).mid(LabelColumn).startsWith(QLatin1String(label.label))) {
                        found = &label;
                        break;
                    }
                }
            }
            if (found) {
                auto preset = std::make_unique<Preset>(found->type);
                preset->SetToggle(found->toggle);
                current = preset.get();
                // On success the setup holds the preset, so it is released and unplaced becomes
                // empty, deleting any earlier unplaced preset. On failure unplaced takes the
                // preset, and the lines after it still go into it until the next header replaces
                // it.
                if (PlaceFixedPreset(preset.get(), line))
                    preset.release();
                unplaced = std::move(preset);
            } else if (current) {
                if (line.startsWith(CommentKey)) {
                    // The comment keeps everything after the key, without trimming.
                    current->SetComment(line.mid(CommentKey.size()));
                } else if (!current->Import(line, setup.globalData->PC_OFFSET, setup.lastError,
                                            true)) {
                    return false;
                }
            }
        }
    }
    // Deletes a trailing unplaced preset before Finish relinks names.
    unplaced.reset();
    return Finish();
}

// ---- full text ----------------------------------------------------------------------------

bool SetupTextReader::ImportTextFull(const QString &path)
{
    QByteArray data;
    if (!ReadFile(path, data))
        return false;
    return ImportTextFullData(data, QFileInfo(path).fileName());
}

bool SetupTextReader::ImportTextFullData(const QByteArray &data, const QString &name)
{
    const QStringList lines = SplitLines(data);
    bool header = false;
    for (const QString &line : lines) {
        if (line.startsWith(KindTitle) || line.startsWith(OtherKindTitle) ||
            FullBannerSection(line) != SectionNone) {
            header = true;
            break;
        }
    }
    if (!header) {
        setup.lastError =
            Tr("%1 is not a setup text: it holds no header and no section of one.").arg(name);
        return false;
    }
    const SetupNameIndex index;
    return ReadFullLines(lines);
}

bool SetupTextReader::StartItem(int section, const QString &line, SetupItem *&current,
                                bool &matched)
{
    // matched tells the caller that the line was a header, so it is not also read as content. A
    // true return with matched false means the line is content.
    matched = false;
    const ItemKey *found = nullptr;
    for (const ItemKey &key : FullKeys) {
        if (key.section == section && line.startsWith(QLatin1String(key.key))) {
            found = &key;
            break;
        }
    }
    QString itemName;
    ItemType type = ItemNone;
    if (found) {
        // The name is the rest of the line after the key, trimmed.
        itemName = line.mid(qsizetype(qstrlen(found->key))).trimmed();
        type = found->type;
    } else if (section == SectionSetlists && line.startsWith(SetlistKey)) {
        itemName = line.mid(SetlistKey.size()).trimmed();
        type = ItemSetlist;
    } else {
        return true;
    }
    matched = true;

    SetupItem *result = nullptr;
    switch (type) {
    case ItemMacro:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<MessageGroup>(itemName),
                         &Setup::ResolveOrAddMacro);
        break;
    case ItemPatch:
    case ItemTrigger:
    case ItemStompbox:
    case ItemMomEffect: {
        // found cannot be null here, because setlists are the only type reached without a key.
        auto *preset = SetupItem::MakeNamedPlaceholder<Preset>(itemName, type);
        preset->SetToggle(found->toggle);
        result = Resolve<Preset>(setup, preset, &Setup::ResolveOrAddPreset);
        break;
    }
    case ItemPatchgroup:
    case ItemTriggergroup:
        result = Resolve<PresetGroup>(setup,
                                      SetupItem::MakeNamedPlaceholder<PresetGroup>(itemName, type),
                                      &Setup::ResolveOrAddPresetGroup);
        break;
    case ItemExprPedal:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<ExpressionPedalSetup>(itemName),
                         &Setup::ResolveOrAddExprPedal);
        break;
    case ItemBank:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<Bank>(itemName),
                         &Setup::ResolveOrAddBank);
        break;
    case ItemSong:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<Song>(itemName),
                         &Setup::ResolveOrAddSong);
        break;
    case ItemBanklist:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<BankList>(itemName),
                         &Setup::ResolveOrAddBanklist);
        break;
    // Only ItemSetlist reaches this case.
    default:
        result = Resolve(setup, SetupItem::MakeNamedPlaceholder<SetList>(itemName),
                         &Setup::ResolveOrAddSetlist);
        break;
    }
    // A null or placeholder result means the setup took no item. It is deleted, the section's
    // current item is cleared and the read fails.
    if (!result || result->IsPlaceholder()) {
        delete result;
        current = nullptr;
        return TooMany(type);
    }
    current = result;
    // An existing item named again is appended to imageOrder again, and Finish relinks it once.
    setup.imageOrder.append(result);
    return true;
}

bool SetupTextReader::ReadFullLines(const QStringList &lines)
{
    ResetFixedPresets();

    int section = SectionNone;
    // There is one current item per section, indexed by section number, so going back to a section
    // resumes its last item.
    std::array<SetupItem *, 10> current{};
    // A "wait for" line of the preset section: the delay of the command that follows.
    std::unique_ptr<Command> pendingDelay;
    // The preset the pending delay belongs to. The delay only goes to the next command line of
    // that same preset.
    Preset *pendingFor = nullptr;
    for (const QString &line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1String(";-----")))
            continue;
        if (line.startsWith(QLatin1String(";==="))) {
            // A version banner ends the read at once with an error.
            if (line.startsWith(QLatin1String(";===== Version :"))) {
                setup.lastError = Tr("This setup version is not supported in current PedalBench");
                return false;
            }
            const int next = FullBannerSection(line);
            if (next != SectionNone)
                section = next;
            continue;
        }
        if (line.startsWith(QLatin1Char(';')))
            continue;
        // Global lines need no item header.
        if (section == SectionGlobal) {
            if (!setup.globalData->Import(line, setup.lastError))
                return false;
            continue;
        }
        // Lines before any recognised banner are skipped.
        if (section == SectionNone)
            continue;

        bool matched = false;
        if (!StartItem(section, line, current[section], matched))
            return false;
        SetupItem *item = current[section];
        // A header line is finished once its item is resolved. Content lines in a section with no
        // current item are skipped.
        if (matched || !item)
            continue;

        bool ok = true;
        // PC_OFFSET is read for each line, so global lines earlier in the text affect how later
        // commands are parsed.
        const bool pc = setup.globalData->PC_OFFSET;
        switch (section) {
        case SectionMacros:
            ok = static_cast<MessageGroup *>(item)->Import(line, pc, setup.lastError);
            break;
        case SectionPresets: {
            auto *preset = static_cast<Preset *>(item);
            if (IsWaitLine(line)) {
                const QString converted = Preset::ConvertLineForImport(line);
                std::unique_ptr<Command> delay(Command::FromTextLine(converted.mid(2), false));
                // The read fails if the conversion left the line unchanged, or if the text after
                // the two-character marker is not a blocking delay.
                if (converted == line || !delay || delay->GetType() != CmdBlockingDelay) {
                    setup.lastError = QStringLiteral("err Preset::Import");
                    return false;
                }
                // A second wait line replaces an earlier pending delay.
                pendingDelay = std::move(delay);
                pendingFor = preset;
                break;
            }
            // "- " lines go to the second stream and all others to the first.
            MessageStream &stream = line.startsWith(QLatin1String("- ")) ? preset->GetSecondStream()
                                                                         : preset->GetFirstStream();
            const qsizetype before = stream.size();
            ok = preset->Import(line, pc, setup.lastError, false);
            // The delay is attached, and owned by the command, only if this import added a command
            // to that stream. Otherwise it is dropped, so after any command line no delay is
            // pending.
            if (ok && pendingDelay && pendingFor == preset && stream.size() > before &&
                stream.last())
                stream.last()->SetDelay(static_cast<CustomMessage *>(pendingDelay.release()));
            pendingDelay.reset();
            pendingFor = nullptr;
            break;
        }
        case SectionPresetGroups:
            ok = static_cast<PresetGroup *>(item)->Import(line, setup.lastError);
            break;
        case SectionPedals:
            ok = static_cast<ExpressionPedalSetup *>(item)->Import(line, setup.lastError);
            break;
        case SectionBanks:
            ok = static_cast<Bank *>(item)->Import(line, setup.lastError);
            break;
        case SectionSongs:
            ok = static_cast<Song *>(item)->Import(line, setup.lastError);
            break;
        case SectionBanklists:
            ok = static_cast<BankList *>(item)->Import(line, setup.lastError);
            break;
        default:
            ok = static_cast<SetList *>(item)->Import(line, setup.lastError);
            break;
        }
        if (!ok)
            return false;
    }

    // Presets the controller keeps as fixed presets are numbered in their own list.
    for (qsizetype i = 0; i < setup.loadedFixedPresets.size(); ++i)
        setup.loadedFixedPresets[i]->SetAddress(FixedPresetBase + int(i));
    // Fixed presets are renumbered by load order before Finish, so the third one read gets
    // FixedPresetBase + 2 whatever its place in the text.
    return Finish();
}

bool SetupTextReader::Finish()
{
    // An item named by several header lines is relinked once.
    QSet<SetupItem *> done;
    // The walk runs over a copy of imageOrder, so changes that relinking makes to the list do not
    // disturb it.
    const ItemList listed = setup.imageOrder;
    for (SetupItem *item : listed) {
        if (done.contains(item))
            continue;
        done.insert(item);
        item->RelinkByName(&setup);
    }
    // The global data is relinked after all listed items.
    setup.globalData->RelinkByName(&setup);
    if (setup.BuildImage())
        return true;
    // BuildImage may set its own message. The size message is used only when it set none.
    if (setup.lastError.isEmpty())
        setup.lastError = Tr("The setup is too large to be written.");
    return false;
}
