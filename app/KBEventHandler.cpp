/*
 * Catches key presses in the objects it watches: Ctrl+D, Ctrl+S, F5 and F6 each raise their own
 * signal and stop there, and all other events go on to QObject's filter.
 */
#include "KBEventHandler.h"

#include <QKeyEvent>

KBEventHandler::KBEventHandler() : QObject(nullptr) {}

bool KBEventHandler::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl is tested, so Ctrl+Shift+S also counts as Ctrl+S.
        const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
        if (ctrl && key->key() == Qt::Key_D) {
            emit CtrlD_Pressed();
            return true;
        }
        if (ctrl && key->key() == Qt::Key_S) {
            emit CtrlS_Pressed();
            return true;
        }
        // F5 and F6 fire whatever modifiers are held.
        if (key->key() == Qt::Key_F5) {
            emit F5_Pressed();
            return true;
        }
        if (key->key() == Qt::Key_F6) {
            emit F6_Pressed();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
