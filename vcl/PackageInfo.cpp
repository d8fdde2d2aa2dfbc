/*
 * Turns the text of a package's information resource into a TPackageInfo, or raises EPackageError
 * at the first thing that does not fit. ParsePackageInfo checks size and characters, then the
 * header line, then takes the remaining lines one by one through Words, which splits at white
 * space. Flags and units must each appear on exactly one line; required packages may fill several
 * lines or none.
 */
#include "vcl/PackageInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "vcl/Classes.h"

namespace {
// Checked before the text is copied, so an oversized resource costs no allocation.
constexpr std::size_t MaxPackageInfoSize = 64 * 1024;

[[noreturn]] void BadInfo(const std::string& Why) { throw EPackageError("Invalid package information: " + Why); }

bool IsIdentifier(const std::string& s) {
    if (s.empty() || s.size() > 255 || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

// At most six digits pass, so the largest value is 999999 and atoi cannot overflow an int.
int ParseVersion(const std::string& s) {
    if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        BadInfo("version \"" + s + "\"");
    return std::atoi(s.c_str());
}

std::vector<std::string> Words(const std::string& Line) {
    std::istringstream in(Line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}
} // namespace

TPackageInfo ParsePackageInfo(const char* Data, std::size_t Size) {
    if (Size > MaxPackageInfoSize) BadInfo("too large");
    std::string text(Data, Size);
    while (!text.empty() && text.back() == '\0') text.pop_back();  // resources may be padded
    // Padding is gone by now, so a zero byte still found here lies inside the text and is refused.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 && c != '\n' && c != '\r' && c != '\t'; }))
        BadInfo("not text");
    std::istringstream lines(text);
    std::string line;
    // Comparing words instead of the raw line lets extra spaces and the "\r" of a CRLF line pass.
    if (!std::getline(lines, line) || Words(line) != std::vector<std::string>{"package-info", "1"})
        BadInfo("no \"package-info 1\" header");
    TPackageInfo info;
    bool flags = false, contains = false;
    while (std::getline(lines, line)) {
        std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        const std::string& key = w[0];
        // A second flags line fails this test and ends in the error branch below; contains works
        // alike.
        if (key == "flags" && !flags) {
            flags = true;
            bool package = false;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (w[i] == "package") package = true;
                else if (w[i] == "design-only") info.DesignOnly = true;
                else if (w[i] == "run-only") info.RunOnly = true;
                else BadInfo("unknown flag \"" + w[i] + "\"");
            }
            if (!package) BadInfo("not marked as a package");
            if (info.DesignOnly && info.RunOnly) BadInfo("both design-only and run-only");
        } else if (key == "requires" && w.size() == 3 && IsIdentifier(w[1])) {
            info.Requires.push_back({w[1], ParseVersion(w[2])});
        } else if (key == "contains" && !contains && w.size() > 1) {
            contains = true;
            for (std::size_t i = 1; i < w.size(); ++i) {
                if (!IsIdentifier(w[i])) BadInfo("unit name \"" + w[i] + "\"");
                // Unit names differing only in case count as the same: "Unit1" and "UNIT1" clash.
                for (const std::string& u : info.Contains)
                    if (SameText(u, w[i])) BadInfo("unit " + w[i] + " listed twice");
                info.Contains.push_back(w[i]);
            }
        } else {
            BadInfo("line \"" + line + "\"");
        }
    }
    if (!flags) BadInfo("no flags");
    if (!contains) BadInfo("no units");
    return info;
}
