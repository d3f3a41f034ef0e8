#pragma once

// The connected device as its version reply describes it; copied whole by its readers.
class VersionInfo
{
public:
    int deviceType = 2; // ControllerType: 5 module, 6 FCB-Zel, 7 FCB1010
    int aux1 = 0;       // module: hardware version, first part
    int aux2 = 0;       // module: hardware version, second part
    int major = 0;
    int minor = 0;
    int revision = 0;
    char revisionLetter = ' '; // ' ' for none
    int auxNumber = 0;         // module: serial number
    bool valid = false;

    bool operator==(const VersionInfo &) const = default;
};
