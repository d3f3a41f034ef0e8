/*
 * Shows what the simulated controller sends, in four text panes: the output for the pressed
 * preset, one pane for each expression pedal, and a MIDI IN monitor. An event filter on the
 * monitor icon turns monitoring on and off with a left click. It does this only while MIDI IN is
 * available, updating the icon and emitting MonitorChanged. Controller type 5 never monitors here:
 * setControllerType switches monitoring off on entering that type, and a click only shows a
 * notice. Each pedal pane keeps a rolling window of PedalLines lines, and the preset pane's frame
 * is sized to its title.
 */
#include "MidiSimulator.h"

#include "ExpressionPedalSetup.h"
#include "MainWindow.h"
#include "MidiMessage.h"
#include "Prompter.h"
#include "ui_MidiSimulator.h"

#include <QGroupBox>
#include <QMouseEvent>
#include <QtMath>

#include <algorithm>

MidiSimulator::MidiSimulator(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::MidiSimulator>())
{
    ui->setupUi(this);
    // Presses on the icon label reach eventFilter below, which turns them into monitor toggles.
    ui->btnMidi->installEventFilter(this);
    ui->btnMidi->setMouseTracking(true);
}

MidiSimulator::~MidiSimulator() = default;

void MidiSimulator::setTextFont(const MainWindow *mainWindow)
{
    mainWindow->applyFont(ui->txtPedalAOutput);
    mainWindow->applyFont(ui->txtPedalBOutput);
    mainWindow->applyFont(ui->txtPresetOutput);
    mainWindow->applyFont(ui->txtMIDI);
}

void MidiSimulator::showMonitorState()
{
    // Every caller first checks that MIDI IN is available; without it the disabled icon set by
    // setMidiInAvailable stays.
    ui->btnMidi->setPixmap(QPixmap(monitoringFlag ? QStringLiteral(":/resources/midi_on.png")
                                                  : QStringLiteral(":/resources/midi_off.png")));
    ui->txtMIDI->setEnabled(monitoringFlag);
}

void MidiSimulator::setMidiInAvailable(bool available)
{
    // monitoringFlag is kept while MIDI IN is unavailable, so the icon and pane come back in the
    // state they had.
    midiInAvailableFlag = available;
    if (available) {
        showMonitorState();
        ui->btnMidi->setCursor(Qt::PointingHandCursor);
    } else {
        ui->btnMidi->setPixmap(QPixmap(QStringLiteral(":/resources/midi_dis.png")));
        ui->btnMidi->setCursor(Qt::ArrowCursor);
        ui->txtMIDI->setEnabled(false);
    }
}

void MidiSimulator::setControllerType(int type)
{
    ctrlType = type;
    // The monitor icon cannot switch it off in this mode, so it may not stay on.
    if (type == 5 && monitoringFlag) {
        // Follows the same steps as a click that switches monitoring off: clear the pane and tell
        // listeners. The icon is left alone when MIDI IN is unavailable, since it then shows the
        // disabled picture.
        monitoringFlag = false;
        ui->txtMIDI->clear();
        if (midiInAvailableFlag)
            showMonitorState();
        emit MonitorChanged(false);
    }
}

void MidiSimulator::appendMonitorText(const QString &text)
{
    ui->txtMIDI->appendPlainText(text);
}

void MidiSimulator::showPresetTitle(const QString &presetName)
{
    // The frame grows with the preset's name, as far as the frames beside it keep room for
    // their own titles; a longer name still is shortened. Beside the title stay the frame's
    // rounded corners and the title's padding.
    constexpr int Sides = 16, Narrowest = 228, Widest = 330;
    QGroupBox *box = ui->grpPreset;
    // Polishing first applies any style to the box, so that its font metrics below are the ones
    // the title is drawn with.
    box->ensurePolished();
    const QFontMetrics metrics = box->fontMetrics();
    const QString bare = QStringLiteral("MIDI output for preset %1 :");
    // The width left for the name once the title without a name and Sides are taken from Widest.
    // If that bare title measures 170 px, the name gets 330 - 16 - 170 = 144 px before it is
    // elided.
    const int nameRoom = Widest - Sides - metrics.horizontalAdvance(bare.arg(QString()));
    // An empty name takes a title of its own, so no doubled space is left where the name would go.
    const QString title = presetName.isEmpty()
                              ? QStringLiteral("MIDI output for preset :")
                              : bare.arg(metrics.elidedText(presetName, Qt::ElideRight, nameRoom));
    box->setTitle(title);
    // For example, a title of 250 px gives 266, which lies inside 228..330 and is kept; a 100 px
    // title is widened to 228.
    box->setFixedWidth(std::clamp(metrics.horizontalAdvance(title) + Sides, Narrowest, Widest));
}

void MidiSimulator::showPresetOutput(const QString &presetName, const QString &text)
{
    showPresetTitle(presetName);
    ui->txtPresetOutput->setPlainText(text);
}

void MidiSimulator::appendPresetOutput(const QString &text)
{
    // A separator line goes between the outputs appended one after another.
    ui->txtPresetOutput->appendPlainText(QStringLiteral("- - - | - - - - -  - - - -"));
    ui->txtPresetOutput->appendPlainText(text);
}

void MidiSimulator::clearPresetOutput()
{
    showPresetTitle(QString());
    ui->txtPresetOutput->clear();
}

void MidiSimulator::clearPedalOutput()
{
    ui->txtPedalAOutput->clear();
    ui->txtPedalBOutput->clear();
}

int MidiSimulator::pedalValue(int minimum, int maximum, int position)
{
    // Position 0 gives minimum and 127 gives maximum. Min 0, max 100 and position 64 give 64 / 127
    // * 100 = 50.39, rounded to 50. With min above max the scale simply runs backwards.
    return minimum + qRound(position / 127.0 * (maximum - minimum));
}

void MidiSimulator::appendPedalLine(bool pedalA, const QString &line)
{
    QPlainTextEdit *pane = pedalA ? ui->txtPedalAOutput : ui->txtPedalBOutput;
    QStringList lines = pane->toPlainText().split(QLatin1Char('\n'));
    // Oldest lines go first until there is room, so with 12 lines present one is dropped before
    // the new one is appended.
    while (lines.size() >= PedalLines)
        lines.removeFirst();
    lines.append(line);
    pane->setPlainText(lines.join(QLatin1Char('\n')));
}

void MidiSimulator::showPedalOutput(bool pedalA, const ExpressionPedalSetup *setup, int position)
{
    MidiMessage message(CmdCtrlChange);
    message.SetChannel(setup->GetChannel());
    message.data1 = setup->GetController();
    // The value is the setup's range scaled by pedalValue, narrowed to a byte for the message.
    message.data2 = quint8(pedalValue(setup->GetRangeMin(), setup->GetRangeMax(), position));
    appendPedalLine(pedalA, message.GetDisplayText(false));
}

bool MidiSimulator::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left press on the icon while MIDI IN is available acts; every other event passes
    // untouched.
    if (watched == ui->btnMidi && event->type() == QEvent::MouseButtonPress &&
        midiInAvailableFlag && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (ctrlType == 5) {
            Prompter::instance().information(
                this, QStringLiteral("Attention!"),
                QStringLiteral("The DH-FCB module uses a separate MIDI port for monitoring. Please "
                               "download the dedicated DH-FCB PedalBench, which has full support "
                               "for DH-FCB monitoring!"));
        } else {
            monitoringFlag = !monitoringFlag;
            showMonitorState();
            if (!monitoringFlag)
                ui->txtMIDI->clear();
            emit MonitorChanged(monitoringFlag);
        }
    }
    // The base filter's result is returned, so the press is never consumed here.
    return QWidget::eventFilter(watched, event);
}
