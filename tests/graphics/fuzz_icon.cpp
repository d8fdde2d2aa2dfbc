// Arbitrary bytes into an icon: the library's own errors are fine; a crash, a foreign exception or
// an icon that does not save back the bytes it took is not.
#include <cstdlib>
#include <cstring>

#include "vcl/IconGraphic.h"
#include "vcl/Streams.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
    TIcon icon;
    try {
        icon.LoadFromStream(in);
    } catch (const Exception&) {
        if (!icon.Empty()) std::abort();  // a failed load keeps nothing
        return 0;
    }
    TMemoryStream out;
    icon.SaveToStream(out);
    const auto taken = static_cast<std::size_t>(in.Position());
    if (icon.Empty() || out.Bytes().size() != taken || std::memcmp(out.Memory(), Data, taken) != 0) std::abort();
    // What was accepted once is accepted again, unchanged.
    TIcon again;
    TReadOnlyMemoryStream back(out.Memory(), out.Size());
    again.LoadFromStream(back);
    if (again.Image() != icon.Image() || again.Width() != icon.Width()) std::abort();
    return 0;
}
