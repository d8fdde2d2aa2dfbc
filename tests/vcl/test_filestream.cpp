// File streams past the 32-bit range: positions, sizes and reads of a file of 4 GiB and more are
// exact on both architectures, and a file too large to hold in memory is refused by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "vcl/Streams.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t FourGiB = std::int64_t(1) << 32;

class LargeFile : public ::testing::Test {
protected:
    void SetUp() override {
        Name = (fs::current_path() / "large-file.bin").string();
        fs::remove(Name);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove(Name, ignored);
    }
    // A sparse file of Size bytes whose last 8 bytes say "the end!" and whose 8 bytes at 2 GiB say "halfway.".
    void Make(std::int64_t Size) {
        TFileStream out(Name, fmCreate);
        out.SetPosition(std::int64_t(1) << 31);
        out.WriteBuffer("halfway.", 8);
        EXPECT_EQ(out.Position(), (std::int64_t(1) << 31) + 8);
        out.SetPosition(Size - 8);
        out.WriteBuffer("the end!", 8);
    }
    std::string Name;
};

TEST_F(LargeFile, PositionsAndSizesPast4GiBAreExact) {
    const std::int64_t size = FourGiB + 4750;
    Make(size);
    TFileStream in(Name, fmOpenRead);
    EXPECT_EQ(in.Size(), size);
    char text[9] = "";
    in.SetPosition(std::int64_t(1) << 31);
    in.ReadBuffer(text, 8);
    EXPECT_STREQ(text, "halfway.");
    EXPECT_EQ(in.Seek(-8, TSeekOrigin::soEnd), size - 8);
    in.ReadBuffer(text, 8);
    EXPECT_STREQ(text, "the end!");
    EXPECT_EQ(in.Position(), size);
    EXPECT_EQ(in.Remaining(), 0);
    // From the end back past the start of the file is an error, not a wrapped position.
    EXPECT_THROW(in.Seek(-size - 1, TSeekOrigin::soEnd), EStreamError);
}

TEST_F(LargeFile, AFileTooLargeToHoldIsRefusedByName) {
    Make(FourGiB + 16);
    TFileStream in(Name, fmOpenRead);
    if (sizeof(void*) == 8) {
        EXPECT_EQ(in.SizeToHold(), static_cast<std::size_t>(FourGiB + 16));
        return;  // holding it would take 4 GiB of memory
    }
    for (auto&& read : {+[](TFileStream& In, const std::string&) { In.SizeToHold(); },
                        +[](TFileStream&, const std::string& File) { TMemoryStream m; m.LoadFromFile(File); }}) {
        try {
            read(in, Name);
            ADD_FAILURE() << "a file of 4 GiB was read into a 32-bit process";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find("\"" + Name + "\""), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find("too large"), std::string::npos) << e.Message();
        }
    }
}

} // namespace
