#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class PreferencesDialog;
}

// The three display and transfer preferences; the main window loads, runs and reads it.
class PreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent = nullptr);
    ~PreferencesDialog() override;

    // Program Change values shown 1..128 (true) or 0..127.
    bool pcOffset() const;
    void setPcOffset(bool value);
    // FCB-Zel patchdumps as 16 small messages instead of one large one.
    bool smallSysex() const;
    void setSmallSysex(bool value);
    // CC value toggling allowed in regular classic presets.
    bool presetToggle() const;
    void setPresetToggle(bool value);

private:
    std::unique_ptr<Ui::PreferencesDialog> ui;
};
