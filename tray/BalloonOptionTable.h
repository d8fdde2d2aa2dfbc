/// \file
/// What each balloon icon kind and option means to the two balloon paths: the bits the shell reads in
/// the record's dwInfoFlags, and which options the drawn balloon is given. One switch per enumeration,
/// with no default: a kind or option added to balloon/BalloonRequest.h without its row here is a
/// -Wswitch error, and the option's count follows from its rows.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "balloon/BalloonRequest.h"
#include "tray/ShellIcon.h"

/// What one balloon option asks of each path.
struct TBalloonOptionUse {
    std::uint32_t ShellFlag;  ///< the dwInfoFlags bit the shell's balloon gets for it
    bool Drawn;  ///< whether the drawn balloon is given it (TBalloonHint::Options); false: it ignores it
};

/// The row of Option; none for a value that is no option (which is how the count is found).
constexpr std::optional<TBalloonOptionUse> BalloonOptionUse(TBalloonOption Option) {
    switch (Option) {
    case boLargeIcon: return TBalloonOptionUse{BalloonLargeIcon, false};  // the drawn icon has one size
    case boNoSound: return TBalloonOptionUse{BalloonNoSound, false};  // the drawn balloon is silent anyway
    case boRespectQuietTime: return TBalloonOptionUse{BalloonRespectQuietTime, false};  // it knows no quiet time
    }
    return std::nullopt;
}

/// How many options there are: the rows above, counted from the first value that has none.
inline constexpr std::size_t BalloonOptionCount = [] {
    std::size_t n = 0;
    while (BalloonOptionUse(static_cast<TBalloonOption>(n))) ++n;
    return n;
}();
static_assert(BalloonOptionCount <= 8 * sizeof(TBalloonOptions), "TBalloonOptions holds one bit per option");

/// The icon kind's bits in dwInfoFlags (NIIF_NONE ... NIIF_USER); bhfUser sends the caller's icon only
/// when the request brings one (HasIcon), and no icon otherwise.
constexpr std::uint32_t ShellBalloonKind(TBalloonHintFlags Kind, bool HasIcon) {
    switch (Kind) {
    case bhfInfo: return NIIF_INFO;
    case bhfWarning: return NIIF_WARNING;
    case bhfError: return NIIF_ERROR;
    case bhfNone: return NIIF_NONE;
    case bhfUser: return HasIcon ? BalloonIconUser : NIIF_NONE;
    }
    return NIIF_NONE;
}

/// The whole dwInfoFlags of a balloon of Kind with Options (HasIcon as for ShellBalloonKind).
constexpr std::uint32_t ShellBalloonFlags(TBalloonHintFlags Kind, TBalloonOptions Options, bool HasIcon) {
    std::uint32_t flags = ShellBalloonKind(Kind, HasIcon);
    for (std::size_t i = 0; i < BalloonOptionCount; ++i) {
        const auto option = static_cast<TBalloonOption>(i);
        if (Options.Contains(option)) flags |= BalloonOptionUse(option)->ShellFlag;
    }
    return flags;
}

/// The options of Options that the drawn balloon is given.
constexpr TBalloonOptions DrawnBalloonOptions(TBalloonOptions Options) {
    TBalloonOptions drawn;
    for (std::size_t i = 0; i < BalloonOptionCount; ++i) {
        const auto option = static_cast<TBalloonOption>(i);
        if (Options.Contains(option) && BalloonOptionUse(option)->Drawn) drawn.Include(option);
    }
    return drawn;
}
