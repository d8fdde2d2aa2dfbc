// The dialog the dialog-control tests read from a text form: the design-time dialogs' controls,
// with handlers that record what reaches them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "ControlFixtures.h"
#include "vcl/win/Buttons.h"
#include "vcl/win/ComCtrls.h"
#include "vcl/win/Dialogs.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"

// Builds a dialog from text and logs the events its controls raise, so that a test can compare
// what arrived and in which order. ReadDialog creates the form and streams this text into it; the
// reader ties an entry such as OnClick = bLoadClick to a method through the names StaticClass
// registers, so a handler must be spelled alike in both. The handlers then write to the form's
// public fields, which tests read. The four bands stack to the client height, 41 + 59 + 17 + 77 =
// 194, so a change to one height affects the others.
inline constexpr const char* DialogText = R"(object DlgForm: TDlgForm
  Left = 10
  Top = 10
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Dialog'
  ClientHeight = 194
  ClientWidth = 396
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  PixelsPerInch = 96
  TextHeight = 13
  object tbTools: TToolBar
    Left = 0
    Top = 0
    Width = 396
    Height = 41
    AutoSize = True
    EdgeBorders = [ebTop, ebBottom]
    Indent = 4
    ShowCaptions = True
    object bLoad: TSpeedButton
      Left = 4
      Top = 2
      Width = 66
      Height = 35
      Caption = '&Load'
      Flat = True
      Layout = blGlyphTop
      NumGlyphs = 2
      Spacing = 0
      OnClick = bLoadClick
    end
    object bDelete: TSpeedButton
      Left = 70
      Top = 2
      Width = 66
      Height = 35
      Caption = '&Delete'
      Flat = True
      Layout = blGlyphTop
      Spacing = 0
    end
  end
  object pHolder: TPanel
    Left = 0
    Top = 41
    Width = 396
    Height = 59
    Align = alTop
    BevelInner = bvLowered
    BevelOuter = bvNone
    OnDragOver = pHolderDragOver
    object pHolder0: TPanel
      Left = 10
      Top = 10
      Width = 40
      Height = 40
      BevelInner = bvLowered
      BevelOuter = bvNone
      OnMouseDown = ImageMouseDown
      object iImage0: TImage
        Left = 4
        Top = 4
        Width = 32
        Height = 32
        OnDragDrop = ImageDragDrop
        OnDragOver = ImageDragOver
        OnMouseDown = ImageMouseDown
      end
    end
    object pHolder1: TPanel
      Left = 58
      Top = 10
      Width = 40
      Height = 40
      BevelInner = bvLowered
      BevelOuter = bvNone
      OnMouseDown = ImageMouseDown
      object iImage1: TImage
        Left = 4
        Top = 4
        Width = 32
        Height = 32
        OnDragDrop = ImageDragDrop
        OnDragOver = ImageDragOver
        OnMouseDown = ImageMouseDown
      end
    end
  end
  object Panel1: TPanel
    Left = 0
    Top = 100
    Width = 396
    Height = 17
    Align = alTop
    BevelOuter = bvNone
    object sbIcons: TScrollBar
      Left = 0
      Top = 0
      Width = 396
      Height = 17
      LargeChange = 5
      Max = 10
      OnChange = sbIconsChange
    end
  end
  object pHelpers: TPanel
    Left = 0
    Top = 117
    Width = 396
    Height = 77
    Align = alClient
    BevelOuter = bvNone
    object lCount: TLabel
      Left = 9
      Top = 12
      Caption = 'Number of Icons:  '
    end
    object CntLabel: TLabel
      Left = 118
      Top = 12
      Width = 39
      Height = 13
      Alignment = taRightJustify
      AutoSize = False
      Caption = '10'
    end
    object lLink: TLabel
      Left = 9
      Top = 40
      Cursor = crHandPoint
      Hint = 'Home'
      Caption = 'a&&b&c'
      Font.Color = clBlue
      Font.Style = [fsUnderline]
      ParentFont = False
      ShowAccelChar = False
      ShowHint = True
      OnClick = lLinkClick
    end
    object lWrap: TLabel
      Left = 160
      Top = 5
      Width = 60
      Height = 60
      AutoSize = False
      WordWrap = True
      Caption = 'Some words that need more than one line'
    end
    object bOk: TButton
      Left = 316
      Top = 5
      Width = 75
      Height = 25
      Caption = 'OK'
      Default = True
      ModalResult = 1
    end
    object bCancel: TButton
      Left = 316
      Top = 34
      Width = 77
      Height = 24
      Cancel = True
      Caption = 'Cancel'
      ModalResult = 2
    end
  end
  object timDragMove: TTimer
    Enabled = False
    Interval = 20
    OnTimer = timDragMoveTimer
  end
end
)";

// A dialog whose handlers record what reaches them, as the design-time dialogs' do.
class TDlgForm : public TForm {
    VCL_CLASS(TDlgForm)
public:
    using TForm::TForm;
    // One line per event in order of arrival, such as "load", "press iImage0" or "change 3".
    // Nothing here empties it, so a test that wants only later events clears it first.
    std::vector<std::string> Events;
    // The answer pHolderDragOver gives; a test sets it to true to let the strip between the images
    // take a drop.
    bool StripAccepts = false;
    // Timer calls are counted apart from Events, so that their varying number does not disturb the
    // recorded sequence.
    int Ticks = 0;

    void bLoadClick(TObject*) { Events.push_back("load"); }
    void lLinkClick(TObject*) { Events.push_back("link"); }
    // The cast is unchecked, so only a scroll bar may be bound to this handler; in the text that
    // is sbIcons.
    void sbIconsChange(TObject* Sender) {
        Events.push_back(Format("change %d", static_cast<TScrollBar*>(Sender)->Position()));
    }
    void timDragMoveTimer(TObject*) { ++Ticks; }
    // Shared by the small holder panels and the images inside them, which is why the sender is
    // taken as a TControl and its name recorded.
    void ImageMouseDown(TObject* Sender, TMouseButton Button, TShiftState, int, int) {
        auto* c = static_cast<TControl*>(Sender);
        Events.push_back("press " + c->Name());
        // Only a left press on an image starts a drag; a press on a panel, or with another button,
        // is just recorded. The press is logged first, so it stands before anything the drag
        // itself records. The arguments ask for a drag that waits until the mouse has moved 5
        // pixels, so a plain click does not become one.
        if (Button == mbLeft && dynamic_cast<TImage*>(c)) c->BeginDrag(false, 5);
    }
    // Accept is recorded as it came in and left unchanged, so the log shows the caller's default
    // and the image keeps it. An entry reads like "over iImage1 from iImage0 2 yes": the target,
    // the dragged control, the state's number and the answer. Source must be a component, as the
    // cast is unchecked.
    void ImageDragOver(TObject* Sender, TObject* Source, int, int, TDragState State, bool& Accept) {
        Events.push_back(Format("over %s from %s %d %s", static_cast<TComponent*>(Sender)->Name(),
                                static_cast<TComponent*>(Source)->Name(), int(State), Accept ? "yes" : "no"));
    }
    // The control dropped on comes first and the dragged one second, as in "drop iImage1 from
    // iImage0". No control is changed.
    void ImageDragDrop(TObject* Sender, TObject* Source, int, int) {
        Events.push_back(Format("drop %s from %s", static_cast<TComponent*>(Sender)->Name(),
                                static_cast<TComponent*>(Source)->Name()));
    }
    // Unlike ImageDragOver this overwrites Accept, so the incoming default has no effect on the
    // strip.
    void pHolderDragOver(TObject*, TObject*, int, int, TDragState, bool& Accept) {
        Events.push_back("strip");
        Accept = StripAccepts;
    }
    // Never returns null: a missing name and a component of another type both raise the same
    // error, so callers can use the result directly. The form keeps ownership of what is returned.
    template <class T> T* Find(const std::string& Name) {
        auto* c = dynamic_cast<T*>(FindComponent(Name));
        if (!c) throw EComponentError("no " + Name);
        return c;
    }
};

// The record is built on the first call and lives until the process ends. As the function is
// inline, every source file that includes it shares the same record, and so the same class
// identity.
inline const TClassInfo& TDlgForm::StaticClass() {
    using C = TDlgForm;
    // The strings are what the form text refers to, and the event type must fit the property that
    // names the handler. A new handler in DialogText needs a row here as well as a method.
    static const TClassInfo info = TClassBuilder<C>("TDlgForm", TForm::StaticClass())
                                       .Creatable()
                                       .Handler<TNotifyEvent, &C::bLoadClick>("bLoadClick")
                                       .Handler<TNotifyEvent, &C::lLinkClick>("lLinkClick")
                                       .Handler<TNotifyEvent, &C::sbIconsChange>("sbIconsChange")
                                       .Handler<TNotifyEvent, &C::timDragMoveTimer>("timDragMoveTimer")
                                       .Handler<TMouseEvent, &C::ImageMouseDown>("ImageMouseDown")
                                       .Handler<TDragOverEvent, &C::ImageDragOver>("ImageDragOver")
                                       .Handler<TDragDropEvent, &C::ImageDragDrop>("ImageDragDrop")
                                       .Handler<TDragOverEvent, &C::pHolderDragOver>("pHolderDragOver")
                                       .Build();
    return info;
}

// 32x16: the first image red, the second (disabled) blue, on magenta.
inline std::unique_ptr<TBitmap> TwoGlyphs() {
    auto b = std::make_unique<TBitmap>();
    b->SetSize(32, 16);
    // FillRect paints with the brush's current colour, so each colour is set before its rectangle,
    // and the background goes first because it covers the whole bitmap.
    b->Canvas()->Brush()->SetColor(clFuchsia);
    b->Canvas()->FillRect(Rect(0, 0, 32, 16));
    b->Canvas()->Brush()->SetColor(clRed);
    b->Canvas()->FillRect(Rect(4, 4, 12, 12));
    b->Canvas()->Brush()->SetColor(clBlue);
    // The red square moved right by one 16-pixel image: 4 + 16 = 20 and 12 + 16 = 28. Both squares
    // are 8 by 8 with a margin of 4, which leaves the corners of each image magenta.
    b->Canvas()->FillRect(Rect(20, 4, 28, 12));
    return b;
}

inline std::unique_ptr<TDlgForm> ReadDialog() {
    // The form has no owner, so the pointer alone frees it, also when reading the text raises.
    std::unique_ptr<TDlgForm> form(New<TDlgForm>(nullptr));
    ReadTextForm(DialogText, form.get());
    return form;
}

// Registered once for every file that reads the dialog.
inline const bool DlgFormRegistered = [] {
    // The call runs while the variable is initialised, before a test can read the dialog; the
    // returned true only gives the variable a value. The registration is the permanent kind, so no
    // token has to be kept.
    RegisterClass(TDlgForm::StaticClass());
    return true;
}();
