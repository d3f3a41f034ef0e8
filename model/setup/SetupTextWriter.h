#pragma once

#include <QDate>
#include <QString>

class Bank;
class Setup;

// The text forms of a module setup: the preset text (global lines, pedal summaries and the
// fixed presets of the banks in use) and the full sectioned text of every item list. Only
// reads the setup. Text is Latin-1 with LF line ends.
class SetupTextWriter
{
public:
    explicit SetupTextWriter(Setup &setup) : setup(setup) {}

    // Whole files as text. The header carries the file name of path and the date.
    QString PresetText(const QString &path, bool pcOffset,
                       const QDate &date = QDate::currentDate()) const;
    QString FullText(const QString &path, const QDate &date = QDate::currentDate()) const;
    QString SetlistsText(const QString &path, const QDate &date = QDate::currentDate()) const;

    void TextHeader(QString &text, const QString &path,
                    const QDate &date = QDate::currentDate()) const;
    void ExportExprPedalSection(QString &text, bool summary) const;
    void ExportPresetSection(QString &text, bool fixedPresets, bool pcOffset) const;
    void ExportMacroSection(QString &text) const;
    void ExportPresetGroupSection(QString &text) const;
    void ExportBankSection(QString &text) const;
    void ExportSongSection(QString &text) const;
    void ExportBanklistSection(QString &text) const;
    void ExportSetlistSection(QString &text) const;

    // What a bank's switch holds, marked own, inherited or inherited twice.
    QString SwitchAssignmentText(const Bank *bank, int kind, int number, int slaveIndex,
                                 bool externalPair) const;
    static QString InheritedSwitchText(const Bank *bank, int key);

    // The name the header shows: no folder (either separator), no extension.
    static QString HeaderFileName(const QString &path);
    static QString RuleLine();
    static QString DashLine();
    // ";=====   title ... =====" with "=====" in columns 59 to 63.
    static QString TitleLine(const QString &title);
    static void AppendBanner(QString &text, const QString &title);

    // Writes text as Latin-1 in one step: the old file stays whole when anything fails.
    // On failure error (when given) says why.
    static bool WriteFile(const QString &path, const QString &text, QString *error);

private:
    template <class Writer>
    void AppendItemSection(QString &text, const QString &title, int type, Writer write) const;

    Setup &setup;
};
