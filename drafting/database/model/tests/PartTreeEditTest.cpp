// Edits of the part tree: parts copied and moved between parts (never into
// themselves) and undone, content unshared, the geometry steps of parts
// undone; the queries along the tree and the contour search over a part's
// curves.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "PnSampleDrawing.h"
#include "PnUndoSteps.h"

using pntest::P;

namespace {

PnDbLine* LineIn(PnDbPartData* data, PnGePoint a, PnGePoint b, short colour = 1) {
    auto* line = new PnDbLine(nullptr, colour, nullptr, 0, 1, nullptr, a, b);
    data->_AddEntity(line);
    return line;
}

PnDbPart* PartIn(PnDbPartData* data, const char* name, const PnGeMatrix& m = PnGeMatrix()) {
    auto* part = new PnDbPart(nullptr, name, m);
    data->_AddEntity(part);
    return part;
}

// Six digits, and what turning leaves near zero is zero.
std::string Num(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// What a part data holds, in drawing order: lines by their ends, parts by
// name, matrix and content.
std::string Describe(const PnDbPartData* data) {
    std::string s;
    for (POSITION p = data->OrderList()->GetHeadPosition(); p;) {
        const auto* e = static_cast<const PnDbEntity*>(data->OrderList()->GetNext(p));
        if (const auto* line = dynamic_cast<const PnDbLine*>(e)) {
            const PnGeLine l = line->Line();
            s += "line(" + Num(l.StartPt().x) + "," + Num(l.StartPt().y) + " " + Num(l.EndPt().x) +
                 "," + Num(l.EndPt().y) + ") ";
        } else if (const auto* part = dynamic_cast<const PnDbPart*>(e)) {
            const PnGeMatrix& m = part->Matrix();
            s += part->Name() + (part->IsShared() ? "*" : "") + "[" + Num(m(0, 0)) + " " +
                 Num(m(0, 1)) + " " + Num(m(0, 2)) + " " + Num(m(1, 2)) + "]{" +
                 Describe(part->PartData()) + "} ";
        }
    }
    return s;
}

// A top part holding A (a line and a sub-part A1 with a line) and B (a
// line), both unshared.
struct Tree {
    pntest::TestModel t;
    PnDbPart* a = PartIn(t.Top(), "A");
    PnDbPart* a1 = PartIn(a->PartData(), "A1");
    PnDbPart* b = PartIn(t.Top(), "B");
    Tree() {
        LineIn(a->PartData(), P(0, 0), P(1, 0));
        LineIn(a1->PartData(), P(0, 1), P(1, 1));
        LineIn(b->PartData(), P(0, 2), P(1, 2));
    }
};

} // namespace

TEST(PartTree, NoPartIsPutInsideItself) {
    Tree tr;
    // A shared part data placed inside A1 and beside B: its instances are
    // one content wherever they lie.
    PnDbPart* s1 = PartIn(tr.a1->PartData(), "S");
    s1->DeclareShare();
    auto* s2 = new PnDbPart(nullptr, s1->PartData(), PnGeMatrix());
    tr.b->PartData()->_AddEntity(s2);
    const struct {
        const char* what;
        PnDbPart* src;
        PnDbPart* dest;
        bool valid;
    } cases[] = {
        {"A into itself", tr.a, tr.a, false},
        {"A into its sub-part", tr.a, tr.a1, false},
        {"A into the content it places two levels down", tr.a, s1, false},
        {"A into the other instance of that content", tr.a, s2, false},
        {"A into B", tr.a, tr.b, true},
        {"A1 into B", tr.a1, tr.b, true},
        {"B into A1", tr.b, tr.a1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.src->IsValidPartTree(c.dest), c.valid ? 1 : 0);
        if (c.valid)
            continue;
        const std::string before = Describe(tr.t.Top());
        EXPECT_EQ(c.dest->CopyPart(c.src), nullptr);
        EXPECT_EQ(c.dest->MovePart(c.src), 0);
        EXPECT_EQ(Describe(tr.t.Top()), before);
    }
    EXPECT_EQ(tr.a->IsValidPartTree(nullptr), 0);
    // A part that lies in no part data cannot be moved.
    PnDbPart loose(nullptr, "loose");
    EXPECT_EQ(tr.b->MovePart(&loose), 0);
}

TEST(PartTree, CopiesAndMovesAreUndoneAndRedone) {
    Tree tr;
    PnDbPart* copied = nullptr;
    pntest::ExpectUndoRedo(tr.t.model.Undo(),
                           {
                               {"copy A into B", [&] { copied = tr.b->CopyPart(tr.a); }},
                               {"move A1 into B", [&] { EXPECT_EQ(tr.b->MovePart(tr.a1), 1); }},
                               {"move B into A", [&] { EXPECT_EQ(tr.a->MovePart(tr.b), 1); }},
                           },
                           [&] { return Describe(tr.t.Top()); });
    // After the redos: the copy has content of its own, the moved parts
    // name their new holders.
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->PartData(), tr.a->PartData());
    EXPECT_EQ(tr.a1->Owner(), tr.b->PartData());
    EXPECT_EQ(tr.b->Owner(), tr.a->PartData());
    EXPECT_EQ(Describe(tr.t.Top()), "A[1 0 0 0]{line(0,0 1,0) B[1 0 0 0]{line(0,2 1,2) "
                                    "A[1 0 0 0]{line(0,0 1,0) A1[1 0 0 0]{line(0,1 1,1) } } "
                                    "A1[1 0 0 0]{line(0,1 1,1) } } } ");
}

TEST(PartTree, MovedPartsFollowTheSharingOfTheirNewHolder) {
    Tree tr;
    tr.b->DeclareShare();
    ASSERT_EQ(tr.b->MovePart(tr.a), 1);
    EXPECT_TRUE(tr.a->IsShared());
    EXPECT_TRUE(tr.a1->IsShared());
    // The holder's box takes the moved content in.
    PnGePoint lo, hi;
    tr.b->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.y, 0.0);
    EXPECT_DOUBLE_EQ(hi.y, 2.0);
}

TEST(PartTree, AnExternalPartsCopyPlacesTheSameDrawing) {
    Tree tr;
    ASSERT_EQ(tr.a->DeclareExternPart("/drawings/door.mdb"), 1);
    PnDbPart* copy = tr.b->CopyPart(tr.a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->PartData(), tr.a->PartData());
    EXPECT_TRUE(copy->IsShared());
    EXPECT_EQ(copy->Owner(), tr.b->PartData());
}

// Unsharing: the content placed through the matrix becomes the part's own
// in its owner's coordinates; the other instances keep theirs.
TEST(PartTree, UnsharingGivesThePartItsOwnContent) {
    pntest::TestModel t;
    PnDbPart* a = PartIn(t.Top(), "door", PnGeMatrix::Translation(PnGeVector(10, 0, 0)));
    a->DeclareShare();
    LineIn(a->PartData(), P(0, 0), P(0, 20));
    PnDbPart* knob = PartIn(a->PartData(), "knob", PnGeMatrix::Translation(PnGeVector(1, 10, 0)));
    LineIn(knob->PartData(), P(0, 0), P(1, 0));
    auto* b = new PnDbPart(nullptr, a->PartData(), PnGeMatrix::Rotation(90, P(0, 0)));
    t.Top()->_AddEntity(b);
    PnDbPartData* shared = a->PartData();

    EXPECT_EQ(knob->DeclareUnshare(), 0) << "a part inside shared content stays shared";
    ASSERT_EQ(t.model.SetCurPart(a, 1), 1);
    const PnGeMatrix before = t.model.CurMatrix();
    ASSERT_EQ(a->DeclareUnshare(), 1);
    EXPECT_NE(a->PartData(), shared);
    EXPECT_EQ(b->PartData(), shared);
    EXPECT_EQ(shared->SharedPart().size(), 1u);
    EXPECT_EQ(a->PartData()->SharedPart().size(), 1u);
    EXPECT_EQ(a->PartData()->Owner(), a);
    EXPECT_EQ(Describe(t.Top()),
              "door[1 0 0 0]{line(10,0 10,20) knob[1 0 0 0]{line(11,10 12,10) } } "
              "door*[0 -1 0 0]{line(0,0 0,20) knob*[1 0 1 10]{line(0,0 1,0) } } ");
    // The current instance's content now lies in drawing coordinates.
    EXPECT_TRUE(t.model.CurMatrix().IsEqualTo(
        before * PnGeMatrix::Translation(PnGeVector(-10, 0, 0)), 1e-12));
    EXPECT_EQ(a->DeclareUnshare(), 0) << "unshared already";
    // The last instance unshares in place.
    ASSERT_EQ(b->DeclareUnshare(), 1);
    EXPECT_EQ(b->PartData(), shared);
    EXPECT_FALSE(b->IsShared());
}

TEST(PartTree, GeometryStepsOfPartsAreUndoneAndRedone) {
    pntest::TestModel t;
    PnDbPart* shared = PartIn(t.Top(), "shared");
    shared->DeclareShare();
    LineIn(shared->PartData(), P(0, 0), P(2, 0));
    PnDbPart* plain = PartIn(t.Top(), "plain");
    LineIn(plain->PartData(), P(0, 5), P(2, 5));
    const PnGeMatrix turn = PnGeMatrix::Rotation(90, P(1, 1));
    const PnGeMatrix move = PnGeMatrix::Translation(PnGeVector(3, -4, 0));
    pntest::ExpectUndoRedo(t.model.Undo(),
                           {
                               {"turn the shared part", [&] { shared->Xform(turn); }},
                               {"move the shared part", [&] { shared->Xform(move); }},
                               {"turn the unshared part", [&] { plain->Xform(turn); }},
                               {"move the unshared part", [&] { plain->Xform(move); }},
                           },
                           [&] { return Describe(t.Top()); });
}

TEST(PartTree, QueriesAlongTheTree) {
    Tree tr;
    EXPECT_EQ(tr.t.model.TopPart()->IsTopPart(), 1);
    EXPECT_EQ(tr.a->IsTopPart(), 0);
    EXPECT_EQ(tr.t.model.TopPart()->IsSon(tr.a), 1);
    EXPECT_EQ(tr.t.model.TopPart()->IsSon(tr.a1), 0) << "one level only";
    EXPECT_EQ(tr.a->IsSon(tr.a1), 1);
    EXPECT_EQ(tr.a->IsSon(nullptr), 0);
    EXPECT_EQ(tr.a1->Parent(), tr.a);
    EXPECT_EQ(tr.a->Parent(), tr.t.model.TopPart());
    EXPECT_EQ(tr.t.model.TopPart()->Parent(), nullptr);
    // In content two parts place: the one that owns it, or the one made
    // parent among them.
    tr.a->DeclareShare();
    auto* again = new PnDbPart(nullptr, tr.a->PartData(), PnGeMatrix());
    tr.b->PartData()->_AddEntity(again);
    EXPECT_EQ(tr.a1->Parent(), tr.a);
    tr.a1->SetParent(again);
    EXPECT_EQ(tr.a1->Parent(), again);
    tr.a1->SetParent(tr.b);
    EXPECT_EQ(tr.a1->Parent(), again) << "B does not place it";
    for (PnDbPart* p : {tr.t.model.TopPart(), tr.a, tr.a1, tr.b})
        p->SetOffset(99);
    tr.a->ClearOffset();
    EXPECT_EQ(tr.a->Offset(), 0);
    EXPECT_EQ(tr.a1->Offset(), 0);
    EXPECT_EQ(tr.b->Offset(), 99);
    EXPECT_EQ(tr.t.model.TopPart()->Offset(), 99);
    EXPECT_EQ(tr.a->SetDisp(0), 1);
    EXPECT_EQ(tr.a->SetDisp(1), 0);
}

// Contours: a chain a-b-c, a branch at c, a full circle through a's start
// that does not count, and a curve that touches nothing.
TEST(PartContours, ChainsBranchesAndDeadEnds) {
    pntest::TestModel t;
    PnDbPart* part = PartIn(t.Top(), "profile");
    PnDbPartData* d = part->PartData();
    PnDbLine* a = LineIn(d, P(0, 0), P(10, 0));
    PnDbLine* b = LineIn(d, P(10, 0), P(10, 10));
    PnDbLine* c = LineIn(d, P(0, 10), P(10, 10));
    PnDbLine* c2 = LineIn(d, P(10, 10), P(20, 20));
    auto* circle = new PnDbArc(nullptr, 1, nullptr, 0, 1, nullptr, kPeCircle, P(-5, 0), 5, 0, 360);
    d->_AddEntity(circle);
    PnDbLine* alone = LineIn(d, P(50, 50), P(60, 50));

    EXPECT_EQ(part->IsThereConnectedEntity(a), 1);
    EXPECT_EQ(part->IsThereConnectedEntity(alone), 0);
    EXPECT_EQ(part->IsThereConnectedEntity(circle), 0);

    PnDbCurve* next = nullptr;
    PnGePoint q;
    EXPECT_EQ(part->FindNextEntity(P(10, 0), a, &next, q, nullptr), 1);
    EXPECT_EQ(next, b);
    EXPECT_TRUE(q.IsEqualTo(P(10, 10), 1e-12));
    EXPECT_EQ(part->FindNextEntity(P(10, 10), b, &next, q, nullptr), 2) << "c and c2 meet there";
    // The curve the walk started with ends it at once, branch or not.
    EXPECT_EQ(part->FindNextEntity(P(10, 10), b, &next, q, c), 1);
    EXPECT_EQ(next, c);
    EXPECT_TRUE(q.IsEqualTo(P(0, 10), 1e-12));
    // The circle through (0, 0) is no way on.
    EXPECT_EQ(part->FindNextEntity(P(0, 0), a, &next, q, nullptr), 0);
    EXPECT_EQ(part->FindNextEntity(P(0, 10), c, &next, q, nullptr), 0);
}
