#pragma once

#include "PanelHost.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <memory>

// A host for panels and dialogs without a main window. It notes each call a panel makes of
// it, one line per call ("setModified", "refreshPresetName", "sendCalibration 0a0b..."),
// answers with the preferences it is given and lends its own widget and monospace font.
class FakePanelHost : public PanelHost
{
public:
    FakePanelHost();
    ~FakePanelHost() override;

    QWidget *hostWidget() override { return &widget; }
    void setModified() override { calls << QStringLiteral("setModified"); }
    void setExprSetupListModified() override;
    void applyFont(QWidget *target) const override { target->setFont(font); }
    void applyItemFont(QTableWidgetItem *item) const override;
    int pcOffset() const override { return offset; }
    bool presetToggle() const override { return toggle; }
    bool commentsShown() const override { return comments; }
    void setCommentsShown(bool shown) override { comments = shown; }
    int lastMidiChannel() const override { return channel; }
    void setLastMidiChannel(int value) override;
    ItemSelectionDialog *itemPicker() override;
    QString statusMessage() const override { return status; }
    void showStatusMessage(const QString &text) override;
    void refreshPresetName() override { calls << QStringLiteral("refreshPresetName"); }
    void refreshPresetViews() override { calls << QStringLiteral("refreshPresetViews"); }
    void refreshPedalAssignments() override;
    void drawGridButton(bool selected) override;
    void requestCalibration(int ccPedal1, int ccPedal2) override;
    void sendCalibration(const QByteArray &block) override;
    void runMidiTest() override { calls << QStringLiteral("runMidiTest"); }
    void portsChanged() override { calls << QStringLiteral("portsChanged"); }
    void refreshPortsRequested() override { calls << QStringLiteral("refreshPortsRequested"); }
    bool refreshingPorts() const override { return refreshing; }

    // The calls so far, joined by spaces, and forgotten.
    QString takeCalls();

    QStringList calls;
    // What the panels read; a monospace font no widget has by itself.
    QFont font;
    int offset = 1;
    bool toggle = false;
    bool comments = false;
    int channel = 0;
    bool refreshing = false;
    // What the status bar says.
    QString status;
    QWidget widget;

private:
    std::unique_ptr<ItemSelectionDialog> picker;
};
