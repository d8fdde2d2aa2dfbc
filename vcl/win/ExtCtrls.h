// Extra controls: the image control (a holder of a picture, drawn on its parent).
#pragma once
#include <memory>

#include "vcl/win/Controls.h"

// Shows its picture at its top-left (or centred, or stretched). Transparent leaves a bitmap's
// background colour undrawn, so the parent shows through; icons are drawn with their own mask.
class TImage : public TGraphicControl {
    VCL_CLASS(TImage)
public:
    explicit TImage(TComponent* AOwner);
    ~TImage() override;

    TPicture* Picture() { return FPicture.get(); }
    const TPicture* Picture() const { return FPicture.get(); }
    void SetPicture(const TPicture* Value) { FPicture->Assign(Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool Center() const { return FCenter; }
    void SetCenter(bool Value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool Value);

protected:
    void Paint() override;

private:
    void PictureChanged();
    std::unique_ptr<TPicture> FPicture;
    bool FTransparent = false;
    bool FCenter = false;
    bool FStretch = false;
};
