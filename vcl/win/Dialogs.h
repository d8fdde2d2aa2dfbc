// The common open-file dialog, and the picture chooser built on it.
#pragma once
#include <string>
#include <vector>

#include "vcl/Classes.h"

enum class TOpenOption : std::uint8_t {
    ofReadOnly, ofOverwritePrompt, ofHideReadOnly, ofNoChangeDir, ofShowHelp, ofNoValidate, ofAllowMultiSelect,
    ofExtensionDifferent, ofPathMustExist, ofFileMustExist, ofCreatePrompt, ofShareAware, ofNoReadOnlyReturn,
    ofNoTestFileCreate, ofNoNetworkButton, ofNoLongNames, ofOldStyleDialog, ofNoDereferenceLinks,
    ofEnableIncludeNotify, ofEnableSizing
};
using enum TOpenOption;
using TOpenOptions = TSet<TOpenOption, std::uint32_t>;

// Filter is "Description|Pattern|Description|Pattern"; FilterIndex counts its pairs from 1.
// Execute shows the system's dialog, owned by the active form, and on OK fills FileName and Files
// (every chosen file with its folder, in the order the dialog gives them).
class TOpenDialog : public TComponent {
    VCL_CLASS(TOpenDialog)
public:
    explicit TOpenDialog(TComponent* AOwner) : TComponent(AOwner) {}
    bool Execute();  // false when the user cancels; raises EInvalidOperation when the dialog fails

    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions Value) { FOptions = Value; }
    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& Value) { FFilter = Value; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int Value) { FFilterIndex = Value; }
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& Value) { FDefaultExt = Value; }
    const std::string& InitialDir() const { return FInitialDir; }
    void SetInitialDir(const std::string& Value) { FInitialDir = Value; }
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& Value) { FFileName = Value; }
    const std::vector<std::string>& Files() const { return FFiles; }

private:
    std::string FTitle;
    TOpenOptions FOptions{ofHideReadOnly, ofEnableSizing};
    std::string FFilter;
    int FFilterIndex = 1;
    std::string FDefaultExt;
    std::string FInitialDir;
    std::string FFileName;
    std::vector<std::string> FFiles;
};

// The open dialog for pictures; its filter starts as every graphic format the library reads.
class TOpenPictureDialog : public TOpenDialog {
    VCL_CLASS(TOpenPictureDialog)
public:
    explicit TOpenPictureDialog(TComponent* AOwner);
};

// The file-type filter and the extension of a graphic class (TIcon: "Icons (*.ico)|*.ico", "ico");
// for TGraphic itself, every format.
std::string GraphicFilter(const TClassInfo& GraphicClass);
std::string GraphicExtension(const TClassInfo& GraphicClass);
