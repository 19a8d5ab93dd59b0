// The view's image processing commands for raster documents: invert,
// rotate, brightness and contrast, median filter, anti-alias, undo and redo
// of the image plug-in's operations, saving the images back, and the size
// command. The operations belong to the image plug-in's documents; the view
// applies them to every document of the model, keeps their changed flags
// and refreshes the frame's image buttons.
#include "dravelin_view/VcView.h"

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>

#include <memory>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VgMessage.h"

#include "VcViewDialogs.h"
#include "dravelin_view/VcViewKit.h"
#include "VcWaitCursor.h"

using namespace dravelin::detail;

namespace {

// The common frame of the operations: every document in turn (ask, when
// the operation has a dialog; anything but OK ends the command at once),
// the changed byte of each that did it, then the refresh. `ask` answers
// false to end the command; `run` gives the document's status (0 done).
template <typename Ask, typename Run>
void EachImage(VcView& view, bool always, unsigned noneMessage, bool fitAfter, Ask ask, Run run) {
    // The template parameters keep their order for each document: `ask` first, then `run`, so
    // `run` may use what `ask` prepared. `always` marks a document as changed whatever its status,
    // and a `noneMessage` of 0 means that no success is passed over in silence.
    if (view.model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    if (!view.model.IsImageFile())
        return;
    // Stopped once before the loop, because the operations change pixels that a drawing pass could
    // be reading.
    view.gl.KillDrawThread();
    bool done = false;
    for (VcFile* doc : Documents(view.model)) {
        if (!ask(doc))
            return;
        short status = 0;
        {
            // The inner block ends the wait cursor with the operation, so the next document's
            // dialog appears with the normal one.
            VcWaitCursor wait;
            status = run(doc);
        }
        if (always || status == 0) {
            doc->changed = 1;
            done = true;
        }
    }
    if (done) {
        // The buttons are refreshed after the changed bytes are set, since they are read from
        // them.
        view.UpdateImageButtons();
        if (fitAfter)
            view.ZoomFitAll();
        view.Invalidate();
    } else if (noneMessage) {
        VgMessageBox(noneMessage);
    }
}

bool NoDialog(VcFile*) {
    return true;
}

} // namespace

void VcView::OnImageInvert() {
    EachImage(*this, false, 0, false, NoDialog, [](VcFile* doc) { return doc->OnImgInverse(); });
}

void VcView::OnImageRotate() {
    // Declared outside both lambdas because `run` reads the angle and the check box after `ask`
    // has returned. Each document gets a fresh dialog, and `run` is reached only after OK, so the
    // pointer is set there. The image is fitted again afterwards, as turning can change its
    // outline.
    std::unique_ptr<VcImageRotateDlg> dialog;
    EachImage(
        *this, false, 62898, true,
        [&](VcFile*) {
            dialog = std::make_unique<VcImageRotateDlg>();
            return dialog->DoModal(this) == dvp::IDOK;
        },
        [&](VcFile* doc) { return doc->OnIPRotate(dialog->angle, dialog->checked ? 0u : 1u); });
}

void VcView::OnImageAdjust() {
    // Kept outside the lambdas for the same reason as in OnImageRotate. The view is not fitted
    // again, so zoom and position stay as they are.
    std::unique_ptr<VcImageAdjustDlg> dialog;
    EachImage(
        *this, false, 62898, false,
        [&](VcFile*) {
            dialog = std::make_unique<VcImageAdjustDlg>();
            return dialog->DoModal(this) == dvp::IDOK;
        },
        [&](VcFile* doc) { return doc->OnIPAdjust(nullptr, dialog->factor, dialog->value2); });
}

void VcView::OnImageMedian() {
    EachImage(*this, false, 62898, false, NoDialog,
              [](VcFile* doc) { return doc->OnIPMedian(nullptr, 3, 3); });
}

void VcView::OnImageUndo() {
    // The undo's own outcome is not used: the 0 returned here and `always` mark every document as
    // changed, which keeps saving enabled after an undo.
    EachImage(*this, true, 0, false, NoDialog, [](VcFile* doc) {
        doc->OnIPUndo();
        return short(0);
    });
}

void VcView::OnImageRedo() {
    EachImage(*this, true, 0, false, NoDialog, [](VcFile* doc) {
        doc->OnIPRedo();
        return short(0);
    });
}

// Does not use EachImage: the dialog receives the document itself, and no changed byte is set
// here. Cancelling leaves the loop but still repaints, so documents confirmed earlier show their
// result.
void VcView::OnImageAntiAlias() {
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    if (!model.IsImageFile())
        return;
    gl.KillDrawThread();
    for (VcFile* doc : Documents(model)) {
        VcAntiAliasDlg dialog(doc, this);
        if (dialog.DoModal(this) != dvp::IDOK)
            break;
    }
    Invalidate();
}

// Writes the images back over their own files. Returns 1 only when nothing was saved, and 0 also
// when saving is not allowed or was passed on to OnSaveAsImage.
short VcView::SaveImageChanges() {
    if (!Host().SaveAllowed())
        return 0;
    bool saved = false;
    gl.KillDrawThread();
    for (VcFile* doc : Documents(model)) {
        // A document marked this way is not written over its own file; the save dialog takes over
        // and the loop ends.
        if (doc->saveAsNew) {
            OnSaveAsImage();
            return 0;
        }
        std::string path = doc->path.GetString() ? doc->path.GetString() : "";
        if (path.empty())
            continue;
        // Writes the current page only. The changed byte is cleared on success alone, so after a
        // failure the save command stays enabled.
        if (doc->OverwriteImagePage(path.data(), static_cast<int>(model.curPage)) == 0) {
            doc->changed = 0;
            saved = true;
        }
    }
    if (!saved) {
        VgMessageBox(62900u);
        return 1;
    }
    UpdateImageButtons();
    Invalidate();
    return 0;
}

// Scales by whole thousands of pixels, of the height in a wide window and of the width in a tall
// one. In a 1200 by 800 window an image 3500 high gives n = 3 and a scale of FITSCALE / 3. Below
// 1000 the division gives 0, and the plain fit scale is used.
void VcView::OnImageSize() {
    const VcFile* doc = FirstDocument(model);
    if (!doc)
        return;
    const int32_t w = doc->imageSize[0], h = doc->imageSize[1];
    const dvui::DvRect client = GetClientRect();
    int32_t n = 0;
    if (w != 0 && h != 0)
        n = client.Width() >= client.Height() ? h / 1000 : w / 1000;
    gl.KillDrawThread();
    gl.view.SCALE = n != 0 ? gl.view.FITSCALE / n : gl.view.FITSCALE;
    Invalidate();
}

// Each pass sets the same buttons, so with several documents the last one decides, as in
// RegisterImageCommands. Returns 1, with the buttons untouched, when the model holds no images.
short VcView::UpdateImageButtons() {
    if (!model.IsImageFile())
        return 1;
    for (VcFile* doc : Documents(model)) {
        const unsigned bpp = doc->GetBPP();
        Host().EnableToolButton(ID_IMAGE_SAVE, doc->changed == 1);
        Host().EnableToolButton(ID_IMAGE_UNDO, doc->IsIPUndo() == 1);
        Host().EnableToolButton(ID_IMAGE_REDO, doc->IsIPRedo() == 1);
        Host().EnableToolButton(ID_IMAGE_ADJUST, bpp != 1);
        // The conditions here are repeated as rules in RegisterImageCommands; change both
        // together, or buttons and commands will disagree.
        Host().EnableToolButton(ID_IMAGE_MEDIAN, bpp == 8 || bpp == 24);
    }
    return 0;
}

void VcView::RegisterImageCommands() {
    auto image = [this](dvui::DvCmdUI& ui) { ui.Enable(model.IsImageFile() != 0); };
    // A rule of each document; the last document decides.
    auto eachDocument = [this](bool (*rule)(VcFile*)) {
        // `rule` is captured by value because the returned handler outlives this call. The rules
        // capture nothing, which lets them convert to a plain function pointer. Without an image
        // document the command is disabled.
        return [this, rule](dvui::DvCmdUI& ui) {
            bool on = false;
            if (model.IsImageFile())
                for (VcFile* doc : Documents(model))
                    on = rule(doc);
            ui.Enable(on);
        };
    };
    OnCommand(ID_IMAGE_INVERT, [this] { OnImageInvert(); });
    OnUpdate(ID_IMAGE_INVERT, image);
    OnCommand(ID_IMAGE_ROTATE, [this] { OnImageRotate(); });
    OnUpdate(ID_IMAGE_ROTATE, image);
    OnCommand(ID_IMAGE_ADJUST, [this] { OnImageAdjust(); });
    OnUpdate(ID_IMAGE_ADJUST, eachDocument([](VcFile* d) { return d->GetBPP() != 1; }));
    OnCommand(ID_IMAGE_MEDIAN, [this] { OnImageMedian(); });
    OnUpdate(ID_IMAGE_MEDIAN, eachDocument([](VcFile* d) {
                 const unsigned bpp = d->GetBPP();
                 return bpp == 8 || bpp == 24;
             }));
    OnCommand(ID_IMAGE_ANTI_ALIAS, [this] { OnImageAntiAlias(); });
    OnUpdate(ID_IMAGE_ANTI_ALIAS, image);
    OnCommand(ID_IMAGE_UNDO, [this] { OnImageUndo(); });
    OnUpdate(ID_IMAGE_UNDO, eachDocument([](VcFile* d) { return d->IsIPUndo() != 0; }));
    OnCommand(ID_IMAGE_REDO, [this] { OnImageRedo(); });
    OnUpdate(ID_IMAGE_REDO, eachDocument([](VcFile* d) { return d->IsIPRedo() != 0; }));
    OnCommand(ID_IMAGE_SAVE, [this] { SaveImageChanges(); });
    OnUpdate(ID_IMAGE_SAVE, eachDocument([](VcFile* d) { return d->changed == 1; }));
    OnCommand(ID_IMAGE_SIZE, [this] { OnImageSize(); });
    OnUpdate(ID_IMAGE_SIZE, image);
}
