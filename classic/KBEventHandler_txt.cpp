/*
 * Filters events of the preset grid. A press on a scroll area's viewport becomes onMouseClick with
 * the press position, and key presses become movement, value, copy, paste, clear and digit
 * signals. Returning true swallows the event; returning false lets the watched widget handle it as
 * well.
 */
#include "KBEventHandler_txt.h"

#include <QAbstractScrollArea>
#include <QKeyEvent>
#include <QMouseEvent>

KBEventHandler_txt::KBEventHandler_txt(QObject *parent) : QObject(parent) {}

bool KBEventHandler_txt::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only presses on the viewport: the view itself sees them shifted by its frame.
        auto *area = qobject_cast<QAbstractScrollArea *>(watched->parent());
        // Presses on any other object, including the view itself, go on to the default filter
        // untouched.
        if (!area || area->viewport() != watched)
            return QObject::eventFilter(watched, event);
        emit onMouseClick(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    const bool shift = key->modifiers() & Qt::ShiftModifier;
    switch (key->key()) {
    case Qt::Key_Left:
        emit onCharMove(Left);
        return true;
    case Qt::Key_Right:
        emit onCharMove(Right);
        return true;
    case Qt::Key_Up:
        // Ctrl wins over Shift: Ctrl+Shift+Up steps the value by one rather than moving the item.
        if (ctrl)
            emit onValueChange(1);
        else if (shift)
            emit onItemMove(1);
        else
            emit onCharMove(Up);
        return true;
    case Qt::Key_Down:
        if (ctrl)
            emit onValueChange(-1);
        else if (shift)
            emit onItemMove(-1);
        else
            emit onCharMove(Down);
        return true;
    case Qt::Key_PageUp:
        emit onBlockMove(Up);
        return true;
    case Qt::Key_PageDown:
        emit onBlockMove(Down);
        return true;
    // Plus, minus and equals are swallowed even without Ctrl; they emit a copy step only with Ctrl
    // held.
    case Qt::Key_Plus:
        if (ctrl)
            emit onValueCopy(1);
        return true;
    case Qt::Key_Minus:
        if (ctrl)
            emit onValueCopy(-1);
        return true;
    case Qt::Key_Equal:
        // Ctrl+= copies with step 0, and Ctrl+Shift+= with step 1.
        if (ctrl)
            emit onValueCopy(shift ? 1 : 0);
        return true;
    case Qt::Key_C:
        if (ctrl)
            emit onCopy();
        // Copy, paste and Delete return false after signalling, so the watched widget still gets
        // the key.
        return false;
    case Qt::Key_V:
        if (ctrl)
            emit onPaste();
        return false;
    case Qt::Key_Delete:
        emit onValueClear();
        return false;
    default:
        // Digit key codes are consecutive, so Key_7 minus Key_0 yields 7.
        if (key->key() >= Qt::Key_0 && key->key() <= Qt::Key_9) {
            emit onDigitEntry(key->key() - Qt::Key_0);
            return true;
        }
        return false;
    }
}
