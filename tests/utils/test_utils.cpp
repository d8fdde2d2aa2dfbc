#include <gtest/gtest.h>

#include "utils/ZolvaUtils.h"

#ifdef _WIN32
#include <windows.h>

#include <fstream>
#endif

namespace {

TEST(MinMax, CompareAsSignedNumbers) {
    struct Case { std::int32_t A, B, Min, Max; };
    for (auto c : std::vector<Case>{{3, 7, 3, 7}, {-5, 2, -5, 2}, {4, 4, 4, 4}, {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX}}) {
        EXPECT_EQ(Min(c.A, c.B), c.Min);
        EXPECT_EQ(Min(c.B, c.A), c.Min);
        EXPECT_EQ(Max(c.A, c.B), c.Max);
        EXPECT_EQ(Max(c.B, c.A), c.Max);
    }
}

TEST(Replace, ReplacesEveryOccurrenceIncludingOnesItForms) {
    struct Case { const char *S, *Old, *New, *Result; };
    std::vector<Case> cases = {
        {"Version %COMPONENTVERSION%", "%COMPONENTVERSION%", "1.3", "Version 1.3"},
        {"aXbXc", "X", "Y", "aYbYc"},
        {"aabb", "ab", "", ""},
        {"xaaay", "aa", "a", "xay"},
        {"ABC", "b", "x", "ABC"},
        {"ABC", "", "x", "ABC"},
        {"", "a", "b", ""},
        {"aaab", "ab", "b", "b"},
    };
    for (auto& c : cases) EXPECT_EQ(Replace(c.S, c.Old, c.New), c.Result) << c.S << " / " << c.Old;
    std::string original = "keep %X%";
    Replace(original, "%X%", "y");
    EXPECT_EQ(original, "keep %X%");
}

// A replacement that does not shorten the string could form a new occurrence with the text before
// it at every step ("aab": ab -> bbaa gives abbaa, bbaabaa, ...); these pairs end, each original
// occurrence replaced once.
TEST(Replace, NonShorteningReplacementsEndAndReplaceEachOriginalOnce) {
    struct Case { const char *S, *Old, *New, *Result; };
    std::vector<Case> cases = {
        {"a", "a", "aa", "aa"},
        {"xax-a", "a", "bab", "xbabx-bab"},
        {"%V%%V%", "%V%", "[%V%]", "[%V%][%V%]"},
        {"aab", "ab", "bbaa", "abbaa"},
        {"aab", "ab", "ba", "aba"},
        {"aabab", "ab", "bba", "abbabba"},
        {"xxyy", "xy", "yx", "xyxy"},
    };
    for (auto& c : cases) EXPECT_EQ(Replace(c.S, c.Old, c.New), c.Result) << c.S;
}

#ifdef _WIN32
// Closes the program the shell started for a document, so nothing outlives the test.
BOOL CALLBACK CloseIfOwnedBy(HWND w, LPARAM pid) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == static_cast<DWORD>(pid)) PostMessageA(w, WM_CLOSE, 0, 0);
    return TRUE;
}
void CloseWindowsOf(DWORD pid) { EnumWindows(CloseIfOwnedBy, static_cast<LPARAM>(pid)); }

// Windows maps .txt to its text editor; a Wine prefix made without the browser component lacks that
// one line, so the test puts it back while it runs.
class TTextAssociation {
public:
    TTextAssociation() {
        char value[64] = {};
        LONG size = sizeof value;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ".txt", value, &size) == ERROR_SUCCESS && value[0]) return;
        FAdded = RegSetValueA(HKEY_CLASSES_ROOT, ".txt", REG_SZ, "txtfile", 7) == ERROR_SUCCESS;
    }
    ~TTextAssociation() {
        if (FAdded) RegDeleteKeyA(HKEY_CLASSES_ROOT, ".txt");
    }

private:
    bool FAdded = false;
};

TEST(FileShellOpen, ReportsFailureOnlyWhenTheShellCannotOpen) {
    TTextAssociation association;
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string doc = std::string(dir) + "lumivor-open-me.txt";
    std::ofstream(doc) << "hello\n";
    EXPECT_FALSE(FileShellOpen(doc));
    EXPECT_TRUE(FileShellOpen(std::string(dir) + "no-such-file-here.xyz"));
    // The editor the shell started is closed again.
    for (int i = 0; i < 50; ++i) {
        HWND w = FindWindowA("Notepad", nullptr);
        if (w) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            CloseWindowsOf(pid);
            break;
        }
        Sleep(100);
    }
    DeleteFileA(doc.c_str());
}
#endif

} // namespace
