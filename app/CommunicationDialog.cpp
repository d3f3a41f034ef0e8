/*
 * Fills and reads the dialog's two port lists. Each entry carries its position in the given names
 * as item data, so selectedPort returns that number and selectedName the text shown. The main
 * window refills the lists through fillPorts and puts a choice back through selectName. A left
 * press on the refresh image swaps its picture and asks the main window to relist the ports. The
 * release that follows restores the picture.
 */
#include "CommunicationDialog.h"

#include "MainWindow.h"
#include "ui_CommunicationDialog.h"

#include <QMouseEvent>

CommunicationDialog::CommunicationDialog(MainWindow *mainWindow)
    : QDialog(mainWindow), ui(std::make_unique<Ui::CommunicationDialog>()), mainWindow(mainWindow)
{
    ui->setupUi(this);
    if (mainWindow) {
        mainWindow->applyFont(ui->cmbMidiInPorts);
        mainWindow->applyFont(ui->cmbMidiOutPorts);
    }
    // The refresh image takes its clicks through eventFilter below, and it is the only object this
    // dialog filters.
    ui->btnRefresh->installEventFilter(this);
    ui->btnRefresh->setMouseTracking(true);
}

CommunicationDialog::~CommunicationDialog() = default;

int CommunicationDialog::selectedPort(int kind) const
{
    const QComboBox *list = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    if (list->currentIndex() < 0)
        return -1;
    return list->currentData().toInt();
}

void CommunicationDialog::fillPorts(int kind, const QStringList &names, int index)
{
    QComboBox *list = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    list->clear();
    for (int i = 0; i < names.size(); ++i)
        list->addItem(names.at(i), i);
    // An out-of-range index falls back. With 3 names and index 5, the first entry is selected;
    // with no names, the list gets -1 and has no current entry.
    if (index < 0 || index >= list->count())
        index = list->count() > 0 ? 0 : -1;
    list->setCurrentIndex(index);
}

QString CommunicationDialog::selectedName(int kind) const
{
    const QComboBox *list = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    return list->currentIndex() < 0 ? QString() : list->currentText();
}

void CommunicationDialog::selectName(int kind, const QString &name)
{
    QComboBox *list = kind == MidiOut ? ui->cmbMidiOutPorts : ui->cmbMidiInPorts;
    const int at = list->findText(name, Qt::MatchExactly);
    if (at >= 0)
        list->setCurrentIndex(at);
}

bool CommunicationDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left press starts a refresh. refreshPressed lets a release restore the normal picture
    // only after such a press.
    if (watched == ui->btnRefresh && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh_clicked.png")));
        refreshPressed = true;
        if (mainWindow)
            mainWindow->refreshPortsRequested();
    } else if (refreshPressed && event->type() == QEvent::MouseButtonRelease) {
        ui->btnRefresh->setPixmap(QPixmap(QStringLiteral(":/resources/refresh.png")));
        refreshPressed = false;
    }
    // The event is handed on to the base filter rather than consumed here.
    return QDialog::eventFilter(watched, event);
}
