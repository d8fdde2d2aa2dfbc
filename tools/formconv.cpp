// Converts form files between the text form that people edit and the binary form that programs
// read: formconv totext IN OUT, formconv tobinary IN OUT. Bad input: a message and exit code 1.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "vcl/FormText.h"
#include "vcl/Streams.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: formconv totext|tobinary IN OUT\n");
    return 2;
}

void Convert(bool ToText, const std::string& In, const std::string& Out) {
    TMemoryStream source, result;
    source.LoadFromFile(In);
    TFormFormat format = TestFormFormat(source);
    // Either direction accepts input already in the wanted form: it is checked and copied through
    // the converter both ways, so the output is always well-formed.
    if (format == TFormFormat::ffUnknown)
        throw EReadError("Not a form file (neither \"TPF0\" nor an object declaration)");
    TMemoryStream binary;
    if (format == TFormFormat::ffText) ObjectTextToBinary(source, binary);
    else binary.LoadFromStream(source);
    binary.SetPosition(0);
    if (ToText) ObjectBinaryToText(binary, result);
    else {
        TMemoryStream check;
        ObjectBinaryToText(binary, check);  // refuses a damaged binary form before it is copied
        result.LoadFromStream(binary);
    }
    result.SaveToFile(Out);
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Usage();
#ifdef SIGXFSZ
    // Past a file size limit a write fails and is reported; the signal would end the program
    // before it could remove its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    bool toText = std::strcmp(argv[1], "totext") == 0;
    if (!toText && std::strcmp(argv[1], "tobinary") != 0) return Usage();
    try {
        Convert(toText, argv[2], argv[3]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "formconv: %s: %s: %s\n", argv[2], e.ClassName(), e.Message().c_str());
        return 1;
    }
    return 0;
}
