#include <gtest/gtest.h>

#include <cstring>

#include "TestClasses.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"

namespace {

std::string TextOf(TMemoryStream& Binary) {
    Binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(Binary, text);
    Binary.SetPosition(0);
    return std::string(text.Bytes().begin(), text.Bytes().end());
}

void BinaryOf(const std::string& Text, TMemoryStream& Out) {
    TReadOnlyMemoryStream in(Text.data(), static_cast<std::int64_t>(Text.size()));
    ObjectTextToBinary(in, Out);
    Out.SetPosition(0);
}

// A root with a value in every property, two children (one nested in the other) and a reference.
void Fill(TTestRoot& r) {
    r.SetName("Root");
    r.Count = 100000;
    r.Big = -5000000000;
    r.Flag = true;
    r.Kind = TTestKind::tkLarge;
    r.Options = 0b101;
    r.Title = std::string(300, 't');
    r.Secret = "not stored";
    r.Sub->Color = -2;
    r.Sub->Bytes = std::string("\x00\x01\xFF", 3);
    auto* w1 = new TTestWidget(&r);
    w1->SetName("Widget1");
    w1->Caption = "first";
    auto* w2 = new TTestWidget(&r);
    w2->SetName("Widget2");
    w2->Size = 3;
    w2->ParentWidget = w1;
    r.Buddy = w2;
    r.OnPing = [&r](TObject* s) { r.RootPing(s); };
    r.OnPing.SetMethodName("RootPing");
}

class Streaming : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestClasses(); }
};

TEST_F(Streaming, WrittenRootReadsBackIntoAFreshOne) {
    TTestRoot a;
    Fill(a);
    TMemoryStream m;
    TWriter(m).WriteRootComponent(&a);
    std::string text = TextOf(m);
    EXPECT_EQ(text.find("Secret"), std::string::npos) << "Stored false";
    EXPECT_EQ(text.find("Size = 10"), std::string::npos) << "a default";
    EXPECT_NE(text.find("Sub.Data = {\r\n    0001FF}"), std::string::npos) << text;
    EXPECT_NE(text.find("  Buddy = Widget2\r\n  OnPing = RootPing\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  object Widget1: TTestWidget\r\n    Caption = 'first'\r\n"
                        "    object Widget2: TTestWidget\r\n      Size = 3\r\n    end\r\n  end\r\n"),
              std::string::npos) << text;

    TTestRoot b;
    ReadComponentFromStream(m, &b);
    EXPECT_EQ(b.Name(), "Root");
    EXPECT_EQ(b.Count, a.Count);
    EXPECT_EQ(b.Big, a.Big);
    EXPECT_EQ(b.Flag, true);
    EXPECT_EQ(b.Kind, TTestKind::tkLarge);
    EXPECT_EQ(b.Options, 0b101);
    EXPECT_EQ(b.Title, a.Title);
    EXPECT_EQ(b.Secret, "");
    EXPECT_EQ(b.Sub->Color, -2);
    EXPECT_EQ(b.Sub->Bytes, a.Sub->Bytes);
    ASSERT_EQ(b.ComponentCount(), 2);
    auto* w1 = dynamic_cast<TTestWidget*>(b.FindComponent("Widget1"));
    auto* w2 = dynamic_cast<TTestWidget*>(b.FindComponent("Widget2"));
    ASSERT_TRUE(w1 && w2);
    EXPECT_EQ(b.Widget1, w1);
    EXPECT_EQ(w1->Caption, "first");
    EXPECT_EQ(w1->Size, 10);
    EXPECT_EQ(w2->Size, 3);
    EXPECT_EQ(w2->ParentWidget, w1);
    EXPECT_EQ(w1->ParentWidget, nullptr);
    EXPECT_EQ(b.Buddy, w2);
    EXPECT_TRUE(b.BuddyAtLoaded) << "references are fixed up before Loaded";
    EXPECT_EQ(b.LoadLog, (std::vector<std::string>{"Root", "Widget1", "Widget2"}));
    EXPECT_FALSE(b.ComponentState().Contains(csLoading));
    EXPECT_FALSE(w2->ComponentState().Contains(csReading));
    EXPECT_EQ(b.OnPing.MethodName(), "RootPing");
    b.OnPing(&b);
    EXPECT_EQ(b.Pings, 1) << "the handler is bound to the new root";
    EXPECT_EQ(a.Pings, 0);

    // What was read writes out the same again.
    TMemoryStream again;
    TWriter(again).WriteRootComponent(&b);
    EXPECT_EQ(again.Bytes(), m.Bytes());
}

TEST_F(Streaming, DefaultsAndEmptyValuesAreNotWritten) {
    TTestRoot a;
    a.SetName("Root");
    TMemoryStream m;
    TWriter(m).WriteRootComponent(&a);
    // Big has no declared default: it is always written.
    EXPECT_EQ(TextOf(m), "object Root: TTestRoot\r\n  Big = 0\r\nend\r\n");
}

TEST_F(Streaming, DescendentHoldsOnlyWhatDiffersFromTheAncestor) {
    TTestRoot ancestor, a;
    Fill(ancestor);
    Fill(a);
    a.Count = 0;  // the default, but the ancestor's value differs: written
    dynamic_cast<TTestWidget*>(a.FindComponent("Widget2"))->Size = 4;
    TMemoryStream m;
    TWriter(m).WriteDescendent(&a, &ancestor);
    EXPECT_EQ(TextOf(m),
              "inherited Root: TTestRoot\r\n"
              "  Count = 0\r\n"
              "  inherited Widget1: TTestWidget\r\n"
              "    inherited Widget2: TTestWidget\r\n"
              "      Size = 4\r\n"
              "    end\r\n"
              "  end\r\n"
              "end\r\n");
    // The sub-object's block compares with the ancestor's sub-object.
    a.Sub->Bytes = "other";
    TMemoryStream m2;
    TWriter(m2).WriteDescendent(&a, &ancestor);
    EXPECT_NE(TextOf(m2).find("  Sub.Data = {\r\n    6F74686572}\r\n"), std::string::npos);

    // Read over a root that already holds the ancestor's components.
    TTestRoot b;
    Fill(b);
    ReadComponentFromStream(m2, &b);
    EXPECT_EQ(b.Count, 0);
    EXPECT_EQ(b.Sub->Bytes, "other");
    EXPECT_EQ(dynamic_cast<TTestWidget*>(b.FindComponent("Widget2"))->Size, 4);
    EXPECT_EQ(b.ComponentCount(), 2);
}

TEST_F(Streaming, ReadErrorsNameComponentAndProperty) {
    struct Case { const char* Text; const char* Message; };
    const Case cases[] = {
        {"object Tray1: TTestRoot\r\n  Foo = 1\r\nend", "Error reading Tray1.Foo: Property Foo does not exist"},
        {"object Tray1: TTestRoot\r\n  Sub.Foo = 1\r\nend", "Error reading Tray1.Sub.Foo: Property Foo does not exist"},
        {"object Tray1: TTestRoot\r\n  Title.X = 1\r\nend", "Error reading Tray1.Title.X: Property Title does not exist"},
        {"object Tray1: TTestRoot\r\n  Count = 'x'\r\nend", "Error reading Tray1.Count: Integer expected"},
        // Tag is a 32-bit integer: a value outside it is refused rather than wrapped.
        {"object Tray1: TTestRoot\r\n  Tag = 5000000000\r\nend",
         "Error reading Tray1.Tag: Value 5000000000 is out of the range of Tag (-2147483648 to 2147483647)"},
        {"object Tray1: TTestRoot\r\n  Tag = -2147483649\r\nend", "Error reading Tray1.Tag: Value -2147483649 is out"},
        {"object Tray1: TTestRoot\r\n  Kind = tkHuge\r\nend", "Error reading Tray1.Kind: Invalid property value tkHuge"},
        {"object Tray1: TTestRoot\r\n  Options = [opA, opZ]\r\nend", "Error reading Tray1.Options: Invalid set member opZ"},
        {"object Tray1: TTestRoot\r\n  Sub.Data = 5\r\nend", "Error reading Tray1.Sub.Data: Binary value expected"},
        {"object Tray1: TTestRoot\r\n  OnPing = Nowhere\r\nend", "Error reading Tray1.OnPing: Method Nowhere not found in TTestRoot"},
        {"object Tray1: TTestRoot\r\n  Buddy = Ghost\r\nend", "Error reading Tray1.Buddy: Unresolved reference to Ghost"},
        {"object Tray1: TTestRoot\r\n  Buddy = Tray1\r\nend", "Error reading Tray1.Buddy: Unresolved reference to Tray1"},
        {"object Tray1: TTestWidget\r\nend", "The form holds a TTestWidget, not a TTestRoot at offset 4"},
        {"object Tray1: TTestRoot\r\n  inherited W: TTestWidget\r\n  end\r\nend", "Ancestor for 'W' not found"},
        {"object Tray1: TTestRoot\r\n  object W: TTestWidget\r\n  end\r\n  object W: TTestWidget\r\n  end\r\nend",
         "A component named W already exists"},
    };
    for (const Case& c : cases) {
        TMemoryStream m;
        BinaryOf(c.Text, m);
        TTestRoot r;
        try {
            ReadComponentFromStream(m, &r);
            ADD_FAILURE() << c.Text << ": no error";
        } catch (const EReadError& e) {
            EXPECT_NE(e.Message().find(c.Message), std::string::npos) << e.Message();
        }
    }
    for (const char* edge : {"-2147483648", "2147483647"}) {
        TMemoryStream inRange;
        BinaryOf(std::string("object Tray1: TTestRoot\r\n  Tag = ") + edge + "\r\nend", inRange);
        TTestRoot root;
        ReadComponentFromStream(inRange, &root);
        EXPECT_EQ(std::to_string(root.Tag()), edge);
    }
    TMemoryStream m;
    BinaryOf("object Tray1: TTestRoot\r\n  object W: TNoSuchClass\r\n  end\r\nend", m);
    TTestRoot r;
    EXPECT_THROW(ReadComponentFromStream(m, &r), EClassNotFound);
}

// A text form's errors name the line of the object they are in, where the text is edited, and the
// file's name leads the message; the exception keeps its class.
TEST_F(Streaming, ErrorsOfATextFormNameTheLineOfTheirObject) {
    struct Case { const char* Text; const char* Message; };
    const Case cases[] = {
        {"object Tray1: TTestRoot\r\n  Count = 1\r\n\r\n  object W1: TTestWidget\r\n  end\r\n"
         "  object W2: TFooBar\r\n  end\r\nend\r\n",
         "Class TFooBar not found on line 6"},
        {"object Tray1: TTestRoot\r\n  object W1: TTestWidget\r\n    Caption = 'a'\r\n    Size = 'big'\r\n"
         "  end\r\nend\r\n",
         "Error reading W1.Size: Integer expected on line 2"},
        // A sibling's error is its own, not the one before it.
        {"object Tray1: TTestRoot\r\n  object W1: TTestWidget\r\n  end\r\n  inherited W2: TTestWidget\r\n"
         "  end\r\nend\r\n",
         "Ancestor for 'W2' not found on line 4"},
        {"\r\n\r\nobject Tray1: TTestRoot\r\n  Kind = tkHuge\r\nend\r\n",
         "Error reading Tray1.Kind: Invalid property value tkHuge on line 3"},
        {"object Tray1: TTestRoot\r\n  Buddy = Ghost\r\n  object W1: TTestWidget\r\n  end\r\nend\r\n",
         "Error reading Tray1.Buddy: Unresolved reference to Ghost on line 1"},
    };
    for (const Case& c : cases) {
        TReadOnlyMemoryStream in(c.Text, static_cast<std::int64_t>(std::strlen(c.Text)));
        TMemoryStream binary;
        TFormLines lines;
        FormFileToBinary(in, binary, &lines);
        binary.SetPosition(0);
        TTestRoot r;
        try {
            try {
                ReadComponentFromStream(binary, &r, &lines);
            } catch (const Exception&) {
                RaiseInFormFile("Main.txt");
            }
            ADD_FAILURE() << c.Text << ": no error";
        } catch (const EFilerError& e) {
            EXPECT_EQ(e.Message(), std::string("Main.txt: ") + c.Message);
            EXPECT_EQ(std::string(e.ClassName()) == "EClassNotFound",
                      std::string(c.Message).starts_with("Class")) << e.ClassName();
        }
    }
    // The same form read without its lines still names the byte.
    TMemoryStream m;
    BinaryOf("object Tray1: TTestRoot\r\n  object W: TFooBar\r\n  end\r\nend\r\n", m);
    TTestRoot r;
    try {
        ReadComponentFromStream(m, &r);
        ADD_FAILURE() << "no error";
    } catch (const EClassNotFound& e) {
        EXPECT_EQ(e.Message(), "Class TFooBar not found at offset 21");
    }
}

} // namespace
