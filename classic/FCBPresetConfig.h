/*
 * Declares the side panel that edits a single preset. Its check boxes, number boxes and text
 * fields come from a Designer form (ui) and reach the private slots through Qt's
 * on_<object>_<signal> naming, which setupUi connects automatically. The host and the three mode
 * flags come in through init and the setters, and the preset through setPreset. The shown preset
 * is held through a QPointer, so preset() returns null once that preset object is destroyed. The
 * static pair converts between Qt check states and an int state.
 */
#pragma once

#include "FCBPreset.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FCBPreset;
class PanelHost;

namespace Ui {
class FCBPresetConfig;
}

// Side panel that edits one preset of the classic setup. Every edit goes straight into the
// preset and is reported to the main window; loading a preset never writes.
class FCBPresetConfig : public QWidget
{
    Q_OBJECT

public:
    explicit FCBPresetConfig(QWidget *parent = nullptr);
    // The destructor is declared out of line because the unique_ptr holds a forward-declared Ui
    // type, which must be complete where it is deleted.
    ~FCBPresetConfig() override;

    // Takes the host and the starting values of the three mode flags; togglingAllowed and
    // firmware103 can later be changed through their setters without another init.
    void init(PanelHost *host, bool triStateAllowed, bool stompMode, bool togglingAllowed);
    void setPreset(FCBPreset *preset);
    FCBPreset *preset() const { return shown; }
    void setStompLabel(int index, const QString &text);
    void setTogglingAllowed(bool allowed) { togglingAllowed = allowed; }
    void setFirmware103(bool on) { firmware103 = on; }
    void setPcOffset(bool offset);

    // Static, so the conversions work without a panel instance.
    static Qt::CheckState toCheckState(int state);
    static int toTriState(Qt::CheckState state);

private slots:
    void on_cbPC1_clicked();
    void on_cbPC2_clicked();
    void on_cbPC3_clicked();
    void on_cbPC4_clicked();
    void on_cbPC5_clicked();
    void on_cbCC1_clicked();
    void on_cbCC2_clicked();
    void on_cbNote_clicked();
    void on_cbSW1_clicked();
    void on_cbSW2_clicked();
    void on_cbExpA_clicked();
    void on_cbExpB_clicked();
    void on_cbStomp1_clicked();
    void on_cbStomp2_clicked();
    void on_cbStomp3_clicked();
    void on_cbStomp4_clicked();
    void on_cbStomp5_clicked();
    void on_cbToggle_clicked();
    void on_numPC1_valueChanged(int value);
    void on_numPC2_valueChanged(int value);
    void on_numPC3_valueChanged(int value);
    void on_numPC4_valueChanged(int value);
    void on_numPC5_valueChanged(int value);
    void on_numCC1_valueChanged(int value);
    void on_numCC2_valueChanged(int value);
    void on_numCC1_Val1_valueChanged(int value);
    void on_numCC2_Val1_valueChanged(int value);
    void on_numCC1_Val2_valueChanged(int value);
    void on_numCC2_Val2_valueChanged(int value);
    void on_numNote_valueChanged(int value);
    void on_numExpA_valueChanged(int value);
    void on_numExpB_valueChanged(int value);
    void on_numExpA_Val1_valueChanged(int value);
    void on_numExpB_Val1_valueChanged(int value);
    void on_numExpA_Val2_valueChanged(int value);
    void on_numExpB_Val2_valueChanged(int value);
    void on_txtName_textChanged(const QString &text);
    void on_txtAnnotation_textEdited(const QString &text);

private:
    int offset() const;
    void showPcValues();
    void pcClicked(int i);
    void pcChanged(int i, int value);
    void stateClicked(int code);
    void pedalClicked(bool pedalA);
    // Writes one value byte of the shown preset, unless the panel is loading.
    void storeValue(quint8 &field, int value);
    void showToggleLabels(bool toggle);
    void changed();

    std::unique_ptr<Ui::FCBPresetConfig> ui;
    // The preset may go away (a replaced setup).
    QPointer<FCBPreset> shown;
    PanelHost *host = nullptr;
    bool updating = false;
    bool stompMode = false;
    bool togglingAllowed = false;
    bool firmware103 = false;
};
