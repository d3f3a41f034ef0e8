// The status bar's texts on a bare main window: no MainWindow, no device.

#include "TransferStatus.h"
#include "WindowStatus.h"

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QtTest>

namespace {
// A menu item under the pointer shows its tip (an empty one: the pointer left it).
void showTip(QMainWindow &window, const QString &text)
{
    QStatusTipEvent event(text);
    QApplication::sendEvent(&window, &event);
}
} // namespace

class TestWindowStatus : public QObject
{
    Q_OBJECT

private slots:
    void widgetsInOrder();
    void busyTextSurvivesStatusTips();
    void resultSurvivesStatusTips();
    void firstDeviceErrorStays();
    void textReplacedWhileShown();
};

void TestWindowStatus::widgetsInOrder()
{
    QMainWindow window;
    WindowStatus status(window);
    // Message, error, busy bar and Cancel stand in this order, all hidden.
    const QList<QWidget *> shown =
        window.statusBar()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const qsizetype message = shown.indexOf(status.messageView());
    const qsizetype label = shown.indexOf(status.label());
    const qsizetype bar = shown.indexOf(status.busyBar());
    const qsizetype cancel = shown.indexOf(status.transferStatus()->cancelButton());
    QVERIFY(message >= 0 && message < label && label < bar && bar < cancel);
    QVERIFY(status.messageView()->isHidden());
    QVERIFY(status.label()->isHidden() && status.busyBar()->isHidden());
    QVERIFY(status.transferStatus()->cancelButton()->isHidden());
    QVERIFY(status.label()->font().bold());
}

void TestWindowStatus::busyTextSurvivesStatusTips()
{
    QMainWindow window;
    WindowStatus status(window);
    status.startBusy(QStringLiteral("Receiving patchdump..."));
    QVERIFY(!status.busyBar()->isHidden());
    QCOMPARE(status.message(), QStringLiteral("Receiving patchdump..."));
    // A menu's status tip came and went: what runs says so again.
    window.statusBar()->showMessage(QStringLiteral("Load a setup"));
    window.statusBar()->clearMessage();
    QCOMPARE(status.message(), QStringLiteral("Receiving patchdump..."));
    status.showDeviceText(QStringLiteral("Storing..."));
    window.statusBar()->clearMessage();
    QCOMPARE(status.message(), QStringLiteral("Storing..."));
    status.hideBusy();
    QVERIFY(status.busyBar()->isHidden());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(status.message(), QString());
    // Nothing runs: an empty message stays empty.
    status.showMessage(QStringLiteral("Patchdump successfully received."));
    status.showMessage(QString());
    QCOMPARE(status.message(), QString());
}

// A menu item under the pointer shows its tip; when the pointer leaves, the last text the
// program said is back, until the program takes it away or says something newer.
void TestWindowStatus::resultSurvivesStatusTips()
{
    QMainWindow window;
    WindowStatus status(window);
    const auto tip = [&window](const QString &text) { showTip(window, text); };
    status.showMessage(QStringLiteral("Patchdump successfully received."));
    tip(QStringLiteral("Open a setup"));
    QCOMPARE(status.message(), QStringLiteral("Open a setup"));
    tip(QString());
    QCOMPARE(status.message(), QStringLiteral("Patchdump successfully received."));
    // Said while the tip shows: the newer text comes back.
    tip(QStringLiteral("Save the setup"));
    window.statusBar()->showMessage(QStringLiteral("Patchdump successfully sent."));
    tip(QStringLiteral("Open a setup"));
    tip(QString());
    QCOMPARE(status.message(), QStringLiteral("Patchdump successfully sent."));
    // Taken away by the program, under a tip or not: nothing comes back.
    tip(QStringLiteral("Open a setup"));
    status.clear();
    tip(QString());
    QCOMPARE(status.message(), QString());
    status.showMessage(QStringLiteral("Data transfer completed successfully."));
    status.showMessage(QString());
    tip(QStringLiteral("Open a setup"));
    tip(QString());
    QCOMPARE(status.message(), QString());
}

void TestWindowStatus::firstDeviceErrorStays()
{
    QMainWindow window;
    WindowStatus status(window);
    status.showMessage(QStringLiteral("working"));
    status.showError(QStringLiteral("not from the device"));
    QVERIFY(!status.deviceErrorShown());
    status.showDeviceError(QStringLiteral("Connection timeout <occurred>!"));
    QVERIFY(status.deviceErrorShown());
    QCOMPARE(status.message(), QString());
    QVERIFY(!status.label()->isHidden());
    QVERIFY(status.label()->text().contains(QStringLiteral("&lt;occurred&gt;")));
    // A new start of the ports lets the next device error show, the old one still on show.
    status.forgetDeviceError();
    QVERIFY(!status.deviceErrorShown());
    QVERIFY(!status.label()->isHidden());
    status.showDeviceError(QStringLiteral("again"));
    status.clear();
    QVERIFY(!status.deviceErrorShown());
    QVERIFY(status.label()->isHidden());
    QVERIFY(status.label()->text().isEmpty());
}

// A text the program keeps true while it shows (a time left) is replaced where it still shows,
// as a message or as an error; under a status tip the new text comes back when the tip goes;
// once the program said something else, it is not replaced.
void TestWindowStatus::textReplacedWhileShown()
{
    QMainWindow window;
    WindowStatus status(window);
    const auto tip = [&window](const QString &text) { showTip(window, text); };
    status.showMessage(QStringLiteral("free again in 0:03"));
    QVERIFY(status.replaceShown(QStringLiteral("free again in 0:03"),
                                QStringLiteral("free again in 0:02")));
    QCOMPARE(status.message(), QStringLiteral("free again in 0:02"));
    tip(QStringLiteral("Open a setup"));
    QVERIFY(status.replaceShown(QStringLiteral("free again in 0:02"),
                                QStringLiteral("free again in 0:01")));
    QCOMPARE(status.message(), QStringLiteral("Open a setup"));
    tip(QString());
    QCOMPARE(status.message(), QStringLiteral("free again in 0:01"));
    status.showMessage(QStringLiteral("Patchdump successfully received."));
    QVERIFY(!status.replaceShown(QStringLiteral("free again in 0:01"), QStringLiteral("free")));
    QCOMPARE(status.message(), QStringLiteral("Patchdump successfully received."));

    status.showDeviceError(QStringLiteral("Connection timeout occurred! Free in 0:03"));
    QVERIFY(status.replaceShown(QStringLiteral("Connection timeout occurred! Free in 0:03"),
                                QStringLiteral("Connection timeout occurred!")));
    QVERIFY(status.deviceErrorShown());
    QVERIFY(status.label()->text().endsWith(QStringLiteral("&nbsp;Connection timeout occurred!")));
    status.clear();
    QVERIFY(!status.replaceShown(QStringLiteral("Connection timeout occurred!"),
                                 QStringLiteral("Free")));
    QVERIFY(status.label()->isHidden());
    QCOMPARE(status.message(), QString());
}

QTEST_MAIN(TestWindowStatus)
#include "tst_windowstatus.moc"
