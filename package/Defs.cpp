// The unit Defs contributes no code or data.
#include "package/Defs.h"
