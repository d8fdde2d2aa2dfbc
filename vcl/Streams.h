// Byte streams: the abstract stream, memory streams and file streams.
#pragma once
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "vcl/Classes.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream : public TObject {
public:
    // Read and Write move up to Count bytes and return how many moved.
    virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
    virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
    virtual void SetSize(std::int64_t NewSize) = 0;

    std::int64_t Position() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t Pos) { Seek(Pos, soBeginning); }
    virtual std::int64_t Size();
    std::int64_t Remaining() { return Size() - Position(); }

    // Exactly Count bytes, or EReadError / EWriteError.
    void ReadBuffer(void* Buffer, std::int64_t Count);
    void WriteBuffer(const void* Buffer, std::int64_t Count);
    // Copies Count bytes from Source, or all of it from its start when Count is 0.
    std::int64_t CopyFrom(TStream& Source, std::int64_t Count);

    std::int32_t ReadInt32();
    void WriteInt32(std::int32_t Value);

    // The next Count bytes where the stream keeps them in memory, moving past them; empty (and the
    // position unchanged) when it does not keep them or fewer are left: the caller reads instead.
    virtual std::span<const std::uint8_t> ReadView(std::int64_t Count) { return {}; }
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    // Final: the stream's own reads and writes ask for it without a virtual call.
    std::int64_t Size() final { return static_cast<std::int64_t>(FData.size()); }

    void Clear();
    const std::uint8_t* Memory() const { return FData.data(); }
    std::uint8_t* Memory() { return FData.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return FData; }
    void LoadFromStream(TStream& Stream);
    void SaveToStream(TStream& Stream) const;
    void LoadFromFile(const std::string& FileName);
    void SaveToFile(const std::string& FileName) const;
    std::span<const std::uint8_t> ReadView(std::int64_t Count) override;

private:
    std::vector<std::uint8_t> FData;
    std::int64_t FPosition = 0;
};

// A read-only stream over bytes that someone else keeps alive (a resource, a fuzzer's input).
class TReadOnlyMemoryStream : public TStream {
public:
    TReadOnlyMemoryStream(const void* Data, std::int64_t Size)
        : FData(static_cast<const std::uint8_t*>(Data)), FSize(Size) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void*, std::int64_t) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t) override;
    std::int64_t Size() override { return FSize; }
    std::span<const std::uint8_t> ReadView(std::int64_t Count) override;

private:
    const std::uint8_t* FData;
    std::int64_t FSize;
    std::int64_t FPosition = 0;
};

inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmCreate = 0xFF00;

class TFileStream : public TStream {
public:
    TFileStream(const std::string& FileName, std::uint16_t Mode);
    ~TFileStream() override;
    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;
    const std::string& FileName() const { return FFileName; }
    // The file's size in bytes as a count for one buffer in memory; EReadError naming the file when
    // it is more than this process can hold (over half its address space: 1 GiB in a 32-bit one).
    std::size_t SizeToHold();

private:
    std::string FFileName;
    std::FILE* FFile = nullptr;
};
