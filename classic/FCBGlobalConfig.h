/*
 * Declares the global-settings panel: setSetup loads the widgets from a setup, and slots
 * auto-connected by widget name route each edit through channelChanged or setByte.
 */
#pragma once

#include "FCBSetup.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FCBSetup;
class PanelHost;

namespace Ui {
class FCBGlobalConfig;
}

// Side panel that edits the global bytes of the classic setup: the MIDI channels, the two
// relay outputs and the FCB-Zel options. Loading never writes.
class FCBGlobalConfig : public QWidget
{
    Q_OBJECT

public:
    explicit FCBGlobalConfig(QWidget *parent = nullptr);
    ~FCBGlobalConfig() override;

    void setSetup(PanelHost *host, FCBSetup *setup);
    FCBSetup *setup() const { return fcbSetup; }

private slots:
    void on_numPC1_valueChanged(int value);
    void on_numPC2_valueChanged(int value);
    void on_numPC3_valueChanged(int value);
    void on_numPC4_valueChanged(int value);
    void on_numPC5_valueChanged(int value);
    void on_numCC1_valueChanged(int value);
    void on_numCC2_valueChanged(int value);
    void on_numExpA_valueChanged(int value);
    void on_numExpB_valueChanged(int value);
    void on_numNote_valueChanged(int value);
    void on_numVelocity_valueChanged(int value);
    void on_cbMidiMerge_clicked(bool checked);
    void on_cbRunningStatus_clicked(bool checked);
    void on_cbTapTempo_clicked(bool checked);
    void on_cbBlockPCs_clicked(bool checked);
    void on_rbMomentary1_clicked();
    void on_rbLatched1_clicked();
    void on_rbMomentary2_clicked();
    void on_rbLatched2_clicked();
    void on_rbNC1_clicked();
    void on_rbNO1_clicked();
    void on_rbNC2_clicked();
    void on_rbNO2_clicked();

private:
    void channelChanged(int index, int value);
    void setByte(int index, quint8 value);

    // The generated form, owned by the panel.
    std::unique_ptr<Ui::FCBGlobalConfig> ui;
    // True while the constructor or setSetup loads widgets; both write helpers return early while
    // it is set.
    bool updating = false;
    // Becomes null when the setup is destroyed, so later widget signals write nothing.
    QPointer<FCBSetup> fcbSetup;
    // May stay null; edits still reach the setup, but nothing is marked modified.
    PanelHost *host = nullptr;
};
