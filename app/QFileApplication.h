#pragma once

#include <QApplication>
#include <QString>

// The application object; remembers the file of the operating system's file-open event.
class QFileApplication : public QApplication
{
    Q_OBJECT

public:
    QFileApplication(int &argc, char **argv);

    // File named by the most recent file-open event; empty when there was none.
    QString fileToOpen;

protected:
    bool event(QEvent *event) override;
};
