// Hiding the application to the tray instead of ending or minimising it (CloseToTray, MinimizeToTray).
#include "tray/LumivorHiding.h"

#include <utility>

// Follow creates, updates or frees the hider, whose constructor and destructor register and
// unregister it; both hooks run the same hide routine, each only when its own flag is on.
TTrayHider::TTrayHider(std::function<bool()> HideToTray) : FHideToTray(std::move(HideToTray)) {
    Application->AddHider(this);
}

TTrayHider::~TTrayHider() {
    if (TApplication* application = GetApplication()) application->RemoveHider(this);
}

bool TTrayHider::HideOnMainFormClose() { return FCloseToTray && FHideToTray(); }

bool TTrayHider::HideOnMinimize() { return FMinimizeToTray && FHideToTray(); }

void TTrayHider::Follow(std::unique_ptr<TTrayHider>& Hider, bool CloseToTray, bool MinimizeToTray,
                        const std::function<bool()>& HideToTray) {
    if (!CloseToTray && !MinimizeToTray) {
        Hider.reset();
        return;
    }
    // A hider that already exists keeps the routine it was built with; only the two flags change
    // on later calls.
    if (!Hider) Hider = std::make_unique<TTrayHider>(HideToTray);
    Hider->FCloseToTray = CloseToTray;
    Hider->FMinimizeToTray = MinimizeToTray;
}
