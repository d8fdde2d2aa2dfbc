#include "apps/designer/SampleTray.h"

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

void RegisterSampleComponents() {
    RegisterClass(TSampleLumivor::StaticClass());
    RegisterComponents("Samples", {&TSampleLumivor::StaticClass()});
}
