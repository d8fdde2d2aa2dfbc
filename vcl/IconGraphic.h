/// \file
/// Graphics: the graphic base class and the icon, which keeps the icon file image it was given.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "vcl/Classes.h"

class TStream;

#ifdef _WIN32
// The STRICT declaration of windows.h, without windows.h: this header stays portable.
struct HICON__;
typedef HICON__* HICON;  ///< Windows' icon handle
struct HDC__;
typedef HDC__* HDC;  ///< Windows' device context handle
#endif

/// Bytes someone else keeps, compared by value: how an icon hands out its image.
class TBytesView : public std::span<const std::uint8_t> {
public:
    using std::span<const std::uint8_t>::span;
    TBytesView(std::span<const std::uint8_t> Bytes) : span(Bytes) {}  ///< views Bytes
    friend bool operator==(TBytesView A, TBytesView B) { return std::ranges::equal(A, B); }  ///< the same bytes
};

/// A picture that loads and saves itself from a stream; form files store it as the binary
/// property "Data". GUI thread.
class TGraphic : public TPersistent {
    VCL_CLASS(TGraphic)
    friend class TPicture;  ///< stores its graphic's data block in its own
public:
    virtual bool Empty() const = 0;  ///< true when it holds no image
    virtual void LoadFromStream(TStream& Stream) = 0;  ///< from the stream's position
    virtual void SaveToStream(TStream& Stream) const = 0;  ///< writes the image at the stream's position
    void LoadFromFile(const std::string& FileName);  ///< loads the whole file (UTF-8 name); an unreadable or malformed file raises and leaves it as it was
    void SaveToFile(const std::string& FileName) const;  ///< writes the image through a temporary file beside it, so a failure keeps the old file
    TNotifyEvent OnChange;  ///< fires after the image changed

protected:
    virtual void Changed();  ///< calls OnChange
    void DefineProperties(TFiler& Filer) override;  ///< binary property "Data"
    /// The same image: by default, the same class saving the same bytes.
    virtual bool Equals(const TGraphic& Other) const;
    virtual void ReadData(TStream& Stream) { LoadFromStream(Stream); }  ///< the "Data" property's reader
    virtual void WriteData(TStream& Stream) const { SaveToStream(Stream); }  ///< the "Data" property's writer
};

/// An icon: the icon file image it was loaded from (every entry, saved back byte for byte), and
/// the Windows icon made from it when first asked for. Loading a malformed image raises
/// EInvalidGraphic and keeps the old one. GUI thread (the animation reads it there too).
class TIcon : public TGraphic {
    VCL_CLASS(TIcon)
public:
    TIcon();  ///< an empty icon
    ~TIcon() override;  ///< frees its Windows icons
    bool Empty() const override { return FImage.empty(); }  ///< true when it holds no image
    /// A TIcon copies its image; null empties; anything else raises the conversion error.
    void Assign(const TPersistent* Source) override;
    void LoadFromStream(TStream& Stream) override;     ///< one whole icon file image
    /// The same from bytes already in memory, which the icon keeps without copying them: the image
    /// is their start, up to the end of its furthest image; what follows is dropped.
    void LoadFromBytes(std::vector<std::uint8_t> Bytes);
    /// The same from bytes someone else keeps: checked where they lie, then only the image copied.
    void LoadFromBytes(std::span<const std::uint8_t> Bytes);
    /// A new icon loaded as LoadFromBytes loads it, its image kept in the icon's own allocation:
    /// a reader that makes many icons pays one allocation for each.
    static std::unique_ptr<TIcon> CreateFromBytes(std::span<const std::uint8_t> Bytes);
    void SaveToStream(TStream& Stream) const override;  ///< the image as loaded; nothing when empty
    int Width() const { return FWidth; }  ///< of the first entry, in pixels; 0 when empty
    int Height() const { return FHeight; }  ///< of the first entry, in pixels; 0 when empty
    TBytesView Image() const { return FImage; }  ///< the icon file image, the icon's own bytes (valid until it changes)
#ifdef _WIN32
    /// Made on first use at the system's small-icon size (SM_CXSMICON) and owned by the icon, as
    /// CreateIconHandle (vcl/win/Graphics.h) makes it; null when empty.
    HICON Handle();
    /// The same at the small-icon size for Dpi (dots per inch, 96 at 100 %; GetSystemMetricsForDpi,
    /// SM_CXSMICON scaled where the system lacks it): what the shell shows a tray icon at. The icon
    /// keeps one small size, shared with Handle(), made again only when the size asked for changes;
    /// the one before stays alive until the next change, so its holder can be given the new one first.
    HICON SmallHandle(unsigned Dpi);
    /// The icon at Width x Height (pixels), made by the rule of SmallHandle (CreateIconHandle: the
    /// file's image of that size, else the nearest larger shrunk by area) and owned by the icon, which
    /// keeps the last size asked for: a control paints the same size again and again.
    HICON HandleAt(int Width, int Height);
    /// Draws the icon as DrawIconEx draws HandleAt(Width, Height) there. A bitmap icon of one image
    /// is drawn from bitmaps of its own, made once for the size: no Windows icon is made for it;
    /// except where its image is larger both ways, where HandleAt's shrunk image is drawn.
    void DrawAt(HDC Dc, int X, int Y, int Width, int Height);
    void ReleaseHandle();  ///< frees the Windows icons made so far; the next Handle makes them again
#endif

    /// The usual new and delete: the form below that makes room for an image after the icon would
    /// hide them otherwise.
    static void* operator new(std::size_t Size);
    static void operator delete(void* Memory) noexcept;  ///< see operator new

protected:
    bool Equals(const TGraphic& Other) const override;
    /// An empty block is what an empty icon writes where its ancestor has an image.
    void ReadData(TStream& Stream) override;

private:
    struct TTrailingBytes {
        std::size_t Count;
    };
    static void* operator new(std::size_t Size, TTrailingBytes Extra);
    static void operator delete(void* Memory, TTrailingBytes) noexcept;  ///< a failed construction
    /// Made only by CreateFromBytes, in a block with room for Image right after the icon.
    TIcon(std::span<const std::uint8_t> Image, int Width, int Height);

    void SetImage(std::vector<std::uint8_t> Image, int Width, int Height);
#ifdef _WIN32
    HICON SmallHandleAt(int Width, int Height);
#endif

    std::vector<std::uint8_t> FHeld;      ///< the image, unless it lives in the icon's own allocation
    std::span<const std::uint8_t> FImage;  ///< FHeld's bytes, or those after the icon
    int FWidth = 0, FHeight = 0;
#ifdef _WIN32
    struct THandleOwner;  ///< holds a win::unique_hicon, which needs windows.h
    struct THandleOwnerDelete {
        void operator()(THandleOwner* Owner) const noexcept;
    };
    std::unique_ptr<THandleOwner, THandleOwnerDelete> FHandle;
#endif
};
