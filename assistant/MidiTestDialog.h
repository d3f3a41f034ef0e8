#pragma once

#include "RequestDialog.h"

#include <memory>

class PanelHost;

namespace Ui {
class MidiTestDialog;
}

// The MIDI interface loop-back test: instructions, the TEST button and the running status
// and verdict that the main window writes.
class MidiTestDialog : public RequestDialog
{
    Q_OBJECT

public:
    explicit MidiTestDialog(PanelHost *host);
    ~MidiTestDialog() override;

    void setResult(const QString &text);
    void clearLabels();
    // A new line, then text.
    void appendStatusLine(const QString &text);
    // Text on the current line.
    void appendStatus(const QString &text);
    QString statusText() const;
    QString resultText() const;
    // While the test runs the dialog offers Cancel (RequestDialog).
    void setTestRunning(bool running);

private slots:
    void on_btnTest_clicked();

private:
    std::unique_ptr<Ui::MidiTestDialog> ui;
    PanelHost *host;
};
