// The view's commands for CATIA models (the two sides, the no-show
// entities, the data check with its markup and report) and for raster
// images (invert, rotate, adjust, median, anti-alias, undo and redo, saving
// back, the size command), on documents of the tests' stand-in plug-in.
#include <gtest/gtest.h>

#include <clocale>

#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "ExportFixture.h"
#include "VcViewDialogs.h"

namespace {

namespace fs = std::filesystem;
using et::Answers;

// Tests that write small instruction texts as model files, open them through the tests' plug-in,
// run a view command and read the result back from the document, the plug-in's own test functions
// or the written file. Modal dialogs are answered by a hook that fills in the fields and presses
// OK or Cancel, and messages are looked up by number in Answers. The steps inside a test build on
// each other: the image test, for example, needs its two undos before the adjust step to get back
// to the loaded pixels.
class ViewCommands : public et::ExportFixture {
protected:
    // A document without a markup file counts as zero, the same as one whose check layer was
    // removed. GetNext() moves the position on, and the loop ends when it becomes null; an empty
    // entry is skipped before its name is read.
    static int CheckLayers(const VcFile* doc) {
        int n = 0;
        if (doc->markupFile) {
            unsigned int* pos = doc->markupFile->layers.GetHeadPosition();
            while (pos) {
                auto* layer = static_cast<VcMarkupLayer*>(doc->markupFile->layers.GetNext(pos));
                n += layer && std::string(layer->name) == "CATIA_CHECK";
            }
        }
        return n;
    }
    // The pixels of an image document and [width, height, bpp, rotation
    // flag, smoothing mode, level, option, smoothing calls, saved page].
    std::vector<int> Pixels(VcFile* doc, std::vector<int>* info = nullptr) {
        auto* f = StandIn<int(VcFile*, int*, int, int*)>("TestImagePixels");
        std::vector<int> pixels(64), facts(9);
        // When the plug-in does not have the function, n is -1 and the result is an empty vector,
        // so a comparison fails instead of a null pointer being called.
        const int n = f ? f(doc, pixels.data(), 64, facts.data()) : -1;
        pixels.resize(n > 0 ? size_t(n) : 0);
        if (info)
            *info = facts;
        return pixels;
    }
    void AnswerDialogs(std::function<void(dvui::DvDialog*)> answer) {
        // The hook keeps its own copy of the answer and serves later dialogs too, until it is
        // replaced. Answers that capture a test's locals by reference therefore must not be used
        // after that test.
        dvui::DvSetModalHook([answer](dvui::DvDialog* d) {
            answer(d);
            return true;
        });
    }
};

// ---- CATIA ----

TEST_F(ViewCommands, TheCatiaDataCheckMarksReportsAndRemovesTheDefects) {
    // Three check points here and two in the second file, so the report has to number them from 1
    // to 5.
    const std::string m1 = Instructions("first.model", "line 0 0 0 10 0 0\ncheck 10 -2.5 0\n"
                                                       "check 1 2 3\ncheck 123.456 0 -7\n");
    const std::string m2 = Instructions("second.model", "line 0 0 0 0 10 0\ncheck 7 8 9\n"
                                                        "check -1 -2 -3\n");
    VcView* v = OpenTogether({m1, m2});
    ASSERT_TRUE(v);
    ASSERT_TRUE(Enabled(v, ID_CATIA_CHECK));
    int tries = 0;
    AnswerDialogs([&](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcCatiaCheckDlg*>(d);
        // Inside the lambda a failed ASSERT leaves only the lambda; the test itself goes on, and
        // the count of tries would then be short.
        ASSERT_TRUE(dialog);
        // Out of range keeps the dialog open with the field's message.
        dialog->SetFields("9.9e-7", "0.01");
        dialog->OnOK();
        dialog->SetFields("1e-6", "2e12");
        dialog->OnOK();
        dialog->SetFields("1e-6", "0.5");
        dialog->OnOK();
        ++tries;
    });
    Run(v, ID_CATIA_CHECK);
    EXPECT_TRUE(Answers::Saw(62859));
    EXPECT_TRUE(Answers::Saw(62860));
    // The last call is the one for the second document, hence 2 points, with the dialog's second
    // field as the size.
    EXPECT_EQ(LastCall(), "AddCatiaCheckMarkup size=0.5 points=2");
    // Twice: still one check layer a document.
    Run(v, ID_CATIA_CHECK);
    EXPECT_EQ(tries, 2);
    for (VcFile* doc : Docs(v)) {
        EXPECT_EQ(CheckLayers(doc), 1);
        int views2d = 0, views3d = 0;
        double tolerances[2] = {0, 0};
        StandIn<void(VcFile*, int*, int*, double*)>("TestCatiaCalls")(doc, &views2d, &views3d,
                                                                      tolerances);
        // Exact comparison works because the text typed into the field and the literal here
        // convert to the same double.
        EXPECT_EQ(tolerances[0], 1e-6);
        EXPECT_EQ(tolerances[1], 0.5);
    }
    EXPECT_EQ(v->model.markup->files.GetSize(), 2);

    // The report: numbered on across the documents, the same in every
    // locale; a capital TXT gets ".txt" after it.
    {
        // Copied into a string because a later setlocale() may overwrite the text its result
        // points to.
        const std::string saved = std::setlocale(LC_ALL, nullptr);
        // On a system without this locale the call changes nothing, and the report is then written
        // in the locale that was active before.
        std::setlocale(LC_ALL, "de_DE.UTF-8");
        Run(v, ID_CATIA_CHECK_REPORT, (dir_ / "report.TXT").string());
        std::setlocale(LC_ALL, saved.c_str());
    }
    // The number takes 3 places and a coordinate 16 with 8 decimals, so 123.456 becomes
    // 123.45600000 behind four blanks. The second document goes on with 4 and does not start again
    // at 1.
    EXPECT_EQ(at::Read(dir_ / "report.TXT.txt"),
              "## Report from CATIA DATA CHECKER of Dravelin ##\n\n"
              "# File Name : " +
                  m1 +
                  "\n"
                  "  1     10.00000000,     -2.50000000,      0.00000000 \n"
                  "  2      1.00000000,      2.00000000,      3.00000000 \n"
                  "  3    123.45600000,      0.00000000,     -7.00000000 \n"
                  "# File Name : " +
                  m2 +
                  "\n"
                  "  4      7.00000000,      8.00000000,      9.00000000 \n"
                  "  5     -1.00000000,     -2.00000000,     -3.00000000 \n");

    Run(v, ID_CATIA_CHECK_REMOVE);
    for (VcFile* doc : Docs(v))
        EXPECT_EQ(CheckLayers(doc), 0);
    // The check lists stay: the report can still be written.
    Run(v, ID_CATIA_CHECK_REPORT, (dir_ / "again.txt").string());
    EXPECT_TRUE(fs::exists(dir_ / "again.txt"));
}

TEST_F(ViewCommands, WithoutTheMarkupLibraryTheCheckStillListsTheDefects) {
    // Has to come before the file is opened. The library named here cannot be loaded, so the check
    // finds its points but adds no layer.
    ASSERT_TRUE(StartWithStandIns({{3, "no_such_library.dll"}}));
    VcView* v = OpenFile(Instructions("m.model", "line 0 0 0 10 0 0\ncheck 1 1 1\n"));
    ASSERT_TRUE(v);
    // Accepts the dialog as it comes up, so its initial values have to be within the allowed
    // range.
    AnswerDialogs([](dvui::DvDialog* d) { d->OnOK(); });
    Run(v, ID_CATIA_CHECK);
    EXPECT_EQ(CheckLayers(Docs(v)[0]), 0);
    Run(v, ID_CATIA_CHECK_REPORT, (dir_ / "r.txt").string());
    EXPECT_NE(at::Read(dir_ / "r.txt").find("  1      1.00000000,"), std::string::npos);
}

TEST_F(ViewCommands, TheCatiaSidesAndTheNoShowEntities) {
    const std::string m =
        Instructions("m.model", "line 0 0 0 10 0 0\nline2d 0 0 5 5\nnoshow 0 0 0 0 0 50\n");
    VcView* v = OpenFile(m);
    ASSERT_TRUE(v);
    EXPECT_TRUE(Enabled(v, ID_CATIA_2D));
    EXPECT_FALSE(Enabled(v, ID_CATIA_3D));
    EXPECT_TRUE(Enabled(v, ID_CATIA_NO_SHOW));

    // The no-show entities come and go, and the view takes their box.
    Run(v, ID_CATIA_NO_SHOW);
    EXPECT_EQ(v->noShowToggle, 1);
    // The no-show line ends at z = 50 while the other entities lie at z = 0, so the box alone
    // tells whether it is counted.
    EXPECT_NEAR(v->model.mbox.max.z, 50, 1e-9);
    Run(v, ID_CATIA_NO_SHOW);
    EXPECT_EQ(v->noShowToggle, 0);
    EXPECT_NEAR(v->model.mbox.max.z, 0, 1e-9);

    // The 3D model's dynamic tool gives way to the zoom window.
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_DYNAMIC);
    Run(v, ID_CATIA_2D);
    EXPECT_EQ(v->model.dimKind, 1);
    EXPECT_EQ(v->model.curPage, 1u);
    EXPECT_NEAR(v->model.mbox.max.y, 5, 1e-9) << "the 2D side's box";
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
    EXPECT_TRUE(Enabled(v, ID_CATIA_3D));
    EXPECT_FALSE(Enabled(v, ID_CATIA_CHECK));
    EXPECT_TRUE(Enabled(v, ID_EXPORT_ACAD)) << "the 2D side exports as a drawing";
    EXPECT_FALSE(Enabled(v, ID_EXPORT_STL));

    Run(v, ID_CATIA_3D);
    EXPECT_EQ(v->model.dimKind, 4);
    EXPECT_EQ(v->model.curPage, 2u);
    EXPECT_NEAR(v->model.mbox.max.x, 10, 1e-9);
    int views2d = 0, views3d = 0;
    double tolerances[2];
    StandIn<void(VcFile*, int*, int*, double*)>("TestCatiaCalls")(Docs(v)[0], &views2d, &views3d,
                                                                  tolerances);
    // One switch to each side gives one call each; opening the model on its 3D side adds none.
    EXPECT_EQ(views2d, 1);
    EXPECT_EQ(views3d, 1);
}

// ---- images ----

TEST_F(ViewCommands, ImageOperationsGiveThePixelsOfTheirOperation) {
    VcView* v = OpenFile(Instructions("picture.bmp", "image 3 2 8\n10 20 30\n40 50 60\n"));
    ASSERT_TRUE(v);
    VcFile* doc = Docs(v).at(0);
    ASSERT_TRUE(v->model.IsImageFile());
    EXPECT_FALSE(Enabled(v, ID_IMAGE_UNDO));
    EXPECT_FALSE(Enabled(v, ID_IMAGE_SAVE));

    Run(v, ID_IMAGE_INVERT);
    // Each pixel becomes 255 minus its value: 10 gives 245 and 60 gives 195.
    EXPECT_EQ(Pixels(doc), (std::vector<int>{245, 235, 225, 215, 205, 195}));
    EXPECT_EQ(doc->changed, 1);
    EXPECT_TRUE(Enabled(v, ID_IMAGE_UNDO));
    EXPECT_TRUE(Enabled(v, ID_IMAGE_SAVE));

    // A quarter turn with the box checked: the image gets the flag inverted.
    AnswerDialogs([](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcImageRotateDlg*>(d);
        ASSERT_TRUE(dialog);
        dialog->SetFields(90, true);
        dialog->OnOK();
    });
    Run(v, ID_IMAGE_ROTATE);
    std::vector<int> info;
    // A quarter turn counterclockwise: the right column 225, 195 becomes the top row, and 3 x 2
    // pixels become 2 x 3.
    EXPECT_EQ(Pixels(doc, &info), (std::vector<int>{225, 195, 235, 205, 245, 215}));
    EXPECT_EQ(info[0], 2);
    EXPECT_EQ(info[1], 3);
    EXPECT_EQ(info[3], 0);

    Run(v, ID_IMAGE_UNDO);
    EXPECT_EQ(Pixels(doc), (std::vector<int>{245, 235, 225, 215, 205, 195}));
    EXPECT_TRUE(Enabled(v, ID_IMAGE_REDO));
    Run(v, ID_IMAGE_REDO);
    EXPECT_EQ(Pixels(doc), (std::vector<int>{225, 195, 235, 205, 245, 215}));
    // Two steps back, first the turn and then the inversion, so the adjustment below starts from
    // the pixels of the file.
    Run(v, ID_IMAGE_UNDO);
    Run(v, ID_IMAGE_UNDO);
    EXPECT_EQ(Pixels(doc), (std::vector<int>{10, 20, 30, 40, 50, 60}));

    AnswerDialogs([](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcImageAdjustDlg*>(d);
        ASSERT_TRUE(dialog);
        dialog->SetFields(300, 0);
        dialog->OnOK();
        // 246 gives the factor (246 + 255) * 2 / 501 = 2.
        dialog->SetFields(246, 0);
        dialog->OnOK();
    });
    Run(v, ID_IMAGE_ADJUST);
    // Twice the loaded values; the largest, 60, gives 120, so none reaches the upper end of 255.
    EXPECT_EQ(Pixels(doc), (std::vector<int>{20, 40, 60, 80, 100, 120}));

    // The median of each 3 x 3 window (the border repeated).
    Run(v, ID_IMAGE_MEDIAN);
    // For the top left pixel the repeated border gives 20, 20, 20, 20, 40, 40, 80, 80, 100, whose
    // fifth value is 40.
    EXPECT_EQ(Pixels(doc), (std::vector<int>{40, 60, 60, 80, 80, 100}));

    AnswerDialogs([](dvui::DvDialog* d) {
        auto* dialog = dynamic_cast<VcAntiAliasDlg*>(d);
        ASSERT_TRUE(dialog);
        dialog->SetFields(1, 40, true);
        dialog->OnOK();
    });
    Run(v, ID_IMAGE_ANTI_ALIAS);
    Pixels(doc, &info);
    EXPECT_EQ((std::vector<int>{info[4], info[5], info[6], info[7]}),
              (std::vector<int>{1, 40, 1, 1}));

    // Saving back writes the document's own file at the current page.
    Run(v, ID_IMAGE_SAVE);
    EXPECT_EQ(doc->changed, 0);
    Pixels(doc, &info);
    EXPECT_EQ(info[8], 1);
    // rfind() from position 0 tests for a prefix. The file held the instruction text until now, so
    // this header shows that it was overwritten: 3 wide, 2 high, 255 as the highest value.
    EXPECT_EQ(at::Read(dir_ / "picture.bmp").rfind("P5\n3 2\n255\n", 0), 0u);

    // A turn the image cannot make is no success.
    AnswerDialogs([](dvui::DvDialog* d) {
        static_cast<VcImageRotateDlg*>(d)->SetFields(45, true);
        d->OnOK();
    });
    // Drops earlier messages, so that 62898 can only come from the turn by 45 degrees.
    Answers::Seen().clear();
    Run(v, ID_IMAGE_ROTATE);
    EXPECT_TRUE(Answers::Saw(62898));

    v->model.restricted = 1;
    Answers::Seen().clear();
    Run(v, ID_IMAGE_INVERT);
    EXPECT_TRUE(Answers::Saw(62957));
    // Still the median's result, so neither the refused turn nor the inversion on a restricted
    // model changed a pixel.
    EXPECT_EQ(Pixels(doc), (std::vector<int>{40, 60, 60, 80, 80, 100}));
    v->model.restricted = 0;
}

TEST_F(ViewCommands, EveryImageDocumentIsAskedAndTheLastDecidesTheState) {
    VcView* v = OpenTogether({Instructions("one.bmp", "image 2 1 1\n0 255\n"),
                              Instructions("eight.bmp", "image 2 1 8\n5 6\n")});
    ASSERT_TRUE(v);
    std::vector<VcFile*> docs = Docs(v);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_TRUE(Enabled(v, ID_IMAGE_ADJUST)) << "the 8-bit image comes last";
    EXPECT_TRUE(Enabled(v, ID_IMAGE_MEDIAN));

    // The second rotate dialog is cancelled: the first image stays turned,
    // the second as it was.
    int shown = 0;
    // The counter tells the dialogs apart: one comes up for each image document, in the order of
    // the documents.
    AnswerDialogs([&](dvui::DvDialog* d) {
        if (++shown == 1) {
            static_cast<VcImageRotateDlg*>(d)->SetFields(-90, false);
            d->OnOK();
        } else {
            d->OnCancel();
        }
    });
    Run(v, ID_IMAGE_ROTATE);
    EXPECT_EQ(shown, 2);
    std::vector<int> info;
    Pixels(docs[0], &info);
    EXPECT_EQ(info[0], 1) << "turned";
    EXPECT_EQ(info[3], 1) << "the unchecked box gives flag 1";
    EXPECT_EQ(docs[0]->changed, 1);
    EXPECT_EQ(Pixels(docs[1]), (std::vector<int>{5, 6}));
    EXPECT_EQ(docs[1]->changed, 0);
}

TEST_F(ViewCommands, TheSizeCommandScalesByTheImagesThousands) {
    VcView* v = OpenFile(Instructions("big.bmp", "image 2 2 8\n1 2 3 4\n"));
    ASSERT_TRUE(v);
    VcFile* doc = Docs(v).at(0);
    const dvui::DvRect client = v->GetClientRect();
    // In a wide window the height decides the divisor, otherwise the width, so the expected value
    // for 2000 x 3000 depends on the window the test gets.
    const bool wide = client.Width() >= client.Height();
    struct Case {
        int w, h;
        double divisor;
    } cases[] = {{999, 999, 1}, {2000, 3000, wide ? 3.0 : 2.0}, {0, 5000, 1}, {5000, 0, 1}};
    for (const Case& c : cases) {
        // Only the recorded size is changed; the image itself stays 2 x 2, so no large file is
        // needed.
        doc->imageSize[0] = c.w;
        doc->imageSize[1] = c.h;
        // A value of no meaning, so that a command that leaves the scale alone does not pass on
        // the result of the previous case.
        v->gl.view.SCALE = 123;
        Run(v, ID_IMAGE_SIZE);
        EXPECT_DOUBLE_EQ(v->gl.view.SCALE, v->gl.view.FITSCALE / c.divisor) << c.w << "x" << c.h;
    }
}

} // namespace
