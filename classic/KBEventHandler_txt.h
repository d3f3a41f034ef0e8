#pragma once

#include <QObject>
#include <QPoint>

// Turns the keys and mouse presses of the preset grid into editing signals. Installed on
// the grid view (keys) and on its viewport (presses, in viewport coordinates).
class KBEventHandler_txt : public QObject
{
    Q_OBJECT

public:
    enum Direction { Up = 1, Right = 2, Down = 3, Left = 4 };
    Q_ENUM(Direction)

    explicit KBEventHandler_txt(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void onBlockMove(KBEventHandler_txt::Direction direction);
    void onCharMove(KBEventHandler_txt::Direction direction);
    void onValueChange(int step);
    void onValueCopy(int step);
    void onValueClear();
    void onCopy();
    void onPaste();
    void onItemMove(int direction);
    void onDigitEntry(int digit);
    void onMouseClick(QPoint position);
};
