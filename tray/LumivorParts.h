// What the tray component's two source files share: the tray component itself (Lumivor.cpp) and its
// balloon tips (LumivorBalloon.cpp).
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "balloon/BalonHnt.h"
#include "tray/Lumivor.h"
#include "vcl/win/Application.h"

// What the component's drawn balloons reach it through. Used on the GUI thread only; the component
// lets go of it when it is destroyed, and the balloons left on screen raise nothing after that.
struct TDrawnBalloonLink {
    TLumivor* Owner;
    std::vector<std::weak_ptr<TBalloonHintControl>> Balloons;
    void Forget(const std::shared_ptr<TBalloonHintControl>& Control) {
        std::erase_if(Balloons, [&](const std::weak_ptr<TBalloonHintControl>& b) {
            const auto held = b.lock();
            return !held || held == Control;
        });
    }
    // An error in a handler goes to the application, as one in the window procedure does.
    template <class F> void Raise(F&& Call) {
        if (!Owner) return;
        try {
            Call(*Owner);
        } catch (...) {
            Application->HandleException(Owner);
        }
    }
};

// Takes the application to the tray when its main form closes or is minimised, as the component's
// CloseToTray and MinimizeToTray ask. Registered with the application while it lives.
struct TLumivor::TTrayHider final : TApplicationHider {
    explicit TTrayHider(TLumivor& Tray) : FTray(Tray) { Application->AddHider(this); }
    // The application may be going already: it frees its forms, and their components, last.
    ~TTrayHider() {
        if (TApplication* application = GetApplication()) application->RemoveHider(this);
    }
    TTrayHider(const TTrayHider&) = delete;
    TTrayHider& operator=(const TTrayHider&) = delete;
    bool HideOnMainFormClose() override { return FTray.FCloseToTray && HideToTray(); }
    bool HideOnMinimize() override { return FTray.FMinimizeToTray && HideToTray(); }

private:
    // Only an icon in the tray can bring the application back: without one nothing is hidden.
    bool HideToTray() {
        if (FTray.IsDesigning() || !FTray.IconAdded()) return false;
        FTray.HideApplication();
        return true;
    }
    TLumivor& FTray;
};
