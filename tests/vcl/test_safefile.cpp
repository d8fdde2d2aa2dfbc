// Writing files safely: the new contents replace the old only when they are written whole; every
// failure (a write, the last flush, the close, the replacement) raises, names the file, keeps the
// old contents and leaves no temporary file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "vcl/IconGraphic.h"
#include "vcl/SafeFile.h"
#include "vcl/Streams.h"

#ifdef _WIN32
#include "vcl/win/SystemError.h"
#include "vcl/win/WinApi.h"
#else
#include <csignal>
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& Name, const std::string& Text) {
    std::ofstream out(Name, std::ios::binary);
    out << Text;
}

// A fresh folder per test; what is in it tells whether a temporary file was left behind.
#ifndef _WIN32
// The machine's null or full device, as a node of the test's own where it may make one (as root):
// a writer that wrongly renamed over a device would otherwise replace the machine's /dev/null.
std::string OwnDevice(const fs::path& Dir, const char* Name, unsigned Minor) {
    const fs::path node = Dir / Name;
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, Minor)) == 0) return node.string();
    return std::string("/dev/") + Name;
}
#endif

class SafeFile : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = fs::current_path() / ("safefile-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(Dir);
        fs::create_directories(Dir);
        Target = (Dir / "form.txt").string();
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(Target, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(Dir, ignored);
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Runs Write, which must raise an EWriteError naming the file and holding Reason; then the old
    // contents are there, alone.
    void ExpectKept(const std::function<void()>& Write, const std::string& Reason) {
        try {
            Write();
            ADD_FAILURE() << "the write was reported as done";
        } catch (const EStreamError& e) {
            EXPECT_NE(e.Message().find("\"" + Target + "\""), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(Reason), std::string::npos) << e.Message();
        }
        EXPECT_EQ(ReadFile(Target), "old contents\r\n");
        EXPECT_EQ(Files(), std::vector<std::string>{"form.txt"});
    }
    fs::path Dir;
    std::string Target;
};

TEST_F(SafeFile, NewContentsReplaceTheOldOnlyAtCommit) {
    WriteFile(Target, "old contents\r\n");
    TSafeFileStream out(Target);
    out.WriteBuffer("new", 3);
    // Written beside the target, in its folder, so the replacement is one rename on one volume.
    ASSERT_FALSE(out.TempName().empty());
    EXPECT_EQ(fs::path(out.TempName()).parent_path(), fs::path(Target).parent_path());
    EXPECT_EQ(ReadFile(Target), "old contents\r\n");
    EXPECT_EQ(Files().size(), 2u);
    out.Commit();
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(Files(), std::vector<std::string>{"form.txt"});
    EXPECT_THROW(out.WriteBuffer("x", 1), EWriteError);  // nothing more after the commit
    EXPECT_EQ(ReadFile(Target), "new");
}

TEST_F(SafeFile, WritersThatGiveUpLeaveTheOldFileAndNoTrace) {
    WriteFile(Target, "old contents\r\n");
    ExpectKept([&] {
        TSafeFileStream out(Target);
        out.WriteBuffer("half a for", 10);
        throw EWriteError(Format(SConst::SFWriteError, Target, "the writer failed"));  // before Commit
    }, "the writer failed");
    // A file that was not there stays away.
    fs::remove(Target);
    { TSafeFileStream out(Target); out.WriteBuffer("x", 1); }
    EXPECT_TRUE(Files().empty());
}

TEST_F(SafeFile, FailedReplacementKeepsTheOldFile) {
    WriteFile(Target, "old contents\r\n");
#ifdef _WIN32
    win::TScopedCall refuse(win::Calls().MoveFileExA, [](LPCSTR, LPCSTR, DWORD) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    });
    // The system's own words for the error, not its number.
    char text[512] = "";
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_SHARING_VIOLATION, 0,
                     text, sizeof text, nullptr);
    std::string reason = text;
    reason = reason.substr(0, reason.find_first_of("\r\n"));
    ASSERT_FALSE(reason.empty());
    ExpectKept([&] {
        TSafeFileStream out(Target);
        out.WriteBuffer("new", 3);
        out.Commit();
    }, reason);
#else
    // The target turns into a folder with something in it while the new file is written: the
    // rename fails.
    ExpectKept([&] {
        TSafeFileStream out(Target);
        out.WriteBuffer("new", 3);
        fs::rename(Target, Dir / "kept");
        fs::create_directory(Target);
        WriteFile(fs::path(Target) / "inside", "");
        try {
            out.Commit();
        } catch (...) {
            fs::remove_all(Target);
            fs::rename(Dir / "kept", Target);
            throw;
        }
    }, std::strerror(EISDIR));
#endif
}

TEST_F(SafeFile, ReadOnlyFileIsRefusedBeforeAnythingIsWritten) {
    WriteFile(Target, "old contents\r\n");
#ifdef _WIN32
    ASSERT_TRUE(::SetFileAttributesA(Target.c_str(), FILE_ATTRIBUTE_READONLY));
#else
    if (::geteuid() == 0) GTEST_SKIP() << "root may write any file";
    fs::permissions(Target, fs::perms::owner_read);
#endif
    ExpectKept([&] { TSafeFileStream out(Target); }, "read-only");
    ExpectKept([&] { SaveBytesToFile(Target, "new", 3); }, "read-only");
#ifdef _WIN32
    EXPECT_TRUE(::GetFileAttributesA(Target.c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesA(Target.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

TEST_F(SafeFile, EveryWriterOfTheClassLibraryWritesThroughIt) {
    WriteFile(Target, "old contents\r\n");
    TMemoryStream bytes;
    bytes.WriteBuffer("memory", 6);
    bytes.SaveToFile(Target);
    EXPECT_EQ(ReadFile(Target), "memory");
    WriteFile(Target, "old contents\r\n");
    // A graphic with nothing to write still replaces the file, with nothing.
    TIcon empty;
    empty.SaveToFile(Target);
    EXPECT_EQ(ReadFile(Target), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"form.txt"});
    // A folder in the target's place is refused, and stays.
    fs::remove(Target);
    fs::create_directory(Target);
    EXPECT_THROW(bytes.SaveToFile(Target), EFCreateError);
    EXPECT_TRUE(fs::is_directory(Target));
    fs::remove(Target);
    // What only the safe writer does: refuse a read-only file, report a failed last flush.
    TIcon icon;
    icon.LoadFromFile(LUMIVOR_TEST_DATA "/icons/icon16_32bpp.ico");
#ifdef _WIN32
    WriteFile(Target, "old contents\r\n");
    ASSERT_TRUE(::SetFileAttributesA(Target.c_str(), FILE_ATTRIBUTE_READONLY));
    ExpectKept([&] { bytes.SaveToFile(Target); }, "read-only");
    ExpectKept([&] { icon.SaveToFile(Target); }, "read-only");
    ::SetFileAttributesA(Target.c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    const std::string full = OwnDevice(Dir, "full", 7);
    EXPECT_THROW(bytes.SaveToFile(full), EWriteError);
    EXPECT_THROW(icon.SaveToFile(full), EWriteError);
#endif
}

// A temporary file is always new: a file of its name already there is neither opened nor emptied.
TEST_F(SafeFile, TheTemporaryFileIsNeverOneThatIsThere) {
    const std::string name = (Dir / "taken.tmp").string();
    WriteFile(name, "someone else's");
    std::string error;
    bool exists = false;
    std::FILE* file = vcl_file::CreateNew(name, Target, error, exists);
    if (file) std::fclose(file);
    EXPECT_EQ(file, nullptr);
    EXPECT_TRUE(exists) << error;
    EXPECT_EQ(ReadFile(name), "someone else's");
}

// The new file's bytes are handed to the disk before it replaces the old one; a failure there is
// a failed write.
#ifdef _WIN32
TEST_F(SafeFile, TheNewFileReachesTheDiskBeforeItReplacesTheOld) {
    WriteFile(Target, "old contents\r\n");
    std::vector<std::string> order;
    win::TScopedCall flush(win::Calls().FlushFileBuffers, [&](HANDLE File) {
        order.push_back("flush");
        return win::RealCalls().FlushFileBuffers(File);
    });
    win::TScopedCall move(win::Calls().MoveFileExA, [&](LPCSTR From, LPCSTR To, DWORD Flags) {
        order.push_back("replace");
        return win::RealCalls().MoveFileExA(From, To, Flags);
    });
    SaveBytesToFile(Target, "new", 3);
    EXPECT_EQ(order, (std::vector<std::string>{"flush", "replace"}));
    EXPECT_EQ(ReadFile(Target), "new");
    WriteFile(Target, "old contents\r\n");
    win::TScopedCall fail(win::Calls().FlushFileBuffers, [](HANDLE) {
        ::SetLastError(ERROR_DISK_FULL);
        return FALSE;
    });
    ExpectKept([&] { SaveBytesToFile(Target, "new", 3); }, std::strerror(ENOSPC));
}

// Writing through a symbolic link changes the file at the end of the chain; the links stay. The
// links are the system's own, made before the test (tests/vcl/make_links.cmake): under Wine they
// are Unix links, which a Windows program can neither make nor see as links.
TEST_F(SafeFile, LinksStayLinks) {
    const fs::path links = LUMIVOR_LINK_DIR;
    if (!fs::exists(links / "real.txt")) GTEST_SKIP() << "no links were made in " << links.string();
    SaveBytesToFile((links / "chain.txt").string(), "new", 3);
    EXPECT_EQ(ReadFile(links / "real.txt"), "new");
    SaveBytesToFile((links / "form.txt").string(), "again", 5);
    for (const char* name : {"real.txt", "form.txt", "chain.txt"}) EXPECT_EQ(ReadFile(links / name), "again") << name;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(links)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chain.txt", "form.txt", "real.txt"}));
}

// A loop of links is refused and stays a loop. Wine follows a Unix link as it opens a name and
// shows none of them as links, but names a loop (ERROR_CANT_RESOLVE_FILENAME); a dangling Unix link
// it shows as a missing file, which the write then puts in the link's place.
TEST_F(SafeFile, ALoopOfLinksIsRefusedAndStays) {
    const fs::path loops = std::string(LUMIVOR_LINK_DIR) + "-loop";
    const std::string loop = (loops / "loop1.txt").string();
    if (!fs::exists(loops)) GTEST_SKIP() << "no links were made in " << loops.string();
    try {
        SaveBytesToFile(loop, "new", 3);
        ADD_FAILURE() << "a loop of links was written";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("\"" + loop + "\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(SystemErrorText(ERROR_CANT_RESOLVE_FILENAME)), std::string::npos) << e.Message();
    }
    EXPECT_EQ(::GetFileAttributesA(loop.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(::GetLastError(), DWORD(ERROR_CANT_RESOLVE_FILENAME));
    for (const auto& e : fs::directory_iterator(loops)) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name == "loop1.txt" || name == "loop2.txt") << name;  // no temporary file left
    }
}

// A file that cannot be made is refused in Windows' own words with their code, not the C library's.
TEST_F(SafeFile, AFileThatCannotBeMadeIsRefusedInWindowsWords) {
    const std::string name = (Dir / "no such folder" / "x.txt").string();
    char text[512] = "";
    ASSERT_NE(::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                               ERROR_PATH_NOT_FOUND, 0, text, sizeof text, nullptr), 0u);
    std::string words = text;
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r')) words.pop_back();
    try {
        SaveBytesToFile(name, "x", 1);
        ADD_FAILURE() << "written";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(words + " (error 3)"), std::string::npos) << e.Message();
    }
}

// A device name is no file to replace: it is written in place.
TEST_F(SafeFile, DeviceNamesAreWrittenInPlace) {
    for (const std::string& name : {std::string("NUL"), std::string("nul.txt"), (Dir / "NUL").string()})
        EXPECT_NO_THROW(SaveBytesToFile(name, "x", 1)) << name;
    EXPECT_TRUE(Files().empty());
}
#endif

#ifndef _WIN32
// The file size limit (ulimit -f) for one scope; its signal is ignored, so writes past it fail.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t Bytes) {
        ::getrlimit(RLIMIT_FSIZE, &FSaved);
        FHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = FSaved;
        r.rlim_cur = Bytes;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &FSaved);
        std::signal(SIGXFSZ, FHandler);
    }

private:
    rlimit FSaved{};
    void (*FHandler)(int);
};

TEST_F(SafeFile, FailedLastFlushOrCloseIsAWriteError) {
    WriteFile(Target, "old contents\r\n");
    // A few bytes stay in the C library's buffer until the close, which is where they fail.
    ExpectKept([&] {
        TSafeFileStream out(Target);
        const std::string small(100, 'x');
        TFileSizeLimit limit(10);
        out.WriteBuffer(small.data(), 100);
        out.Commit();
    }, std::strerror(EFBIG));
    // More than a buffer's worth fails at the write itself.
    ExpectKept([&] {
        TFileSizeLimit limit(10);
        const std::string big(1 << 20, 'x');
        SaveBytesToFile(Target, big.data(), static_cast<std::int64_t>(big.size()));
    }, std::strerror(EFBIG));
}

TEST_F(SafeFile, DevicesAreWrittenInPlaceWithEveryResultChecked) {
    const std::string null = OwnDevice(Dir, "null", 3), full = OwnDevice(Dir, "full", 7);
    EXPECT_NO_THROW(SaveBytesToFile(null, "x", 1));
    try {
        SaveBytesToFile(full, "x", 1);
        ADD_FAILURE() << "a write to " << full << " was reported as done";
    } catch (const EWriteError& e) {
        EXPECT_NE(e.Message().find("\"" + full + "\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(std::strerror(ENOSPC)), std::string::npos) << e.Message();
    }
    for (const std::string& device : {null, full}) {
        struct stat st{};
        ASSERT_EQ(::stat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode)) << device << " is no longer a device";
    }
}

// The C library's fsync, which a test may make fail: the class library is linked into the test,
// so its calls come here.
int FailingSyncs = 0;
int Syncs = 0;
extern "C" int fsync(int Fd) {
    ++Syncs;
    if (FailingSyncs > 0) {
        --FailingSyncs;
        errno = EIO;
        return -1;
    }
    using TSync = int (*)(int);
    static const auto real = reinterpret_cast<TSync>(::dlsym(RTLD_NEXT, "fsync"));
    return real(Fd);
}

TEST_F(SafeFile, TheNewFileReachesTheDiskBeforeItReplacesTheOld) {
    WriteFile(Target, "old contents\r\n");
    Syncs = 0;
    SaveBytesToFile(Target, "new", 3);
    EXPECT_EQ(Syncs, 1);
    EXPECT_EQ(ReadFile(Target), "new");
    WriteFile(Target, "old contents\r\n");
    FailingSyncs = 1;
    ExpectKept([&] { SaveBytesToFile(Target, "new", 3); }, std::strerror(EIO));
    EXPECT_EQ(FailingSyncs, 0);
}

// Another user's identity for a scope, for a test run as root (whom no access right stops).
class TAsNobody {
public:
    TAsNobody() : FRoot(::geteuid() == 0) {
        if (FRoot) EXPECT_EQ(::setresuid(65534, 65534, 0), 0);
    }
    ~TAsNobody() {
        if (FRoot) EXPECT_EQ(::setresuid(0, 0, 0), 0);
    }
    TAsNobody(const TAsNobody&) = delete;
    TAsNobody& operator=(const TAsNobody&) = delete;

private:
    bool FRoot;
};

// A file may be writable where its folder takes no new file: the message names the folder.
TEST_F(SafeFile, AFolderThatTakesNoNewFileIsNamed) {
    WriteFile(Target, "old contents\r\n");
    fs::permissions(Target, fs::perms::all);
    fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    {
        TAsNobody nobody;
        ExpectKept([&] { SaveBytesToFile(Target, "new", 3); }, "Its folder \"" + Dir.string() + "\" cannot be written to");
    }
    fs::permissions(Dir, fs::perms::owner_all);
}

// A chain of links is followed to its end; a dangling link names the file to make; a loop is refused.
TEST_F(SafeFile, LinksAreFollowedToTheirEnd) {
    const fs::path real = Dir / "real.txt";
    WriteFile(real, "old contents\r\n");
    fs::create_symlink("middle", Target);
    fs::create_symlink(real, Dir / "middle");
    SaveBytesToFile(Target, "new", 3);
    EXPECT_TRUE(fs::is_symlink(Target) && fs::is_symlink(Dir / "middle"));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(Files(), (std::vector<std::string>{"form.txt", "middle", "real.txt"}));
    fs::remove(real);
    SaveBytesToFile(Target, "made", 4);
    EXPECT_TRUE(fs::is_symlink(Target));
    EXPECT_EQ(ReadFile(real), "made");
    fs::remove(real);
    fs::remove(Dir / "middle");
    fs::create_symlink("form.txt", Dir / "middle");
    try {
        SaveBytesToFile(Target, "new", 3);
        ADD_FAILURE() << "a loop of links was written";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find("\"" + Target + "\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(std::strerror(ELOOP)), std::string::npos) << e.Message();
    }
    EXPECT_EQ(Files(), (std::vector<std::string>{"form.txt", "middle"}));
    EXPECT_TRUE(fs::is_symlink(Target) && fs::is_symlink(Dir / "middle"));
}

// A file with a second hard link: the name written to gets the new contents whole, the other name
// keeps the old ones whole. Writing in place would keep the names together, at the price of a
// half-written file for both when the write fails.
TEST_F(SafeFile, AHardLinkedNameGetsANewFileAndTheOtherKeepsTheOld) {
    WriteFile(Target, "old contents\r\n");
    fs::create_hard_link(Target, Dir / "other.txt");
    SaveBytesToFile(Target, "new", 3);
    EXPECT_EQ(ReadFile(Target), "new");
    EXPECT_EQ(ReadFile(Dir / "other.txt"), "old contents\r\n");
    EXPECT_EQ(fs::hard_link_count(Target), 1u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"form.txt", "other.txt"}));
}

TEST_F(SafeFile, LinksStayLinksAndAccessRightsStay) {
    const fs::path real = Dir / "real.txt";
    WriteFile(real, "old contents\r\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("real.txt", Target);
    SaveBytesToFile(Target, "new", 3);
    EXPECT_TRUE(fs::is_symlink(Target));
    EXPECT_EQ(ReadFile(real), "new");
    EXPECT_EQ(fs::status(real).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Files(), (std::vector<std::string>{"form.txt", "real.txt"}));
}
#endif

} // namespace
