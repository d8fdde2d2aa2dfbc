// The cursors of controls: the system's for each cursor number, and the names form files use.
#include <vector>

#include "vcl/Classes.h"
#include "vcl/win/Cursors.h"
#include "vcl/win/Handles.h"
#include "vcl/win/WinApi.h"
#include "vcl/win/WindowClass.h"

namespace {

struct TCursorName {
    TCursor Cursor;
    const char* Name;
    LPCSTR System;
};
const TCursorName CursorNames[] = {
    {crDefault, "crDefault", IDC_ARROW}, {crNone, "crNone", nullptr}, {crArrow, "crArrow", IDC_ARROW},
    {crCross, "crCross", IDC_CROSS}, {crIBeam, "crIBeam", IDC_IBEAM}, {crSizeNESW, "crSizeNESW", IDC_SIZENESW},
    {crSizeNS, "crSizeNS", IDC_SIZENS}, {crSizeNWSE, "crSizeNWSE", IDC_SIZENWSE}, {crSizeWE, "crSizeWE", IDC_SIZEWE},
    {crUpArrow, "crUpArrow", IDC_UPARROW}, {crHourGlass, "crHourGlass", IDC_WAIT}, {crDrag, "crDrag", IDC_ARROW},
    {crNoDrop, "crNoDrop", IDC_NO}, {crHSplit, "crHSplit", IDC_SIZEWE}, {crVSplit, "crVSplit", IDC_SIZENS},
    {crMultiDrag, "crMultiDrag", IDC_ARROW}, {crNo, "crNo", IDC_NO}, {crAppStart, "crAppStart", IDC_APPSTARTING},
    {crHelp, "crHelp", IDC_HELP}, {crHandPoint, "crHandPoint", IDC_HAND}, {crSizeAll, "crSizeAll", IDC_SIZEALL},
};

// The drag cursor: an arrow with a sheet below it, white with a black outline.
win::unique_hcursor MakeDragCursor() {
    constexpr int side = 32, stride = side / 8;
    std::vector<BYTE> andMask(side * stride, 0xFF), xorMask(side * stride, 0);
    auto put = [&](int x, int y, bool white) {
        andMask[y * stride + x / 8] &= BYTE(~(0x80 >> (x % 8)));
        if (white) xorMask[y * stride + x / 8] |= BYTE(0x80 >> (x % 8));
    };
    for (int y = 0; y <= 12; ++y)
        for (int x = 0; x <= y; ++x) put(x, y, !(x == 0 || x == y || y == 12));
    for (int y = 16; y <= 26; ++y)
        for (int x = 10; x <= 20; ++x) put(x, y, !(x == 10 || x == 20 || y == 16 || y == 26));
    return win::unique_hcursor(win::CreateCursor(win::LibraryInstance(), 0, 0, side, side, andMask.data(), xorMask.data()));
}

} // namespace

HCURSOR CursorHandle(TCursor Cursor) {
    if (Cursor == crDrag || Cursor == crMultiDrag) {
        static const win::unique_hcursor drag = MakeDragCursor();
        if (drag) return drag.get();
    }
    for (const TCursorName& c : CursorNames)
        if (c.Cursor == Cursor) return c.System ? win::LoadCursorA(nullptr, c.System) : nullptr;
    return win::LoadCursorA(nullptr, IDC_ARROW);
}

bool IdentToCursor(const std::string& Ident, std::int64_t& Cursor) {
    for (const TCursorName& c : CursorNames)
        if (SameText(Ident, c.Name)) {
            Cursor = c.Cursor;
            return true;
        }
    return false;
}

bool CursorToIdent(std::int64_t Cursor, std::string& Ident) {
    for (const TCursorName& c : CursorNames)
        if (c.Cursor == Cursor) {
            Ident = c.Name;
            return true;
        }
    return false;
}
