/*
 * A plain-text edit that filters keys. Digits, A to F in hex mode, space, Backspace, the cursor
 * keys and Ctrl with A, C, V, X, Y or Z pass to the base class. Escape restores the text last
 * saved by storeValidText, Return and Enter emit enterPressed, and every other key is swallowed.
 */
#include "MidiTextBox.h"

#include <QKeyEvent>
#include <QTextCursor>

MidiTextBox::MidiTextBox(QWidget *parent) : QPlainTextEdit(parent) {}

bool MidiTextBox::isAllowedKey(const QKeyEvent *event) const
{
    const int key = event->key();
    // Qt reports the same key code for a and A, so hex digits pass in either case.
    if (hex && key >= Qt::Key_A && key <= Qt::Key_F)
        return true;
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return true;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Back:
        return true;
    default:
        break;
    }
    // Ctrl+A has already passed above in hex mode; this branch is what lets it through in decimal
    // mode.
    if (event->modifiers() & Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Y:
        case Qt::Key_Z:
            return true;
        default:
            break;
        }
    }
    return false;
}

void MidiTextBox::revert()
{
    setPlainText(lastValid);
    // The cursor moves to the end, so typing continues after the restored text.
    moveCursor(QTextCursor::End);
}

void MidiTextBox::storeValidText()
{
    lastValid = toPlainText();
}

void MidiTextBox::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        revert();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        emit enterPressed();
    } else if (isAllowedKey(event)) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    // Nothing reaches the dialog: Escape must not close it, Return must not accept it.
    event->accept();
}
