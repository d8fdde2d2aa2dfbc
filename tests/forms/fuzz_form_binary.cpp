// Arbitrary bytes as a binary form: to text, and into a root of the test classes. Only the class
// library's own exceptions may come out. What converts to text must come back through binary to the
// same text, and the format test must call what converted a binary form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"

namespace {
std::string Bytes(const TMemoryStream& m) { return std::string(m.Bytes().begin(), m.Bytes().end()); }

// Binary to text to binary to text: the text is a fixed point, and so is the second binary form,
// which is the text's conversion: the same text converts to the same bytes, so converting it again
// would check nothing more.
void ThereAndBack(TMemoryStream& Text) {
    TMemoryStream binary, again;
    Text.SetPosition(0);
    ObjectTextToBinary(Text, binary);  // must not fail on what binary produced
    binary.SetPosition(0);
    ObjectBinaryToText(binary, again);
    if (Bytes(again) != Bytes(Text)) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    RegisterTestClasses();
    TReadOnlyMemoryStream sniffed(Data, static_cast<std::int64_t>(Size));
    TFormFormat format = TestFormFormat(sniffed);
    if (sniffed.Position() != 0) std::abort();
    TMemoryStream text;
    bool converted = false;
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        ObjectBinaryToText(in, text);
        converted = true;
    } catch (const Exception&) {
    }
    if (converted) {
        if (format != TFormFormat::ffBinary) std::abort();
        ThereAndBack(text);
    }
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        TTestRoot root;
        ReadComponentFromStream(in, &root);
    } catch (const Exception&) {
    }
    return 0;
}
