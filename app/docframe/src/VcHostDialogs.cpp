/*
 * Turns a dialog resource id into a modal dialog for a view. VgMakeHostDialog picks the case, and
 * small adapters put dialogs with unlike constructors and fill calls behind the VcModalDialog
 * interface: Modal for a plain dialog, SymbolModal for the symbol file chooser and TypeFilterModal
 * for the type filters. The caller owns what it gets, while the view is held as a raw pointer and
 * so has to outlive the dialog. VgHasHostDialog answers for the same ids without building
 * anything.
 */
#include "dravelin_docframe/VcHostDialogs.h"

#include <QtWidgets/QTreeWidget>

#include <functional>
#include <string>

#include "corvane/VcFile.h"

#include "VcDwgDialogs.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "dvui/DvQt.h"
#include "dravelin_docframe/VcMarkupLayerDlg.h"
#include "VcMarkupSymbolDlg.h"
#include "VcModelListDlg.h"
#include "dravelin_view/VcLayerDialogs.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcView.h"

namespace {

// A dialog of ours run modally on the view.
template <class D> class Modal : public VcModalDialog {
public:
    // `fill` answers how many entries the dialog listed.
    Modal(std::unique_ptr<D> dialog, VcView* view, std::function<int(D&)> fill = {})
        : dialog_(std::move(dialog)), view_(view), fill_(std::move(fill)) {}
    int DoModal() override { return dialog_->DoModal(view_); }
    // Runs the fill function and keeps its answer for Count, which is 0 until then. A dialog
    // without a fill function counts as one entry and reports true; a list that came back with 0
    // entries reports false.
    bool Fill() override {
        count_ = fill_ ? fill_(*dialog_) : 1;
        return count_ > 0;
    }
    int Count() const override { return count_; }

private:
    std::unique_ptr<D> dialog_;
    VcView* view_;
    std::function<int(D&)> fill_;
    int count_ = 0;
};

// The symbol file dialog with the view's filter.
class SymbolModal : public VcSymbolFileDialog {
public:
    explicit SymbolModal(VcView* view) : dialog_(VD_SYMBOL_FILTER, view) {}
    int DoModal() override { return dialog_.DoModal(); }
    std::string ChosenPath() const override { return dialog_.PathName(); }
    std::unique_ptr<VcFile> TakeDocument() override { return dialog_.TakeDocument(); }

private:
    VcMarkupSymbolDlg dialog_;
};

// A type filter on the file pane's tree of the view's frame; a frame
// without one filters the view's first document.
class TypeFilterModal : public VcModalDialog, private VcTypeFilterOwner {
public:
    TypeFilterModal(VcView* view, bool threeD) : view_(view) {
        // A tree found in the frame is itself the filter's owner. With none, this object takes
        // that role through its private base, and the inner dialog then points back at it, so it
        // must stay where it is while the dialog lives.
        VcTypeFilterOwner* owner = FileTree(view);
        if (!owner)
            owner = this;
        if (threeD)
            dialog_ = std::make_unique<VcTypeFilter3DDlg>(owner);
        else
            dialog_ = std::make_unique<VcTypeFilter2DDlg>(owner);
    }
    int DoModal() override { return dialog_->DoModal(view_); }

private:
    // The entity tree of the file pane in the view's frame.
    static VcEntityTree* FileTree(VcView* view) {
        dvui::DvWnd* frame = view->GetFrame();
        QWidget* window = frame ? dvui::DvFrameWidget(frame) : nullptr;
        if (!window)
            return nullptr;
        // findChildren walks the whole widget subtree, so the tree is found however deeply the
        // pane is nested; a QTreeWidget for which Of gives null is passed over.
        for (QTreeWidget* tree : window->findChildren<QTreeWidget*>())
            if (VcEntityTree* found = VcEntityTree::Of(tree))
                return found;
        return nullptr;
    }
    std::vector<VcFile*> FilteredDocuments() override {
        return {static_cast<VcFile*>(view_->model.files.GetHead())};
    }
    VcView* FilteredView() override { return view_; }

    VcView* view_;
    std::unique_ptr<VcTypeFilterDlg> dialog_;
};

// For dialogs built from the view alone. D has to be written out at the call, since the compiler
// cannot deduce it from a lambda through std::function.
template <class D>
std::unique_ptr<VcModalDialog> MakeModal(VcView* view, std::function<int(D&)> fill) {
    return std::make_unique<Modal<D>>(std::make_unique<D>(view), view, std::move(fill));
}

} // namespace

std::unique_ptr<VcModalDialog> VgMakeHostDialog(unsigned resource, VcView* view) {
    if (!view)
        return nullptr;
    switch (resource) {
    case VD_DLG_MARKUP_LAYERS:
        return std::make_unique<Modal<VcMarkupLayerDlg>>(
            std::make_unique<VcMarkupLayerDlg>(&view->model, view), view);
    case VD_DLG_MODEL_LIST:
        // Reads the view's file list when Fill runs, not when the dialog is made.
        return std::make_unique<Modal<VcModelListDlg>>(
            std::make_unique<VcModelListDlg>(view), view,
            [view](VcModelListDlg& d) { return d.SetModels(view->model.files); });
    case VD_DLG_FILE_INFO_2D:
    case VD_DLG_FILE_INFO_3D:
        return std::make_unique<TypeFilterModal>(view, resource == VD_DLG_FILE_INFO_3D);
    case VD_DLG_VIEW_TABS:
        return VgMakeViewTabDlg(view);
    case VD_DLG_LAYER_FILTER:
        return VgMakeLayerFilterDlg(view);
    case VD_DLG_DRAFT_LIST:
        return VgMakeDraftListDlg(view);
    case VD_DLG_MARKUP_SYMBOL:
        return std::make_unique<SymbolModal>(view);
    case VD_DLG_DWG_BLOCKS:
        return MakeModal<VcDwgBlockDlg>(
            view, [view](VcDwgBlockDlg& d) { return d.FillBlockList(view->model.files); });
    case VD_DLG_DWG_LAYERS:
        return MakeModal<VcDwgLayerDlg>(
            view, [view](VcDwgLayerDlg& d) { return d.FillLayerList(view->model.files); });
    case VD_DLG_DWG_VIEWS:
        return MakeModal<VcDwgViewDlg>(
            view, [view](VcDwgViewDlg& d) { return d.FillViewList(view->model.files); });
    case VD_DLG_DWG_PAPER:
        return MakeModal<VcDwgPaperDlg>(view, [view](VcDwgPaperDlg& d) {
            return d.FillPaperList(view->model.files, &view->gl);
        });
    default:
        return nullptr;
    }
}

bool VgHasHostDialog(unsigned resource) {
    // Has to name the same ids as the switch in VgMakeHostDialog; an id added to one alone would
    // make the two disagree. An id that is true here still yields null there when the view is
    // null.
    return resource == VD_DLG_MARKUP_LAYERS || resource == VD_DLG_MODEL_LIST ||
           resource == VD_DLG_VIEW_TABS || resource == VD_DLG_LAYER_FILTER ||
           resource == VD_DLG_DRAFT_LIST || resource == VD_DLG_DWG_BLOCKS ||
           resource == VD_DLG_DWG_LAYERS || resource == VD_DLG_DWG_PAPER ||
           resource == VD_DLG_DWG_VIEWS || resource == VD_DLG_MARKUP_SYMBOL ||
           resource == VD_DLG_FILE_INFO_2D || resource == VD_DLG_FILE_INFO_3D;
}
