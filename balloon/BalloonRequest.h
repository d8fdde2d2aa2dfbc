/// \file
/// What a balloon tip is asked to show: its icon kind, its options, and the request as one value that
/// both balloon paths take (the shell's, in the icon's record, and the drawn window of BalonHnt).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "vcl/Set.h"

class TIcon;

/// The balloon's icon kind: information, warning, error (the shell's and the drawn ones alike);
/// bhfNone shows no icon, bhfUser the icon the request brings (none when it brings none).
enum class TBalloonHintFlags : std::uint8_t { bhfInfo, bhfWarning, bhfError, bhfNone, bhfUser };
using enum TBalloonHintFlags;

/// Why a balloon went away: its time ran out, the user closed it (a click on it, or its close
/// button), another balloon of the icon took its place, the program hid it, or the icon left the tray.
enum class TBalloonCloseReason : std::uint8_t { bcrTimedOut, bcrClosedByUser, bcrReplaced, bcrHidden, bcrIconRemoved };
using enum TBalloonCloseReason;

/// What a balloon may ask beyond its icon kind. A shell draws it large, silently, or not at all while
/// the user is in quiet time; the drawn balloon is silent anyway and ignores the other two.
enum class TBalloonOption : std::uint8_t { boLargeIcon, boNoSound, boRespectQuietTime };
using enum TBalloonOption;
using TBalloonOptions = TSet<TBalloonOption, std::uint8_t>;  ///< any of the options; empty by default

/// One balloon as the program asked for it. Timeout is in seconds as given (each path holds it to
/// what it can show); Icon is the caller's, used for bhfUser only, and copied by whoever keeps it.
struct TBalloonRequest {
    std::string Text;  ///< the text (UTF-8); each path cuts it to what it can show
    std::string Title;  ///< the title (UTF-8; empty: none)
    TBalloonHintFlags Kind = bhfInfo;  ///< the icon kind
    std::int32_t Timeout = 0;  ///< seconds on screen, as the program gave them
    TBalloonOptions Options;  ///< what it asks beyond its kind
    const TIcon* Icon = nullptr;  ///< the caller's icon for bhfUser, or null
};
