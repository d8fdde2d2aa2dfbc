#include "vcl/SafeFile.h"
#include "vcl/FilePosition.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>

namespace {

constexpr std::size_t WriteBlock = 65536;

// A name beside the target that no other writer picks: a random tag, then a count in this process.
std::string TempNameFor(const std::string& Target) {
    static std::atomic<unsigned> count{0};
    static const unsigned tag = std::random_device{}();
    return Format("%s.~%08x%u.tmp", Target, tag, count.fetch_add(1));
}

[[noreturn]] void CannotCreate(const std::string& FileName, const std::string& Why) {
    throw EFCreateError(Format(SConst::SFCreateError, FileName, Why));
}
// What is there and must not be written over: no temporary file is made.
[[noreturn]] void MustKeep(const std::string& FileName, const char* Why) {
    throw EFCreateError(Format(SConst::SFWriteError, FileName, Why));
}

} // namespace

TSafeFileStream::TSafeFileStream(const std::string& FileName)
    : FFileName(FileName), FTarget(vcl_file::ResolveTarget(FileName)) {
    switch (vcl_file::InspectTarget(FTarget)) {
    case vcl_file::TTargetKind::tkReadOnly: MustKeep(FileName, "The file is read-only.");
    case vcl_file::TTargetKind::tkDirectory: MustKeep(FileName, "It is a folder.");
    case vcl_file::TTargetKind::tkSpecial:
        // A device or a pipe: nothing to keep, and nothing could be renamed over it.
        FFile = std::fopen(FTarget.c_str(), "wb");
        if (!FFile) CannotCreate(FileName, vcl_file::ErrnoText(errno));
        return;
    case vcl_file::TTargetKind::tkMissing:
    case vcl_file::TTargetKind::tkRegular: break;
    }
    std::string error;
    for (int attempt = 0; attempt < 100 && !FFile; ++attempt) {
        std::string name = TempNameFor(FTarget);
        bool exists = false;
        FFile = vcl_file::CreateNew(name, FTarget, error, exists);
        if (FFile) FTempName = std::move(name);
        else if (!exists) break;
    }
    if (!FFile) CannotCreate(FileName, error);
    // Writers hand over blocks of this size: each becomes one system call, not a small buffer's
    // worth of it and then the rest. (The C library takes the size only with the buffer.)
    FBuffer.resize(WriteBlock);
    std::setvbuf(FFile, FBuffer.data(), _IOFBF, FBuffer.size());
}

TSafeFileStream::~TSafeFileStream() { Discard(); }

void TSafeFileStream::Discard() noexcept {
    if (FFile) std::fclose(std::exchange(FFile, nullptr));
    if (!FTempName.empty()) std::remove(std::exchange(FTempName, std::string()).c_str());
}

void TSafeFileStream::Fail(const std::string& Reason) {
    Discard();
    throw EWriteError(Format(SConst::SFWriteError, FFileName, Reason));
}

std::FILE* TSafeFileStream::Open() {
    if (!FFile) throw EWriteError(Format(SConst::SFWriteError, FFileName, "The file is already closed."));
    return FFile;
}

std::int64_t TSafeFileStream::Read(void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    return static_cast<std::int64_t>(std::fread(Buffer, 1, static_cast<std::size_t>(Count), Open()));
}

std::int64_t TSafeFileStream::Write(const void* Buffer, std::int64_t Count) {
    if (Count <= 0) return 0;
    errno = 0;
    const std::size_t n = std::fwrite(Buffer, 1, static_cast<std::size_t>(Count), Open());
    if (static_cast<std::int64_t>(n) != Count) Fail(vcl_file::ErrnoText(errno ? errno : EIO));
    return Count;
}

std::int64_t TSafeFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
    const int whence = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
    if (!vcl_file::SeekFile(Open(), Offset, whence)) throw EStreamError(Format("Seek failed in \"%s\"", FFileName));
    return vcl_file::TellFile(FFile);
}

void TSafeFileStream::SetSize(std::int64_t NewSize) {
    // As a file stream: it grows; the new file starts empty, so it never needs to shrink.
    if (NewSize < Size()) throw EStreamError("A file stream cannot shrink");
    const std::int64_t pos = Position();
    Seek(0, soEnd);
    static const std::uint8_t zeros[4096] = {};
    for (std::int64_t left = NewSize - Position(); left > 0; left -= static_cast<std::int64_t>(sizeof zeros))
        Write(zeros, std::min<std::int64_t>(left, sizeof zeros));
    SetPosition(pos);
}

void TSafeFileStream::Commit() {
    std::FILE* file = Open();
    FFile = nullptr;
    // The last buffered bytes reach the file only here: a full disk shows in the flush or the close.
    errno = 0;
    const bool flushed = std::fflush(file) == 0 && (FTempName.empty() || vcl_file::SyncToDisk(file));
    int error = errno;
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    if (!error) error = errno;
    if (!flushed || !closed) Fail(vcl_file::ErrnoText(error ? error : EIO));
    if (FTempName.empty()) return;
    const std::string why = vcl_file::Replace(FTempName, FTarget);
    if (!why.empty()) Fail(why);
    FTempName.clear();  // it is the target now
}

std::string vcl_file::FolderOf(const std::string& FileName) {
    const std::string folder = std::filesystem::path(FileName).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

void SaveBytesToFile(const std::string& FileName, const void* Data, std::int64_t Count) {
    TSafeFileStream file(FileName);
    file.WriteBuffer(Data, Count);
    file.Commit();
}
