// The pedal-board picture: a press of a foot switch whose preset switches several
// stompboxes (simulation, output text and the partial repaints), and a full repaint of
// the picture at a new window size. Run offscreen from a release build (tools/bench.sh).

#include "AppStartup.h"
#include "BenchPrompter.h"
#include "BenchTiming.h"
#include "CustomMessage.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "PedalBoard.h"
#include "Preset.h"
#include "Setup.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <cstdio>

namespace {
void send(QWidget *label, QEvent::Type type, QPoint p, Qt::MouseButton button,
          Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(p), QPointF(label->mapToGlobal(p)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(label, &event);
}
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("fcbbench"));
    // The program tunes its allocator at start-up; so does this measurement.
    AppStartup::tuneAllocator();
    BenchPrompter prompter;

    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    // Bank 0: switches 2..9 are stompboxes, switch 1 turns six of them on.
    Preset *patch = setup->FixedPreset(0);
    patch->SetName(QStringLiteral("BIG RIG"));
    patch->GetFirstStream() << new MidiMessage(0xC0, 12, 0) << new MidiMessage(0xB0, 7, 100);
    for (int i = 2; i < 8; ++i) {
        Preset *stomp = setup->FixedPreset(i);
        stomp->SetType(ItemStompbox);
        stomp->GetFirstStream() << new MidiMessage(0xB1, quint8(20 + i), 127);
        stomp->GetSecondStream() << new MidiMessage(0xB1, quint8(20 + i), 0);
        auto *activate = new CustomMessage(CmdActivateEffect);
        activate->SetItem(stomp);
        activate->SetParam3(1);
        patch->GetFirstStream() << activate;
    }

    auto *window = new MainWindow;
    window->init(5, QString(), setup, nullptr);
    window->resize(1620, 800);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 3;
    auto *label = window->findChild<QLabel *>(QStringLiteral("lblFCB"));
    const QPoint switch1(97, 440);
    send(label, QEvent::MouseMove, switch1, Qt::NoButton, Qt::NoButton);

    const double press = BestSeconds([&] {
        send(label, QEvent::MouseButtonPress, switch1, Qt::LeftButton, Qt::LeftButton);
        send(label, QEvent::MouseButtonRelease, switch1, Qt::LeftButton, Qt::NoButton);
    });
    std::printf("switch press and release (6 stompboxes, partial repaints): %.3f ms (budget 2)\n",
                press * 1e3);

    PedalBoard *board = window->pedalBoard();
    bool wide = false;
    const double full = BestSeconds([&] {
        // Two sizes in turn, so every repaint rescales the 1600 x 519 picture.
        wide = !wide;
        board->redrawPicture(wide ? QSize(1700, 860) : QSize(1500, 760), window->panelHeight());
    });
    std::printf("full repaint of the picture at a new window size: %.3f ms (budget 15)\n",
                full * 1e3);
    const double same = BestSeconds([&] { window->redrawPicture(); });
    std::printf("full repaint at the same size (no rescale): %.3f ms\n", same * 1e3);
    // For comparison: resizing the window itself (Qt's own layout and backing store, then
    // the repaint).
    const double resize = BestSeconds(
        [&] {
            wide = !wide;
            window->resize(wide ? QSize(1700, 860) : QSize(1500, 760));
        },
        3);
    std::printf("window resize with the repaint: %.3f ms\n", resize * 1e3);
    delete window;
    return 0;
}
