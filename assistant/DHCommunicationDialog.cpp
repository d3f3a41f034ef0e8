/*
 * Lets the user pick MIDI in, out and monitor ports from three combo boxes, which combo() maps
 * from a kind constant; any kind other than out or monitor means in. fillPorts stores each name's
 * list position as item data, and selectedPort returns it. A filling flag keeps refills from
 * reporting in or out changes to the host. The monitor choice is saved to settings by its name,
 * and a clickable refresh image swaps its picture while pressed and asks the host for a refresh.
 */
#include "DHCommunicationDialog.h"

#include "PanelHost.h"
#include "ui_DHCommunicationDialog.h"

#include <QMouseEvent>
#include <QSettings>

DHCommunicationDialog::DHCommunicationDialog(PanelHost *window)
    : QDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::DHCommunicationDialog>()),
      host(window)
{
    ui->setupUi(this);
    for (QComboBox *c : {ui->cmbMidiInPorts, ui->cmbMidiOutPorts, ui->cmbMidiMonPorts})
        host->applyFont(c);
    ui->btnRefresh->installEventFilter(this);
    ui->btnRefresh->setMouseTracking(true);
}

DHCommunicationDialog::~DHCommunicationDialog() = default;

QComboBox *DHCommunicationDialog::combo(int kind) const
{
    return kind == MidiOut       ? ui->cmbMidiOutPorts
           : kind == MidiMonitor ? ui->cmbMidiMonPorts
                                 : ui->cmbMidiInPorts;
}

void DHCommunicationDialog::fillPorts(int kind, const QStringList &names, int index)
{
    QComboBox *c = combo(kind);
    // Set before clear(), because clearing and setting the index emit currentIndexChanged, and the
    // in and out handlers would otherwise report each step to the host.
    filling = true;
    c->clear();
    for (int i = 0; i < names.size(); ++i)
        c->addItem(names[i], i);
    // An out-of-range index, 5 with three names say, falls back to the first port; an empty list
    // leaves the combo with no current item.
    if (index >= 0 && index < names.size())
        c->setCurrentIndex(index);
    else if (!names.isEmpty())
        c->setCurrentIndex(0);
    filling = false;
}

int DHCommunicationDialog::selectedPort(int kind) const
{
    const QComboBox *c = combo(kind);
    // -1 when the combo has no current item, as after filling it with an empty list.
    return c->currentIndex() < 0 ? -1 : c->currentData().toInt();
}

void DHCommunicationDialog::on_cmbMidiInPorts_currentIndexChanged(int)
{
    if (!filling)
        host->portsChanged();
}

void DHCommunicationDialog::on_cmbMidiOutPorts_currentIndexChanged(int)
{
    if (!filling)
        host->portsChanged();
}

void DHCommunicationDialog::on_cmbMidiMonPorts_currentIndexChanged(int index)
{
    // An index of -1 arrives when the combo is cleared; it has no name to store.
    if (host->refreshingPorts() || index < 0)
        return;
    QSettings().setValue(QStringLiteral("midi_mon"), ui->cmbMidiMonPorts->itemText(index));
}

bool DHCommunicationDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->btnRefresh) {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh_clicked.png")));
            host->refreshPortsRequested();
            refreshPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && refreshPressed) {
            ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh.png")));
            refreshPressed = false;
        }
    }
    // The event is passed on, not consumed, so the refresh widget still gets its own mouse
    // handling.
    return QDialog::eventFilter(watched, event);
}
