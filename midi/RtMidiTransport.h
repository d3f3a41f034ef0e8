#pragma once

#include "MidiTransport.h"

#include <QString>

#include <memory>
#include <mutex>

// The system's MIDI ports through RtMidi. Uses the first interface that opens, ALSA and
// then JACK, unless one is forced by name ("alsa" or "jack") here or by the environment
// variable FCB_MIDI_API.
//
// A message longer than PieceBytes goes out in pieces of that size (the last may be shorter),
// each waiting until JACK has room (it cannot carry one event of a long message); the input
// side joins the pieces again. The size is the line pacer's, so the program's own paced
// pieces pass whole. ALSA's event encoder needs every piece but the last to be as long as
// the longest message sent before (it only emits a piece that fills its buffer or ends with
// F7), which holds only while no longer message ever goes out whole.
//
// The ports of the clients this transport created are the program's own and are never
// listed: indices count the other ports only. On JACK they are known by the names JACK gave
// the clients (beside another copy of the program, "DHCC MIDI IN-01"). Each client takes one call
// at a time, from any thread, and a call's warnings are its own.
class RtMidiTransport : public MidiTransport
{
public:
    static constexpr std::size_t PieceBytes = 252;
    // A send gives up when JACK takes nothing for this long. A server that gets no time
    // for a few seconds on a busy machine goes on afterwards; a send waits for it.
    static constexpr int StallLimitMs = 10000;

    explicit RtMidiTransport(const QString &api = QString());
    ~RtMidiTransport() override;

    std::unique_ptr<MidiInput> CreateInput(const std::string &clientName) override;
    std::unique_ptr<MidiOutput> CreateOutput(const std::string &clientName) override;
    QString ApiName() const override;

    // What the transport's clients share (they may outlive the transport); defined with them.
    class Shared;

private:
    // Candidate interfaces in order; a chosen one is kept.
    QList<int> Candidates() const;

    QString forced;
    std::shared_ptr<Shared> shared;
    mutable std::mutex mutex;
    int chosen = -1; // RtMidi::Api once one has opened
};
