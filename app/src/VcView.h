#pragma once
// The document view of one child frame, in the small form the frames need
// now: it owns the window's model and rendering context, shows the drawn
// picture, fits the zoom, keeps the print settings a load takes over from
// the application and prints the model to a PDF file. The full view with its
// handler table and commands replaces it; the fields keep their names.
#include <cstdint>
#include <memory>

#include "corvane/VcGL.h"
#include "corvane/VcModel.h"

#include "dvui/DvWnd.h"

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

struct VS_BATCH_TEXT;
struct VS_BATCH_IMAGE;

class VcView : public dvui::DvWnd {
public:
    VcView();
    ~VcView() override;

    // Fields back to their first values before a reload; a fresh undo list.
    void Initialize();
    // Everything that hangs on the loaded model goes; the documents too
    // unless the model compares documents of other views.
    void ReleaseModel();
    // The application's batch print settings after a load.
    void CopyPrintSettingsFromApp();
    // Fits the model into the window and draws it again.
    void ZoomFitAll();
    // Prints the model on one page: without a dialog (direct) on the printer
    // the settings name, else where the print dialog says. 0 when the page
    // was written; 1 after a message when it was not (or was cancelled).
    short DoFilePrint(bool direct);

    VcModel model;
    VcGL gl;
    char printerName[256] = {};
    short printPaper = 0;
    short printOrientation = 0;
    char printOutputPath[260] = {};
    double printScale = -1.0;
    double printOffsetX = 0.0;
    double printOffsetY = 0.0;
    // Copies of the application's overlay lists (owned).
    VS_BATCH_TEXT* overlayTexts = nullptr;
    VS_BATCH_IMAGE* overlayImages = nullptr;
    short faxMode = 0;
    char faxName[64] = {};
    char faxNumber[64] = {};
    short drawStarted = 1;
    short spinOn = 0;

    dvui::LRESULT WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnDestroy() override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnPaint(dvui::DvPaintStruct& ps) override;
    void OnSetFocus() override;

private:
    // Draws the model into the back buffer at once.
    void DrawModel();
    // The picture a draw pass finished reaches the window.
    static void Presented(void* view);

    std::unique_ptr<dvp::DvImage> picture_;
    std::unique_ptr<dvp::DvDC> pictureDC_;
    bool stale_ = true;
};
