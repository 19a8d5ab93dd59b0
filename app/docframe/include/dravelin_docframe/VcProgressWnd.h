#pragma once
// The progress window of long operations (one per process, owned by the
// application) with its two percentage bars, and the report functions every
// view's rendering context calls: the progress window's title and steps and
// a status-bar pane.
#include "VcDocFrameOnly.h"

#include <cstdint>
#include <functional>
#include <string>

#include "dvplatform/DvTypes.h"

#include "corvane/VcString.h"

#include "dvui/DvDialog.h"

class QPushButton;
class VcGL;

// A bar that draws its own text centred over it: the text, or the
// percentage when the text is empty.
class VcTextProgressCtrl : public dvui::DvWnd {
public:
    bool Create(dvui::DvWnd* parent, const dvui::DvRect& r, unsigned id);
    // The previous position; -1 without a window. Repaints only when the
    // filled width changes.
    int SetPos(int position);
    int GetPos() const { return pos; }
    void SetRange(int minimum, int maximum);
    // Stores the text and repaints when it differs.
    void SetText(const char* text);
    // Copies at most size - 1 characters and a zero; the count copied.
    int GetText(char* buffer, int size) const;
    void SetShowText(int flag);
    // The text as drawn now.
    std::string ShownText() const;

    int32_t pos = 0;
    int32_t step = 1;
    int32_t maxPos = 100;
    int32_t minPos = 0;
    std::string text;
    int32_t showText = 1;
    int32_t lastWidth = -1;
    dvp::DvColorRef barColor = 0;
    dvp::DvColorRef backColor = 0;
    dvp::DvColorRef textOnBackColor = 0;
    dvp::DvColorRef textOnBarColor = 0;

protected:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;

private:
    int FilledWidth() const;
};

class VcProgressWnd : public dvui::DvDialog {
public:
    VcProgressWnd();
    ~VcProgressWnd() override;
    // Makes the window (hidden); false when it cannot be made.
    bool Create(dvui::DvWnd* parent);
    // Kind 0 "[text] Loading...", 1 "Generating Mesh...", 2
    // "Calculating...", 3 "Exporting...", others an empty title.
    void SetTitle(const VcString& text, int32_t kind);
    // a of b: the current item's progress; c of d: the item (1-based).
    void Step(short mode, int32_t a, int32_t b, int32_t c, int32_t d);
    // A Cancel button that calls stop; none while stop is empty.
    void OfferCancel(std::function<void()> stop);

    VcTextProgressCtrl currentBar; // control 1023
    VcTextProgressCtrl totalBar;   // control 1022

protected:
    bool OnInitDialog() override;

private:
    QPushButton* cancel_ = nullptr;
    std::function<void()> stop_;
};

// The report functions into the context's callbacks.
void VgConnectReportCallbacks(VcGL& gl);

// The report functions themselves (their results are ignored).
void VgReportTitle(void* progress, VcString& text, int32_t kind);
void VgReportProgress(void* progress, short mode, int32_t a, int32_t b, int32_t c, int32_t d);
void VgReportStatus(int pane, const char* text, void* status);
// A result line for the main frame's output bar (the handle); the kind and
// the other values are not used.
void VgReportOutput(void* output, VcString& text, short kind, int32_t a, int32_t b, const char* s1,
                    const char* s2);
