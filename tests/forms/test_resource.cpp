#include <gtest/gtest.h>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/win/ResourceStream.h"

namespace {

// TESTFORM is tests/data/forms/small.txt, converted and linked in by the build.
TEST(ResourceStream, ReadsTheFormLinkedIntoTheProgram) {
    RegisterTestClasses();
    TMemoryStream text, binary;
    text.LoadFromFile(std::string(LUMIVOR_TEST_DATA) + "/forms/small.txt");
    ObjectTextToBinary(text, binary);
    TResourceStream res(GetModuleHandleA(nullptr), "TESTFORM", MAKEINTRESOURCEA(10));
    ASSERT_EQ(res.Size(), binary.Size());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(res.Size()));
    res.ReadBuffer(bytes.data(), res.Size());
    EXPECT_EQ(bytes, binary.Bytes());
    EXPECT_THROW(res.Write("x", 1), EStreamError);

    TTestRoot root;
    ReadComponentRes("TESTFORM", &root);
    EXPECT_EQ(root.Name(), "Small1");
    EXPECT_EQ(root.Count, 7);
    EXPECT_EQ(root.Title, "from a resource");
    ASSERT_NE(root.Widget1, nullptr);
    EXPECT_EQ(root.Buddy, root.Widget1);

    try {
        TResourceStream missing(GetModuleHandleA(nullptr), "NOSUCHFORM", MAKEINTRESOURCEA(10));
        ADD_FAILURE() << "no error";
    } catch (const EResNotFound& e) {
        EXPECT_EQ(e.Message(), "Resource NOSUCHFORM not found");
    }
}

} // namespace
