// A sample component class the designer offers on its "Samples" page: a tray component that
// publishes an About entry, as a component derived from TLumivor may, so that the package's
// about box can be reached from the inspector. A plain TLumivor has no such entry.
#pragma once
#include "tray/Lumivor.h"

class TSampleLumivor : public TLumivor {
    VCL_CLASS(TSampleLumivor)
public:
    using TLumivor::TLumivor;
};

// Registers the sample class for form files and on the palette, for the program's lifetime.
void RegisterSampleComponents();
