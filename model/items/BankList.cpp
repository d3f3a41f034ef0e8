/*
 * Keeps an ordered list of bank pointers that starts as placeholders and is later bound to real
 * banks. DeserializeContent reads a count and word addresses into placeholders, and
 * ResolveReferences then maps them through a word-address map. RelinkByName is the other route: it
 * lets the target setup resolve each entry instead. SerializeContent writes the same layout back
 * from each bank's current word address. Import adds one named placeholder per text line, and
 * Export writes the names back out.
 */
#include "BankList.h"

#include "Bank.h"
#include "ByteReader.h"
#include "Setup.h"

BankList::BankList() : SetupItem(ItemBanklist) {}

BankList::~BankList()
{
    // Each bank is passed to DropPlaceholder before the list is emptied; the bank objects
    // themselves are not deleted here.
    ClearBanks();
}

void BankList::ClearBanks()
{
    for (Bank *bank : std::as_const(banks))
        DropPlaceholder(bank);
    banks.clear();
}

SetupItem *BankList::Clone() const
{
    auto *copy = new BankList;
    CopyBaseTo(copy);
    copy->banks.reserve(banks.size());
    for (Bank *bank : banks)
        copy->banks.append(CopyReference(bank));
    return copy;
}

bool BankList::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    // Starting from an empty list means a second deserialize replaces the banks rather than adding
    // to them.
    ClearBanks();
    ByteReader in(content);
    in.Skip(1);
    // The count is bounded by the word addresses really present.
    const int count = in.BoundedCount(in.U16LE(), 2);
    banks.reserve(count);
    for (int i = 0; i < count; ++i)
        banks.append(MakePlaceholder<Bank>(in.U16BE()));
    return true;
}

bool BankList::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    for (Bank *&bank : banks)
        ResolveReference(bank, map);
    // Entries that ResolveReference left null are removed, so the list can end up shorter than the
    // count that was read.
    banks.removeAll(nullptr);
    return true;
}

void BankList::RelinkByName(Setup *target)
{
    if (!target)
        return;
    for (Bank *&bank : banks)
        target->ResolveOrAddBank(bank);
}

int BankList::GetContentSize() const
{
    // This is 3 header bytes plus 2 per bank, e.g. 4 banks give 11 bytes, matching what
    // SerializeContent writes.
    return 3 + 2 * int(banks.size());
}

QByteArray BankList::SerializeContent() const
{
    const int count = int(banks.size());
    QByteArray out;
    out.reserve(3 + 2 * count);
    out.append(char(0));
    // The count is little-endian: 300 banks are written as 0x2C then 0x01.
    out.append(char(count & 0xFF));
    out.append(char((count >> 8) & 0xFF));
    for (const Bank *bank : banks) {
        // A null entry is written as word address 0.
        const int wa = bank ? bank->GetWordAddress() : 0;
        // Word addresses are written high byte first, the opposite order to the count.
        out.append(char((wa >> 8) & 0xFF));
        out.append(char(wa & 0xFF));
    }
    return out;
}

void BankList::Export(QString &text) const
{
    text += QStringLiteral("* BANKLIST : ") + GetName() + QLatin1Char('\n');
    text += QStringLiteral(";-------------------------------\n");
    for (const Bank *bank : banks) {
        if (bank)
            text += bank->GetName().leftJustified(17, QLatin1Char(' ')) + QLatin1Char('\n');
    }
}

bool BankList::Import(const QString &line, QString &error)
{
    error.clear();
    // Blank or duplicate names are not rejected; each line adds one more entry.
    banks.append(MakeNamedPlaceholder<Bank>(line.trimmed()));
    return true;
}
