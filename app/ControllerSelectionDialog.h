#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class FCBSetup;
class Setup;

namespace Ui {
class ControllerSelectionDialog;
}

// Chooses the controller type and operation mode behind the picture's controller logo.
// OK writes the choice into the window's setups; moving between the module and a classic
// type empties both after a question, and No writes nothing.
class ControllerSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ControllerSelectionDialog(QWidget *parent = nullptr);
    ~ControllerSelectionDialog() override;

    // Loads the dialog from the current state; the setups are kept, not owned.
    void init(int controllerType, Setup *setup, FCBSetup *classicSetup);
    void updateEnabledStates();

    // The chosen type (5, 6 or 7), read after an accepted run.
    int controllerType = 7;
    // Asked on OK before a move between the module and a classic type empties the setups,
    // ahead of the dialog's own question. False (the user cancelled, or the setup was not
    // saved) ends the dialog as Cancel does, with nothing written.
    void setSaveQuestion(std::function<bool()> ask) { saveQuestion = std::move(ask); }
    // After an accepted run: whether the type, mode, bank count or stomp row differ from
    // what init loaded. OK without a change writes nothing.
    bool choiceChanged() const { return changed; }
    // What OK chose: the controller type, the operation mode, Regular mode's bank count for
    // the module and the stompbox row for FCB-Zel.
    struct Choice
    {
        int type = 7;
        int mode = 0;
        int banks = 10;
        bool stompsOnLowerRow = false;
    };
    // Given, it writes a choice within the kind of setup shown (between the two classic
    // firmwares, or a mode) into the window's setup itself, asking first where that drops
    // anything: false (the user cancelled) ends the dialog as Cancel does. Without it the
    // dialog writes the choice into the setups.
    void setRewrite(std::function<bool(const Choice &)> write) { rewrite = std::move(write); }

private slots:
    void on_rbFCB1010_clicked();
    void on_rbFCBZel_clicked();
    void on_rbDHFCB_clicked();
    void on_rbRegular_clicked();
    void on_rbStompbox_clicked();
    void on_rbDirSel_clicked();
    void on_rbDirSelStomps_clicked();
    void on_rbDirSelBanks_clicked();
    void on_buttonBox_accepted();
    void on_cmbStompRow_currentIndexChanged(int index);
    void on_numBanks_valueChanged(int value);

private:
    void chooseType(int type, int banks);
    void showMode(int mode, const QString &title, const QString &info);
    bool differsFromLoaded() const;

    int previousType = 7;
    Setup *setup = nullptr;
    FCBSetup *classicSetup = nullptr;
    bool filling = false;
    int operationMode = 0;
    bool stompsOnLowerRow = false;
    // What init loaded, to tell an OK that changes something from one that does not.
    int loadedMode = 0;
    int loadedBanks = 10;
    bool loadedLowerRow = false;
    bool changed = false;
    std::function<bool()> saveQuestion;
    std::function<bool(const Choice &)> rewrite;
    std::unique_ptr<Ui::ControllerSelectionDialog> ui;
};
