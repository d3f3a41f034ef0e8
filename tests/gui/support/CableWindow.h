#pragma once

class MainWindow;
class MidiTransport;

// A main window whose ports are those of an in-process cable to simulated devices.
namespace CableWindow {
// A new shown window holding empty setups of the controller type, that reaches its ports
// through `transport`: its requests time out after `timeoutFactor` of their time, and no
// line's pace is waited for (no MIDI line stands behind the cable). Windows made later reach
// `afterwards`. Null when the window's MIDI did not start.
MainWindow *open(MidiTransport &transport, int controllerType, double timeoutFactor,
                 MidiTransport &afterwards);
} // namespace CableWindow
