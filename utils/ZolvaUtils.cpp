#include "utils/ZolvaUtils.h"

#ifdef _WIN32
#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"
#endif

std::int32_t Min(std::int32_t A, std::int32_t B) { return B > A ? A : B; }
std::int32_t Max(std::int32_t A, std::int32_t B) { return B < A ? A : B; }

std::string Replace(std::string S, const std::string& OldText, const std::string& NewText) {
    if (OldText.empty()) return S;
    // When NewText holds OldText, a search that went back over the insertion would find it again
    // for ever; then the search goes on behind the inserted text.
    const bool reinserts = NewText.find(OldText) != std::string::npos;
    std::size_t from = 0;
    for (std::size_t at; (at = S.find(OldText, from)) != std::string::npos;) {
        S.replace(at, OldText.size(), NewText);
        if (reinserts) {
            from = at + NewText.size();
        } else {
            // The text before the replaced one held no occurrence, so a new one can only begin
            // where its last bytes meet the insertion.
            from = at >= OldText.size() - 1 ? at - (OldText.size() - 1) : 0;
        }
    }
    return S;
}

#ifdef _WIN32
bool FileShellOpen(const std::string& FileName) {
    HINSTANCE result = win::ShellExecuteA(Application->Handle(), "open", FileName.c_str(), nullptr,
                                          nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) <= 32;
}
#endif
