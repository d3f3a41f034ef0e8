#pragma once

#include <QDialog>

#include <memory>

class PanelHost;
class Setup;

namespace Ui {
class ModeSelectionDialog;
}

// The operation mode of a module setup and, for Regular mode, its bank count (kept in the
// "TIPHEEL DELAY" byte).
class ModeSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ModeSelectionDialog(PanelHost *host);
    ~ModeSelectionDialog() override;

    // The setup the dialog reads now and writes on OK (not owned).
    void loadFromSetup(Setup *setup);
    int mode() const { return chosenMode; }

private slots:
    void on_rbRegular_clicked();
    void on_rbDirSel_clicked();
    void on_rbDirSelStomps_clicked();
    void on_rbDirSelBanks_clicked();
    void on_buttonBox_accepted();

private:
    void showMode(int mode);

    std::unique_ptr<Ui::ModeSelectionDialog> ui;
    PanelHost *host;
    Setup *setup = nullptr;
    int chosenMode = 0;
};
