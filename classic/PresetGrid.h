#pragma once

#include <QDialog>

#include <memory>

class CustomTextEdit;
class FCBSetup;
class PanelHost;

namespace Ui {
class PresetGrid;
}

// The preset grid window: the 100 classic presets as an editable text table beside the
// main window, with the comments column and a keyboard legend to open.
class PresetGrid : public QDialog
{
    Q_OBJECT

public:
    explicit PresetGrid(PanelHost *host);
    ~PresetGrid() override;

    // Reloads the grid from the setup (null: the setup of the last refresh) with the main
    // window's display settings, then sizes and centres the window.
    void refresh(FCBSetup *setup);
    // Forgets a setup that is about to be replaced.
    void releaseSetup();
    CustomTextEdit *view() const;
    bool isLegendShown() const { return legendShown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::PresetGrid> ui;
    PanelHost *host = nullptr;
    bool cachedStompMode = false;
    bool cachedToggling = false;
    bool legendShown = false;
};
