#pragma once

#include "MidiTransport.h"

#include <QString>

#include <mutex>

// The system's MIDI ports through RtMidi. Uses the first interface that opens, ALSA and
// then JACK, unless one is forced by name ("alsa" or "jack") here or by the environment
// variable FCB_MIDI_API.
//
// A long SysEx goes out in pieces of at most PieceBytes (under 8 KiB), each waiting until
// the library has room (JACK cannot carry one event of the whole message); the input side
// joins the pieces again.
class RtMidiTransport : public MidiTransport
{
public:
    static constexpr std::size_t PieceBytes = 8000;
    // A send gives up when the library takes nothing for this long.
    static constexpr int StallLimitMs = 5000;

    explicit RtMidiTransport(const QString &api = QString());
    ~RtMidiTransport() override;

    std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) override;
    std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) override;
    QString ApiName() const override;

private:
    // Candidate interfaces in order; a chosen one is kept.
    QList<int> Candidates() const;

    QString forced;
    mutable std::mutex mutex;
    int chosen = -1; // RtMidi::Api once one has opened
};
