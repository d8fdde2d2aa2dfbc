/*
 * Holds one conversion pointer per thread; with Stored 96 and Layout 144, a length of 30 reads
 * back as 20.
 */
#include "vcl/win/StoredUnits.h"

#include <windows.h>

#include "vcl/SysUtils.h"

namespace {
thread_local const TStoredUnits* Current = nullptr;
} // namespace

int StoredLength(int Value) { return Current ? ::MulDiv(Value, Current->Stored, Current->Layout) : Value; }

const TStoredUnits* CurrentStoredUnits() { return Current; }

void SetStoredUnits(const TStoredUnits* Units) {
    // Null always passes, so ending a conversion never throws.
    if (Units && Current) throw EInvalidOperation("A form is being written already");
    Current = Units;
}
