// The component palette: a tab per palette page, and on the chosen page a button per component
// class with its palette image, after the arrow that means "no component: select".
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "vcl/win/Controls.h"
#include "vcl/win/DesignIntf.h"
#include "vcl/win/Handles.h"
#include "vcl/win/TabCtrls.h"

// The buttons of one page, drawn by the palette itself as the classic designer draws them. The
// mouse resting on a component's button shows its class in a tooltip (the common controls' tooltip
// window, a tool for each button's rectangle).
class TPaletteButtons : public TCustomControl {
public:
    static constexpr int ButtonSize = 28;  // around the 24 by 24 palette image, at 96 DPI
    static constexpr int ImageSize = 24;   // the palette image's side at 96 DPI

    explicit TPaletteButtons(TComponent* AOwner);
    ~TPaletteButtons() override;
    void SetClasses(const std::vector<const TClassInfo*>& Classes);
    // The class chosen for the next click on the form; null for the arrow.
    const TClassInfo* Chosen() const { return FChosen; }
    const std::vector<const TClassInfo*>& Classes() const { return FClasses; }
    void SetChosen(const TClassInfo* Class);
    // Button Index (0: the arrow, then the classes), in client coordinates.
    TRect ButtonRect(int Index) const;
    int ButtonCount() const { return static_cast<int>(FClasses.size()) + 1; }

    TNotifyEvent OnChoose;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;

private:
    void DrawArrow(const TRect& R);
    void MakeTips();
    win::unique_hwnd FTips;  // owned by the buttons' window too, so it may go with it first
    std::vector<const TClassInfo*> FClasses;
    std::vector<std::unique_ptr<TBitmap>> FImages;  // null where a class has no image
    const TClassInfo* FChosen = nullptr;
};

class TComponentPalette {
public:
    // Makes its controls on Parent at Bounds: the tab strip above, the buttons below.
    TComponentPalette(TWinControl* Parent, const TRect& Bounds);
    void Reload();  // the pages and classes registered now
    TPaletteButtons* Buttons() const { return FButtons; }
    TTabControl* Tabs() const { return FTabs; }
    std::function<void()> OnPageShown;  // another page's buttons are shown

private:
    void ShowPage();
    std::vector<TPalettePage> FPages;
    TTabControl* FTabs;
    TPaletteButtons* FButtons;
};

// The palette image of a component class: the bitmap resource named as the class in capitals,
// from the modules the class library searches (the package's own or its resource module). Null
// when there is none.
std::unique_ptr<TBitmap> PaletteImage(const TClassInfo& Class);
