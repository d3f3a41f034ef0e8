/*
 * Drives a main window's pedal-board picture with mouse events sent straight to the label named
 * lblFCB, mapping picture-space points through the board's scale. One constructor builds and owns
 * its window; the other borrows one and never deletes it. It also reads the simulator's output
 * texts and the shown picture, and builds module setups for the tests.
 */
#include "PictureDriver.h"

#include "CustomMessage.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "MidiSimulator.h"
#include "PedalBoard.h"
#include "Preset.h"
#include "Setup.h"
#include "SwitchSimulator.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

PictureDriver::PictureDriver(int controllerType, Setup *setup, FCBSetup *fcbSetup, QSize windowSize)
    : w(new MainWindow)
{
    w->init(controllerType, QString(), setup, fcbSetup);
    w->resize(windowSize);
    w->redrawPicture();
    w->placePedalControls();
}

PictureDriver::PictureDriver(MainWindow *window) : w(window), owned(false) {}

PictureDriver::~PictureDriver()
{
    if (owned)
        delete w.data();
}

QLabel *PictureDriver::label() const
{
    return w->findChild<QLabel *>(QStringLiteral("lblFCB"));
}

PedalBoard *PictureDriver::board() const
{
    return w->pedalBoard();
}

SwitchSimulator *PictureDriver::sim() const
{
    return w->findChild<SwitchSimulator *>();
}

QPoint PictureDriver::at(int px, int py) const
{
    return QPoint(board()->scaled(px), board()->scaled(py));
}

QPoint PictureDriver::switchPoint(int sw) const
{
    if (sw == SwitchSimulator::SwitchUp)
        return at(1000, 220);
    if (sw == SwitchSimulator::SwitchDown)
        return at(1000, 440);
    // Switches 0 to 4 lie on the lower row at y 440, 164 apart from x 97; switches 5 to 9 lie on
    // the upper row at y 220 from x 179, so switch 7 is at (507, 220).
    const int x = sw < 5 ? 97 + 164 * sw : 179 + 164 * (sw - 5);
    return at(x, sw < 5 ? 440 : 220);
}

QPoint PictureDriver::indicatorPoint(int sw, bool momentary) const
{
    return board()->stompIndicatorRect(sw, momentary).center();
}

QPoint PictureDriver::globalPoint(int sw) const
{
    return board()->globalIndicatorRect(sw).center();
}

void PictureDriver::send(int type, QPoint p, int button, int buttons)
{
    // The event carries both the label-local point and its global position, so handlers reading
    // either see the same pointer.
    QMouseEvent event(QEvent::Type(type), QPointF(p), QPointF(label()->mapToGlobal(p)),
                      Qt::MouseButton(button), Qt::MouseButtons(buttons), Qt::NoModifier);
    // sendEvent delivers synchronously, so each event's effect is done when the call returns.
    QApplication::sendEvent(label(), &event);
}

void PictureDriver::move(QPoint p)
{
    send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

void PictureDriver::press(QPoint p)
{
    move(p);
    pressResting(p);
}

void PictureDriver::pressResting(QPoint p)
{
    send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
}

void PictureDriver::release(QPoint p)
{
    send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

void PictureDriver::chooseOnLogo(const QStringList &radioButtons)
{
    // Queued before the click, since a zero timer runs only once an event loop turns again, here
    // the loop of the modal dialog that the click opens.
    QTimer::singleShot(0, [radioButtons] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        for (const QString &name : radioButtons)
            dialog->findChild<QRadioButton *>(name)->click();
        dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok)
            ->click();
    });
    // Picture point (200, 25) is the logo.
    click(at(200, 25));
}

void PictureDriver::click(QPoint p)
{
    press(p);
    release(p);
}

void PictureDriver::doubleClick(QPoint p)
{
    press(p);
    release(p);
    send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
    release(p);
}

QString PictureDriver::presetOutput() const
{
    return w->midiSimulator()
        ->findChild<QPlainTextEdit *>(QStringLiteral("txtPresetOutput"))
        ->toPlainText();
}

QString PictureDriver::presetTitle() const
{
    return w->midiSimulator()->findChild<QGroupBox *>(QStringLiteral("grpPreset"))->title();
}

QString PictureDriver::pedalOutput(bool pedalA) const
{
    return w->midiSimulator()
        ->findChild<QPlainTextEdit *>(pedalA ? QStringLiteral("txtPedalAOutput")
                                             : QStringLiteral("txtPedalBOutput"))
        ->toPlainText();
}

QImage PictureDriver::picture() const
{
    // Converted to premultiplied ARGB32, the format the image comparison uses as well.
    return label()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Setup *PictureDriver::moduleSetup(int mode)
{
    auto *setup = new Setup;
    setup->globalData->SetControllerType(5);
    setup->globalData->SetOperationMode(mode);
    return setup;
}

void PictureDriver::addStompLoop(Setup *setup)
{
    Preset *stomp = setup->FixedPreset(9);
    stomp->SetType(ItemStompbox);
    // Each call makes a new command, so the streams of preset 9 and preset 0 never share one
    // object.
    const auto activate = [stomp] {
        auto *command = new CustomMessage(CmdActivateEffect);
        command->SetItem(stomp);
        command->SetParam3(1);
        return command;
    };
    // Preset 9 sends a program change with data byte 3 on status 0xC0, then activates itself.
    stomp->GetFirstStream() << new MidiMessage(quint8(0xC0), 3, 0) << activate();
    setup->FixedPreset(0)->GetFirstStream() << activate();
}
