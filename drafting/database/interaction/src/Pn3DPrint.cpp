// Printing the 3D view: the camera for a page, and the off-screen rendering
// of the model stretched over the printer's page.
#include <GL/gl.h>

#include <cmath>

#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"
#include "pnstore/Pn3DGL.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnSystem.h"

// Fits the view's camera to a box on a page of given pixel size, renders the model off screen with
// it and stretches the picture over the printer's page. The PnPrintOpenGL constructor settles the
// picture size and tries out the context and target; a failure there is kept in m_problem until
// Print reports it. Print borrows the caller's view, lets InitPrint aim it and afterwards puts its
// settings back. The context is current only while one of these methods works with it.
void Pn3DGL::InitPrint(PnGePoint min, PnGePoint max, int width, int height, double scale, short) {
    if (!m_bGL3D || width <= 0 || height <= 0)
        return;
    PnWindowControl& c = m_windowControl;
    c.m_minMaxBox.m_minPt = min;
    c.m_minMaxBox.m_maxPt = max;
    c.m_width = width;
    c.m_height = height;
    double cx = 0.0;
    double cy = 0.0;
    c.VDCToDC((min + max) * 0.5, &cx, &cy);
    // Moves the box's middle to the middle of the page in whole pixels: at width 1000 a middle at
    // 380.6 gives 119.4, cut to 119.
    c.Translate(static_cast<int>(std::trunc(width * 0.5 - cx)),
                static_cast<int>(std::trunc(height / 2 - cy)));
    c.ZoomFit();
    // A scale of 0 or less keeps the fitted size, which is what Print asks for with -1.0; a scale
    // of 2 halves m_viewSize.
    if (scale > 0.0)
        c.m_viewSize /= scale;
}

// The shorter side becomes 1000 pixels and the longer keeps the proportion: 2480 x 3508 gives 1000
// x 1414. Both sides must be above 0, which the constructor checks before calling.
void PnPrintOpenGL::BitmapSize(int w, int h, int* width, int* height) {
    if (w < h) {
        *width = 1000;
        *height = static_cast<int>(std::trunc(h * (1000.0 / w)));
    } else {
        *width = static_cast<int>(std::trunc(w * (1000.0 / h)));
        *height = 1000;
    }
}

PnPrintOpenGL::PnPrintOpenGL(dvp::DvDC* printer) : m_pPrinter(printer) {
    if (!printer || printer->Width() <= 0 || printer->Height() <= 0) {
        m_pPrinter = nullptr;
        return;
    }
    BitmapSize(printer->Width(), printer->Height(), &m_width, &m_height);
    m_pContext = dvp::DvGLContext::Create(&m_problem);
    if (!m_pContext) {
        if (m_problem.empty())
            m_problem = "no OpenGL context";
        return;
    }
    if (!m_pContext->MakeCurrent() || !m_pContext->Bind(m_pTarget, m_width, m_height)) {
        m_problem = "no off-screen picture of " + std::to_string(m_width) + " x " +
                    std::to_string(m_height) + " pixels";
        // The context is released while it still exists, then deleted; the null m_pContext left
        // behind makes Print report m_problem.
        if (m_pContext->IsCurrent())
            dvp::DvGLContext::Release();
        delete m_pContext;
        m_pContext = nullptr;
        m_pTarget = nullptr;
        return;
    }
    dvp::DvGLContext::Release();
}

PnPrintOpenGL::~PnPrintOpenGL() {
    if (!m_pContext)
        return;
    // The target belongs to the context, so it is deleted while that context is current and before
    // the context itself goes.
    if (m_pContext->MakeCurrent()) {
        m_pContext->Delete(m_pTarget);
        dvp::DvGLContext::Release();
    }
    delete m_pContext;
}

void PnPrintOpenGL::Report(const std::string& why) const {
    const std::string text = "3D print: " + why + "; nothing printed";
    GfTrace(text);
    if (gpMessage)
        gpMessage->Message(text.c_str(), 1);
}

short PnPrintOpenGL::Print(PnDbModel* model, PnGL* view, const PnGePoint& first,
                           const PnGePoint& second) {
    if (!m_pPrinter) {
        Report("no printer page");
        return 0;
    }
    // Without a rendering the page would come out blank as if printed.
    if (!m_pContext) {
        Report("OpenGL cannot render the page (" + m_problem + ")");
        return 0;
    }
    auto* v = dynamic_cast<Pn3DGL*>(view);
    if (!v) {
        Report("the view is not a 3D view");
        return 0;
    }
    // These three are put back whether or not the rendering succeeds, so a new early return
    // between here and there would leave the caller's view set up for the page.
    const PnWindowControl savedCamera = v->m_windowControl;
    const int savedBuffer = v->m_drawingBuffer;
    const int savedAxes = v->m_showAxes;
    v->m_drawingBuffer = Pn3DGL::kBack;
    v->m_showAxes = 0;
    // InitPrint sets the same size but returns early when m_bGL3D is off, and then these lines
    // alone give the camera the page's size.
    v->m_windowControl.m_width = m_width;
    v->m_windowControl.m_height = m_height;
    bool rendered = false;
    if (m_pContext->MakeCurrent() && m_pContext->Bind(m_pTarget, m_width, m_height)) {
        v->SyncMode();
        v->InitPrint(first, second, m_width, m_height, -1.0, 0);
        v->InitDisplay(1);
        v->SetViewMatrix(Pn3DGL::kRender, {}, {});
        if (model)
            model->Draw3D(v);
        glFlush();
        m_pBitmap = std::make_unique<dvp::DvImage>(m_width, m_height);
        rendered = m_pContext->ReadPixels(m_pTarget, m_pBitmap.get());
    }
    if (m_pContext->IsCurrent())
        dvp::DvGLContext::Release();
    v->m_windowControl = savedCamera;
    v->m_drawingBuffer = savedBuffer;
    v->m_showAxes = savedAxes;
    if (!rendered) {
        m_pBitmap.reset();
        Report("OpenGL could not render the page");
        return 0;
    }
    m_pPrinter->StretchImage(0, 0, m_pPrinter->Width(), m_pPrinter->Height(), m_pBitmap.get(), 0, 0,
                             m_width, m_height);
    return 1;
}
