/// \file
/// The abstract byte stream that every stream of the class library derives from: the memory and
/// file streams (Streams.h) and the safe file writer (SafeFile.h).
#pragma once
#include <cstdint>
#include <span>

#include "vcl/Classes.h"

/// Where Seek counts from: the start, the position, the end.
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

/// A sequence of bytes with a position, read and written from there. Positions and sizes are
/// bytes from the start. A stream belongs to one thread at a time.
class TStream : public TObject {
public:
    /// Read and Write move up to Count bytes and return how many moved.
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;  ///< see Read
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;  ///< moves to Offset from Origin and returns the new position
    virtual void SetSize(std::int64_t NewSize) = 0;  ///< cuts or extends the stream to NewSize bytes

    std::int64_t Position() { return Seek(0, soCurrent); }  ///< the position
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }  ///< moves to Pos
    virtual std::int64_t Size();  ///< the size in bytes
    std::int64_t Remaining() { return Size() - Position(); }  ///< the bytes after the position

    /// Exactly Count bytes, or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);  ///< see ReadBuffer
    /// Copies Count bytes from Source, or all of it from its start when Count is 0.
    std::int64_t CopyFrom(TStream& Source, std::int64_t Count);

    std::int32_t ReadInt32();  ///< 4 bytes, little-endian (ReadBuffer)
    void WriteInt32(std::int32_t Value);  ///< 4 bytes, little-endian (WriteBuffer)

    /// The next Count bytes where the stream keeps them in memory, moving past them; empty (and the
    /// position unchanged) when it does not keep them or fewer are left: the caller reads instead.
    virtual std::span<const std::uint8_t> ReadView(std::int64_t Count) { return {}; }
};
