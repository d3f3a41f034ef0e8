#pragma once

#include <QWizardPage>

#include <memory>

class WizardInfo;

namespace Ui {
class SelectModeWizardPage;
}

// First page of the setup assistant: the operation mode and, in Regular mode, the number
// of banks.
class SelectModeWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit SelectModeWizardPage(QWidget *parent = nullptr);
    ~SelectModeWizardPage() override;

    // Shows the record's answers without writing any back.
    void load(WizardInfo *record);

private slots:
    void on_rbRegular_clicked();
    void on_rbDirSel_clicked();
    void on_rbDirSelStomps_clicked();
    void on_rbDirSelBanks_clicked();
    void on_numBanks_valueChanged(int value);

private:
    void choose(int mode);

    std::unique_ptr<Ui::SelectModeWizardPage> ui;
    WizardInfo *info = nullptr;
    bool loading = false;
};
