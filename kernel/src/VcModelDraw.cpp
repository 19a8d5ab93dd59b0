// Drawing a model: when a pass runs on the draw thread, what it draws and in
// which order, how it stops, and the picking passes over the documents and
// the markup.
#include "corvane/VcModel.h"

#include <GL/gl.h>

#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgDrawThread.h"
#include "corvane/VgGVariable.h"

#include "VcModelDraw.h"
#include "VgHandOver.h"

namespace {

bool Aborted(VcGL* gl) {
    return gl->DrawAborted();
}

VcFile* FileAt(const VcList& files, int index) {
    VcFile* found = nullptr;
    int i = 0;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (i++ == index)
            found = doc;
        return !found;
    });
    return found;
}

// The draw thread's procedure.
uint32_t DrawThreadProc(void* model) {
    corvane::detail::EnterDrawThread();
    return VgDrawPassProc(model);
}

// The dotted frame around the window that tells a conference that this view
// draws by OpenGL.
void FrameConferenceView(VcGL* gl) {
    dvp::DvDC* dc = gl->GetHDC();
    dvp::DvPen* pen = dvp::DvCreatePen(dvp::DV_PS_DOT, 0, vgGVariable.backColor);
    dvp::DvBrush* brush = dvp::DvCreateHollowBrush();
    dvp::DvPen* oldPen = dc->SelectPen(pen);
    dvp::DvBrush* oldBrush = dc->SelectBrush(brush);
    dc->Rectangle(0, 0, gl->view.WIDTH, gl->view.HEIGHT);
    dc->SelectPen(oldPen);
    dc->SelectBrush(oldBrush);
    dvp::DvDeleteObject(pen);
    dvp::DvDeleteObject(brush);
}

// One picking pass: the context released and its display type put back
// whatever the drawing did.
template <typename F>
int PickingPass(VcGL* gl, int size, unsigned int* buffer, VcPoint2D p1, VcPoint2D p2, F draw) {
    if (!gl || !buffer || size < 1)
        return 0;
    const short keptType = gl->displayType;
    gl->InitDisplayForPicking(size, buffer, p1, p2);
    int hits = 0;
    if (gl->hglrc && gl->hglrc->IsCurrent()) {
        draw();
        hits = glRenderMode(GL_RENDER);
    }
    gl->pickRegionSet = 0;
    gl->displayType = keptType;
    if (gl->hglrc && gl->hglrc->IsCurrent())
        dvp::DvGLContext::Release();
    return hits;
}

} // namespace

bool VgDrawsByOpenGL(const VcGL& gl, const VcModel& model, short outputKind) {
    if (gl.displayType == 2)
        return false;
    return !((outputKind == 2 || outputKind == 3) &&
             (gl.renderMode == 1 || gl.renderMode == 2 || model.dimKind == VD_KIND_2D));
}

uint32_t VgDrawPassProc(void* arg) {
    auto* model = static_cast<VcModel*>(arg);
    VcGL* gl = model ? model->gl : nullptr;
    if (!gl)
        return 0;
    const short keptType = gl->displayType;
    gl->passPresents_ = true;
    if (!VgDrawsByOpenGL(*gl, *model, gl->outputKind))
        gl->displayType = 2;
    gl->InitDisplay();
    gl->penColor = gl->brushColor = 0xFFFFFFFFu;
    if (gl->boxOnly == 2) {
        gl->DrawMinMaxBox();
    } else if (model->compareMode == 0 || model->compareMode == 4) {
        model->DrawOrigin();
        model->DrawTransparency();
    } else if (model->compareMode >= 1 && model->compareMode <= 3) {
        model->DrawCompareMode();
    }
    if (gl->showEntBox == 1)
        gl->DrawEntBox();
    gl->EndDisplay();
    // Printing through a bitmap draws the markup itself, on the paper.
    if (!gl->memDC) {
        gl->penColor = 0xFFFFFFFFu;
        if (model->markup)
            model->markup->Draw(gl);
    }
    gl->displayType = keptType;
    gl->passPresents_ = false;
    // The picture is complete: its owner may show it (the hook must not
    // block, so the draw thread never waits for the view).
    if (dvp::DvDC* dc = gl->memDC ? gl->memDC : gl->GetHDC())
        dc->Present();
    // The last act: a waiting view wakes only once the context is free.
    dvp::DvSetEvent(gl->doneEvent);
    return 0;
}

void VgCloseDrawThread(VcModel& model) {
    if (!model.drawThread)
        return;
    if (model.gl)
        model.gl->KillDrawThread();
    corvane::detail::CloseThread(model.drawThread);
    model.drawThread = nullptr;
}

void VgModelGone(VcModel& model) {
    VgCloseDrawThread(model);
    if (model.gl && model.gl->model == &model)
        model.gl->model = nullptr;
}

short VcModel::Draw(short threaded) {
    if (!gl || !gl->GetHDC())
        return 1;
    if (fileType == VD_DOC_MEDIA || fileType == VD_DOC_HTML)
        return 0;
    const bool frame = vgGVariable.conference && gl->displayType == 1 && gl->outputKind != 2 &&
                       gl->outputKind != 3;
    // These documents show in windows of their own, which their plug-ins
    // manage; with markup, or on paper, they are drawn like any other.
    if ((fileType == VD_DOC_PAGES || fileType == VD_DOC_WATERMARK) && gl->markupMode == 0 &&
        gl->outputKind == 1) {
        // One thread draws on a device context at a time: a pass of this
        // view with markup may still run.
        if (frame && dvp::DvWaitForEvent(gl->doneEvent, 0) == dvp::DV_WAIT_OBJECT_0)
            FrameConferenceView(gl);
        auto* first = static_cast<VcFile*>(files.GetHead());
        if (void* window = first ? first->GetHWnd() : nullptr; window && VgShowWindowFunc)
            VgShowWindowFunc(window);
        return 0;
    }
    gl->KillDrawThread();
    corvane::detail::CloseThread(drawThread);
    drawThread = nullptr;
    if (frame)
        FrameConferenceView(gl);

    if (gl->outputKind == 1) {
        VcWindowControl& v = gl->view;
        if ((IsDocFile() || fileType == VD_DOC_WATERMARK || fileType == VD_DOC_RASTER ||
             fileType == VD_DOC_PAGED_72) &&
            v.SCALE < v.FITSCALE * 0.125)
            v.SCALE = v.FITSCALE * 0.125;
        if (v.SCALE > v.FITSCALE * 8.0)
            v.SCALE = v.FITSCALE * 8.0;
    }

    ++passCount;
    bool onThread = threaded != 0 && gl->outputKind != 3;
    if (threaded == 1) {
        auto* first = static_cast<VcFile*>(files.GetHead());
        if ((first && first->threadedDraw != 1) || gl->syncDraw != 0 || compareMode != 0)
            onThread = false;
    }
    if (onThread) {
        dvp::DvResetEvent(gl->doneEvent);
        void* handle = nullptr;
        VgStartThreadFuncType start = VgStartThreadFunc ? VgStartThreadFunc : VgStartThread;
        if (start(DrawThreadProc, this, &handle)) {
            drawThread = handle;
            return 0;
        }
        // No thread: the pass runs here, and "done" is set at its end as
        // always, so no view waits for a pass that never started.
        corvane::detail::CloseThread(handle);
    }
    VgDrawPassProc(this);
    return 0;
}

short VcModel::DrawOrigin() {
    if (!gl)
        return 0;
    gl->transparentPass = 0;
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (doc->transparent)
            return true;
        if (Aborted(gl))
            return false;
        if (gl->renderMode == 3 && !doc->meshed && doc->shown)
            doc->MakeMesh(gl);
        if (doc->shown & 1) {
            gl->curFile = doc;
            doc->Draw(gl);
            gl->curFile = nullptr;
        }
        return true;
    });
    return 0;
}

short VcModel::DrawTransparency() {
    if (!gl)
        return 0;
    gl->transparentPass = 1;
    gl->InitTransparency();
    VgForEach<VcFile>(files, [&](VcFile* doc) {
        if (Aborted(gl))
            return false;
        if (doc->transparent == 1) {
            gl->alpha = doc->opacity;
            if (doc->shown & 1) {
                gl->curFile = doc;
                doc->DrawTransparency(gl);
                gl->curFile = nullptr;
            }
        }
        return true;
    });
    gl->EndTransparency();
    gl->transparentPass = 0;
    return 0;
}

short VcModel::DrawCompareMode() {
    VcFile* a = FileAt(files, 0);
    VcFile* b = FileAt(files, 1);
    if (!gl || !a || !b)
        return 0;
    gl->transparentPass = 0;
    const uint32_t background = gl->backColor;
    const bool openGL = gl->displayType != 2;
    auto drawIn = [&](VcFile* doc, uint32_t colour, bool adding) {
        const short kept = doc->colorOverride;
        doc->colorOverride = 1;
        doc->overrideColor = colour;
        // Overlapping parts of the overlay add up to white.
        if (adding && openGL) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
        }
        doc->Draw(gl);
        if (adding && openGL)
            glDisable(GL_BLEND);
        doc->colorOverride = kept;
    };
    constexpr uint32_t kRed = 0x0000FF, kCyan = 0xFFFF00;
    switch (compareMode) {
    case 1:
        drawIn(a, kRed, false);
        drawIn(b, kCyan, true);
        break;
    case 2:
        drawIn(b, kCyan, false);
        drawIn(a, background, false);
        break;
    case 3:
        drawIn(a, kRed, false);
        drawIn(b, background, false);
        break;
    default:
        break;
    }
    return 0;
}

int VcModel::DrawForPicking(VcGL* g, int size, unsigned int* buffer, VcPoint2D p1, VcPoint2D p2) {
    return PickingPass(g, size, buffer, p1, p2, [&] {
        VgForEach<VcFile>(files, [&](VcFile* doc) {
            if ((doc->shown & 1) && doc->transparent == 0) {
                g->VcglLoadName(doc->id);
                g->VcglPushName(doc->id);
                doc->DrawForPicking(g);
                g->VcglPopName();
            }
            return true;
        });
    });
}

int VcModel::DrawMarkupForPicking(VcGL* g, int size, unsigned int* buffer, VcPoint2D p1,
                                  VcPoint2D p2) {
    return PickingPass(g, size, buffer, p1, p2, [&] {
        if (markup)
            markup->DrawForPicking(g);
    });
}
