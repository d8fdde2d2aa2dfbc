// A stand-in for the shell of Windows Vista and later, in the call table: it keeps the documented
// contract that Wine's tray does not (Wine's shell library reports 6.0.2900, keeps icons by window
// and id only and shows every tip). Its shell library reads as the version given, so the component
// takes it for what it is.
#pragma once
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/tray/support.h"

class TNewShell {
public:
    // Version: a fixture of tests/tray/CMakeLists.txt ("v6.0.6000.0.dll" is Vista's shell).
    explicit TNewShell(const std::string& Version = "v6.0.6000.0.dll");

    struct TIcon {
        HWND Window = nullptr;
        UINT Id = 0;
        std::optional<GUID> Guid;
        std::string Tip;
        UINT Version = 0;
        bool ShowTip = false;  // the last add or modify said NIF_SHOWTIP
    };
    std::vector<TIcon> Icons;
    // Every call as the shell read it, and how it answered.
    struct TCall {
        DWORD Op;
        TNotifyIconData Data;
        GUID Guid;
        BOOL Answer;
    };
    std::vector<TCall> Calls;
    std::string Ops() const;  // "ADD MODIFY DELETE SETVERSION SETFOCUS"
    // The path of the program that calls: Windows binds a GUID to the path that first used it, for
    // good (the bindings outlive this object, as the registry's do).
    std::string ProgramPath = "C:\\Program Files\\Lumivor Demo\\demo.exe";
    static std::map<std::string, std::string>& GuidOwners();
    // Refuses the Vista record as a shell that knows only the shell-5 one would.
    bool RefuseVistaRecord = false;
    // Where the shell shows its icons, one slot per icon from the right.
    RECT Tray{700, 580, 800, 600};
    int Focused = 0;
    // The highest callback version the shell knows: 4 from Vista on, 3 before.
    UINT MaxVersion = 4;

    const TIcon* Find(HWND Window, UINT Id) const;
    // The tip the user sees over the icon: a version-4 icon shows its tip only with NIF_SHOWTIP.
    std::string ShownTip(HWND Window, UINT Id = 0) const;

private:
    BOOL Answer(DWORD Op, const TNotifyIconDataVista& Record);
    TIcon* Lookup(const TNotifyIconDataVista& Record);
    HRESULT IconRect(const NOTIFYICONIDENTIFIER* Identifier, RECT* Rect);
    std::string FFixture;
    win::TScopedCall<BOOL(DWORD, PNOTIFYICONDATAA)> FShell;
    win::TScopedCall<HRESULT(const NOTIFYICONIDENTIFIER*, RECT*)> FRect;
    win::TScopedCall<DWORD(LPCSTR, LPDWORD)> FVersionSize;
    win::TScopedCall<BOOL(LPCSTR, DWORD, DWORD, LPVOID)> FVersionRead;
};

// The GUID's text, for messages.
std::string GuidText(const GUID& Guid);
