#include "tests/tray/new_shell.h"

#include <cstring>

#include "tray/GuidText.h"

namespace {
bool SameGuid(const GUID& A, const GUID& B) { return std::memcmp(&A, &B, sizeof A) == 0; }
std::string Fixture(const std::string& Name) { return std::string(LUMIVOR_VERSION_FIXTURES) + "/" + Name; }
} // namespace

std::string GuidText(const GUID& Guid) { return GuidToString(Guid); }

std::map<std::string, std::string>& TNewShell::GuidOwners() {
    static std::map<std::string, std::string> owners;
    return owners;
}

TNewShell::TNewShell(const std::string& Version)
    : FFixture(Fixture(Version)),
      FShell(win::Calls().Shell_NotifyIconA,
             [this](DWORD Op, PNOTIFYICONDATAA Data) -> BOOL {
                 TNotifyIconDataVista record{};
                 const std::uint32_t size = Data->cbSize;
                 std::memcpy(&record, Data, size <= sizeof record ? size : sizeof record);
                 const BOOL answer = Answer(Op, record);
                 Calls.push_back({Op, record.V5, record.guidItem, answer});
                 return answer;
             }),
      FRect(win::Calls().Shell_NotifyIconGetRect,
            [this](const NOTIFYICONIDENTIFIER* Identifier, RECT* Rect) { return IconRect(Identifier, Rect); }),
      FVersionSize(win::Calls().GetFileVersionInfoSizeA,
                   [this](LPCSTR, LPDWORD h) { return win::RealCalls().GetFileVersionInfoSizeA(FFixture.c_str(), h); }),
      FVersionRead(win::Calls().GetFileVersionInfoA, [this](LPCSTR, DWORD h, DWORD n, LPVOID p) {
          return win::RealCalls().GetFileVersionInfoA(FFixture.c_str(), h, n, p);
      }) {
    if (Version != "v6.0.6000.0.dll") MaxVersion = 3;
}

std::string TNewShell::Ops() const {
    std::string out;
    for (const TCall& c : Calls) {
        if (!out.empty()) out += ' ';
        out += c.Op == NIM_ADD ? "ADD" : c.Op == NIM_MODIFY ? "MODIFY" : c.Op == NIM_DELETE ? "DELETE"
             : c.Op == TrayOpSetVersion ? "SETVERSION" : c.Op == TrayOpSetFocus ? "SETFOCUS" : "?";
    }
    return out;
}

// An icon with a GUID is known by it alone; one without by its window and id.
TNewShell::TIcon* TNewShell::Lookup(const TNotifyIconDataVista& Record) {
    const bool byGuid = (Record.V5.uFlags & TrayFlagGuid) != 0;
    for (TIcon& icon : Icons) {
        if (byGuid ? icon.Guid && SameGuid(*icon.Guid, Record.guidItem)
                   : !icon.Guid && icon.Window == Record.V5.hWnd && icon.Id == Record.V5.uID)
            return &icon;
    }
    return nullptr;
}

BOOL TNewShell::Answer(DWORD Op, const TNotifyIconDataVista& Record) {
    const std::uint32_t size = Record.V5.cbSize;
    if (size != NotifyDataSizeOld && size != NotifyDataSizeV5 && size != NotifyDataSizeVista) return FALSE;
    if (size == NotifyDataSizeVista && RefuseVistaRecord) return FALSE;
    const bool byGuid = (Record.V5.uFlags & TrayFlagGuid) != 0;
    if (byGuid && size != NotifyDataSizeVista) return FALSE;  // the GUID is a field of the Vista record
    TIcon* icon = Lookup(Record);
    auto take = [&](TIcon& Icon) {
        if (Record.V5.uFlags & NIF_TIP) Icon.Tip = Record.V5.szTip;
        Icon.ShowTip = size == NotifyDataSizeVista && (Record.V5.uFlags & TrayFlagShowTip);
    };
    switch (Op) {
    case NIM_ADD: {
        if (icon) return FALSE;
        if (byGuid) {
            auto [owner, fresh] = GuidOwners().try_emplace(GuidToString(Record.guidItem), ProgramPath);
            if (!fresh && owner->second != ProgramPath) return FALSE;
        }
        TIcon added;
        added.Window = Record.V5.hWnd;
        added.Id = Record.V5.uID;
        if (byGuid) added.Guid = Record.guidItem;
        take(added);
        Icons.push_back(added);
        return TRUE;
    }
    case NIM_MODIFY:
        if (!icon) return FALSE;
        take(*icon);
        return TRUE;
    case NIM_DELETE:
        if (!icon) return FALSE;
        Icons.erase(Icons.begin() + (icon - Icons.data()));
        return TRUE;
    case TrayOpSetVersion:
        if (!icon || size < NotifyDataSizeV5 || Record.V5.uTimeout > MaxVersion) return FALSE;
        icon->Version = Record.V5.uTimeout;
        return TRUE;
    case TrayOpSetFocus:
        if (!icon) return FALSE;
        ++Focused;
        return TRUE;
    default: return FALSE;
    }
}

HRESULT TNewShell::IconRect(const NOTIFYICONIDENTIFIER* Identifier, RECT* Rect) {
    if (!Identifier || !Rect || Identifier->cbSize != sizeof(NOTIFYICONIDENTIFIER)) return E_INVALIDARG;
    const GUID none{};
    for (std::size_t i = 0; i < Icons.size(); ++i) {
        const TIcon& icon = Icons[i];
        const bool match = !SameGuid(Identifier->guidItem, none)
                               ? icon.Guid && SameGuid(*icon.Guid, Identifier->guidItem)
                               : !icon.Guid && icon.Window == Identifier->hWnd && icon.Id == Identifier->uID;
        if (!match) continue;
        const LONG right = Tray.right - static_cast<LONG>(i) * 20;
        *Rect = {right - 20, Tray.top, right, Tray.bottom};
        return S_OK;
    }
    return E_FAIL;
}

const TNewShell::TIcon* TNewShell::Find(HWND Window, UINT Id) const {
    for (const TIcon& icon : Icons)
        if (icon.Window == Window && icon.Id == Id) return &icon;
    return nullptr;
}

std::string TNewShell::ShownTip(HWND Window, UINT Id) const {
    const TIcon* icon = Find(Window, Id);
    if (!icon || (icon->Version >= TrayVersion4 && !icon->ShowTip)) return "";
    return icon->Tip;
}
