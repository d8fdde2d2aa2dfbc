// The balloon tips' link with their drawn balloons (TrayBalloon.cpp). Internal to the package: it is
// not installed.
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "balloon/BalonHnt.h"
#include "tray/TrayBalloonHost.h"
#include "vcl/win/Application.h"

// What the component's drawn balloons reach it through (the balloon tips' host). Used on the GUI
// thread only; the component lets go of it when it is destroyed, and the balloons left on screen
// raise nothing after that.
struct TDrawnBalloonLink {
    TTrayBalloonHost* Owner;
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
            Application->HandleException(Owner->BalloonSender());
        }
    }
};
