// Arbitrary bytes as a zlib stream, judged by the check and by the system's zlib, which must agree:
// a stream zlib inflates to N bytes passes the check at N (and not at N - 1) in any pieces; a stream
// zlib refuses, or that is cut short, the check refuses. A crash or a disagreement is a fault.
#include <zlib.h>

#include <cstdlib>
#include <span>
#include <vector>

#include "vcl/Inflate.h"

namespace {

constexpr std::size_t Cap = 1 << 16;  // inflating more is refused by both

// What zlib makes of the stream: the bytes it inflates to, or -1 when it refuses it or it ends
// short of its end.
long long ZlibSize(const std::uint8_t* Data, std::size_t Size) {
    static std::vector<std::uint8_t> out(Cap);
    z_stream z{};
    if (inflateInit(&z) != Z_OK) std::abort();
    z.next_in = const_cast<Bytef*>(Data);
    z.avail_in = static_cast<uInt>(Size);
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&z, Z_FINISH);
    const long long size = status == Z_STREAM_END ? static_cast<long long>(z.total_out) : -1;
    inflateEnd(&z);
    return size;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const long long size = ZlibSize(Data, Size);
    const std::span<const std::uint8_t> whole(Data, Size);
    const auto cut = Size / 3;
    const std::span<const std::uint8_t> pieces[] = {whole.first(cut), {}, whole.subspan(cut)};
    if (size < 0) {
        if (CheckZlibStream(std::span(&whole, 1), Cap).Problem.empty()) std::abort();
        return 0;
    }
    const auto expected = static_cast<std::uint64_t>(size);
    if (!CheckZlibStream(pieces, expected).Problem.empty()) std::abort();
    if (expected > 0 && CheckZlibStream(std::span(&whole, 1), expected - 1).Problem.empty()) std::abort();
    return 0;
}
