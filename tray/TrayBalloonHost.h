/// \file
/// What a tray icon's balloon tips ask of the component they belong to: the balloon's fields of the
/// shell's record, and the component's answers (TTrayBalloonHost).
#pragma once
#include <cstdint>
#include <string>

#include "balloon/BalloonRequest.h"

class TObject;
class TShellIcon;
struct TNotifyIconData;

/// The balloon's fields of the shell's record, as one request gives them.
struct TBalloonFields {
    std::string Text;  ///< the text; carried by one fill only
    std::string Title;  ///< the title
    std::uint32_t Flags = 0;  ///< the icon kind and options, as the shell reads them (dwInfoFlags)
    std::int32_t Timeout = 0;  ///< milliseconds
};

/// What the balloon tips ask of the tray component they belong to; the component answers. Called on
/// the GUI thread only.
class TTrayBalloonHost {
public:
    TTrayBalloonHost() = default;
    TTrayBalloonHost(const TTrayBalloonHost&) = delete;
    TTrayBalloonHost& operator=(const TTrayBalloonHost&) = delete;
    /// The shell's side of the icon (made on first use).
    virtual TShellIcon& BalloonShell() = 0;
    /// True while the icon is in the tray.
    virtual bool BalloonIconAdded() const = 0;
    /// Fills the icon's record with Balloon as its balloon (null: the balloon flag with an empty text,
    /// which ends the shell's balloon), and returns it to be sent. The text rides in this fill only.
    virtual TNotifyIconData& FillBalloonRecord(const TBalloonFields* Balloon) = 0;
    /// A balloon came on screen (OnBalloonShow).
    virtual void BalloonShown() = 0;
    /// The user clicked a balloon (OnBalloonClick); false when the handler freed the component.
    virtual bool BalloonClicked() = 0;
    /// A balloon went away (OnBalloonClose); nothing while the component is being destroyed.
    virtual void BalloonClosed(TBalloonCloseReason Reason) = 0;
    /// The component, the Sender of an error its drawn balloon's handlers raise.
    virtual TObject* BalloonSender() = 0;

protected:
    ~TTrayBalloonHost() = default;
};
