// Multi-page documents in the view, driven as a user drives them: a TIFF
// that ImageMagick wrote and a PDF page forward and back by keys and
// commands, each page's picture held against the page as ImageMagick and
// pdftoppm draw it; text search through the PDF with the find dialog; undo
// and redo of page and view steps; files added to an open view; and the
// view's own messages, hostile ones included.
#include <gtest/gtest.h>

#include <QtGui/QImage>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvMessageBox.h"

#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcUndoList.h"
#include "corvane/VgGVariable.h"
#include "dvtestkit/PageFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/Poppler.h"
#include "dvtestkit/ReaderHarness.h"
#include "ViewFixture.h"
#include "VcSaveDialog.h"
#include "dravelin_view/VcPrinter.h"
#include "VcTextDlg.h"

namespace {

using at::Enabled;

// Shared ground for the page tests. Open, Key and Drawn all end by waiting for a finished picture,
// so PagePicture can read the window's pixels straight after any of them. SendCommand has no such
// wait: a test that reads pixels after a command has to call Drawn itself.
class Pages : public at::ViewFixture {
protected:
    // The file in a view of its own, drawn.
    VcView* Open(const std::string& path) {
        auto host = std::make_unique<at::TestHost>(&windows_);
        // When either step fails, the unique_ptr destroys the host on return and hosts_ stays as
        // it was, so a failed open leaves no half-built window for the rest of the test.
        if (!host->Create(480, 360) || host->Load(path) != 0)
            return nullptr;
        // Taken before the move, which leaves `host` null. The view belongs to the host that
        // hosts_ now holds, and callers keep only a plain pointer.
        VcView* v = host->view;
        hosts_.push_back(std::move(host));
        Drawn(v);
        return v;
    }
    static void Drawn(VcView* v) {
        // The count is read before Invalidate, so the picture that this redraw brings is the one
        // that ends the wait. Testing IsDrawing alone could end it at once, before any drawing had
        // begun.
        const unsigned before = v->PicturesShown();
        v->Invalidate();
        at::PumpUntil([v, before] { return !v->IsDrawing() && v->PicturesShown() > before; });
    }
    // Works also for a key that changes nothing, such as Page Down on the last page: Drawn asks
    // for a redraw of its own and does not depend on the key causing one.
    static void Key(VcView* v, int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dvui::DvClientWidget(v), &press);
        Drawn(v);
    }
    // The window's pixels over the current page's box.
    static QImage PagePicture(VcView* v) {
        VcFile* doc = static_cast<VcFile*>(v->model.files.GetHead());
        VcPoint3D lo = doc->mbox.min, hi = doc->mbox.max;
        // Model y grows upwards and window y downwards, so the window's top left is the box's
        // smallest x with its largest y.
        VcPoint3D tl(lo.x, hi.y, 0), br(hi.x, lo.y, 0);
        const VcPoint2D a = v->gl.view.GC2DC(tl), b = v->gl.view.GC2DC(br);
        // The box is cut inwards by at least a pixel on each side, which keeps blended edge pixels
        // and the background out of the comparison. With a.x = 10.2 and b.x = 100.7, x0 is 12 and
        // x1 is 99, so 87 columns are read, from 12 to 98.
        const int x0 = int(std::ceil(a.x)) + 1, y0 = int(std::ceil(a.y)) + 1;
        const int x1 = int(std::floor(b.x)) - 1, y1 = int(std::floor(b.y)) - 1;
        // A box smaller than the trimmed margin would give a zero or negative size; the floor of 1
        // keeps the image valid.
        QImage out(std::max(1, x1 - x0), std::max(1, y1 - y0), QImage::Format_RGB32);
        dvp::DvDC* dc = v->GetWindowDC();
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) {
                // The colour value has red in its lowest byte, then green, then blue, hence the
                // shifts before qRgb, which takes them in that order.
                const dvp::DvColorRef c = dc->GetPixel(x0 + x, y0 + y);
                out.setPixel(x, y, qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
            }
        return out;
    }
    // Mean difference of one channel, after the other picture is scaled to
    // this one's size.
    static double Difference(const QImage& a, QImage b) {
        // `b` is passed by value because it is replaced here by its converted and scaled copy. The
        // scaling ignores the aspect ratio so that both pictures have the same rows and columns
        // for the loop below.
        b = b.convertToFormat(QImage::Format_RGB32)
                .scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        // The result runs from 0 for equal pictures to 255 for black against white. Two pixels
        // whose three channels each differ by 12 sum to 72, and 72 / (3 * 2 * 1) gives 12.
        return sum / (3.0 * a.width() * a.height());
    }
    // One command can have several buttons, told apart by `list`. The tests read number 0 unless
    // they ask for 1.
    at::TestHost::Button ButtonOf(VcView* v, unsigned command, short list = 0) {
        return HostOf(v)->buttons[{command, list}];
    }
};

// The page pictures of both files as the peers draw them, one bar for all.
constexpr double kPeerBar = 12.0;
// Two different pages differ by far more.
constexpr double kOtherPage = 25.0;

// Both files take the same walk: forward by key, then by command, a try past the end, then back
// past the start. The pictures are collected on the way and compared only when all three are
// there.
TEST_F(Pages, ATiffAndAPdfPageForwardAndBackAsThePeersDrawThem) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "ImageMagick");
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "pdftoppm");
    const std::string tiff = dvtest::WriteTiff(dir_);
    ASSERT_FALSE(tiff.empty());
    const std::string pdf = (dir_ / "three.pdf").string();
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    // The peer's picture of page p (0-based).
    auto peerTiff = [&](int p) {
        // ImageMagick counts the pictures of a file from 0, so p goes into the brackets unchanged:
        // "[2]" is the third page.
        const std::string png = (dir_ / ("tiff" + std::to_string(p) + ".png")).string();
        dvtest::RunPeer({"convert", tiff + "[" + std::to_string(p) + "]", png});
        return QImage(QString::fromStdString(png));
    };
    auto peerPdf = [&](int p) {
        const std::string base = (dir_ / ("pdf" + std::to_string(p))).string();
        // pdftoppm counts pages from 1, so p = 2 asks for "-f 3 -l 3". Equal first and last pages
        // give one picture, which is read back from the base name with ".png" added.
        dvtest::PdfPageToPng(pdf, base, 150,
                             {"-f", std::to_string(p + 1), "-l", std::to_string(p + 1)});
        return QImage(QString::fromStdString(base + ".png"));
    };
    struct Row {
        std::string file;
        // std::function lets the two lambdas, which have different types, sit in the same field
        // and share the loop.
        std::function<QImage(int)> peer;
    };
    for (const Row& row : {Row{tiff, peerTiff}, Row{pdf, peerPdf}}) {
        SCOPED_TRACE(row.file);
        VcView* v = Open(row.file);
        ASSERT_NE(v, nullptr);
        at::TestHost* host = HostOf(v);
        ASSERT_EQ(v->model.pageCount, 3u);
        // Brings the buttons up to date before their text and state are read below.
        v->UpdatePageButtons();
        EXPECT_EQ(ButtonOf(v, ID_GO_TO_PAGE).text, "1/3");
        EXPECT_FALSE(ButtonOf(v, ID_FIRST_PAGE).enabled);
        EXPECT_FALSE(ButtonOf(v, ID_PREVIOUS_PAGE).enabled);
        EXPECT_TRUE(ButtonOf(v, ID_NEXT_PAGE, 1).enabled);
        EXPECT_FALSE(Enabled(v, ID_PREVIOUS_PAGE));
        EXPECT_TRUE(Enabled(v, ID_NEXT_PAGE));

        // Index p holds page p + 1, pictured while that page was the current one.
        std::vector<QImage> shown;
        shown.push_back(PagePicture(v));
        Key(v, Qt::Key_PageDown);
        ASSERT_EQ(v->model.curPage, 2u);
        shown.push_back(PagePicture(v));
        v->SendCommand(ID_NEXT_PAGE);
        // The command alone does not wait for the new page's picture; without this the next
        // PagePicture could still read the old page.
        Drawn(v);
        ASSERT_EQ(v->model.curPage, 3u);
        shown.push_back(PagePicture(v));
        EXPECT_EQ(ButtonOf(v, ID_GO_TO_PAGE).text, "3/3");
        EXPECT_FALSE(ButtonOf(v, ID_NEXT_PAGE).enabled);
        EXPECT_FALSE(ButtonOf(v, ID_LAST_PAGE, 1).enabled);
        EXPECT_TRUE(ButtonOf(v, ID_FIRST_PAGE).enabled);
        // The last page is the end: forward stays there.
        EXPECT_FALSE(Enabled(v, ID_NEXT_PAGE));
        // Both ways forward are tried at the end, the key and the command, and the page number
        // must survive the two.
        Key(v, Qt::Key_PageDown);
        v->SendCommand(ID_LAST_PAGE);
        EXPECT_EQ(v->model.curPage, 3u);
        for (int p = 0; p < 3; ++p) {
            EXPECT_LT(Difference(shown[size_t(p)], row.peer(p)), kPeerBar) << "page " << p + 1;
            // The remainder pairs pages 1 with 2, 2 with 3 and 3 with 1, so all three pairs are
            // checked. The two bars work together: a picture within 12 of its peer and more than
            // 25 from another page cannot have that other page mistaken for it.
            EXPECT_GT(Difference(shown[size_t(p)], shown[size_t((p + 1) % 3)]), kOtherPage)
                << "page " << p + 1;
        }
        // Back to the first, which is the other end.
        Key(v, Qt::Key_PageUp);
        EXPECT_EQ(v->model.curPage, 2u);
        v->SendCommand(ID_FIRST_PAGE);
        Drawn(v);
        EXPECT_EQ(v->model.curPage, 1u);
        // The same page drawn a second time must come out nearly identical, a far tighter bar than
        // the one for a peer's drawing.
        EXPECT_LT(Difference(PagePicture(v), shown[0]), 1.0);
        Key(v, Qt::Key_PageUp);
        EXPECT_EQ(v->model.curPage, 1u);
        // The page box: a page out of range, or the current one, does
        // nothing; another page is shown without an undo step.
        const VS_UNDO_ITEM* last = v->model.undoList->lastItem;
        // The valid range is 1 to 3: 0, 4 and -1 lie outside it, and 1 is the page already shown.
        for (int page : {0, 4, -1, 1})
            EXPECT_EQ(v->GoToPage(page), 0);
        EXPECT_EQ(v->model.curPage, 1u);
        // A successful jump returns 0 as well, so the return value tells nothing about success.
        // Only curPage shows whether the page moved.
        EXPECT_EQ(v->GoToPage(3), 0);
        EXPECT_EQ(v->model.curPage, 3u);
        // The same last item as before the jump means that nothing was appended to the undo list.
        EXPECT_EQ(v->model.undoList->lastItem, last);
        (void)host;
    }
}

// What the user sees of a view: its scale and camera, to the last bit.
void ExpectView(const VcWindowControl& got, const VcWindowControl& want, size_t step) {
    // Exact equality is meant, with no tolerance: a view that was recomputed on undo and came out
    // a rounding error away fails here.
    EXPECT_EQ(got.SCALE, want.SCALE) << step;
    for (auto [a, b] : {std::pair{got.EYE, want.EYE}, std::pair{got.ORG, want.ORG},
                        std::pair{got.UPVEC, want.UPVEC}}) {
        EXPECT_EQ(a.x, b.x) << step;
        EXPECT_EQ(a.y, b.y) << step;
        EXPECT_EQ(a.z, b.z) << step;
    }
}

TEST_F(Pages, GoToPageTakesThePageTheDialogGives) {
    const std::string pdf = (dir_ / "three.pdf").string();
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    VcView* v = Open(pdf);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Enabled(v, ID_GO_TO_PAGE));
    // The order matters. From page 1, "3" moves to page 3, "9" must leave it there, and "1" then
    // has a real move to make.
    for (const char* typed : {"3", "9", "1"}) {
        // The hook has to be in place before the command is sent, because the dialog is answered
        // from inside that call. It returns false for any dialog that is not the page dialog.
        dvui::DvSetModalHook([typed](dvui::DvDialog* d) {
            auto* dialog = dynamic_cast<VcPageRangeDlg*>(d);
            auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
            if (!dialog || !w)
                return false;
            dialog->SetPageText(typed);
            w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // A page out of range keeps the dialog up: the user cancels.
            if (d->IsWindowVisible())
                w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            return true;
        });
        const unsigned before = v->model.curPage;
        v->SendCommand(ID_GO_TO_PAGE);
        // Cleared in each round, so that no later dialog is answered with this round's text.
        dvui::DvSetModalHook(nullptr);
        const unsigned want = std::string(typed) == "9" ? before : unsigned(std::atoi(typed));
        EXPECT_EQ(v->model.curPage, want) << typed;
    }
}

TEST_F(Pages, UndoAndRedoRestoreTheExactEarlierPagesAndViews) {
    const std::string pdf = (dir_ / "three.pdf").string();
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    VcView* v = Open(pdf);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(Enabled(v, ID_EDIT_REDO));
    // views[i] and pages[i] hold the state after i steps, with index 0 the file as opened. Three
    // steps make four states.
    std::vector<VcWindowControl> views = {v->gl.view};
    std::vector<unsigned> pages = {1};
    v->SendCommand(ID_NEXT_PAGE);
    views.push_back(v->gl.view);
    pages.push_back(2);
    // A step that changes the view and keeps the page, which is why page 2 is recorded twice. Undo
    // has to treat it as a step of its own.
    v->SendCommand(ID_ZOOM_IN);
    views.push_back(v->gl.view);
    pages.push_back(2);
    v->SendCommand(ID_NEXT_PAGE);
    views.push_back(v->gl.view);
    pages.push_back(3);
    ASSERT_EQ(v->model.curPage, 3u);
    EXPECT_TRUE(Enabled(v, ID_EDIT_UNDO));
    // Back step by step to where the file opened, then forward again; each
    // state is the very one it was.
    for (size_t i = views.size() - 1; i-- > 0;) {
        // The loop's test lowers i before the body runs, so i is 2, 1 and 0 here: each undo leads
        // from state i + 1 to state i, and the unsigned index is never used below 0.
        v->SendCommand(ID_EDIT_UNDO);
        EXPECT_EQ(v->model.curPage, pages[i]) << i;
        EXPECT_EQ(ButtonOf(v, ID_GO_TO_PAGE).text, std::to_string(pages[i]) + "/3") << i;
        ExpectView(v->gl.view, views[i], i);
    }
    EXPECT_TRUE(Enabled(v, ID_EDIT_REDO));
    for (size_t i = 1; i < views.size(); ++i) {
        // Redo runs the other way and starts at 1, since the first redo leads from the opening
        // state to views[1].
        v->SendCommand(ID_EDIT_REDO);
        EXPECT_EQ(v->model.curPage, pages[i]) << i;
        ExpectView(v->gl.view, views[i], i);
    }
    EXPECT_FALSE(Enabled(v, ID_EDIT_REDO));
}

// The find dialog answered as a user would: the text typed, the boxes
// ticked, OK clicked.
struct FindAnswer {
    std::string text;
    bool matchCase;
    bool down;
    // Counts how often the hook answered the dialog. The test expects exactly 1 for each search.
    int shown = 0;
    bool presetCase = false; // how the dialog came up
};

// The hook keeps the pointer, so `answer` must live until the hook is cleared; the caller does
// that right after the command.
void AnswerFind(FindAnswer* answer) {
    dvui::DvSetModalHook([answer](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcTextDlg*>(d);
        auto* w = qobject_cast<QDialog*>(dvui::DvFrameWidget(d));
        if (!dialog || !w)
            return false;
        ++answer->shown;
        // The check box is found by its object name, which is the control's number in decimal. Its
        // state must be read before SetOptions overwrites it.
        auto* box = w->findChild<QCheckBox*>(QString::number(VcTextDlg::kMatchCase));
        answer->presetCase = box && box->isChecked();
        dialog->SetText(answer->text);
        dialog->SetOptions(answer->matchCase, answer->down);
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        return true;
    });
}

TEST_F(Pages, TextSearchWalksEveryOccurrenceOfThePdfWithTheCaseRule) {
    const std::string pdf = (dir_ / "three.pdf").string();
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    VcView* v = Open(pdf);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(Enabled(v, ID_TEXT_SEARCH));
    EXPECT_FALSE(Enabled(v, ID_TEXT_SEARCH_NEXT));
    struct Case {
        std::string text;
        bool matchCase;
        std::vector<unsigned> pages;
    };
    // `pages` has one entry for each occurrence, in walking order. "alpha" without the case rule
    // is found four times; exact "alpha" accounts for one and "Alpha" for two, so the fourth, on
    // page 1, is written in yet another case.
    const Case cases[] = {{"alpha", false, {1, 1, 2, 3}},
                          {"alpha", true, {2}},
                          {"Alpha", true, {1, 3}},
                          {"zeta", false, {}}};
    bool caseBefore = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.matchCase ? " (case)" : ""));
        // Each search starts from page 1. The walk before may have ended elsewhere: the exact
        // "alpha" search leaves the view on page 2.
        v->GoToPage(1);
        FindAnswer answer{c.text, c.matchCase, true};
        AnswerFind(&answer);
        v->SendCommand(ID_TEXT_SEARCH);
        dvui::DvSetModalHook(nullptr);
        ASSERT_EQ(answer.shown, 1);
        // The options ticked in one search come up in the next.
        EXPECT_EQ(answer.presetCase, caseBefore);
        caseBefore = c.matchCase;
        if (c.pages.empty()) {
            EXPECT_EQ(v->searchFound, 0);
            EXPECT_FALSE(Enabled(v, ID_TEXT_SEARCH_NEXT));
            EXPECT_EQ(v->model.curPage, 1u);
            continue;
        }
        ASSERT_EQ(v->searchFound, 1);
        std::vector<unsigned> walked = {v->model.curPage};
        // Two steps more than there are occurrences. For four of them i runs from 1 to 5: three
        // steps reach the rest and two must stay put. For a single one both steps must stay put.
        for (size_t i = 1; i < c.pages.size() + 2; ++i) {
            const unsigned before = v->model.curPage;
            v->SendCommand(ID_TEXT_SEARCH_NEXT);
            if (i < c.pages.size())
                walked.push_back(v->model.curPage);
            else
                EXPECT_EQ(v->model.curPage, before); // past the last: nothing moves
        }
        EXPECT_EQ(walked, c.pages);
        EXPECT_EQ(ButtonOf(v, ID_GO_TO_PAGE).text, std::to_string(c.pages.back()) + "/3");
        // One step fewer than there are occurrences leads from the last back to the first.
        for (size_t i = 1; i < c.pages.size(); ++i)
            v->SendCommand(ID_TEXT_SEARCH_PREVIOUS);
        EXPECT_EQ(v->model.curPage, c.pages.front());
    }
}

TEST_F(Pages, FilesAddedToA3DViewJoinItAndRefusedOnesLeaveItAsItWas) {
    VcView* v = OpenView("line 0 0 0 10 10 10\n", "first.igs");
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->model.markup, nullptr);
    // The first file's markup is loaded by hand, so that the test can later see it survive the
    // adding of other files.
    ASSERT_EQ(
        v->model.markup->LoadMarkupFile(static_cast<VcFile*>(v->model.files.GetHead()), &v->gl), 0);
    // Later counts are taken relative to this one.
    const int markupFiles = v->model.markup->files.GetSize();
    EXPECT_TRUE(Enabled(v, ID_ADD_FILES));
    const std::string second = Model("second.igs", "line 0 0 0 50 -20 5\n");
    const std::string broken = Model("broken.igs", "result 2\n");
    const std::string missing = (dir_ / "missing.igs").string();
    // The three bytes begin a little-endian TIFF header, enough for the file to be taken for a
    // picture.
    const std::string picture = Model("flat.tif", "II*");
    const std::string third = Model("third.igs", "line -30 0 0 0 0 0\n");

    // The user picks five files; the second, third and fourth cannot join.
    // The user picks the files in the dialog, with or without the box for
    // windows of their own.
    auto add = [v](std::vector<std::string> chosen, bool separate = false) {
        // The hook captures by reference, which holds because it is called and cleared again
        // before `add` returns.
        VgSetOpenFilesHook([&](const std::string&, VcOpenChoice* choice) {
            choice->paths = chosen;
            choice->separateWindows = separate;
            return true;
        });
        // Emptied for each round, so the messages counted afterwards come from this round alone.
        at::Boxes::Seen().clear();
        v->SendCommand(ID_ADD_FILES);
        VgSetOpenFilesHook(nullptr);
    };
    // A good file stands at each end of the list, so the last one joins only if the three refusals
    // before it do not stop the run.
    add({second, missing, broken, picture, third});
    EXPECT_EQ(v->model.files.GetSize(), 3);
    // The box is the union of the three lines: x from 0 to 10, 0 to 50 and -30 to 0 gives -30 to
    // 50, and the lowest y is the second file's -20.
    EXPECT_EQ(v->model.mbox.max.x, 50.0);
    EXPECT_EQ(v->model.mbox.min.x, -30.0);
    EXPECT_EQ(v->model.mbox.min.y, -20.0);
    // Every refusal was said; the picture by its kind.
    EXPECT_GE(at::Boxes::Seen().size(), 3u);
    EXPECT_NE(std::find(at::Boxes::Seen().begin(), at::Boxes::Seen().end(),
                        "This file can never share a view with the open drawing."),
              at::Boxes::Seen().end());
    // The first file's markup is still there, and the new documents got
    // theirs.
    EXPECT_EQ(v->model.markup->files.GetSize(), markupFiles + 2);
    EXPECT_EQ(HostOf(v)->recent, (std::vector<std::string>{second, third}));

    // Only failures: the view stays exactly as it was.
    const VcMinMax box = v->model.mbox;
    add({missing, broken});
    EXPECT_GE(at::Boxes::Seen().size(), 2u) << "each failure was said";
    EXPECT_EQ(v->model.files.GetSize(), 3);
    EXPECT_EQ(v->model.markup->files.GetSize(), markupFiles + 2);
    EXPECT_TRUE(v->model.mbox.min == box.min && v->model.mbox.max == box.max);

    // Separate windows: every file goes to a window of its own.
    add({second, third}, true);
    EXPECT_EQ(v->model.files.GetSize(), 3);
    EXPECT_EQ(HostOf(v)->opened, (std::vector<std::string>{second, third}));
}

TEST_F(Pages, APictureViewTakesNoFurtherFiles) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "ImageMagick");
    const std::string tiff = dvtest::WriteTiff(dir_);
    VcView* v = Open(tiff);
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(Enabled(v, ID_ADD_FILES));
    // Called directly, past the disabled menu entry, so AddFiles has to refuse by itself.
    EXPECT_EQ(v->AddFiles({Model("a.igs")}, false), 0);
    EXPECT_EQ(v->model.files.GetSize(), 1);
}

TEST_F(Pages, ARestrictedModelRefusesItsTwoCommands) {
    VcView* v = OpenView("line 0 0 0 1 1 1\n", "r.igs");
    ASSERT_NE(v, nullptr);
    v->model.restricted = 1;
    at::Boxes::Seen().clear();
    // The result 1 together with the message shows that the command was taken up and refused.
    EXPECT_EQ(v->SendMessage(dvui::WM_COMMAND, ID_RESTRICTED_A, 0), 1);
    EXPECT_EQ(v->SendMessage(dvui::WM_COMMAND, ID_RESTRICTED_B, 0), 1);
    EXPECT_EQ(at::Boxes::Seen(),
              (std::vector<std::string>{"Permission Denied", "Permission Denied"}));
    at::Boxes::Seen().clear();
    // Another command raises no message although the model is still restricted.
    v->SendMessage(dvui::WM_COMMAND, 5147, 0);
    EXPECT_TRUE(at::Boxes::Seen().empty());
    v->model.restricted = 0;
    // With the flag cleared the same command is silent, so the refusal hangs on the flag and not
    // on the command.
    v->SendMessage(dvui::WM_COMMAND, ID_RESTRICTED_A, 0);
    EXPECT_TRUE(at::Boxes::Seen().empty());
}

TEST_F(Pages, AFileHandedOverByNameOpensOnlyFromTheTemporaryFolder) {
    VcView* v = OpenView("line 0 0 0 1 1 1\n", "t.igs");
    ASSERT_NE(v, nullptr);
    const std::filesystem::path temp = dir_ / "temp";
    std::filesystem::create_directories(temp);
    // The folder is a process-wide setting and is stored with its trailing slash. The last line of
    // the test empties it again so that later tests do not inherit it.
    std::snprintf(vgGVariable.tempDirectory, sizeof vgGVariable.tempDirectory, "%s/", temp.c_str());
    at::Write(temp / "sent.igs", "line 0 0 0 2 2 2\n");
    at::Write(dir_ / "outside.igs", "line 0 0 0 2 2 2\n");
    std::filesystem::create_directories(temp / "folder");
    auto send = [v](const std::string& name, bool terminate = true) {
        VS_OPEN_TEMP record{};
        // The copy is bounded by the field, so a name at least as long as the field fills it to
        // the last byte and leaves no terminator.
        std::memcpy(record.name, name.data(), std::min(name.size(), sizeof record.name));
        if (terminate && name.size() < sizeof record.name)
            record.name[name.size()] = '\0';
        // The record lives on this call's stack. That is enough because SendMessage returns only
        // once the message has been handled.
        return v->SendMessage(VD_WM_OPEN_TEMP, 0, reinterpret_cast<dvui::LPARAM>(&record));
    };
    // outside.igs does exist one level above the folder, so its refusal cannot be put down to a
    // missing file. "folder" exists too, but is a directory; "missing.igs" is a plain name with
    // nothing behind it.
    const std::string hostile[] = {
        "../outside.igs",     "/etc/passwd",   "a/../../outside.igs", "..",    ".", "",
        "x\\..\\outside.igs", "new\nline.igs", "missing.igs",         "folder"};
    for (const std::string& name : hostile)
        EXPECT_EQ(send(name), 0) << name;
    EXPECT_EQ(send(std::string(300, 'a'), false), 0);
    EXPECT_EQ(send(std::string(259, 'a')), 0);
    // A message without a record is refused like a bad name.
    EXPECT_EQ(v->SendMessage(VD_WM_OPEN_TEMP, 0, 0), 0);
    // Checked before the good name is sent, so that the single entry expected below can only be
    // that one.
    EXPECT_TRUE(HostOf(v)->opened.empty());
    EXPECT_EQ(send("sent.igs"), 1);
    ASSERT_EQ(HostOf(v)->opened.size(), 1u);
    EXPECT_EQ(HostOf(v)->opened[0], (temp / "sent.igs").string());
    vgGVariable.tempDirectory[0] = '\0';
}

TEST_F(Pages, WithoutTheDwgPluginOrItsEntriesTheSpacesStayAndTheUserIsTold) {
    VcView* v = OpenView("type 8\npages 3\nline 0 0 0 10 10 0\n", "d.igs");
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->model.fileType, VD_DOC_DWG);
    auto paperSpace = [v](const char* said) {
        at::Boxes::Seen().clear();
        v->SendCommand(ID_DWG_PAPER_SPACE);
        EXPECT_EQ(v->model.curPage, 1u);
        // An offset still at zero, together with page 1, shows that the view did not switch
        // spaces.
        EXPECT_EQ(v->dwgOffset[0], 0.0);
        // Guards the [0] on the next line. Inside the lambda a failed ASSERT leaves only the
        // lambda, and the test goes on.
        ASSERT_FALSE(at::Boxes::Seen().empty()) << said;
        EXPECT_NE(at::Boxes::Seen()[0].find(said), std::string::npos) << at::Boxes::Seen()[0];
    };
    // No plug-in library at all, then one without the entries.
    paperSpace("acadport");
    // From here the plug-in is served by a library that does load but lacks the entries. The
    // complaint therefore moves from the library's name to the name of the missing entry.
    dvtest::ServedBy served(VD_PLUGIN_ACADPORT, DV_TEST_MODULE_DIR "/dravelin_test_reader.dll");
    paperSpace("DWGSetViewMode");
    at::Boxes::Seen().clear();
    v->SendCommand(ID_DWG_REGEN);
    ASSERT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_NE(at::Boxes::Seen()[0].find("DWGRegenMinMax"), std::string::npos);
}

// A web page: its browser steps back and forward.
class WebPage : public VcFile {
public:
    WebPage() : VcFile(VD_DOC_HTML) {}
    // The two overrides only count their calls, so the test can tell which of them the view
    // reached and how often.
    short OnEditUndo() override {
        ++back;
        return 0;
    }
    short OnEditRedo() override {
        ++forward;
        return 0;
    }
    int back = 0, forward = 0;
};

TEST_F(Pages, UndoOnAWebPageStepsItsBrowserThoughTheMenuHasItOff) {
    VcView* v = OpenView("line 0 0 0 1 1 1\n", "w.igs");
    ASSERT_NE(v, nullptr);
    // The drawing goes first, which leaves the web page as the model's only document.
    v->model.RemoveAllFile();
    auto* page = new WebPage;
    v->model.files.AddTail(page);
    v->model.fileType = VD_DOC_HTML;
    EXPECT_FALSE(Enabled(v, ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(v, ID_EDIT_REDO));
    // The handlers are called directly, since the menu entries are off. Two steps back and one
    // forward give different counts, so swapped handlers would show.
    v->OnEditUndo();
    v->OnEditUndo();
    v->OnEditRedo();
    EXPECT_EQ(page->back, 2);
    EXPECT_EQ(page->forward, 1);
    // The counters are read before this call, which takes the page out of the model. The type was
    // set by hand and is put back by hand.
    v->model.RemoveAllFile();
    v->model.fileType = 0;
}

// A movie document whose player window has a size.
class Movie : public VcFile {
public:
    explicit Movie(dvui::DvWnd* player) : VcFile(VD_DOC_MEDIA), player_(player) {}
    void* GetHWnd() override { return player_; }

private:
    // Not owned: the window must outlive this document's use of it.
    dvui::DvWnd* player_;
};

TEST_F(Pages, TheFrameOfAMovieFitsItsPlayerWindow) {
    at::TestHost host(&windows_);
    ASSERT_TRUE(host.Create(300, 200));
    // Frame and view get different sizes, so that the space the frame adds around the view is not
    // zero and has to enter the result.
    host.MoveWindow(40, 30, 420, 330);
    VcView* v = host.view;
    v->MoveWindow(0, 0, 400, 300);
    dvui::DvFrameWnd player;
    ASSERT_TRUE(player.CreateChild(nullptr, {0, 0, 320, 240}, 0));
    player.MoveWindow(0, 0, 320, 240);
    v->model.files.AddTail(new Movie(&player));
    v->model.fileType = VD_DOC_MEDIA;
    // Both are measured before the message, since fitting changes them and the expected size is
    // built from the earlier ones.
    const dvui::DvRect frame = host.GetWindowRect(), view = v->GetWindowRect();
    const dvui::DvRect p = player.GetWindowRect();
    v->resizing = 1;
    v->SendMessage(VD_WM_FIT_PLAYER, 0, 0);
    EXPECT_EQ(host.GetWindowRect().Width(), frame.Width()); // resizing: nothing
    v->resizing = 0;
    v->SendMessage(VD_WM_FIT_PLAYER, 0, 0);
    // The frame is the player's size with what the frame adds around the
    // view: as large as a frame moved to that size itself.
    const dvui::DvRect fitted = host.GetWindowRect();
    // With the sizes asked for above, this is 320 + (420 - 400) - 2 = 338 wide and 240 + (330 -
    // 300) + 18 = 288 high. `fitted` had to be saved first, because this move overwrites the
    // frame's rectangle.
    host.MoveWindow(0, 0, p.Width() + (frame.Width() - view.Width()) - 2,
                    p.Height() + (frame.Height() - view.Height()) + 18);
    EXPECT_EQ(host.GetWindowRect().left, fitted.left);
    EXPECT_EQ(host.GetWindowRect().top, fitted.top);
    EXPECT_EQ(host.GetWindowRect().Width(), fitted.Width());
    EXPECT_EQ(host.GetWindowRect().Height(), fitted.Height());
    EXPECT_GT(fitted.Height(), p.Height());
    // The movie must leave the model here: `player` is declared after `host`, so it is destroyed
    // first and the document would be left with a dangling pointer.
    v->model.RemoveAllFile();
    v->model.fileType = 0;
}

} // namespace
