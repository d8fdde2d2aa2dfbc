// THintWindow: the pop-up that shows a control's short hint.
#pragma once
#include <string>

#include "vcl/win/Controls.h"

// A hidden pop-up with a canvas that shows a hint: CalcHintRect sizes it, ActivateHint places
// and shows it with the text, Paint draws it on its Color.
class THintWindow : public TCustomControl {
    VCL_CLASS(THintWindow)
public:
    explicit THintWindow(TComponent* AOwner);
    // The window rectangle at (0, 0) that HintText needs when wrapped at MaxWidth. AData is the
    // caller's, for a derived window; the base ignores it.
    virtual TRect CalcHintRect(int MaxWidth, const std::string& HintText, void* AData);
    // Sets the text, takes Rect as the bounds and shows the window there without activating it.
    virtual void ActivateHint(const TRect& Rect, const std::string& HintText);
    virtual void ActivateHintData(const TRect& Rect, const std::string& HintText, void* AData);
    void ReleaseHandle() { DestroyHandle(); }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    // A hint window shows hints; it has none of its own.
    bool TracksPointer() const override { return false; }
};
