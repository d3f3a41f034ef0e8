/*
 * Holds a song's three references and five verses, and moves them between binary content and text.
 * Reading content or text fills the references with placeholders that carry a word address or a
 * name. ResolveReferences or RelinkByName later swaps these for the setup's items, and every
 * replacement goes through ReplaceReference, which deletes the placeholder being let go. Import
 * keeps readingLyrics and currentVerse between calls, so lines must arrive in file order.
 */
#include "Song.h"

#include "Bank.h"
#include "ByteReader.h"
#include "DisplayText.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "Setup.h"

namespace {
void PutWordAddress(QByteArray &out, const SetupItem *item)
{
    const int wa = item ? item->GetWordAddress() : 0;
    out.append(char((wa >> 8) & 0xFF));
    out.append(char(wa & 0xFF));
}
} // namespace

Song::Song() : SetupItem(ItemSong)
{
    // All five verses exist from the start, so index 0 to 4 needs no size check anywhere below.
    for (int i = 0; i < VerseCount; ++i)
        verses.append(QString());
}

Song::~Song()
{
    ClearReferences();
}

void Song::ClearReferences()
{
    // The casts give the template a concrete T. A placeholder held is deleted; a real item is only
    // let go.
    ReplaceReference(bank, static_cast<Bank *>(nullptr));
    ReplaceReference(defaultPreset, static_cast<Preset *>(nullptr));
    ReplaceReference(presetList, static_cast<PresetGroup *>(nullptr));
}

SetupItem *Song::Clone() const
{
    auto *copy = new Song;
    CopyBaseTo(copy);
    // CopyReference gives the copy placeholders of its own, so deleting either song never frees
    // what the other points to.
    copy->bank = CopyReference(bank);
    copy->defaultPreset = CopyReference(defaultPreset);
    copy->presetList = CopyReference(presetList);
    copy->hasLyrics = hasLyrics;
    copy->verses = verses;
    return copy;
}

bool Song::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    // Earlier references and verses are dropped first, so reading content twice neither leaks
    // placeholders nor keeps old lyrics.
    ClearReferences();
    for (QString &verse : verses)
        verse.clear();
    ByteReader in(content);
    // Layout: one byte that is not read, then three big-endian 16-bit word addresses (default
    // preset, bank, preset list), then a verse count, then each verse as a length byte followed by
    // its codes. A word address of 0 leaves the reference null.
    in.Skip(1);
    if (const int wa = in.U16BE())
        defaultPreset = MakePlaceholder<Preset>(wa, ItemPatch);
    if (const int wa = in.U16BE())
        bank = MakePlaceholder<Bank>(wa);
    if (const int wa = in.U16BE())
        presetList = MakePlaceholder<PresetGroup>(wa, ItemPatchgroup);
    const int count = in.U8();
    hasLyrics = count != 0;
    // A song has five verses; more are read past and dropped. A verse that runs past the
    // end keeps what is there.
    for (int i = 0; i < count && !in.AtEnd(); ++i) {
        const QByteArray codes = in.Take(in.U8());
        if (i < VerseCount)
            verses[i] = DecodeDisplayText(codes);
    }
    return true;
}

bool Song::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    ResolveReference(presetList, map);
    ResolveReference(bank, map);
    ResolveReference(defaultPreset, map);
    return true;
}

void Song::RelinkByName(Setup *target)
{
    if (!target)
        return;
    target->ResolveOrAddBank(bank);
    target->ResolveOrAddPatch(defaultPreset);
    target->ResolveOrAddPresetGroup(presetList);
}

int Song::GetVerseCount() const
{
    // Verse 0 always counts, and the scan stops at the highest non-empty verse. With verses A,
    // empty, C, empty, empty it answers 3, and the empty second verse is still written with length
    // 0.
    for (int i = VerseCount - 1; i >= 1; --i) {
        if (!verses.at(i).isEmpty())
            return i + 1;
    }
    return 1;
}

QByteArray Song::EncodedVerse(int index) const
{
    // The length is one byte: longer verses are cut, in the size as in the bytes.
    return EncodeDisplayText(verses.at(index)).left(MaxVerseLength);
}

int Song::GetContentSize() const
{
    // One leading byte, three two-byte word addresses and the count byte make 8. Each verse adds
    // its length byte and codes, exactly as SerializeContent writes them, so GetSize agrees with
    // Serialize.
    int size = 8;
    if (hasLyrics) {
        for (int i = 0; i < GetVerseCount(); ++i)
            size += 1 + int(EncodedVerse(i).size());
    }
    return size;
}

QByteArray Song::SerializeContent() const
{
    QByteArray out;
    out.append(char(0));
    PutWordAddress(out, defaultPreset);
    PutWordAddress(out, bank);
    PutWordAddress(out, presetList);
    // A song without lyrics writes count 0 even when its verses hold text.
    const int count = hasLyrics ? GetVerseCount() : 0;
    out.append(char(count));
    for (int i = 0; i < count; ++i) {
        const QByteArray codes = EncodedVerse(i);
        out.append(char(codes.size()));
        out.append(codes);
    }
    return out;
}

void Song::SetBank(Bank *newBank)
{
    ReplaceReference(bank, newBank);
}

void Song::SetDefaultPreset(Preset *preset)
{
    ReplaceReference(defaultPreset, preset);
}

void Song::SetPresetList(PresetGroup *group)
{
    ReplaceReference(presetList, group);
}

QString Song::GetVerse(int index) const
{
    return index >= 0 && index < VerseCount ? verses.at(index) : QString();
}

void Song::SetVerse(int index, const QString &text)
{
    if (index >= 0 && index < VerseCount)
        verses[index] = text;
}

void Song::Export(QString &text) const
{
    text += QStringLiteral("* SONG : ") + GetName() + QLatin1Char('\n');
    text +=
        QStringLiteral("  USES BANK ") + (bank ? bank->GetName() : QString()) + QLatin1Char('\n');
    text += QStringLiteral("  DEFAULT PRESET ") +
            (defaultPreset ? defaultPreset->GetName() : QString()) + QLatin1Char('\n');
    text += QStringLiteral("  PRESETLIST ") + (presetList ? presetList->GetName() : QString()) +
            QLatin1Char('\n');
    if (!hasLyrics) {
        text += QStringLiteral("[ no lyrics ]\n");
        return;
    }
    text += QStringLiteral("  LYRICS : \n");
    for (int i = 0; i < GetVerseCount(); ++i) {
        text += QStringLiteral("[ verse %1 ]\n").arg(i + 1);
        const QString &verse = verses.at(i);
        if (verse.isEmpty()) {
            text += QLatin1Char('\n');
            continue;
        }
        // Verses are cut into lines of 20 characters, so a 45-character verse gives lines of 20,
        // 20 and 5.
        for (qsizetype at = 0; at < verse.size(); at += LyricLineLength)
            text += verse.mid(at, LyricLineLength) + QLatin1Char('\n');
    }
    text += QStringLiteral("[ end of lyrics ]\n");
}

bool Song::Import(const QString &rawLine, QString &error)
{
    error.clear();
    // Lines are trimmed, so the two-blank indent that Export puts before USES BANK and the other
    // keys does not stop the prefixes from matching.
    const QString line = rawLine.trimmed();
    if (line.startsWith(QLatin1String("USES BANK "))) {
        const QString rest = line.mid(10).trimmed();
        // An empty name keeps the reference already held.
        if (!rest.isEmpty())
            SetBank(MakeNamedPlaceholder<Bank>(rest));
    } else if (line.startsWith(QLatin1String("DEFAULT PRESET "))) {
        const QString rest = line.mid(15).trimmed();
        if (!rest.isEmpty())
            SetDefaultPreset(MakeNamedPlaceholder<Preset>(rest, ItemPatch));
    } else if (line.startsWith(QLatin1String("PRESETLIST "))) {
        const QString rest = line.mid(11).trimmed();
        if (!rest.isEmpty())
            SetPresetList(MakeNamedPlaceholder<PresetGroup>(rest, ItemPatchgroup));
    } else if (line.startsWith(QLatin1String("LYRICS :"))) {
        // Lyrics read from text are part of the song, so they survive the next save.
        readingLyrics = true;
        hasLyrics = true;
    } else if (line.startsWith(QLatin1String("[ end of lyrics ]")) ||
               line.startsWith(QLatin1String("[ no lyrics ]"))) {
        readingLyrics = false;
    } else if (readingLyrics && line.startsWith(QLatin1String("[ verse "))) {
        // Only the one character after "[ verse " is read, so "[ verse 3 ]" gives 3.
        const int number = line.mid(8, 1).toInt();
        // A verse the song cannot hold is skipped with its lines.
        currentVerse = number >= 1 && number <= VerseCount ? number : 0;
        if (currentVerse)
            verses[currentVerse - 1].clear();
    } else if (readingLyrics && currentVerse >= 1) {
        // Padding each line to 20 characters rebuilds the fixed-width verse that Export split:
        // HELLO is stored with 15 blanks after it. Longer lines are kept whole.
        verses[currentVerse - 1] += line.leftJustified(LyricLineLength, QLatin1Char(' '));
    }
    return true;
}
