// Hiding the application to the tray instead of ending or minimising it, as a tray component's
// CloseToTray and MinimizeToTray ask.
#pragma once
#include <memory>

#include "vcl/win/Application.h"

class TLumivor;

// Takes the application to the tray when its main form closes or is minimised, as the component's
// CloseToTray and MinimizeToTray ask. Registered with the application while it lives.
class TTrayHider final : public TApplicationHider {
public:
    explicit TTrayHider(TLumivor& Tray);
    // The application may be going already: it frees its forms, and their components, last.
    ~TTrayHider();
    TTrayHider(const TTrayHider&) = delete;
    TTrayHider& operator=(const TTrayHider&) = delete;
    bool HideOnMainFormClose() override;
    bool HideOnMinimize() override;

    // Makes Hider Tray's registered hider while Tray has CloseToTray or MinimizeToTray on, and
    // frees it when neither is: the application asks the component only while one of the two is on.
    static void Follow(std::unique_ptr<TTrayHider>& Hider, TLumivor& Tray);

private:
    // Only an icon in the tray can bring the application back: without one nothing is hidden.
    bool HideToTray();
    TLumivor& FTray;
};
