/*
 * Tests the conversion of a module setup to and from text: the header and banners, the preset text
 * for fixed presets, the full text of all lists, and the switch assignment texts. Most tests build
 * a Setup, render it with SetupTextWriter through the helpers below, read it into a fresh Setup
 * with SetupTextReader, and render again. A round trip therefore passes only when writer and
 * reader agree character for character. Refused imports are checked through the Setup's lastError
 * and through values that must stay as they were. Every writer call here gets the fixed kDate, so
 * only real file exports carry today's date.
 */
#include "Bank.h"
#include "Command.h"
#include "CustomMessage.h"
#include "DataVariable.h"
#include "DummyItem.h"
#include "ExpressionPedalSetup.h"
#include "GlobalData.h"
#include "MessageGroup.h"
#include "MidiChannel.h"
#include "MidiMessage.h"
#include "Preset.h"
#include "SetList.h"
#include "Setup.h"
#include "SetupFixture.h"
#include "SetupTextReader.h"
#include "SetupTextWriter.h"
#include "Song.h"
#include "TextFixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Fixed date for every in-memory render, so the Created line is predictable; headerLines expects
// it in day/month/year order.
const QDate kDate(2024, 3, 9);

// QString::toLatin1 turns each character beyond Latin-1 into '?', so the bytes handed to the
// reader hold one byte per character.
QByteArray Latin1(const QString &text)
{
    return text.toLatin1();
}

// The path only feeds the Filename line, which keeps just the base name (see headerFileName).
// pcOffset picks whether program changes are counted from 0 or from 1, as the data rows of the
// round-trip tests name it.
QString PresetText(Setup &setup, bool pcOffset, const QString &path = QStringLiteral("live.txt"))
{
    return SetupTextWriter(setup).PresetText(path, pcOffset, kDate);
}

// The full text takes no offset argument; fullRoundTrip sets PC_OFFSET in the global data instead.
QString FullText(Setup &setup)
{
    return SetupTextWriter(setup).FullText(QStringLiteral("full.txt"), kDate);
}

// The header of a DH-FCB preset text, then the given lines.
QByteArray PresetFile(const QStringList &lines)
{
    // The header comes from an empty setup set to DH-FCB, because the preset import refuses the
    // header of any other controller type (see headerOtherControllerType). The lines are joined
    // and end with a newline, so the last one is complete.
    Setup empty;
    empty.globalData->SetControllerType(ControllerDHFCB);
    QString text;
    SetupTextWriter(empty).TextHeader(text, QStringLiteral("x.txt"), kDate);
    return Latin1(text + lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Yields exactly what the writer appends for one banner, so tests can build sections by hand or
// search rendered text for them.
QString Banner(const char *title)
{
    QString text;
    SetupTextWriter::AppendBanner(text, QString::fromLatin1(title));
    return text;
}

// Free texts reduced to what one line of Latin-1 can carry.
QString Printable(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u > 0xFF)
            c = QLatin1Char('.');
    }
    return out;
}

void MakePrintable(Setup &setup)
{
    QList<SetupItem *> items;
    // The loop runs over the type range from ItemSetlist to ItemExprPedal and skips any type for
    // which ListForType gives null. Fixed presets are added separately, then the variable and
    // channel names in the global data are cleaned too.
    for (int type = ItemSetlist; type <= int(ItemExprPedal); ++type) {
        if (ItemList *list = setup.ListForType(type))
            items += *list;
    }
    for (int i = 0; i < Setup::FixedPresetCount; ++i)
        items.append(setup.FixedPreset(i));
    for (SetupItem *item : std::as_const(items)) {
        item->SetName(Printable(item->GetName()));
        item->SetComment(Printable(item->GetComment()));
    }
    GlobalData &g = *setup.globalData;
    for (DataVariable *variable : g.Variables())
        variable->name = Printable(variable->name);
    for (int i = 0; i < GlobalData::ChannelCount; ++i)
        g.Channel(i)->name = Printable(g.Channel(i)->name);
}

// Lyrics read back as whole display lines of 20 characters, trimmed.
void PadVerses(Setup &setup)
{
    // Spaces become underscores, then the verse is padded to a whole multiple of 20. For example,
    // 23 characters give (23 + 19) / 20 * 20 = 40, and an empty verse stays empty because (0 + 19)
    // / 20 * 20 = 0.
    for (SetupItem *item : std::as_const(*setup.ListForType(ItemSong))) {
        auto *song = static_cast<Song *>(item);
        for (int i = 0; i < Song::VerseCount; ++i) {
            QString verse = song->GetVerse(i);
            verse.replace(QLatin1Char(' '), QLatin1Char('_'));
            song->SetVerse(i, verse.leftJustified((verse.size() + 19) / 20 * 20));
        }
    }
}

int PlacedCount(const Setup &setup, const SetupItem *preset)
{
    // Counts how often the preset is listed among the loaded fixed presets; the const_cast only
    // matches the container's non-const element type. It is used to show that a slot is listed
    // once.
    return int(setup.loadedFixedPresets.count(const_cast<SetupItem *>(preset)));
}
} // namespace

// The text export, the preset text import and the full text format of module setups.
class TestSetupText : public QObject
{
    Q_OBJECT

private slots:
    void headerFileName_data();
    void headerFileName();
    void headerLines();
    void headerOtherControllerType();
    void goldenPresetText();
    void presetTextRoundTrip_data();
    void presetTextRoundTrip();
    void presetTextReadsBackContent();
    void sectionsAtTheirBounds();
    void bankWalkStopsAtLastFixedPreset();
    void exportAnswersWhetherWritten();
    void importRefusesWhatItCannotUse_data();
    void importRefusesWhatItCannotUse();
    void importAcceptsCrLf();
    void fixedPresetPlacement_data();
    void fixedPresetPlacement();
    void secondPresetForSlotReplacesFirst();
    void labelOnlyAtHeaderColumn();
    void commentHandling();
    void pedalSummaryLines();
    void bannersBeforeHeaderIgnored();
    void unknownBannerKeepsSection();
    void tooLargeImageSaysSo();
    void failingLineStopsImport();
    void fullRoundTrip_data();
    void fullRoundTrip();
    void fullReadsDelayLines();
    void setlistsOnly();
    void versionLineStopsFullImport();
    void headerLineContinuesItem();
    void fixedPresetTypeAddresses();
    void fullListLimit();
    void randomSetupsRoundTrip_data();
    void randomSetupsRoundTrip();
    void switchAssignmentTexts();
    void inheritedSwitchTexts();
};

void TestSetupText::headerFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("name");
    // HeaderFileName drops everything up to the last '/' or '\\' and then only the last extension,
    // so "my.set.txt" keeps "my.set". A dot in a folder name is not taken as an extension:
    // "dir.v2/name" gives "name".
    QTest::newRow("backslash") << "C:\\setups\\live.txt"
                               << "live";
    QTest::newRow("slash") << "C:/setups/live.txt"
                           << "live";
    QTest::newRow("unix") << "/home/me/my.set.txt"
                          << "my.set";
    QTest::newRow("mixed") << "C:\\a/b\\c/gig.txt"
                           << "gig";
    QTest::newRow("no extension") << "/tmp/plain"
                                  << "plain";
    QTest::newRow("bare") << "song.txt"
                          << "song";
    QTest::newRow("dot folder") << "/tmp/dir.v2/name"
                                << "name";
}

void TestSetupText::headerFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, name);
    QCOMPARE(SetupTextWriter::HeaderFileName(path), name);
}

void TestSetupText::headerLines()
{
    Setup setup;
    setup.globalData->SetControllerType(ControllerDHFCB);
    // The version byte is shown as its high nibble, a dot, then its low nibble in decimal. 0x4F
    // gives "4.15" and, further down, 0x30 gives "3.0".
    setup.version = 0x4F;
    QString text;
    SetupTextWriter(setup).TextHeader(text, QStringLiteral("/x/live.txt"), kDate);
    // Splitting on '\n' gives nine pieces: seven banner lines of 64 characters, an empty line, and
    // the empty piece after the final newline.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 9);
    // The top rule is ';' plus 63 '=', which makes up the 64 columns every banner line has.
    QCOMPARE(lines[0], QLatin1Char(';') + QString(63, QLatin1Char('=')));
    QCOMPARE(lines[1],
             QStringLiteral(";=====   DH-FCB setup                                      ====="));
    QCOMPARE(lines[2],
             QStringLiteral(";=====                                                     ====="));
    QCOMPARE(lines[3],
             QStringLiteral(";===== Filename : live                                     ====="));
    QCOMPARE(lines[4],
             QStringLiteral(";===== Created  : 09/03/2024                               ====="));
    QCOMPARE(lines[5],
             QStringLiteral(";===== Version  : 4.15                                     ====="));
    QCOMPARE(lines[7], QString());
    for (int i = 0; i < 7; ++i)
        QCOMPARE(lines[i].size(), 64);

    // A long name is written whole.
    text.clear();
    // Forty-five characters do not fit the field. The line grows instead of cutting the name, and
    // it still ends with " =====".
    const QString longName(45, QLatin1Char('n'));
    SetupTextWriter(setup).TextHeader(text, longName, kDate);
    QVERIFY(text.contains(QStringLiteral(";===== Filename : ") + longName +
                          QStringLiteral(" =====\n")));
    setup.version = 0x30;
    text.clear();
    SetupTextWriter(setup).TextHeader(text, longName, kDate);
    QVERIFY(text.contains(QStringLiteral(";===== Version  : 3.0 ")));
}

void TestSetupText::headerOtherControllerType()
{
    Setup setup;
    // Controller type set to the second model, whose banner title differs from the DH-FCB one.
    setup.globalData->CONTROLLER_TYPE = ControllerDH;
    const QString text = PresetText(setup, false);
    QVERIFY(text.contains(
        QStringLiteral(";=====   Duskhammer2 setup                                 =====\n")));
    // The preset import wants a DH-FCB text: it refuses this one and leaves the setup alone.
    Setup target;
    // The target starts with a different controller type, so any change made by a refused import
    // would show in the check below.
    target.globalData->CONTROLLER_TYPE = ControllerDHX;
    QVERIFY(!SetupTextReader(target).ImportPresetTextData(Latin1(text), QStringLiteral("x.txt")));
    QVERIFY(target.lastError.contains(QStringLiteral("header")));
    QCOMPARE(target.globalData->CONTROLLER_TYPE, int(ControllerDHX));
}

void TestSetupText::goldenPresetText()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    const QString text = PresetText(setup, false, QStringLiteral("C:/gigs/golden.txt"));
    // The expected text is read from the folder named by the FCB_TEST_DATA environment variable.
    QFile golden(qEnvironmentVariable("FCB_TEST_DATA") +
                 QStringLiteral("/textexport/preset_golden.txt"));
    // When the golden file cannot be opened, the text just written is saved in the temporary
    // folder so it can be inspected or used as the golden file, and the test fails.
    if (!golden.open(QIODevice::ReadOnly)) {
        QFile out(QDir::temp().filePath(QStringLiteral("preset_golden.txt")));
        if (out.open(QIODevice::WriteOnly))
            out.write(Latin1(text));
        QFAIL("golden file missing; the text written is in the temporary folder");
    }
    const QByteArray expected = golden.readAll();
    QString masked = text;
    // The golden file holds placeholders in place of the date and the name. "golden " and "NAME
    // " both have seven characters, so the banner columns stay aligned after the swap.
    masked.replace(QRegularExpression(QStringLiteral("Created  : \\d\\d/\\d\\d/\\d{4}")),
                   QStringLiteral("Created  : DD/MM/YYYY"));
    masked.replace(QRegularExpression(QStringLiteral("Filename : golden ")),
                   QStringLiteral("Filename : NAME   "));
    QCOMPARE(Latin1(masked), expected);
}

void TestSetupText::presetTextRoundTrip_data()
{
    QTest::addColumn<bool>("pcOffset");
    QTest::newRow("pc from 0") << false;
    QTest::newRow("pc from 1") << true;
}

void TestSetupText::presetTextRoundTrip()
{
    QFETCH(bool, pcOffset);
    // The temporary folder and the files written into it are removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setup.txt"));
    Setup setup;
    FillFixedPresetSetup(setup);
    QString error;
    // ExportText writes the file with today's date; the error text is shown if it fails.
    QVERIFY2(setup.ExportText(path, pcOffset, &error), qPrintable(error));

    Setup imported;
    QVERIFY2(imported.ImportPresetText(path), qPrintable(imported.lastError));
    // Setups are compared by their rendered text rather than field by field, so everything the
    // writer emits must survive the import.
    QCOMPARE(PresetText(imported, pcOffset), PresetText(setup, pcOffset));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected bytes are rendered with the same path, so the Filename line matches. kDate is
    // then swapped for today's date, because the file export stamps the current date.
    QCOMPARE(file.readAll(),
             Latin1(PresetText(setup, pcOffset, path))
                 .replace(Latin1(kDate.toString(QStringLiteral("dd/MM/yyyy"))),
                          Latin1(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")))));

    // And once more from the imported setup.
    const QString second = dir.filePath(QStringLiteral("again.txt"));
    // A second generation: exporting the imported setup and reading it again must still give the
    // first text.
    QVERIFY(imported.ExportText(second, pcOffset));
    Setup again;
    QVERIFY2(again.ImportPresetText(second), qPrintable(again.lastError));
    QCOMPARE(PresetText(again, pcOffset), PresetText(setup, pcOffset));
}

void TestSetupText::presetTextReadsBackContent()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    Setup imported;
    // The name passed with the data only appears in error messages.
    QVERIFY(SetupTextReader(imported).ImportPresetTextData(Latin1(PresetText(setup, false)),
                                                           QStringLiteral("x")));
    const GlobalData &g = *imported.globalData;
    QCOMPARE(g.CONTROLLER_TYPE, int(ControllerDHFCB));
    QCOMPARE(int(g.NUM_BANKS), 3);
    QVERIFY(g.BLOCK_PC_RESEND);
    QVERIFY(g.IsGlobalSwitch(9));
    QCOMPARE(g.DEFAULTEXPR[4].size(), 1);
    QCOMPARE(g.DEFAULTEXPR[4].first()->GetName(), QStringLiteral("WAH"));
    QVERIFY(!g.DEFAULTEXPR[4].first()->IsPlaceholder());

    const ItemList &pedals = *imported.ListForType(ItemExprPedal);
    QCOMPARE(pedals.size(), 2);
    auto *wah = static_cast<ExpressionPedalSetup *>(pedals[0]);
    QCOMPARE(wah->GetName(), QStringLiteral("WAH"));
    QCOMPARE(wah->GetChannel(), 2);
    QCOMPARE(int(wah->GetController()), 11);
    QCOMPARE(int(wah->GetRangeMin()), 5);
    QCOMPARE(int(wah->GetRangeMax()), 120);
    // Pedals read from the text get addresses 0xE000 plus their position in the list.
    QCOMPARE(wah->GetAddress(), 0xE000);
    QCOMPARE(pedals[1]->GetAddress(), 0xE001);

    Preset *lead = imported.FixedPreset(1);
    QCOMPARE(lead->GetName(), QStringLiteral("LEAD"));
    QVERIFY(lead->GetToggle());
    // Fixed presets are addressed 0xD000 plus their slot index, so slot 1 is 0xD001.
    QCOMPARE(lead->GetAddress(), 0xD001);
    QCOMPARE(lead->GetFirstStream().size(), 1);
    QVERIFY(lead->GetFirstStream().first()->delay);
    // The command keeps its delay, with parameter 20 read back from the text.
    QCOMPARE(int(lead->GetFirstStream().first()->delay->GetParam1()), 20);
    // Ampersand and angle brackets pass through the comment line unchanged.
    QCOMPARE(imported.FixedPreset(0)->GetComment(), QStringLiteral("Amp clean & <bright>"));
    QCOMPARE(imported.FixedPreset(2)->GetType(), ItemStompbox);
    QCOMPARE(imported.FixedPreset(3)->GetType(), ItemMomEffect);
    QCOMPARE(imported.FixedPreset(4)->GetType(), ItemTrigger);

    // The activation names the placed preset itself, not a copy.
    Preset *rig = imported.FixedPreset(5);
    // Slot 5 holds four commands. The one at index 1 activates another preset, and it must resolve
    // to the object placed in slot 2.
    QCOMPARE(rig->GetFirstStream().size(), 4);
    auto *activate = qobject_cast<CustomMessage *>(rig->GetFirstStream().at(1));
    QVERIFY(activate);
    QCOMPARE(activate->GetItem(), imported.FixedPreset(2));
    auto *tricky = qobject_cast<CustomMessage *>(rig->GetFirstStream().at(2));
    // Slot 12's name looks like a preset header (see labelOnlyAtHeaderColumn), yet the reference
    // still resolves to that placed preset.
    QCOMPARE(tricky->GetItem(), imported.FixedPreset(12));
    // Unplaced slots are the new Patches of a new setup.
    QCOMPARE(imported.FixedPreset(40)->GetName(), Preset::DefaultName(40));
    QVERIFY(imported.FixedPreset(40)->GetFirstStream().isEmpty());
    QCOMPARE(imported.FixedPreset(40)->GetType(), ItemPatch);
    // A successful import also builds the binary image.
    QVERIFY(!imported.image.isEmpty());
}

void TestSetupText::sectionsAtTheirBounds()
{
    Setup setup;
    setup.globalData->SetControllerType(ControllerDHFCB);
    // With no banks, no preset lines are written at all.
    setup.globalData->NUM_BANKS = 0;
    const QString text = PresetText(setup, false);
    // No pedals: banner and one empty line; no banks: the file ends with the banner.
    QVERIFY(text.contains(Banner("EXPRESSIONPEDAL DATA") + QLatin1Char('\n') + QLatin1Char(';')));
    QVERIFY(text.endsWith(Banner("PRESET DATA")));

    // A preset without comment goes straight from its ruler to its commands.
    setup.globalData->NUM_BANKS = 1;
    // One command with no comment, to show the layout of a preset without a COMMENT line.
    setup.FixedPreset(0)->GetFirstStream() << new MidiMessage(0xC0, 1, 0);
    const QString one = PresetText(setup, false);
    // The header line, then a ruler of ';' and 40 '-', then the first command line starting with
    // "+ ".
    QVERIFY(one.contains(QStringLiteral("* 001 - 01 * PATCH    : PRESET 001\n;") +
                         QString(40, QLatin1Char('-')) + QStringLiteral("\n+ ")));
    QVERIFY(!one.contains(QStringLiteral("COMMENT: ")));
}

void TestSetupText::bankWalkStopsAtLastFixedPreset()
{
    Setup setup;
    setup.globalData->SetControllerType(ControllerDHFCB);
    // 255 banks are asked for, but the walk ends with the last fixed preset: bank 101, switch 10,
    // which makes 101 × 10 = 1010 headers.
    setup.globalData->NUM_BANKS = 255;
    const QString text = PresetText(setup, false);
    QVERIFY(text.contains(QStringLiteral("* 101 - 10 * PATCH    : PRESET 1010\n")));
    QVERIFY(!text.contains(QStringLiteral("* 102 - ")));
    QCOMPARE(text.count(QStringLiteral(" * PATCH    : ")), 1010);

    // Bank 101 reads back into the QuickAccess bank.
    Setup imported;
    QVERIFY(SetupTextReader(imported).ImportPresetTextData(Latin1(text), QStringLiteral("x")));
    // Index 1009 is the last slot, the tenth of the QuickAccess bank.
    QCOMPARE(imported.FixedPreset(1009)->GetName(), QStringLiteral("PRESET 1010"));
    // The bank count itself is carried as written, even though only 101 banks appear.
    QCOMPARE(int(imported.globalData->NUM_BANKS), 255);
    QCOMPARE(PresetText(imported, false), text);
}

void TestSetupText::exportAnswersWhetherWritten()
{
    QTemporaryDir dir;
    Setup setup;
    FillFixedPresetSetup(setup);
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    // Both exports write the same path, so the second file must replace the first.
    QVERIFY(setup.ExportText(path, false));
    QVERIFY(setup.ExportSetlistsText(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    // The second write replaced the first whole.
    QVERIFY(!written.contains("PRESET DATA"));
    QVERIFY(written.contains("SETLIST DATA"));
    // Lines end with a bare LF.
    QVERIFY(!written.contains('\r'));

    // A folder cannot be written: the answer says so and the old file stays.
    QString error;
    // A folder as target fails, sets an error text, and leaves the earlier file as it was.
    QVERIFY(!setup.ExportText(dir.path(), false, &error));
    QVERIFY(!error.isEmpty());
    error.clear();
    // For a path whose folders do not exist, the error names the file.
    QVERIFY(!setup.ExportTextFull(dir.filePath(QStringLiteral("no/such/dir/x.txt")), &error));
    QVERIFY(error.contains(QStringLiteral("x.txt")));
    QVERIFY(!setup.ExportSetlistsText(dir.path()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);

    // Characters beyond Latin-1 do not break the file.
    setup.FixedPreset(0)->SetComment(QStringLiteral("caf\u00e9 \u20ac"));
    // é is written as the Latin-1 byte 0xE9, and the euro sign, which Latin-1 lacks, becomes '?'.
    QVERIFY(setup.ExportText(path, false));
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("COMMENT: caf\xe9 ?"));
}

void TestSetupText::importRefusesWhatItCannotUse_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("message");
    // The two imports word their refusal differently: the preset import's message contains
    // "header", the full import's "no header".
    QTest::newRow("empty preset") << QByteArray() << false << "header";
    QTest::newRow("empty full") << QByteArray() << true << "no header";
    // Preset lines without the DH-FCB header are refused.
    QTest::newRow("no header") << QByteArray("* 001 - 01 * PATCH    : X\n+ 01 PC    001\n") << false
                               << "header";
    // A line that merely starts like a banner is not taken as a header.
    QTest::newRow("prose") << QByteArray("Dear diary,\n;===== nothing here\n") << true
                           << "no header";
}

void TestSetupText::importRefusesWhatItCannotUse()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, full);
    QFETCH(QString, message);
    Setup setup;
    // Values unlike the defaults, so the checks below prove that a refused import changes nothing.
    setup.globalData->CONTROLLER_TYPE = ControllerDHX;
    setup.globalData->NUM_BANKS = 7;
    SetupTextReader reader(setup);
    const bool ok = full ? reader.ImportTextFullData(data, QStringLiteral("gig.txt"))
                         : reader.ImportPresetTextData(data, QStringLiteral("gig.txt"));
    QVERIFY(!ok);
    QVERIFY2(setup.lastError.contains(message), qPrintable(setup.lastError));
    // The error names the file name passed with the data.
    QVERIFY(setup.lastError.contains(QStringLiteral("gig.txt")));
    QCOMPARE(setup.globalData->CONTROLLER_TYPE, int(ControllerDHX));
    QCOMPARE(int(setup.globalData->NUM_BANKS), 7);

    // A file that is not there says so.
    Setup other;
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    // Reading a file that does not exist fails through either import, and the error names that
    // file.
    QVERIFY(full ? !other.ImportTextFull(missing) : !other.ImportPresetText(missing));
    QVERIFY(other.lastError.contains(QStringLiteral("missing.txt")));
}

void TestSetupText::importAcceptsCrLf()
{
    Setup setup;
    FillFixedPresetSetup(setup);
    const QString text = PresetText(setup, true);
    QByteArray crlf = Latin1(text);
    // Every LF becomes CRLF. The reader must drop the CR, because the setup is rendered again with
    // LF and compared with the original.
    crlf.replace("\n", "\r\n");
    Setup imported;
    QVERIFY2(SetupTextReader(imported).ImportPresetTextData(crlf, QStringLiteral("x")),
             qPrintable(imported.lastError));
    QCOMPARE(PresetText(imported, true), text);

    Setup list;
    FillListSetup(list);
    QByteArray full = Latin1(FullText(list));
    full.replace("\n", "\r\n");
    Setup fullImported;
    QVERIFY2(SetupTextReader(fullImported).ImportTextFullData(full, QStringLiteral("x")),
             qPrintable(fullImported.lastError));
    QCOMPARE(FullText(fullImported), FullText(list));
}

void TestSetupText::fixedPresetPlacement_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    // A slot index is (bank - 1) × 10 + (switch - 1): "012 - 03" gives 11 × 10 + 2 = 112. Bank 101
    // maps to slots 1000 to 1009. A bank outside 1 to 101, a switch outside 1 to 10, or a field
    // that is not a number leaves the preset unplaced (-1).
    QTest::newRow("first") << "* 001 - 01 * PATCH    : A" << 0;
    QTest::newRow("bank 12 switch 3") << "* 012 - 03 * STOMPBOX : A" << 112;
    QTest::newRow("quick access") << "* 101 - 01 * PATCH    : A" << 1000;
    QTest::newRow("quick access last") << "* 101 - 10 * PATCH    : A" << 1009;
    QTest::newRow("bank 0") << "* 000 - 01 * PATCH    : A" << -1;
    QTest::newRow("bank 102") << "* 102 - 01 * PATCH    : A" << -1;
    QTest::newRow("switch 0") << "* 001 - 00 * PATCH    : A" << -1;
    QTest::newRow("switch 11") << "* 001 - 11 * PATCH    : A" << -1;
    QTest::newRow("no numbers") << "* abc - xy * PATCH    : A" << -1;
}

void TestSetupText::fixedPresetPlacement()
{
    QFETCH(QString, line);
    QFETCH(int, index);
    Setup setup;
    // The banner opens the preset section, then the header under test, a comment and one command.
    const QByteArray data = PresetFile({QStringLiteral(";=====   PRESET DATA"), line,
                                        QStringLiteral("COMMENT: kept with the preset"),
                                        QStringLiteral("+ 01 PC    005")});
    QVERIFY2(SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")),
             qPrintable(setup.lastError));
    // Scans every slot for the name, so a preset placed at the wrong index fails too. The placed
    // one must carry its slot's address, its comment and its command.
    int named = 0;
    for (int i = 0; i < Setup::FixedPresetCount; ++i) {
        if (setup.FixedPreset(i)->GetName() == QStringLiteral("A")) {
            ++named;
            QCOMPARE(i, index);
            QCOMPARE(setup.FixedPreset(i)->GetAddress(), 0xD000 + i);
            QCOMPARE(setup.FixedPreset(i)->GetComment(), QStringLiteral("kept with the preset"));
            QCOMPARE(setup.FixedPreset(i)->GetFirstStream().size(), 1);
        }
    }
    // An unplaced preset renames no slot and is not listed, and its comment and command are
    // dropped with it.
    QCOMPARE(named, index < 0 ? 0 : 1);
    QCOMPARE(int(setup.loadedFixedPresets.size()), index < 0 ? 0 : 1);
}

void TestSetupText::secondPresetForSlotReplacesFirst()
{
    Setup setup;
    // Two headers for bank 1, switch 2, which is slot 1.
    const QByteArray data = PresetFile({
        QStringLiteral(";=====   PRESET DATA"),
        QStringLiteral("* 001 - 02 * PATCH    : FIRST"),
        QStringLiteral("+ 01 PC    001"),
        QStringLiteral("* 001 - 02 * TRIGGER  : SECOND"),
        QStringLiteral("+ 01 PC    002"),
    });
    QVERIFY(SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")));
    Preset *slot = setup.FixedPreset(1);
    // The later header wins, type included.
    QCOMPARE(slot->GetName(), QStringLiteral("SECOND"));
    QCOMPARE(slot->GetType(), ItemTrigger);
    // The slot is listed once and holds the second preset, and the first name cannot be found any
    // more.
    QCOMPARE(setup.loadedFixedPresets.size(), 1);
    QCOMPARE(setup.loadedFixedPresets.first(), slot);
    QCOMPARE(PlacedCount(setup, slot), 1);
    QVERIFY(!setup.FindLoadedFixedPreset(QStringLiteral("FIRST")));
}

void TestSetupText::labelOnlyAtHeaderColumn()
{
    // The activation line shows a name that holds a label; it stays a command line.
    Setup setup;
    FillFixedPresetSetup(setup);
    const QString text = PresetText(setup, false);
    // Slot 5 activates the preset in slot 12, whose name "* EFFECT   : FX" makes the written
    // command line resemble a header.
    QVERIFY(text.contains(QStringLiteral("* EFFECT   : FX\n")));
    Setup imported;
    QVERIFY(SetupTextReader(imported).ImportPresetTextData(Latin1(text), QStringLiteral("x")));
    // The resembling line stays the fourth command of slot 5 instead of opening a new preset.
    QCOMPARE(imported.FixedPreset(5)->GetFirstStream().size(), 4);
    QCOMPARE(imported.FixedPreset(12)->GetName(), QStringLiteral("* EFFECT   : FX"));
    // Only the presets of the three banks were placed.
    QCOMPARE(imported.loadedFixedPresets.size(), 30);
}

void TestSetupText::commentHandling()
{
    Setup setup;
    // A comment and a command before any preset are dropped. The text after "COMMENT: " is kept
    // with its spaces. A ';' line is only a remark. Switch 12 is out of range, so LOST and its
    // comment are dropped.
    const QByteArray data = PresetFile({
        QStringLiteral(";=====   PRESET DATA"),
        QStringLiteral("COMMENT: before any preset"),
        QStringLiteral("+ 01 PC    009"),
        QStringLiteral("* 001 - 01 * PATCH    : A"),
        QStringLiteral("COMMENT:   spaced  "),
        QStringLiteral("; a remark"),
        QStringLiteral("* 001 - 12 * PATCH    : LOST"),
        QStringLiteral("COMMENT: lost too"),
    });
    QVERIFY(SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")));
    // Only "COMMENT: " itself is removed, so the two leading and two trailing spaces stay.
    QCOMPARE(setup.FixedPreset(0)->GetComment(), QStringLiteral("  spaced  "));
    // The PC line came before any preset header, so slot 0 gets no command.
    QCOMPARE(setup.FixedPreset(0)->GetFirstStream().size(), 0);
    QCOMPARE(setup.loadedFixedPresets.size(), 1);
}

void TestSetupText::pedalSummaryLines()
{
    // A name holding "%" stays whole in its summary line and reads back.
    {
        Setup setup;
        FillFixedPresetSetup(setup);
        // A name containing '%' followed by digits.
        setup.ListForType(ItemExprPedal)->first()->SetName(QStringLiteral("W%2A%3H"));
        const QString text = PresetText(setup, false);
        QVERIFY(text.contains(
            QStringLiteral("* EXPRESSIONPEDAL : W%2A%3H          02 CC 011 (005 - 120)\n")));
        Setup imported;
        QVERIFY(SetupTextReader(imported).ImportPresetTextData(Latin1(text), QStringLiteral("x")));
        QCOMPARE(PresetText(imported, false), text);
    }

    Setup setup;
    // The first WAH is kept and the repeated name is ignored. ODD has fields that are not numbers,
    // and BIG has a channel of 22 and a controller of 300. The last line is no pedal line and is
    // skipped.
    const QByteArray data = PresetFile({
        QStringLiteral(";=====   EXPRESSIONPEDAL DATA"),
        QStringLiteral("* EXPRESSIONPEDAL : WAH              03 CC 011 (005 - 120)"),
        QStringLiteral("* EXPRESSIONPEDAL : WAH              09 CC 099 (009 - 099)"),
        QStringLiteral("* EXPRESSIONPEDAL : ODD              xx CC 012 (abc - ---)"),
        QStringLiteral("* EXPRESSIONPEDAL : BIG              22 CC 300 (001 - 002)"),
        QStringLiteral("something else"),
    });
    QVERIFY2(SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")),
             qPrintable(setup.lastError));
    const ItemList &pedals = *setup.ListForType(ItemExprPedal);
    QCOMPARE(pedals.size(), 3);
    auto *wah = static_cast<ExpressionPedalSetup *>(pedals[0]);
    // The first WAH line supplies the channel, which shows the duplicate did not replace it.
    QCOMPARE(wah->GetChannel(), 3);
    QCOMPARE(int(wah->GetController()), 11);
    auto *odd = static_cast<ExpressionPedalSetup *>(pedals[1]);
    // A channel that is not a number reads as 0, and a range that cannot be read falls back to 0
    // to 127.
    QCOMPARE(odd->GetChannel(), 0);
    QCOMPARE(int(odd->GetController()), 12);
    QCOMPARE(int(odd->GetRangeMin()), 0);
    QCOMPARE(int(odd->GetRangeMax()), 127);
    auto *big = static_cast<ExpressionPedalSetup *>(pedals[2]);
    // Channel 22 reads as 0, controller 300 keeps its low byte (300 & 0xFF = 44), and as the third
    // pedal kept it gets 0xE002.
    QCOMPARE(big->GetChannel(), 0);
    QCOMPARE(int(big->GetController()), 300 & 0xFF);
    QCOMPARE(big->GetAddress(), 0xE002);
}

void TestSetupText::bannersBeforeHeaderIgnored()
{
    // A banner and a preset before the header are ignored.
    QString text = Banner("PRESET DATA") + QStringLiteral("* 001 - 01 * PATCH    : EARLY\n");
    Setup empty;
    empty.globalData->SetControllerType(ControllerDHFCB);
    // TextHeader appends, so the header follows the early lines.
    SetupTextWriter(empty).TextHeader(text, QStringLiteral("x"), kDate);
    text += QStringLiteral("* 001 - 02 * PATCH    : LATE\n");
    Setup setup;
    QVERIFY(SetupTextReader(setup).ImportPresetTextData(Latin1(text), QStringLiteral("x")));
    QCOMPARE(setup.FixedPreset(0)->GetName(), Preset::DefaultName(0));
    // The header's own banners leave no section: the line after it is skipped too.
    QCOMPARE(setup.FixedPreset(1)->GetName(), Preset::DefaultName(1));
    QVERIFY(setup.loadedFixedPresets.isEmpty());
}

void TestSetupText::unknownBannerKeepsSection()
{
    // A banner of the full format is no section of the preset text: its lines belong to the
    // section before it.
    Setup setup;
    const QByteArray data = PresetFile({
        QStringLiteral(";=====   EXPRESSIONPEDAL DATA"),
        QStringLiteral(";=====   MACROS"),
        QStringLiteral("* EXPRESSIONPEDAL : WAH              03 CC 011 (005 - 120)"),
    });
    // The count of 1 shows the line after the MACROS banner was still read as a pedal line.
    QVERIFY(SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")));
    QCOMPARE(setup.ListForType(ItemExprPedal)->size(), 1);
}

void TestSetupText::tooLargeImageSaysSo()
{
    // Each macro carries a SysEx message of 250 bytes: 1020 of them pass the image limit.
    QString sysex = QStringLiteral("-- SysEx F0");
    for (int i = 0; i < 248; ++i)
        sysex += QStringLiteral(" %1").arg(i % 128, 2, 16, QLatin1Char('0')).toUpper();
    sysex += QStringLiteral(" F7\n");
    QString text = Banner("MACROS");
    for (int i = 0; i < 1020; ++i)
        text += QStringLiteral("* MACRO : M%1\n").arg(i) + sysex;
    Setup setup;
    // The import fails on the image size, yet all 1020 macros stay in the list.
    QVERIFY(!SetupTextReader(setup).ImportTextFullData(Latin1(text), QStringLiteral("x")));
    QCOMPARE(setup.ListForType(ItemMacro)->size(), 1020);
    QVERIFY2(setup.lastError.contains(QStringLiteral("large")), qPrintable(setup.lastError));
}

void TestSetupText::failingLineStopsImport()
{
    Setup setup;
    // The second line cannot be read as a command.
    const QByteArray data = PresetFile({
        QStringLiteral(";=====   PRESET DATA"),
        QStringLiteral("* 001 - 01 * PATCH    : A"),
        QStringLiteral("+ this is no command"),
        QStringLiteral("* 001 - 02 * PATCH    : B"),
    });
    QVERIFY(!SetupTextReader(setup).ImportPresetTextData(data, QStringLiteral("x")));
    // The error is exactly the text shown, with no file name added.
    QCOMPARE(setup.lastError, QStringLiteral("err Preset::Import"));
    // Preset B comes after the failing line and is never read.
    QCOMPARE(setup.FixedPreset(1)->GetName(), Preset::DefaultName(1));
}

void TestSetupText::fullRoundTrip_data()
{
    QTest::addColumn<bool>("pcOffset");
    QTest::newRow("pc from 0") << false;
    QTest::newRow("pc from 1") << true;
}

void TestSetupText::fullRoundTrip()
{
    QFETCH(bool, pcOffset);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.txt"));
    Setup setup;
    FillListSetup(setup);
    // The full text takes the offset from the global data, not from an argument.
    setup.globalData->PC_OFFSET = pcOffset;
    QString error;
    QVERIFY2(setup.ExportTextFull(path, &error), qPrintable(error));

    Setup imported;
    QVERIFY2(imported.ImportTextFull(path), qPrintable(imported.lastError));
    const QString expected = FullText(setup);
    QCOMPARE(FullText(imported), expected);
    // The fixture's controller type is read back from the GLOBAL DATA section.
    QCOMPARE(imported.globalData->CONTROLLER_TYPE, int(ControllerDH));
    for (int type :
         {ItemSetlist, ItemBanklist, ItemSong, ItemBank, ItemPatchgroup, ItemTriggergroup,
          ItemPatch, ItemTrigger, ItemStompbox, ItemMomEffect, ItemMacro, ItemExprPedal}) {
        const ItemList &before = *setup.ListForType(type);
        const ItemList &after = *imported.ListForType(type);
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i]->GetName(), before[i]->GetName());
            // The full import gives each item the address (type << 12) plus its position in its
            // list.
            QCOMPARE(after[i]->GetAddress(), (type << 12) + i);
        }
    }
    auto *patch = static_cast<Preset *>(imported.ListForType(ItemPatch)->first());
    QVERIFY(patch->GetToggle());

    // The import built its image.
    QVERIFY(!imported.image.isEmpty());

    // A third generation, read from the imported setup's text, must still match.
    Setup again;
    QVERIFY(
        SetupTextReader(again).ImportTextFullData(Latin1(FullText(imported)), QStringLiteral("x")));
    QCOMPARE(FullText(again), expected);
}

void TestSetupText::fullReadsDelayLines()
{
    Setup setup;
    FillListSetup(setup);
    const QString text = FullText(setup);
    // The writer shows a delay parameter of 40 as 0.640 seconds; the check below reads that 40
    // back from the line.
    QVERIFY(text.contains(QStringLiteral("+ wait for 0.640 seconds\n")));
    Setup imported;
    QVERIFY2(SetupTextReader(imported).ImportTextFullData(Latin1(text), QStringLiteral("x")),
             qPrintable(imported.lastError));
    auto *stomp = static_cast<Preset *>(imported.ListForType(ItemStompbox)->first());
    QCOMPARE(stomp->GetFirstStream().size(), 2);
    const Command *delayed = stomp->GetFirstStream().last();
    QVERIFY(delayed->delay);
    QCOMPARE(int(delayed->delay->GetParam1()), 40);

    // A delay line with a duration that is no duration is refused.
    QString broken = text;
    // A negative duration is refused with the same error as any other unreadable command.
    broken.replace(QStringLiteral("+ wait for 0.640 seconds"),
                   QStringLiteral("+ wait for -1 seconds"));
    Setup refused;
    QVERIFY(!SetupTextReader(refused).ImportTextFullData(Latin1(broken), QStringLiteral("x")));
    QCOMPARE(refused.lastError, QStringLiteral("err Preset::Import"));
}

void TestSetupText::setlistsOnly()
{
    Setup setup;
    FillListSetup(setup);
    // The setlists text leaves out the bank section, yet the full import reads it.
    const QString text = SetupTextWriter(setup).SetlistsText(QStringLiteral("s.txt"), kDate);
    QVERIFY(!text.contains(QStringLiteral("BANK DATA")));
    Setup imported;
    QVERIFY2(SetupTextReader(imported).ImportTextFullData(Latin1(text), QStringLiteral("x")),
             qPrintable(imported.lastError));
    QCOMPARE(imported.ListForType(ItemSetlist)->size(), 1);
    QCOMPARE(imported.ListForType(ItemSetlist)->first()->GetName(), QStringLiteral("GIG"));
    // Its songs joined as they were named.
    QCOMPARE(imported.ListForType(ItemSong)->size(), 2);

    // Without any header: the banner alone is enough.
    QString bare = Banner("SETLIST DATA");
    // ExportSetlistSection appends after the banner built here. mid then drops exactly that
    // banner's characters, so only the appended section is imported.
    SetupTextWriter(setup).ExportSetlistSection(bare);
    bare = bare.mid(Banner("SETLIST DATA").size());
    Setup fromBare;
    QVERIFY(SetupTextReader(fromBare).ImportTextFullData(Latin1(bare), QStringLiteral("x")));
    QCOMPARE(fromBare.ListForType(ItemSetlist)->size(), 1);
}

void TestSetupText::versionLineStopsFullImport()
{
    Setup setup;
    FillListSetup(setup);
    QString text = FullText(setup);
    Setup ok;
    QVERIFY(SetupTextReader(ok).ImportTextFullData(Latin1(text), QStringLiteral("x")));
    // With one space fewer the version line is no longer recognized, and the full import stops.
    text.replace(QStringLiteral(";===== Version  :"), QStringLiteral(";===== Version :"));
    Setup refused;
    QVERIFY(!SetupTextReader(refused).ImportTextFullData(Latin1(text), QStringLiteral("x")));
    QCOMPARE(refused.lastError,
             QStringLiteral("This setup version is not supported in current PedalBench"));
    // Nothing from the sections after the header is kept.
    QVERIFY(refused.ListForType(ItemMacro)->isEmpty());
}

void TestSetupText::headerLineContinuesItem()
{
    // M1 appears twice. The second header continues the first macro instead of adding a third.
    const QString text =
        Banner("MACROS") + QStringLiteral("* MACRO : M1\n+ 01 PC    001\n* MACRO : M2\n"
                                          "+ 01 PC    002\n* MACRO : M1\n+ 01 PC    003\n");
    Setup setup;
    QVERIFY2(SetupTextReader(setup).ImportTextFullData(Latin1(text), QStringLiteral("x")),
             qPrintable(setup.lastError));
    const ItemList &macros = *setup.ListForType(ItemMacro);
    QCOMPARE(macros.size(), 2);
    // M1 holds the commands of both of its headers.
    QCOMPARE(static_cast<MessageGroup *>(macros[0])->GetStream().size(), 2);
    QCOMPARE(macros[0]->GetAddress(), 0xC000);
    QCOMPARE(macros[1]->GetAddress(), 0xC001);
}

void TestSetupText::fixedPresetTypeAddresses()
{
    // A full text that switches the controller type to DH-FCB, then presets without bank and
    // switch numbers. "* PATCH : P2" with a single space is accepted too.
    const QString text = Banner("GLOBAL DATA") +
                         QStringLiteral("CONTROLLER_TYPE       DH_FCB\n\n") +
                         Banner("PRESET DATA") +
                         QStringLiteral("* PATCH    : P1\n* PATCH : P2\n* STOMPBOX : S1\n"
                                        "* TRIGGER  : T1\n");
    Setup setup;
    QVERIFY2(SetupTextReader(setup).ImportTextFullData(Latin1(text), QStringLiteral("x")),
             qPrintable(setup.lastError));
    QCOMPARE(setup.globalData->CONTROLLER_TYPE, int(ControllerDHFCB));
    // Patches and stompboxes take consecutive fixed preset addresses in the order read, while the
    // trigger gets 0x9000.
    QCOMPARE(setup.FindLoadedFixedPreset(QStringLiteral("P1"))->GetAddress(), 0xD000);
    QCOMPARE(setup.FindLoadedFixedPreset(QStringLiteral("P2"))->GetAddress(), 0xD001);
    QCOMPARE(setup.FindLoadedFixedPreset(QStringLiteral("S1"))->GetAddress(), 0xD002);
    QCOMPARE(setup.FindTrigger(QStringLiteral("T1"))->GetAddress(), 0x9000);
}

void TestSetupText::fullListLimit()
{
    QString text = Banner("SONG DATA");
    // The loop runs to 1020 inclusive, which makes 1021 songs, one more than the limit.
    for (int i = 0; i <= 1020; ++i)
        text += QStringLiteral("* SONG : S%1\n").arg(i);
    Setup setup;
    QVERIFY(!SetupTextReader(setup).ImportTextFullData(Latin1(text), QStringLiteral("x")));
    // The error names the limit. The first 1020 songs are kept, the last at 0x4000 + 1019.
    QVERIFY2(setup.lastError.contains(QStringLiteral("1020")), qPrintable(setup.lastError));
    QCOMPARE(setup.ListForType(ItemSong)->size(), 1020);
    QCOMPARE(setup.ListForType(ItemSong)->last()->GetAddress(), 0x4000 + 1019);
}

void TestSetupText::randomSetupsRoundTrip_data()
{
    QTest::addColumn<int>("controllerType");
    QTest::addColumn<bool>("pcOffset");
    QTest::addColumn<bool>("full");
    // Fixed presets are tested in both formats, the lists controller only in the full text.
    QTest::newRow("fixed presets") << int(ControllerDHFCB) << false << false;
    QTest::newRow("fixed presets, pc from 1") << int(ControllerDHFCB) << true << false;
    QTest::newRow("fixed presets, full text") << int(ControllerDHFCB) << false << true;
    QTest::newRow("lists") << int(ControllerDH) << false << true;
    QTest::newRow("lists, pc from 1") << int(ControllerDH) << true << true;
}

void TestSetupText::randomSetupsRoundTrip()
{
    QFETCH(int, controllerType);
    QFETCH(bool, pcOffset);
    QFETCH(bool, full);
    const bool fixed = !full;
    // Twelve fixed seeds, so any failing case can be repeated. The last argument to
    // FillRandomSetup cycles 2, 3, 4, 1.
    for (quint32 seed = 1; seed <= 12; ++seed) {
        QRandomGenerator rng(seed);
        Setup setup;
        FillRandomSetup(setup, rng, controllerType, 1 + int(seed % 4));
        setup.globalData->PC_OFFSET = pcOffset;
        // Values the text has no name for are not carried.
        setup.globalData->OPERATIONMODE %= 5;
        // Random names and verses are first brought to a form the text keeps exactly, so the
        // rendered texts can be compared.
        MakePrintable(setup);
        PadVerses(setup);
        const QString text = fixed ? PresetText(setup, pcOffset) : FullText(setup);
        Setup imported;
        SetupTextReader reader(imported);
        const bool ok = fixed ? reader.ImportPresetTextData(Latin1(text), QStringLiteral("x"))
                              : reader.ImportTextFullData(Latin1(text), QStringLiteral("x"));
        QVERIFY2(ok, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(imported.lastError)));
        const QString again = fixed ? PresetText(imported, pcOffset) : FullText(imported);
        QVERIFY2(again == text, qPrintable(QStringLiteral("seed %1").arg(seed)));
    }
}

void TestSetupText::switchAssignmentTexts()
{
    Setup setup;
    // CHILD derives from PARENT, which derives from GRAND; PLAIN derives from nothing.
    auto *grand = new Bank;
    grand->SetName(QStringLiteral("GRAND"));
    auto *parent = new Bank;
    parent->SetName(QStringLiteral("PARENT"));
    parent->SetDerivedFrom(grand);
    auto *bank = new Bank;
    bank->SetName(QStringLiteral("CHILD"));
    bank->SetDerivedFrom(parent);
    auto *plain = new Bank;
    plain->SetName(QStringLiteral("PLAIN"));
    *setup.ListForType(ItemBank) << grand << parent << bank << plain;
    auto *patch = new Preset(ItemPatch);
    patch->SetName(QStringLiteral("CLEAN"));
    setup.ListForType(ItemPatch)->append(patch);

    // CHILD assigns switch 1 itself, PARENT clears switch 2, GRAND assigns switch 3, and PLAIN
    // assigns switch 3 under first key 2.
    bank->GetSwitchMap().insert(Bank::SwitchKey(0, 1, 0), patch);
    parent->GetSwitchMap().insert(Bank::SwitchKey(0, 2, 0), Bank::ClearedSwitch());
    grand->GetSwitchMap().insert(Bank::SwitchKey(0, 3, 0), patch);
    plain->GetSwitchMap().insert(Bank::SwitchKey(2, 3, 0), patch);

    SetupTextWriter writer(setup);
    // "CLEAN" plus 11 spaces fills a name field of 16 characters.
    const QString pad16 = QString(11, QLatin1Char(' '));
    // The expected strings show the rule: an own assignment has no brackets, a value from the
    // parent gets one pair, and one from the grandparent gets two. An unassigned switch in a
    // derived bank is "- - -" in one pair, and in PLAIN it has no brackets.
    QCOMPARE(writer.SwitchAssignmentText(bank, 0, 1, 0, false),
             QStringLiteral("01 :   CLEAN") + pad16 + QStringLiteral("   "));
    QCOMPARE(writer.SwitchAssignmentText(bank, 0, 2, 0, false),
             QStringLiteral("02 : [ -----") + pad16 + QStringLiteral(" ] "));
    QCOMPARE(writer.SwitchAssignmentText(bank, 0, 3, 0, false),
             QStringLiteral("03 :[[ CLEAN") + pad16 + QStringLiteral(" ]]"));
    QCOMPARE(writer.SwitchAssignmentText(bank, 0, 4, 0, false),
             QStringLiteral("04 : [ - - -") + pad16 + QStringLiteral(" ] "));
    QCOMPARE(writer.SwitchAssignmentText(plain, 0, 4, 0, false),
             QStringLiteral("04 :   - - -") + pad16 + QStringLiteral("   "));
    // With first key 2 the label is "2A" for switch 3 and "2B" for switch 4 when the last flag is
    // true, or "2 " for switch 3 when it is false.
    QVERIFY(writer.SwitchAssignmentText(plain, 2, 3, 0, true)
                .startsWith(QStringLiteral("2A :   CLEAN")));
    QVERIFY(writer.SwitchAssignmentText(plain, 2, 4, 0, true).startsWith(QStringLiteral("2B : ")));
    QVERIFY(writer.SwitchAssignmentText(plain, 2, 3, 0, false)
                .startsWith(QStringLiteral("2  :   CLEAN")));
    // Under first key 1, switches 11 and 12 are labelled DN and UP. Under first key 0, 14 and 15
    // are D1 and D2 until USE_UPDWN_FOR_PRESETS is set, and then they too read DN and UP.
    QVERIFY(
        writer.SwitchAssignmentText(plain, 1, 11, 0, false).startsWith(QStringLiteral("DN : ")));
    QVERIFY(
        writer.SwitchAssignmentText(plain, 1, 12, 0, false).startsWith(QStringLiteral("UP : ")));
    QVERIFY(
        writer.SwitchAssignmentText(plain, 0, 14, 0, false).startsWith(QStringLiteral("D1 : ")));
    QVERIFY(
        writer.SwitchAssignmentText(plain, 0, 15, 0, false).startsWith(QStringLiteral("D2 : ")));
    setup.globalData->USE_UPDWN_FOR_PRESETS = true;
    QVERIFY(
        writer.SwitchAssignmentText(plain, 0, 14, 0, false).startsWith(QStringLiteral("DN : ")));
    QVERIFY(
        writer.SwitchAssignmentText(plain, 0, 15, 0, false).startsWith(QStringLiteral("UP : ")));
}

void TestSetupText::inheritedSwitchTexts()
{
    // Banks on the stack; the unique_ptr owns the patch and deletes it at the end.
    Bank grand, parent, bank, plain;
    auto *patch = new Preset(ItemPatch);
    std::unique_ptr<Preset> owner(patch);
    patch->SetName(QStringLiteral("LEAD"));
    parent.SetDerivedFrom(&grand);
    bank.SetDerivedFrom(&parent);
    parent.GetSwitchMap().insert(1, Bank::ClearedSwitch());
    grand.GetSwitchMap().insert(2, patch);
    // A bank without a parent, or a switch nobody assigns, gives a bare "inherit". A switch
    // cleared one level up gives "-----", and one assigned two levels up gives that preset's name.
    QCOMPARE(SetupTextWriter::InheritedSwitchText(&plain, 1), QStringLiteral("inherit"));
    QCOMPARE(SetupTextWriter::InheritedSwitchText(&bank, 1), QStringLiteral("inherit : -----"));
    QCOMPARE(SetupTextWriter::InheritedSwitchText(&bank, 2), QStringLiteral("inherit : LEAD"));
    QCOMPARE(SetupTextWriter::InheritedSwitchText(&bank, 3), QStringLiteral("inherit"));
    bank.SetDerivedFrom(nullptr);
    parent.SetDerivedFrom(nullptr);
}

// Runs the slots with a QCoreApplication. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestSetupText)
#include "tst_setuptext.moc"
