/*
 * Carries text between the library's UTF-8 and the clipboard's UTF-16, which lives in a global
 * memory block. Writing fills the block before the clipboard is opened, so a failed allocation
 * leaves the old contents in place. Scope guards close the clipboard and unlock the block on every
 * way out, exceptions included.
 */
#include "apps/designer/ClipboardText.h"

#include <cstring>

#include "vcl/SysUtils.h"
#include "vcl/Utf8.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"

namespace {

// Reads the last error itself, so call it straight after the call that failed. What is the verb of
// the message, as in "Cannot open the clipboard".
[[noreturn]] void RaiseClipboardError(const char* What) {
    throw EOSError(Format("Cannot %s the clipboard (error %lu)", What, win::GetLastError()));
}

// The clipboard, open for one scope.
class TOpenClipboard {
public:
    explicit TOpenClipboard(HWND Owner) {
        // A throw here means the destructor does not run, so only a successful open is closed.
        if (!win::OpenClipboard(Owner)) RaiseClipboardError("open");
    }
    ~TOpenClipboard() { win::CloseClipboard(); }
    TOpenClipboard(const TOpenClipboard&) = delete;
    TOpenClipboard& operator=(const TOpenClipboard&) = delete;
};

// The locked bytes of a global block, unlocked when the scope ends.
template <class T> class TGlobalLock {
public:
    explicit TGlobalLock(HGLOBAL Block) : FBlock(Block), FData(static_cast<T*>(win::GlobalLock(Block))) {}
    ~TGlobalLock() {
        if (FData) win::GlobalUnlock(FBlock);
    }
    TGlobalLock(const TGlobalLock&) = delete;
    TGlobalLock& operator=(const TGlobalLock&) = delete;
    T* get() const { return FData; }

private:
    HGLOBAL FBlock;
    T* FData;
};

} // namespace

void SetClipboardText(HWND Owner, const std::string& Text) {
    const std::u16string wide = utf8::ToUtf16(Text);
    // One more unit for the closing zero: "ab" takes 3 * 2 = 6 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(char16_t);
    // A movable global block, ours until the clipboard takes it.
    win::unique_hglobal block(win::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!block) RaiseClipboardError("make room for");
    {
        // The inner scope unlocks the block before SetClipboardData receives it.
        TGlobalLock<char16_t> data(block.get());
        if (!data.get()) RaiseClipboardError("make room for");
        std::memcpy(data.get(), wide.c_str(), bytes);
    }
    TOpenClipboard open(Owner);
    if (!win::EmptyClipboard()) RaiseClipboardError("empty");
    // On failure the block is still ours and is freed by its holder; after success, freeing it
    // would pull the memory from under the clipboard.
    if (!win::SetClipboardData(CF_UNICODETEXT, block.get())) RaiseClipboardError("write to");
    block.release();  // the clipboard's now
}

std::string GetClipboardText(HWND Owner) {
    TOpenClipboard open(Owner);
    // This handle belongs to the clipboard: it is locked and read but not freed, and the text is
    // copied out before the clipboard closes.
    HANDLE block = win::GetClipboardData(CF_UNICODETEXT);
    if (!block) return {};
    TGlobalLock<const char16_t> data(block);
    if (!data.get()) return {};
    // The block's size bounds the search, in case its text has no closing zero; it can also be
    // larger than the text.
    const std::size_t limit = win::GlobalSize(block) / sizeof(char16_t);
    std::size_t length = 0;
    while (length < limit && data.get()[length]) ++length;
    return utf8::FromUtf16(std::u16string_view(data.get(), length));
}
