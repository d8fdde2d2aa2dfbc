#include "TestClasses.h"

#include "vcl/Streams.h"

const TClassInfo& TTestSub::StaticClass() {
    static const TClassInfo info = TClassBuilder<TTestSub>("TTestSub", TPersistent::StaticClass())
        .Integer("Color", [](const TTestSub& s) { return s.Color; }, [](TTestSub& s, std::int64_t v) { s.Color = v; }, 0)
        .Build();
    return info;
}

void TTestSub::DefineProperties(TFiler& Filer) {
    auto* ancestor = dynamic_cast<TTestSub*>(Filer.Ancestor());
    bool store = ancestor ? ancestor->Bytes != Bytes : !Bytes.empty();
    Filer.DefineBinaryProperty("Data",
        [this](TStream& s) {
            Bytes.assign(static_cast<std::size_t>(s.Size()), '\0');
            s.ReadBuffer(Bytes.data(), s.Size());
        },
        [this](TStream& s) { s.WriteBuffer(Bytes.data(), static_cast<std::int64_t>(Bytes.size())); }, store);
}

const TClassInfo& TTestWidget::StaticClass() {
    static const TClassInfo info = TClassBuilder<TTestWidget>("TTestWidget", TComponent::StaticClass())
        .Creatable()
        .String("Caption", [](const TTestWidget& w) { return w.Caption; },
                [](TTestWidget& w, const std::string& v) { w.Caption = v; })
        .Integer("Size", [](const TTestWidget& w) { return w.Size; }, [](TTestWidget& w, std::int64_t v) { w.Size = v; }, 10)
        .Build();
    return info;
}

void TTestWidget::Loaded() {
    TComponent::Loaded();
    if (auto* root = dynamic_cast<TTestRoot*>(Owner())) root->LoadLog.push_back(Name());
}

void TTestWidget::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
    for (int i = 0; i < Root->ComponentCount(); ++i)
        if (auto* w = dynamic_cast<TTestWidget*>(Root->Components(i)); w && w->ParentWidget == this) Proc(w);
}

const TClassInfo& TTestRoot::StaticClass() {
    using R = TTestRoot;
    static const TClassInfo info = TClassBuilder<R>("TTestRoot", TComponent::StaticClass())
        .Creatable()
        .Integer("Count", [](const R& r) { return r.Count; }, [](R& r, std::int64_t v) { r.Count = v; }, 0)
        .Integer("Big", [](const R& r) { return r.Big; }, [](R& r, std::int64_t v) { r.Big = v; })
        .Boolean("Flag", [](const R& r) { return r.Flag; }, [](R& r, std::int64_t v) { r.Flag = v != 0; }, false)
        .Enum("Kind", {"tkNone", "tkSmall", "tkLarge"}, [](const R& r) { return static_cast<int>(r.Kind); },
              [](R& r, std::int64_t v) { r.Kind = static_cast<TTestKind>(v); }, 0)
        .Set("Options", {"opA", "opB", "opC"}, [](const R& r) { return r.Options; },
             [](R& r, std::int64_t v) { r.Options = v; }, 0)
        .String("Title", [](const R& r) { return r.Title; }, [](R& r, const std::string& v) { r.Title = v; })
        .String("Secret", [](const R& r) { return r.Secret; }, [](R& r, const std::string& v) { r.Secret = v; })
        .Stored([](const R&) { return false; })
        .Object("Sub", TTestSub::StaticClass(), [](const R& r) { return r.Sub; })
        .Reference<TTestWidget>("Buddy", [](const R& r) { return r.Buddy; }, [](R& r, TTestWidget* w) { r.Buddy = w; })
        .Event<TNotifyEvent>("OnPing", [](R& r) -> TNotifyEvent& { return r.OnPing; })
        .Handler<TNotifyEvent, &R::RootPing>("RootPing")
        .Field<TTestWidget, &R::Widget1>("Widget1")
        .Build();
    return info;
}

TTestRoot::TTestRoot(TComponent* Owner) : TComponent(Owner), Sub(new TTestSub) {}
TTestRoot::~TTestRoot() {
    DestroyComponents();  // while Buddy can still be told
    delete Sub;
}

void TTestRoot::Loaded() {
    TComponent::Loaded();
    LoadLog.push_back(Name());
    BuddyAtLoaded = Buddy != nullptr;
}

void TTestRoot::Notification(TComponent* C, TOperation Op) {
    TComponent::Notification(C, Op);
    if (Op == opRemove && C == Buddy) Buddy = nullptr;
    if (Op == opRemove && C == Widget1) Widget1 = nullptr;
}

void RegisterTestClasses() {
    static const bool once = [] {
        RegisterClass(TTestWidget::StaticClass());
        RegisterClass(TTestRoot::StaticClass());
        return true;
    }();
    (void)once;
}
