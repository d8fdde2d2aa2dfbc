#include "utils/ZolvaUtils.h"

#ifdef _WIN32
#include "vcl/win/Application.h"
#include "vcl/win/WinApi.h"
#endif

std::int32_t Min(std::int32_t A, std::int32_t B) { return B > A ? A : B; }
std::int32_t Max(std::int32_t A, std::int32_t B) { return B < A ? A : B; }

std::string Replace(std::string S, const std::string& OldText, const std::string& NewText) {
    if (OldText.empty()) return S;
    // A replacement that shrinks the string is searched again from where a new occurrence could
    // begin, so the result is as if every search started at the beginning. One that does not
    // shrink it could form new occurrences with the text before it for ever (a, ab -> bbaa), so
    // the search goes on behind the inserted text: each step then leaves less string to search.
    const bool shrinks = NewText.size() < OldText.size();
    std::size_t from = 0;
    for (std::size_t at; (at = S.find(OldText, from)) != std::string::npos;) {
        S.replace(at, OldText.size(), NewText);
        if (!shrinks) {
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
