/*
 * Builds the two parts of the editor's lists: a styled one-column table that selects whole rows,
 * and a row of small auto-raised icon buttons. A leading stretch pushes the buttons to the right.
 */
#include "ListLayout.h"

#include "ResourceIconEngine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolButton>

QTableWidget *ListLayout::table(QWidget *owner)
{
    auto *table = new QTableWidget(owner);
    table->setObjectName(QStringLiteral("tableWidget"));
    table->setColumnCount(1);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(20);
    table->setShowGrid(false);
    table->setStyleSheet(QStringLiteral(
        "QTableWidget::item:selected { color: white; background-color: rgb(51, 153, 255); }"));
    return table;
}

ListLayout::ButtonRow ListLayout::buttonRow(QWidget *owner, std::initializer_list<Button> buttons)
{
    // The layout has no parent and belongs to whatever layout the caller adds it to. The buttons
    // are parented to owner.
    ButtonRow row{new QHBoxLayout(), {}};
    row.layout->setObjectName(QStringLiteral("horizontalLayout"));
    row.layout->setSpacing(0);
    row.layout->setSizeConstraint(QLayout::SetMinimumSize);
    row.layout->addStretch(1);
    for (const Button &b : buttons) {
        auto *button = new QToolButton(owner);
        button->setObjectName(QLatin1String(b.name));
        // Name, icon and tooltip come from the Button's strings, and the buttons are appended in
        // the order given.
        button->setIcon(ResourceIconEngine::icon(QLatin1String(b.icon)));
        button->setIconSize(QSize(12, 12));
        button->setAutoRaise(true);
        button->setToolTip(QLatin1String(b.tip));
        row.layout->addWidget(button);
        row.buttons.append(button);
    }
    return row;
}
