// The zlib stream check against streams Python's zlib made (tests/data/zlib, tools/make_zlib_streams.py)
// and the same streams damaged.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "vcl/Inflate.h"
#include "vcl/Streams.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Piece = std::span<const std::uint8_t>;

Bytes Stream(const std::string& Name) {
    TMemoryStream m;
    m.LoadFromFile(std::string(LUMIVOR_TEST_DATA) + "/zlib/" + Name);
    return m.Bytes();
}

TZlibCheck Check(const Bytes& Data, std::uint64_t Expected) {
    const Piece whole(Data);
    return CheckZlibStream(std::span(&whole, 1), Expected);
}

struct TSound {
    const char* File;
    std::uint64_t Size;  // what Python's zlib inflates it to
};
// Every block type, both Huffman kinds, small windows, flushes and the empty stream.
const TSound SoundStreams[] = {
    {"stored-70000.z", 70000},         {"fixed-level1-320.z", 320},     {"fixed-level9-3000.z", 3000},
    {"dynamic-level1-70000.z", 70000}, {"dynamic-level6-70000.z", 70000}, {"dynamic-level9-70000.z", 70000},
    {"huffman-only-5000.z", 5000},     {"rle-5000.z", 5000},            {"window512-20000.z", 20000},
    {"flushed-9000.z", 9000},          {"empty-0.z", 0},
};

TEST(ZlibCheck, SoundStreamsPassAtTheirSizeOnlyAndWhateverTheirPieces) {
    for (const TSound& s : SoundStreams) {
        SCOPED_TRACE(s.File);
        const Bytes data = Stream(s.File);
        const TZlibCheck sound = Check(data, s.Size);
        EXPECT_EQ(sound.Problem, "");
        EXPECT_EQ(sound.Inflated, s.Size);
        const std::string size = std::to_string(s.Size);
        EXPECT_EQ(Check(data, s.Size + 1).Problem,
                  "inflates to " + size + " bytes, not the " + std::to_string(s.Size + 1) + " its image's header implies");
        if (s.Size > 0) {
            EXPECT_EQ(Check(data, s.Size - 1).Problem,
                      "inflates to more than the " + std::to_string(s.Size - 1) + " bytes its image's header implies");
        }
        // One byte a piece with an empty piece after each: every read crosses a piece's end.
        std::vector<Piece> pieces;
        for (const std::uint8_t& b : data) pieces.insert(pieces.end(), {Piece(&b, 1), Piece()});
        EXPECT_EQ(CheckZlibStream(pieces, s.Size).Problem, "");
    }
}

struct TDamaged {
    const char* File;
    std::uint64_t Size;
    const char* Problem;
};
const TDamaged DamagedStreams[] = {
    {"bad-far-distance.z", 6, "has a distance of 4 bytes that reaches before the data's start (3 bytes in)"},
    {"bad-stored-bad-complement.z", 12, "has a stored block whose length 12 does not match its complement 65267"},
    {"bad-truncated.z", 70000, "ends before its compressed stream does"},
    {"bad-adler-mismatch.z", 70000, "has an Adler-32 checksum that does not match what it inflates to"},
    {"bad-reserved-block.z", 0, "has a block of the reserved type 3"},
};

TEST(ZlibCheck, DamagedStreamsAreRefusedWithWhatIsWrong) {
    for (const TDamaged& d : DamagedStreams) {
        SCOPED_TRACE(d.File);
        EXPECT_EQ(Check(Stream(d.File), d.Size).Problem, d.Problem);
    }
    struct THeader { Bytes Data; const char* Problem; };
    const THeader headers[] = {
        {{0x78}, "ends before its compressed stream does"},
        {{0x79, 0x9c, 0x03, 0x00}, "is no zlib stream"},                 // method 9
        {{0x88, 0x98, 0x03, 0x00}, "is no zlib stream"},                 // a window of 64 KiB
        {{0x78, 0x9d, 0x03, 0x00}, "is no zlib stream"},                 // the header's check
        {{0x78, 0xbb, 0, 0, 0, 1, 0x03, 0x00}, "asks for a preset dictionary, which it cannot have"},
    };
    for (const THeader& h : headers) EXPECT_EQ(Check(h.Data, 0).Problem, h.Problem);
}

// The bits of each stream whose change zlib does not see (harmless-flips.txt): the padding after a
// block's end, a distance's extra bits that copy the same bytes either way.
std::map<std::string, std::set<std::size_t>> HarmlessFlips() {
    const Bytes text = Stream("harmless-flips.txt");
    std::istringstream lines(std::string(text.begin(), text.end()));
    std::map<std::string, std::set<std::size_t>> flips;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        auto& bits = flips[name];
        for (std::size_t bit = 0; words >> bit;) bits.insert(bit);
    }
    return flips;
}

// No single changed bit of a stream, in its header, its block headers, its Huffman tables or codes,
// or its checksum, passes, but for those that change nothing; nor does any stream cut short.
TEST(ZlibCheck, EveryFlippedBitAndEveryCutIsRefused) {
    const auto harmless = HarmlessFlips();
    ASSERT_EQ(harmless.size(), 4u);
    for (const auto& [file, harmlessBits] : harmless) {
        SCOPED_TRACE(file);
        const std::uint64_t size = std::stoull(file.substr(file.rfind('-') + 1));
        const Bytes data = Stream(file);
        ASSERT_EQ(Check(data, size).Problem, "");
        int wrong = 0;
        for (std::size_t bit = 0; bit < data.size() * 8 && wrong < 4; ++bit) {
            Bytes flipped = data;
            flipped[bit / 8] ^= std::uint8_t(1u << (bit % 8));
            const bool passes = Check(flipped, size).Problem.empty();
            if (passes != harmlessBits.contains(bit)) {
                ++wrong;
                ADD_FAILURE() << "bit " << bit << (passes ? " passes" : " refused");
            }
        }
        for (std::size_t n = 0; n < data.size(); ++n)
            EXPECT_EQ(Check(Bytes(data.begin(), data.begin() + std::ptrdiff_t(n)), size).Problem,
                      "ends before its compressed stream does") << n << " bytes";
    }
}

// Hand-made deflate data: a header and the bits after it, least significant first.
Bytes Zlib(std::initializer_list<std::uint8_t> Deflate) {
    Bytes b = {0x78, 0x9c};
    for (std::uint8_t v : Deflate) b.push_back(v);
    return b;
}

TEST(ZlibCheck, CodeTablesThatNoEncoderWritesAreRefused) {
    struct TCase { const char* Name; Bytes Data; const char* Problem; };
    const TCase cases[] = {
        // A dynamic block of 257 + 1 codes whose code-length code has one code only, of 3 bits.
        {"incomplete code length code", Zlib({0x05, 0x00, 0x00, 0x0c}), "has a code length code that leaves codes unused"},
        // Three code-length codes of 1 bit.
        {"over-subscribed code length code", Zlib({0x05, 0x00, 0x92, 0x00}),
         "has a code length code with more codes than its lengths allow"},
        // Code lengths coded by two 1-bit codes (a length of 1, a run of zeros): a 1 for literal 0,
        // then runs of 138 and 120 zeros, one past the 258 lengths; or of 138 and 119, which fill
        // them but leave the end-of-block code without a length.
        {"run past the last length", Zlib({0x05, 0xc0, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0xff, 0xdb}),
         "repeats a code length past the last code"},
        {"no end-of-block code", Zlib({0x05, 0xc0, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0xff, 0xd9}),
         "has a block without an end-of-block code"},
        {"287 length codes", Zlib({0xf5, 0x00}), "has a block of 287 length codes and 1 distance codes, more than there are"},
        {"31 distance codes", Zlib({0x05, 0x1e}), "has a block of 257 length codes and 31 distance codes, more than there are"},
        // Fixed codes, then the literal/length code 286 (11000110).
        {"length code 286", Zlib({0x1b, 0x03}), "has the length code 286, which no stream may use"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Check(c.Data, 100).Problem, c.Problem);
    }
}

} // namespace
