/*
 * Builds classic setups of each fixture kind, finds a preset's records in a memory image, flips
 * switch bits in a record, and wraps a shown main window around a fixture setup. Window writes its
 * preferences to QSettings before making the window, so the window built next reads them.
 */
#include "ClassicFixtures.h"

#include "CustomTextEdit.h"
#include "EditorPanels.h"
#include "FCBGlobalConfig.h"
#include "FCBPreset.h"
#include "FCBPresetConfig.h"
#include "FCBSetup.h"
#include "MainWindow.h"
#include "PresetGrid.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

namespace ClassicFixture {

FCBSetup *makeSetup(const QString &kind)
{
    auto *setup = new FCBSetup;
    // The factory kind comes from a captured dump under FCB_TEST_DATA; a missing file or a refused
    // dump ends the run.
    if (kind == QLatin1String("factory")) {
        QFile file(qEnvironmentVariable("FCB_TEST_DATA") +
                   QStringLiteral("/fcb1010-factory/v-amp.syx"));
        if (!file.open(QIODevice::ReadOnly) || !setup->FromSysEx(file.readAll()))
            qFatal("factory capture missing");
        return setup;
    }
    // Every other kind is FCB-Zel; stompbox mode is on for kinds starting with zel-stomp, and
    // firmware 1.0.3 only for zel-stomp103.
    setup->SetZelFirmware(true);
    if (kind.startsWith(QLatin1String("zel-stomp"))) {
        setup->SetStompMode(true);
        setup->SetFirmware103(kind == QLatin1String("zel-stomp103"));
    }
    return setup;
}

int controllerType(const QString &kind)
{
    return kind == QLatin1String("factory") ? 7 : 6;
}

int slotOffset(const FCBSetup &setup, int presetIndex)
{
    // Records are 16 bytes per slot, so a preset in slot 3 starts at 48; no slot holding the
    // preset gives -1.
    for (int slot = 0; slot < FCBSetup::PresetCount; ++slot) {
        if (setup.SlotToIndex(slot) == presetIndex)
            return 16 * slot;
    }
    return -1;
}

int extensionOffset(const FCBSetup &setup, int presetIndex)
{
    // Four extension bytes per slot: a preset in slot 3 gives 1600 + 48 / 4 = 1612.
    return 1600 + slotOffset(setup, presetIndex) / 4;
}

int flags1Offset(const FCBSetup &setup)
{
    return setup.IsZel() ? 2026 : 2032;
}

void setUnchangedBits(QByteArray &image, int offset, bool relay1On, bool relay2On, bool pedalAOff,
                      bool pedalBOff)
{
    const auto set = [&](int byte, bool on) {
        // Sets or clears bit 7 of one record byte, keeping its low seven bits.
        image[offset + byte] = char(on ? image[offset + byte] | 0x80 : image[offset + byte] & 0x7F);
    };
    for (int byte : {10, 11, 13, 14})
        set(byte, true);
    set(6, relay1On);
    set(8, relay2On);
    set(9, pedalAOff);
    set(12, pedalBOff);
}

QByteArray factorySwitchBits(const QByteArray &image)
{
    QByteArray bits;
    // The top bit of bytes 6, 8, 9 and 12 of each slot, as 0 or 1, in slot order.
    for (int slot = 0; slot < FCBSetup::PresetCount; ++slot)
        for (int byte : {6, 8, 9, 12})
            bits += char(quint8(image.at(16 * slot + byte)) >> 7);
    return bits;
}

Window::Window(const QString &kind, bool pcOffset)
{
    QSettings settings;
    settings.setValue(QStringLiteral("pcoffset"), pcOffset);
    settings.setValue(QStringLiteral("presettoggle"), kind == QLatin1String("zel-toggle"));
    settings.setValue(QStringLiteral("showComments"), false);
    settings.setValue(QStringLiteral("presetconfig"), true);
    w = new MainWindow;
    w->init(controllerType(kind), QString(), nullptr, makeSetup(kind));
    w->show();
    if (!QTest::qWaitForWindowExposed(w.data()))
        qWarning("window not exposed");
}

Window::~Window()
{
    // The QPointer is null once the window has been deleted elsewhere.
    if (w) {
        w->setWindowModified(false);
        delete w.data();
    }
}

FCBSetup *Window::setup() const
{
    return w->currentFcbSetup();
}

FCBPresetConfig *Window::presetPanel() const
{
    return w->editorPanels()->classicPreset();
}

FCBGlobalConfig *Window::globalPanel() const
{
    return w->editorPanels()->classicGlobal();
}

CustomTextEdit *Window::openGrid() const
{
    // Toggles only when no grid exists yet or it is hidden, so a grid already shown is not
    // toggled.
    if (!w->existingPresetGrid() || w->existingPresetGrid()->isHidden())
        w->togglePresetGrid();
    return w->existingPresetGrid()->view();
}

PresetGrid *Window::grid() const
{
    return w->existingPresetGrid();
}

} // namespace ClassicFixture
