// Hiding the application to the tray instead of ending or minimising it (CloseToTray, MinimizeToTray).
#include "tray/LumivorHiding.h"

#include "tray/Lumivor.h"

TTrayHider::TTrayHider(TLumivor& Tray) : FTray(Tray) { Application->AddHider(this); }

TTrayHider::~TTrayHider() {
    if (TApplication* application = GetApplication()) application->RemoveHider(this);
}

bool TTrayHider::HideOnMainFormClose() { return FTray.CloseToTray() && HideToTray(); }

bool TTrayHider::HideOnMinimize() { return FTray.MinimizeToTray() && HideToTray(); }

bool TTrayHider::HideToTray() {
    if (FTray.IsDesigning() || !FTray.IconAdded()) return false;
    FTray.HideApplication();
    return true;
}

void TTrayHider::Follow(std::unique_ptr<TTrayHider>& Hider, TLumivor& Tray) {
    if (!Tray.CloseToTray() && !Tray.MinimizeToTray()) Hider.reset();
    else if (!Hider) Hider = std::make_unique<TTrayHider>(Tray);
}
