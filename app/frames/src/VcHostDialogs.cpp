#include "VcHostDialogs.h"

#include <functional>

#include "VcMarkupLayerDlg.h"
#include "VcModelListDlg.h"
#include "dravelin_view/VcLayerDialogs.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcView.h"

namespace {

// A dialog of ours run modally on the view.
template <class D> class Modal : public VcModalDialog {
public:
    Modal(std::unique_ptr<D> dialog, VcView* view, std::function<bool(D&)> fill = {})
        : dialog_(std::move(dialog)), view_(view), fill_(std::move(fill)) {}
    int DoModal() override { return dialog_->DoModal(view_); }
    bool Fill() override { return fill_ ? fill_(*dialog_) : true; }

private:
    std::unique_ptr<D> dialog_;
    VcView* view_;
    std::function<bool(D&)> fill_;
};

} // namespace

std::unique_ptr<VcModalDialog> VgMakeHostDialog(unsigned resource, VcView* view) {
    if (!view)
        return nullptr;
    switch (resource) {
    case VD_DLG_MARKUP_LAYERS:
        return std::make_unique<Modal<VcMarkupLayerDlg>>(
            std::make_unique<VcMarkupLayerDlg>(&view->model, view), view);
    case VD_DLG_MODEL_LIST:
        return std::make_unique<Modal<VcModelListDlg>>(
            std::make_unique<VcModelListDlg>(view), view,
            [view](VcModelListDlg& d) { return d.SetModels(view->model.files); });
    case VD_DLG_VIEW_TABS:
        return VgMakeViewTabDlg(view);
    case VD_DLG_LAYER_FILTER:
        return VgMakeLayerFilterDlg(view);
    case VD_DLG_DRAFT_LIST:
        return VgMakeDraftListDlg(view);
    default:
        return nullptr;
    }
}

bool VgHasHostDialog(unsigned resource) {
    return resource == VD_DLG_MARKUP_LAYERS || resource == VD_DLG_MODEL_LIST ||
           resource == VD_DLG_VIEW_TABS || resource == VD_DLG_LAYER_FILTER ||
           resource == VD_DLG_DRAFT_LIST;
}
