#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/Filer.h"

using testing_icons::Put32;
using testing_icons::SolidIcon;
using testing_icons::SolidIconFile;

namespace {

std::vector<std::uint8_t> Block(const TZolvaIconList& l) {
    TMemoryStream s;
    l.WriteData(s);
    return s.Bytes();
}

void Read(TZolvaIconList& l, const std::vector<std::uint8_t>& bytes) {
    TReadOnlyMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    l.ReadData(s);
}

TEST(IconListBlock, LayoutIsCountThenSizedIconFiles) {
    TZolvaIconList l;
    auto red = SolidIcon(0xFFFF0000);
    l.Add(red.get());
    l.AddIcon(nullptr);
    auto ico = SolidIconFile(0xFFFF0000);
    std::vector<std::uint8_t> expected;
    Put32(expected, 2);
    Put32(expected, static_cast<std::uint32_t>(ico.size()));
    expected.insert(expected.end(), ico.begin(), ico.end());
    Put32(expected, 0);
    EXPECT_EQ(Block(l), expected);
    EXPECT_EQ(expected.size(), 4 + 4 + ico.size() + 4);
}

TEST(IconListBlock, NullAndEmptyEntriesBothComeBackNull) {
    TZolvaIconList l;
    auto a = SolidIcon(0xFFFF0000), b = SolidIcon(0xFF00FF00);
    TIcon empty;
    l.Add(a.get());
    l.Add(&empty);
    l.AddIcon(nullptr);
    l.Add(b.get());
    TZolvaIconList back;
    Read(back, Block(l));
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.Get(0)->Image(), a->Image());
    EXPECT_EQ(back.Get(1), nullptr);
    EXPECT_EQ(back.Get(2), nullptr);
    EXPECT_EQ(back.Get(3)->Image(), b->Image());
}

TEST(IconListBlock, ReadingReplacesContentWithOneNotification) {
    TZolvaIconList l;
    auto red = SolidIcon(0xFFFF0000);
    for (int i = 0; i < 3; ++i) l.Add(red.get());
    int notified = 0;
    l.OnChange = [&](TObject*) { ++notified; };

    struct Case { const char* What; std::vector<std::uint8_t> Bytes; int Count; };
    auto bytes = [](std::initializer_list<std::int32_t> v) {
        std::vector<std::uint8_t> b;
        for (auto x : v) Put32(b, static_cast<std::uint32_t>(x));
        return b;
    };
    std::vector<Case> cases = {
        {"count 0", bytes({0}), 0},
        {"size -5 consumes no icon bytes", bytes({2, -5, 0}), 2},
    };
    for (auto& c : cases) {
        notified = 0;
        Read(l, c.Bytes);
        EXPECT_EQ(l.GetCount(), c.Count) << c.What;
        EXPECT_EQ(notified, 1) << c.What;
        for (int i = 0; i < l.GetCount(); ++i) EXPECT_EQ(l.Get(i), nullptr) << c.What;
    }
}

// A stream that hands out its bytes only by reading them, as a file does.
class TReadOnlyStream : public TStream {
public:
    explicit TReadOnlyStream(const std::vector<std::uint8_t>& Bytes) : FInner(Bytes.data(), static_cast<std::int64_t>(Bytes.size())) {}
    std::int64_t Read(void* Buffer, std::int64_t Count) override { return FInner.Read(Buffer, Count); }
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override { return FInner.Seek(Offset, Origin); }
    void SetSize(std::int64_t) override {}

private:
    TReadOnlyMemoryStream FInner;
};

// An entry's bytes past its icon's end are skipped, not kept, from a memory stream and from any other.
TEST(IconListBlock, EveryStreamReadsTheSameIconsAndSkipsBytesPastAnIcon) {
    auto red = SolidIconFile(0xFFFF0000), blue = SolidIconFile(0xFF0000FF);
    std::vector<std::uint8_t> block;
    Put32(block, 2);
    Put32(block, static_cast<std::uint32_t>(red.size() + 3));
    block.insert(block.end(), red.begin(), red.end());
    block.insert(block.end(), {9, 9, 9});
    Put32(block, static_cast<std::uint32_t>(blue.size()));
    block.insert(block.end(), blue.begin(), blue.end());
    TZolvaIconList fromMemory, fromOther;
    Read(fromMemory, block);
    TReadOnlyStream other(block);
    fromOther.ReadData(other);
    for (TZolvaIconList* l : {&fromMemory, &fromOther}) {
        ASSERT_EQ(l->GetCount(), 2);
        EXPECT_EQ(l->Get(0)->Image(), red);
        EXPECT_EQ(l->Get(1)->Image(), blue);
    }
}

// A damaged block is refused at read with an error that names the fault, and the list stays as it
// was: no entry of the block is kept, no notification sent.
TEST(IconListBlock, DamagedBlocksNameTheFaultAndLeaveTheListAsItWas) {
    auto ico = SolidIconFile(0xFFFF0000);
    std::vector<std::uint8_t> good;  // three entries: icon, null, icon
    Put32(good, 3);
    Put32(good, static_cast<std::uint32_t>(ico.size()));
    good.insert(good.end(), ico.begin(), ico.end());
    Put32(good, 0);
    Put32(good, static_cast<std::uint32_t>(ico.size()));
    const std::size_t third = good.size();
    good.insert(good.end(), ico.begin(), ico.end());

    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n)); };
    std::vector<std::uint8_t> huge = cut(third);
    std::uint32_t claim = 0x7FFFFFF0;  // far more than is there: must not be allocated
    std::memcpy(huge.data() + third - 4, &claim, 4);
    std::vector<std::uint8_t> badIcon = good;
    badIcon[third + 2] = 7;  // the third icon's file type is no longer "icon"
    std::vector<std::uint8_t> shortSize = good;  // the first icon's last 10 bytes lie past its size
    const auto shorter = static_cast<std::uint32_t>(ico.size() - 10);
    std::memcpy(shortSize.data() + 4, &shorter, 4);

    std::vector<std::uint8_t> negative = good;  // a count of 0x80000000
    const std::uint32_t sign = 0x80000000u;
    std::memcpy(negative.data(), &sign, 4);
    std::vector<std::uint8_t> tooMany = good;  // more entries than 4-byte sizes fit in the block
    const auto many = static_cast<std::uint32_t>(good.size() / 4);
    std::memcpy(tooMany.data(), &many, 4);
    std::vector<std::uint8_t> junk = good;  // bytes after the last entry
    junk.insert(junk.end(), 1000, 0x55);

    struct Case { const char* What; std::vector<std::uint8_t> Bytes; const char* Says; bool Graphic; };
    std::vector<Case> cases = {
        {"no count", cut(2), "entry count", false},
        {"negative count", negative, "the entry count -2147483648 is negative", false},
        {"more entries than fit", tooMany, "entries cannot fit", false},
        {"bytes after the last entry", junk, "1000 bytes follow the last of its 3 entries", false},
        {"icon bytes cut short", cut(third + 100), "entry 2", false},
        {"data size cut short", cut(third - 2), "entry 2", false},
        {"size beyond the block", huge, "entry 2", false},
        {"unloadable icon bytes", badIcon, "", true},
        {"icon running into the next entry", shortSize, "", true},
    };
    // A memory stream hands out its bytes in place, another stream only reads them: both refuse alike.
    for (bool inPlace : {true, false}) {
        for (auto& c : cases) {
            SCOPED_TRACE(inPlace ? "memory stream" : "reading stream");
            TZolvaIconList l;
            auto blue = SolidIcon(0xFF0000FF);
            l.Add(blue.get());
            int notified = 0;
            l.OnChange = [&](TObject*) { ++notified; };
            try {
                if (inPlace) {
                    Read(l, c.Bytes);
                } else {
                    TReadOnlyStream other(c.Bytes);
                    l.ReadData(other);
                }
                ADD_FAILURE() << c.What << ": no error";
            } catch (const EReadError& e) {
                EXPECT_FALSE(c.Graphic) << c.What;
                EXPECT_NE(e.Message().find(c.Says), std::string::npos) << c.What << ": " << e.Message();
            } catch (const EInvalidGraphic&) {
                EXPECT_TRUE(c.Graphic) << c.What;
            }
            ASSERT_EQ(l.GetCount(), 1) << c.What;
            EXPECT_EQ(l.Get(0)->Image(), blue->Image()) << c.What;
            EXPECT_EQ(notified, 0) << c.What;
        }
    }
}

// Records what the list asks to be stored.
class TStoreProbe : public TFiler {
public:
    bool Stored = false;
    std::string Name;
    void DefineProperty(const std::string&, const std::function<void(TReader&)>&,
                        const std::function<void(TWriter&)>&, bool) override {
        ADD_FAILURE() << "the icon list defines a binary property only";
    }
    void DefineIntegerProperty(const std::string&, const std::function<void(std::int32_t)>&,
                               const std::function<std::int64_t()>&, bool) override {
        ADD_FAILURE() << "the icon list defines a binary property only";
    }
    void DefineBinaryProperty(const std::string& N, const std::function<void(TStream&)>&,
                              const std::function<void(TStream&)>&, bool HasData) override {
        Name = N;
        Stored = HasData;
    }
};

TEST(IconListBlock, StoreRuleWithAndWithoutAncestor) {
    auto red = SolidIcon(0xFFFF0000);
    auto make = [&](std::string shape) {  // 'i' an icon, 'n' a null entry
        auto l = std::make_unique<TZolvaIconList>();
        for (char c : shape) c == 'i' ? l->Add(red.get()) : l->AddIcon(nullptr);
        return l;
    };
    struct Case { const char* Mine; const char* Ancestor; bool Stored; };
    std::vector<Case> cases = {
        {"", nullptr, false},   {"n", nullptr, true},  {"i", nullptr, true},
        {"nn", "nn", false},    {"ni", "nn", true},    {"nn", "in", true},
        {"", "i", false},       {"n", "nn", true},     {"", "", false},
    };
    for (auto& c : cases) {
        auto mine = make(c.Mine);
        std::unique_ptr<TZolvaIconList> ancestor = c.Ancestor ? make(c.Ancestor) : nullptr;
        TStoreProbe filer;
        filer.SetAncestor(ancestor.get());
        mine->DefineProperties(filer);
        EXPECT_EQ(filer.Name, "Icons");
        EXPECT_EQ(filer.Stored, c.Stored) << "'" << c.Mine << "' against " << (c.Ancestor ? c.Ancestor : "none");
    }
}

} // namespace
