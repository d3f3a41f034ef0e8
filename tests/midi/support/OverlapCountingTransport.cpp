/*
 * Wraps each OUT client of the inner transport so that every call passes through an Inside guard.
 * On the owning transport, the guard counts calls made while another call on the same client was
 * still running, and calls from a thread other than the one that created the client. IN clients
 * pass through unwrapped.
 */
#include "OverlapCountingTransport.h"

#include <thread>

class CountingOutput : public MidiOutput
{
public:
    CountingOutput(OverlapCountingTransport &owner, std::unique_ptr<MidiOutput> inner)
        : owner(owner), inner(std::move(inner)), creator(std::this_thread::get_id())
    {}

    unsigned PortCount() override
    {
        Inside in(*this);
        return inner->PortCount();
    }
    std::string PortName(unsigned index) override
    {
        Inside in(*this);
        return inner->PortName(index);
    }
    std::vector<std::string> PortNames() override
    {
        Inside in(*this);
        return inner->PortNames();
    }
    void OpenPort(unsigned index, const std::string &portName) override
    {
        Inside in(*this);
        inner->OpenPort(index, portName);
    }
    void OpenVirtualPort(const std::string &portName) override
    {
        Inside in(*this);
        inner->OpenVirtualPort(portName);
    }
    void ClosePort() override
    {
        Inside in(*this);
        inner->ClosePort();
    }
    void Send(const unsigned char *data, std::size_t size) override
    {
        Inside in(*this);
        inner->Send(data, size);
    }

private:
    struct Inside
    {
        explicit Inside(CountingOutput &o) : out(o)
        {
            // fetch_add returns the count before this call, so anything above zero means another
            // call is already inside this client.
            if (out.inside.fetch_add(1) > 0)
                ++out.owner.overlaps;
            if (std::this_thread::get_id() != out.creator)
                ++out.owner.otherThreadCalls;
        }
        ~Inside() { --out.inside; }
        CountingOutput &out;
    };

    OverlapCountingTransport &owner;
    std::unique_ptr<MidiOutput> inner;
    // The thread that ran CreateOutput.
    const std::thread::id creator;
    std::atomic<int> inside{0};
};

std::unique_ptr<MidiOutput> OverlapCountingTransport::CreateOutput(const std::string &clientName)
{
    // The client holds a reference to this transport, which must outlive it.
    return std::make_unique<CountingOutput>(*this, inner.CreateOutput(clientName));
}
