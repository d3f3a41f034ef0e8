#pragma once

#include <QObject>

// Key filter of the main window: turns Ctrl+D, Ctrl+S, F5 and F6 into signals.
class KBEventHandler : public QObject
{
    Q_OBJECT

public:
    KBEventHandler();

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void F5_Pressed();
    void F6_Pressed();
    void CtrlD_Pressed();
    void CtrlS_Pressed();
    void Escape_Pressed();
};
