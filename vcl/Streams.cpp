#include "vcl/Streams.h"

#include "vcl/SafeFile.h"
#include "vcl/FilePosition.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

// ---- memory

namespace {
std::int64_t SeekIn(std::int64_t Size, std::int64_t Pos, std::int64_t Offset, TSeekOrigin Origin) {
    std::int64_t base = Origin == soBeginning ? 0 : Origin == soCurrent ? Pos : Size;
    std::int64_t to = base + Offset;
    if (to < 0) throw EStreamError("Seek before the start of the stream");
    return to;
}
std::int64_t ReadFrom(const std::uint8_t* Data, std::int64_t Size, std::int64_t& Pos, void* Buffer,
                      std::int64_t Count) {
    if (Count <= 0 || Pos >= Size) return 0;
    std::int64_t n = std::min(Count, Size - Pos);
    std::memcpy(Buffer, Data + Pos, static_cast<std::size_t>(n));
    Pos += n;
    return n;
}
std::span<const std::uint8_t> ViewFrom(const std::uint8_t* Data, std::int64_t Size, std::int64_t& Pos,
                                       std::int64_t Count) {
    if (Count <= 0 || Pos > Size || Count > Size - Pos) return {};
    std::span<const std::uint8_t> view(Data + Pos, static_cast<std::size_t>(Count));
    Pos += Count;
    return view;
}
} // namespace

std::span<const std::uint8_t> TMemoryStream::ReadView(std::int64_t Count) {
    return ViewFrom(FData.data(), Size(), FPosition, Count);
}

std::span<const std::uint8_t> TReadOnlyMemoryStream::ReadView(std::int64_t Count) {
    return ViewFrom(FData, FSize, FPosition, Count);
}

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
    return ReadFrom(FData.data(), Size(), FPosition, Buffer, Count);
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    std::int64_t end = FPosition + Count;
    auto* from = static_cast<const std::uint8_t*>(Buffer);
    if (FPosition == Size()) {
        // Appending, the common case: the bytes are copied once, with no zero-fill before them.
        FData.insert(FData.end(), from, from + Count);
        FPosition = end;
        return Count;
    }
    if (end > Size()) FData.resize(static_cast<std::size_t>(end));
    std::memcpy(FData.data() + FPosition, from, static_cast<std::size_t>(Count));
    FPosition = end;
    return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekIn(Size(), FPosition, Offset, Origin);
    return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
    if (NewSize < 0) throw EStreamError("Negative stream size");
    FData.resize(static_cast<std::size_t>(NewSize));
    FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
    FData.clear();
    FData.shrink_to_fit();
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream) {
    Stream.SetPosition(0);
    const std::int64_t n = Stream.Size();
    // The size is the stream's claim: memory grows only with the bytes that really arrive.
    std::vector<std::uint8_t> data;
    std::uint8_t chunk[65536];
    while (static_cast<std::int64_t>(data.size()) < n) {
        const std::int64_t want = std::min<std::int64_t>(sizeof chunk, n - static_cast<std::int64_t>(data.size()));
        const std::int64_t got = Stream.Read(chunk, want);
        if (got <= 0) throw EReadError(SConst::SReadError);
        data.insert(data.end(), chunk, chunk + got);
    }
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::SaveToStream(TStream& Stream) const {
    Stream.WriteBuffer(FData.data(), static_cast<std::int64_t>(FData.size()));
}

void TMemoryStream::LoadFromFile(const std::string& FileName) {
    TFileStream f(FileName, fmOpenRead);
    f.SizeToHold();
    LoadFromStream(f);
}

void TMemoryStream::SaveToFile(const std::string& FileName) const {
    SaveBytesToFile(FileName, FData.data(), static_cast<std::int64_t>(FData.size()));
}

std::int64_t TReadOnlyMemoryStream::Read(void* Buffer, std::int64_t Count) {
    return ReadFrom(FData, FSize, FPosition, Buffer, Count);
}
std::int64_t TReadOnlyMemoryStream::Write(const void*, std::int64_t) {
    throw EStreamError("Can't write to a read-only memory stream");
}
std::int64_t TReadOnlyMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    FPosition = SeekIn(FSize, FPosition, Offset, Origin);
    return FPosition;
}
void TReadOnlyMemoryStream::SetSize(std::int64_t) {
    throw EStreamError("Can't change the size of a read-only memory stream");
}

// ---- files

TFileStream::TFileStream(const std::string& FileName, std::uint16_t Mode) : FFileName(FileName) {
    const char* how = Mode == fmCreate ? "w+b" : (Mode & 3) == fmOpenRead ? "rb" : "r+b";
    // Only a regular file has the size and the bytes a file stream reports (a directory opens on some
    // systems and claims a size of 2^63).
    std::error_code error;
    const auto type = std::filesystem::status(FileName, error).type();
    if (Mode != fmCreate && !error && type != std::filesystem::file_type::regular)
        throw EFOpenError(Format(SConst::SFOpenError, FileName, "It is not a regular file."));
    FFile = std::fopen(FileName.c_str(), how);
    if (!FFile) {
        const char* why = std::strerror(errno);
        if (Mode == fmCreate) throw EFCreateError(Format(SConst::SFCreateError, FileName, why));
        throw EFOpenError(Format(SConst::SFOpenError, FileName, why));
    }
}

TFileStream::~TFileStream() {
    if (FFile) std::fclose(FFile);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    return static_cast<std::int64_t>(std::fread(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    return static_cast<std::int64_t>(std::fwrite(Buffer, 1, static_cast<std::size_t>(Count), FFile));
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    if (!vcl_file::SeekFile(FFile, Offset, whence)) throw EStreamError(Format("Seek failed in \"%s\"", FFileName));
    return vcl_file::TellFile(FFile);
}

std::size_t TFileStream::SizeToHold() {
    const std::int64_t size = Size();
    constexpr auto most = static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / 2);
    if (size < 0 || size > most)
        throw EReadError(Format("The file \"%s\" is too large to read (%lld bytes).", FFileName,
                                static_cast<long long>(size)));
    return static_cast<std::size_t>(size);
}

void TFileStream::SetSize(std::int64_t NewSize) {
    // Growing is all the class library asks of file streams; shrinking needs the OS.
    if (NewSize < Size()) throw EStreamError("A file stream cannot shrink");
    std::int64_t pos = Position();
    Seek(0, soEnd);
    while (Position() < NewSize) std::fputc(0, FFile);
    SetPosition(pos);
}
