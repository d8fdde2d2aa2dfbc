// The libraries a program loads lie where their files ask (a relocated image has every page with a
// relocation written) and are page-aligned in their files (Wine reads an unaligned section into
// private memory instead of mapping it).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vcl/win/Handles.h"

namespace {
struct TFileLayout {
    ULONGLONG ImageBase = 0;
    DWORD FileAlignment = 0;
};

// The preferred base and the file alignment that the file of the loaded Module holds.
TFileLayout FileLayoutOf(HMODULE Module) {
    char path[MAX_PATH] = "";
    const DWORD n = ::GetModuleFileNameA(Module, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return {};
    HANDLE h = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    win::unique_kernel_handle file(h);
    std::vector<char> head(4096);
    DWORD got = 0;
    if (!::ReadFile(file.get(), head.data(), DWORD(head.size()), &got, nullptr)) return {};
    IMAGE_DOS_HEADER dos;
    std::memcpy(&dos, head.data(), sizeof dos);
    IMAGE_NT_HEADERS nt;
    if (dos.e_lfanew < 0 || std::size_t(dos.e_lfanew) + sizeof nt > got) return {};
    std::memcpy(&nt, head.data() + dos.e_lfanew, sizeof nt);
    return {nt.OptionalHeader.ImageBase, nt.OptionalHeader.FileAlignment};
}

TEST(ImageLayout, TheLibrariesLieAtTheirOwnBasesAndArePageAlignedInTheirFiles) {
#ifdef _WIN64
    const char* libgcc = "libgcc_s_seh-1.dll";
#else
    const char* libgcc = "libgcc_s_dw2-1.dll";
#endif
    // lumivor.dll is loaded after user32.dll, which it once overlapped.
    for (const char* name : {"vcl.dll", "lumivor.dll", "libstdc++-6.dll", libgcc, "libwinpthread-1.dll"}) {
        win::unique_hmodule module(::LoadLibraryA(name));
        ASSERT_TRUE(module) << name;
        const TFileLayout layout = FileLayoutOf(module.get());
        ASSERT_NE(layout.FileAlignment, 0u) << name << ": its file's header was not read";
        EXPECT_EQ(reinterpret_cast<ULONGLONG>(module.get()), layout.ImageBase) << name << " was relocated";
        EXPECT_EQ(layout.FileAlignment, 0x1000u) << name;
    }
}
} // namespace
