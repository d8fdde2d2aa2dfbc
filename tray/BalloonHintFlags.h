/// \file
/// The balloon's vocabulary lives with the balloon (balloon/BalloonRequest.h); this header stays for
/// programs that include it by its old name.
#pragma once
#include "balloon/BalloonRequest.h"
