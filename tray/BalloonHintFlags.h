// The icon kind of a balloon tip. Its own header, so that the balloon's unit can use it without the
// tray component; tray/Lumivor.h brings it along for the component's users.
#pragma once
#include <cstdint>

enum class TBalloonHintFlags : std::uint8_t { bhfInfo, bhfWarning, bhfError };
using enum TBalloonHintFlags;
