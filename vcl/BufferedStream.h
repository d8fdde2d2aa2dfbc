// Streams that stand in front of another stream and move its bytes in large blocks, for readers and
// writers that take a few bytes at a time (the form-file converter on a file of many megabytes).
#pragma once
#include <cstdint>
#include <vector>

#include "vcl/RawBuffer.h"

#include "vcl/Streams.h"

// Reads Source from its position on through a buffer. Its size is Source's, taken once: Source
// must not change while this reads it. When it goes, Source's position is put where reading got
// to, so a caller sees Source as if it had been read directly.
class TBufferedReadStream : public TStream {
public:
    explicit TBufferedReadStream(TStream& Source, std::size_t BufferSize = 65536);
    TBufferedReadStream(const TBufferedReadStream&) = delete;
    TBufferedReadStream& operator=(const TBufferedReadStream&) = delete;
    ~TBufferedReadStream() override;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void*, std::int64_t) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t) override;
    std::int64_t Size() override { return FSize; }
    // Bytes the buffer holds already; the view lasts until the next read or seek.
    std::span<const std::uint8_t> ReadView(std::int64_t Count) override;

private:
    bool Fill();

    TStream& FSource;
    TRawBuffer<std::uint8_t> FBuffer;
    std::int64_t FBase;     // Source's position of FBuffer[0]; Source stands at FBase + FEnd
    std::size_t FPos = 0;   // the next byte to read in FBuffer
    std::size_t FEnd = 0;   // the bytes FBuffer holds
    std::int64_t FSize;
};

// Writes to Target through a buffer of up to BufferSize bytes. Flush hands the buffered bytes to Target; what is not flushed
// when this goes is dropped, so a conversion that fails halfway writes no more after its error.
class TBufferedWriteStream : public TStream {
public:
    explicit TBufferedWriteStream(TStream& Target, std::size_t BufferSize = 65536);
    TBufferedWriteStream(const TBufferedWriteStream&) = delete;
    TBufferedWriteStream& operator=(const TBufferedWriteStream&) = delete;

    std::int64_t Read(void*, std::int64_t) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    // Only the position can be asked (an offset of 0 from the current one); anything else flushes
    // first and moves Target.
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    std::int64_t Size() override;
    void Flush();

private:
    bool Grow(std::size_t Needed);  // true when the buffer now holds Needed bytes

    TStream& FTarget;
    std::size_t FCapacity;  // the most the buffer grows to
    TRawBuffer<std::uint8_t> FBuffer;
    std::size_t FUsed = 0;
    std::int64_t FBase = -1;  // Target's position when the buffer was last empty; -1 until asked
};
