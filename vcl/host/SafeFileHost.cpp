// The POSIX answers of a safe write.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "vcl/SafeFile.h"

namespace vcl_file {

TTargetKind InspectTarget(const std::string& FileName) {
    struct stat st{};
    if (::stat(FileName.c_str(), &st) != 0) return TTargetKind::tkMissing;  // creating it tells why
    if (S_ISDIR(st.st_mode)) return TTargetKind::tkDirectory;
    if (!S_ISREG(st.st_mode)) return TTargetKind::tkSpecial;
    // A rename would replace a file its owner may not write: refuse what opening it would refuse.
    if (::access(FileName.c_str(), W_OK) != 0 && errno == EACCES) return TTargetKind::tkReadOnly;
    return TTargetKind::tkRegular;
}

std::string ResolveTarget(const std::string& FileName) {
    std::error_code error;
    if (!std::filesystem::is_symlink(FileName, error)) return FileName;
    const std::filesystem::path target = std::filesystem::weakly_canonical(FileName, error);
    return error ? FileName : target.string();
}

std::FILE* CreateNew(const std::string& Name, const std::string& LikeFile, std::string& Error, bool& Exists) {
    const int fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        Exists = errno == EEXIST;
        Error = ErrnoText(errno);
        return nullptr;
    }
    // The new file keeps the old one's access rights; where that fails it has the usual ones.
    struct stat st{};
    if (::stat(LikeFile.c_str(), &st) == 0) (void)::fchmod(fd, st.st_mode & 07777);
    std::FILE* file = ::fdopen(fd, "w+b");
    if (!file) {
        Error = ErrnoText(errno);
        ::close(fd);
        ::unlink(Name.c_str());
    }
    return file;
}

bool SyncToDisk(std::FILE* File) { return ::fsync(::fileno(File)) == 0; }

std::string Replace(const std::string& From, const std::string& To) {
    return std::rename(From.c_str(), To.c_str()) == 0 ? std::string() : ErrnoText(errno);
}

std::string ErrnoText(int Error) { return std::strerror(Error); }

} // namespace vcl_file
