/*
 * Answers the MIDI port dialog from queued or polled callbacks, since a modal dialog holds the
 * test's own call until it closes.
 */
#include "PortDialogAnswer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

void answerPortDialog(QObject *context, std::function<void(QComboBox *in, QComboBox *out)> choose,
                      bool mustOpen)
{
    // Bound to context, the answer is dropped if that object is gone before the timer fires.
    QTimer::singleShot(0, context, [choose, mustOpen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        auto *in = dialog ? dialog->findChild<QComboBox *>("cmbMidiInPorts") : nullptr;
        // No active modal dialog, or one without the IN list, counts as a dialog that did not
        // open.
        if (!in && !mustOpen)
            return;
        QVERIFY(in);
        choose(in, dialog->findChild<QComboBox *>("cmbMidiOutPorts"));
        dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Ok)->click();
    });
}

void whenPortDialogOpens(QTimer &poll, std::function<void(QDialog *dialog)> then)
{
    poll.setInterval(10);
    // A poll used again looks for the next dialog only.
    QObject::disconnect(&poll, &QTimer::timeout, nullptr, nullptr);
    // The slot holds the poll by reference, so the timer must outlive the wait; it stops the timer
    // before calling then, so the dialog is handed over once.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&poll, then = std::move(then)] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->findChild<QComboBox *>("cmbMidiInPorts"))
            return;
        poll.stop();
        then(dialog);
    });
    poll.start();
}
