#include "FCBFirmwareConversion.h"

#include "FCBSetup.h"

FCBFirmwareConversion::Target FCBFirmwareConversion::TargetOf(const FCBSetup &setup)
{
    Target target;
    target.zel = setup.IsZel();
    target.firmware103 = setup.Global(GlobalFirmware103) != 0;
    target.toggling = setup.TogglingAllowed();
    return target;
}

FCBFirmwareConversion::FCBFirmwareConversion(FCBSetup &setup, const Target &target)
    : changesKind(setup.IsZel() != target.zel),
      change(setup, [&target](FCBSetup &copy) { Convert(copy, target); })
{}

void FCBFirmwareConversion::Convert(FCBSetup &setup, const Target &target)
{
    // Leaving FCB-Zel acts on every call (it drops the "unchanged" states): a setup that
    // stays with its firmware does not go through it.
    if (setup.IsZel() != target.zel)
        setup.SetZelFirmware(target.zel);
    setup.SetFirmware103(target.firmware103);
    setup.SetTogglingAllowed(target.toggling);
}
