#include "ModuleRewrite.h"

#include "ChangeQuestion.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "ModuleEdits.h"
#include "Prompter.h"
#include "Setup.h"
#include "SetupChange.h"
#include "SwitchSimulator.h"

#include <memory>

namespace {
QString ModeWords(int mode)
{
    switch (mode) {
    case DirectSelectMode:
        return QStringLiteral("Direct Select mode");
    case DirectSelect20StompsMode:
        return QStringLiteral("Direct Select mode with 20 stompboxes");
    case DirectBankSelectMode:
        return QStringLiteral("Direct Bank Select mode");
    default:
        return QStringLiteral("Regular mode");
    }
}

QString Capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}
} // namespace

bool ModuleRewrite::runChoice(MainWindow &w, QWidget *parent, int mode, int regularBanks)
{
    std::unique_ptr<SetupChange> change;
    const bool go = ChangeQuestion::onShownSetup(w, [&] {
        change.reset();
        Setup *setup = shownSetup(w);
        if (!setup)
            return true;
        change = std::make_unique<SetupChange>(*setup, [&](Setup &copy, SetupChange &) {
            ModuleEdits::ChooseOperationMode(copy, mode, regularBanks);
        });
        if (change->Failed()) {
            refuse(w, parent, *change);
            return false;
        }
        return ChangeQuestion::mayChange(w, parent, change->Dropped(),
                                         QStringLiteral("Choosing %1").arg(ModeWords(mode)),
                                         ChangeQuestion::setupWords(w, QStringLiteral("DH-FCB")));
    });
    if (!go || !change)
        return go;
    const bool changesBytes = change->ChangesBytes();
    adopt(w, *change);
    ChangeQuestion::markChanged(w, change->Drops(), changesBytes);
    return true;
}

bool ModuleRewrite::toggleGlobalSwitch(MainWindow &w, int bank, int sw)
{
    Setup *clicked = shownSetup(w);
    if (!clicked || sw < 0 || sw >= Setup::FixedPresetsPerBank)
        return false;
    // The click asks for what the indicator did not show.
    const bool toGlobal = !clicked->globalData->IsGlobalSwitch(sw);
    std::unique_ptr<SetupChange> change;
    const bool go = ChangeQuestion::onShownSetup(w, [&] {
        change.reset();
        // The switch as it is when asked: what the click asked for may have come about
        // while an earlier question was open, and is then not undone.
        Setup *setup = shownSetup(w);
        if (!setup || setup->globalData->IsGlobalSwitch(sw) == toGlobal)
            return true;
        change = std::make_unique<SetupChange>(*setup, [&](Setup &copy, SetupChange &c) {
            ModuleEdits::ToggleGlobalSwitch(copy, bank, sw, c);
        });
        if (change->Failed()) {
            refuse(w, &w, *change);
            return false;
        }
        return !change->Drops() ||
               Prompter::instance().question(
                   &w, QStringLiteral("Attention"),
                   QStringLiteral("Presets currently linked to this switch will be cleared.\n"
                                  "%1.\nProceed anyway?")
                       .arg(Capitalized(change->Dropped().Text())),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    });
    if (!go || !change)
        return false;
    SwitchSimulator *sim = w.switchSimulator();
    const int selected = sim->selectedPreset();
    const int output = sim->outputPreset();
    adopt(w, *change);
    // The selection stays on the preset the switch plays: the file keeps no other one of it.
    int follow = selected;
    if (toGlobal && selected >= Setup::FixedPresetsPerBank && selected < Setup::FixedPresetCount &&
        selected % Setup::FixedPresetsPerBank == sw)
        follow = sw;
    else if (!toGlobal && bank > 0 && selected == sw)
        follow = bank * Setup::FixedPresetsPerBank + sw;
    sim->selectPreset(follow);
    // The simulator's output also goes with the selection that leaves the preset it is of.
    if (output >= 0 && output == selected && follow != selected)
        sim->clearOutput();
    w.setModified();
    return true;
}

Setup *ModuleRewrite::shownSetup(const MainWindow &w)
{
    Setup *setup = w.controllerType() == 5 ? w.currentSetup() : nullptr;
    return setup && setup->globalData ? setup : nullptr;
}

void ModuleRewrite::adopt(MainWindow &w, SetupChange &change)
{
    SwitchSimulator *sim = w.switchSimulator();
    const int output = sim->outputPreset();
    change.Apply(*w.currentSetup());
    // The old contents live as long as the change: whatever is kept of them (the preset
    // editor's copy buffer) is bound to their successors now.
    w.setupContentsReplaced([&change](const SetupItem *old) { return change.Successor(old); });
    // The simulator's output goes with its preset when the change drops, moves or rewrites
    // it (a stompbox played is no selection that a reset would take along); it stays where
    // the preset stays as it was.
    if (output >= 0 && change.Rewrites(output))
        sim->clearOutput();
}

void ModuleRewrite::refuse(MainWindow &, QWidget *parent, const SetupChange &change)
{
    Prompter::instance().critical(
        parent, QStringLiteral("Error"),
        QStringLiteral("The setup cannot be changed: %1").arg(change.Error()));
}
