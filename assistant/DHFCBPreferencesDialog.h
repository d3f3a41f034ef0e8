#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class DHFCBPreferencesDialog;
}

// Display preferences of module setups: the Program Change range and toggling presets.
class DHFCBPreferencesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DHFCBPreferencesDialog(QWidget *parent = nullptr);
    ~DHFCBPreferencesDialog() override;

    // True: Program Change values shown as 001 to 128.
    bool pcOffset() const;
    void setPcOffset(bool on);
    bool togglingPresets() const;
    void setTogglingPresets(bool on);

private:
    std::unique_ptr<Ui::DHFCBPreferencesDialog> ui;
};
