/// \file
/// Small routines the package exports for its own units and for applications.
#pragma once
#include <cstdint>
#include <string>

std::int32_t Min(std::int32_t A, std::int32_t B);  ///< the smaller of A and B
std::int32_t Max(std::int32_t A, std::int32_t B);  ///< the larger of A and B

/// S with every occurrence of OldText replaced by NewText, including occurrences that a shortening
/// replacement forms with the text around it. A NewText at least as long as OldText is searched on
/// behind each insertion, so Replace ends on every input. An empty OldText is never found.
std::string Replace(std::string S, const std::string& OldText, const std::string& NewText);

#ifdef _WIN32
/// Hands FileName to the shell to open; true when the shell reported that it could not.
bool FileShellOpen(const std::string& FileName);
#endif
