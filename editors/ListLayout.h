#pragma once

#include <QList>

#include <initializer_list>

class QHBoxLayout;
class QTableWidget;
class QToolButton;
class QWidget;

// The shared look of the module editor's lists: a one-column table of whole rows over a
// right-aligned row of small icon buttons.
class ListLayout
{
public:
    struct Button
    {
        const char *name;
        const char *icon;
        const char *tip;
    };
    struct ButtonRow
    {
        QHBoxLayout *layout;
        QList<QToolButton *> buttons; // in the order given
    };

    // No header, no grid, 20-pixel rows, the last column stretched; the selection mode,
    // column width and edit triggers are the caller's.
    static QTableWidget *table(QWidget *owner);
    static ButtonRow buttonRow(QWidget *owner, std::initializer_list<Button> buttons);
};
