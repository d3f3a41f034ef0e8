#pragma once

#include <QPlainTextEdit>

// The text area of the SysEx dialog: lets through only keys that can form byte text, and
// puts its last valid text back on request or on Escape.
class MidiTextBox : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MidiTextBox(QWidget *parent = nullptr);

    bool isAllowedKey(const QKeyEvent *event) const;
    void revert();
    void storeValidText();
    QString validText() const { return lastValid; }
    void setHexMode(bool on) { hex = on; }
    bool hexMode() const { return hex; }

signals:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString lastValid;
    bool hex = false;
};
