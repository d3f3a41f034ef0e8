/*
 * Turns mouse events on the pedal-board label into hover feedback and actions. pictureEvent routes
 * each event: moves go through hoverAt, which clears the four hover indices and board.hover, fills
 * in at most one hit from PedalBoard's hit tests in a fixed priority, then sets the cursor and
 * tooltip and asks the window for a button redraw only when the glow changed. A press runs hoverAt
 * again and acts on what it found. Buttons and indicators act on a single click only, while a foot
 * switch also acts on a double click. The pressed preset is kept in pressed until buttonReleased
 * hands it back to the window, and every release also stops the repeat timer.
 */
#include "PictureInteraction.h"

#include "AppResources.h"
#include "ClassicConversion.h"
#include "ControllerSelectionDialog.h"
#include "DeviceFlows.h"
#include "EditorPanels.h"
#include "FCBPreset.h"
#include "GlobalData.h"
#include "MainWindow.h"
#include "ModuleRewrite.h"
#include "PedalBoard.h"
#include "Preset.h"
#include "Prompter.h"
#include "Setup.h"
#include "SwitchSimulator.h"
#include "TypedEdits.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include <utility>

PictureInteraction::PictureInteraction(MainWindow &mainWindow, PedalBoard &pedalBoard,
                                       SwitchSimulator &simulator, const Widgets &parts,
                                       QTimer &timer)
    : window(mainWindow), board(pedalBoard), sim(simulator), widgets(parts), repeatTimer(timer)
{
    // Both foot cursors are built once. The plain one rests over a switch while no configuration
    // screen is open, and the pressed one replaces it for the length of a press.
    footCursor =
        QCursor(QPixmap::fromImage(AppResources::image(QStringLiteral(":/resources/foot.png"))));
    footPressedCursor = QCursor(
        QPixmap::fromImage(AppResources::image(QStringLiteral(":/resources/foot_sel.png"))));
}

bool PictureInteraction::pictureEvent(QEvent *event)
{
    // Release and Leave are handled but always answer false, so the label and its parents still
    // receive them.
    switch (event->type()) {
    case QEvent::MouseMove:
        return mouseMoved(static_cast<QMouseEvent *>(event));
    case QEvent::MouseButtonPress:
        return mousePressed(static_cast<QMouseEvent *>(event), false);
    case QEvent::MouseButtonDblClick:
        return mousePressed(static_cast<QMouseEvent *>(event), true);
    case QEvent::MouseButtonRelease:
        buttonReleased();
        return false;
    case QEvent::Leave:
        pointerLeft();
        return false;
    default:
        return false;
    }
}

// pedal comes from pedalAt: 0 shows only pedal A's slider and panel, 1 only pedal B's, and any
// other value, such as -1 off both pedals, hides all four.
void PictureInteraction::showPedalControls(int pedal)
{
    widgets.sliderA->setVisible(pedal == 0);
    widgets.panelA->setVisible(pedal == 0);
    widgets.sliderB->setVisible(pedal == 1);
    widgets.panelB->setVisible(pedal == 1);
}

bool PictureInteraction::mouseMoved(QMouseEvent *event)
{
    // While any button is held, a move clears every hover state and is not consumed, so dragging
    // lights no glow and shows no tooltip.
    if (event->buttons() != Qt::NoButton) {
        hoverSwitch = hoverStomp = hoverMomentary = hoverGlobal = -1;
        board.hover = PedalBoard::Hover();
        widgets.picture->setToolTip(QString());
        QToolTip::hideText();
        return false;
    }
    hoverAt(event->position().toPoint());
    return true;
}

void PictureInteraction::pointerLeft()
{
    // Nothing of the picture is under the pointer any more: no glow stays behind to tell
    // otherwise. The pedal controls stay, the pointer may have moved onto them.
    hoverSwitch = hoverStomp = hoverMomentary = hoverGlobal = -1;
    // The old glow is kept so that the buttons are redrawn only if something had been glowing.
    const PedalBoard::Hover before = std::exchange(board.hover, PedalBoard::Hover());
    widgets.picture->setToolTip(QString());
    if (!(before == board.hover))
        window.redrawButtons();
}

void PictureInteraction::hoverAt(QPoint pos)
{
    // Every call starts from nothing hovered, so a result never carries over from an earlier
    // position.
    hoverSwitch = hoverStomp = hoverMomentary = hoverGlobal = -1;
    const PedalBoard::Hover before = board.hover;
    board.hover = PedalBoard::Hover();
    const int x = pos.x(), y = pos.y();
    const bool screen = window.isConfigScreenOpen();
    // With controller type 5 in DirectSelect20StompsMode, the stompbox indicators are not offered:
    // their hover index is cleared, the arrow cursor stays and no tooltip appears.
    const bool stompsFixed =
        window.controllerType() == 5 && window.operationMode() == DirectSelect20StompsMode;
    QCursor cursor(Qt::ArrowCursor);
    PedalBoard::Hover &h = board.hover;
    // Priority: switch, stompbox indicator, momentary indicator, global indicator, pedals, then
    // the buttons; only the first hit is recorded.
    if ((hoverSwitch = board.switchAt(x, y)) >= 0) {
        cursor = screen ? QCursor(Qt::PointingHandCursor) : footCursor;
    } else if ((hoverStomp = board.stompIndicatorAt(x, y, false)) >= 0) {
        if (stompsFixed)
            hoverStomp = -1;
        else
            cursor = Qt::PointingHandCursor;
    } else if ((hoverMomentary = board.stompIndicatorAt(x, y, true)) >= 0) {
        if (stompsFixed)
            hoverMomentary = -1;
        else
            cursor = Qt::PointingHandCursor;
    } else if ((hoverGlobal = board.globalIndicatorAt(x, y)) >= 0) {
        cursor = Qt::PointingHandCursor;
    } else {
        // The pedal controls follow the pointer only when no switch or indicator is hit; over
        // those they keep their last visibility.
        const int pedal = board.pedalAt(x, y);
        showPedalControls(pedal);
        if (pedal < 0) {
            // The empty branches are deliberate. Each condition records its own hit and the chain
            // stops at the first true one, so at most one flag is set. Send needs a connection and
            // the send action enabled, receive needs a connection, and the logo is tested last.
            if ((h.grid = board.isOverGridButton(x, y))) {
            } else if ((h.connect = board.isOverConnectButton(x, y))) {
            } else if (window.isConnected() && window.sendActionEnabled() &&
                       (h.send = board.isOverSendButton(x, y))) {
            } else if (window.isConnected() && (h.receive = board.isOverReceiveButton(x, y))) {
            } else if ((h.presetConfig = board.isOverPresetConfigToggle(x, y))) {
            } else if ((h.globalConfig = board.isOverGlobalConfigToggle(x, y))) {
            } else {
                h.logo = board.isOverControllerLogo(x, y);
            }
            if (!(h == PedalBoard::Hover()))
                cursor = Qt::PointingHandCursor;
        }
    }
    widgets.picture->setCursor(cursor);

    // Tooltip precedence follows the hover flags. The connect tip depends on the state: no ports
    // ready, already connected, or ready to connect.
    QString tip;
    if (h.connect)
        tip = !window.portsReady()   ? QStringLiteral("Select MIDI ports first")
              : window.isConnected() ? QStringLiteral("Reconnect")
                                     : QStringLiteral("Connect to FCB1010");
    else if (h.send)
        tip = QStringLiteral("Send patchdump to FCB1010");
    else if (h.receive)
        tip = QStringLiteral("Receive patchdump from FCB1010");
    else if (h.grid)
        tip = QStringLiteral("Toggle preset grid view");
    else if (h.logo)
        tip = QStringLiteral("click here to choose your controller type");
    else if (h.presetConfig)
        tip = QStringLiteral("Toggle preset configuration screen");
    else if (h.globalConfig)
        tip = QStringLiteral("Toggle global configuration screen");
    else if (hoverStomp >= 0)
        tip = QStringLiteral("make this switch a stompbox");
    else if (hoverMomentary >= 0)
        tip = QStringLiteral("make this switch a momentary effect");
    else if (hoverGlobal >= 0)
        tip = QStringLiteral("make this a global switch");
    widgets.picture->setToolTip(tip);
    // An empty tip hides any tip already on screen at once instead of leaving it until it times
    // out.
    if (tip.isEmpty())
        QToolTip::hideText();

    if (!(before == board.hover))
        window.redrawButtons();
}

bool PictureInteraction::mousePressed(QMouseEvent *event, bool doubleClick)
{
    // Only the left button acts; other presses are not consumed.
    if (event->button() != Qt::LeftButton)
        return false;
    // The picture takes no focus: a click on it ends a cell edit as a click elsewhere would,
    // before whatever it starts reads or rewrites the setup.
    TypedEdits::finish();
    // What lies under the pointer acts, whatever the last move found: while the pointer
    // rested, a connection may have finished or a screen opened.
    hoverAt(event->position().toPoint());
    // A double click is a second press of the foot switch only: on a button or an
    // indicator it would undo what its own first click did.
    if (!doubleClick) {
        const PedalBoard::Hover &h = board.hover;
        if (h.logo) {
            chooseControllerType();
            return true;
        }
        if (h.presetConfig) {
            window.togglePresetConfig();
            return true;
        }
        if (h.globalConfig) {
            window.toggleGlobalConfig();
            return true;
        }
        if (h.grid) {
            // Controller type 5 refuses the grid with a message; the click is still consumed.
            if (window.controllerType() == 5)
                Prompter::instance().information(
                    &window, QStringLiteral("Attention!"),
                    QStringLiteral("Grid view is not available in DH-FCB mode"));
            else
                window.togglePresetGrid();
            return true;
        }
        if (h.connect) {
            // Without ready ports, the connect button opens the port choice instead.
            if (window.portsReady())
                window.connectToDevice();
            else
                window.choosePorts();
            return true;
        }
        if (h.send) {
            window.sendPatchdump();
            return true;
        }
        if (h.receive) {
            window.receivePatchdump();
            return true;
        }
    }
    // A switch acts on both single and double clicks.
    if (hoverSwitch >= 0) {
        // A press that finds a switch still held (a lost release) lets it go first.
        if (pressed >= 0) {
            sim.releaseSwitch(pressed);
            pressed = -1;
        }
        if (!window.isConfigScreenOpen())
            widgets.picture->setCursor(footPressedCursor);
        // The last pressed preset is forgotten first, so the value read after pressSwitch comes
        // from this press alone. If it is negative, the release does nothing.
        sim.forgetPressedPreset();
        window.pressSwitch(hoverSwitch);
        pressed = sim.lastPressedPreset();
        return true;
    }
    // Indicators ignore double clicks.
    if (doubleClick)
        return false;
    if (hoverStomp >= 0) {
        clickStompIndicator(hoverStomp, false);
        return true;
    }
    if (hoverMomentary >= 0) {
        clickStompIndicator(hoverMomentary, true);
        return true;
    }
    if (hoverGlobal >= 0) {
        clickGlobalIndicator(hoverGlobal);
        return true;
    }
    return false;
}

QCursor PictureInteraction::restingCursor() const
{
    // Over a switch this gives the cursor hoverAt would pick; anywhere else it gives the arrow.
    if (hoverSwitch < 0)
        return QCursor(Qt::ArrowCursor);
    return window.isConfigScreenOpen() ? QCursor(Qt::PointingHandCursor) : footCursor;
}

void PictureInteraction::buttonReleased()
{
    // The timer stops on every release, even when no switch was held.
    repeatTimer.stop();
    widgets.picture->setCursor(restingCursor());
    if (pressed >= 0) {
        // pressed is cleared before the window is told, so pressedPreset already reads -1 during
        // releaseSwitch.
        const int preset = pressed;
        pressed = -1;
        window.releaseSwitch(preset);
    }
}

void PictureInteraction::clickStompIndicator(int sw, bool momentary)
{
    // p is the preset the clicked switch holds in the current bank.
    const int p = sim.presetOfSwitch(sim.currentBank(), sw);
    const bool screenOpen = window.isPresetConfigOpen();
    if (window.controllerType() == 5) {
        Setup *setup = window.currentSetup();
        Preset *preset = sim.modulePreset(p);
        if (!setup || !preset)
            return;
        // Example: a stompbox click turns a Stompbox preset into a Patch, or into a MomEffect when
        // p >= 1000, and turns any other kind into a Stompbox. A momentary click does the mirror
        // image. Presets at 1000 and above thus swap between the two marks and never become a
        // Patch.
        const bool quickAccess = p >= 1000;
        const int before = preset->GetType();
        int after;
        if (!momentary)
            after =
                before == ItemStompbox ? (quickAccess ? ItemMomEffect : ItemPatch) : ItemStompbox;
        else
            after =
                before == ItemMomEffect ? (quickAccess ? ItemStompbox : ItemPatch) : ItemMomEffect;
        // Commands that activate a stompbox may only name stompboxes.
        const bool linksChanged = before == ItemStompbox || after == ItemStompbox;
        // References are removed while the preset is still a stompbox, before its type changes.
        if (before == ItemStompbox)
            setup->RemoveReferences(preset);
        preset->SetType(after);
        // With the preset screen open, the panels learn of the kind change directly. Otherwise the
        // simulator is flagged to rebuild its stomp links.
        if (screenOpen) {
            window.editorPanels()->presetKindChanged(p, linksChanged);
        } else {
            if (linksChanged)
                sim.stompLinksChanged = true;
        }
    } else {
        // For other controller types the toggle flag is flipped, and the panels are refreshed only
        // when they show this preset.
        FCBPreset *preset = sim.classicPreset(p);
        if (!preset)
            return;
        preset->toggle = !preset->toggle;
        if (screenOpen && p == sim.selectedPreset())
            window.editorPanels()->showPreset(p);
    }
    // Without the preset screen, the preset is switched off, its LED drawn dark and its selection
    // dropped, so no preset is left lit under a kind it no longer has.
    if (!screenOpen) {
        sim.setPresetState(p, false);
        board.drawSwitchLed(sw, false);
        if (sim.selectedPreset() == p)
            sim.dropSelection();
    }
    window.setModified();
    window.redrawStompIndicators();
}

void PictureInteraction::clickGlobalIndicator(int s)
{
    // The switch is redrawn only when toggleGlobalSwitch reports that something changed.
    if (ModuleRewrite::toggleGlobalSwitch(window, sim.currentBank(), s))
        window.redrawSwitch(s);
}

void PictureInteraction::chooseControllerType()
{
    // The answer of a running request is read for the controller it was made for.
    if (window.deviceFlows()->refuseWhilePending())
        return;
    // An open configuration screen and the grid are closed before the dialog runs; only one of the
    // two screens can be open here.
    if (window.isPresetConfigOpen())
        window.togglePresetConfig();
    else if (window.isGlobalConfigOpen())
        window.toggleGlobalConfig();
    if (window.isPresetGridVisible())
        window.togglePresetGrid();
    ControllerSelectionDialog *dialog = window.controllerSelectionDialog();
    const int oldType = window.controllerType();
    dialog->init(oldType, window.currentSetup(), window.currentFcbSetup());
    // Emptying the setups replaces the one on screen: unsaved edits are asked about first.
    dialog->setSaveQuestion([this] { return window.maybeSave(); });
    // Within one kind the setup is rewritten on a copy, and what that drops asked about.
    dialog->setRewrite([this, dialog](const ControllerSelectionDialog::Choice &choice) {
        if (choice.type == 5)
            return ModuleRewrite::runChoice(window, dialog, choice.mode, choice.banks);
        return ClassicConversion::runChoice(window, dialog, choice.type, choice.mode,
                                            choice.stompsOnLowerRow);
    });
    // An OK that changed nothing wrote nothing.
    if (dialog->exec() != QDialog::Accepted || !dialog->choiceChanged())
        return;
    const int type = dialog->controllerType;
    // The connected device is of the old kind: the next request asks it again.
    if (type != oldType && window.isConnected())
        window.deviceFlows()->forgetDevice();
    // Crossing between type 5 and the other types starts a fresh setup through init. Within one
    // side, the new type is set and applied to the rewritten setup. Either way the picture is
    // reset.
    if ((oldType == 5) != (type == 5)) {
        // Both setups were emptied: a new setup, in no file and unchanged, as New gives it.
        window.init(type, QString(), nullptr, nullptr);
    } else {
        window.setControllerType(type);
        window.applyControllerType();
    }
    window.resetPicture();
}
