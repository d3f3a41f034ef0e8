#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

#include "Command.h"
#include "CommandClipboard.h"
class CommandList;
class PanelHost;
class MessageStream;
#include "Preset.h"
class Setup;
#include "SetupItem.h"
class SysexContentDialog;

namespace Ui {
class PresetConfigCtrl;
}

// The module preset panel: a fixed preset's name, comment, toggle flag and its two command
// streams, with an editor for the command selected in either list. Every edit is written
// into the model at once; the panel keeps no copy of the preset.
class PresetConfigCtrl : public QWidget
{
    Q_OBJECT

public:
    // What the shared value list holds.
    enum class Choices { Stale, MidiTypes, Effects, ExprSetups, Relays, LedModes };

    explicit PresetConfigCtrl(QWidget *parent = nullptr);
    ~PresetConfigCtrl() override;

    void init(PanelHost *window, bool togglingAllowed);
    void setPreset(Preset *preset, Setup *setup);
    void setPcOffset(bool on);
    void setTogglingEnabled(bool allowed);
    void refreshExprSetupChoices();
    void refreshEffectChoices();
    void refreshCommandLists();
    void showCurrentCommand();
    // Stores the current command's row text and shows it again, when the list's current
    // row still holds it; otherwise the lists are rebuilt and nothing is written.
    void applyCurrentCommand();
    // Puts replacement in place of command (which must be current and in its row); the
    // replaced command is freed unless it was copied. False, with replacement freed, when
    // command is no longer there.
    bool replaceCommand(Command *command, Command *replacement);
    // Whether the command is the current one and still stands in its row.
    bool isCurrentCommand(const Command *command) const;
    // Where the SysEx dialog's command stands, for the user: "in row 2 of the first message
    // stream of preset 11".
    QString placeOf(const Command *command) const;
    // Unbinds the panel from its setup: no preset, SysEx dialog closed, copy buffer empty.
    // Given a successor (the same setup took new contents, and the old ones still live),
    // the copy buffer is kept and names the successors of its items instead, and the SysEx
    // dialog stays open on the command that stands for its own, when the change kept it.
    void releaseSetup(Setup *setup, const CommandClipboard::Successor &successor = {});

    Preset *preset() const { return presetValue.data(); }
    Command *currentCommand() const { return current.data(); }
    int currentStream() const { return streamNumber; }
    CommandList *firstList() const;
    CommandList *secondList() const;
    SysexContentDialog *sysexDialog() const { return sysexDlg; }
    CommandClipboard *copyBuffer() const { return clipboard.get(); }
    Choices choices() const { return content; }

public slots:
    void currentFirstMsgChanged(int row);
    void currentSecondMsgChanged(int row);
    void on_cmbMsgTypeMIDI_currentIndexChanged(int index);
    void on_numChannel_valueChanged(int value);
    void on_numValue1_valueChanged(int value);
    void on_numValue2_valueChanged(int value);
    void on_rbMidi_clicked();
    void on_rbEffect_clicked();
    void on_rbExprPedal_clicked();
    void on_rbRelay_clicked();
    void on_txtName_textChanged(const QString &text);
    void on_txtComment_textChanged(const QString &text);
    void on_rb1_clicked();
    void on_rb2_clicked();
    void on_rb3_clicked();
    void on_rb4_clicked();
    void on_btnSysex_clicked();
    void on_cbDelay_clicked();
    void on_trkDelay_valueChanged(int value);
    void copy(const QList<Command *> &commands);
    void on_cbToggling_clicked(bool checked);
    void on_rbLEDs_clicked();
    void ledBoxClicked();

private:
    void fillMidiTypeChoices();
    void fillEffectChoices();
    void fillExprSetupChoices();
    void fillRelayChoices();
    void fillLedModeChoices();
    void setMidiFieldsVisible(bool visible);
    // The toggle box, for a patch that may toggle or does.
    void showTogglingBox();
    void followSelection(int stream, int row);
    MessageStream *streamOf(int stream) const;
    CommandList *listOf(int stream) const;
    // True when the current command still stands at the current row of its list.
    bool currentInPlace() const;
    // Changes the kind of the current command in place or by a new command in its row.
    bool changeKind(int type);
    void setKindButton(QWidget *button);
    void showDelay();
    void showReadOnly(const QString &text);
    QString delayText(int steps) const;
    // Where a command stands in a preset: its stream (1 or 2; 0 when in neither) and row.
    struct CommandPlace
    {
        int stream = 0;
        int row = -1;
    };
    static CommandPlace placeIn(const Preset *preset, const Command *command);
    // The preset whose command the open SysEx dialog edits; null when it is closed.
    Preset *sysexPreset() const;
    // The SysEx dialog's command in the new contents of the setup; null when it went.
    Command *sysexSuccessor(const CommandClipboard::Successor &successor);
    // Selects the SysEx dialog's command when the preset holds it; false when it does not.
    bool selectSysexCommand();
    // The setup item of a value-list entry, when it still belongs to the setup.
    SetupItem *choiceItem(int index) const;

    std::unique_ptr<Ui::PresetConfigCtrl> ui;
    PanelHost *host = nullptr;
    SysexContentDialog *sysexDlg = nullptr;
    Setup *setupValue = nullptr;
    QPointer<Preset> presetValue;
    QPointer<Command> current;
    // The preset whose stream holds the command the SysEx dialog edits.
    QPointer<Preset> sysexHolder;
    Choices content = Choices::Stale;
    QList<QPointer<SetupItem>> choiceItems;
    std::unique_ptr<CommandClipboard> clipboard;
    int streamNumber = 1;
    bool updating = true;
    bool clearingOther = false;
    bool pcOffset = false;
    bool togglingAllowed = false;
};
