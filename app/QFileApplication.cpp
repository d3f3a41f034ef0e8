/*
 * Takes the platform's file-open event and keeps its file name for the main window to read later;
 * every other event goes to QApplication.
 */
#include "QFileApplication.h"

#include <QFileOpenEvent>

QFileApplication::QFileApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool QFileApplication::event(QEvent *event)
{
    if (event->type() == QEvent::FileOpen) {
        fileToOpen = static_cast<QFileOpenEvent *>(event)->file();
        // Returning true marks the event handled, so QApplication never sees it.
        return true;
    }
    return QApplication::event(event);
}
