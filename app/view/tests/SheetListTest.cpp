// The sheet list of SolidWorks drawings: one list per view, its rows the
// sheets, a double click or OK on a row makes that sheet current and
// refits, and closing the list lets the command open a new one.
#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <cstdio>
#include <string>

#include "corvane/VcFile.h"

#include "VcPageListDlg.h"
#include "ViewFixture.h"

namespace {

// A drawing of three named sheets that counts its page changes.
class Sheets : public VcFile {
public:
    Sheets() : VcFile(VD_DOC_SOLIDWORKS_DRAWING) {
        pageCount = 3;
        curPage = 1;
    }
    short GetSheetName(int sheet, char* name) override {
        if (sheet < 1 || sheet > 3)
            return 1;
        std::snprintf(name, 32, "Sheet %c", 'A' + sheet - 1);
        return 0;
    }
    short SetPage(int page) override {
        ++changes;
        curPage = page;
        return 0;
    }
    int changes = 0;
};

class SheetList : public at::ViewFixture {
protected:
    // A view of the drawing alone.
    VcView* Drawing() {
        VcView* v = OpenView("line 0 0 0 10 10 0\n", "sheets.igs");
        if (!v)
            return nullptr;
        v->model.RemoveAllFile();
        sheets_ = new Sheets;
        v->model.files.AddTail(sheets_);
        v->model.fileType = VD_DOC_SOLIDWORKS_DRAWING;
        v->model.pageCount = 3;
        v->model.curPage = 2;
        return v;
    }
    static void DoubleClick(VcPageListDlg* list, int row) {
        dvui::DvRect r;
        ASSERT_TRUE(list->list.GetItemRect(row, &r));
        list->list.OnLButtonDblClk(0, {r.left + 10, (r.top + r.bottom) / 2});
    }
    Sheets* sheets_ = nullptr;
};

TEST_F(SheetList, RowsAreTheSheetsAndADoubleClickGoesToOne) {
    VcView* v = Drawing();
    ASSERT_TRUE(v);
    EXPECT_TRUE(at::Enabled(v, ID_SHEET_LIST));
    v->SendCommand(ID_SHEET_LIST);
    VcPageListDlg* list = v->sheetList;
    ASSERT_TRUE(list);
    EXPECT_TRUE(dvui::DvFrameWidget(list)->isVisible());
    EXPECT_EQ(list->GetWindowText().rfind("SolidWorks Sheet[", 0), 0u) << list->GetWindowText();
    ASSERT_EQ(list->list.GetItemCount(), 3);
    EXPECT_EQ(list->list.GetItemText(2, 0), "3");
    EXPECT_EQ(list->list.GetItemText(2, 1), "Sheet C");
    EXPECT_TRUE(list->list.IsSelected(1)) << "the current sheet";
    EXPECT_FALSE(list->list.IsSelected(0));

    // A second use while it is open does nothing.
    v->SendCommand(ID_SHEET_LIST);
    EXPECT_EQ(v->sheetList, list);

    DoubleClick(list, 2);
    EXPECT_EQ(v->model.curPage, 3u);
    EXPECT_EQ(sheets_->curPage, 3);
    // The current sheet's row again: the page stays and the view refits.
    const int changes = sheets_->changes;
    v->gl.view.ORG = VcPoint3D(1000, 1000, 0);
    DoubleClick(list, 2);
    EXPECT_EQ(v->model.curPage, 3u);
    EXPECT_EQ(sheets_->changes, changes);
    EXPECT_LT(std::abs(v->gl.view.ORG.x - 5.0), 100.0) << "fitted again";

    // A click only chooses; OK goes there and the list stays open.
    dvui::DvRect r;
    list->list.GetItemRect(0, &r);
    list->list.OnLButtonDown(0, {r.left + 10, (r.top + r.bottom) / 2});
    EXPECT_EQ(v->model.curPage, 3u);
    dvui::DvFrameWidget(list)->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
    EXPECT_EQ(v->model.curPage, 1u);
    EXPECT_EQ(v->sheetList, list);

    // Cancel closes it; the command then opens a new one.
    dvui::DvFrameWidget(list)->findChild<QAbstractButton*>(QStringLiteral("2"))->click();
    EXPECT_EQ(v->sheetList, nullptr);
    dvui::DvPumpMessages();
    v->SendCommand(ID_SHEET_LIST);
    ASSERT_TRUE(v->sheetList);
    EXPECT_TRUE(v->sheetList->list.IsSelected(0));
    // The window's close button closes it as Cancel does.
    v->sheetList->SendMessage(dvui::WM_CLOSE);
    EXPECT_EQ(v->sheetList, nullptr);
}

// Go to page (the script's PAGE GO and SOLIDWORKS SEARCH) lists the sheets
// of a drawing of several, and the list's row follows the page buttons.
TEST_F(SheetList, GoToPageListsTheSheetsAndTheRowFollowsThePage) {
    VcView* v = Drawing();
    ASSERT_TRUE(v);
    EXPECT_TRUE(at::Enabled(v, ID_GO_TO_PAGE));
    v->SendCommand(ID_GO_TO_PAGE);
    VcPageListDlg* list = v->sheetList;
    ASSERT_TRUE(list);
    EXPECT_TRUE(dvui::DvFrameWidget(list)->isVisible());
    ASSERT_EQ(list->list.GetItemCount(), 3);
    EXPECT_TRUE(list->list.IsSelected(1));
    v->SendCommand(ID_NEXT_PAGE);
    EXPECT_EQ(v->model.curPage, 3u);
    EXPECT_TRUE(list->list.IsSelected(2)) << "the row of the page shown";
    EXPECT_FALSE(list->list.IsSelected(1));
    // A drawing of one sheet has no list to go through.
    v->model.pageCount = 1;
    sheets_->pageCount = 1;
    EXPECT_FALSE(at::Enabled(v, ID_GO_TO_PAGE));
}

TEST_F(SheetList, OnlyAViewOfOneSolidWorksDrawingHasTheList) {
    VcView* v = Drawing();
    ASSERT_TRUE(v);
    // Two documents: no list.
    auto* second = new Sheets;
    v->model.files.AddTail(second);
    v->SendCommand(ID_SHEET_LIST);
    EXPECT_EQ(v->sheetList, nullptr);
    unsigned int* at = v->model.files.Find(second);
    v->model.files.RemoveAt(at);
    delete second;
    // Another kind of document: none either, and the command is off.
    v->model.fileType = VD_DOC_IGES;
    EXPECT_FALSE(at::Enabled(v, ID_SHEET_LIST));
    v->SendCommand(ID_SHEET_LIST);
    EXPECT_EQ(v->sheetList, nullptr);
    // The list goes with its view.
    v->model.fileType = VD_DOC_SOLIDWORKS_DRAWING;
    v->SendCommand(ID_SHEET_LIST);
    ASSERT_TRUE(v->sheetList);
    QPointer<QWidget> window = dvui::DvFrameWidget(v->sheetList);
    hosts_.clear();
    dvui::DvPumpMessages();
    EXPECT_TRUE(window.isNull());
}

} // namespace
