#pragma once

#include <string>
#include <vector>

// All port names of a client, asked one index at a time: what a client that cannot list
// them in one look at the system answers.
template <class Client> std::vector<std::string> PortNamesOneByOne(Client &client)
{
    std::vector<std::string> names;
    const unsigned n = client.PortCount();
    names.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        names.push_back(client.PortName(i));
    return names;
}
