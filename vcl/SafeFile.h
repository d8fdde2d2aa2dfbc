// Writing a file so that a failed write costs nothing: every file the class library and the
// programs built on it write goes through here.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "vcl/StreamBase.h"

// A stream that writes the new contents of a file. The bytes go to a temporary file in the target's
// folder; Commit flushes and closes it, checking every result, and only then puts it in the target's
// place in one step. Until Commit returns the target is as it was; a failure, or a stream destroyed
// without Commit, removes the temporary file. A read-only target is refused before anything is
// written. A target that is no regular file (a device, a pipe) has no contents to keep: it is
// written in place, with every result checked all the same. A symbolic link stays, and the file at
// the end of its chain is replaced; a loop of links is refused. A file with other hard links is
// replaced under the name written to only: the other names keep the old contents.
class TSafeFileStream : public TStream {
public:
    explicit TSafeFileStream(const std::string& FileName);  // EFCreateError when it cannot start
    ~TSafeFileStream() override;
    TSafeFileStream(const TSafeFileStream&) = delete;
    TSafeFileStream& operator=(const TSafeFileStream&) = delete;

    std::int64_t Read(void* Buffer, std::int64_t Count) override;
    // A write that falls short raises EWriteError at once, naming the file and the reason.
    std::int64_t Write(const void* Buffer, std::int64_t Count) override;
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(std::int64_t NewSize) override;

    // The written bytes become the target's contents, or EWriteError names the file and the reason.
    // Once only; the stream takes no more writes afterwards.
    void Commit();

    const std::string& FileName() const { return FFileName; }
    const std::string& TempName() const { return FTempName; }  // empty when written in place

private:
    std::FILE* Open();  // the file, or EWriteError after Commit
    [[noreturn]] void Fail(const std::string& Reason);  // discards the temporary file, then raises
    void Discard() noexcept;

    std::string FFileName;  // as the caller named it, for messages
    std::string FTarget;    // the file that is replaced (a link's target, where links exist)
    std::string FTempName;
    std::vector<char> FBuffer;  // the file's buffer, kept until it is closed
    std::FILE* FFile = nullptr;
};

// The whole of Data as FileName's new contents, as TSafeFileStream writes them.
void SaveBytesToFile(const std::string& FileName, const void* Data, std::int64_t Count);

// What a safe write needs of the operating system; vcl/host and vcl/win each answer it.
namespace vcl_file {
enum class TTargetKind { tkMissing, tkRegular, tkReadOnly, tkDirectory, tkSpecial };
TTargetKind InspectTarget(const std::string& FileName);
// The file a write to FileName really replaces: a symbolic link stays and its target changes
// (the end of a chain of links; a dangling link's target is the file to make). EFCreateError
// naming FileName for a loop of links, or a link whose target cannot be found.
std::string ResolveTarget(const std::string& FileName);
// A new file opened for reading and writing that did not exist before (null and Error set when it
// cannot be made or already exists); it takes LikeFile's access rights where the system has them.
std::FILE* CreateNew(const std::string& Name, const std::string& LikeFile, std::string& Error, bool& Exists);
// Hands a flushed file's bytes to the disk, so that the replacement never shows a file whose data
// a crash lost; false and errno set when the system reports a failure.
bool SyncToDisk(std::FILE* File);
// Puts From in To's place in one step, replacing To; empty, or the system's reason.
std::string Replace(const std::string& From, const std::string& To);
// The folder that holds FileName, for messages ("." for a bare name).
std::string FolderOf(const std::string& FileName);
// The reason for a C library error number, in the system's words.
std::string ErrnoText(int Error);
} // namespace vcl_file
