#pragma once

#include "SetupItem.h"

#include <QStringList>

class Bank;
class Preset;
class PresetGroup;

// A bank, a default preset, a preset list and up to five verses of lyrics for the display.
class Song : public SetupItem
{
    Q_OBJECT

public:
    static constexpr int VerseCount = 5;
    // A verse carries a one-byte length in the content.
    static constexpr int MaxVerseLength = 255;
    static constexpr int LyricLineLength = 20;

    Song();
    ~Song() override;

    SetupItem *Clone() const override;
    bool DeserializeContent(const QByteArray &content, QString &error) override;
    bool ResolveReferences(const WordAddressMap &map, QString &error) override;
    void RelinkByName(Setup *target) override;
    int GetContentSize() const override;
    QByteArray SerializeContent() const override;

    Bank *GetBank() const { return bank; }
    void SetBank(Bank *newBank);
    Preset *GetDefaultPreset() const { return defaultPreset; }
    void SetDefaultPreset(Preset *preset);
    PresetGroup *GetPresetList() const { return presetList; }
    void SetPresetList(PresetGroup *group);
    bool HasLyrics() const { return hasLyrics; }
    void SetHasLyrics(bool on) { hasLyrics = on; }
    // Verse 0 to 4; empty for any other index.
    QString GetVerse(int index) const;
    void SetVerse(int index, const QString &text);
    const QStringList &GetVerses() const { return verses; }

    // Verses written: 1 + the highest position 1 to 4 of a non-empty verse, at least 1.
    int GetVerseCount() const;

    void Export(QString &text) const;
    bool Import(const QString &line, QString &error);

private:
    QByteArray EncodedVerse(int index) const;
    void ClearReferences();

    Bank *bank = nullptr;
    Preset *defaultPreset = nullptr;
    PresetGroup *presetList = nullptr;
    bool hasLyrics = false;
    QStringList verses;
    // State of a text import between lines.
    bool readingLyrics = false;
    int currentVerse = 0;
};
