/*
 * Edits one preset: its name, comment, toggle flag and the commands of its two message streams.
 * setPreset binds the preset and shows its streams in two CommandLists. A row change in either
 * list goes through followSelection, which sets current (a guarded pointer to the selected
 * command) and streamNumber, clears the other list and calls showCurrentCommand to fill the
 * controls for the command's kind. Edit slots change the current command or replace it through
 * changeKind or replaceCommand, then call applyCurrentCommand, which updates the row text and the
 * modified state only while currentInPlace confirms the command still sits in its shown row.
 */
#include "PresetConfigCtrl.h"

#include "CommandClipboard.h"
#include "CommandList.h"
#include "CustomMessage.h"
#include "ExpressionPedalSetup.h"
#include "MessageStream.h"
#include "MidiMessage.h"
#include "PanelHost.h"
#include "Preset.h"
#include "Prompter.h"
#include "Setup.h"
#include "SysexContentDialog.h"
#include "SysexMessage.h"
#include "ui_PresetConfigCtrl.h"

#include <QButtonGroup>

namespace {
// A BlockingDelay step lasts 16 ms, as the text export counts it.
constexpr int DelayStepMs = 16;

// The LED boxes and their bits in the 16-bit mask (param1 low, param2 high).
struct LedBox
{
    const char *name;
    int bit;
};
// Bits 8 to 11 and 14 have no box, and ledBoxClicked leaves them untouched. cbLed9 at bit 12 lands
// in param2 as its bit 4.
constexpr LedBox LedBoxes[] = {{"cbLed1", 0},  {"cbLed2", 1},   {"cbLed3", 2},   {"cbLed4", 3},
                               {"cbLed5", 4},  {"cbLed6", 5},   {"cbLed7", 6},   {"cbLed8", 7},
                               {"cbLed9", 12}, {"cbLed10", 13}, {"cbLedBsy", 15}};

// The index in this list is the value stored in param3 of a BlinkLED command. showCurrentCommand
// shows any value above 5 as no choice.
const char *const LedModes[] = {"stop blinking", "blink 1/sec", "blink 2/sec",
                                "blink 4/sec",   "blink 8/sec", "switch on"};

CustomMessage *asCustom(Command *command, CommandType type)
{
    // Gives the command as a CustomMessage only when it is one and has the given type. Any other
    // command, or null, gives null.
    auto *custom = qobject_cast<CustomMessage *>(command);
    return custom && custom->GetType() == type ? custom : nullptr;
}
} // namespace

PresetConfigCtrl::PresetConfigCtrl(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::PresetConfigCtrl>()),
      clipboard(std::make_unique<CommandClipboard>())
{
    ui->setupUi(this);
    // The SysEx dialog is a child of this panel, but shown as its own dialog window, and it stays
    // hidden until a SysEx command is opened.
    sysexDlg = new SysexContentDialog(this);
    sysexDlg->setWindowFlag(Qt::Dialog);
    sysexDlg->hide();
    // Filling the MIDI types here means content has a known value before any command is shown.
    fillMidiTypeChoices();
    connect(ui->lstFirstMsgStream, &CommandList::currentRowChanged, this,
            &PresetConfigCtrl::currentFirstMsgChanged);
    connect(ui->lstSecondMsgStream, &CommandList::currentRowChanged, this,
            &PresetConfigCtrl::currentSecondMsgChanged);
    connect(ui->lstFirstMsgStream, &CommandList::onCopy, this, &PresetConfigCtrl::copy);
    connect(ui->lstSecondMsgStream, &CommandList::onCopy, this, &PresetConfigCtrl::copy);
    ui->lstFirstMsgStream->setClipboard(clipboard.get());
    ui->lstSecondMsgStream->setClipboard(clipboard.get());
    // The toggle box sits at the left of the second list's buttons.
    ui->lstSecondMsgStream->addLeftWidget(ui->cbToggling);
    ui->cbToggling->hide();
    // LED boxes are found by object name; a name the form lacks is skipped.
    for (const LedBox &box : LedBoxes)
        if (auto *check = findChild<QCheckBox *>(QLatin1String(box.name)))
            connect(check, &QCheckBox::clicked, this, &PresetConfigCtrl::ledBoxClicked);
    ui->frmLEDs->hide();
    ui->frmRadioButtons->hide();
    ui->btnSysex->hide();
    ui->lblCommandText->hide();
    updating = false;
}

PresetConfigCtrl::~PresetConfigCtrl() = default;

CommandList *PresetConfigCtrl::firstList() const
{
    return ui->lstFirstMsgStream;
}

CommandList *PresetConfigCtrl::secondList() const
{
    return ui->lstSecondMsgStream;
}

void PresetConfigCtrl::init(PanelHost *window, bool allowed)
{
    togglingAllowed = allowed;
    host = window;
    if (host)
        host->applyFont(ui->cmbMsgTypeMIDI);
    // Links the SysEx dialog and both lists to the host and takes over the host's program-change
    // offset. A null host leaves the offset off.
    sysexDlg->init(host, this);
    ui->lstFirstMsgStream->setMainWindow(host);
    ui->lstSecondMsgStream->setMainWindow(host);
    setPcOffset(host && host->pcOffset() != 0);
}

void PresetConfigCtrl::releaseSetup(Setup *setup, const CommandClipboard::Successor &successor)
{
    // What is typed in the SysEx dialog stays while its command does: the dialog edits the
    // command that stands for it now, and the panel lands on it when it shows its preset.
    if (Command *kept = setup && successor ? sysexSuccessor(successor) : nullptr)
        sysexDlg->follow(kept);
    else
        sysexDlg->dismiss();
    // With a setup and a successor map, the copy buffer keeps its commands, now naming the
    // successors. Otherwise it is emptied, and paste in both lists follows whether anything is
    // left.
    if (setup && successor)
        clipboard->rebind(successor);
    else
        clipboard->clear();
    ui->lstFirstMsgStream->setPasteEnabled(!clipboard->isEmpty());
    ui->lstSecondMsgStream->setPasteEnabled(!clipboard->isEmpty());
    // Choices name items of the old setup.
    content = Choices::Stale;
    choiceItems.clear();
    // Ends with no preset but keeps the given setup, so effect and expr choices are filled from
    // the new setup later.
    setPreset(nullptr, setup);
}

void PresetConfigCtrl::setPreset(Preset *preset, Setup *setup)
{
    updating = true;
    // The previous preset's destroyed connection goes first, so destroying it later cannot clear a
    // preset shown after it.
    if (presetValue)
        disconnect(presetValue, &QObject::destroyed, this, nullptr);
    // Selection restarts on the first stream with no current command.
    streamNumber = 1;
    presetValue = preset;
    setupValue = setup;
    current.clear();
    // A preset destroyed by its setup must not leave the lists on its streams.
    if (preset)
        connect(preset, &QObject::destroyed, this, [this] { setPreset(nullptr, setupValue); });
    const QList<QWidget *> groups{ui->grpName, ui->grpComment, ui->grpFirstMsgStream,
                                  ui->grpSecondMsgStream, ui->grpSelectedMsg};
    if (preset) {
        for (QWidget *g : groups)
            g->setEnabled(true);
        ui->txtName->setText(preset->GetName());
        ui->txtComment->setText(preset->GetComment());
        ui->cbToggling->setChecked(preset->GetToggle());
        // showTogglingBox reads presetValue, so it must run after presetValue is set.
        showTogglingBox();
        ui->lstFirstMsgStream->setCommandList(&preset->GetFirstStream());
        ui->lstSecondMsgStream->setCommandList(&preset->GetSecondStream());
        // The selection is chosen in this order. First the row of the command the SysEx dialog
        // edits, if this preset holds it. Then the first row of the first stream, then that of the
        // second. With both streams empty, currentFirstMsgChanged(-1) shows no command.
        if (!selectSysexCommand() && !ui->lstFirstMsgStream->selectFirst() &&
            !ui->lstSecondMsgStream->selectFirst())
            currentFirstMsgChanged(-1);
    } else {
        for (QWidget *g : groups)
            g->setEnabled(false);
        ui->txtName->clear();
        ui->txtComment->setText(QStringLiteral("[select a preset first!]"));
        ui->lstFirstMsgStream->setCommandList(nullptr);
        ui->lstSecondMsgStream->setCommandList(nullptr);
        ui->cbToggling->hide();
        // With no preset every group is disabled and the details show the empty state.
        showCurrentCommand();
    }
    updating = false;
}

void PresetConfigCtrl::setPcOffset(bool on)
{
    // The caller's updating value is saved and restored, so a call made during a fill does not end
    // that fill's guard early.
    const bool was = updating;
    updating = true;
    pcOffset = on;
    // Only a shown Program Change has an offset number; the stored byte is not touched.
    auto *message = qobject_cast<MidiMessage *>(current.data());
    if (message && message->GetType() == CmdProgChange) {
        // With the offset on a Program Change shows one more than its byte: stored 0 shows 1, and
        // the range becomes 1 to 128.
        ui->numValue1->setRange(on ? 1 : 0, on ? 128 : 127);
        ui->numValue1->setValue(message->data1 + (on ? 1 : 0));
    }
    ui->lstFirstMsgStream->setPcOffset(on);
    ui->lstSecondMsgStream->setPcOffset(on);
    updating = was;
}

void PresetConfigCtrl::setTogglingEnabled(bool allowed)
{
    togglingAllowed = allowed;
    showTogglingBox();
}

void PresetConfigCtrl::showTogglingBox()
{
    // A patch that toggles shows it whatever the preference: the module holds its flag.
    const bool patch = presetValue && presetValue->GetType() == ItemPatch;
    // Any preset that is not a patch, and no preset at all, hides the box.
    ui->cbToggling->setVisible(patch && (togglingAllowed || presetValue->GetToggle()));
}

// ------------------------------------------------------------------ selection

MessageStream *PresetConfigCtrl::streamOf(int stream) const
{
    if (!presetValue)
        return nullptr;
    // Any stream number other than 2 means the first stream. There is no stream without a preset.
    return stream == 2 ? &presetValue->GetSecondStream() : &presetValue->GetFirstStream();
}

CommandList *PresetConfigCtrl::listOf(int stream) const
{
    return stream == 2 ? ui->lstSecondMsgStream : ui->lstFirstMsgStream;
}

void PresetConfigCtrl::currentFirstMsgChanged(int row)
{
    followSelection(1, row);
}

void PresetConfigCtrl::currentSecondMsgChanged(int row)
{
    followSelection(2, row);
}

void PresetConfigCtrl::followSelection(int stream, int row)
{
    // The other list reports -1 while the panel clears it; that is no selection of its own.
    if (clearingOther)
        return;
    // The previous stream and command are kept so the old list can be cleared and a redundant
    // redisplay skipped.
    const int previousStream = streamNumber;
    Command *previous = current.data();
    MessageStream *commands = streamOf(stream);
    CommandList *list = listOf(stream);
    // The row counts only while the list still shows the stream.
    Command *next = commands && list->matchesStream() && row >= 0 && row < commands->size()
                        ? commands->at(row)
                        : nullptr;
    if (row < 0 && stream != previousStream)
        return; // the list that lost its selection is not the one being edited
    streamNumber = stream;
    current = next;
    // Example: row 2 of stream 1 is current and row 0 of stream 2 is picked. streamNumber becomes
    // 2, list 1 is cleared while its -1 report is ignored, and the details show stream 2's first
    // command.
    if (row >= 0 && previousStream != stream) {
        clearingOther = true;
        listOf(previousStream)->clearSelection();
        clearingOther = false;
    }
    // The details reload unless the same non-null command in the same stream is picked again. A
    // null next always reloads them, so the group goes blank.
    if (!(next && next == previous && previousStream == stream))
        showCurrentCommand();
}

bool PresetConfigCtrl::currentInPlace() const
{
    MessageStream *commands = streamOf(streamNumber);
    CommandList *list = listOf(streamNumber);
    const int row = list->currentRow();
    // True only when current is the very command at the list's current row of its stream and the
    // list still matches the stream. If the command was moved, removed or replaced elsewhere, this
    // is false, and applyCurrentCommand, changeKind and the delay slots refresh instead of
    // storing.
    return current && commands && list->matchesStream() && row >= 0 && row < commands->size() &&
           commands->at(row) == current.data();
}

void PresetConfigCtrl::refreshCommandLists()
{
    if (!presetValue)
        return;
    bool rebuilt = false;
    // Only a list that no longer matches its stream is rebuilt. If neither needs it, the selection
    // and current stay as they are.
    if (!ui->lstFirstMsgStream->matchesStream()) {
        ui->lstFirstMsgStream->setCommandList(&presetValue->GetFirstStream());
        rebuilt = true;
    }
    if (!ui->lstSecondMsgStream->matchesStream()) {
        ui->lstSecondMsgStream->setCommandList(&presetValue->GetSecondStream());
        rebuilt = true;
    }
    if (!rebuilt)
        return;
    const bool was = updating;
    updating = true;
    current.clear();
    // After a rebuild the selection follows the same order as in setPreset, under updating, so
    // filling the controls writes nothing.
    if (!selectSysexCommand() && !ui->lstFirstMsgStream->selectFirst() &&
        !ui->lstSecondMsgStream->selectFirst())
        currentFirstMsgChanged(-1);
    updating = was;
}

void PresetConfigCtrl::copy(const QList<Command *> &commands)
{
    // The buffer takes the commands either list reports. Both lists enable paste only when the
    // buffer holds something afterwards.
    clipboard->set(commands);
    const bool any = !clipboard->isEmpty();
    ui->lstFirstMsgStream->setPasteEnabled(any);
    ui->lstSecondMsgStream->setPasteEnabled(any);
}

// ------------------------------------------------------------------ value list

void PresetConfigCtrl::fillMidiTypeChoices()
{
    // Already showing MIDI types: nothing is rebuilt, so the current index survives.
    if (content == Choices::MidiTypes)
        return;
    content = Choices::MidiTypes;
    choiceItems.clear();
    ui->cmbMsgTypeMIDI->clear();
    // One entry per type, in type order from CmdProgChange through CmdSysEx. showCurrentCommand
    // selects these entries by type number.
    for (int t = CmdProgChange; t <= int(CmdSysEx); ++t)
        ui->cmbMsgTypeMIDI->addItem(Command::KeywordForType(t));
}

void PresetConfigCtrl::fillEffectChoices()
{
    if (!setupValue)
        return;
    // Unlike the other fills this one always rebuilds, since the fixed stompboxes may have
    // changed. Without a setup the choices are left as they were.
    content = Choices::Effects;
    ui->cmbMsgTypeMIDI->clear();
    choiceItems.clear();
    const QList<Preset *> stompboxes = setupValue->FixedStompboxes();
    for (Preset *preset : stompboxes) {
        ui->cmbMsgTypeMIDI->addItem(preset->GetName());
        choiceItems.append(preset);
    }
    // The effect kind button is usable only while the setup has fixed stompboxes.
    ui->rbEffect->setEnabled(!stompboxes.isEmpty());
}

void PresetConfigCtrl::fillExprSetupChoices()
{
    content = Choices::ExprSetups;
    ui->cmbMsgTypeMIDI->clear();
    choiceItems.clear();
    // Entry 0 is [none] with a null item, so combo index i maps to choiceItems[i] for every entry.
    ui->cmbMsgTypeMIDI->addItem(QStringLiteral("[none]"));
    choiceItems.append(nullptr);
    if (setupValue)
        if (const ItemList *list = setupValue->ListForType(ItemExprPedal))
            for (SetupItem *item : *list) {
                ui->cmbMsgTypeMIDI->addItem(item->GetName());
                choiceItems.append(item);
            }
}

void PresetConfigCtrl::fillRelayChoices()
{
    if (content == Choices::Relays)
        return;
    content = Choices::Relays;
    choiceItems.clear();
    ui->cmbMsgTypeMIDI->clear();
    ui->cmbMsgTypeMIDI->addItems({QStringLiteral("relay 1"), QStringLiteral("relay 2")});
}

void PresetConfigCtrl::fillLedModeChoices()
{
    if (content == Choices::LedModes)
        return;
    content = Choices::LedModes;
    choiceItems.clear();
    ui->cmbMsgTypeMIDI->clear();
    for (const char *mode : LedModes)
        ui->cmbMsgTypeMIDI->addItem(QLatin1String(mode));
}

SetupItem *PresetConfigCtrl::choiceItem(int index) const
{
    // Gives the item behind a combo index only if it still exists and still belongs to the current
    // setup. For effect choices that means it must be among the fixed stompboxes; otherwise it
    // must be in the expr-pedal list. Index 0 of the expr choices holds null and gives null.
    if (index < 0 || index >= choiceItems.size() || !setupValue)
        return nullptr;
    SetupItem *item = choiceItems[index].data();
    if (!item)
        return nullptr;
    if (content == Choices::Effects) {
        const QList<Preset *> stompboxes = setupValue->FixedStompboxes();
        for (const Preset *p : stompboxes)
            if (p == item)
                return item;
        return nullptr;
    }
    const ItemList *list = setupValue->ListForType(ItemExprPedal);
    return list && list->contains(item) ? item : nullptr;
}

void PresetConfigCtrl::refreshExprSetupChoices()
{
    // Rebuilds the expr choices only while they are shown, with the combo's index signals muted by
    // updating. An expr command is then shown again so its index points into the rebuilt list.
    if (content != Choices::ExprSetups)
        return;
    const bool was = updating;
    updating = true;
    content = Choices::Stale;
    fillExprSetupChoices();
    updating = was;
    if (asCustom(current.data(), CmdActivateContCtrl))
        showCurrentCommand();
}

void PresetConfigCtrl::refreshEffectChoices()
{
    // When effects are not shown, only the effect button's enabled state follows the setup.
    if (content != Choices::Effects) {
        ui->rbEffect->setEnabled(setupValue && !setupValue->FixedStompboxes().isEmpty());
        return;
    }
    const bool was = updating;
    updating = true;
    content = Choices::Stale;
    fillEffectChoices();
    updating = was;
    // Showing never writes, so this is safe before or after the lists are refreshed.
    if (asCustom(current.data(), CmdActivateEffect))
        showCurrentCommand();
}

// ------------------------------------------------------------------ showing

void PresetConfigCtrl::setMidiFieldsVisible(bool visible)
{
    for (QWidget *w :
         {static_cast<QWidget *>(ui->lblChannel), static_cast<QWidget *>(ui->numChannel),
          static_cast<QWidget *>(ui->lblValue1), static_cast<QWidget *>(ui->numValue1),
          static_cast<QWidget *>(ui->lblValue2), static_cast<QWidget *>(ui->numValue2)})
        w->setVisible(visible);
}

void PresetConfigCtrl::setKindButton(QWidget *button)
{
    const QList<QRadioButton *> kinds{ui->rbMidi, ui->rbEffect, ui->rbExprPedal, ui->rbRelay,
                                      ui->rbLEDs};
    // Auto-exclusivity is switched off while the checks are set, because an exclusive button
    // cannot be unchecked directly. A null button, or one not among the five, leaves all five
    // unchecked.
    for (QRadioButton *rb : kinds)
        rb->setAutoExclusive(false);
    for (QRadioButton *rb : kinds)
        rb->setChecked(rb == button);
    for (QRadioButton *rb : kinds)
        rb->setAutoExclusive(true);
}

QString PresetConfigCtrl::delayText(int steps) const
{
    // Example: 5 steps read "after a delay of 80 ms".
    return QStringLiteral("after a delay of %1 ms").arg(steps * DelayStepMs);
}

void PresetConfigCtrl::showDelay()
{
    CustomMessage *delay = current ? current->delay : nullptr;
    if (delay) {
        ui->cbDelay->setChecked(true);
        ui->trkDelay->setEnabled(true);
        ui->trkDelay->setValue(delay->GetParam1());
        ui->cbDelay->setText(delayText(delay->GetParam1()));
    } else {
        ui->cbDelay->setChecked(false);
        ui->trkDelay->setEnabled(false);
        // Without a delay the slider is disabled and preset to 2 steps, the value a newly checked
        // delay takes, while the text shows 0 ms.
        ui->trkDelay->setValue(2);
        ui->cbDelay->setText(delayText(0));
    }
}

void PresetConfigCtrl::showReadOnly(const QString &text)
{
    // Every editing control is hidden and the command's text stands in their place.
    ui->lblDropdown->hide();
    ui->cmbMsgTypeMIDI->hide();
    setMidiFieldsVisible(false);
    ui->btnSysex->hide();
    ui->frmRadioButtons->hide();
    ui->frmLEDs->hide();
    ui->lblCommandText->setText(text);
    ui->lblCommandText->show();
}

void PresetConfigCtrl::showCurrentCommand()
{
    const bool was = updating;
    updating = true;
    Command *command = current.data();
    ui->lblCommandText->hide();
    // With no command the group is disabled and shows a blank MIDI layout with channel 1 and
    // number 1. updating keeps these values out of any command.
    if (!command) {
        ui->grpSelectedMsg->setEnabled(false);
        ui->btnSysex->hide();
        ui->frmRadioButtons->hide();
        ui->frmLEDs->hide();
        fillMidiTypeChoices();
        ui->lblDropdown->show();
        ui->cmbMsgTypeMIDI->show();
        setMidiFieldsVisible(true);
        ui->numValue2->hide();
        ui->lblValue2->hide();
        ui->cmbMsgTypeMIDI->setCurrentIndex(0);
        ui->lblValue1->setText(QStringLiteral("Number"));
        ui->numChannel->setValue(1);
        ui->numValue1->setValue(1);
        showDelay();
        updating = was;
        return;
    }
    ui->grpSelectedMsg->setEnabled(true);
    ui->rbEffect->setEnabled(setupValue && !setupValue->FixedStompboxes().isEmpty());
    const int type = int(command->GetType());
    auto *custom = qobject_cast<CustomMessage *>(command);
    auto *midiMessage = qobject_cast<MidiMessage *>(command);
    // This layout is shared by relay, effect and expr commands: the choice box plus the option
    // buttons, with rb3 and rb4 shown only for expr setups.
    auto showOptions = [&](const QString &t1, const QString &t2, bool pedal) {
        ui->lblDropdown->show();
        ui->cmbMsgTypeMIDI->show();
        setMidiFieldsVisible(false);
        ui->btnSysex->hide();
        ui->frmLEDs->hide();
        ui->frmRadioButtons->show();
        ui->rb1->setText(t1);
        ui->rb2->setText(t2);
        ui->rb3->setVisible(pedal);
        ui->rb4->setVisible(pedal);
    };
    // Uses the same auto-exclusive switch as setKindButton; a null choice leaves all four options
    // unchecked.
    auto checkOption = [&](QRadioButton *chosen) {
        const QList<QRadioButton *> options{ui->rb1, ui->rb2, ui->rb3, ui->rb4};
        for (QRadioButton *rb : options)
            rb->setAutoExclusive(false);
        for (QRadioButton *rb : options)
            rb->setChecked(rb == chosen);
        for (QRadioButton *rb : options)
            rb->setAutoExclusive(true);
    };
    if (custom && (type == CmdCloseRelay || type == CmdOpenRelay)) {
        setKindButton(ui->rbRelay);
        fillRelayChoices();
        ui->lblDropdown->setText(QStringLiteral("Relay"));
        showOptions(QStringLiteral("is closed"), QStringLiteral("is opened"), false);
        // param1 0 or 1 selects relay 1 or 2; any other value shows no choice.
        ui->cmbMsgTypeMIDI->setCurrentIndex(custom->GetParam1() <= 1 ? custom->GetParam1() : -1);
        checkOption(type == CmdCloseRelay ? ui->rb1 : ui->rb2);
    } else if (custom && type == CmdBlinkLED) {
        setKindButton(ui->rbLEDs);
        fillLedModeChoices();
        ui->lblDropdown->setText(QStringLiteral("Mode"));
        ui->lblDropdown->show();
        ui->cmbMsgTypeMIDI->show();
        setMidiFieldsVisible(false);
        ui->btnSysex->hide();
        ui->frmRadioButtons->hide();
        ui->frmLEDs->show();
        ui->cmbMsgTypeMIDI->setCurrentIndex(custom->GetParam3() <= 5 ? custom->GetParam3() : -1);
        // Example: param1 0x05 and param2 0x10 give mask 0x1005, which checks cbLed1, cbLed3 and
        // cbLed9.
        const int mask = custom->GetParam1() | (custom->GetParam2() << 8);
        for (const LedBox &box : LedBoxes)
            if (auto *check = findChild<QCheckBox *>(QLatin1String(box.name)))
                check->setChecked(mask & (1 << box.bit));
    } else if (custom && type == CmdActivateEffect) {
        setKindButton(ui->rbEffect);
        // Effect choices are rebuilt only when they are not already shown; refreshEffectChoices
        // keeps them current otherwise.
        if (content != Choices::Effects)
            fillEffectChoices();
        ui->lblDropdown->setText(QStringLiteral("Effect"));
        showOptions(QStringLiteral("is turned on"), QStringLiteral("is turned off"), false);
        // The index is found by item identity. An item that is not among the choices shows no
        // selection.
        int index = -1;
        for (int i = 0; i < choiceItems.size(); ++i)
            if (custom->GetItem() && choiceItems[i].data() == custom->GetItem()) {
                index = i;
                break;
            }
        ui->cmbMsgTypeMIDI->setCurrentIndex(index);
        // Bit 0 of param3 decides the option: set checks rb1, clear checks rb2.
        checkOption(custom->GetParam3() & 1 ? ui->rb1 : ui->rb2);
    } else if (custom && type == CmdActivateContCtrl) {
        setKindButton(ui->rbExprPedal);
        fillExprSetupChoices();
        ui->lblDropdown->setText(QStringLiteral("Expr.setup"));
        showOptions(QStringLiteral("linked to Expr A"), QStringLiteral("linked to Expr B"), true);
        // A null item selects [none] at index 0. An item that is not in the list shows -1.
        int index = custom->GetItem() ? -1 : 0;
        for (int i = 1; i < choiceItems.size(); ++i)
            if (custom->GetItem() && choiceItems[i].data() == custom->GetItem()) {
                index = i;
                break;
            }
        ui->cmbMsgTypeMIDI->setCurrentIndex(index);
        // param3 4 and 5 are the Expr A and Expr B links on rb1 and rb2, and 0 and 1 are the rb3
        // and rb4 options. Any other value checks none.
        switch (custom->GetParam3()) {
        case 0:
            checkOption(ui->rb3);
            break;
        case 1:
            checkOption(ui->rb4);
            break;
        case 4:
            checkOption(ui->rb1);
            break;
        case 5:
            checkOption(ui->rb2);
            break;
        default:
            checkOption(nullptr);
            break;
        }
    } else if (midiMessage && type <= int(CmdReset)) {
        setKindButton(ui->rbMidi);
        fillMidiTypeChoices();
        ui->lblDropdown->setText(QStringLiteral("Send"));
        ui->lblDropdown->show();
        ui->cmbMsgTypeMIDI->show();
        ui->frmRadioButtons->hide();
        ui->frmLEDs->hide();
        ui->btnSysex->hide();
        ui->cmbMsgTypeMIDI->setCurrentIndex(type);
        const bool pc = type == CmdProgChange;
        // The Program Change range follows the offset exactly as in setPcOffset.
        ui->numValue1->setRange(pc && pcOffset ? 1 : 0, pc && pcOffset ? 128 : 127);
        const int length = midiMessage->GetLength();
        const bool channel = !midiMessage->IsSystemCommon() && !midiMessage->IsRealTime();
        ui->lblChannel->setVisible(channel);
        ui->numChannel->setVisible(channel);
        ui->lblValue1->setVisible(length >= 2);
        ui->numValue1->setVisible(length >= 2);
        ui->lblValue2->setVisible(length >= 3);
        ui->numValue2->setVisible(length >= 3);
        ui->lblValue1->setText(midiMessage->GetData1Label().trimmed());
        ui->lblValue2->setText(midiMessage->GetData2Label().trimmed());
        ui->numChannel->setValue(midiMessage->GetChannel() + 1);
        ui->numValue1->setValue(midiMessage->data1 + (pc && pcOffset ? 1 : 0));
        ui->numValue2->setValue(midiMessage->data2);
    } else if (qobject_cast<SysexMessage *>(command)) {
        setKindButton(ui->rbMidi);
        fillMidiTypeChoices();
        ui->lblDropdown->setText(QStringLiteral("Send"));
        ui->lblDropdown->show();
        ui->cmbMsgTypeMIDI->show();
        ui->cmbMsgTypeMIDI->setCurrentIndex(CmdSysEx);
        ui->frmRadioButtons->hide();
        ui->frmLEDs->hide();
        setMidiFieldsVisible(false);
        ui->btnSysex->show();
    } else {
        // A command this editor has no view for: its text, read-only; only the delay and
        // a change of kind can touch it.
        setKindButton(nullptr);
        showReadOnly(command->GetDisplayText(pcOffset));
    }
    showDelay();
    updating = was;
}

// ------------------------------------------------------------------ storing

void PresetConfigCtrl::applyCurrentCommand()
{
    if (!presetValue)
        return;
    if (!currentInPlace()) {
        // The stream changed behind the panel: show it as it is, write nothing.
        refreshCommandLists();
        if (current && !currentInPlace()) {
            current.clear();
            showCurrentCommand();
        }
        return;
    }
    // Only the current row's text is rewritten, from the command's own text with the offset
    // applied. The details are then redrawn from the command.
    listOf(streamNumber)->setCurrentRowText(current->GetDisplayText(pcOffset));
    if (host)
        host->setModified();
    showCurrentCommand();
}

bool PresetConfigCtrl::replaceCommand(Command *command, Command *replacement)
{
    // replacement is always consumed. It is deleted when command is not current or not in place,
    // and false is returned.
    if (!command || command != current.data() || !currentInPlace()) {
        delete replacement;
        return false;
    }
    MessageStream *commands = streamOf(streamNumber);
    const int row = listOf(streamNumber)->currentRow();
    // The new message keeps the delay of the command it replaces.
    if (command->delay && !replacement->delay)
        replacement->SetDelay(static_cast<CustomMessage *>(command->delay->Clone()));
    (*commands)[row] = replacement;
    // The replacement takes the old row in both the stream and the list and becomes current before
    // the old command is deleted, so nothing is left pointing at the deleted object.
    listOf(streamNumber)->replaceShown(row, replacement);
    current = replacement;
    delete command;
    applyCurrentCommand();
    return true;
}

bool PresetConfigCtrl::isCurrentCommand(const Command *command) const
{
    return command && command == current.data() && currentInPlace();
}

PresetConfigCtrl::CommandPlace PresetConfigCtrl::placeIn(const Preset *preset,
                                                         const Command *command)
{
    // Searches the first stream, then the second, by identity. The default CommandPlace, stream 0,
    // means not found.
    if (preset)
        for (int stream : {1, 2}) {
            const MessageStream &commands =
                stream == 1 ? preset->GetFirstStream() : preset->GetSecondStream();
            const qsizetype row = commands.indexOf(const_cast<Command *>(command));
            if (row >= 0)
                return {stream, int(row)};
        }
    return {};
}

QString PresetConfigCtrl::placeOf(const Command *command) const
{
    // Example: row index 2 of the second stream, in a preset at address FixedPresetBase + 4, reads
    // "in row 3 of the second message stream of preset 5".
    const CommandPlace place = placeIn(sysexHolder.data(), command);
    if (place.stream == 0)
        return QStringLiteral("it was opened for");
    return QStringLiteral("in row %1 of the %2 message stream of preset %3")
        .arg(place.row + 1)
        .arg(place.stream == 1 ? QStringLiteral("first") : QStringLiteral("second"))
        .arg(sysexHolder->GetAddress() - FixedPresetBase + 1);
}

Command *PresetConfigCtrl::sysexSuccessor(const CommandClipboard::Successor &successor)
{
    // The dialog's command is located in its old holder, the holder's successor is looked up, and
    // Counterpart on the matching stream of the successor gives the command that stands for it.
    Command *opened = sysexDlg->openedFor();
    Preset *holder = sysexPreset();
    const CommandPlace place = placeIn(holder, opened);
    auto *next = place.stream ? qobject_cast<Preset *>(successor(holder)) : nullptr;
    if (!next)
        return nullptr;
    const auto stream = [place](Preset *p) -> MessageStream & {
        return place.stream == 1 ? p->GetFirstStream() : p->GetSecondStream();
    };
    Command *kept = stream(next).Counterpart(stream(holder), opened);
    // The holder moves to the successor only when a counterpart exists. Otherwise the result is
    // null and releaseSetup dismisses the dialog.
    if (kept)
        sysexHolder = next;
    return kept;
}

Preset *PresetConfigCtrl::sysexPreset() const
{
    // The holder counts only while the dialog is visible and open for a command.
    return sysexDlg->isVisible() && sysexDlg->openedFor() ? sysexHolder.data() : nullptr;
}

bool PresetConfigCtrl::selectSysexCommand()
{
    // Lets showing a preset land on the command the SysEx dialog is still editing, if this preset
    // holds it.
    if (!presetValue || presetValue != sysexPreset())
        return false;
    const CommandPlace place = placeIn(presetValue, sysexDlg->openedFor());
    return place.stream && listOf(place.stream)->selectRow(place.row);
}

bool PresetConfigCtrl::changeKind(int type)
{
    // A command that is not in place is not converted: the lists are brought up to date and false
    // is returned.
    if (!currentInPlace()) {
        applyCurrentCommand();
        return false;
    }
    MessageStream *commands = streamOf(streamNumber);
    const int row = listOf(streamNumber)->currentRow();
    Command *command = current.data();
    // A false from ChangeType returns here, before any stream, list or current change.
    if (!Command::ChangeType(command, type))
        return false;
    // ChangeType may have destroyed the old command: its row gets the new one at once.
    (*commands)[row] = command;
    listOf(streamNumber)->replaceShown(row, command);
    current = command;
    return true;
}

// ------------------------------------------------------------------ editing slots

void PresetConfigCtrl::on_rbMidi_clicked()
{
    // The command becomes a Program Change.
    if (!changeKind(CmdProgChange))
        return;
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rbEffect_clicked()
{
    if (!changeKind(CmdActivateEffect))
        return;
    // A new effect command starts on the first stompbox.
    if (auto *custom = asCustom(current.data(), CmdActivateEffect); custom && setupValue) {
        const QList<Preset *> stompboxes = setupValue->FixedStompboxes();
        if (!stompboxes.isEmpty())
            custom->SetItem(stompboxes.first());
    }
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rbExprPedal_clicked()
{
    if (!changeKind(CmdActivateContCtrl))
        return;
    // A new expr command starts linked to Expr A: param3 4, the rb1 option.
    if (auto *custom = asCustom(current.data(), CmdActivateContCtrl))
        custom->SetParam3(4);
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rbRelay_clicked()
{
    // A relay command starts as a close.
    if (!changeKind(CmdCloseRelay))
        return;
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rbLEDs_clicked()
{
    if (!changeKind(CmdBlinkLED))
        return;
    applyCurrentCommand();
}

void PresetConfigCtrl::on_cmbMsgTypeMIDI_currentIndexChanged(int index)
{
    // Index changes made during fills, or with no current command, are ignored.
    if (updating || !current)
        return;
    const QString text = ui->cmbMsgTypeMIDI->itemText(index);
    Command *command = current.data();
    // A chosen MIDI keyword becomes the command's new type through changeKind. This is allowed
    // only for a MIDI or SysEx type no later than CmdSysEx, and only when the current command is
    // itself MIDI or SysEx.
    if (content == Choices::MidiTypes && ui->rbMidi->isChecked()) {
        const CommandType type = Command::TypeForKeyword(text);
        if (type > CmdSysEx || !Command::IsMidiOrSysexType(int(type)) ||
            (!qobject_cast<MidiMessage *>(command) && !qobject_cast<SysexMessage *>(command)))
            return;
        if (!changeKind(int(type)))
            return;
    } else if (content == Choices::Relays) {
        auto *custom = qobject_cast<CustomMessage *>(command);
        if (!custom || (custom->GetType() != CmdCloseRelay && custom->GetType() != CmdOpenRelay) ||
            index < 0)
            return;
        // The combo index is the relay number stored in param1: 0 for relay 1, 1 for relay 2.
        custom->SetParam1(quint8(index));
    } else if (content == Choices::ExprSetups) {
        auto *custom = asCustom(command, CmdActivateContCtrl);
        if (!custom || index < 0)
            return;
        // Index 0 is [none] and clears the item. Any other index must name an item still in the
        // setup, or nothing changes.
        if (index == 0) {
            custom->SetItem(nullptr);
        } else {
            SetupItem *item = choiceItem(index);
            if (!item)
                return;
            custom->SetItem(item);
        }
    } else if (content == Choices::Effects) {
        auto *custom = asCustom(command, CmdActivateEffect);
        SetupItem *item = choiceItem(index);
        if (!custom || !item)
            return;
        custom->SetItem(item);
    } else if (content == Choices::LedModes) {
        auto *custom = asCustom(command, CmdBlinkLED);
        if (!custom || index < 0)
            return;
        // The combo index is the LED mode stored in param3.
        custom->SetParam3(quint8(index));
    } else {
        return;
    }
    // Only the branches that changed the command reach this line.
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rb1_clicked()
{
    Command *command = current.data();
    auto *custom = qobject_cast<CustomMessage *>(command);
    if (!custom)
        return;
    const CommandType type = custom->GetType();
    // For a relay, rb1 makes the command a close and takes the relay from the combo. If the combo
    // shows none, the command keeps its own relay.
    if (type == CmdCloseRelay || type == CmdOpenRelay) {
        const quint8 relay = custom->GetParam1();
        custom->SetType(CmdCloseRelay);
        const int index = ui->cmbMsgTypeMIDI->currentIndex();
        custom->SetParam1(index >= 0 ? quint8(index) : relay);
    } else if (type == CmdActivateContCtrl) {
        custom->SetParam3(4);
    } else if (type == CmdActivateEffect) {
        // For an effect, rb1 sets both low bits of param3 and keeps the rest: 0x04 becomes 0x07.
        custom->SetParam3(quint8((custom->GetParam3() & ~0x03) | 0x03));
    } else {
        return;
    }
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rb2_clicked()
{
    auto *custom = qobject_cast<CustomMessage *>(current.data());
    if (!custom)
        return;
    const CommandType type = custom->GetType();
    if (type == CmdCloseRelay || type == CmdOpenRelay) {
        const quint8 relay = custom->GetParam1();
        custom->SetType(CmdOpenRelay);
        const int index = ui->cmbMsgTypeMIDI->currentIndex();
        custom->SetParam1(index >= 0 ? quint8(index) : relay);
    } else if (type == CmdActivateContCtrl) {
        custom->SetParam3(5);
    } else if (type == CmdActivateEffect) {
        // For an effect, rb2 clears both low bits of param3 and keeps the rest: 0x07 becomes 0x04.
        custom->SetParam3(quint8(custom->GetParam3() & ~0x03));
    } else {
        return;
    }
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rb3_clicked()
{
    auto *custom = asCustom(current.data(), CmdActivateContCtrl);
    if (!custom)
        return;
    custom->SetParam3(0);
    applyCurrentCommand();
}

void PresetConfigCtrl::on_rb4_clicked()
{
    auto *custom = asCustom(current.data(), CmdActivateContCtrl);
    if (!custom)
        return;
    custom->SetParam3(1);
    applyCurrentCommand();
}

void PresetConfigCtrl::on_numChannel_valueChanged(int value)
{
    // The last channel shown is the one new messages get, also while loading.
    if (host)
        host->setLastMidiChannel(value - 1);
    if (updating)
        return;
    auto *message = qobject_cast<MidiMessage *>(current.data());
    // System messages carry no channel, so the box is ignored for them.
    if (!message || message->IsSystem())
        return;
    message->SetChannel(value - 1);
    applyCurrentCommand();
}

void PresetConfigCtrl::on_numValue1_valueChanged(int value)
{
    if (updating)
        return;
    auto *message = qobject_cast<MidiMessage *>(current.data());
    if (!message || message->GetLength() < 2)
        return;
    // With the offset on, the box shows one more than the byte: box value 1 stores 0. The clamp
    // keeps the byte within 0 to 127.
    const int offset = message->GetType() == CmdProgChange && pcOffset ? 1 : 0;
    message->data1 = quint8(std::clamp(value - offset, 0, 127));
    applyCurrentCommand();
}

void PresetConfigCtrl::on_numValue2_valueChanged(int value)
{
    if (updating)
        return;
    auto *message = qobject_cast<MidiMessage *>(current.data());
    if (!message || message->GetLength() < 3)
        return;
    message->data2 = quint8(std::clamp(value, 0, 127));
    applyCurrentCommand();
}

void PresetConfigCtrl::on_cbDelay_clicked()
{
    // The checkbox text and slider follow the click before the command is checked.
    const bool on = ui->cbDelay->isChecked();
    ui->trkDelay->setEnabled(on);
    ui->cbDelay->setText(delayText(on ? ui->trkDelay->value() : 0));
    Command *command = current.data();
    // A command that is not in place gets no delay change; applyCurrentCommand then refreshes the
    // lists.
    if (!command || !currentInPlace())
        return applyCurrentCommand();
    // Checking adds a BlockingDelay only if there is none, with the slider's steps in param1.
    // Unchecking removes the delay. Only the modified state changes, not the row text.
    if (on) {
        if (!command->delay)
            command->SetDelay(new CustomMessage(CmdBlockingDelay));
        command->delay->SetParam1(quint8(ui->trkDelay->value()));
    } else {
        command->SetDelay(nullptr);
    }
    if (host)
        host->setModified();
}

void PresetConfigCtrl::on_trkDelay_valueChanged(int value)
{
    if (updating)
        return;
    Command *command = current.data();
    // Slider moves count only while the current command has a delay and is in place. The steps go
    // into param1, and the text shows them in ms.
    if (!command || !command->delay || !currentInPlace())
        return;
    command->delay->SetParam1(quint8(value));
    ui->cbDelay->setText(delayText(value));
    if (host)
        host->setModified();
}

void PresetConfigCtrl::ledBoxClicked()
{
    auto *custom = asCustom(current.data(), CmdBlinkLED);
    auto *box = qobject_cast<QCheckBox *>(sender());
    if (!custom || !box)
        return;
    for (const LedBox &led : LedBoxes) {
        // The sender is matched to its bit by object name. A box that is not in LedBoxes changes
        // nothing.
        if (box->objectName() != QLatin1String(led.name))
            continue;
        // Each box owns one bit of the 16-bit mask; the other bits stay as they are.
        int mask = custom->GetParam1() | (custom->GetParam2() << 8);
        if (box->isChecked())
            mask |= 1 << led.bit;
        else
            mask &= ~(1 << led.bit);
        // Example: unchecking cbLed9 on mask 0x1005 gives 0x0005, stored as param1 0x05 and param2
        // 0x00.
        custom->SetParam1(quint8(mask & 0xFF));
        custom->SetParam2(quint8(mask >> 8));
        applyCurrentCommand();
        return;
    }
}

void PresetConfigCtrl::on_btnSysex_clicked()
{
    auto *message = qobject_cast<SysexMessage *>(current.data());
    if (!message)
        return;
    if (sysexDlg->isVisible() && sysexDlg->openedFor() == message) {
        // Already open for it: what is typed there stays.
        sysexDlg->raise();
        sysexDlg->activateWindow();
        return;
    }
    // Bytes typed for another command are not dropped unasked.
    if (sysexDlg->isVisible() && sysexDlg->holdsTyping() && sysexDlg->openedFor() &&
        Prompter::instance().question(
            this, QStringLiteral("Edit SysEx content"),
            QStringLiteral("The bytes typed for the SysEx command %1 are not stored. Drop "
                           "them and edit this command instead?")
                .arg(placeOf(sysexDlg->openedFor())),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The shown preset becomes the dialog's holder, so placeOf and sysexSuccessor can find the
    // command later.
    sysexHolder = presetValue;
    sysexDlg->showCommand(message);
    sysexDlg->show();
    sysexDlg->raise();
}

void PresetConfigCtrl::on_txtName_textChanged(const QString &text)
{
    if (updating || !presetValue)
        return;
    presetValue->SetName(text);
    if (host) {
        // The host is told of the new name at once, so it can show it before the modified mark.
        host->refreshPresetName();
        host->setModified();
    }
}

void PresetConfigCtrl::on_txtComment_textChanged(const QString &text)
{
    if (updating || !presetValue)
        return;
    presetValue->SetComment(text);
    if (host)
        host->setModified();
}

void PresetConfigCtrl::on_cbToggling_clicked(bool checked)
{
    // setChecked in setPreset does not emit clicked, so this slot needs no updating guard.
    if (!presetValue)
        return;
    presetValue->SetToggle(checked);
    if (host)
        host->setModified();
}
