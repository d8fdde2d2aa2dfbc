// The tab strip on the system's tab control: one tab per text, one of them chosen.
#pragma once
#include <string>
#include <vector>

#include "vcl/win/Controls.h"

class TTabControl : public TWinControl {
    VCL_CLASS(TTabControl)
public:
    explicit TTabControl(TComponent* AOwner);
    void SetTabs(const std::vector<std::string>& Tabs);  // the first one chosen
    const std::vector<std::string>& Tabs() const { return FTabs; }
    int TabIndex() const;
    void SetTabIndex(int Index);
    TRect TabRect(int Index) const;  // in the control's client coordinates

    TNotifyEvent OnChange;  // the user chose another tab

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void WndProc(TMessage& Message) override;

private:
    void FillWindow();
    std::vector<std::string> FTabs;
    int FTabIndex = -1;
};
