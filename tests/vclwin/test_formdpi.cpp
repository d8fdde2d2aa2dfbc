// Forms at DPIs other than the one their file was designed at: scaled as they are read, rescaled
// when Windows says the DPI changed, and written back in the units they were read in.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ControlFixtures.h"
#include "DialogFixtures.h"
#include "vcl/FormText.h"
#include "vcl/Writer.h"
#include "vcl/win/ExtCtrls.h"
#include "vcl/win/Forms.h"
#include "vcl/win/StdCtrls.h"
#include "vcl/win/StoredUnits.h"

namespace {

class TDpiForm : public TForm {
    VCL_CLASS(TDpiForm)
public:
    using TForm::TForm;
    template <class T> T* Find(const std::string& Name) {
        auto* c = dynamic_cast<T*>(FindComponent(Name));
        if (!c) throw EComponentError("no " + Name);
        return c;
    }
};

const TClassInfo& TDpiForm::StaticClass() {
    static const TClassInfo info =
        TClassBuilder<TDpiForm>("TDpiForm", TForm::StaticClass()).Creatable().Build();
    return info;
}
const bool Registered = [] {
    RegisterClass(TDpiForm::StaticClass());
    return true;
}();

// The head of the form file up to its PixelsPerInch and Scaled lines, then the body: a panel
// holding a label that follows the form's font, a button with a font in pixels, one in points.
std::string FormText(const std::string& Lines) {
    return R"(object DpiForm: TDpiForm
  Left = 30
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Dpi'
  ClientHeight = 201
  ClientWidth = 301
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
)" + Lines + R"(  object pBox: TPanel
    Left = 7
    Top = 9
    Width = 161
    Height = 83
    object lText: TLabel
      Left = 5
      Top = 3
      Width = 75
      Height = 13
      AutoSize = False
      Caption = 'Text'
    end
  end
  object bPixels: TButton
    Left = 213
    Top = 165
    Width = 75
    Height = 25
    Caption = 'OK'
    Font.Height = -13
    Font.Name = 'Arial'
    ParentFont = False
    TabOrder = 1
  end
  object bPoints: TButton
    Left = 131
    Top = 165
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Font.Name = 'Arial'
    Font.Size = 11
    ParentFont = False
    TabOrder = 2
  end
end
)";
}

// Every window of the process answers with this DPI, as on a monitor of that DPI.
struct TMonitorDpi {
    explicit TMonitorDpi(UINT Dpi) : Guard(win::Calls().GetDpiForWindow, [Dpi](HWND) { return Dpi; }) {}
    win::TScopedCall<UINT(HWND)> Guard;
};

std::unique_ptr<TDpiForm> ReadAt(UINT Dpi, const std::string& Text) {
    TMonitorDpi monitor(Dpi);
    std::unique_ptr<TDpiForm> form(New<TDpiForm>(nullptr));
    ReadTextForm(Text, form.get());
    return form;
}

std::string Written(TDpiForm& Form) {
    TMemoryStream binary;
    {
        const TStoredUnitsScope units(Form);
        WriteComponentToStream(binary, &Form);
    }
    binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(binary, text);
    return std::string(text.Bytes().begin(), text.Bytes().end());
}

TRect Scaled(TRect R, int M, int D) {
    return Bounds(::MulDiv(R.Left, M, D), ::MulDiv(R.Top, M, D), ::MulDiv(R.Width(), M, D), ::MulDiv(R.Height(), M, D));
}

void ExpectLaidOutAt(TDpiForm& Form, int M, int D, const std::string& Label) {
    EXPECT_EQ(Form.Find<TPanel>("pBox")->BoundsRect(), Scaled(Bounds(7, 9, 161, 83), M, D)) << Label;
    EXPECT_EQ(Form.Find<TLabel>("lText")->BoundsRect(), Scaled(Bounds(5, 3, 75, 13), M, D)) << Label;
    EXPECT_EQ(Form.Find<TButton>("bPixels")->BoundsRect(), Scaled(Bounds(213, 165, 75, 25), M, D)) << Label;
    EXPECT_EQ(Form.ClientWidth(), ::MulDiv(301, M, D)) << Label;
    EXPECT_EQ(Form.ClientHeight(), ::MulDiv(201, M, D)) << Label;
    EXPECT_EQ(Form.Left(), 30) << Label << ": the form's place is not scaled";
    EXPECT_EQ(Form.Font()->Height(), ::MulDiv(-11, M, D)) << Label;
    EXPECT_EQ(Form.Find<TLabel>("lText")->Font()->Height(), ::MulDiv(-11, M, D)) << Label << ": follows the form";
    EXPECT_EQ(Form.Find<TButton>("bPixels")->Font()->Height(), ::MulDiv(-13, M, D)) << Label;
}

} // namespace

TEST(FormDpi, AFormIsScaledFromItsPixelsPerInchToItsMonitorsDpi) {
    struct Case {
        const char* Lines;
        UINT Monitor;
        int M, D;  // the expected scale
    };
    const Case cases[] = {
        {"", 96, 1, 1},                                 // a form of today at 96 DPI: as read
        {"", 144, 144, 96},                             // no PixelsPerInch: 96 DPI
        {"  PixelsPerInch = 96\n", 120, 120, 96},
        {"  PixelsPerInch = 96\n", 192, 192, 96},
        {"  PixelsPerInch = 144\n", 144, 1, 1},         // designed at the monitor's DPI
        {"  PixelsPerInch = 144\n", 96, 96, 144},
        {"  PixelsPerInch = 96\n  Scaled = False\n", 144, 1, 1},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.Lines) + "at " + std::to_string(c.Monitor);
        std::unique_ptr<TDpiForm> form = ReadAt(c.Monitor, FormText(c.Lines));
        ExpectLaidOutAt(*form, c.M, c.D, label);
        EXPECT_EQ(form->Dpi(), c.M == c.D ? form->PixelsPerInch() : int(c.Monitor)) << label;
        // A font given in points keeps its point size at the new DPI.
        const TFont* points = form->Find<TButton>("bPoints")->Font();
        EXPECT_EQ(points->Size(), 11) << label;
        EXPECT_EQ(points->Height(), -::MulDiv(11, form->Dpi(), 72)) << label << ": at the DPI laid out at";
        EXPECT_EQ(points->PixelsPerInch(), form->Dpi()) << label;
    }
}

TEST(FormDpi, AFormIsWrittenInTheUnitsItWasReadIn) {
    // Scaled up, every length comes back as it was read, the form's outer size with the frame its
    // window has at the file's DPI (faked monitors here have the frames of 96 DPI, so the files
    // are of 96 DPI). A form shown below the DPI it was designed at may come back a pixel off, as
    // its layout has fewer pixels than its file.
    for (const std::string lines : {"", "  PixelsPerInch = 96\n  Scaled = True\n"}) {
        const std::string asRead = Written(*ReadAt(96, FormText(lines)));
        for (UINT monitor : {120u, 144u, 192u}) {
            std::unique_ptr<TDpiForm> form = ReadAt(monitor, FormText(lines));
            EXPECT_EQ(Written(*form), asRead) << lines << "at " << monitor;
        }
    }
    // What a form of 96 DPI writes has no PixelsPerInch and its font in pixels; the one in points
    // stays in points.
    const std::string plain = Written(*ReadAt(144, FormText("")));
    EXPECT_EQ(plain.find("PixelsPerInch"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Font.Size = 11"), std::string::npos) << plain;
    EXPECT_NE(plain.find("Font.Height = -13"), std::string::npos) << plain;
    EXPECT_NE(plain.find("ClientWidth = 301"), std::string::npos) << plain;
}

TEST(FormDpi, AFormMadeAtADpiIsDesignedAtIt) {
    TMonitorDpi monitor(144);
    std::unique_ptr<TDpiForm> form(New<TDpiForm>(nullptr));
    form->SetName("DpiForm");
    EXPECT_EQ(form->PixelsPerInch(), 144);
    EXPECT_NE(Written(*form).find("PixelsPerInch = 144"), std::string::npos) << Written(*form);
}

TEST(FormDpi, APixelsPerInchOutsideItsRangeIsAReadError) {
    for (const char* lines : {"  PixelsPerInch = 0\n", "  PixelsPerInch = 5000\n", "  PixelsPerInch = -96\n"}) {
        std::unique_ptr<TDpiForm> form(New<TDpiForm>(nullptr));
        EXPECT_THROW(ReadTextForm(FormText(lines), form.get()), Exception) << lines;
    }
}

TEST(FormDpi, WmDpiChangedRescalesTheFormIntoTheSuggestedRectangle) {
    std::unique_ptr<TDpiForm> form = ReadAt(96, FormText(""));
    RECT suggested{50, 40, 50 + 470, 40 + 340};
    ::SendMessageA(form->Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(form->Dpi(), 144);
    EXPECT_EQ(form->Find<TPanel>("pBox")->BoundsRect(), Scaled(Bounds(7, 9, 161, 83), 144, 96));
    EXPECT_EQ(form->Find<TButton>("bPixels")->Font()->Height(), ::MulDiv(-13, 144, 96));
    EXPECT_EQ(form->Find<TButton>("bPoints")->Font()->Height(), -::MulDiv(11, 144, 72));
    RECT window{};
    ::GetWindowRect(form->Handle(), &window);
    EXPECT_EQ(window.left, suggested.left);
    EXPECT_EQ(window.top, suggested.top);
    EXPECT_EQ(window.right, suggested.right);
    EXPECT_EQ(window.bottom, suggested.bottom);
    EXPECT_EQ(form->BoundsRect(), Bounds(50, 40, 470, 340));
    // Back on a monitor of 96 DPI it has its stored layout again, and writes what it was read from.
    RECT back{50, 40, 50 + 320, 40 + 230};
    ::SendMessageA(form->Handle(), 0x02E0, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
    EXPECT_EQ(form->Find<TPanel>("pBox")->BoundsRect(), Bounds(7, 9, 161, 83));
    EXPECT_EQ(form->Find<TLabel>("lText")->BoundsRect(), Bounds(5, 3, 75, 13));
    EXPECT_EQ(form->Find<TButton>("bPoints")->Font()->Height(), -15);

    // A form that is not scaled keeps its layout and its place.
    std::unique_ptr<TDpiForm> fixed = ReadAt(96, FormText("  Scaled = False\n"));
    const TRect before = fixed->BoundsRect();
    ::SendMessageA(fixed->Handle(), 0x02E0, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(fixed->BoundsRect(), before);
    EXPECT_EQ(fixed->Find<TPanel>("pBox")->BoundsRect(), Bounds(7, 9, 161, 83));
    EXPECT_EQ(fixed->Dpi(), 96);
}

// The design-time dialogs' drawn controls at 144 DPI: the tool bar's indent and its buttons'
// spacing are lengths of the layout, a glyph is an image of 96 DPI stretched to the button's DPI,
// and both read back in the units of the file.
TEST(FormDpi, DrawnControlsScaleTheirOwnSizesAndGlyphs) {
    std::unique_ptr<TDlgForm> form;
    {
        TMonitorDpi monitor(144);
        form.reset(New<TDlgForm>(nullptr));
        ReadTextForm(DialogText, form.get());
    }
    auto* bar = form->Find<TToolBar>("tbTools");
    auto* load = form->Find<TSpeedButton>("bLoad");
    EXPECT_EQ(bar->Indent(), 6);
    EXPECT_EQ(load->Left(), 6) << "the first button starts at the indent";
    EXPECT_EQ(form->Find<TSpeedButton>("bDelete")->Left(), 6 + load->Width());
    load->SetGlyph(TwoGlyphs().get());
    load->SetSpacing(6);
    TRect glyph, text;
    load->Layout(glyph, text);
    EXPECT_EQ(glyph.Width(), 24) << "a 16-pixel glyph at 144 DPI";
    EXPECT_EQ(glyph.Height(), 24);
    EXPECT_EQ(text.Top - glyph.Bottom, 6) << "the spacing, a length of the layout";

    const TStoredUnitsScope units(*form);
    EXPECT_EQ(bar->ClassType().FindProp("Indent")->GetOrd(*bar), 4);
    EXPECT_EQ(load->ClassType().FindProp("Spacing")->GetOrd(*load), 4);
    EXPECT_EQ(load->ClassType().FindProp("Margin")->GetOrd(*load), -1) << "-1 centres at every DPI";
}
