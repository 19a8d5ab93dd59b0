// The entity comparison window: picks in the views, the property texts and
// the result of comparing two entities or two mesh triangles.
#include <gtest/gtest.h>

#include <QtGui/QMouseEvent>

#include <string>

#include "VcEntityCompareDlg.h"
#include "ViewFixture.h"

namespace {

// Checks the comparison first as plain functions that turn a result word or two triangles into
// text, then through the window with real mouse clicks. The expected texts are built from the
// program's own string resources, so the tests compare the choice and order of strings, not their
// wording. In the window tests a pick is set up on the dialog, a click in a view fills the slot,
// and Compare then writes the result. The fixture's window registry supplies the dialog after the
// command is sent.
std::string Text(unsigned id) {
    VcString s;
    s.LoadStringA(id);
    return s.GetString() ? s.GetString() : "";
}

const std::string kLine = "\r\n  ";

TEST(EntityCompareText, TheResultWordSaysWhatDiffers) {
    struct Case {
        int32_t word;
        bool sameType;
        std::string text;
    };
    // Bit n of the word selects string 62738 + n: bit 18 gives 62756, bits 1 and 2 give 62739 and
    // 62740 in that order. Such texts open with 62763, and each entry is followed by a line break
    // and indent, the last one too. The words 0 and -1 have texts of their own, and a false
    // sameType changes what the word 1 means.
    const Case cases[] = {
        {0, true, Text(62737)},
        {-1, true, Text(62736)},
        {1, false, Text(62738)},
        // A kind that cannot compare answers "another type" of its own kind.
        {1, true, Text(62736)},
        {1 << 18, true, Text(62763) + kLine + Text(62756) + kLine},
        {(1 << 1) | (1 << 2), true,
         Text(62763) + kLine + Text(62739) + kLine + Text(62740) + kLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VgCompareResultText(c.word, c.sameType), c.text) << c.word;
}

TEST(EntityCompareText, TrianglesCompareByTheirVerticesAndNormals) {
    // The base triangle has its normal along +z. Starting at another vertex in the same cyclic
    // order is equal; swapping two vertices keeps the points but turns the normal, so only 62742
    // appears. Moving a vertex to (2,0,0) stays in the plane and reports only 62762, while (1,0,1)
    // tilts the normal to (-1,0,1) and reports both.
    const VcPoint3D t[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const VcPoint3D turned[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    const VcPoint3D flipped[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    const VcPoint3D moved[3] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}};
    const VcPoint3D lifted[3] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 0}};
    EXPECT_EQ(VgCompareTrianglesText(t, turned), Text(62737));
    EXPECT_EQ(VgCompareTrianglesText(t, flipped), Text(62763) + kLine + Text(62742));
    EXPECT_EQ(VgCompareTrianglesText(t, moved), Text(62763) + kLine + Text(62762) + kLine);
    EXPECT_EQ(VgCompareTrianglesText(t, lifted),
              Text(62763) + kLine + Text(62762) + kLine + Text(62742));
}

class EntityCompare : public at::ViewFixture {
protected:
    static void Click(VcView* v, VcPoint3D at) {
        int x = 0, y = 0;
        // The model point goes through the view's current projection to a client pixel, so the
        // click lands on the geometry wherever the view has put it.
        v->gl.view.GC2DC(at, &x, &y);
        QWidget* w = dvui::DvClientWidget(v);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // Qt's buttons argument is the state after the event, so the press carries the left
            // button and the release carries none.
            QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }
    VcEntityCompareDlg* Window(VcView* v) {
        v->SendCommand(ID_MEASURE_ENTITIES);
        // The cast gives null both when no window was registered and when it is of another type,
        // so callers assert on it before use.
        return dynamic_cast<VcEntityCompareDlg*>(windows_.measureResult);
    }
    // Picks into the slot what lies under the model point of the view.
    static void Pick(VcEntityCompareDlg* w, int slot, VcView* v, VcPoint3D at) {
        w->SetShownView(v);
        w->StartPick(slot);
        Click(v, at);
    }
};

const char* const kLines = "curve 0 0 0 40 0 0\ncurve 0 0 0 0 30 0\n";

TEST_F(EntityCompare, PicksInTwoViewsCompareAndTheirTextsShow) {
    VcView* a = OpenView(kLines, "a.igs");
    VcView* b = OpenView(kLines, "b.igs");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    VcEntityCompareDlg* w = Window(a);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsShown());
    EXPECT_TRUE(w->Collapsed());
    // One slot filled: Compare does nothing.
    Pick(w, 0, a, {20, 0, 0});
    EXPECT_EQ(a->handlers.GetActiveEHType(), VD_EH_ENTITY_PICK);
    ASSERT_NE(w->Entity(0), nullptr);
    EXPECT_FALSE(w->CanCompare());
    w->Compare();
    EXPECT_EQ(w->ResultText(), "");

    // The same line of the other revision: the same.
    Pick(w, 1, b, {20, 0, 0});
    ASSERT_NE(w->Entity(1), nullptr);
    // Equality is by content: the two slots hold separate objects from separate documents, and the
    // comparison below still finds them the same.
    EXPECT_NE(w->Entity(0), w->Entity(1));
    ASSERT_TRUE(w->CanCompare());
    w->Compare();
    EXPECT_EQ(w->ResultText(), Text(62737));
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(w->PropertyText(0).rfind("First Entity", 0), 0u);
    EXPECT_EQ(w->PropertyText(1).rfind("Second Entity", 0), 0u);
    EXPECT_NE(w->PropertyText(0).find("Line"), std::string::npos);
    // Another line: they differ in their points.
    Pick(w, 1, b, {0, 15, 0});
    w->Compare();
    EXPECT_EQ(w->ResultText().rfind(Text(62763), 0), 0u);
    EXPECT_NE(w->ResultText().find(Text(62750)), std::string::npos) << w->ResultText();

    // The first slot's view lets its model go: that slot empties and the
    // texts go blank; the second stays.
    a->ReleaseModel();
    // The window refers to entities that the model owns, so letting the model go must clear the
    // slot before anything reads it again.
    EXPECT_EQ(w->Entity(0), nullptr);
    EXPECT_NE(w->Entity(1), nullptr);
    EXPECT_EQ(w->ResultText(), "");
    EXPECT_EQ(w->PropertyText(0), "");
}

TEST_F(EntityCompare, ALineAgainstAMeshIsAnotherTypeAndClosingRestoresTheTool) {
    VcView* v = OpenView("curve -20 -20 0 -10 -10 0\nbox 0 0 0 10 10 10\n", "mixed.igs");
    ASSERT_NE(v, nullptr);
    VcEntityCompareDlg* w = Window(v);
    ASSERT_NE(w, nullptr);
    Pick(w, 0, v, {-15, -15, 0});
    ASSERT_NE(w->Entity(0), nullptr);
    v->gl.KillDrawThread();
    // The point is the centre of the box's top face; the earlier pick was at the middle of a line
    // that lies clear of the box.
    Pick(w, 1, v, {5, 5, 10});
    ASSERT_NE(w->Entity(1), nullptr);
    EXPECT_EQ(w->Entity(1)->entType, 336);
    w->Compare();
    EXPECT_EQ(w->ResultText(), Text(62738));
    w->Toggle();
    EXPECT_FALSE(w->Collapsed());
    w->OnCancel();
    dvui::DvPumpMessages();
    // Messages are pumped after OnCancel, before checking that the registry has dropped the
    // window.
    EXPECT_EQ(windows_.measureResult, nullptr);
    EXPECT_EQ(v->handlers.GetActiveEHType(), VD_EH_ZOOMWINDOW);
}

} // namespace
