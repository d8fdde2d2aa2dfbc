// The system clipboard's plain text, as the designer's Cut, Copy and Paste use it: UTF-8 text of
// the class library in, UTF-8 out, kept as Unicode text so that any editor pastes it as it is.
#pragma once
#include <windows.h>

#include <string>

// Puts Text on the clipboard for Owner, replacing what it held. Raises EOSError when the
// clipboard cannot be opened or takes no data.
void SetClipboardText(HWND Owner, const std::string& Text);
// The clipboard's text; empty when it holds none. Raises EOSError when it cannot be opened.
std::string GetClipboardText(HWND Owner);
