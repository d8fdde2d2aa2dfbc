#include "design/LumivorReg.h"

#include "tray/Lumivor.h"
#include "vcl/win/DesignIntf.h"

namespace LumivorReg {

void Register() {
    RegisterComponents("Zolva", {&TLumivor::StaticClass()});
    // TODO(editors): RegisterPropertyEditor(TZolvaIconList::StaticClass(), nullptr, "",
    //                    TZolvaIconListProperty::EditorClass());
    // TODO(editors): RegisterPropertyEditor(TZolvaAbout::StaticClass(), &TLumivor::StaticClass(), "About",
    //                    TZolvaAboutProperty::EditorClass());
}

} // namespace LumivorReg
