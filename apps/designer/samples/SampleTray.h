// The unit SampleTray of the designer's sample package: a tray component that publishes an About
// entry, as a component derived from TLumivor may, so that the package's about box can be reached
// from the inspector. A plain TLumivor has no such entry.
#pragma once
#include <memory>

#include "tray/Lumivor.h"

class TSampleLumivor : public TLumivor {
    VCL_CLASS(TSampleLumivor)
public:
    using TLumivor::TLumivor;
};

// The unit's start-up and shut-down: the class registry knows the class while the package is loaded.
void SampleTrayInitialization();
void SampleTrayFinalization();
// Puts the class on the designer's "Samples" page.
void SampleTrayRegister();
