#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Preset;
class Setup;
class SetupItem;

// Reads the text forms of a module setup into a newly created setup (its fixed presets
// not yet used): the preset text
// (global lines, pedal summaries, fixed presets) and the full sectioned text. A file that
// cannot be read or that holds no header of its kind is refused before the setup is
// touched; any failure answers false with the reason in the setup's lastError.
class SetupTextReader
{
public:
    // A larger text is refused before it is read: the preset text of a setup of the largest
    // image holds about 1.4 MB.
    static constexpr qint64 MaxFileSize = 32 * 1024 * 1024;

    explicit SetupTextReader(Setup &setup) : setup(setup) {}

    bool ImportPresetText(const QString &path);
    bool ImportTextFull(const QString &path);
    // The same on text already in memory; name is what messages call it.
    bool ImportPresetTextData(const QByteArray &data, const QString &name);
    bool ImportTextFullData(const QByteArray &data, const QString &name);

    // Applies a fixed-preset header line to preset and puts it in its slot. The preset the
    // slot held goes, wherever this import had listed it. False, with preset not taken,
    // when the line names no valid bank and switch.
    bool PlaceFixedPreset(Preset *preset, const QString &line);

    // Latin-1 lines; a CR before the LF is dropped.
    static QStringList SplitLines(const QByteArray &data);

private:
    bool ReadFile(const QString &path, QByteArray &data);
    bool ReadPresetLines(const QStringList &lines);
    bool ReadFullLines(const QStringList &lines);
    bool ReadPedalSummary(const QString &line);
    // Full format: a header line of the section gives its new or found item.
    bool StartItem(int section, const QString &line, SetupItem *&current, bool &matched);
    // Relinks what the import listed and builds the image.
    bool Finish();
    bool TooMany(int type);
    void ResetFixedPresets();

    Setup &setup;
};
