#pragma once
// The list dialogs of DWG views: blocks (find their insertions), layers
// (switch them on and off), paper spaces and named views (make one
// current). The lists are the DWG plug-in's, asked for by entry name each
// time one is needed; without the plug-in or an entry the dialogs list
// nothing. Each dialog keeps one record per DWG document that gave a list,
// every new record at the head of its chain.
#include "VcDocFramePrivate.h"

#include <functional>

#include "corvane/VcPluginContract.h"

#include "dvui/DvDraw.h"
#include "dvui/DvListCtrl.h"

#include "dravelin_docframe/VcDialogKit.h"
#include "dravelin_docframe/VcListCtrls.h"

class VcGL;
class VcList;
class VcView;

// A report list that tells its dialog of each click.
class VcClickList : public dvui::DvListCtrl {
public:
    void OnLButtonDown(unsigned flags, dvui::DvPoint p) override;
    std::function<void()> clicked;
};

class VcDwgListDlg : public VcDialog {
public:
    static constexpr unsigned kDocuments = 1235;
    static constexpr unsigned kList = 1234;

    explicit VcDwgListDlg(VcView* view) : view(view) {}
    ~VcDwgListDlg() override;

    // The record at that index of the chain; null past its end.
    VcDwgDocLists* Record(int index) const;
    int RecordCount() const;
    // The records and the plug-in's lists they hold go (the plug-in's
    // entry is the kind's: each kind frees what is left in its own end).
    void FreeRecords();

    VcDwgDocLists* chain = nullptr; // malloc'd records
    VcDwgDocLists* current = nullptr;
    int selection = 0;
    VcView* view;
    dvui::DvImageList images;

protected:
    // Pushes a record of the document with no list; null when out of memory.
    VcDwgDocLists* Push(VcFile* document);
    void Pop();
    // The combo of the documents in chain order, entry 0 selected; every
    // change of it reaches OnDocument.
    QComboBox* MakeDocuments(QWidget* parent);
    // The record at the index becomes current; a choice of the current
    // one lists nothing anew unless RebuildsAlways.
    void OnDocument(int index);
    virtual bool RebuildsAlways() const { return false; }
    // The rows of the current record's list.
    virtual void ShowRecord() = 0;
    // OK and Cancel wired, the first record shown.
    void Begin();
    // The plug-in's entry that frees a record's list; none for blocks.
    virtual VdDwgDeleteListFn* FindDelete(dvp::DvModule) const { return nullptr; }
};

class VcDwgBlockDlg : public VcDwgListDlg {
public:
    static constexpr unsigned kBlocks = 1123;
    using VcDwgListDlg::VcDwgListDlg;

    // A record per DWG document with blocks; false when none was made.
    bool FillBlockList(VcList& documents);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The block combo from the chosen document's blocks.
    void FillBlocks();
    void OnBlockChosen();

    int occurrence = 0;

private:
    void ShowRecord() override;
    bool RebuildsAlways() const override { return true; }
    // Zooms the view to the block's insertion, grown by its own size.
    void ZoomTo(const VS_DWG_BLOCK& block);
};

class VcDwgLayerDlg : public VcDwgListDlg {
public:
    using VcDwgListDlg::VcDwgListDlg;
    ~VcDwgLayerDlg() override { FreeRecords(); }

    // A record per DWG document with layers; false when none was made.
    bool FillLayerList(VcList& documents);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The rows of the current record's layers.
    void ShowRecord() override;
    // The current record's flags to the drawing.
    void SetLayers();

    VcLayerListCtrl layerList;

private:
    VdDwgDeleteListFn* FindDelete(dvp::DvModule module) const override {
        return DV_FIND_ENTRY(module, DeleteLayerList);
    }
};

// The paper space and the named view dialogs: one column of names, the
// row last clicked marked; OK makes the first selected row's name current.
class VcDwgNameDlg : public VcDwgListDlg {
public:
    using VcDwgListDlg::VcDwgListDlg;

    bool OnInitDialog() override;
    void OnCancel() override;
    void ShowRecord() override;
    void OnListClicked();

    VcClickList nameList;

protected:
    virtual const char* Heading() const = 0;
    virtual const char* Title() const = 0;
    // The program-wide marked row of the dialog's kind.
    virtual int& Marked() const = 0;
    // The first selected row's name made current through the entry; its
    // row, or -1 when there is none, no entry, no view or the entry failed.
    int SetChosen(VdDwgSetNamedFn* set, double* a, double* b);
};

class VcDwgPaperDlg : public VcDwgNameDlg {
public:
    using VcDwgNameDlg::VcDwgNameDlg;
    ~VcDwgPaperDlg() override { FreeRecords(); }

    // The running total of paper spaces; records are kept once the total
    // is above 0.
    int FillPaperList(VcList& documents, VcGL* gl);
    void OnOK() override;

    VcGL* gl = nullptr;
    static int marked;

private:
    const char* Heading() const override { return "Paper"; }
    const char* Title() const override { return "Paper Space"; }
    int& Marked() const override { return marked; }
    VdDwgDeleteListFn* FindDelete(dvp::DvModule module) const override {
        return DV_FIND_ENTRY(module, DeletePaperList);
    }
};

class VcDwgViewDlg : public VcDwgNameDlg {
public:
    using VcDwgNameDlg::VcDwgNameDlg;
    ~VcDwgViewDlg() override { FreeRecords(); }

    // True when every DWG document gave a view; filling stops at the first
    // that gave none.
    bool FillViewList(VcList& documents);
    void OnOK() override;

    static int marked;

private:
    const char* Heading() const override { return "VIEW"; }
    const char* Title() const override { return "Named Views"; }
    int& Marked() const override { return marked; }
    VdDwgDeleteListFn* FindDelete(dvp::DvModule module) const override {
        return DV_FIND_ENTRY(module, DeleteViewList);
    }
};
