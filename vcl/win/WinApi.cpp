#include "vcl/win/WinApi.h"

namespace win {
TWin32Calls& Calls() {
    static TWin32Calls calls;
    return calls;
}
const TWin32Calls& RealCalls() {
    static const TWin32Calls real;
    return real;
}
} // namespace win
