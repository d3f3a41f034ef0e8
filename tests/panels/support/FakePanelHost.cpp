/*
 * Records each PanelHost call as a string in calls, stores the values a panel sets so that the
 * matching getters return them, and hands out a dialog that is created once and kept.
 */
#include "FakePanelHost.h"

#include "ItemSelectionDialog.h"

#include <QTableWidgetItem>

// This font has a fixed family and size, so a test can tell it apart from a widget's default font.
FakePanelHost::FakePanelHost() : font(QStringLiteral("DejaVu Sans Mono"), 13) {}

FakePanelHost::~FakePanelHost() = default;

void FakePanelHost::setExprSetupListModified()
{
    calls << QStringLiteral("setExprSetupListModified");
}

void FakePanelHost::applyItemFont(QTableWidgetItem *item) const
{
    // Sets the font through the item's FontRole data and not through a widget.
    item->setData(Qt::FontRole, font);
}

void FakePanelHost::setLastMidiChannel(int value)
{
    // Stores the channel for lastMidiChannel() and also logs the call.
    channel = value;
    calls << QStringLiteral("setLastMidiChannel %1").arg(value);
}

void FakePanelHost::showStatusMessage(const QString &text)
{
    status = text;
    calls << QStringLiteral("showStatusMessage ") + text;
}

ItemSelectionDialog *FakePanelHost::itemPicker()
{
    // The dialog is created on first use and owned here, so each call returns the same instance.
    if (!picker)
        picker = std::make_unique<ItemSelectionDialog>();
    return picker.get();
}

void FakePanelHost::refreshPedalAssignments()
{
    calls << QStringLiteral("refreshPedalAssignments");
}

void FakePanelHost::drawGridButton(bool selected)
{
    calls << QStringLiteral("drawGridButton %1").arg(selected ? "on" : "off");
}

void FakePanelHost::requestCalibration(int ccPedal1, int ccPedal2)
{
    calls << QStringLiteral("requestCalibration %1 %2").arg(ccPedal1).arg(ccPedal2);
}

void FakePanelHost::sendCalibration(const QByteArray &block)
{
    // The block is logged as hex digits with no separators.
    calls << QStringLiteral("sendCalibration ") + QString::fromLatin1(block.toHex());
}

QString FakePanelHost::takeCalls()
{
    // Clearing after joining lets each step of a test check only the calls it caused.
    const QString joined = calls.join(QLatin1Char(' '));
    calls.clear();
    return joined;
}
