#pragma once

#include <QWizardPage>

#include <array>
#include <memory>

class QComboBox;
class WizardInfo;

namespace Ui {
class DefineLayoutWizardPage;
}

// Second page of the setup assistant: the role of each of the ten foot switches.
class DefineLayoutWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit DefineLayoutWizardPage(QWidget *parent = nullptr);
    ~DefineLayoutWizardPage() override;

    // Shows the record's answers without writing any back.
    void load(WizardInfo *record);

private slots:
    void on_cmbPresetType1_currentIndexChanged(int index);
    void on_cmbPresetType2_currentIndexChanged(int index);
    void on_cmbPresetType3_currentIndexChanged(int index);
    void on_cmbPresetType4_currentIndexChanged(int index);
    void on_cmbPresetType5_currentIndexChanged(int index);
    void on_cmbPresetType6_currentIndexChanged(int index);
    void on_cmbPresetType7_currentIndexChanged(int index);
    void on_cmbPresetType8_currentIndexChanged(int index);
    void on_cmbPresetType9_currentIndexChanged(int index);
    void on_cmbPresetType10_currentIndexChanged(int index);

private:
    // The four roles, in the order of WizardInfo::SwitchRole.
    static void fillTypeCombo(QComboBox *combo);
    void setRole(int sw, int index);

    std::unique_ptr<Ui::DefineLayoutWizardPage> ui;
    std::array<QComboBox *, 10> combos{};
    WizardInfo *info = nullptr;
    bool loading = false;
};
