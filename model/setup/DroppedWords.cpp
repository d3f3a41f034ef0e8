/*
 * Collects what a change drops as a list of entries and turns them into one English sentence.
 * AddPreset and the AddPresetAspect overloads find or create a preset entry and insert the preset
 * index into it, sorted and without repeats. AddSetting appends a setting once per text. Phrases
 * merges plain aspects that are lost by exactly the same presets and turns each group into a
 * phrase with its own number. Text then joins the phrases and chooses "is" or "are".
 */
#include "DroppedWords.h"

#include <algorithm>

DroppedWords::Entry &DroppedWords::PresetEntry(const QString &singular, const QString &plural,
                                               bool singularIsPlural, bool pluralIsPlural,
                                               const QString &which)
{
    // Settings are skipped, and the match uses only the singular and `which`. A later call with
    // the same singular therefore keeps the plural form and number flags of the first call. The
    // returned reference points into entries and holds only until entries next grows.
    for (Entry &entry : entries)
        if (!entry.isSetting && entry.singular == singular && entry.which == which)
            return entry;
    entries.append({singular, plural, {}, false, singularIsPlural, pluralIsPlural, which});
    return entries.last();
}

namespace {
// Keeps the list ascending and free of repeats, as PresetWords expects: inserting 5 into {3, 7}
// gives {3, 5, 7}, and inserting 3 again changes nothing.
void InsertPreset(QList<int> &presets, int preset)
{
    const auto at = std::lower_bound(presets.begin(), presets.end(), preset);
    if (at == presets.end() || *at != preset)
        presets.insert(at, preset);
}
} // namespace

void DroppedWords::AddPresetAspect(const QString &singular, const QString &plural, int preset)
{
    InsertPreset(PresetEntry(singular, plural, false, true).presets, preset);
}

void DroppedWords::AddPresetAspect(const QString &words, Number number, int preset)
{
    // A noun said alike for any count uses the same text and the same verb number for both forms.
    const bool plural = number == Number::Plural;
    InsertPreset(PresetEntry(words, words, plural, plural).presets, preset);
}

void DroppedWords::AddPresetAspect(const QString &words, Number number, int preset,
                                   const QString &which)
{
    const bool plural = number == Number::Plural;
    InsertPreset(PresetEntry(words, words, plural, plural, which).presets, preset);
}

void DroppedWords::AddPreset(int preset)
{
    // Every whole preset lands in one shared entry, because PresetEntry matches on the empty
    // nouns. Phrases says that entry as just its preset words.
    AddPresetAspect(QString(), Number::Plural, preset);
}

void DroppedWords::AddSetting(const QString &words, bool plural)
{
    // Settings are matched by text only, so a repeated setting keeps the plural flag of its first
    // call.
    for (const Entry &entry : std::as_const(entries))
        if (entry.isSetting && entry.singular == words)
            return;
    entries.append({words, words, {}, true, plural, plural});
}

QList<DroppedWords::Phrase> DroppedWords::Phrases() const
{
    // Aspects lost by the same presets are said once: "the name and kind of preset 15". Part
    // of an aspect is said on its own: "the name of preset 3 and the commands of preset 3
    // that switch preset 6".
    const auto isAspect = [](const Entry &e) {
        // Only plain aspects may merge: an entry with `which`, a setting or the whole-preset entry
        // always forms a group of its own.
        return !e.isSetting && !e.singular.isEmpty() && e.which.isEmpty();
    };
    QList<QList<const Entry *>> groups;
    for (const Entry &entry : entries) {
        // Groups keep the order in which their first entry was added. An aspect joins a group only
        // when the group's first entry lost exactly the same sorted preset list.
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const auto &group) {
            return isAspect(entry) && isAspect(*group.first()) &&
                   group.first()->presets == entry.presets;
        });
        if (same != groups.end())
            same->append(&entry);
        else
            groups.append({&entry});
    }
    QList<Phrase> phrases;
    for (const QList<const Entry *> &group : groups) {
        const Entry &first = *group.first();
        // A setting is said as it was given, with its own number.
        if (first.isSetting) {
            phrases.append({first.singular, first.singularIsPlural});
            continue;
        }
        const QString presets = PresetWords(first.presets);
        // The whole-preset entry becomes "preset 12" or "presets 12 and 40", plural from two
        // presets on.
        if (first.singular.isEmpty()) {
            phrases.append({presets, first.presets.size() > 1});
            continue;
        }
        const bool several = first.presets.size() > 1;
        // With several presets each noun takes its plural form, so "name" becomes "names of
        // presets 3 and 5".
        QStringList nouns;
        for (const Entry *aspect : group)
            nouns << (several ? aspect->plural : aspect->singular);
        // The verb follows the noun, not the count of presets: "the stomp states of preset
        // 12 are", "the toggling of presets 3 and 7 is".
        const bool plural =
            group.size() > 1 || (several ? first.pluralIsPlural : first.singularIsPlural);
        // Example: name and kind lost by preset 15 give "the name and kind of preset 15", plural
        // because the group has two nouns.
        QString text = QStringLiteral("the %1 of %2").arg(JoinWords(nouns), presets);
        if (!first.which.isEmpty())
            text += QLatin1Char(' ') + first.which;
        phrases.append({text, plural});
    }
    return phrases;
}

QString DroppedWords::Text() const
{
    const QList<Phrase> phrases = Phrases();
    if (phrases.isEmpty())
        return QString();
    QStringList words;
    for (const Phrase &phrase : phrases)
        words << phrase.text;
    // Two or more phrases always take "are"; a single phrase keeps its own number.
    const bool plural = phrases.size() > 1 || phrases.first().plural;
    return JoinWords(words) +
           (plural ? QStringLiteral(" are dropped") : QStringLiteral(" is dropped"));
}

QString DroppedWords::JoinWords(const QStringList &words)
{
    // An empty list gives an empty string through value(0), and a single word is returned
    // unchanged.
    if (words.size() < 2)
        return words.value(0);
    // Example: {"a", "b", "c"} gives "a, b and c".
    return QStringList(words.begin(), words.end() - 1).join(QStringLiteral(", ")) +
           QStringLiteral(" and ") + words.last();
}

QString DroppedWords::PresetWords(const QList<int> &indexes)
{
    QStringList runs;
    // Splits the indexes into runs of consecutive values and shows each one from 1. Example: {0,
    // 1, 2, 11} gives the runs "1 to 3" and "12", so the result is "presets 1 to 3 and 12".
    for (qsizetype i = 0; i < indexes.size();) {
        qsizetype j = i;
        // The indexes must be ascending for runs to be found; unsorted input only yields shorter
        // runs.
        while (j + 1 < indexes.size() && indexes[j + 1] == indexes[j] + 1)
            ++j;
        const int first = indexes[i] + 1;
        const int last = indexes[j] + 1;
        // A run of exactly two is said as two numbers: {2, 3} gives "3" and "4", then "presets 3
        // and 4".
        if (j == i)
            runs << QString::number(first);
        else if (j == i + 1)
            runs << QString::number(first) << QString::number(last);
        else
            runs << QStringLiteral("%1 to %2").arg(first).arg(last);
        i = j + 1;
    }
    if (runs.isEmpty())
        return QString();
    // The choice between "preset" and "presets" follows the count of indexes, not the count of
    // runs.
    return (indexes.size() > 1 ? QStringLiteral("presets ") : QStringLiteral("preset ")) +
           JoinWords(runs);
}
