#pragma once

#include <QWizard>

#include <memory>

class WizardInfo;

namespace Ui {
class SetupWizard;
}

// The setup assistant: three pages of answers for a new module setup. The main window
// restarts it, runs it and, when it is finished, asks its record for the setup.
class SetupWizard : public QWizard
{
    Q_OBJECT

public:
    static constexpr int ModePage = 0;
    static constexpr int LayoutPage = 1;
    static constexpr int MidiPage = 2;

    explicit SetupWizard(QWidget *parent = nullptr);
    ~SetupWizard() override;

    // Back to the first page with every answer at its default.
    void restartWizard();
    // The direct-select modes have no switch layout: the mode page leads to the MIDI page.
    int nextId() const override;
    WizardInfo *info() const { return record.get(); }

private:
    void loadPages();

    std::unique_ptr<Ui::SetupWizard> ui;
    std::unique_ptr<WizardInfo> record;
};
