// The cursors of controls: their numbers, the system's cursor for each, and the names form files
// use for them.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

// Cursors, numbered as the class library numbers them; 0 is the class's own.
using TCursor = int;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4, crSizeNESW = -6,
                         crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9, crUpArrow = -10, crHourGlass = -11,
                         crDrag = -12, crNoDrop = -13, crHSplit = -14, crVSplit = -15, crMultiDrag = -16,
                         crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21, crSizeAll = -22;
HCURSOR CursorHandle(TCursor Cursor);  // the system's cursor for it; crDrag and crNoDrop are system ones too
bool IdentToCursor(const std::string& Ident, std::int64_t& Cursor);
bool CursorToIdent(std::int64_t Cursor, std::string& Ident);
