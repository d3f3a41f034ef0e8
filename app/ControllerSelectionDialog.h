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
    // Asked on OK before the classic setup goes to the other firmware (the type chosen) or
    // into stompbox mode (true), whose preset defaults replace what the presets hold:
    // converts it for the firmware, asking first when either drops anything. False (the user
    // cancelled) ends the dialog as Cancel does, with nothing written.
    void setConversion(std::function<bool(int, bool)> convert) { conversion = std::move(convert); }
    // After an accepted run: the classic setup went to the other firmware; it then belongs
    // to no file yet.
    bool setupConverted() const { return converted; }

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
    bool converted = false;
    std::function<bool()> saveQuestion;
    std::function<bool(int, bool)> conversion;
    std::unique_ptr<Ui::ControllerSelectionDialog> ui;
};
