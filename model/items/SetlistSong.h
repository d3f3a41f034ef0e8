#pragma once

#include "SetupItem.h"

class Song;

// One entry of a set list: a song and whether it is skipped. Never an item of a setup list.
class SetlistSong : public SetupItem
{
    Q_OBJECT

public:
    SetlistSong();
    SetlistSong(Song *song, int skip);
    ~SetlistSong() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &, QString &) override { return false; }
    bool ResolveReferences(const WordAddressMap &, QString &) override { return false; }
    void RelinkByName(Setup *) override {}
    int GetContentSize() const override { return 0; }
    QByteArray SerializeContent() const override { return {}; }

    // The name of the song; empty without one.
    virtual QString GetSongName() const;
    QString GetName() const override { return GetSongName(); }

    Song *GetSong() const { return song; }
    // Replaces the song; a placeholder held before is deleted.
    void SetSong(Song *newSong);
    // The reference itself, for resolving and relinking by the set list.
    Song *&SongRef() { return song; }
    int IsSkipped() const { return skip; }
    void SetSkipped(int value) { skip = value; }

private:
    int skip = 0;
    Song *song = nullptr;
};
