#pragma once
// The tabbed workspace bar: a sizing docking bar whose tabs each show one
// pane. The child frame's bar has "Workspace", "Markup" and "View", the
// main frame's explorer bar "FILE" and "FTP".
#include "VcDocFrameOnly.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "dvui/DvControls.h"
#include "dvui/DvDraw.h"
#include "dravelin_docframe/VcControlBars.h"

// How a bar makes the pane of a tab: a class by its factory.
struct VcRuntimeClass {
    const char* className;
    dvui::DvWnd* (*create)();
    bool (*isKindOf)(const dvui::DvWnd* wnd);
};

template <class T> const VcRuntimeClass* VcRuntimeClassOf() {
    static const VcRuntimeClass runtimeClass{
        typeid(T).name(), []() -> dvui::DvWnd* { return new T; },
        [](const dvui::DvWnd* w) { return dynamic_cast<const T*>(w) != nullptr; }};
    return &runtimeClass;
}

// What a frame may hand the pane it creates.
struct VcCreateContext {
    bool multiDocument = false; // the frame's documents come from an MDI template
};

struct VcWorkspaceTab {
    dvui::DvWnd* window = nullptr;
    char label[32] = {};
};

class VcWorkspaceBar : public VcSizingControlBar {
public:
    VcWorkspaceBar();
    ~VcWorkspaceBar() override;

    // A tab with a new pane of the class; false when the pane or its window
    // cannot be made.
    bool AddView(const char* label, const VcRuntimeClass* viewClass,
                 const VcCreateContext* context = nullptr);
    void SetActiveView(int tab);
    dvui::DvWnd* GetView(int tab) const;
    dvui::DvWnd* GetView(const VcRuntimeClass* viewClass) const;
    template <class T> T* GetView() const {
        return static_cast<T*>(GetView(VcRuntimeClassOf<T>()));
    }
    int TabCount() const { return static_cast<int>(views.size()); }
    std::string TabLabel(int tab) const;

    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnWindowPosChanged() override;
    void OnPaint(dvui::DvPaintStruct& ps) override;
    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

    short floatStyleFixed = 0;
    dvui::DvTabCtrl tabs; // control 32771
    int activeTab = 0;
    dvui::DvWnd* activeView = nullptr;
    std::vector<VcWorkspaceTab> views;
    dvui::DvImageList images;
};

inline constexpr unsigned ID_WORKSPACE_TABS = 32771;
