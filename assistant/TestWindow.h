#pragma once

#include <QMainWindow>
#include <QStringList>

#include <memory>

class FCBSetup;
class MidiProc;
class MidiTransport;

namespace Ui {
class TestWindow;
}

// The FCB1010 communication tester: backs up the unit's setup, sends two sample setups
// and reads each one back, then restores the backup. It has MIDI ports of its own.
class TestWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum PortKind { MidiIn = 1, MidiOut = 2 };

    // The tester opens ports of the given transport (not owned); nullptr, the default,
    // means the system's MIDI ports.
    explicit TestWindow(MidiTransport *transport = nullptr, QWidget *parent = nullptr);
    ~TestWindow() override;

    int step() const { return stepValue; }
    void setStep(int step);
    void setConnected(bool on) { setStep(on ? 1 : 0); }
    void fillPorts(int kind, const QStringList &names, int index);
    int selectedPort(int kind) const;
    MidiProc *midiProc() const { return midi; }
    FCBSetup *backupSetup() const { return backup.get(); }
    FCBSetup *sampleSetup(int n) const { return n == 1 ? sample1.get() : sample2.get(); }
    // The two samples for a factory unit (zel false) or FCB-Zel; unit bytes from 'unit'.
    static void createSampleSetups(bool zel, std::unique_ptr<FCBSetup> &one,
                                   std::unique_ptr<FCBSetup> &two);

public slots:
    void midiError(const QString &text);
    void midiProcessed(const QString &text);
    void versionInfoReceived();
    void patchdumpReceived();

private slots:
    void on_cmbMidiInPorts_currentIndexChanged(int index);
    void on_cmbMidiOutPorts_currentIndexChanged(int index);
    void on_pbConnect_clicked();
    void on_pbDownload1_clicked();
    void on_pbDownload2_clicked();
    void on_cbSmallChunks_clicked();
    void on_pbBackup_clicked();
    void on_pbRestore_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Sent { NoSend, SentSample1, SentSample2, SentBackup };

    void startMidi();
    void refreshPorts();
    void connectDevice();
    void receiveBackup();
    void sendSetup(Sent which);
    bool portsOpen();
    void applyStep();
    void message(const QString &text);
    void growForSmallChunks();

    std::unique_ptr<Ui::TestWindow> ui;
    MidiTransport *transport = nullptr;
    MidiProc *midi = nullptr;
    int deviceType = 6;
    std::unique_ptr<FCBSetup> backup;
    std::unique_ptr<FCBSetup> sample1;
    std::unique_ptr<FCBSetup> sample2;
    bool backupReceived = false;
    bool refreshPressed = false;
    bool filling = false;
    Sent sending = NoSend;
    bool zel = false;
    bool firmware103 = false;
    int stepValue = 0;
};
