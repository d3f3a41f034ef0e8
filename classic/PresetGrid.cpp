/*
 * Builds the preset grid dialog around a text view supplied by the form. The constructor sets the
 * fonts and collapses the legend. refresh reloads the view from a setup, then matches the header
 * line, widths and position to what was loaded. eventFilter turns left presses on the two pixmap
 * buttons into the comments and legend toggles, and closing or hiding the dialog tells the host to
 * draw its grid button as off. Display settings live in the host; the dialog keeps only the last
 * setup's flags and the legend state.
 */
#include "PresetGrid.h"

#include "CustomTextEdit.h"
#include "FCBSetup.h"
#include "PanelHost.h"
#include "ui_PresetGrid.h"

#include <QCloseEvent>
#include <QMouseEvent>

namespace {
// There is one header per column layout; refresh picks one by asking the view which layout it
// loaded, and only the stomp layout adds a Stomps column.
const QString StompHeader = QStringLiteral(
    "Index   Preset name        PC1 PC2 PC3 PC4 PC5   CC1: on/off CC2: on/off   Note  "
    "ExprA:min-max ExprB:min-max   SW  Stomps  ");
const QString ToggleHeader = QStringLiteral(
    "Index   Preset name        PC1 PC2 PC3 PC4 PC5   CC1:val/alt CC2:val/alt   Note  "
    "ExprA:min-max ExprB:min-max   SW  ");
const QString PlainHeader =
    QStringLiteral("Index   Preset name        PC1 PC2 PC3 PC4 PC5   CC1:val  CC2:val   Note   "
                   "ExprA:min-max ExprB:min-max   SW  ");
// The dialog's bottom edge moves by this amount each time the legend opens or closes.
constexpr int LegendGrowth = 99;
} // namespace

PresetGrid::PresetGrid(PanelHost *window)
    : QDialog(PanelHost::widgetOf(window)), ui(std::make_unique<Ui::PresetGrid>()), host(window)
{
    ui->setupUi(this);
    // The buttons get their left presses through this dialog's eventFilter, while the view's
    // events pass through it unchanged.
    ui->btnComments->installEventFilter(this);
    ui->btnKeyboard->installEventFilter(this);
    ui->txtGrid->installEventFilter(this);
    ui->txtGrid->setMainWindow(window);
    // The legend starts collapsed and keeps a fixed width of 800 while its height toggles.
    ui->frmLegend->setFixedHeight(0);
    ui->txtGrid->setGridFont(QFont(QStringLiteral("Courier New"), 8));
    // The header uses the face the grid resolved to, so the two line up.
    ui->lblHeader->setStyleSheet(QStringLiteral("margin-left: 2px; font: 8pt \"%1\";")
                                     .arg(QFontInfo(ui->txtGrid->font()).family()));
    ui->frmLegend->setStyleSheet(QStringLiteral("font: 8pt \"MS Shell Dlg 2\";"));
    ui->frmLegend->setMinimumSize(800, 0);
    ui->frmLegend->setMaximumSize(800, 110);
}

PresetGrid::~PresetGrid() = default;

CustomTextEdit *PresetGrid::view() const
{
    return ui->txtGrid;
}

void PresetGrid::releaseSetup()
{
    ui->txtGrid->releaseSetup();
}

void PresetGrid::refresh(FCBSetup *setup)
{
    // A null setup leaves in place the flags cached by the last non-null refresh.
    if (setup) {
        cachedStompMode = setup->StompMode();
        cachedToggling = setup->TogglingAllowed();
    }
    // Without a host, comments stay hidden and no PC offset applies.
    const bool comments = host && host->commentsShown();
    const bool pcOffset = host && host->pcOffset() != 0;
    // The setup's own byte, as its text draws the toggling columns from it.
    const bool toggling = cachedToggling;
    // No event processing here: a queued hand-over of an imported setup must not run
    // while this one is being loaded.
    ui->txtGrid->clear();
    const int width = ui->txtGrid->loadGrid(setup, comments, pcOffset, toggling);

    // The header follows the columns the view actually shows.
    QString header = ui->txtGrid->isStompLayout()      ? StompHeader
                     : ui->txtGrid->isTogglingLayout() ? ToggleHeader
                                                       : PlainHeader;
    if (comments)
        header += QStringLiteral("Comment");
    ui->lblHeader->setText(header);

    ui->txtGrid->setFixedWidth(width);
    // The dialog is 20 pixels wider than the grid: a grid 700 wide makes a dialog 720 wide.
    setFixedWidth(width + 20);
    if (host) {
        const QRect main = host->hostWidget()->geometry();
        const QRect own = geometry();
        // Centres the dialog on the host's widget: a main window spanning 100 to 1099 has its
        // centre at 599, so a dialog whose right minus left is 400 starts at 399.
        move((main.left() + main.right()) / 2 - (own.right() - own.left()) / 2,
             (main.top() + main.bottom()) / 2 - (own.bottom() - own.top()) / 2);
    }
    ui->lblComments->setText(comments ? QStringLiteral("Hide comments")
                                      : QStringLiteral("Show comments"));
    ui->btnComments->setPixmap(QPixmap(comments ? QStringLiteral(":/icons/collapse.png")
                                                : QStringLiteral(":/icons/expand.png")));
}

bool PresetGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->btnComments && host) {
            host->setCommentsShown(!host->commentsShown());
            // Reloads with the cached flags, so the comments column appears or goes without naming
            // the setup again.
            refresh(nullptr);
        } else if (watched == ui->btnKeyboard) {
            legendShown = !legendShown;
            ui->frmLegend->setFixedHeight(legendShown ? 100 : 0);
            QRect g = geometry();
            // Only the bottom edge moves, so the top-left corner stays where it was.
            g.setBottom(g.bottom() + (legendShown ? LegendGrowth : -LegendGrowth));
            setGeometry(g);
            ui->lblKeyboard->setText(legendShown ? QStringLiteral("Hide keyboard shortcuts")
                                                 : QStringLiteral("Show keyboard shortcuts"));
            ui->btnKeyboard->setPixmap(QPixmap(legendShown
                                                   ? QStringLiteral(":/icons/collapse_up.png")
                                                   : QStringLiteral(":/icons/expand_down.png")));
        }
    }
    // The press is not consumed: the watched widget still receives it after the toggle.
    return QDialog::eventFilter(watched, event);
}

void PresetGrid::closeEvent(QCloseEvent *event)
{
    if (host)
        host->drawGridButton(false);
    QDialog::closeEvent(event);
}

void PresetGrid::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
}

// Escape and the window's own hide end up here too, not only the title-bar button.
void PresetGrid::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A close also hides the dialog, so the host may be told twice.
    if (host)
        host->drawGridButton(false);
}
