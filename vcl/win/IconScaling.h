// A Windows icon at a size smaller than any image its file has of that size: the nearest larger
// image, shrunk with an area filter. Windows' own scaling (CreateIconFromResourceEx at another size)
// picks pixels, which drops or doubles an icon's edges and thin lines.
#pragma once
#include <windows.h>

#include "vcl/win/Handles.h"

// An icon of Width x Height made from Source, an icon of SourceWidth x SourceHeight (each at least
// Width and Height), drawn at its own size and shrunk by area; partly covered edges get partial
// alpha. Null when Windows cannot draw or make it.
win::unique_hicon CreateShrunkIcon(HICON Source, int SourceWidth, int SourceHeight, int Width, int Height);
