// The units a form's lengths are written in. A form read at one PixelsPerInch and shown at another
// DPI is laid out in the pixels of the DPI it is shown at; while a TStoredUnitsScope (Forms.h)
// lives, the published lengths (bounds, client size, font heights) read back in the units the form
// was read in, so a form that is written unchanged gives the bytes it was read from. This is the
// conversion itself, below the controls and forms whose lengths it converts.
#pragma once
#include "vcl/Types.h"

// The conversion in force while a form is written: the form (its own bounds are written as they
// are), the DPI its lengths are written in and the DPI it is laid out at, and its bounds as written.
struct TStoredUnits {
    const void* Root = nullptr;
    int Stored = 96, Layout = 96;
    TRect RootBounds;
};

// Value, a length in the pixels the layout is in, in the units of the form being written; Value
// itself outside a scope or when the two are the same.
int StoredLength(int Value);
// The conversion in force on this thread, or null.
const TStoredUnits* CurrentStoredUnits();
// Puts Units (kept by the caller until it ends it with null) in force on this thread. Scopes do
// not nest: one begun while another is in force raises EInvalidOperation.
void SetStoredUnits(const TStoredUnits* Units);
