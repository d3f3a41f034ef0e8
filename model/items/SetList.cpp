/*
 * Holds a set list's song entries, each owned here, pointing to a song of the setup and carrying a
 * skip flag, and converts them to and from content bytes and text. Reading bytes or text creates
 * placeholder songs that ResolveReferences or RelinkByName later replace. ResolveReferences
 * deletes entries whose song does not resolve. The content is a zero byte and a little-endian
 * 16-bit count, then three bytes per entry: the skip flag and a big-endian word address.
 */
#include "SetList.h"

#include "ByteReader.h"
#include "SetlistSong.h"
#include "Setup.h"
#include "Song.h"

SetList::SetList() : SetupItem(ItemSetlist) {}

SetList::~SetList()
{
    qDeleteAll(songs);
}

void SetList::SetSongs(const QList<SetlistSong *> &newSongs)
{
    // Entries that also appear in the new list are kept and the others are deleted; the list then
    // owns every entry of newSongs.
    for (SetlistSong *entry : std::as_const(songs)) {
        if (!newSongs.contains(entry))
            delete entry;
    }
    songs = newSongs;
}

SetupItem *SetList::Clone() const
{
    auto *copy = new SetList;
    CopyBaseTo(copy);
    copy->songs.reserve(songs.size());
    for (const SetlistSong *entry : songs)
        copy->songs.append(static_cast<SetlistSong *>(entry->Clone()));
    return copy;
}

bool SetList::DeserializeContent(const QByteArray &content, QString &error)
{
    error.clear();
    qDeleteAll(songs);
    songs.clear();
    ByteReader in(content);
    // The leading byte is ignored; SerializeContent writes 0 there.
    in.Skip(1);
    // The count is bounded by the entries really present.
    const int count = in.BoundedCount(in.U16LE(), 3);
    songs.reserve(count);
    for (int i = 0; i < count; ++i) {
        // Only a flag of exactly 1 marks a skip. E.g. 00 02 00 01 00 10 00 00 20 gives two songs,
        // the first at 0x0010 and skipped.
        const int skip = in.U8() == 1 ? 1 : 0;
        songs.append(new SetlistSong(MakePlaceholder<Song>(in.U16BE()), skip));
    }
    return true;
}

bool SetList::ResolveReferences(const WordAddressMap &map, QString &error)
{
    error.clear();
    for (auto it = songs.begin(); it != songs.end();) {
        ResolveReference((*it)->SongRef(), map);
        // An entry whose song did not resolve is deleted and removed, and the iterator continues
        // from erase's result.
        if ((*it)->GetSong()) {
            ++it;
        } else {
            delete *it;
            it = songs.erase(it);
        }
    }
    return true;
}

void SetList::RelinkByName(Setup *target)
{
    if (!target)
        return;
    for (SetlistSong *entry : std::as_const(songs))
        target->ResolveOrAddSong(entry->SongRef());
}

int SetList::GetContentSize() const
{
    // A 3-byte header plus 3 bytes per entry.
    return 3 * (int(songs.size()) + 1);
}

QByteArray SetList::SerializeContent() const
{
    const int count = int(songs.size());
    QByteArray out;
    out.reserve(3 * (count + 1));
    out.append(char(0));
    // The count is written low byte first, matching the U16LE read.
    out.append(char(count & 0xFF));
    out.append(char((count >> 8) & 0xFF));
    for (const SetlistSong *entry : songs) {
        const int wa = entry->GetSong() ? entry->GetSong()->GetWordAddress() : 0;
        out.append(char(entry->IsSkipped() == 1 ? 0x01 : 0x00));
        out.append(char((wa >> 8) & 0xFF));
        out.append(char(wa & 0xFF));
    }
    return out;
}

void SetList::Export(QString &text) const
{
    text += QStringLiteral("* SETLIST : ") + GetName() + QLatin1Char('\n');
    text += QStringLiteral(";-------------------------------\n");
    for (const SetlistSong *entry : songs) {
        // Names are padded to 17 columns so the [SKIP] marks line up.
        text += entry->GetSongName().leftJustified(17, QLatin1Char(' '));
        if (entry->IsSkipped() == 1)
            text += QStringLiteral("[SKIP]");
        text += QLatin1Char('\n');
    }
}

bool SetList::Import(const QString &line, QString &error)
{
    error.clear();
    static const QLatin1String skipMark("[SKIP]");
    int skip = 0;
    QString songName;
    // A trailing [SKIP] is cut off before the name is trimmed, and it marks the song as skipped.
    if (line.endsWith(skipMark)) {
        songName = line.left(line.size() - skipMark.size()).trimmed();
        skip = 1;
    } else {
        songName = line.trimmed();
    }
    songs.append(new SetlistSong(MakeNamedPlaceholder<Song>(songName), skip));
    return true;
}
