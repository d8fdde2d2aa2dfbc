/*
 * Describes the sample tray class to the class library and ties its registration to the unit's
 * start-up and shut-down, while a separate call puts it on the palette.
 */
#include "apps/designer/samples/SampleTray.h"

#include "design/ZolvaAbout.h"
#include "vcl/win/DesignIntf.h"

const TClassInfo& TSampleLumivor::StaticClass() {
    // The About value is never looked at: its type alone finds the about box's editor.
    static const TClassInfo info =
        TClassBuilder<TSampleLumivor>("TSampleLumivor", TLumivor::StaticClass())
            .Creatable()
            .Object("About", TZolvaAbout::StaticClass(), [](const TSampleLumivor&) -> TPersistent* { return nullptr; })
            .Build();
    return info;
}

namespace {
// Held by pointer, so that the registration begins and ends with the two calls below and not with
// the module's statics.
std::unique_ptr<TClassRegistration> SampleClasses;
}

void SampleTrayInitialization() {
    SampleClasses = std::make_unique<TClassRegistration>(std::vector{&TSampleLumivor::StaticClass()});
}
void SampleTrayFinalization() { SampleClasses.reset(); }

void SampleTrayRegister() { RegisterComponents("Samples", {&TSampleLumivor::StaticClass()}); }
