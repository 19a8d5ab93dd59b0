// The entity tree of the "Workspace" tab driven as a user does: a STEP
// assembly listed with its groups and faces, hidden and shown from the
// tree (seen in the view's pixels), selections and the name search; and
// a compare frame, which the tree switches and closes whole.
#include <QtGui/QImage>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <algorithm>
#include <functional>
#include <set>

#include "corvane/VcEntity.h"
#include "corvane/VcFile.h"
#include "corvane/VcLibrary.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"

#include "FrameFixture.h"
#include "DialogDrive.h"
#include "dravelin_docframe/VcEntityTree.h"
#include "dravelin_docframe/VcPanes.h"
#include "dravelin_view/VcCompareDlg.h"
#include "dravelin_view/VcCompareView.h"
#include "dravelin_view/VcSmallDialogs.h"
#include "dravelin_view/VcTransform.h"
#include "dravelin_view/VcView.h"
#include "dravelin_view/VcViewToolWindows.h"

namespace {

const at::fs::path kData = DV_DATA_DIR;
const char* const kFirst = "line -50 -30 -10 50 30 10\nline 0 0 0 10 40 20\n";
const char* const kSecond = "line -50 -30 -10 50 30 10\nline 0 0 0 20 40 20\n";

// The plug-in table keeps a loaded module under its id whatever name the
// id takes later: while a test reads STEP with the shipped reader, the
// table holds that reader's module, and the tests' reader comes back after.
class ShippedStepReader {
public:
    ShippedStepReader() : dll_(vgGVariable.library.FindDLL(VD_PLUGIN_PARTCOURIER)) {
        if (!dll_)
            return;
        name_ = dll_->name ? dll_->name : "";
        module_ = dll_->module;
        dll_->module = Kept();
    }
    ~ShippedStepReader() {
        if (!dll_)
            return;
        Kept() = dll_->module;
        dll_->module = module_;
        vgGVariable.library.AddDLL(VD_PLUGIN_PARTCOURIER, name_.data());
    }
    ShippedStepReader(const ShippedStepReader&) = delete;
    ShippedStepReader& operator=(const ShippedStepReader&) = delete;

private:
    static dvp::DvModule& Kept() {
        static dvp::DvModule kept = nullptr; // stays loaded for the process
        return kept;
    }
    VcDLL* dll_;
    std::string name_;
    dvp::DvModule module_ = nullptr;
};

class EntityTree : public at::FrameFixture {
protected:
    void TearDown() override {
        dvui::DvSetModalHook(nullptr);
        FrameFixture::TearDown();
        step_.reset();
    }
    // The frames with the STEP reader the program ships.
    bool StartPlain() {
        step_ = std::make_unique<ShippedStepReader>();
        Serve(VD_PLUGIN_PARTCOURIER, "partcourier.dll");
        return Start();
    }
    std::unique_ptr<ShippedStepReader> step_;
    static VcChildFrame* ChildOf(VcView* v) {
        return dynamic_cast<VcChildFrame*>(v ? v->GetParentFrame() : nullptr);
    }
    static QTreeWidget* TreeOf(VcChildFrame* child) {
        return child && child->FileView() ? child->FileView()->Tree() : nullptr;
    }
    static QTreeWidgetItem* Find(QTreeWidget* tree, const std::string& text, int nth = 0) {
        for (QTreeWidgetItem* at = tree->topLevelItem(0); at; at = tree->itemBelow(at))
            if (at->text(0).toStdString() == text && nth-- == 0)
                return at;
        return nullptr;
    }
    // A left click on the item's state image (its icon) or on its label.
    static void Click(QTreeWidget* tree, QTreeWidgetItem* item, bool onImage,
                      Qt::KeyboardModifiers keys = {}) {
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        const QRect r = tree->visualItemRect(item);
        const QPoint at(onImage ? r.left() + 6 : r.left() + tree->iconSize().width() + 12,
                        r.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, keys, at);
        dvui::DvPumpMessages();
    }
    // The view's next picture.
    static QImage Picture(VcView* v) {
        const auto before = v->PicturesShown();
        v->Invalidate();
        at::PumpUntil([&] { return !v->IsDrawing() && v->PicturesShown() > before; });
        return dvui::DvClientWidget(v)->grab().toImage();
    }
    static int Changed(const QImage& a, const QImage& b) {
        int n = 0;
        for (int y = 0; y < a.height() && y < b.height(); ++y)
            for (int x = 0; x < a.width() && x < b.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
        return n;
    }
    static int Drawn(const QImage& shot) {
        const QRgb back = shot.pixel(0, 0);
        int n = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                n += shot.pixel(x, y) != back ? 1 : 0;
        return n;
    }
};

// Every group of the assembly by its name and every face by its type's
// name, filled as the items expand; hiding a group from its state image
// takes its pixels out of the view, showing it brings them back.
TEST_F(EntityTree, AStepAssemblyListsItsGroupsAndFacesAndHidesFromTheTree) {
    ASSERT_TRUE(StartPlain());
    VcView* v = OpenCopy(kData / "step" / "asm-nested.step");
    ASSERT_NE(v, nullptr);
    QTreeWidget* tree = TreeOf(ChildOf(v));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(VcEntityTree::Of(tree), nullptr);
    QTreeWidgetItem* doc = Find(tree, "asm-nested.step");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->childCount(), 1) << "a placeholder until it expands";
    EXPECT_EQ(doc->data(0, VD_ROLE_STATE).toInt(), 8);
    doc->setExpanded(true);
    EXPECT_EQ(doc->data(0, VD_ROLE_STATE).toInt(), 9);

    // The groups' outline and the leaves' names, expanding as a user would.
    int faces = 0;
    std::set<std::string> faceNames;
    std::function<std::string(QTreeWidgetItem*)> outline = [&](QTreeWidgetItem* item) {
        item->setExpanded(true);
        std::string out;
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            if (c->data(0, VD_ROLE_KIND).toInt() == VD_ITEM_ENTITY) {
                faceNames.insert(c->text(0).toStdString());
                ++faces;
                continue;
            }
            const std::string inner = outline(c);
            out += (out.empty() ? "" : " ") + c->text(0).toStdString() +
                   (inner.empty() ? "" : "(" + inner + ")");
        }
        return out;
    };
    EXPECT_EQ(outline(doc), "bracket-assembly(plate bolt-pair(bolt bolt) bolt-pair(bolt bolt))");
    int leaves = 0;
    std::function<void(VcList*)> count = [&](VcList* list) {
        VgForEach<VcEntity>(list, [&](VcEntity& e) {
            if (VcEntityTree::KindOfType(e.GetEntType()) == VD_ITEM_ENTITY)
                ++leaves;
            else
                count(e.GetEntList());
        });
    };
    count(static_cast<VcFile*>(v->model.files.GetHead())->entList);
    // The faces carry the names the file gives their surfaces.
    EXPECT_EQ(faceNames,
              (std::set<std::string>{"Cylindrical Surface", "Plane", "Spherical Surface"}));
    EXPECT_EQ(faces, leaves) << "every face is listed";

    const QImage all = Picture(v);
    const int whole = Drawn(all);
    QTreeWidgetItem* pair = Find(tree, "bolt-pair");
    Click(tree, pair, true);
    EXPECT_EQ(pair->data(0, VD_ROLE_STATE).toInt(), 2);
    EXPECT_EQ(pair->child(0)->data(0, VD_ROLE_STATE).toInt(), 2) << "its bolts follow";
    // The bolts stand on the plate: where they were, the plate shows.
    const QImage without = Picture(v);
    EXPECT_GT(Changed(all, without), 200) << "the pair's bolts left the picture";
    Click(tree, pair, true);
    EXPECT_EQ(pair->data(0, VD_ROLE_STATE).toInt(), 3);
    EXPECT_EQ(Changed(all, Picture(v)), 0);

    // The document's state image hides it all; again shows it.
    Click(tree, doc, true);
    EXPECT_LT(Drawn(Picture(v)), whole / 50) << "no more than the axes";
    Click(tree, doc, true);
    EXPECT_EQ(Drawn(Picture(v)), whole);
}

// Plain, Ctrl and Shift clicks on labels, a Shift range over a collapsed
// group taking only what shows, and the name search in any letter case.
TEST_F(EntityTree, ClicksSelectAndTheSearchFindsNamesInAnyCase) {
    ASSERT_TRUE(StartPlain());
    VcView* v = OpenCopy(kData / "step" / "asm-nested.step");
    ASSERT_NE(v, nullptr);
    QTreeWidget* tree = TreeOf(ChildOf(v));
    VcEntityTree* et = VcEntityTree::Of(tree);
    ASSERT_NE(et, nullptr);
    Find(tree, "asm-nested.step")->setExpanded(true);
    Find(tree, "bracket-assembly")->setExpanded(true);
    QTreeWidgetItem* plate = Find(tree, "plate");
    QTreeWidgetItem* pair1 = Find(tree, "bolt-pair", 0);
    QTreeWidgetItem* pair2 = Find(tree, "bolt-pair", 1);
    ASSERT_TRUE(plate && pair1 && pair2);
    EXPECT_FALSE(pair1->isExpanded());

    Click(tree, plate, false);
    EXPECT_EQ(et->Selection(), (std::vector<QTreeWidgetItem*>{plate}));
    Click(tree, pair2, false, Qt::ShiftModifier);
    EXPECT_EQ(et->Selection(), (std::vector<QTreeWidgetItem*>{plate, pair1, pair2}));
    Click(tree, pair1, false, Qt::ControlModifier);
    EXPECT_EQ(et->Selection(), (std::vector<QTreeWidgetItem*>{plate, pair2}));
    EXPECT_FALSE(pair1->isSelected());
    Click(tree, pair1, false);
    EXPECT_EQ(et->Selection(), (std::vector<QTreeWidgetItem*>{pair1}));

    at::Boxes::Seen().clear();
    EXPECT_TRUE(et->SearchEntityName("bOlT-P"));
    EXPECT_EQ(et->Caret(), pair1);
    EXPECT_TRUE(et->SearchEntityName("bOlT-P"));
    EXPECT_EQ(et->Caret(), pair2);
    EXPECT_TRUE(at::Boxes::Seen().empty());
    EXPECT_FALSE(et->SearchEntityName("bOlT-P"));
    EXPECT_EQ(at::Boxes::Seen().size(), 1u) << "nothing more found";
    EXPECT_TRUE(et->SearchEntityName("PAIR")) << "and it starts again";
    EXPECT_EQ(et->Caret(), pair1);
}

// The menus' window commands: the transform window takes the gathered
// selection (kept until a plain click) or the caret item alone, the
// transparency window binds the document, find searches the tree and
// properties shows the document's property text.
TEST_F(EntityTree, TheMenuCommandsOpenTheirWindowsForTheChosenItems) {
    ASSERT_TRUE(StartPlain());
    VcView* v = OpenCopy(kData / "step" / "asm-nested.step");
    ASSERT_NE(v, nullptr);
    QTreeWidget* tree = TreeOf(ChildOf(v));
    VcEntityTree* et = VcEntityTree::Of(tree);
    ASSERT_NE(et, nullptr);
    QTreeWidgetItem* doc = Find(tree, "asm-nested.step");
    doc->setExpanded(true);
    Find(tree, "bracket-assembly")->setExpanded(true);
    QTreeWidgetItem* plate = Find(tree, "plate");
    QTreeWidgetItem* pair1 = Find(tree, "bolt-pair", 0);
    ASSERT_TRUE(plate && pair1);
    VcToolWindows& windows = v->Host().ToolWindows();

    Click(tree, plate, false);
    Click(tree, pair1, false, Qt::ControlModifier);
    et->OnCommand(ID_TREE_TRANSFORM_SELECTED);
    EXPECT_EQ(et->Gathered(), (std::vector<QTreeWidgetItem*>{plate, pair1}));
    ASSERT_NE(windows.transform, nullptr);
    EXPECT_EQ(v->gl.severalObjects, 1);
    et->OnCommand(ID_TRANSFORM_CHOSEN);
    EXPECT_EQ(et->Gathered().size(), 2u) << "kept until a plain click";
    Click(tree, plate, false);
    EXPECT_TRUE(et->Gathered().empty());
    et->OnCommand(ID_TRANSFORM_CHOSEN);
    EXPECT_EQ(v->gl.severalObjects, 0) << "the caret item alone";

    Click(tree, doc, false);
    et->OnCommand(ID_TREE_TRANSPARENCY);
    EXPECT_NE(windows.transparency, nullptr);

    std::string shown;
    dvui::DvSetModalHook([&](dvui::DvDialog* d) {
        auto* edit = qobject_cast<QLineEdit*>(dvui::DvFrameWidget(
            d->GetDlgItem(dynamic_cast<VcFindEntityDlg*>(d) ? VcFindEntityDlg::kNameEdit
                                                            : VcEntityNameDlg::kNameEdit)));
        if (!edit)
            return false;
        if (dynamic_cast<VcFindEntityDlg*>(d)) {
            edit->setText("BOLT-p");
            d->OnOK();
            d->OnCancel();
        } else {
            shown = edit->text().toStdString();
            d->OnOK();
        }
        return true;
    });
    et->OnCommand(ID_TREE_FIND);
    EXPECT_EQ(et->Caret(), pair1);
    Click(tree, doc, false);
    et->OnCommand(ID_TREE_PROPERTIES);
    dvui::DvSetModalHook(nullptr);
    auto* file = static_cast<VcFile*>(v->model.files.GetHead());
    EXPECT_EQ(shown, std::string(file->GetFileProperty().GetString()));
    EXPECT_FALSE(shown.empty());
}

// A measure's pick lists the tree to its last level and makes the picked
// entity current; a pick makes a listed item current; show-all brings back
// every mark that hiding took.
TEST_F(EntityTree, PicksAndShowAllMoveTheTreesMarks) {
    ASSERT_TRUE(StartPlain());
    VcView* v = OpenCopy(kData / "step" / "asm-nested.step");
    ASSERT_NE(v, nullptr);
    QTreeWidget* tree = TreeOf(ChildOf(v));
    VcEntityTree* et = VcEntityTree::Of(tree);
    ASSERT_NE(et, nullptr);
    auto* file = static_cast<VcFile*>(v->model.files.GetHead());
    std::vector<VcEntity*> named;
    std::function<void(VcList*)> walk = [&](VcList* list) {
        VgForEach<VcEntity>(list, [&](VcEntity& e) {
            if (VcEntityTree::EntityText(&e) == "plate" ||
                VcEntityTree::EntityText(&e) == "bolt-pair")
                named.push_back(&e);
            if (VcList* inner = e.GetEntList())
                walk(inner);
        });
    };
    walk(file->entList);
    auto plate = std::find_if(named.begin(), named.end(),
                              [](VcEntity* e) { return VcEntityTree::EntityText(e) == "plate"; });
    auto pair = std::find_if(named.begin(), named.end(), [](VcEntity* e) {
        return VcEntityTree::EntityText(e) == "bolt-pair";
    });
    ASSERT_TRUE(plate != named.end() && pair != named.end());
    QTreeWidgetItem* doc = Find(tree, "asm-nested.step");
    ASSERT_FALSE(doc->isExpanded());

    v->Host().EntitiesPicked(*plate, nullptr, true);
    ASSERT_NE(et->Caret(), nullptr);
    EXPECT_EQ(et->Caret()->text(0).toStdString(), "plate");
    EXPECT_EQ(et->Caret()->data(0, VD_ROLE_STATE).toInt(), 3);
    EXPECT_TRUE(doc->isExpanded()) << "listed to the picked item";

    v->Host().EntitiesPicked(*pair, nullptr, false);
    EXPECT_EQ(et->Caret(), Find(tree, "bolt-pair", 0));

    QTreeWidgetItem* plateItem = Find(tree, "plate");
    Click(tree, plateItem, true);
    Click(tree, doc, true);
    EXPECT_EQ(plateItem->data(0, VD_ROLE_STATE).toInt(), 2);
    EXPECT_LT(doc->data(0, VD_ROLE_STATE).toInt(), 8) << "hidden";
    v->SendMessage(dvui::WM_COMMAND, ID_SHOW_ALL, 0);
    EXPECT_EQ(plateItem->data(0, VD_ROLE_STATE).toInt(), 3);
    EXPECT_EQ(doc->data(0, VD_ROLE_STATE).toInt(), 9);
    EXPECT_NE(file->shown & 1, 0);
}

// A compare made as an application makes one: two open frames give their
// documents to a new compare frame and close; the tree lists "Compare"
// and both, a document shows its pane alone, "Compare" both again, and
// closing one document closes the whole compare.
TEST_F(EntityTree, ACompareFrameIsSwitchedByTheTreeAndClosesWhole) {
    VcView* a = OpenView(kFirst, "first.igs");
    VcView* b = OpenView(kSecond, "second.igs");
    ASSERT_TRUE(a && b);
    auto* docA = static_cast<VcFile*>(a->model.files.GetHead());
    auto* docB = static_cast<VcFile*>(b->model.files.GetHead());
    VcCompareEntry fromA, fromB;
    ASSERT_TRUE(VgCompareOffer(a, &fromA) && VgCompareOffer(b, &fromB));
    auto* made = new VcChildFrame(&host_);
    ASSERT_TRUE(Frame()->CreateNewChild(made));
    ASSERT_EQ(VgOpenCompareFiles(made->view, fromA, fromB), 1);
    made->ShowCompare();
    for (VcView* gave : {a, b})
        gave->GetParentFrame()->DestroyWindow();
    dvui::DvPumpMessages();
    ASSERT_EQ(Children().size(), 1u) << "the frames that gave their documents closed";
    VcChildFrame* compare = Children()[0];
    VcView* main = compare->view;
    ASSERT_EQ(main->linkedCount, 2);
    EXPECT_EQ(main->model.files.GetHead(), docA);
    EXPECT_EQ(main->model.files.GetTail(), docB);
    EXPECT_EQ(compare->FileView()->Files(),
              (std::vector<std::string>{"Compare", "first.igs", "second.igs"}));
    EXPECT_EQ(compare->workspaceShown, 1);

    QTreeWidget* tree = TreeOf(compare);
    QTreeWidgetItem* model = Find(tree, "Compare");
    QTreeWidgetItem* first = Find(tree, "first.igs");
    QTreeWidgetItem* second = Find(tree, "second.igs");
    auto image = [](QTreeWidgetItem* i) { return i->data(0, VD_ROLE_STATE).toInt(); };
    EXPECT_EQ(image(first), 2);
    EXPECT_EQ(image(second), 2);
    Click(tree, second, false);
    EXPECT_EQ(main->linkedLayout, 2);
    EXPECT_EQ(image(second), 3);
    EXPECT_EQ(image(first), 2) << "the pane not shown";
    Click(tree, first, false);
    EXPECT_EQ(main->linkedLayout, 1);
    EXPECT_EQ(image(first), 3);
    EXPECT_EQ(image(second), 2);
    Click(tree, model, false);
    EXPECT_EQ(main->linkedLayout, 0);
    EXPECT_EQ(image(model), 9);
    EXPECT_EQ(image(first), 2);

    // Closing one document would leave a pane on a deleted document: the
    // compare closes whole.
    Click(tree, first, false);
    VcEntityTree::Of(tree)->OnCommand(ID_TREE_CLOSE_DOCUMENT);
    at::PumpUntil([this] { return Children().empty(); });
    EXPECT_TRUE(Children().empty());
}

// Outside a compare, closing a document of two takes it out of the model
// and the tree; closing the last closes the frame.
TEST_F(EntityTree, ClosingADocumentLeavesTheOthersAndTheLastClosesTheFrame) {
    VcView* v = OpenView(kFirst, "one.igs");
    ASSERT_NE(v, nullptr);
    VcChildFrame* child = ChildOf(v);
    ASSERT_EQ(v->AddFiles({Model("two.igs", kSecond)}, false), 1);
    QTreeWidget* tree = TreeOf(child);
    ASSERT_EQ(child->FileView()->Files(), (std::vector<std::string>{"two.igs", "one.igs"}));
    VcEntityTree* et = VcEntityTree::Of(tree);
    Click(tree, Find(tree, "one.igs"), false);
    et->OnCommand(ID_TREE_CLOSE_DOCUMENT);
    EXPECT_EQ(child->FileView()->Files(), (std::vector<std::string>{"two.igs"}));
    ASSERT_EQ(v->model.files.GetSize(), 1);
    EXPECT_EQ(Paths(child).at(0), Model("two.igs", kSecond));
    Click(tree, Find(tree, "two.igs"), false);
    et->OnCommand(ID_TREE_CLOSE_DOCUMENT);
    at::PumpUntil([this] { return Children().empty(); });
    EXPECT_TRUE(Children().empty());
}

} // namespace
