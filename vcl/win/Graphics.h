// Drawing on GDI: colours as the class library writes them, fonts, brushes, the canvas over a DC,
// bitmaps and pictures. Every GDI object is owned by its holder; a canvas restores the DC it drew on.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vcl/IconGraphic.h"
#include "vcl/Types.h"
#include "vcl/win/Handles.h"

// windows.h maps TextOut to TextOutA; the canvas's TextOut is the class library's own.
#ifdef TextOut
#undef TextOut
#endif

// A colour: 0x00BBGGRR, or a system colour as its COLOR_ index with the high bit set.
using TColor = std::int32_t;
inline constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0x80000000u | unsigned(Index)); }

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                        clNone = 0x1FFFFFFF, clDefault = 0x20000000;
inline constexpr TColor clScrollBar = SystemColor(COLOR_SCROLLBAR), clBackground = SystemColor(COLOR_BACKGROUND),
                        clActiveCaption = SystemColor(COLOR_ACTIVECAPTION),
                        clInactiveCaption = SystemColor(COLOR_INACTIVECAPTION), clMenu = SystemColor(COLOR_MENU),
                        clWindow = SystemColor(COLOR_WINDOW), clWindowFrame = SystemColor(COLOR_WINDOWFRAME),
                        clMenuText = SystemColor(COLOR_MENUTEXT), clWindowText = SystemColor(COLOR_WINDOWTEXT),
                        clCaptionText = SystemColor(COLOR_CAPTIONTEXT),
                        clActiveBorder = SystemColor(COLOR_ACTIVEBORDER),
                        clInactiveBorder = SystemColor(COLOR_INACTIVEBORDER),
                        clAppWorkSpace = SystemColor(COLOR_APPWORKSPACE), clHighlight = SystemColor(COLOR_HIGHLIGHT),
                        clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT), clBtnFace = SystemColor(COLOR_BTNFACE),
                        clBtnShadow = SystemColor(COLOR_BTNSHADOW), clGrayText = SystemColor(COLOR_GRAYTEXT),
                        clBtnText = SystemColor(COLOR_BTNTEXT),
                        clInactiveCaptionText = SystemColor(COLOR_INACTIVECAPTIONTEXT),
                        clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT), cl3DDkShadow = SystemColor(COLOR_3DDKSHADOW),
                        cl3DLight = SystemColor(COLOR_3DLIGHT), clInfoText = SystemColor(COLOR_INFOTEXT),
                        clInfoBk = SystemColor(COLOR_INFOBK);

// The RGB value: a system colour is looked up now, anything else is taken as it is.
COLORREF ColorToRGB(TColor Color);
// Names in form files ("clBtnFace") both ways; false when there is none.
bool IdentToColor(const std::string& Ident, std::int64_t& Color);
bool ColorToIdent(std::int64_t Color, std::string& Ident);

inline RECT ToRECT(const TRect& R) { return RECT{R.Left, R.Top, R.Right, R.Bottom}; }
inline TRect ToTRect(const RECT& R) { return TRect{R.left, R.top, R.right, R.bottom}; }

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using enum TFontStyle;
using TFontStyles = TSet<TFontStyle, std::uint8_t>;

// A logical font, made into a GDI font on first use of Handle. OnChange fires after every change,
// while the previous font handle still exists, so a canvas can select the new one before it goes.
class TFont : public TPersistent {
    VCL_CLASS(TFont)
public:
    TFont();
    ~TFont() override;
    void Assign(const TPersistent* Source) override;

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value);
    int Height() const { return FHeight; }  // negative: the character height in pixels
    void SetHeight(int Value);              // the font is given in pixels from now on
    int Size() const;                       // in points at PixelsPerInch
    void SetSize(int Value);                // the font is given in points from now on
    // The DPI that Size converts at (96 unless the font was scaled). Setting it keeps the point
    // size of a font given in points, and the height of one given in pixels.
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value);
    // Whether the font was last given by its Size, which form files then store instead of Height.
    bool InPoints() const { return FInPoints; }
    // Scales the font by M/D (a form moving from D to M DPI): a font given in points keeps its
    // point size at the new DPI, one given in pixels has its height scaled.
    void ChangeScale(int M, int D);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value);

    HFONT Handle();
    TNotifyEvent OnChange;

private:
    void Changed();
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    int FPixelsPerInch = 96;
    bool FInPoints = false;
    TFontStyles FStyle;
    TColor FColor = clWindowText;
    int FCharset = DEFAULT_CHARSET;
    win::unique_hgdiobj FHandle;
};

enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };
using enum TBrushStyle;

class TBrush : public TPersistent {
    VCL_CLASS(TBrush)
public:
    TBrush();
    ~TBrush() override;
    void Assign(const TPersistent* Source) override;
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    HBRUSH Handle();  // a solid brush of Color, or the stock hollow brush for bsClear
    TNotifyEvent OnChange;

private:
    void Changed();
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    win::unique_hgdiobj FHandle;
};

class TCanvas;

// A bitmap owned by its holder. Transparent drawing leaves out the pixels of TransparentColor,
// which is the bottom-left pixel's colour unless set.
class TBitmap : public TGraphic {
    VCL_CLASS(TBitmap)
public:
    TBitmap();
    ~TBitmap() override;
    bool Empty() const override { return !FHandle; }
    void Assign(const TPersistent* Source) override;  // a copy of another bitmap's pixels
    void LoadFromStream(TStream& Stream) override;     // a .bmp file image
    void SaveToStream(TStream& Stream) const override;  // as a 24-bit .bmp file image
    void LoadFromResourceName(HINSTANCE Instance, const std::string& Name);

    // The bitmap, free of its canvas's DC so that it can be selected elsewhere.
    HBITMAP Handle() const;
    void SetHandle(HBITMAP Value);  // the bitmap takes the handle over
    HBITMAP ReleaseHandle();        // hands the handle to the caller
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int Width, int Height);  // a new 24-bit bitmap, black
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    TColor TransparentColor() const;
    void SetTransparentColor(TColor Value);
    // A canvas on the bitmap (a memory DC it owns), made on first use.
    TCanvas* Canvas();

protected:
    void ReadData(TStream& Stream) override;   // a 32-bit size, then the .bmp file image
    void WriteData(TStream& Stream) const override;

private:
    void Replace(HBITMAP Value);
    win::unique_hgdiobj FHandle;
    int FWidth = 0, FHeight = 0;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
    mutable std::unique_ptr<TCanvas> FCanvas;
};

// Holds one graphic (a bitmap or an icon) for an image control or a button glyph.
class TPicture : public TPersistent {
    VCL_CLASS(TPicture)
public:
    TPicture();
    ~TPicture() override;
    void Assign(const TPersistent* Source) override;  // a picture, a graphic, or null to empty
    TGraphic* Graphic() const { return FGraphic.get(); }
    void SetGraphic(TGraphic* Value);  // stores a copy
    // Moving graphics between pictures without a copy (their handles go with them): Release hands
    // the graphic over and leaves the picture empty without a word, so the caller must give it its
    // next graphic with Take, which keeps Value itself and always tells OnChange.
    std::unique_ptr<TGraphic> ReleaseGraphic();
    void TakeGraphic(std::unique_ptr<TGraphic> Value) { Adopt(std::move(Value)); }
    TBitmap* Bitmap();  // the graphic as a bitmap; another kind is replaced by an empty bitmap
    TIcon* Icon();      // likewise
    int Width() const;
    int Height() const;
    TNotifyEvent OnChange;

protected:
    void DefineProperties(TFiler& Filer) override;  // "Data": the class name, then its data

private:
    template <class G> G* Ensure();
    void Changed();
    void Adopt(std::unique_ptr<TGraphic> Graphic);
    std::unique_ptr<TGraphic> FGraphic;
};

// Drawing on a DC. The canvas selects its font and brush into the DC and restores what was
// selected before, with the text and background settings, when the DC is released.
class TCanvas : public TPersistent {
    VCL_CLASS(TCanvas)
public:
    TCanvas();
    ~TCanvas() override;

    // The DC; a canvas that makes its own (a control's, a bitmap's) makes it here. Raises
    // EInvalidOperation when there is none to be had.
    HDC Handle();
    bool HandleAllocated() const { return FHandle != nullptr; }
    // Draws on a DC the caller owns from now on; null restores and lets the DC go.
    void SetHandle(HDC Value);
    // Lets go of the DC, also one the canvas made itself; the next drawing makes a new one.
    virtual void FreeHandle() { SetHandle(nullptr); }

    TFont* Font() { return &FFont; }
    TBrush* Brush() { return &FBrush; }

    SIZE TextExtent(const std::string& Text);
    int TextWidth(const std::string& Text) { return TextExtent(Text).cx; }
    int TextHeight(const std::string& Text) { return TextExtent(Text).cy; }
    // Draws text with its top-left at (X, Y), on the brush colour unless the brush is bsClear.
    void TextOut(int X, int Y, const std::string& Text);
    // DrawTextA with the canvas's font into R; DT_CALCRECT measures into R.
    int DrawText(const std::string& Text, TRect& R, UINT Format);
    void FillRect(const TRect& R);  // with the brush
    void FrameRect(const TRect& R);  // one pixel of the brush colour
    // Draws a bitmap (leaving out its transparent colour when it is Transparent) or an icon with its
    // top-left at (X, Y).
    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& R, TGraphic* Graphic);  // the same, scaled to fill R
    TColor Pixel(int X, int Y);

protected:
    virtual void CreateHandle() {}  // sets a DC with SetHandle when the canvas can make one
    void Select();

private:
    void SelectColours();
    struct TDCState;
    HDC FHandle = nullptr;
    std::unique_ptr<TDCState> FState;
    TFont FFont;
    TBrush FBrush;
};

// Code that includes this header makes icon handles too; their routines come along for it.
#include "vcl/win/IconHandle.h"  // IWYU pragma: export
