// Standard controls: the label (drawn by the library), the push button and the check box (system
// windows). The scroll bar is in ScrollBar.h, which this header brings along.
#pragma once
#include <memory>

#include "vcl/win/Controls.h"
#include "vcl/win/Handles.h"
#include "vcl/win/ModalResult.h"

// Text drawn on its parent. AutoSize fits the bounds to the text (keeping the width when words
// wrap); ShowAccelChar false shows '&' as it is; Transparent leaves the background undrawn.
class TLabel : public TGraphicControl {
    VCL_CLASS(TLabel)
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool ShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    // The DrawTextA format the label draws with.
    UINT TextFormat() const;
    void Loaded() override;
    // The label's accelerator focuses the control that follows it in the tab order, as a static
    // text's does in a Windows dialog.
    bool DialogChar(char Key) override;
    void Invalidate() override;

protected:
    void Paint() override;
    bool PaintsInside() const override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
    RECT TextArea(const std::string& Text);
    std::string FPreviousText;  // the caption as of the last change: what the label shows until it repaints
    RECT FShownArea{};          // where that caption falls, measured at the change
    bool FShownAreaKept = false;  // until a change that repaints the whole label
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = true;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    bool FTransparent = false;
};

// A push button. Default makes it the form's Enter button, Cancel its Esc button; a click sets the
// form's ModalResult to the button's, then calls OnClick.
class TButton : public TWinControl {
    VCL_CLASS(TButton)
public:
    explicit TButton(TComponent* AOwner);
    bool Default() const { return FDefault; }
    void SetDefault(bool Value);
    bool Cancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    void Click() override;
    bool DialogChar(char Key) override;  // its accelerator clicks it
    // Enter clicks the button with the focus, else the Default one; Esc the Cancel one.
    bool ClickedByDialogKey(WORD Key, bool HasFocus) const override {
        return Key == VK_RETURN ? HasFocus || FDefault : Key == VK_ESCAPE && FCancel;
    }

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    bool ClickOnMouseUp() const override { return false; }  // BN_CLICKED reports it

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

// A check box with its caption beside it, on the system's button class; a click turns it on or
// off and then calls OnClick.
class TCheckBox : public TWinControl {
    VCL_CLASS(TCheckBox)
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const;  // the window's state while it has one
    void SetChecked(bool Value);

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    bool ClickOnMouseUp() const override { return false; }  // BN_CLICKED reports it

private:
    bool FChecked = false;  // kept for the window made later, and after it goes
};

// Code that includes this header uses the scroll bar too; it comes along for it.
#include "vcl/win/ScrollBar.h"  // IWYU pragma: export
