// Hiding the application to the tray instead of ending or minimising it, as a tray component's
// CloseToTray and MinimizeToTray ask.
#pragma once
#include <functional>
#include <memory>

#include "vcl/win/Application.h"

// Takes the application to the tray when its main form closes or is minimised, as the component's
// CloseToTray and MinimizeToTray ask. Registered with the application while it lives.
class TTrayHider final : public TApplicationHider {
public:
    // HideToTray: the component's routine that hides the application when its icon can bring it
    // back (in the tray, at run time), true when it did. Called on the GUI thread, while this lives.
    explicit TTrayHider(std::function<bool()> HideToTray);
    // The application may be going already: it frees its forms, and their components, last.
    ~TTrayHider();
    TTrayHider(const TTrayHider&) = delete;
    TTrayHider& operator=(const TTrayHider&) = delete;
    bool HideOnMainFormClose() override;
    bool HideOnMinimize() override;

    // Makes Hider the registered hider while CloseToTray or MinimizeToTray is on, with those wishes
    // and HideToTray, and frees it when neither is: the application asks the component only then.
    static void Follow(std::unique_ptr<TTrayHider>& Hider, bool CloseToTray, bool MinimizeToTray,
                       const std::function<bool()>& HideToTray);

private:
    std::function<bool()> FHideToTray;
    bool FCloseToTray = false;
    bool FMinimizeToTray = false;
};
