// The Windows answers of a safe write. The attribute test and the replacement go through the call
// table, where tests can make them fail.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include <filesystem>

#include "vcl/SafeFile.h"
#include "vcl/win/Handles.h"
#include "vcl/win/SystemError.h"
#include "vcl/win/WinApi.h"

namespace {
// The reserved names of devices (NUL, CON, COM1 ...), with or without an extension or a colon,
// in any folder; and names in the device namespace. They are no files to replace.
bool IsDeviceName(const std::string& FileName) {
    if (FileName.rfind("\\\\.\\", 0) == 0) return true;
    std::string base = std::filesystem::path(FileName).filename().string();
    base = base.substr(0, base.find_first_of(".:"));
    for (char& c : base) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!base.empty() && base.back() == ' ') base.pop_back();
    if (base == "NUL" || base == "CON" || base == "PRN" || base == "AUX" || base == "CONIN$" || base == "CONOUT$")
        return true;
    return base.size() == 4 && (base.rfind("COM", 0) == 0 || base.rfind("LPT", 0) == 0) && base[3] >= '1' &&
           base[3] <= '9';
}

// The path GetFinalPathNameByHandle gives, without its "\\?\" prefix (and "\\?\UNC\" as "\\").
std::string WithoutLongPrefix(std::string Path) {
    if (Path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + Path.substr(8);
    if (Path.rfind("\\\\?\\", 0) == 0) return Path.substr(4);
    return Path;
}
} // namespace

namespace vcl_file {

TTargetKind InspectTarget(const std::string& FileName) {
    if (IsDeviceName(FileName)) return TTargetKind::tkSpecial;
    const DWORD a = win::GetFileAttributesA(FileName.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return TTargetKind::tkMissing;  // creating it tells why
    if (a & FILE_ATTRIBUTE_DIRECTORY) return TTargetKind::tkDirectory;
    // Replacing the file would go past its read-only attribute and drop it.
    if (a & FILE_ATTRIBUTE_READONLY) return TTargetKind::tkReadOnly;
    return TTargetKind::tkRegular;
}

// The file is opened, which follows symbolic links (and, under Wine, the Unix links the system
// does not call reparse points) to their end, and the system names the file that was opened. A
// link whose target cannot be opened is refused: the replacement would put a file in its place.
// Wine 8 shows a dangling Unix link as a missing file by every call (attributes, a folder's
// listing, an open of the link itself, its reparse data), so there the link is replaced.
std::string ResolveTarget(const std::string& FileName) {
    if (IsDeviceName(FileName)) return FileName;
    const DWORD a = win::GetFileAttributesA(FileName.c_str());
    // Wine follows a Unix link even here and shows it as no link, but names a loop so: a file put
    // in its place would end the loop's links. (Windows reads the link itself; the open below fails.)
    if (a == INVALID_FILE_ATTRIBUTES && win::GetLastError() == ERROR_CANT_RESOLVE_FILENAME)
        throw EFCreateError(Format(SConst::SFCreateError, FileName, SystemErrorText(ERROR_CANT_RESOLVE_FILENAME)));
    if (a == INVALID_FILE_ATTRIBUTES || (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) return FileName;
    const HANDLE opened = win::CreateFileA(FileName.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const win::unique_kernel_handle file(opened == INVALID_HANDLE_VALUE ? nullptr : opened);
    std::string final(MAX_PATH, '\0');
    DWORD n = 0;
    if (file) {
        n = win::GetFinalPathNameByHandleA(file.get(), final.data(), static_cast<DWORD>(final.size()), 0);
        if (n >= final.size()) {
            final.resize(n);
            n = win::GetFinalPathNameByHandleA(file.get(), final.data(), n, 0);
        }
    }
    if (n == 0 || n >= final.size()) {
        if (!(a & FILE_ATTRIBUTE_REPARSE_POINT)) return FileName;  // no link: writing it tells why
        const std::string why = SystemErrorText(win::GetLastError());
        throw EFCreateError(Format(SConst::SFCreateError, FileName, "The link's target cannot be opened: " + why));
    }
    final.resize(n);
    return WithoutLongPrefix(final);
}

std::FILE* CreateNew(const std::string& Name, const std::string&, std::string& Error, bool& Exists) {
    _doserrno = 0;
    const int fd = ::_open(Name.c_str(), _O_RDWR | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
    if (fd < 0) {
        const int error = errno;
        Exists = error == EEXIST;
        // The run-time library keeps Windows' own code beside errno: the user reads Windows' words.
        const unsigned long system = _doserrno;
        Error = system ? SystemErrorText(system) : ErrnoText(error);
        // The file's own attributes were looked at before: it is its folder that takes no new file.
        if (error == EACCES) Error = Format("Its folder \"%s\" cannot be written to: %s", FolderOf(Name), Error);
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

bool SyncToDisk(std::FILE* File) {
    if (win::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(File))))) return true;
    const DWORD error = win::GetLastError();
    errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
    return false;
}

std::string Replace(const std::string& From, const std::string& To) {
    if (win::MoveFileExA(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return {};
    return SystemErrorText(win::GetLastError());
}

std::string ErrnoText(int Error) { return std::strerror(Error); }

} // namespace vcl_file
