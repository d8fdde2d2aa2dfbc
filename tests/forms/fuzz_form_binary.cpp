// Arbitrary bytes as a binary form: to text, and into a root of the test classes. Only the class
// library's own exceptions may come out.
#include <cstddef>
#include <cstdint>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    RegisterTestClasses();
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        TMemoryStream text;
        ObjectBinaryToText(in, text);
    } catch (const Exception&) {
    }
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        TTestRoot root;
        ReadComponentFromStream(in, &root);
    } catch (const Exception&) {
    }
    return 0;
}
