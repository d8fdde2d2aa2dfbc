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

// Follows a chain of symbolic links to the name at its end, as the system does when it opens the
// file, so the link stays and the file it names changes. A dangling link names the file to create;
// a loop, or a chain longer than the system follows, is refused.
std::string ResolveTarget(const std::string& FileName) {
    namespace fs = std::filesystem;
    fs::path name = FileName;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st{};
        if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return name.string();
        std::error_code error;
        const fs::path to = fs::read_symlink(name, error);
        if (error) return name.string();  // creating it tells why
        name = to.is_absolute() ? to : name.parent_path() / to;
    }
    throw EFCreateError(Format(SConst::SFCreateError, FileName, ErrnoText(ELOOP)));
}

std::FILE* CreateNew(const std::string& Name, const std::string& LikeFile, std::string& Error, bool& Exists) {
    const int fd = ::open(Name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error = errno;
        Exists = error == EEXIST;
        Error = ErrnoText(error);
        // The file's own rights do not matter: the new file is made in its folder.
        if (error == EACCES || error == EROFS)
            Error = Format("Its folder \"%s\" cannot be written to: %s", FolderOf(Name), Error);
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
