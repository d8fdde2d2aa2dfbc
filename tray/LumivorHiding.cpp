// Hiding the application to the tray instead of ending or minimising it (CloseToTray, MinimizeToTray).
#include "tray/LumivorParts.h"

void TLumivor::SetCloseToTray(bool Value) {
    FCloseToTray = Value;
    UpdateTrayHider();
}

void TLumivor::SetMinimizeToTray(bool Value) {
    FMinimizeToTray = Value;
    UpdateTrayHider();
}

// The application asks the component only while one of the two is on.
void TLumivor::UpdateTrayHider() {
    if (!FCloseToTray && !FMinimizeToTray) FTrayHider.reset();
    else if (!FTrayHider) FTrayHider = std::make_unique<TTrayHider>(*this);
}
