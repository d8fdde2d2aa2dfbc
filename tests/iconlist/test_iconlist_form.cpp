// An icon list held by a component travels through a form file as "<property>.Icons".
#include <gtest/gtest.h>

#include "iconlist/ZolvaIconList.h"
#include "tests/support/IconBytes.h"
#include "vcl/FormText.h"
#include "vcl/Reader.h"
#include "vcl/Writer.h"

namespace {

class THolder : public TComponent {
    VCL_CLASS(THolder)
public:
    using TComponent::TComponent;
    TZolvaIconList Frames;
    int Notified = 0;
};
const TClassInfo& THolder::StaticClass() {
    static const TClassInfo info = TClassBuilder<THolder>("THolder", TComponent::StaticClass())
        .Creatable()
        .Object("Frames", TZolvaIconList::StaticClass(), [](const THolder& h) { return const_cast<TZolvaIconList*>(&h.Frames); })
        .Build();
    return info;
}

std::string Text(TMemoryStream& Binary) {
    Binary.SetPosition(0);
    TMemoryStream text;
    ObjectBinaryToText(Binary, text);
    return std::string(text.Bytes().begin(), text.Bytes().end());
}

TEST(IconListInForms, WrittenUnderTheHoldersPathAndReadBackInPlaceWithOneNotification) {
    RegisterClass(THolder::StaticClass());
    THolder out(nullptr);
    out.SetName("Holder1");
    auto red = testing_icons::SolidIcon(0xFFFF0000);
    out.Frames.Add(red.get());
    out.Frames.AddIcon(nullptr);
    TMemoryStream form;
    WriteComponentToStream(form, &out);
    EXPECT_NE(Text(form).find("Frames.Icons = {"), std::string::npos) << Text(form);

    THolder in(nullptr);
    TZolvaIconList* before = &in.Frames;
    in.Frames.OnChange = [&](TObject*) { ++in.Notified; };
    form.SetPosition(0);
    ReadComponentFromStream(form, &in);
    EXPECT_EQ(&in.Frames, before);  // filled in place, no setter
    EXPECT_EQ(in.Notified, 1);
    ASSERT_EQ(in.Frames.GetCount(), 2);
    EXPECT_EQ(in.Frames.Get(0)->Image(), red->Image());
    EXPECT_EQ(in.Frames.Get(1), nullptr);

    THolder empty(nullptr);  // an empty list is not stored at all
    TMemoryStream none;
    WriteComponentToStream(none, &empty);
    EXPECT_EQ(Text(none).find("Icons"), std::string::npos);
}

} // namespace
