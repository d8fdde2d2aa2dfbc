// 64-bit positions in a C library file on every system: a plain long is 32 bits on Windows, even in
// 64-bit programs, and would read a file of 4 GiB and more as a small one.
#pragma once
#include <cstdint>
#include <cstdio>

namespace vcl_file {

// Moves File's position as fseek does (Whence is SEEK_SET, SEEK_CUR or SEEK_END); true when it moved.
inline bool SeekFile(std::FILE* File, std::int64_t Offset, int Whence) {
#ifdef _WIN32
    return ::_fseeki64(File, Offset, Whence) == 0;
#else
    static_assert(sizeof(off_t) == 8, "file positions need 64 bits");
    return ::fseeko(File, static_cast<off_t>(Offset), Whence) == 0;
#endif
}

// File's position in bytes from its start, or -1 when the system cannot tell.
inline std::int64_t TellFile(std::FILE* File) {
#ifdef _WIN32
    return ::_ftelli64(File);
#else
    return static_cast<std::int64_t>(::ftello(File));
#endif
}

} // namespace vcl_file
