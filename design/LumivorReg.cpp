#include "design/LumivorReg.h"

#include "design/ZolvaAbout.h"
#include "design/ZolvaIconListEdit.h"
#include "iconlist/ZolvaIconList.h"
#include "tray/Lumivor.h"
#include "vcl/win/DesignIntf.h"

namespace LumivorReg {

void Register() {
    RegisterComponents("Zolva", {&TLumivor::StaticClass()});
    RegisterPropertyEditor(TZolvaIconList::StaticClass(), nullptr, "", TZolvaIconListProperty::EditorClass());
    RegisterPropertyEditor(TZolvaAbout::StaticClass(), &TLumivor::StaticClass(), "About",
                           TZolvaAboutProperty::EditorClass());
}

} // namespace LumivorReg
