#include "vcl/win/ExtCtrls.h"

#include "vcl/win/WinApi.h"

namespace {
const bool Registered = [] {
    RegisterClass(TImage::StaticClass());
    return true;
}();
} // namespace

// ---- TImage

const TClassInfo& TImage::StaticClass() {
    using I = TImage;
    static const TClassInfo info = [] {
        TClassBuilder<I> b("TImage", TGraphicControl::StaticClass());
        b.Creatable()
            .Boolean("Center", [](const I& i) { return i.Center(); }, [](I& i, std::int64_t v) { i.SetCenter(v != 0); },
                     false)
            .Object("Picture", TPicture::StaticClass(), [](const I& i) { return const_cast<TPicture*>(i.Picture()); })
            .Boolean("Stretch", [](const I& i) { return i.Stretch(); },
                     [](I& i, std::int64_t v) { i.SetStretch(v != 0); }, false)
            .Boolean("Transparent", [](const I& i) { return i.Transparent(); },
                     [](I& i, std::int64_t v) { i.SetTransparent(v != 0); }, false);
        publish::Visible(b, true);
        publish::MouseEvents(b);
        return b.Build();
    }();
    return info;
}

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
    SetBounds(0, 0, 105, 105);
    FPicture->OnChange = [this](TObject*) { PictureChanged(); };
}

TImage::~TImage() { FPicture->OnChange.Clear(); }

void TImage::PictureChanged() {
    // A new bitmap takes the image's transparency; the check keeps the change from repeating.
    if (auto* bitmap = dynamic_cast<TBitmap*>(FPicture->Graphic()); bitmap && bitmap->Transparent() != FTransparent)
        bitmap->SetTransparent(FTransparent);
    Invalidate();
}

void TImage::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    PictureChanged();
}

void TImage::SetCenter(bool Value) {
    if (Value == FCenter) return;
    FCenter = Value;
    Invalidate();
}

void TImage::SetStretch(bool Value) {
    if (Value == FStretch) return;
    FStretch = Value;
    Invalidate();
}

void TImage::Paint() {
    TGraphic* graphic = FPicture->Graphic();
    if (!graphic || graphic->Empty()) return;
    int x = 0, y = 0;
    if (FCenter) {
        x = (Width() - FPicture->Width()) / 2;
        y = (Height() - FPicture->Height()) / 2;
    }
    if (FStretch) Canvas()->StretchDraw(ClientRect(), graphic);
    else Canvas()->Draw(x, y, graphic);
}
