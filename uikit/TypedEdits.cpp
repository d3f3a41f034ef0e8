#include "TypedEdits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
void FinishIn(QAbstractItemView *view)
{
    // A cell is edited where the user started it, on the current index, and its editor keeps
    // its window's focus until the edit ends (losing it ends the edit). Widgets placed in
    // cells for good are left alone: they write what they hold as it changes.
    const QModelIndex index = view->currentIndex();
    QWidget *editor = index.isValid() ? view->indexWidget(index) : nullptr;
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
    QWidget *focus = view->window()->focusWidget();
    if (!editor || !delegate || !focus || (focus != editor && !editor->isAncestorOf(focus)))
        return;
    // As the delegate does itself when the editor loses the focus. Taking the text may
    // rebuild the view's rows and with them release the editor.
    const QPointer<QWidget> open(editor);
    emit delegate->commitData(editor);
    if (open)
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}
} // namespace

void TypedEdits::finish()
{
    // Writing a cell may rebuild a list (a renamed item), so every view is looked at
    // through a guard.
    QList<QPointer<QAbstractItemView>> views;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *view = qobject_cast<QAbstractItemView *>(window))
            views << view;
        for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
            views << view;
    }
    for (const QPointer<QAbstractItemView> &view : std::as_const(views))
        if (view)
            FinishIn(view);
}
