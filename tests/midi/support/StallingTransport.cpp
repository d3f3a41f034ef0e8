/*
 * Wraps each OUT client of the inner transport. Send forwards the bytes first and then, when the
 * chunk ends in F7, sleeps stallMs on the sending thread; every other call forwards unchanged.
 */
#include "StallingTransport.h"

#include "MidiOutput.h"

#include <chrono>
#include <thread>

namespace {
class StallingOutput : public MidiOutput
{
public:
    StallingOutput(std::unique_ptr<MidiOutput> inner, int stallMs)
        : inner(std::move(inner)), stallMs(stallMs)
    {}

    unsigned PortCount() override { return inner->PortCount(); }
    std::string PortName(unsigned index) override { return inner->PortName(index); }
    std::vector<std::string> PortNames() override { return inner->PortNames(); }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        inner->OpenPort(index, portName);
    }
    void OpenVirtualPort(const std::string &portName) override { inner->OpenVirtualPort(portName); }
    void ClosePort() override { inner->ClosePort(); }
    void Send(const unsigned char *data, std::size_t size) override
    {
        inner->Send(data, size);
        // Checking size first keeps an empty send from reading data[-1]. Chunks that stop inside a
        // SysEx pass with no delay, so only the end of each message stalls.
        if (size > 0 && data[size - 1] == 0xF7)
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs));
    }
    std::size_t HeldBytes() override { return inner->HeldBytes(); }

private:
    std::unique_ptr<MidiOutput> inner;
    const int stallMs;
};
} // namespace

std::unique_ptr<MidiOutput> StallingTransport::CreateOutput(const std::string &clientName)
{
    return std::make_unique<StallingOutput>(inner.CreateOutput(clientName), stallMs);
}
