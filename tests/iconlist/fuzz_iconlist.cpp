// Arbitrary bytes as an icon list block: only the class library's errors may come out, and what
// reads back writes a block that reads back the same.
#include <cstdint>
#include <cstdlib>

#include "iconlist/ZolvaIconList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    TZolvaIconList list;
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        list.ReadData(in);
    } catch (const Exception&) {
        return 0;
    }
    TMemoryStream out;
    list.WriteData(out);
    TZolvaIconList again;
    out.SetPosition(0);
    again.ReadData(out);
    if (again.GetCount() != list.GetCount()) std::abort();
    for (int i = 0; i < list.GetCount(); ++i) {
        const TIcon* a = list.Get(i);
        const TIcon* b = again.Get(i);
        if ((a == nullptr) != (b == nullptr) || (a && a->Image() != b->Image())) std::abort();
    }
    return 0;
}
