// The Windows answers of a safe write. The attribute test and the replacement go through the call
// table, where tests can make them fail.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "vcl/SafeFile.h"
#include "vcl/win/WinApi.h"

namespace {
std::string SystemText(DWORD Error) {
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, Error, 0, text,
                     sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? Format("System error %lu.", static_cast<unsigned long>(Error)) : s;
}
} // namespace

namespace vcl_file {

TTargetKind InspectTarget(const std::string& FileName) {
    const DWORD a = win::GetFileAttributesA(FileName.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return TTargetKind::tkMissing;  // creating it tells why
    if (a & FILE_ATTRIBUTE_DIRECTORY) return TTargetKind::tkDirectory;
    // Replacing the file would go past its read-only attribute and drop it.
    if (a & FILE_ATTRIBUTE_READONLY) return TTargetKind::tkReadOnly;
    return TTargetKind::tkRegular;
}

std::string ResolveTarget(const std::string& FileName) { return FileName; }

std::FILE* CreateNew(const std::string& Name, const std::string&, std::string& Error, bool& Exists) {
    const int fd = ::_open(Name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        Exists = errno == EEXIST;
        Error = ErrnoText(errno);
        return nullptr;
    }
    std::FILE* file = ::_fdopen(fd, "w+b");
    if (!file) {
        Error = ErrnoText(errno);
        ::_close(fd);
        ::_unlink(Name.c_str());
    }
    return file;
}

bool SyncToDisk(std::FILE* File) { return ::_commit(::_fileno(File)) == 0; }

std::string Replace(const std::string& From, const std::string& To) {
    if (win::MoveFileExA(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    return SystemText(::GetLastError());
}

std::string ErrnoText(int Error) { return std::strerror(Error); }

} // namespace vcl_file
