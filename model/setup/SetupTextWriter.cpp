/*
 * Builds the text forms of a setup from its global data and typed item lists. Every whole-file
 * method writes the common header first, then adds sections, each opened by a banner, and each
 * item in a section is exported by its own class. Preset text holds the global lines, pedal
 * summaries and fixed presets; full text exports every list in a fixed order; setlist text holds
 * only the setlists. WriteFile turns the result into Latin-1 bytes through QSaveFile. The
 * switch-text helpers follow a bank's derived-from chain up to two levels to show what a switch
 * inherits.
 */
#include "SetupTextWriter.h"

#include "Bank.h"
#include "BankList.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "Preset.h"
#include "PresetGroup.h"
#include "SetList.h"
#include "Setup.h"
#include "Song.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The title is padded to this width, so with the 9-character lead and the 5-character tail a title
// line is 64 characters, the same as RuleLine; a longer title is not cut and pushes the tail to
// the right.
constexpr int TitleWidth = 50;
// Header fields are padded to this width: an 18-character lead, a 40-character field and the
// closing " =====" also make 64 characters.
constexpr int FieldWidth = 40;
} // namespace

QString SetupTextWriter::RuleLine()
{
    return QLatin1Char(';') + QString(63, QLatin1Char('='));
}

QString SetupTextWriter::DashLine()
{
    return QLatin1Char(';') + QString(63, QLatin1Char('-'));
}

QString SetupTextWriter::TitleLine(const QString &title)
{
    return QStringLiteral(";=====   ") + title.leftJustified(TitleWidth, QLatin1Char(' ')) +
           QStringLiteral("=====");
}

void SetupTextWriter::AppendBanner(QString &text, const QString &title)
{
    text += RuleLine() + QLatin1Char('\n');
    text += TitleLine(title) + QLatin1Char('\n');
    text += RuleLine() + QLatin1Char('\n');
    text += QLatin1Char('\n');
}

QString SetupTextWriter::HeaderFileName(const QString &path)
{
    // Cuts after the later of the last '/' and the last '\\'. With neither present both are -1, so
    // the whole path is kept. Example: "C:\\a/b.v2.txt" gives "b.v2.txt".
    QString name = path.mid(
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last dot is removed, so "b.v2.txt" becomes "b.v2" and ".txt" becomes empty.
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void SetupTextWriter::TextHeader(QString &text, const QString &path, const QDate &date) const
{
    // Any controller type other than ControllerDHFCB gets the Duskhammer2 title.
    const bool dhFcb = setup.globalData->CONTROLLER_TYPE == ControllerDHFCB;
    text += RuleLine() + QLatin1Char('\n');
    text +=
        TitleLine(dhFcb ? QStringLiteral("DH-FCB setup") : QStringLiteral("Duskhammer2 setup")) +
        QLatin1Char('\n');
    text += TitleLine(QString()) + QLatin1Char('\n');
    text += QStringLiteral(";===== Filename : %1 =====\n")
                .arg(HeaderFileName(path).leftJustified(FieldWidth, QLatin1Char(' ')));
    text += QStringLiteral(";===== Created  : %1 =====\n")
                .arg(date.toString(QStringLiteral("dd/MM/yyyy"))
                         .leftJustified(FieldWidth, QLatin1Char(' ')));
    // The version is split into its high and low four bits: 35 (0x23) prints "2.3". The minor part
    // is padded to 38 so that a one-digit major part plus the dot fills the 40-character field.
    text += QStringLiteral(";===== Version  : %1.%2 =====\n")
                .arg(setup.version / 16)
                .arg(QString::number(setup.version % 16).leftJustified(38, QLatin1Char(' ')));
    text += RuleLine() + QLatin1Char('\n');
    text += QLatin1Char('\n');
}

void SetupTextWriter::ExportExprPedalSection(QString &text, bool summary) const
{
    AppendBanner(text, QStringLiteral("EXPRESSIONPEDAL DATA"));
    for (const SetupItem *item : std::as_const(*setup.ListForType(ItemExprPedal))) {
        const auto *pedal = static_cast<const ExpressionPedalSetup *>(item);
        // The summary form puts no dash line between pedals; the full form follows each pedal with
        // one.
        if (summary) {
            pedal->ExportSummary(text);
        } else {
            pedal->Export(text);
            text += DashLine() + QLatin1Char('\n');
        }
    }
    text += QLatin1Char('\n');
}

void SetupTextWriter::ExportPresetSection(QString &text, bool fixedPresets, bool pcOffset) const
{
    // The full listing of every preset takes the PC offset from the global data, not from
    // pcOffset.
    if (!fixedPresets) {
        const bool pc = setup.globalData->PC_OFFSET;
        AppendItemSection(text, QStringLiteral("PRESET DATA"), ItemAnyPreset,
                          [pc](QString &out, const SetupItem *item) {
                              static_cast<const Preset *>(item)->Export(out, pc, false, 0);
                          });
        return;
    }
    AppendBanner(text, QStringLiteral("PRESET DATA"));
    // Never past the last fixed preset, whatever NUM_BANKS says.
    const int banks = setup.globalData->FixedPresetBanks();
    // Fixed presets go out in slot order, each given the pcOffset argument and its index and
    // followed by a blank line.
    for (int index = 0; index < banks * Setup::FixedPresetsPerBank; ++index) {
        setup.FixedPreset(index)->Export(text, pcOffset, true, index);
        text += QLatin1Char('\n');
    }
}

template <class Writer>
void SetupTextWriter::AppendItemSection(QString &text, const QString &title, int type,
                                        Writer write) const
{
    // Each item is written by the given writer and followed by a dash line. The section ends with
    // one blank line, even when the list is empty.
    AppendBanner(text, title);
    for (const SetupItem *item : std::as_const(*setup.ListForType(type))) {
        write(text, item);
        text += DashLine() + QLatin1Char('\n');
    }
    text += QLatin1Char('\n');
}

void SetupTextWriter::ExportMacroSection(QString &text) const
{
    const bool pc = setup.globalData->PC_OFFSET;
    AppendItemSection(text, QStringLiteral("MACROS"), ItemMacro,
                      [pc](QString &out, const SetupItem *item) {
                          static_cast<const MessageGroup *>(item)->Export(out, pc);
                      });
}

void SetupTextWriter::ExportPresetGroupSection(QString &text) const
{
    AppendItemSection(text, QStringLiteral("PRESETGROUP DATA"), ItemAnyPresetgroup,
                      [](QString &out, const SetupItem *item) {
                          static_cast<const PresetGroup *>(item)->Export(out);
                      });
}

void SetupTextWriter::ExportBankSection(QString &text) const
{
    AppendItemSection(
        text, QStringLiteral("BANK DATA"), ItemBank,
        [](QString &out, const SetupItem *item) { static_cast<const Bank *>(item)->Export(out); });
}

void SetupTextWriter::ExportSongSection(QString &text) const
{
    AppendItemSection(
        text, QStringLiteral("SONG DATA"), ItemSong,
        [](QString &out, const SetupItem *item) { static_cast<const Song *>(item)->Export(out); });
}

void SetupTextWriter::ExportBanklistSection(QString &text) const
{
    AppendItemSection(text, QStringLiteral("BANKLIST DATA"), ItemBanklist,
                      [](QString &out, const SetupItem *item) {
                          static_cast<const BankList *>(item)->Export(out);
                      });
}

void SetupTextWriter::ExportSetlistSection(QString &text) const
{
    AppendItemSection(text, QStringLiteral("SETLIST DATA"), ItemSetlist,
                      [](QString &out, const SetupItem *item) {
                          static_cast<const SetList *>(item)->Export(out);
                      });
}

QString SetupTextWriter::PresetText(const QString &path, bool pcOffset, const QDate &date) const
{
    QString text;
    TextHeader(text, path, date);
    // pcOffset reaches the global lines and the fixed presets alike.
    setup.globalData->ExportText(text, pcOffset);
    ExportExprPedalSection(text, true);
    ExportPresetSection(text, true, pcOffset);
    return text;
}

QString SetupTextWriter::FullText(const QString &path, const QDate &date) const
{
    QString text;
    TextHeader(text, path, date);
    setup.globalData->ExportTextFull(text);
    // The section order after the global data is macros, presets, pedals, preset groups, banks,
    // songs, banklists, setlists.
    ExportMacroSection(text);
    ExportPresetSection(text, false, false);
    ExportExprPedalSection(text, false);
    ExportPresetGroupSection(text);
    ExportBankSection(text);
    ExportSongSection(text);
    ExportBanklistSection(text);
    ExportSetlistSection(text);
    return text;
}

QString SetupTextWriter::SetlistsText(const QString &path, const QDate &date) const
{
    QString text;
    TextHeader(text, path, date);
    ExportSetlistSection(text);
    return text;
}

bool SetupTextWriter::WriteFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    // Success is known by reason staying null; each failing step fills it from the file's
    // errorString.
    QString reason;
    if (!file.open(QIODevice::WriteOnly)) {
        reason = file.errorString();
    } else {
        const QByteArray bytes = text.toLatin1();
        if (file.write(bytes) != bytes.size()) {
            reason = file.errorString();
            // A short write cancels, so no commit follows and the target is not replaced.
            file.cancelWriting();
        } else if (!file.commit()) {
            reason = file.errorString();
        }
    }
    if (reason.isNull())
        return true;
    if (error)
        *error = QCoreApplication::translate("Setup", "Cannot write %1: %2")
                     .arg(QFileInfo(path).fileName(), reason);
    return false;
}

namespace {
// The entry of key in the bank's own map, or an empty pointer.
SetupItem *OwnEntry(const Bank *bank, int key)
{
    return bank ? bank->GetSwitchMap().value(key, nullptr) : nullptr;
}
} // namespace

QString SetupTextWriter::SwitchAssignmentText(const Bank *bank, int kind, int number,
                                              int slaveIndex, bool externalPair) const
{
    const int key = Bank::SwitchKey(kind, number, slaveIndex);
    int level = 0;
    SetupItem *item = OwnEntry(bank, key);
    // Looks in the bank's own map, then its parent's, then its grandparent's. Level counts how far
    // up the entry was found and picks the marker below.
    if (!item && bank && bank->GetDerivedFrom()) {
        const Bank *parent = bank->GetDerivedFrom();
        item = OwnEntry(parent, key);
        level = 1;
        if (!item && parent->GetDerivedFrom()) {
            item = OwnEntry(parent->GetDerivedFrom(), key);
            level = 2;
        }
    }
    // With no entry anywhere, a derived bank still shows the single-bracket marker around "- - -".
    if (!item)
        level = bank && bank->GetDerivedFrom() ? 1 : 0;

    QString label;
    // Kind 1: 11 and 12 read DN and UP; others are two digits, so 3 gives "03".
    if (kind == 1) {
        label = number == 11   ? QStringLiteral("DN")
                : number == 12 ? QStringLiteral("UP")
                               : QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    } else if (kind == 2) {
        // Kind 2 numbers go in pairs: 5 and 6 both give 3. With externalPair, odd numbers get A
        // and even numbers get B; otherwise a space follows. So 5 gives "3A" or "3 ".
        label = QString::number((number + 1) / 2) +
                (externalPair ? (number % 2 ? QStringLiteral("A") : QStringLiteral("B"))
                              : QStringLiteral(" "));
    } else {
        // Other kinds: 14 and 15 read DN and UP when USE_UPDWN_FOR_PRESETS is set, otherwise D1
        // and D2.
        const bool upDown = setup.globalData->USE_UPDWN_FOR_PRESETS;
        if (number == 14)
            label = upDown ? QStringLiteral("DN") : QStringLiteral("D1");
        else if (number == 15)
            label = upDown ? QStringLiteral("UP") : QStringLiteral("D2");
        else
            label = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    }

    // Each marker adds the same eight characters around the value, so the column stays aligned at
    // any level. It is indexed by level 0, 1 or 2.
    static const char *const markers[] = {" :   %1   ", " : [ %1 ] ", " :[[ %1 ]]"};
    // The value is padded to 16. Example: if a derived bank's parent maps the key to "Lead",
    // switch 3 of kind 1 shows "03 : [ Lead" with padding and " ] ".
    const QString value = !item                         ? QStringLiteral("- - -")
                          : Bank::IsClearedSwitch(item) ? QStringLiteral("-----")
                                                        : item->GetName();
    return label +
           QString::fromLatin1(markers[level]).arg(value.leftJustified(16, QLatin1Char(' ')));
}

QString SetupTextWriter::InheritedSwitchText(const Bank *bank, int key)
{
    // Unlike SwitchAssignmentText, this skips the bank's own map and looks only at the parent,
    // then the grandparent. A bank with no parent gives plain "inherit".
    QString text = QStringLiteral("inherit");
    if (!bank || !bank->GetDerivedFrom())
        return text;
    const Bank *parent = bank->GetDerivedFrom();
    SetupItem *item = OwnEntry(parent, key);
    if (!item)
        item = OwnEntry(parent->GetDerivedFrom(), key);
    if (item)
        text += Bank::IsClearedSwitch(item) ? QStringLiteral(" : -----")
                                            : QStringLiteral(" : ") + item->GetName();
    return text;
}
