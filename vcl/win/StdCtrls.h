// Standard controls: the label (drawn), the push button and the scroll bar (system windows).
#pragma once
#include "vcl/win/Controls.h"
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

protected:
    void Paint() override;
    void TextChanged() override;
    void FontChanged() override;

private:
    void AdjustBounds();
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

protected:
    void CreateParams(TCreateParams& Params) override;
    void WndProc(TMessage& Message) override;
    bool ClickOnMouseUp() const override { return false; }  // BN_CLICKED reports it

private:
    bool FDefault = false;
    bool FCancel = false;
    TModalResult FModalResult = mrNone;
};

enum class TScrollBarKind : std::uint8_t { sbHorizontal, sbVertical };
using enum TScrollBarKind;

// A scroll bar control with the range Min..Max. Every change of Position, by the user or by the
// program (a new range included), calls OnChange.
class TScrollBar : public TWinControl {
    VCL_CLASS(TScrollBar)
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind Value);
    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    void SetMin(int Value) { SetParams(FPosition, Value, FMax); }
    void SetMax(int Value) { SetParams(FPosition, FMin, Value); }
    void SetPosition(int Value) { SetParams(Value, FMin, FMax); }
    // Sets all three; raises EInvalidOperation when Min > Max. The position is kept in range.
    void SetParams(int APosition, int AMin, int AMax);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int Value) { FSmallChange = Value; }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int Value) { FLargeChange = Value; }
    TNotifyEvent OnChange;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;
    bool ClickOnMouseUp() const override { return false; }
    virtual void Change() { OnChange(this); }

private:
    void Scroll(int Code);
    void UpdateScrollInfo();
    TScrollBarKind FKind = sbHorizontal;
    int FMin = 0, FMax = 100, FPosition = 0;
    int FSmallChange = 1, FLargeChange = 1;
};
