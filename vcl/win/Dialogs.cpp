/*
 * Runs the system's open-file dialog for a component and builds filter text for graphic classes.
 * Execute turns the component's fields into an OPENFILENAMEA, and after OK reads the reply back
 * into the same fields, so one run's file name and filter index seed the next. The option tables
 * are indexed by TOpenOption's order, and the format table feeds both the filter and the extension
 * lookups. The class entries are registered during static initialisation.
 */
#include <windows.h>

#include <commdlg.h>

#include "vcl/win/Dialogs.h"

#include <algorithm>

#include "vcl/IconGraphic.h"
#include "vcl/win/Application.h"
#include "vcl/win/Forms.h"
#include "vcl/win/Graphics.h"
#include "vcl/win/WinApi.h"

namespace {

// Position is meaning here: entry i names the TOpenOption with ordinal i, and OptionFlags follows
// the same order. A new option must go into the enumeration and both tables at the same place.
const std::vector<std::string> OptionNames{
    "ofReadOnly", "ofOverwritePrompt", "ofHideReadOnly", "ofNoChangeDir", "ofShowHelp", "ofNoValidate",
    "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist", "ofFileMustExist", "ofCreatePrompt",
    "ofShareAware", "ofNoReadOnlyReturn", "ofNoTestFileCreate", "ofNoNetworkButton", "ofNoLongNames",
    "ofOldStyleDialog", "ofNoDereferenceLinks", "ofEnableIncludeNotify", "ofEnableSizing"};

// The system's flag for each option, in the options' order (0: no flag of its own).
constexpr DWORD OptionFlags[] = {
    OFN_READONLY, OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY, OFN_NOCHANGEDIR, OFN_SHOWHELP, OFN_NOVALIDATE,
    OFN_ALLOWMULTISELECT, OFN_EXTENSIONDIFFERENT, OFN_PATHMUSTEXIST, OFN_FILEMUSTEXIST, OFN_CREATEPROMPT,
    OFN_SHAREAWARE, OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE, OFN_NONETWORKBUTTON, OFN_NOLONGNAMES, 0,
    OFN_NODEREFERENCELINKS, OFN_ENABLEINCLUDENOTIFY, OFN_ENABLESIZING};

struct TFormat {
    const TClassInfo* Class;
    const char* Extension;
    const char* Description;
};
// The row order is the order of the formats in the filter text. Extensions are stored without a
// dot; GraphicFilter adds the "*." itself.
std::vector<TFormat> Formats() {
    return {{&TBitmap::StaticClass(), "bmp", "Bitmaps"}, {&TIcon::StaticClass(), "ico", "Icons"}};
}

// The dialog's filter form: pairs separated by NULs, the list ended by two.
std::string SystemFilter(const std::string& Filter) {
    std::string out = Filter;
    for (char& c : out)
        if (c == '|') c = '\0';
    // The string's length counts the embedded NULs, so they survive the return by value. "Icons
    // (*.ico)|*.ico" becomes two NUL-ended strings followed by an empty one, which ends the list.
    out.push_back('\0');
    out.push_back('\0');
    return out;
}

// The names in a returned buffer: one full path, or a folder followed by names, NUL-separated.
std::vector<std::string> ChosenFiles(const char* Buffer) {
    std::vector<std::string> parts;
    // Each step skips the name just read and its NUL; an empty string ends the list, so an empty
    // buffer gives no names.
    for (const char* p = Buffer; *p; p += parts.back().size() + 1) parts.emplace_back(p);
    if (parts.size() <= 1) return parts;
    std::string folder = parts.front();
    // A drive root such as "C:\" already ends in a backslash. With "C:\Pics", "a.bmp" and "b.ico"
    // the result is "C:\Pics\a.bmp" and "C:\Pics\b.ico".
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::vector<std::string> files;
    for (std::size_t i = 1; i < parts.size(); ++i) files.push_back(folder + parts[i]);
    return files;
}
} // namespace

std::string GraphicFilter(const TClassInfo& GraphicClass) {
    std::string all, each;
    for (const TFormat& f : Formats()) {
        if (!f.Class->InheritsFrom(GraphicClass)) continue;
        const std::string pattern = std::string("*.") + f.Extension;
        all += (all.empty() ? "" : ";") + pattern;
        each += (each.empty() ? "" : "|") + Format("%s (%s)|%s", f.Description, pattern, pattern);
    }
    // One format holds a single bar, so the first and last bar coincide; with no format both
    // searches find nothing and the empty text is returned. Two formats hold three bars and get
    // the combined entry in front.
    if (each.find('|') == each.rfind('|')) return each;  // one format
    return Format("All (%s)|%s|%s", all, all, each);
}

// Matches the exact class, unlike GraphicFilter, which accepts descendants: TGraphic itself gives
// an empty string.
std::string GraphicExtension(const TClassInfo& GraphicClass) {
    for (const TFormat& f : Formats())
        if (f.Class == &GraphicClass) return f.Extension;
    return "";
}

const TClassInfo& TOpenDialog::StaticClass() {
    using D = TOpenDialog;
    // The defaults given for FilterIndex and Options repeat the field initialisers in the class;
    // change them together.
    static const TClassInfo info =
        TClassBuilder<D>("TOpenDialog", TComponent::StaticClass())
            .Creatable()
            .String("DefaultExt", [](const D& d) { return d.DefaultExt(); },
                    [](D& d, const std::string& v) { d.SetDefaultExt(v); })
            .String("FileName", [](const D& d) { return d.FileName(); }, [](D& d, const std::string& v) { d.SetFileName(v); })
            .String("Filter", [](const D& d) { return d.Filter(); }, [](D& d, const std::string& v) { d.SetFilter(v); })
            .Integer("FilterIndex", [](const D& d) { return d.FilterIndex(); },
                     [](D& d, std::int64_t v) { d.SetFilterIndex(int(v)); }, 1)
            .String("InitialDir", [](const D& d) { return d.InitialDir(); },
                    [](D& d, const std::string& v) { d.SetInitialDir(v); })
            .Set("Options", OptionNames, [](const D& d) { return d.Options().Value(); },
                 [](D& d, std::int64_t v) { d.SetOptions(TOpenOptions::FromBits(std::uint32_t(v))); },
                 TOpenOptions{ofHideReadOnly, ofEnableSizing}.Value())
            .String("Title", [](const D& d) { return d.Title(); }, [](D& d, const std::string& v) { d.SetTitle(v); })
            .Build();
    return info;
}

bool TOpenDialog::Execute() {
    // Big enough for hundreds of chosen files; the dialog reports a buffer too small as an error.
    std::vector<char> buffer(64 * 1024, '\0');
    // Copies at most one character less than the buffer holds, so the zero fill still terminates
    // the name.
    FFileName.copy(buffer.data(), std::min(FFileName.size(), buffer.size() - 1));
    // The structure keeps bare pointers, so this string must outlive the dialog call.
    const std::string filter = SystemFilter(FFilter);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    TCustomForm* active = Screen->ActiveForm();
    ofn.hwndOwner = active ? active->Handle() : Application->Handle();
    ofn.lpstrFilter = FFilter.empty() ? nullptr : filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(FFilterIndex);
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(buffer.size());
    ofn.lpstrInitialDir = FInitialDir.empty() ? nullptr : FInitialDir.c_str();
    ofn.lpstrTitle = FTitle.empty() ? nullptr : FTitle.c_str();
    ofn.lpstrDefExt = FDefaultExt.empty() ? nullptr : FDefaultExt.c_str();
    for (std::size_t i = 0; i < std::size(OptionFlags); ++i)
        if (FOptions.Contains(TOpenOption(i))) ofn.Flags |= OptionFlags[i];
    // ofOldStyleDialog has a zero in the flag table because it works in reverse: its absence adds
    // OFN_EXPLORER.
    if (!FOptions.Contains(ofOldStyleDialog)) ofn.Flags |= OFN_EXPLORER;
    if (!win::GetOpenFileNameA(&ofn)) {
        // Not a system error code: the common dialogs have codes of their own (CDERR_*, FNERR_*).
        if (DWORD error = win::CommDlgExtendedError())
            throw EInvalidOperation(
                Format("The open dialog failed (CommDlgExtendedError 0x%04lX)", static_cast<unsigned long>(error)));
        // A zero extended error means the user cancelled. The fields are still untouched, so the
        // previous choice stays.
        return false;
    }
    FFiles = ChosenFiles(buffer.data());
    FFileName = FFiles.empty() ? std::string() : FFiles.front();
    FFilterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

const TClassInfo& TOpenPictureDialog::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TOpenPictureDialog>("TOpenPictureDialog", TOpenDialog::StaticClass()).Creatable().Build();
    return info;
}

TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
    // Gives "All (*.bmp;*.ico)" first, then bitmaps, then icons; the initial FilterIndex of 1
    // therefore selects all formats.
    SetFilter(GraphicFilter(TGraphic::StaticClass()));
}

namespace {
// Registered last: the class entries above use this file's name tables, made in order.
const bool Registered = [] {
    RegisterClass(TOpenDialog::StaticClass());
    RegisterClass(TOpenPictureDialog::StaticClass());
    return true;
}();
} // namespace
