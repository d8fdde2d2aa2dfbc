// The units a form's lengths are written in. A form read at one PixelsPerInch and shown at another
// DPI is laid out in the pixels of the DPI it is shown at; while a TStoredUnitsScope lives, the
// published lengths (bounds, client size, font heights) read back in the units the form was read
// in, so a form that is written unchanged gives the bytes it was read from.
#pragma once
#include "vcl/Types.h"

class TControl;
class TCustomForm;

class TStoredUnitsScope {
public:
    // For the length of the scope the lengths of Form and of what sits on it read in the units of
    // its PixelsPerInch. Scopes do not nest: one opened inside another raises EInvalidOperation.
    explicit TStoredUnitsScope(const TCustomForm& Form);
    ~TStoredUnitsScope();
    TStoredUnitsScope(const TStoredUnitsScope&) = delete;
    TStoredUnitsScope& operator=(const TStoredUnitsScope&) = delete;

private:
    bool FActive = false;
};

// Value, a length in the pixels the layout is in, in the units of the form being written; Value
// itself outside a scope or when the two are the same.
int StoredLength(int Value);
// The bounds of Control as they are written: a form's own position as it is, its size from its
// client size in stored units plus the frame the form's window has at the stored DPI.
TRect StoredBounds(const TControl& Control);
