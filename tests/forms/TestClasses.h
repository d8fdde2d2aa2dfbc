// Components with a property of every kind, for the streaming tests and the fuzzers.
#pragma once
#include <string>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Filer.h"

// A sub-object stored under "Sub.": a published colour and a block of bytes it defines itself,
// stored only when it differs from the ancestor's (or, without one, when it is not empty).
class TTestSub : public TPersistent {
    VCL_CLASS(TTestSub)
public:
    std::int64_t Color = 0;
    std::string Bytes;
    void DefineProperties(TFiler& Filer) override;
};

enum class TTestKind { tkNone, tkSmall, tkLarge };

class TTestWidget : public TComponent {
    VCL_CLASS(TTestWidget)
public:
    using TComponent::TComponent;
    std::string Caption;
    std::int64_t Size = 10;  // the default
    TTestWidget* ParentWidget = nullptr;
    std::vector<std::string>* LoadLog = nullptr;

    void Loaded() override;
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
    bool HasParent() const override { return ParentWidget != nullptr; }
    TComponent* GetParentComponent() const override { return ParentWidget; }
    void SetParentComponent(TComponent* Parent) override { ParentWidget = dynamic_cast<TTestWidget*>(Parent); }
};

class TTestRoot : public TComponent {
    VCL_CLASS(TTestRoot)
public:
    explicit TTestRoot(TComponent* Owner = nullptr);
    ~TTestRoot() override;
    std::int64_t Count = 0;
    std::int64_t Big = 0;
    bool Flag = false;
    TTestKind Kind = TTestKind::tkNone;
    std::int64_t Options = 0;  // bits of "opA", "opB", "opC"
    std::string Title, Secret;
    TTestSub* Sub;
    TTestWidget* Buddy = nullptr;
    TTestWidget* Widget1 = nullptr;  // the published field the reader sets
    TNotifyEvent OnPing;
    std::vector<std::string> LoadLog;
    bool BuddyAtLoaded = false;
    int Pings = 0;

    void RootPing(TObject*) { ++Pings; }
    void Loaded() override;

protected:
    void Notification(TComponent* C, TOperation Op) override;
};

// Registers the classes once; the reader creates children through the registry.
void RegisterTestClasses();
