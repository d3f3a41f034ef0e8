#pragma once

#include "MidiInputJoiner.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class JackRawInput;
class LineBuffer;
class MidiInput;
class MidiOutput;
class MidiTransport;
class SimDevice;

// Runs a simulated device on ports of a transport: it opens an input and an output port of
// its own that the program connects to, joins what arrives into messages and lets the
// device answer from a thread of its own (never from the library's input thread, which a
// long answer would stall).
class PortHost
{
public:
    // A 1 MiB firmware file becomes a SysEx message of about 1.35 MB on the line.
    static constexpr qsizetype MaxMessageBytes = 2 << 20;

    PortHost(SimDevice &device, MidiTransport &transport);
    ~PortHost();

    // Creates the clients "<clientName> in" / "<clientName> out" with one port each.
    void Open(const std::string &clientName);
    void Close();
    // Writes one line per message in and out to standard error (what crossed the ports).
    void SetTrace(bool on) { trace = on; }
    // A MIDI line at 31,250 baud.
    static constexpr double LineBytesPerSecond = 3125;
    // A hardware port's buffer behind the ALSA sequencer.
    static constexpr int PortBufferBytes = 4096;
    // The buffer where the transport lets it be modelled (JACK), none elsewhere.
    static constexpr int PortBufferWhereModelled = -1;

    // What the device sends leaves at this many bytes a second, by default as on a MIDI
    // line; 0: as fast as the port takes it. Set before Open.
    void SetLineRate(double bytesPerSecond) { lineRate = bytesPerSecond; }
    // What the device receives first passes a hardware port's buffer of this size, which
    // the line empties at the line rate (3125 bytes a second when none is set); an event
    // that does not fit loses the rest (LineBuffer). A buffer needs JACK, where the device
    // reads the pieces as they come: elsewhere a SysEx arrives whole, and the default puts
    // none in front. 0: no buffer. Set before Open.
    void SetLineBuffer(int bytes) { lineBufferBytes = bytes; }
    // The device's first answer to each message it gets leaves this many ms late (a module
    // slow to answer what it got); what follows it, at once after it unless a follow delay
    // is set. Set before Open.
    void SetAnswerDelay(int ms) { answerDelayMs = ms; }
    // Each further answer to the same message leaves this many ms after the one before (the
    // module's final handshake after its WAIT, from a module slow to store). Set before Open.
    void SetFollowDelay(int ms) { followDelayMs = ms; }
    // Bytes the buffer dropped so far.
    qint64 LineDropped() const;
    // The most bytes one JACK cycle handed the buffer so far.
    qint64 LargestCycle() const;

private:
    void Run();
    // Sends one message at the line's pace: each piece leaves once its last byte would
    // have crossed the line.
    void SendPaced(const QByteArray &message);
    // Bytes from the port (or from the line buffer) into the device's queue.
    void Take(const unsigned char *data, std::size_t size);

    SimDevice &device;
    MidiTransport &transport;
    std::unique_ptr<MidiInput> input;
    std::unique_ptr<LineBuffer> line;
    std::unique_ptr<JackRawInput> rawInput;
    int lineBufferBytes = PortBufferWhereModelled;
    std::unique_ptr<MidiOutput> output;
    MidiInputJoiner joiner{MaxMessageBytes};
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<QByteArray> queue;
    bool stopping = false;
    bool trace = false;
    double lineRate = LineBytesPerSecond;
    int answerDelayMs = 0;
    int followDelayMs = 0;
    // Answers given so far to the message being handled; the device's thread only.
    int answersToThis = 0;
    // When the answer to the message being handled may leave; the device's thread only.
    std::chrono::steady_clock::time_point answerDue;
    // When the line is free again after what was sent so far.
    std::chrono::steady_clock::time_point lineFree;
    std::thread worker;
};
