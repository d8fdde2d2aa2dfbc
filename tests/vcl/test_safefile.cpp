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

#ifdef _WIN32
#include "vcl/win/WinApi.h"
#else
#include <csignal>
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
