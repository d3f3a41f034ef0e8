#pragma once

#include "SetupItem.h"

#include <QList>

class SetlistSong;

// An ordered run of songs, each of which may be skipped. Owns its entries.
class SetList : public SetupItem
{
    Q_OBJECT

public:
    SetList();
    ~SetList() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    QList<SetlistSong *> &GetSongs() { return songs; }
    const QList<SetlistSong *> &GetSongs() const { return songs; }
    // Takes ownership of the new entries; the old ones are deleted unless they are kept.
    void SetSongs(const QList<SetlistSong *> &newSongs);

    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    QList<SetlistSong *> songs;
};
