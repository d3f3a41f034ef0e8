/*
 * Runs a three-page wizard over one owned WizardInfo record. The constructor and restartWizard
 * point every page at the record through load. The pages write their answers into the record as
 * they change, and nextId reads the record's mode to skip the layout page.
 */
#include "SetupWizard.h"

#include "DefineLayoutWizardPage.h"
#include "MidiRangeWizardPage.h"
#include "SelectModeWizardPage.h"
#include "WizardInfo.h"
#include "ui_SetupWizard.h"

#include <QPixmap>

SetupWizard::SetupWizard(QWidget *parent)
    : QWizard(parent), ui(std::make_unique<Ui::SetupWizard>()),
      record(std::make_unique<WizardInfo>())
{
    ui->setupUi(this);
    // The Mac style shows this picture beside the pages on every platform.
    setPixmap(QWizard::BackgroundPixmap, QPixmap(QStringLiteral(":/resources/fcb_side.png")));
    // Called after setupUi, because the pages are created by the form.
    loadPages();
}

SetupWizard::~SetupWizard() = default;

void SetupWizard::loadPages()
{
    ui->wizardPage1->load(record.get());
    ui->wizardPage2->load(record.get());
    ui->wizardPage3->load(record.get());
}

void SetupWizard::restartWizard()
{
    // Order matters. restart returns to the first page, reset restores the defaults, and loadPages
    // then shows them without the pages writing anything back.
    restart();
    record->reset();
    loadPages();
}

int SetupWizard::nextId() const
{
    switch (currentId()) {
    case ModePage:
        // Mode 2 or 3 goes straight to MidiPage (ModePage → MidiPage). Modes 0 and 4, or any other
        // value, go through LayoutPage.
        return record->mode == 2 || record->mode == 3 ? MidiPage : LayoutPage;
    case LayoutPage:
        return MidiPage;
    default:
        return -1;
    }
}
