#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

#include "ExpressionPedalSetup.h"
class PanelHost;
class Setup;

namespace Ui {
class GlobalConfigCtrl;
}

// The module's global panel: expression-pedal setups and their MIDI details, the global
// pedal assignments, MIDI routing, the wiring of the external pedals and their calibration.
// Every edit goes straight into the setup.
class GlobalConfigCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit GlobalConfigCtrl(QWidget *parent = nullptr);
    ~GlobalConfigCtrl() override;

    // Binds the panel to the setup (null unbinds it) and loads every control.
    void init(PanelHost *window, Setup *setup);
    void setCalibrationEnabled(bool on);
    void showExprSetup();
    ExpressionPedalSetup *currentExprSetup() const { return current.data(); }

public slots:
    void currentExprPedalChanged(int row);
    void currentExprPedalNameChanged();
    void on_numChannel_valueChanged(int value);
    void on_numCCNumber_valueChanged(int value);
    void on_numCCFrom_valueChanged(int value);
    void on_numCCTill_valueChanged(int value);
    void on_cbGenToMIDI_clicked();
    void on_cbGenToUSB_clicked();
    void on_cbInToMIDI_clicked();
    void on_cbInToUSB_clicked();
    void on_cbNoPCRepeat_clicked();
    void on_btnCalibr_clicked();
    void on_rbTip1_clicked();
    void on_rbRing1_clicked();
    void on_rbTip2_clicked();
    void on_rbRing2_clicked();

private:
    void reloadAssignments();
    // The four lists changed: the window's own pedal lists follow.
    void assignmentsChanged();
    void flagClicked(bool &flag, bool on);
    void wiringClicked(int pedal, bool ring);
    void attention(const QString &text);

    std::unique_ptr<Ui::GlobalConfigCtrl> ui;
    PanelHost *host = nullptr;
    Setup *setup = nullptr;
    QPointer<ExpressionPedalSetup> current;
    bool updating = false;
};
