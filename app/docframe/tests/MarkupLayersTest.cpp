// The markup layer dialog driven as a user drives it: its buttons, its
// name dialog and its current-layer box, on a markup file written beside a
// drawing; what reaches the file is read back from disk.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcMarkupLayerDlg.h"
#include "VcNamePairDlg.h"
#include "dravelin_view/VcView.h"

namespace {

using at::FrameFixture;

struct Layer {
    std::string name, user;
    short visible;
    bool operator==(const Layer&) const = default;
};

void PrintTo(const Layer& l, std::ostream* os) {
    *os << l.name << "/" << l.user << "/" << l.visible;
}

// The layers and the current layer of the markup file beside the drawing,
// as they are on disk.
struct OnDisk {
    std::vector<Layer> layers;
    std::string current;
};

OnDisk Read(const std::string& drawing) {
    VcFile doc;
    doc.path = drawing.c_str();
    VcMarkupFile file;
    file.document = &doc;
    OnDisk out;
    if (VcMarkupReader::Load(&file, nullptr, [](VcMarkupReader&, const char*, VcGL*) {
            return static_cast<VcEntity*>(nullptr);
        }) != 0)
        return out;
    VgForEach<VcMarkupLayer>(file.layers, [&](VcMarkupLayer* l) {
        out.layers.push_back({l->name, l->user, l->visible});
    });
    if (file.curLayer)
        out.current = file.curLayer->name;
    return out;
}

class MarkupLayers : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            if (QWidget* w = dvui::DvFrameWidget(d))
                w->show();
            if (auto* names = dynamic_cast<VcNamePairDlg*>(d)) {
                if (names_.empty())
                    return false;
                auto answer = names_.front();
                names_.pop_front();
                return answer(names);
            }
            if (auto* layers = dynamic_cast<VcMarkupLayerDlg*>(d))
                return act_ ? act_(layers) : false;
            return false;
        });
    }
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        FrameFixture::TearDown();
    }

    // A drawing with a markup file of two layers, "review" current, shown
    // in a view with markup mode on.
    VcView* Open() {
        drawing_ = Model("plan.igs");
        VcFile doc;
        doc.path = drawing_.c_str();
        VcMarkupFile file;
        file.document = &doc;
        file.AddPropertyLayer("review", "kim", "2026.1.2", 255, 1, 0);
        file.AddPropertyLayer("notes", "lee", "2026.1.3", 65280, 1, 1);
        file.SetCurrentLayerByName("review");
        EXPECT_EQ(file.SaveMarkupFile(), 0);
        file.document = nullptr;
        if (!Frame() && !Start())
            return nullptr;
        auto* child = FrameFixture::Open(drawing_);
        if (!child || !child->view)
            return nullptr;
        VcView* v = child->view;
        at::PumpUntil([v] { return !v->IsDrawing() && v->PicturesShown() > 0; });
        v->SetMarkupMode(true);
        return v;
    }
    // Runs the view's layer command with `act` in the user's place.
    void Run(std::function<bool(VcMarkupLayerDlg*)> act) {
        act_ = std::move(act);
        Frame()->SendCommand(ID_MARKUP_LAYERS);
        dvui::DvPumpMessages();
        act_ = nullptr;
    }
    // The next name dialog gets these texts and OK (or Cancel).
    void Name(const std::string& name, const std::string& user = {}, bool ok = true) {
        names_.push_back([=](VcNamePairDlg* d) {
            dd::Type(dd::Child<QLineEdit>(d, 1117), name);
            dd::Type(dd::Child<QLineEdit>(d, 1088), user);
            dd::Click(dd::Child<QAbstractButton>(d, ok ? 1 : 2));
            return true;
        });
    }
    static void Press(VcMarkupLayerDlg* d, unsigned id) {
        dd::Click(dd::Child<QAbstractButton>(d, id));
    }
    // Rename and delete follow the list's selection.
    static void Select(VcMarkupLayerDlg* d, int row) {
        for (int r = 0; r < d->layerList.GetItemCount(); ++r)
            d->layerList.SetSelected(r, r == row);
        auto* rename = dd::Child<QAbstractButton>(d, 4);
        EXPECT_TRUE(at::PumpUntil([rename] { return rename->isEnabled(); }));
    }
    static std::vector<std::string> Rows(VcMarkupLayerDlg* d) {
        std::vector<std::string> out;
        for (int r = 0; r < d->layerList.GetItemCount(); ++r)
            out.push_back(d->layerList.GetItemText(r, 0));
        return out;
    }

    std::string drawing_;
    std::function<bool(VcMarkupLayerDlg*)> act_;
    std::deque<std::function<bool(VcNamePairDlg*)>> names_;
};

const std::vector<Layer> kOriginal = {{"review", "kim", 1}, {"notes", "lee", 1}};

TEST_F(MarkupLayers, EditsReachTheFileOnApplyAndOkNotOnCancel) {
    ASSERT_TRUE(Open());
    ASSERT_EQ(Read(drawing_).layers, kOriginal);
    // Cancel drops everything.
    Run([&](VcMarkupLayerDlg* d) {
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"review", "notes"}));
        EXPECT_EQ(dd::Child<QComboBox>(d, 1118)->currentText().toStdString(), "review");
        Name("fresh", "ann");
        Press(d, 3);
        Select(d, 0);
        Press(d, 5);
        Press(d, 7);
        Press(d, 2);
        return true;
    });
    EXPECT_EQ(Read(drawing_).layers, kOriginal);

    // Apply writes, a later Cancel keeps what was applied and drops the rest.
    Run([&](VcMarkupLayerDlg* d) {
        Select(d, 1);
        Name("first", "lee");
        Press(d, 4);
        Name("final", "max");
        Press(d, 4); // renamed twice: one rename from the old name
        Name("fresh", "ann");
        Press(d, 3);
        Select(d, 0);
        Press(d, 5); // the current layer goes: the box takes the first entry
        EXPECT_EQ(Rows(d), (std::vector<std::string>{"final", "fresh"}));
        EXPECT_EQ(dd::Child<QComboBox>(d, 1118)->currentIndex(), 0);
        d->layerList.SetItemImage(0, 1, 2); // "final" hidden
        dd::Choose(dd::Child<QComboBox>(d, 1118), 1);
        Press(d, 1053);
        Name("late");
        Press(d, 3);
        Press(d, 2);
        return true;
    });
    const OnDisk applied = Read(drawing_);
    EXPECT_EQ(applied.layers, (std::vector<Layer>{{"final", "max", 0}, {"fresh", "ann", 1}}));
    EXPECT_EQ(applied.current, "fresh");

    // OK writes too; a layer added, renamed and deleted before it never does.
    Run([&](VcMarkupLayerDlg* d) {
        Name("A");
        Press(d, 3);
        Select(d, 2);
        Name("B");
        Press(d, 4);
        Select(d, 2);
        Press(d, 5);
        Press(d, 6); // every layer shown
        Press(d, 1);
        return true;
    });
    EXPECT_EQ(Read(drawing_).layers,
              (std::vector<Layer>{{"final", "max", 1}, {"fresh", "ann", 1}}));
}

TEST_F(MarkupLayers, NamesAreRefusedAsTheyShouldBe) {
    ASSERT_TRUE(Open());
    Run([&](VcMarkupLayerDlg* d) {
        // Taken in another letter case, then empty: asked again each time.
        Name("REVIEW");
        Name("");
        Name("x", "", false);
        at::Boxes::Seen().clear();
        Press(d, 3);
        EXPECT_EQ(at::Boxes::Seen().size(), 2u);
        EXPECT_EQ(Rows(d).size(), 2u);
        // Letter case alone may change in a rename.
        Select(d, 0);
        Name("Review", "kim");
        Press(d, 4);
        // Over 50 characters the name dialog stays and says so.
        names_.push_back([](VcNamePairDlg* n) {
            dd::Type(dd::Child<QLineEdit>(n, 1117), std::string(51, 'x'));
            at::Boxes::Seen().clear();
            dd::Click(dd::Child<QAbstractButton>(n, 1));
            EXPECT_EQ(at::Boxes::Seen().size(), 1u);
            EXPECT_TRUE(dd::Child<QLineEdit>(n, 1117)->text().isEmpty()) << "refilled";
            dd::Type(dd::Child<QLineEdit>(n, 1117), std::string(50, 'y'));
            dd::Click(dd::Child<QAbstractButton>(n, 1));
            return true;
        });
        Press(d, 3);
        Press(d, 1);
        return true;
    });
    const OnDisk saved = Read(drawing_);
    ASSERT_EQ(saved.layers.size(), 3u);
    EXPECT_EQ(saved.layers[0].name, "Review");
    EXPECT_EQ(saved.layers[2].name, std::string(50, 'y'));
}

TEST_F(MarkupLayers, AReadOnlyFileIsListedButNotChanged) {
    VcView* v = Open();
    ASSERT_TRUE(v);
    const std::string mrk = drawing_.substr(0, drawing_.size() - 4) + ".mrk";
    ASSERT_EQ(chmod(mrk.c_str(), 0444), 0);
    Run([&](VcMarkupLayerDlg* d) {
        EXPECT_EQ(Rows(d).size(), 2u);
        for (unsigned id : {3u, 4u, 5u})
            EXPECT_FALSE(dd::Child<QAbstractButton>(d, id)->isEnabled()) << id;
        EXPECT_FALSE(dd::Child<QComboBox>(d, 1118)->isEnabled());
        Press(d, 2);
        return true;
    });
    chmod(mrk.c_str(), 0644);
    EXPECT_EQ(Read(drawing_).layers, kOriginal);
}

} // namespace
