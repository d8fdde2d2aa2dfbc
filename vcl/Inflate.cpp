#include "vcl/Inflate.h"

#include <array>
#include <memory>
#include <numeric>

#include "vcl/SysUtils.h"

namespace {

constexpr unsigned MaxCodeBits = 15;
constexpr unsigned LiteralLengthCodes = 288, DistanceCodes = 32, CodeLengthCodes = 19;
constexpr unsigned EndOfBlock = 256;
constexpr std::size_t WindowSize = 32768;
constexpr std::uint32_t AdlerModulus = 65521;
// Flushed into the checksum at this many bytes, so that a flush plus one match never outruns the
// window that still holds the bytes.
constexpr std::uint64_t AdlerBatch = WindowSize / 2;

// The length and distance symbols' bases and extra bits (RFC 1951, 3.2.5).
constexpr std::array<std::uint16_t, 29> LengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> LengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> DistanceBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                        33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                        1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> DistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
constexpr std::array<std::uint8_t, CodeLengthCodes> CodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                       11, 4,  12, 3, 13, 2, 14, 1, 15};

// Thrown inside the check only, and turned into the verdict's text at its end.
struct TStreamProblem {
    std::string Text;
};
template <class... A> [[noreturn, gnu::cold, gnu::noinline]] void Problem(const char* Fmt, A... Args) {
    throw TStreamProblem{Format(Fmt, Args...)};
}

// A canonical Huffman code (RFC 1951, 3.2.2) as how many codes each length has and the symbols in
// code order, which decoding walks a length at a time; and, for the codes of up to FastBits bits
// (nearly all a stream uses), the symbol and length straight from the next FastBits bits.
constexpr unsigned FastBits = 9;
struct THuffman {
    std::array<std::uint16_t, MaxCodeBits + 1> Count{};
    std::array<std::uint16_t, LiteralLengthCodes> Symbol{};
    std::array<std::uint16_t, 1u << FastBits> Fast{};  // symbol | length << 9; 0: not a short code
};

// Codes are sent from their first bit, and bits are read from the least significant: a code of L
// bits is the table's index reversed, repeated for every value of the bits after it.
void FillFastTable(THuffman& H) {
    H.Fast.fill(0);
    unsigned code = 0, index = 0;
    for (unsigned len = 1; len <= FastBits; ++len, code <<= 1) {
        for (unsigned k = 0; k < H.Count[len]; ++k, ++code) {
            unsigned reversed = 0;
            for (unsigned b = 0; b < len; ++b) reversed |= ((code >> b) & 1u) << (len - 1 - b);
            for (unsigned j = reversed; j < H.Fast.size(); j += 1u << len)
                H.Fast[j] = std::uint16_t(H.Symbol[index] | len << 9);
            ++index;
        }
    }
}

// A set with more codes than its lengths can hold is refused, and so is one that leaves codes
// unused, as encoders never write it: but for an empty set, which fails only if the data uses it,
// and a single code of one bit where a literal or distance code is coded (a block that copies from
// one distance only).
void BuildHuffman(THuffman& H, const std::uint8_t* Lengths, unsigned N, const char* What, bool SingleAllowed) {
    H.Count.fill(0);
    for (unsigned i = 0; i < N; ++i) ++H.Count[Lengths[i]];
    H.Count[0] = 0;
    int left = 1;
    for (unsigned len = 1; len <= MaxCodeBits; ++len) {
        left = left * 2 - H.Count[len];
        if (left < 0) Problem("has a %s code with more codes than its lengths allow", What);
    }
    const int used = std::accumulate(H.Count.begin(), H.Count.end(), 0);
    if (left > 0 && used != 0 && !(SingleAllowed && used == 1 && H.Count[1] == 1))
        Problem("has a %s code that leaves codes unused", What);
    std::array<std::uint16_t, MaxCodeBits + 2> next{};
    for (unsigned len = 1; len <= MaxCodeBits; ++len) next[len + 1] = std::uint16_t(next[len] + H.Count[len]);
    for (unsigned i = 0; i < N; ++i)
        if (Lengths[i] != 0) H.Symbol[next[Lengths[i]]++] = std::uint16_t(i);
    FillFastTable(H);
}

class TInflater {
public:
    TInflater(std::span<const std::span<const std::uint8_t>> Pieces, std::uint64_t Expected)
        : FPieces(Pieces), FExpected(Expected) {}
    void Run();
    std::uint64_t Inflated() const { return FOut; }

private:
    void Refill();
    unsigned Bits(unsigned N);
    unsigned Decode(const THuffman& H);
    void Header();
    void StoredBlock();
    void FixedTables();
    void DynamicTables();
    void ReadCodeLengths(std::uint8_t* Lengths, unsigned N);
    void CodedBlock();
    void Copy(unsigned Length, unsigned Distance);
    void Emit(std::uint8_t Byte);
    void MakeRoom(unsigned Length);
    void FlushAdler();
    void Trailer();

    std::span<const std::span<const std::uint8_t>> FPieces;
    std::size_t FPiece = 0, FAt = 0;
    std::uint64_t FBitBuffer = 0;
    unsigned FBitCount = 0;
    std::uint64_t FExpected, FOut = 0, FSummed = 0;
    std::uint32_t FAdlerA = 1, FAdlerB = 0;
    THuffman FLiterals, FDistances;
    std::array<std::uint8_t, WindowSize> FWindow;  // no byte is read before it is written
};

// Takes whole bytes into the bit buffer while it has room for them and the pieces have them.
void TInflater::Refill() {
    while (FBitCount <= 56) {
        while (FPiece < FPieces.size() && FAt == FPieces[FPiece].size()) ++FPiece, FAt = 0;
        if (FPiece == FPieces.size()) return;
        FBitBuffer |= std::uint64_t(FPieces[FPiece][FAt++]) << FBitCount;
        FBitCount += 8;
    }
}

// The next N (at most 16) bits, the first one read the least significant (RFC 1951, 3.1.1).
unsigned TInflater::Bits(unsigned N) {
    if (FBitCount < N) Refill();
    if (FBitCount < N) Problem("ends before its compressed stream does");
    const auto v = unsigned(FBitBuffer & ((1u << N) - 1));
    FBitBuffer >>= N;
    FBitCount -= N;
    return v;
}

// One symbol: a short code from the fast table; else a bit at a time from the code's first bit,
// where at each length the codes of that length are the ones from first to first + count.
unsigned TInflater::Decode(const THuffman& H) {
    if (FBitCount < MaxCodeBits) Refill();
    if (FBitCount >= FastBits) {
        if (const unsigned e = H.Fast[FBitBuffer & ((1u << FastBits) - 1)]; e != 0) {
            FBitBuffer >>= e >> 9;
            FBitCount -= e >> 9;
            return e & 0x1FF;
        }
    }
    int code = 0, first = 0, index = 0;
    for (unsigned len = 1; len <= MaxCodeBits; ++len) {
        code |= int(Bits(1));
        const int count = H.Count[len];
        if (code - first < count) return H.Symbol[std::size_t(index + code - first)];
        index += count;
        first = (first + count) << 1;
        code <<= 1;
    }
    Problem("has a Huffman code that its table does not hold (%llu bytes in)", static_cast<unsigned long long>(FOut));
}

void TInflater::Header() {
    const unsigned cmf = Bits(8), flags = Bits(8);
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flags) % 31 != 0) Problem("is no zlib stream");
    if (flags & 0x20) Problem("asks for a preset dictionary, which it cannot have");
    // The window the header declares is not held against distances: old encoders declared too
    // small a one for data that needs 32 KiB, and decoders that read them keep 32 KiB.
}

void TInflater::StoredBlock() {
    Bits(FBitCount % 8);  // to the byte's end
    const unsigned length = Bits(16), complement = Bits(16);
    if (length != (~complement & 0xFFFFu))
        Problem("has a stored block whose length %u does not match its complement %u", length, complement);
    MakeRoom(length);
    for (unsigned i = 0; i < length; ++i) Emit(std::uint8_t(Bits(8)));
}

void TInflater::FixedTables() {
    std::array<std::uint8_t, LiteralLengthCodes + DistanceCodes> lengths{};
    for (unsigned i = 0; i < LiteralLengthCodes; ++i) lengths[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
    for (unsigned i = 0; i < DistanceCodes; ++i) lengths[LiteralLengthCodes + i] = 5;
    BuildHuffman(FLiterals, lengths.data(), LiteralLengthCodes, "literal and length", true);
    BuildHuffman(FDistances, lengths.data() + LiteralLengthCodes, DistanceCodes, "distance", true);
}

// The code lengths of a dynamic block, themselves coded (RFC 1951, 3.2.7); a repeat may run on
// from the literal lengths into the distance lengths, never past both.
void TInflater::ReadCodeLengths(std::uint8_t* Lengths, unsigned N) {
    std::array<std::uint8_t, CodeLengthCodes> codeLengths{};
    const unsigned count = Bits(4) + 4;
    for (unsigned i = 0; i < count; ++i) codeLengths[CodeLengthOrder[i]] = std::uint8_t(Bits(3));
    THuffman lengthCode;
    BuildHuffman(lengthCode, codeLengths.data(), CodeLengthCodes, "code length", false);
    for (unsigned i = 0; i < N;) {
        const unsigned symbol = Decode(lengthCode);
        if (symbol < 16) {
            Lengths[i++] = std::uint8_t(symbol);
            continue;
        }
        if (symbol == 16 && i == 0) Problem("repeats a code length before the first one");
        const std::uint8_t value = symbol == 16 ? Lengths[i - 1] : 0;
        const unsigned repeat = symbol == 16 ? 3 + Bits(2) : symbol == 17 ? 3 + Bits(3) : 11 + Bits(7);
        if (repeat > N - i) Problem("repeats a code length past the last code");
        for (unsigned k = 0; k < repeat; ++k) Lengths[i++] = value;
    }
}

void TInflater::DynamicTables() {
    const unsigned literals = Bits(5) + 257, distances = Bits(5) + 1;
    if (literals > 286 || distances > 30)
        Problem("has a block of %u length codes and %u distance codes, more than there are", literals, distances);
    std::array<std::uint8_t, LiteralLengthCodes + DistanceCodes> lengths{};
    ReadCodeLengths(lengths.data(), literals + distances);
    if (lengths[EndOfBlock] == 0) Problem("has a block without an end-of-block code");
    BuildHuffman(FLiterals, lengths.data(), literals, "literal and length", true);
    BuildHuffman(FDistances, lengths.data() + literals, distances, "distance", true);
}

void TInflater::CodedBlock() {
    for (;;) {
        const unsigned symbol = Decode(FLiterals);
        if (symbol < 256) {
            MakeRoom(1);
            Emit(std::uint8_t(symbol));
            continue;
        }
        if (symbol == EndOfBlock) return;
        if (symbol > 285) Problem("has the length code %u, which no stream may use", symbol);
        const unsigned length = LengthBase[symbol - 257] + Bits(LengthExtra[symbol - 257]);
        const unsigned code = Decode(FDistances);
        if (code >= DistanceBase.size()) Problem("has the distance code %u, which no stream may use", code);
        Copy(length, DistanceBase[code] + Bits(DistanceExtra[code]));
    }
}

void TInflater::Copy(unsigned Length, unsigned Distance) {
    if (Distance > FOut)
        Problem("has a distance of %u bytes that reaches before the data's start (%llu bytes in)", Distance,
                static_cast<unsigned long long>(FOut));
    MakeRoom(Length);
    for (unsigned i = 0; i < Length; ++i) Emit(FWindow[(FOut - Distance) % WindowSize]);
}

void TInflater::Emit(std::uint8_t Byte) {
    FWindow[FOut % WindowSize] = Byte;
    if (++FOut - FSummed >= AdlerBatch) FlushAdler();
}

// Stops a stream that would inflate to more than it must before it does.
void TInflater::MakeRoom(unsigned Length) {
    if (FOut + Length > FExpected)
        Problem("inflates to more than the %llu bytes its image's header implies",
                static_cast<unsigned long long>(FExpected));
}

// Sums the bytes since the last flush, which the window still holds.
void TInflater::FlushAdler() {
    std::uint32_t a = FAdlerA, b = FAdlerB;
    unsigned sinceModulo = 0;
    for (; FSummed < FOut; ++FSummed) {
        a += FWindow[FSummed % WindowSize];
        b += a;
        if (++sinceModulo == 5552) {  // the most bytes whose sums cannot overflow 32 bits
            a %= AdlerModulus, b %= AdlerModulus;
            sinceModulo = 0;
        }
    }
    FAdlerA = a % AdlerModulus, FAdlerB = b % AdlerModulus;
}

void TInflater::Trailer() {
    if (FOut != FExpected)
        Problem("inflates to %llu bytes, not the %llu its image's header implies", static_cast<unsigned long long>(FOut),
                static_cast<unsigned long long>(FExpected));
    FlushAdler();
    Bits(FBitCount % 8);
    std::uint32_t stored = 0;
    for (int i = 0; i < 4; ++i) stored = stored << 8 | Bits(8);
    if (stored != (FAdlerB << 16 | FAdlerA)) Problem("has an Adler-32 checksum that does not match what it inflates to");
}

void TInflater::Run() {
    Header();
    for (bool last = false; !last;) {
        last = Bits(1) != 0;
        const unsigned type = Bits(2);
        if (type == 0) {
            StoredBlock();
            continue;
        }
        if (type == 3) Problem("has a block of the reserved type 3");
        if (type == 1) FixedTables();
        else DynamicTables();
        CodedBlock();
    }
    Trailer();
}

} // namespace

TZlibCheck CheckZlibStream(std::span<const std::span<const std::uint8_t>> Pieces, std::uint64_t Expected) {
    // On the heap: the window would take 32 KiB of a thread's stack.
    auto inflater = std::make_unique<TInflater>(Pieces, Expected);
    TZlibCheck check;
    try {
        inflater->Run();
    } catch (TStreamProblem& p) {
        check.Problem = std::move(p.Text);
    }
    check.Inflated = inflater->Inflated();
    return check;
}
