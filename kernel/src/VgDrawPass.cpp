#include "VgDrawPass.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcModel.h"

namespace vgdraw {

namespace {

bool Aborted(VcGL* gl) {
    return dvp::DvWaitForEvent(gl->abortEvent, 0) == dvp::DV_WAIT_OBJECT_0;
}

template <typename F> void ForEachFile(VcModel* model, F f) {
    unsigned int* pos = model->files.GetHeadPosition();
    while (pos)
        if (!f(static_cast<VcFile*>(model->files.GetNext(pos))))
            return;
}

void DrawOrigin(VcModel* model, VcGL* gl) {
    gl->transparentPass = 0;
    ForEachFile(model, [&](VcFile* doc) {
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
}

void DrawTransparency(VcModel* model, VcGL* gl) {
    gl->transparentPass = 1;
    gl->InitTransparency();
    ForEachFile(model, [&](VcFile* doc) {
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
}

} // namespace

void DrawPass(VcGL* gl) {
    VcModel* model = gl ? gl->model : nullptr;
    if (model) {
        const short keptType = gl->displayType;
        if ((gl->outputKind == 2 || gl->outputKind == 3) &&
            (gl->renderMode == 1 || gl->renderMode == 2 || model->dimKind == 1))
            gl->displayType = 2;
        gl->InitDisplay();
        gl->penColor = gl->brushColor = 0xFFFFFFFFu;
        if (gl->boxOnly == 2)
            gl->DrawMinMaxBox();
        else {
            DrawOrigin(model, gl);
            DrawTransparency(model, gl);
        }
        if (gl->showEntBox == 1)
            gl->DrawEntBox();
        gl->EndDisplay();
        if (!gl->memDC) {
            gl->penColor = 0xFFFFFFFFu;
            DrawMarkup(model, gl);
        }
        gl->displayType = keptType;
    }
    if (gl)
        dvp::DvSetEvent(gl->doneEvent);
}

short DrawModel(VcModel* model, short) {
    VcGL* gl = model ? model->gl : nullptr;
    if (!gl || !gl->GetHDC())
        return 1;
    if (model->fileType == 49 || model->fileType == 66)
        return 0;
    // Documents shown in windows of their own draw nothing on the screen.
    if ((model->fileType == 60 || model->fileType == 32) && gl->markupMode == 0 &&
        gl->outputKind == 1)
        return 0;
    gl->KillDrawThread();
    if (gl->outputKind == 1) {
        VcWindowControl& v = gl->view;
        if ((model->IsDocFile() || model->fileType == 32 || model->fileType == 80 ||
             model->fileType == 72) &&
            v.SCALE < v.FITSCALE * 0.125)
            v.SCALE = v.FITSCALE * 0.125;
        if (v.SCALE > v.FITSCALE * 8.0)
            v.SCALE = v.FITSCALE * 8.0;
    }
    dvp::DvResetEvent(gl->doneEvent);
    DrawPass(gl);
    return 0;
}

void DrawMarkup(VcModel*, VcGL*) {}

} // namespace vgdraw
