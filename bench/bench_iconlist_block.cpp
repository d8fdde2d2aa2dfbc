// Writing and reading the icon list's "Icons" block of 1000 icons, against its floor: one memcpy of
// every icon into a block and one allocation and memcpy of every icon out of it, the least any
// reader that hands out separate icons can do. Small (766-byte) and large (58 KB) icons.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "bench/Timing.h"
#include "iconlist/ZolvaIconList.h"

namespace {
using bench::Median;
using bench::Seconds;

void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint16_t x) {
    v[at] = std::uint8_t(x);
    v[at + 1] = std::uint8_t(x >> 8);
}
void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
    for (std::size_t i = 0; i < 4; ++i) v[at + i] = std::uint8_t(x >> (8 * i));
}

// One icon file of a single Side x Side bitmap of Bits per pixel (no palette: 24 or 32 bits).
std::vector<std::uint8_t> IconFile(std::uint32_t Side, std::uint32_t Bits) {
    const std::uint32_t row = (Side * Bits + 31) / 32 * 4, mask = (Side + 31) / 32 * 4;
    const std::uint32_t image = 40 + (row + mask) * Side;
    std::vector<std::uint8_t> f(6 + 16 + image, 0);
    Put16(f, 2, 1);
    Put16(f, 4, 1);
    f[6] = std::uint8_t(Side);
    f[7] = std::uint8_t(Side);
    Put16(f, 10, 1);
    Put16(f, 12, std::uint16_t(Bits));
    Put32(f, 14, image);
    Put32(f, 18, 22);
    Put32(f, 22, 40);
    Put32(f, 26, std::uint32_t(Side));
    Put32(f, 30, std::uint32_t(Side * 2));
    Put16(f, 34, 1);
    Put16(f, 36, std::uint16_t(Bits));
    for (std::size_t i = 62; i < f.size(); ++i) f[i] = std::uint8_t(i * 7);
    return f;
}

// The block as its format lays it out: the count, then each icon's size and bytes.
std::vector<std::uint8_t> ExpectedBlock(const std::vector<std::uint8_t>& File, int N) {
    const std::size_t record = 4 + File.size();
    std::vector<std::uint8_t> block(4 + record * std::size_t(N));
    Put32(block, 0, std::uint32_t(N));
    for (std::size_t i = 0; i < std::size_t(N); ++i) {
        Put32(block, 4 + record * i, std::uint32_t(File.size()));
        std::copy(File.begin(), File.end(), block.begin() + std::ptrdiff_t(8 + record * i));
    }
    return block;
}

// The median times of one write and read of the block, and of its floor, in seconds.
struct TCost {
    double Ours, Floor;
};

TCost Measure(const char* What, const std::vector<std::uint8_t>& File, int N) {
    TIcon icon;
    TReadOnlyMemoryStream file(File.data(), static_cast<std::int64_t>(File.size()));
    icon.LoadFromStream(file);
    TZolvaIconList list, back;
    for (int i = 0; i < N; ++i) list.Add(&icon);

    // Both write into a block whose memory is already there (a stream emptied, not freed, between
    // rounds), so neither pays for the system handing out fresh pages.
    std::int64_t blockSize = 0;
    TMemoryStream block;
    auto ours = [&] {
        block.SetSize(0);
        list.WriteData(block);
        blockSize = block.Size();
        block.SetPosition(0);
        back.ReadData(block);
    };
    // The floor, on the same bytes: into one block, then out into one allocation per icon, of the size
    // an icon takes (the object and its bytes in one). As the list read into frees the icons it held
    // before it reads, last first, the floor frees the last round's so.
    std::vector<void*> copies(static_cast<std::size_t>(N), nullptr);
    const std::size_t size = File.size();
    const std::size_t count = static_cast<std::size_t>(N);
    std::vector<std::uint8_t> floorBlock(size * count);
    auto floor = [&] {
        std::uint8_t* to = floorBlock.data();
        for (int i = 0; i < N; ++i) std::memcpy(to + size * std::size_t(i), list.Get(i)->Image().data(), size);
        for (auto it = copies.rbegin(); it != copies.rend(); ++it) std::free(std::exchange(*it, nullptr));
        for (std::size_t i = 0; i < count; ++i) {
            copies[i] = std::malloc(sizeof(TIcon) + size);
            std::memcpy(copies[i], to + size * i, size);
        }
    };
    std::vector<double> ratios, oursTimes, floorTimes;
    ours();  // warm: the heap has seen blocks of these sizes
    for (int round = 0; round < 15; ++round) oursTimes.push_back(Seconds(ours));
    bool same = block.Bytes() == ExpectedBlock(File, N) && back.GetCount() == N;
    for (int i = 0; same && i < N; ++i) same = back.Get(i)->Image() == icon.Image();
    // Apart, not round by round: with 10^5 icons the floor's blocks, freed and made between our
    // rounds, leave the heap (which both share) holes that send our reads to fresh pages.
    back.Clear();
    floor();
    for (int round = 0; round < 15; ++round) floorTimes.push_back(Seconds(floor));
    for (int round = 0; round < 15; ++round) ratios.push_back(oursTimes[std::size_t(round)] / floorTimes[std::size_t(round)]);
    const double best = *std::min_element(oursTimes.begin(), oursTimes.end());
    const double bestFloor = *std::min_element(floorTimes.begin(), floorTimes.end());
    std::printf("icon list block: %d %s icons (%zu bytes, block %lld), write + read = %.2f x floor"
                " (median of 15; fastest %.3f ms, floor %.3f ms)%s\n",
                N, What, File.size(), static_cast<long long>(blockSize), Median(ratios), best * 1e3,
                bestFloor * 1e3,
                same ? "" : " -- THE BLOCK OR THE ICONS READ BACK DIFFER");
    for (void* c : copies) std::free(c);
    if (!same) std::exit(1);
    return {Median(oursTimes), Median(floorTimes)};
}

} // namespace

int main() {
#ifdef __GLIBC__
    // Freed memory stays in the process: otherwise both sides measure the system's fresh pages.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
#endif
    TMemoryStream small;
    small.LoadFromFile(LUMIVOR_TEST_DATA "/icons/icon32_4bpp.ico");
    Measure("large", IconFile(120, 32), 1000);
    // Growth: the cost per small icon from 10^3 to 10^5 icons, the floor's own growth beside it (a
    // block of 10^5 icons is 77 MB: neither fits a cache any more).
    TCost first{};
    for (int n : {1000, 10000, 100000}) {
        const TCost c = Measure("small", small.Bytes(), n);
        if (n == 1000) first = c;
        std::printf("  per small icon at %6d: %.3f us (floor %.3f us); per icon / per icon at 1000: %.2f (floor %.2f)\n", n,
                    c.Ours / n * 1e6, c.Floor / n * 1e6, c.Ours / n / (first.Ours / 1000), c.Floor / n / (first.Floor / 1000));
    }
    return 0;
}
