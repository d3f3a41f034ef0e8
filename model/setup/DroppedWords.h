#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a change drops, in the user's words: whole presets ("presets 12 and 40"), what
// presets lose ("the names of presets 3 and 5", "the stomp states of preset 12") and
// settings ("stompbox mode"). Preset numbers are shown from 1, as the picture numbers them.
// Entries are said in the order they were first added.
class DroppedWords
{
public:
    // The number of a noun said the same for one preset and for several.
    enum class Number { Singular, Plural };

    // Preset (an index from 0) loses something of the aspect: `singular` and `plural` name
    // it for one preset and for several ("name"/"names"); the presets that lose the same
    // aspect are said together.
    void AddPresetAspect(const QString &singular, const QString &plural, int preset);
    // The same for an aspect said alike for any count, whose verb follows the noun's own
    // number: "the stomp states of preset 12 are", "the toggling of presets 3 and 7 is".
    void AddPresetAspect(const QString &words, Number number, int preset);
    // The same for part of an aspect, which `which` narrows down after the presets: "the
    // commands of preset 3 that switch preset 6". Presets that lose the same part are said
    // together, apart from what else they lose.
    void AddPresetAspect(const QString &words, Number number, int preset, const QString &which);
    // The whole preset goes.
    void AddPreset(int preset);
    // Anything else: "stompbox mode", "the note velocity"; plural for "the pedal assignments".
    void AddSetting(const QString &words, bool plural = false);

    bool IsEmpty() const { return entries.isEmpty(); }
    // "the names of presets 3 and 5 and stompbox mode are dropped"; empty when nothing goes.
    QString Text() const;

    // "preset 12", "presets 1 to 3 and 12", for preset indexes in ascending order.
    static QString PresetWords(const QList<int> &indexes);
    // "a, b and c".
    static QString JoinWords(const QStringList &words);

private:
    struct Entry
    {
        // Empty for a setting; "" and "" with presets for whole presets.
        QString singular;
        QString plural;
        QList<int> presets;
        bool isSetting = false;
        // The number of each form, as the verb follows it.
        bool singularIsPlural = false;
        bool pluralIsPlural = true;
        // Said after the presets, for part of an aspect ("that switch preset 6").
        QString which = {};
    };
    struct Phrase
    {
        QString text;
        bool plural;
    };
    Entry &PresetEntry(const QString &singular, const QString &plural, bool singularIsPlural,
                       bool pluralIsPlural, const QString &which = QString());
    QList<Phrase> Phrases() const;

    QList<Entry> entries;
};
