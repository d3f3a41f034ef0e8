/*
 * Holds one set-list entry's song. The destructor and SetSong delete the song only when it is a
 * registered placeholder, and Clone gives the copy a placeholder of its own.
 */
#include "SetlistSong.h"

#include "Song.h"

SetlistSong::SetlistSong() : SetupItem(ItemSong) {}

SetlistSong::SetlistSong(Song *entrySong, int skipValue)
    : SetupItem(ItemSong), skip(skipValue), song(entrySong)
{}

SetlistSong::~SetlistSong()
{
    DropPlaceholder(song);
}

SetupItem *SetlistSong::Clone() const
{
    return new SetlistSong(CopyReference(song), skip);
}

QString SetlistSong::GetSongName() const
{
    return song ? song->GetName() : QString();
}

void SetlistSong::SetSong(Song *newSong)
{
    ReplaceReference(song, newSong);
}
