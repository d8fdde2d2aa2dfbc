/// \file
/// Byte streams: memory streams and file streams. The abstract stream is in StreamBase.h, which
/// this header brings along.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/StreamBase.h"  // IWYU pragma: export

/// A stream in memory that grows as it is written.
class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    /// Final: the stream's own reads and writes ask for it without a virtual call.
    std::int64_t Size() final { return static_cast<std::int64_t>(FData.size()); }

    void Clear();  ///< empties it
    const std::uint8_t* Memory() const { return FData.data(); }  ///< its bytes (valid until it changes)
    std::uint8_t* Memory() { return FData.data(); }  ///< its bytes (valid until it changes)
    const std::vector<std::uint8_t>& Bytes() const { return FData; }  ///< its bytes
    void LoadFromStream(TStream& Stream);  ///< replaces its bytes with Stream's from its start; the position goes to 0
    void SaveToStream(TStream& Stream) const;  ///< writes all its bytes at Stream's position
    void LoadFromFile(const std::string& FileName);  ///< replaces its bytes with the file's; a file that cannot be read raises EFOpenError
    void SaveToFile(const std::string& FileName) const;  ///< writes the file through a temporary one beside it, which replaces it only when complete
    std::span<const std::uint8_t> ReadView(std::int64_t Count) override;

private:
    std::vector<std::uint8_t> FData;
    std::int64_t FPosition = 0;
};

/// A read-only stream over bytes that someone else keeps alive (a resource, a fuzzer's input).
class TReadOnlyMemoryStream : public TStream {
public:
    /// Over Size bytes at Data, which must outlive the stream.
    TReadOnlyMemoryStream(const void* Data, std::int64_t Size)
        : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void*, std::int64_t) override;  ///< raises EStreamError: the stream is read-only
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t) override;  ///< raises EStreamError: the stream is read-only
    std::int64_t Size() override { return FSize; }
    std::span<const std::uint8_t> ReadView(std::int64_t Count) override;

private:
    const std::uint8_t* FData;
    std::int64_t FSize;
    std::int64_t FPosition = 0;
};

///@{
/// How TFileStream opens its file: to read, to write, both, or made anew (emptied).
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmCreate = 0xFF00;
///@}

/// A stream over a file. Opening fails with EFOpenError (EFCreateError for fmCreate), naming the file.
class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, std::uint16_t Mode);  ///< opens FileName (UTF-8) as Mode says
    ~TFileStream() override;  ///< closes the file
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    const std::string& FileName() const { return FFileName; }  ///< the name it was opened with
    /// The file's size in bytes as a count for one buffer in memory; EReadError naming the file when
    /// it is more than this process can hold (over half its address space: 1 GiB in a 32-bit one).
    std::size_t SizeToHold();

private:
    std::string FFileName;
    std::FILE* FFile = nullptr;
};
