/// \file
/// The icon kind of a balloon tip. Its own header, so that the balloon's unit can use it without the
/// tray component; tray/Lumivor.h brings it along for the component's users.
#pragma once
#include <cstdint>

/// bhfNone shows no icon, bhfUser the icon the request brings (none when it brings none).
enum class TBalloonHintFlags : std::uint8_t { bhfInfo, bhfWarning, bhfError, bhfNone, bhfUser };
using enum TBalloonHintFlags;

/// Why a balloon went away: its time ran out, the user closed it (a click on it, or its close
/// button), another balloon of the icon took its place, the program hid it, or the icon left the tray.
enum class TBalloonCloseReason : std::uint8_t { bcrTimedOut, bcrClosedByUser, bcrReplaced, bcrHidden, bcrIconRemoved };
using enum TBalloonCloseReason;
