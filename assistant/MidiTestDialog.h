#pragma once

#include <QDialog>

#include <memory>

class PanelHost;
class QKeyEvent;

namespace Ui {
class MidiTestDialog;
}

// The MIDI interface loop-back test: instructions, the TEST button and the running status
// and verdict that the main window writes.
class MidiTestDialog : public QDialog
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
    // While the test runs the dialog offers Cancel; Esc and closing the dialog cancel too.
    void setTestRunning(bool running);
    // Closing while it runs cancels first.
    void done(int result) override;

signals:
    void cancelRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_btnTest_clicked();

private:
    std::unique_ptr<Ui::MidiTestDialog> ui;
    PanelHost *host;
    bool running = false;
};
