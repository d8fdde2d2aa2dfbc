// Converts form files between the text form that people edit and the binary form that programs
// read: formconv totext IN OUT, formconv tobinary IN OUT. Bad input: a message and exit code 1.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <string>

#include "vcl/FormText.h"
#include "vcl/SafeFile.h"
#include "vcl/Streams.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: formconv totext|tobinary IN OUT\n");
    return 2;
}

// Takes what is written and keeps none of it: the check of a binary form reads it to the end.
class TDiscardStream : public TStream {
public:
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void*, std::int64_t Count) override { return Count; }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
    void SetSize(std::int64_t) override {}
};

bool SameFile(const std::string& A, const std::string& B) {
    std::error_code error;
    return std::filesystem::equivalent(A, B, error);
}

// The form streams from the input file to the output file: neither is held in memory whole (only a
// text form converted to text again goes through its binary form in memory).
void Convert(bool ToText, const std::string& Out, TStream& Source) {
    TFormFormat format = TestFormFormat(Source);
    if (format == TFormFormat::ffUnknown)
        throw EReadError("Not a form file (neither \"TPF0\" nor an object declaration)");
    // Input already in the wanted form is checked and copied through the converter, so the
    // output is always well-formed. A damaged binary form is refused before anything is written.
    TMemoryStream binary;
    if (format == TFormFormat::ffBinary && !ToText) {
        TDiscardStream nowhere;
        ObjectBinaryToText(Source, nowhere);
    } else if (format == TFormFormat::ffText && ToText) {
        ObjectTextToBinary(Source, binary);
        binary.SetPosition(0);
    }
    // The output goes to a temporary file beside it and replaces it only once written whole: bad
    // text found while streaming, or a failed write, leaves the old file as it was.
    TSafeFileStream result(Out);
    if (format == TFormFormat::ffBinary && !ToText) result.CopyFrom(Source, 0);
    else if (ToText) ObjectBinaryToText(format == TFormFormat::ffText ? binary : Source, result);
    else ObjectTextToBinary(Source, result);  // what the text converter writes, the binary reader reads
    result.Commit();
}

void Convert(bool ToText, const std::string& In, const std::string& Out) {
    TFileStream source(In, fmOpenRead);
    if (!SameFile(In, Out)) return Convert(ToText, Out, source);
    // The input is read whole first: a file that is still open cannot be replaced everywhere.
    TMemoryStream whole;
    whole.LoadFromStream(source);
    Convert(ToText, Out, whole);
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
