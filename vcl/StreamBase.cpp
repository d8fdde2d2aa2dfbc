/*
 * Builds exact-count transfers, size, copying and 32-bit integers on the virtual Read, Write and
 * Seek of the derived stream; a short transfer becomes an exception.
 */
#include "vcl/StreamBase.h"

#include <algorithm>

#include "vcl/SysUtils.h"

std::int64_t TStream::Size() {
    std::int64_t pos = Seek(0, soCurrent);
    std::int64_t end = Seek(0, soEnd);
    Seek(pos, soBeginning);
    return end;
}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
    if (Count != 0 && Read(Buffer, Count) != Count) throw EReadError(SConst::SReadError);
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
    if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError(SConst::SWriteError);
}

std::int64_t TStream::CopyFrom(TStream& Source, std::int64_t Count) {
    // TStream::Size puts the position back where it found it, so the copy still begins at byte 0,
    // and the return value is the length found here.
    if (Count == 0) {
        Source.SetPosition(0);
        Count = Source.Size();
    }
    std::uint8_t chunk[16384];
    std::int64_t left = Count;
    while (left > 0) {
        // A Count of 40000 moves as 16384, 16384 and 7232 bytes.
        std::int64_t n = std::min<std::int64_t>(left, sizeof chunk);
        Source.ReadBuffer(chunk, n);
        WriteBuffer(chunk, n);
        left -= n;
    }
    return Count;
}

std::int32_t TStream::ReadInt32() {
    std::uint8_t b[4];
    ReadBuffer(b, 4);
    return LittleEndian<std::int32_t>(b);
}

void TStream::WriteInt32(std::int32_t Value) {
    auto v = static_cast<std::uint32_t>(Value);
    // The shifts fix the byte order on every host: 0x01020304 is stored as 04 03 02 01.
    std::uint8_t b[4] = {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)};
    WriteBuffer(b, 4);
}
