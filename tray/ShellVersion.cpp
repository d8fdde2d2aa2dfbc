#include "tray/ShellVersion.h"

#include <windows.h>

#include <new>
#include <vector>

#include "vcl/win/WinApi.h"

bool IsFileVersionNewer(const std::string& FileName, std::uint16_t Major, std::uint16_t Minor,
                        std::uint16_t Release, std::uint16_t Build) {
    DWORD size = win::GetFileVersionInfoSizeA(FileName.c_str(), nullptr);
    if (size == 0) return false;
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!win::GetFileVersionInfoA(FileName.c_str(), 0, size, buffer.data())) return false;
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!win::VerQueryValueA(buffer.data(), "\\", reinterpret_cast<void**>(&info), &length) || !info)
        return false;
    const std::uint16_t file[4] = {HIWORD(info->dwFileVersionMS), LOWORD(info->dwFileVersionMS),
                                   HIWORD(info->dwFileVersionLS), LOWORD(info->dwFileVersionLS)};
    const std::uint16_t given[4] = {Major, Minor, Release, Build};
    for (int i = 0; i < 4; ++i)
        if (file[i] != given[i]) return file[i] > given[i];
    return false;
}
