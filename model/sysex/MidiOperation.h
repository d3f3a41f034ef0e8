#pragma once

// The request the MIDI endpoint is busy with; the SysEx builders pick their command byte
// from it. 0 before the first request.
enum MidiOperation : int {
    NoOperation = 0,
    ModuleVersion = 1,
    FcbVersion = 2,
    ModuleDumpRequest = 3,
    FcbDumpRequest = 4,
    FcbPageRequest = 5,
    FirmwareUnlock = 6,
    ModuleDumpSend = 7,
    FcbDumpSend = 8,
    FcbPageSend = 9,
    FirmwareSend = 10,
    CalibrationRequest = 11,
    CalibrationSend = 12,
    LoopbackTest = 13,
    EchoTest = 14
};
