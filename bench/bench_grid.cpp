// The preset grid's editing speed, offscreen: a keystroke that edits a cell (the third digit
// that stores a value; Ctrl+Up) through the view's key handling, with the model change, the
// rewrite of the cell's text and what the window shows of the edit (the preset panel when
// its screen is open, the picture), and a whole-text rebuild (a paste answered Yes).
//
// Usage: QT_QPA_PLATFORM=offscreen bench_grid

#include "BenchPrompter.h"
#include "BenchTiming.h"
#include "CustomTextEdit.h"
#include "FCBPreset.h"
#include "FCBSetup.h"
#include "MainWindow.h"
#include "PresetGrid.h"

#include <QApplication>
#include <QTest>
#include <QTextStream>

namespace {
void report(const char *what, double seconds, double limitMs)
{
    QTextStream(stdout) << QString::fromLatin1(what).leftJustified(44) << " "
                        << QString::number(seconds * 1e3, 'f', 3) << " ms  (limit " << limitMs
                        << " ms)\n";
}

void click(CustomTextEdit *view, int line, int column)
{
    QTextCursor cursor(view->document());
    cursor.setPosition(view->lineLengths().first * line + column);
    const QRect r = view->cursorRect(cursor);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 2, r.center().y()));
}
} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchPrompter yes;
    yes.answer = QMessageBox::Yes;

    auto *window = new MainWindow;
    auto *setup = new FCBSetup;
    setup->SetZelFirmware(true);
    setup->SetStompMode(true);
    for (int i = 0; i < FCBSetup::PresetCount; ++i) {
        FCBPreset *p = setup->PresetAt(i);
        p->SetComment(QStringLiteral("comment of preset %1").arg(i));
        for (int k = 0; k < 5; ++k) {
            p->pcEnabled[k] = true;
            p->pc[k] = quint8((i + k) % 128);
        }
    }
    window->setCommentsShown(true);
    window->init(6, QString(), nullptr, setup);
    window->show();
    window->togglePresetGrid();
    CustomTextEdit *view = window->existingPresetGrid()->view();
    view->setFocus();

    // Both screens closed: the picture alone shows grid edits.
    if (window->isPresetConfigOpen())
        window->togglePresetConfig();
    else if (window->isGlobalConfigOpen())
        window->toggleGlobalConfig();
    view->setFocus();
    // Row 50 of the stompbox layout, PC2: a value cell in the middle of the text.
    click(view, 50 + 50 / 5, 31);
    // The whole entry 0,4,2: an upper bound of the digit that stores the value.
    report("digits 0,4,2 (the last one stores)", BestSeconds([&] {
               QTest::keyClick(view, Qt::Key_0);
               QTest::keyClick(view, Qt::Key_4);
               QTest::keyClick(view, Qt::Key_2);
           }),
           1);
    const auto stepUpDown = [&] {
        QTest::keyClick(view, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Down, Qt::ControlModifier);
    };
    report("Ctrl+Up on a value, screens closed", BestSeconds(stepUpDown) / 2, 1);
    // The preset screen open on preset 3 (bank 0, switch 3), its PC2 stepped in the grid
    // (row 7): the panel shows each step, the picture's name of it stays.
    window->togglePresetConfig();
    window->pressSwitch(2);
    view->setFocus();
    click(view, 7 + 7 / 5, 31);
    report("Ctrl+Up on a value, panel open on it", BestSeconds(stepUpDown) / 2, 1);
    window->togglePresetConfig();
    view->setFocus();
    click(view, 10 + 10 / 5, 2);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    click(view, 60 + 60 / 5, 2);
    report("paste (whole text rebuilt)",
           BestSeconds([&] { QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier); }), 20);

    delete window;
    return 0;
}
