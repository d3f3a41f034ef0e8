/*
 * Points the global transport at the cable only while one window is built and its MIDI processor
 * appears, then tunes that processor's timeouts and pacing.
 */
#include "CableWindow.h"

#include "EmptySetups.h"
#include "MainWindow.h"
#include "MidiProc.h"

#include <QTest>

MainWindow *CableWindow::open(MidiTransport &transport, int controllerType, double timeoutFactor,
                              MidiTransport &afterwards)
{
    MainWindow::setMidiTransport(&transport);
    auto *w = new MainWindow;
    EmptySetups::adopt(w, controllerType);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        qWarning("window not exposed");
    const bool started = QTest::qWaitFor([w] { return w->midiProc() != nullptr; });
    // Reset whether or not MIDI started, so no later window reaches this cable.
    MainWindow::setMidiTransport(&afterwards);
    if (!started)
        return w;
    w->midiProc()->SetTimeoutFactor(timeoutFactor);
    w->midiProc()->SetWireRate(0);
    return w;
}
