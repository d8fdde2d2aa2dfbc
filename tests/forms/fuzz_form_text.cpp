// Arbitrary bytes as a text form. Only the class library's own exceptions may come out, what the
// text converter accepts must come back identical through text and binary again, and the format
// test must call it text, whatever white space leads it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    RegisterTestClasses();
    TReadOnlyMemoryStream sniffed(Data, static_cast<std::int64_t>(Size));
    TFormFormat format = TestFormFormat(sniffed);
    if (sniffed.Position() != 0) std::abort();
    TMemoryStream binary;
    try {
        TReadOnlyMemoryStream in(Data, static_cast<std::int64_t>(Size));
        ObjectTextToBinary(in, binary);
    } catch (const Exception&) {
        return 0;
    }
    if (format != TFormFormat::ffText) std::abort();
    TMemoryStream text, again;
    binary.SetPosition(0);
    ObjectBinaryToText(binary, text);  // must not fail on what text produced
    text.SetPosition(0);
    ObjectTextToBinary(text, again);
    if (again.Bytes() != binary.Bytes()) std::abort();
    try {
        binary.SetPosition(0);
        TTestRoot root;
        ReadComponentFromStream(binary, &root);
    } catch (const Exception&) {
    }
    return 0;
}
