/*
 * A bank links a default preset, a bank it derives from, three D banks (D1, D2, D1D2) and a map
 * from switch key to a preset or preset group. In binary it is a flag byte, five big-endian word
 * addresses, an entry count and 3-byte entries. DeserializeContent makes placeholders by word
 * address, which ResolveReferences then swaps for items through the map. Import makes placeholders
 * by name, which RelinkByName settles against a target setup. One shared dummy marks a switch that
 * was explicitly cleared, unlike a key with no entry. Keys 0 to 15 are main switches, 16 to 47
 * slave switches and 48 to 63 external switches.
 */
#include "Bank.h"

#include "ByteReader.h"
#include "DummyItem.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "Setup.h"

namespace {
void PutWordAddress(QByteArray &out, const SetupItem *item)
{
    // A missing item is written as address 0, which DeserializeContent reads back as no reference.
    // The high byte comes first.
    const int wa = item ? item->GetWordAddress() : 0;
    out.append(char((wa >> 8) & 0xFF));
    out.append(char(wa & 0xFF));
}

QString TwoDigits(int value)
{
    // Zero-padded to two digits, e.g. 7 gives "07".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}


// Bank lines name a bank by the text from a column on.
bool BankLine(const QString &line, const char *prefix, const char *clearedLine, Bank *bank,
              void (Bank::*setCleared)(bool), void (Bank::*setBank)(Bank *))
{
    // Each prefix is 10 characters long, so the name starts at column 10. "D1 BANK       Lead"
    // gives "Lead" after trimming. Only the exact cleared line sets the cleared flag.
    if (!line.startsWith(QLatin1String(prefix)))
        return false;
    if (line == QLatin1String(clearedLine))
        (bank->*setCleared)(true);
    else
        (bank->*setBank)(SetupItem::MakeNamedPlaceholder<Bank>(line.mid(10).trimmed()));
    return true;
}
} // namespace

Bank::Bank() : SetupItem(ItemBank) {}

Bank::~Bank()
{
    ClearReferences();
}

void Bank::ClearReferences()
{
    // Switch items go through DropPlaceholder before the map is emptied. The other references are
    // set to null through ReplaceReference.
    for (SetupItem *item : std::as_const(switchMap))
        DropPlaceholder(item);
    switchMap.clear();
    ReplaceReference(defaultPreset, static_cast<Preset *>(nullptr));
    ReplaceReference(derivedFrom, static_cast<Bank *>(nullptr));
    ReplaceReference(d1Bank, static_cast<Bank *>(nullptr));
    ReplaceReference(d2Bank, static_cast<Bank *>(nullptr));
    ReplaceReference(d1d2Bank, static_cast<Bank *>(nullptr));
}

DummyItem *Bank::ClearedSwitch()
{
    // One static marker is shared by every bank. IsClearedSwitch tests only for the dummy type, so
    // any dummy item counts as cleared.
    static DummyItem marker;
    return &marker;
}

bool Bank::IsClearedSwitch(const SetupItem *item)
{
    return item && item->GetType() == ItemDummy;
}

SetupItem *Bank::Clone() const
{
    auto *copy = new Bank;
    CopyBaseTo(copy);
    copy->defaultPreset = CopyReference(defaultPreset);
    copy->derivedFrom = CopyReference(derivedFrom);
    copy->d1Bank = CopyReference(d1Bank);
    copy->d2Bank = CopyReference(d2Bank);
    copy->d1d2Bank = CopyReference(d1d2Bank);
    copy->inheritName = inheritName;
    // The cleared setters run after the references are copied. A set cleared flag therefore nulls
    // its copied reference again, keeping the rule that a cleared link holds nothing.
    copy->SetDefaultPresetCleared(defaultPresetCleared);
    copy->SetD1Cleared(d1Cleared);
    copy->SetD2Cleared(d2Cleared);
    copy->SetD1D2Cleared(d1d2Cleared);
    for (auto it = switchMap.cbegin(); it != switchMap.cend(); ++it)
        copy->switchMap.insert(it.key(), CopyReference(it.value()));
    return copy;
}

bool Bank::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    // Clearing first means a second read leaves none of the earlier references behind.
    ClearReferences();
    ByteReader in(content);
    // Flag bits: 0x01 default preset cleared, 0x02 D1, 0x04 D2, 0x08 D1D2, 0x10 inherit the
    // derived bank's name.
    const quint8 flags = in.U8();
    defaultPresetCleared = (flags & 0x01) != 0;
    d1Cleared = (flags & 0x02) != 0;
    d2Cleared = (flags & 0x04) != 0;
    d1d2Cleared = (flags & 0x08) != 0;
    inheritName = (flags & 0x10) != 0;

    const int presetWa = in.U16BE();
    // A cleared flag wins over a nonzero address, and address 0 means no reference.
    if (!defaultPresetCleared && presetWa)
        defaultPreset = MakePlaceholder<Preset>(presetWa, ItemPatch);
    // The derived-from bank has no cleared flag; only its address decides.
    if (const int wa = in.U16BE())
        derivedFrom = MakePlaceholder<Bank>(wa);
    const int d1Wa = in.U16BE();
    if (!d1Cleared && d1Wa)
        d1Bank = MakePlaceholder<Bank>(d1Wa);
    const int d2Wa = in.U16BE();
    if (!d2Cleared && d2Wa)
        d2Bank = MakePlaceholder<Bank>(d2Wa);
    const int d1d2Wa = in.U16BE();
    if (!d1d2Cleared && d1d2Wa)
        d1d2Bank = MakePlaceholder<Bank>(d1d2Wa);

    // Only whole entries count: a short content never invents entries.
    const int count = in.BoundedCount(in.U8(), 3);
    for (int i = 0; i < count; ++i) {
        // The key is read in its own statement because C++ leaves the order of argument evaluation
        // unspecified. This keeps the key byte ahead of the address. A repeated key keeps its last
        // entry.
        const int key = in.U8();
        SetSwitch(key, MakePlaceholder<Preset>(in.U16BE(), ItemPatch));
    }
    return true;
}

void Bank::SetSwitch(int key, SetupItem *item)
{
    auto it = switchMap.find(key);
    if (it != switchMap.end()) {
        // The old item is dropped only when a different one replaces it, so setting the same item
        // again keeps it.
        if (it.value() != item)
            DropPlaceholder(it.value());
        it.value() = item;
    } else {
        switchMap.insert(key, item);
    }
}

bool Bank::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    ResolveReference(defaultPreset, map);
    ResolveReference(derivedFrom, map);
    ResolveReference(d1Bank, map);
    ResolveReference(d2Bank, map);
    ResolveReference(d1d2Bank, map);
    // A switch holds a preset or a preset group; anything else reads as a cleared switch.
    const ItemTypeMask switchTypes = ItemClassTypes(ItemPatch) | ItemClassTypes(ItemPatchgroup);
    for (auto it = switchMap.begin(); it != switchMap.end(); ++it) {
        // The cleared marker is no placeholder and has no address to resolve.
        if (IsClearedSwitch(it.value()))
            continue;
        SetupItem *item = it.value();
        ResolveReference(item, map, switchTypes);
        // A switch that ResolveReference leaves null, unresolved or of a type other than preset or
        // group, becomes the cleared marker rather than vanishing. It then serializes as a cleared
        // switch with address 0.
        it.value() = item ? item : ClearedSwitch();
    }
    return true;
}

void Bank::RelinkByName(Setup *target)
{
    // With no target, every reference stays as it is.
    if (!target)
        return;
    target->ResolveOrAddPatch(defaultPreset);
    target->ResolveOrAddBank(derivedFrom);
    target->ResolveOrAddBank(d1Bank);
    target->ResolveOrAddBank(d2Bank);
    target->ResolveOrAddBank(d1d2Bank);
    for (auto it = switchMap.begin(); it != switchMap.end(); ++it) {
        SetupItem *item = it.value();
        if (!item || IsClearedSwitch(item))
            continue;
        if (IsPresetGroupType(item->GetType()))
            target->ResolveOrAddPresetGroup(item);
        else
            target->ResolveOrAddPreset(item);
        // The pointer is written back because the resolve call may replace it through its
        // reference.
        it.value() = item;
    }
}

bool Bank::IsWrittenEntry(int key, const SetupItem *item)
{
    // The cleared marker is not null, so it counts as a written entry.
    return key >= 0 && key < KeyLimit && item;
}

int Bank::GetContentSize() const
{
    int entries = 0;
    for (auto it = switchMap.cbegin(); it != switchMap.cend(); ++it) {
        if (IsWrittenEntry(it.key(), it.value()))
            ++entries;
    }
    // 12 bytes are the flag byte, five 2-byte addresses and the count byte. Two written entries
    // give 18.
    return 12 + 3 * entries;
}

QByteArray Bank::SerializeContent() const
{
    QByteArray out;
    out.reserve(GetContentSize());
    out.append(char((defaultPresetCleared ? 0x01 : 0) | (d1Cleared ? 0x02 : 0) |
                    (d2Cleared ? 0x04 : 0) | (d1d2Cleared ? 0x08 : 0) | (inheritName ? 0x10 : 0)));
    PutWordAddress(out, defaultPreset);
    PutWordAddress(out, derivedFrom);
    PutWordAddress(out, d1Bank);
    PutWordAddress(out, d2Bank);
    PutWordAddress(out, d1d2Bank);
    // The count is patched in after the loop because entries are filtered. With keys below
    // KeyLimit there are at most 64 entries, which fits the byte.
    const qsizetype countAt = out.size();
    out.append(char(0));
    int entries = 0;
    // Entries with a key of 64 or more, or without an item, are left out, as a prune
    // would remove them.
    for (auto it = switchMap.cbegin(); it != switchMap.cend(); ++it) {
        if (!IsWrittenEntry(it.key(), it.value()))
            continue;
        out.append(char(it.key()));
        // A cleared switch is written as address 0 under its key.
        PutWordAddress(out, IsClearedSwitch(it.value()) ? nullptr : it.value());
        ++entries;
    }
    out[countAt] = char(entries);
    return out;
}

void Bank::SetDefaultPreset(Preset *preset)
{
    ReplaceReference(defaultPreset, preset);
}

void Bank::SetDerivedFrom(Bank *bank)
{
    ReplaceReference(derivedFrom, bank);
}

void Bank::SetD1Bank(Bank *bank)
{
    ReplaceReference(d1Bank, bank);
}

void Bank::SetD2Bank(Bank *bank)
{
    ReplaceReference(d2Bank, bank);
}

void Bank::SetD1D2Bank(Bank *bank)
{
    ReplaceReference(d1d2Bank, bank);
}

void Bank::SetDefaultPresetCleared(bool on)
{
    defaultPresetCleared = on;
    // Turning a flag off leaves the reference null until a new one is set.
    if (on)
        SetDefaultPreset(nullptr);
}

void Bank::SetD1Cleared(bool on)
{
    d1Cleared = on;
    if (on)
        SetD1Bank(nullptr);
}

void Bank::SetD2Cleared(bool on)
{
    d2Cleared = on;
    if (on)
        SetD2Bank(nullptr);
}

void Bank::SetD1D2Cleared(bool on)
{
    d1d2Cleared = on;
    if (on)
        SetD1D2Bank(nullptr);
}

void Bank::PruneSwitchMap()
{
    for (auto it = switchMap.begin(); it != switchMap.end();) {
        if (IsWrittenEntry(it.key(), it.value())) {
            ++it;
        } else {
            // The same rule as IsWrittenEntry, so after a prune the serialized content and the map
            // hold the same entries.
            DropPlaceholder(it.value());
            it = switchMap.erase(it);
        }
    }
}

void Bank::UnassignItem(const SetupItem *item)
{
    if (!item)
        return;
    // Every entry holding this exact pointer goes, so an item on several switches leaves all of
    // them. The default preset and bank links are not touched.
    for (auto it = switchMap.begin(); it != switchMap.end();) {
        if (it.value() == item)
            it = switchMap.erase(it);
        else
            ++it;
    }
}

void Bank::RemoveBankReferences(const Bank *bank)
{
    if (!bank)
        return;
    // Only the four bank links are compared, and a match is set to null directly.
    for (Bank **ref : {&derivedFrom, &d1Bank, &d2Bank, &d1d2Bank}) {
        if (*ref == bank)
            *ref = nullptr;
    }
}

int Bank::SwitchKey(int kind, int number, int slaveIndex)
{
    switch (kind) {
    case 1:
        // Slave numbers 1 to 10 are spaced by slave index, e.g. number 3 of slave 1 gives 18,
        // "slv-sw.03". Numbers 11 and 12 give 46 and 47. External number 1 gives 48, "ext.sw.01";
        // main switch 1 gives 0.
        return number - 1 > 9 ? number + 35 : number + 10 * slaveIndex + 5;
    case 2:
        return number + 47;
    default:
        return number - 1;
    }
}

QString Bank::SwitchName(int key)
{
    if (key >= 0 && key <= 15)
        return QStringLiteral("switch ") + TwoDigits(key + 1);
    if (key >= 16 && key <= 47)
        return QStringLiteral("slv-sw.") + TwoDigits(key - 15);
    if (key >= 48 && key <= 63)
        return QStringLiteral("ext.sw.") + TwoDigits(key - 47);
    // Any key outside 0 to 63 gets this name.
    return QStringLiteral("switch ??");
}

bool Bank::ParseSwitchName(const QString &text, int &key)
{
    struct Form
    {
        const char *prefix;
        int limit;
        int offset;
    };
    static const Form forms[] = {{"switch ", 16, -1}, {"slv-sw.", 32, 15}, {"ext.sw.", 16, 47}};
    for (const Form &form : forms) {
        if (!text.startsWith(QLatin1String(form.prefix)))
            continue;
        bool ok = false;
        // Every prefix is 7 characters, so the number starts at column 7.
        const int number = text.mid(7).trimmed().toInt(&ok);
        if (!ok || number > form.limit)
            return false;
        // The limit is checked only upward and the result is masked to a byte. "switch 00" gives
        // 255, a key IsWrittenEntry leaves out.
        key = (number + form.offset) & 0xFF;
        return true;
    }
    return false;
}

int Bank::KeyForSwitchName(const QString &text)
{
    int key = 0;
    // An unreadable name gives 0, the same key as switch 01.
    return ParseSwitchName(text, key) ? key : 0;
}

QString Bank::SwitchShortLabel(int kind, int number, bool upDown)
{
    // Right-aligned in two columns, e.g. 7 gives " 7".
    const QString plain = QStringLiteral("%1").arg(number, 2);
    switch (kind) {
    case 1:
        if (number == 11)
            return QStringLiteral("DN");
        if (number == 12)
            return QStringLiteral("UP");
        return plain;
    case 2:
        // External switches come in pairs: 1 gives "1A", 2 gives "1B", 3 gives "2A".
        return QString::number((number + 1) / 2) +
               (number % 2 != 0 ? QLatin1Char('A') : QLatin1Char('B'));
    case 0:
        if (number == 14)
            return upDown ? QStringLiteral("DN") : QStringLiteral("D1");
        if (number == 15)
            return upDown ? QStringLiteral("UP") : QStringLiteral("D2");
        return plain;
    default:
        return QString();
    }
}

QString Bank::SwitchLongLabel(int kind, int number, int slaveIndex, bool upDown)
{
    QString label;
    if (kind == 1)
        label = slaveIndex < 2 ? QStringLiteral("slave switch ")
                               : QStringLiteral("slave%1 switch ").arg(slaveIndex);
    else if (kind == 2)
        label = QStringLiteral("external switch ");
    else
        label = QStringLiteral("switch ");
    return label + SwitchShortLabel(kind, number, upDown);
}

void Bank::Export(QString &text) const
{
    text += QStringLiteral("* BANK : ") + GetName() + QStringLiteral("\n\n");
    if (defaultPreset)
        text += QStringLiteral("DEFAULTPRESET ") + defaultPreset->GetName() + QLatin1Char('\n');
    else if (defaultPresetCleared)
        text += QStringLiteral("DEFAULTPRESET cleared\n");
    if (derivedFrom) {
        text += QStringLiteral("DERIVED FROM ") + derivedFrom->GetName();
        if (inheritName)
            text += QStringLiteral(" (inherit this name)");
        text += QLatin1Char('\n');
    }
    const struct
    {
        const char *label;
        const Bank *bank;
        bool cleared;
    } lines[] = {{"D1 BANK       ", d1Bank, d1Cleared},
                 {"D2 BANK       ", d2Bank, d2Cleared},
                 {"D1D2 BANK     ", d1d2Bank, d1d2Cleared}};
    for (const auto &line : lines) {
        if (line.bank)
            text += QLatin1String(line.label) + line.bank->GetName() + QLatin1Char('\n');
        else if (line.cleared)
            text += QLatin1String(line.label) + QStringLiteral("cleared\n");
    }
    for (auto it = switchMap.cbegin(); it != switchMap.cend(); ++it) {
        if (!it.value())
            continue;
        // A 9-character switch name, " : ", then a 3-character code puts the item name at column
        // 15, where Import reads it. For example, "switch 01 : PA Lead".
        text += SwitchName(it.key()) + QStringLiteral(" : ") + SwitchCode(it.value());
        if (!IsClearedSwitch(it.value()))
            text += it.value()->GetName();
        text += QLatin1Char('\n');
    }
}

bool Bank::Import(const QString &line, QString &error)
{
    error.clear();
    if (line.startsWith(QLatin1String("DEFAULTPRESET "))) {
        if (line == QLatin1String("DEFAULTPRESET cleared"))
            SetDefaultPresetCleared(true);
        else
            SetDefaultPreset(MakeNamedPlaceholder<Preset>(line.mid(14).trimmed(), ItemPatch));
        return true;
    }
    if (line.startsWith(QLatin1String("DERIVED FROM "))) {
        const QString trimmed = line.trimmed();
        static const QLatin1String inherit(" (inherit this name)");
        QString baseName;
        if (trimmed.endsWith(inherit)) {
            // The 13 characters of "DERIVED FROM " and the suffix are cut, leaving the bank's
            // name.
            baseName = trimmed.mid(13, trimmed.size() - 13 - inherit.size()).trimmed();
            inheritName = true;
        } else {
            baseName = trimmed.mid(13).trimmed();
            inheritName = false;
        }
        SetDerivedFrom(MakeNamedPlaceholder<Bank>(baseName));
        return true;
    }
    if (BankLine(line, "D1 BANK   ", "D1 BANK       cleared", this, &Bank::SetD1Cleared,
                 &Bank::SetD1Bank) ||
        BankLine(line, "D2 BANK   ", "D2 BANK       cleared", this, &Bank::SetD2Cleared,
                 &Bank::SetD2Bank) ||
        BankLine(line, "D1D2 BANK ", "D1D2 BANK     cleared", this, &Bank::SetD1D2Cleared,
                 &Bank::SetD1D2Bank))
        return true;

    // A switch line; one whose switch name does not read is skipped rather than
    // overwriting switch 1.
    int key = 0;
    // The switch name takes the first 9 characters, e.g. "slv-sw.05" gives key 20.
    if (!ParseSwitchName(line.left(9), key))
        return true;
    // The code sits at columns 12 and 13. "CL" sets the shared cleared marker.
    const QString code = line.mid(12, 2);
    if (code == QLatin1String("CL")) {
        SetSwitch(key, ClearedSwitch());
        return true;
    }
    const QString itemName = line.mid(15).trimmed();
    SetupItem *item = nullptr;
    // "PA" and any unknown code read as a plain preset.
    if (code == QLatin1String("PG"))
        item = MakeNamedPlaceholder<PresetGroup>(itemName, ItemPatchgroup);
    else if (code == QLatin1String("TG"))
        item = MakeNamedPlaceholder<PresetGroup>(itemName, ItemTriggergroup);
    else if (code == QLatin1String("TR"))
        item = MakeNamedPlaceholder<Preset>(itemName, ItemTrigger);
    else if (code == QLatin1String("SB"))
        item = MakeNamedPlaceholder<Preset>(itemName, ItemStompbox);
    else if (code == QLatin1String("ME"))
        item = MakeNamedPlaceholder<Preset>(itemName, ItemMomEffect);
    else
        item = MakeNamedPlaceholder<Preset>(itemName, ItemPatch);
    SetSwitch(key, item);
    return true;
}

QString Bank::SwitchCode(const SetupItem *item)
{
    // The item must not be null, since only the cleared check allows for it. Every code but "CL"
    // ends in a space before the name.
    if (Bank::IsClearedSwitch(item))
        return QStringLiteral("CL");
    switch (item->GetType()) {
    case ItemPatchgroup:
        return QStringLiteral("PG ");
    case ItemTriggergroup:
        return QStringLiteral("TG ");
    case ItemTrigger:
        return QStringLiteral("TR ");
    case ItemStompbox:
        return QStringLiteral("SB ");
    case ItemMomEffect:
        return QStringLiteral("ME ");
    default:
        return QStringLiteral("PA ");
    }
}
