// Arbitrary (S, OldText, NewText) into Replace: it must end (a hang is a libFuzzer timeout), leave no
// occurrence behind when every replacement shortens the string, and never grow the string by more
// than one NewText per occurrence that S held.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "utils/ZolvaUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // Two zero bytes split the input into its three strings.
    std::string parts[3];
    int part = 0;
    for (std::size_t i = 0; i < Size; ++i) {
        if (Data[i] == 0 && part < 2) ++part;
        else parts[part] += static_cast<char>(Data[i]);
    }
    const std::string &s = parts[0], &oldText = parts[1], &newText = parts[2];
    const std::string result = Replace(s, oldText, newText);
    if (oldText.empty()) {
        if (result != s) std::abort();
        return 0;
    }
    if (newText.size() < oldText.size()) {
        if (result.find(oldText) != std::string::npos) std::abort();
    } else if (result.size() > s.size() + (s.size() / oldText.size()) * (newText.size() - oldText.size())) {
        std::abort();
    }
    return 0;
}
