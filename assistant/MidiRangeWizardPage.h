#pragma once

#include <QWizardPage>

#include <memory>

class WizardInfo;

namespace Ui {
class MidiRangeWizardPage;
}

// Last page of the setup assistant: the MIDI channel and the controllers of the two
// built-in expression pedals.
class MidiRangeWizardPage : public QWizardPage
{
    Q_OBJECT

public:
    explicit MidiRangeWizardPage(QWidget *parent = nullptr);
    ~MidiRangeWizardPage() override;

    // Shows the record's answers without writing any back.
    void load(WizardInfo *record);

private slots:
    void on_numMidiChannel_valueChanged(int value);
    void on_cbExprA_clicked(bool checked);
    void on_cbExprB_clicked(bool checked);
    void on_numExprA_valueChanged(int value);
    void on_numExprB_valueChanged(int value);

private:
    std::unique_ptr<Ui::MidiRangeWizardPage> ui;
    WizardInfo *info = nullptr;
    bool loading = false;
};
