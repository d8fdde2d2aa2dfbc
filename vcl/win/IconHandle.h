// Icon handles made from icon file images by the system's own icon routines, and the size an icon
// shows at. TIcon's handles (vcl/IconGraphic.h) are made here too: this is its Windows half.
#pragma once
#include <windows.h>

#include <cstdint>
#include <span>

#include "vcl/IconGraphic.h"
#include "vcl/win/Handles.h"

// An icon handle made from an icon file image at Width x Height, by one rule for every size (the
// shell's small icon, a control's image): the entry Windows chooses when it is of that size;
// otherwise the nearest larger image (the depth Windows chooses), shrunk by area
// (vcl/win/IconScaling.h), never a smaller one grown; only an icon with nothing larger is grown, by
// Windows. Raises EInvalidGraphic when Windows cannot make it.
win::unique_hicon CreateIconHandle(std::span<const std::uint8_t> Image, int Width, int Height);
// The size an icon shows at in a place of Width x Height: that of the image Windows chooses for the
// place, made smaller, keeping its shape, where it does not fit. An empty icon shows at 0 x 0.
SIZE IconSizeFor(const TIcon& Icon, int Width, int Height);
