#include "vcl/BufferedStream.h"

#include <algorithm>
#include <cstring>

// ---- reading

namespace {
// No larger than what Source holds from here: a form of a few hundred bytes gets no 64 KiB buffer.
std::size_t ReadBufferSize(TStream& Source, std::size_t BufferSize) {
    const std::int64_t left = Source.Size() - Source.Position();
    const std::uint64_t wanted = std::min<std::uint64_t>(BufferSize, left > 0 ? std::uint64_t(left) : 0);
    return std::max<std::size_t>(static_cast<std::size_t>(wanted), 16);  // no more than BufferSize
}

// The write buffer starts small and doubles up to its size as the output grows: a small form's
// text needs no 64 KiB.
constexpr std::size_t FirstWriteBuffer = 512;
} // namespace

TBufferedReadStream::TBufferedReadStream(TStream& Source, std::size_t BufferSize)
    : FSource(Source), FBuffer(ReadBufferSize(Source, BufferSize)), FBase(Source.Position()), FSize(Source.Size()) {}

TBufferedReadStream::~TBufferedReadStream() {
    try {
        FSource.SetPosition(FBase + static_cast<std::int64_t>(FPos));
    } catch (const Exception&) {
        // A source that cannot seek back is left where the buffer's last block ended.
    }
}

// The next block after the one held; false at the end of Source.
bool TBufferedReadStream::Fill() {
    FBase += static_cast<std::int64_t>(FEnd);
    FPos = FEnd = 0;
    std::int64_t got = FSource.Read(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
    if (got <= 0) return false;
    FEnd = static_cast<std::size_t>(got);
    return true;
}

std::int64_t TBufferedReadStream::Read(void* Buffer, std::int64_t Count) {
    auto* out = static_cast<std::uint8_t*>(Buffer);
    std::int64_t done = 0;
    while (done < Count) {
        if (FPos == FEnd && !Fill()) break;
        std::size_t n = std::min<std::size_t>(FEnd - FPos, static_cast<std::size_t>(Count - done));
        std::memcpy(out + done, FBuffer.data() + FPos, n);
        FPos += n;
        done += static_cast<std::int64_t>(n);
    }
    return done;
}

std::span<const std::uint8_t> TBufferedReadStream::ReadView(std::int64_t Count) {
    if (Count <= 0 || static_cast<std::uint64_t>(Count) > FEnd - FPos) return {};
    std::span<const std::uint8_t> view(FBuffer.data() + FPos, static_cast<std::size_t>(Count));
    FPos += static_cast<std::size_t>(Count);
    return view;
}

std::int64_t TBufferedReadStream::Write(const void*, std::int64_t) {
    throw EStreamError("Can't write to a stream opened for reading");
}

std::int64_t TBufferedReadStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    std::int64_t here = FBase + static_cast<std::int64_t>(FPos);
    if (Offset == 0 && Origin == soCurrent) return here;  // the readers ask it before every value
    std::int64_t to = (Origin == soBeginning ? 0 : Origin == soCurrent ? here : FSize) + Offset;
    if (to < 0) throw EStreamError("Seek before the start of the stream");
    if (to >= FBase && to <= FBase + static_cast<std::int64_t>(FEnd)) {
        FPos = static_cast<std::size_t>(to - FBase);  // the readers' one-byte peeks stay in the buffer
        return to;
    }
    FSource.SetPosition(to);
    FBase = to;
    FPos = FEnd = 0;
    return to;
}

void TBufferedReadStream::SetSize(std::int64_t) {
    throw EStreamError("Can't change the size of a stream opened for reading");
}

// ---- writing

TBufferedWriteStream::TBufferedWriteStream(TStream& Target, std::size_t BufferSize)
    : FTarget(Target), FCapacity(std::max<std::size_t>(BufferSize, 16)),
      FBuffer(std::min(FCapacity, FirstWriteBuffer)) {}

bool TBufferedWriteStream::Grow(std::size_t Needed) {
    if (FBuffer.size() >= FCapacity) return false;
    std::size_t size = FBuffer.size();
    while (size < Needed && size < FCapacity) size = std::min(size * 2, FCapacity);
    TRawBuffer<std::uint8_t> larger(size);
    std::memcpy(larger.data(), FBuffer.data(), FUsed);
    FBuffer = std::move(larger);
    return Needed <= size;
}

std::int64_t TBufferedWriteStream::Read(void*, std::int64_t) {
    throw EStreamError("Can't read from a stream opened for writing");
}

std::int64_t TBufferedWriteStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    const auto* in = static_cast<const std::uint8_t*>(Buffer);
    auto n = static_cast<std::size_t>(Count);
    if (FUsed + n > FBuffer.size() && !Grow(FUsed + n)) {
        Flush();
        if (n >= FBuffer.size()) {  // a large block goes straight through
            FTarget.WriteBuffer(in, Count);
            FBase = -1;  // the target moved on, though the buffer was empty already
            return Count;
        }
    }
    std::memcpy(FBuffer.data() + FUsed, in, n);
    FUsed += n;
    return Count;
}

void TBufferedWriteStream::Flush() {
    if (FUsed == 0) return;
    std::size_t n = FUsed;
    FUsed = 0;  // a failed write is not tried again by the next flush
    FTarget.WriteBuffer(FBuffer.data(), static_cast<std::int64_t>(n));
    FBase = -1;
}

std::int64_t TBufferedWriteStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    if (Offset == 0 && Origin == soCurrent) {
        if (FBase < 0) FBase = FTarget.Position();
        return FBase + static_cast<std::int64_t>(FUsed);
    }
    Flush();
    return FTarget.Seek(Offset, Origin);
}

void TBufferedWriteStream::SetSize(std::int64_t NewSize) {
    Flush();
    FTarget.SetSize(NewSize);
}

std::int64_t TBufferedWriteStream::Size() {
    Flush();
    return FTarget.Size();
}
