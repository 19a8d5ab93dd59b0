// What the control does with keys before its windows see them (paging keys
// of paged documents, the copy and screen keys in secure mode) and what the
// host's document read options change in an open.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <cstdlib>
#include <fstream>

#include "dvplatform/DvKeyStore.h"
#include "dvtestkit/PageFiles.h"
#include "dvui/DvQt.h"
#include "ExportsFixture.h"

namespace {

using namespace mt;

// The keys that reach a widget (modifier keys of their own left out).
class KeysSeen : public QObject {
public:
    explicit KeysSeen(QWidget* w) : widget_(w) { w->installEventFilter(this); }
    ~KeysSeen() override { widget_->removeEventFilter(this); }
    std::vector<int> keys;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Control)
            keys.push_back(static_cast<QKeyEvent*>(e)->key());
        return false;
    }

private:
    QWidget* widget_;
};

class ControlKeys : public Members {
protected:
    short Page() { return Short("GetCurrentPage"); }
    QWidget* ViewWidget() {
        VcControlFrame* f = x_->CurrentFrame();
        return f && f->view ? dvui::DvClientWidget(f->view) : nullptr;
    }
};

TEST_F(ControlKeys, PagingKeysTurnThePagesOfAPagedDocument) {
    const fs::path pdf = dir_ / "three.pdf";
    ASSERT_TRUE(dvtest::WritePdf(pdf, dvtest::ThreePdfPages()));
    ASSERT_TRUE(Open(pdf));
    QWidget* w = ViewWidget();
    ASSERT_TRUE(w);
    KeysSeen seen(w);
    struct Step {
        Qt::Key key;
        const char* member; // or the key
        short page;
    } steps[] = {
        {Qt::Key_PageDown, nullptr, 2}, {Qt::Key_PageDown, nullptr, 3},
        {Qt::Key_PageDown, nullptr, 3}, {Qt::Key_PageUp, nullptr, 2},
        {Qt::Key_Down, nullptr, 2},     {Qt::Key_unknown, "PageUp", 1},
        {Qt::Key_unknown, "PageUp", 1}, {Qt::Key_unknown, "PageDown", 2},
    };
    for (const Step& s : steps) {
        if (s.member)
            Call(s.member);
        else
            QTest::keyClick(w, s.key);
        EXPECT_EQ(Page(), s.page) << (s.member ? s.member : QTest::toString(s.key));
    }
    // The paging keys are the control's: the view saw none of them.
    EXPECT_TRUE(seen.keys.empty()) << seen.keys.size();
    // A key with Ctrl, and any other key, go on to the view.
    QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_A);
    EXPECT_EQ(seen.keys, (std::vector<int>{Qt::Key_PageDown, Qt::Key_A}));
}

TEST_F(ControlKeys, DrawingsKeepTheirKeys) {
    ASSERT_TRUE(OpenDrawing("lines.igs", "type 8\nline 0 0 0 1 1 0\n"));
    QWidget* w = ViewWidget();
    KeysSeen seen(w);
    for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Print})
        QTest::keyClick(w, k);
    EXPECT_EQ(seen.keys, (std::vector<int>{Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Print}));
}

// Secure mode lasts while a frame shows a document opened at level 3: the
// copy and screen keys stop at the control, and an open at that level takes
// back what this process put on the clipboard.
TEST_F(ControlKeys, SecureModeLastsWhileASecuredDocumentIsShown) {
    QGuiApplication::clipboard()->setText("picture of an earlier drawing");
    ASSERT_TRUE(OpenDrawing("plain.igs", "type 8\nline 0 0 0 1 1 0\n"));
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty()) << "a plain open keeps it";
    auto blocked = [&] {
        QWidget* w = ViewWidget();
        KeysSeen seen(w);
        QTest::keyClick(w, Qt::Key_Print);
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Insert, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_X, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_B);
        if (seen.keys == std::vector<int>{Qt::Key_B})
            return true;
        EXPECT_EQ(seen.keys.size(), 5u) << "all keys, or the copy and screen keys stopped";
        return false;
    };
    EXPECT_FALSE(blocked());
    ASSERT_TRUE(OpenDrawing("secret.igs", "type 8\nline 0 0 0 2 2 0\n", 3));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(blocked());
    // Another frame shown at level 0: the secured one is still open.
    ASSERT_TRUE(OpenDrawing("other.igs", "type 8\nline 0 0 0 3 3 0\n"));
    EXPECT_TRUE(blocked());
    // Closing the secured frame ends it; so does emptying the last frame.
    ASSERT_EQ(Short("SetCurrentFile", {S((dir_ / "secret.igs").string())}), 1);
    ASSERT_EQ(Short("Unload"), 1);
    EXPECT_FALSE(blocked());
    ASSERT_TRUE(OpenDrawing("again.igs", "type 8\nline 0 0 0 1 2 0\n", 3));
    EXPECT_TRUE(blocked());
    ASSERT_EQ(Short("CloseAllFile"), 0);
    EXPECT_FALSE(blocked());
}

// An office document goes to the outside viewer its flag names only when
// that viewer is installed; the general flag sends every one to the
// control's own reader; the user's settings stay as they were.
TEST_F(ControlKeys, DocumentOptionsChooseTheReaderOfAnOpen) {
    const fs::path config = dir_ / "config";
    fs::create_directories(config);
    const char* before = std::getenv("XDG_CONFIG_HOME");
    const std::string kept = before ? before : "";
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    struct Restore {
        std::string value;
        bool had;
        ~Restore() {
            if (had)
                setenv("XDG_CONFIG_HOME", value.c_str(), 1);
            else
                unsetenv("XDG_CONFIG_HOME");
        }
    } restore{kept, before != nullptr};
    // The word processor is installed, the PDF reader is not.
    const fs::path word = dir_ / "office";
    fs::create_directories(word);
    std::ofstream(word / "winWord.EXE") << "";
    ASSERT_TRUE(dvp::WriteKeyString(dvp::KeyRoot::LocalMachine,
                                    "SOFTWARE\\Microsoft\\Office\\9.0\\Word\\InstallRoot", "Path",
                                    word.string()));
    ASSERT_EQ(GetInstallInform(1), 1);
    ASSERT_EQ(GetInstallInform(0), 0);
    // The tests' reader answers both roads: the document reader gives type
    // 62, the outside viewers' browser 66.
    Serve(VD_PLUGIN_PAGEFILTER, "dvtest_reader.dll");
    Serve(VD_PLUGIN_WEBLET, "dvtest_reader.dll");
    const fs::path memo = at::Write(dir_ / "memo.doc", "box 0 0 0 1 1 0\n");
    const fs::path sheet = at::Write(dir_ / "sheet.pdf", "box 0 0 0 1 1 0\n");
    // The user turned the word processor off in the options.
    const std::int32_t startWord = vgGVariable.msWord;
    vgGVariable.msWord = 0;
    const std::int32_t userWord = vgGVariable.msWord;
    struct Row {
        int options[5];
        const fs::path* file;
        short type;
    } rows[] = {
        {{0, 0, 0, 0, 0}, &memo, 62},
        {{0, 0, 1, 0, 0}, &memo, 66},
        {{1, 0, 1, 0, 0}, &memo, 62},
        {{0, 1, 0, 0, 0}, &sheet, 62}, // the PDF reader is not installed
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file->filename().string() + " " + std::to_string(row.options[2]));
        std::vector<DvVariant> options;
        for (int o : row.options)
            options.push_back(I(o));
        Call("SetDocOption", options);
        VcControlFrame* frame = nullptr;
        ASSERT_EQ(x_->OpenFile(VcString(row.file->c_str()), 1, &frame, 0, 0), 0);
        ASSERT_TRUE(frame && frame->view);
        VcView* v = frame->view;
        ASSERT_FALSE(v->model.files.IsEmpty());
        EXPECT_EQ(static_cast<VcFile*>(v->model.files.GetHead())->fileType, row.type);
        EXPECT_EQ(vgGVariable.msWord, userWord);
        EXPECT_EQ(vgGVariable.officeMode, 0);
    }
    // The host takes back the flags that stand: the general one and the
    // word processor's, as it is installed, not the PDF reader's.
    Call("SetDocOption", {I(1), I(1), I(1), I(0), I(0)});
    std::vector<DvVariant> back = {I(0), I(0), I(0), I(0), I(0)};
    DvVariant none;
    EXPECT_EQ(x_->Invoke("ResetDocReadOption", DV_DISPATCH_METHOD, back, &none), DV_S_OK);
    EXPECT_EQ(back[0], I(1));
    EXPECT_EQ(back[1], I(0));
    EXPECT_EQ(back[2], I(1));
    vgGVariable.msWord = startWord;
}

} // namespace
