// Picks through the documents' indexes pick what a selection pass over
// every entity picked: the same entity at every point and in every window
// of a drawing of line strings, lines, a filled outline and an arc, also
// after entities are added, moved, hidden and deleted.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <memory>
#include <vector>

#include "dvgl/DvGLContext.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"
#include "corvane/VcPickIndex.h"
#include "corvane/VcPluginContract.h"
#include "flatwork/VcArc.h"
#include "flatwork/VcLine.h"
#include "flatwork/VcPolyline.h"

#include "handlerkit/VcEHDB.h"
#include "handlerkit/VcEHPick.h"

namespace {

constexpr int kWidth = 320, kHeight = 240;

struct Drawing {
    Drawing() {
        model.gl = &gl;
        gl.model = &model;
        gl.ReSize(kWidth, kHeight);
        doc = new VcFile(VD_DOC_DGN_2D);
        doc->id = 3;
        // Zig-zag line strings close together, so that several share a pick.
        for (int row = 0; row < 12; ++row)
            for (int col = 0; col < 10; ++col) {
                const double x = col * 10.0, y = row * 6.0;
                VcPoint2D p[4] = {{x, y}, {x + 3, y + 2}, {x + 6, y - 1}, {x + 9, y + 1.5}};
                doc->AddEntity(VcPolyline::New(4, p, 0));
            }
        for (int i = 0; i < 8; ++i)
            doc->AddEntity(new VcLine(VcPoint2D(-5, i * 9.0), VcPoint2D(105, i * 9.0 + 4)));
        model.files.AddTail(doc);
        model.fileType = VD_DOC_DGN_2D;
        model.dimKind = 1;
        Fit();
        picture.Fill(dvp::DvRGB(255, 255, 255));
        dc.reset(dvp::DvDC::CreateForImage(&picture));
        db.InitData(dc.get(), &model, nullptr, 0);
    }
    ~Drawing() {
        model.RemoveAllFile();
        model.gl = nullptr;
        gl.model = nullptr;
    }
    void Fit() {
        VcMinMax box;
        box.AddToMinMax(-10.0, -10.0, 0.0);
        box.AddToMinMax(110.0, 80.0, 0.0);
        gl.view.InitData(box);
    }
    bool HasGL() {
        VcEHPick pick(&db);
        VcPoint2D a(1, 1);
        std::vector<unsigned> buffer(64);
        model.DrawForPicking(&gl, 64, buffer.data(), a, a);
        return gl.hglrc != nullptr;
    }

    VcModel model;
    VcGL gl;
    VcEHDB db;
    VcFile* doc = nullptr;
    dvp::DvImage picture{kWidth, kHeight};
    std::unique_ptr<dvp::DvDC> dc;
};

// The pick as it was made before the documents had indexes: a selection
// pass drawing every entity, each hit found by a walk of its document, the
// nearest by the entities' hit tests in a flat drawing.
VcEntity* PickByFullPass(Drawing& d, VcPoint2D a, VcPoint2D b) {
    VcGL& gl = d.gl;
    std::vector<unsigned> buffer(1 << 16);
    const short keptType = gl.displayType;
    gl.InitDisplayForPicking(int(buffer.size()), buffer.data(), a, b);
    gl.pickRegionSet = 0; // every entity drawn, as before
    VgForEach<VcFile>(d.model.files, [&](VcFile* doc) {
        gl.VcglLoadName(doc->id);
        gl.VcglPushName(doc->id);
        VgForEach<VcEntity>(doc->GetDrawList(), [&](VcEntity* e) {
            VcMinMax box;
            e->GetMBox(&box);
            if (e->visible != 1 || !box.IsFinite() || !e->IsClipped(&gl))
                return;
            doc->SettingPen(&gl, e);
            gl.VcglLoadName(e->id);
            gl.VcglPushName(e->id);
            e->Draw(&gl);
            gl.VcglPopName();
        });
        gl.VcglPopName();
    });
    const int hits = glRenderMode(GL_RENDER);
    gl.displayType = keptType;
    if (gl.hglrc && gl.hglrc->IsCurrent())
        dvp::DvGLContext::Release();
    VcPoint3D at = gl.view.DC2GC(a);
    VcPoint2D q(at.x, at.y);
    const double tol = gl.pickAperture * gl.view.SCALE / gl.view.INITSCALE;
    double bestDistance = 1e300;
    unsigned bestDepth = 0xEE6B27FFu;
    VcEntity* best = nullptr;
    bool byDistance = false;
    const unsigned* record = buffer.data();
    for (int i = 0; i < hits; ++i) {
        const unsigned count = record[0], depth = record[1];
        const unsigned* names = record + 3;
        record += 3 + count;
        if (count < 2)
            continue;
        VcEntity* e = VgFindIf<VcEntity>(*d.doc->GetDrawList(), [&](VcEntity* x) {
            return x->visible == 1 && x->id == names[1];
        });
        if (!e)
            continue;
        double distance = bestDistance;
        if (d.model.Is2DFile() && e->HitTest(0, tol, &q, nullptr, nullptr, &distance) == 0 &&
            distance < bestDistance) {
            bestDistance = distance;
            best = e;
            byDistance = true;
            continue;
        }
        if (!byDistance && depth < bestDepth) {
            bestDepth = depth;
            best = e;
        }
    }
    return best;
}

// Every point of a grid over the view, and a window at every fourth: the
// picking tool picks what the full pass picked. The number of picks that
// found something, and of those the index answered alone.
struct Tally {
    int found = 0;
    int answered = 0;
};

Tally PicksAgree(Drawing& d) {
    Tally t;
    VcEHPick pick(&d.db);
    int n = 0;
    for (int y = 3; y < kHeight; y += 7)
        for (int x = 2; x < kWidth; x += 7) {
            const bool window = ++n % 4 == 0;
            const dvui::DvPoint a{x, y}, b = window ? dvui::DvPoint{x + 23, y + 17} : a;
            const VcPoint2D pa(a.x, a.y), pb(b.x, b.y);
            VcEntity* want = PickByFullPass(d, pa, pb);
            VcPickEntity* got = pick.SelectPickEntity(d.dc.get(), a, b);
            EXPECT_EQ(got ? got->entity : nullptr, want)
                << (window ? "window at " : "point ") << x << ", " << y;
            if (!want)
                continue;
            ++t.found;
            std::vector<VcPickHit> hits;
            t.answered += VgPickByIndex(d.model, d.gl, pa, pb, hits) ? 1 : 0;
        }
    return t;
}

TEST(PickIndex, PicksWhatAFullSelectionPassPicked) {
    Drawing d;
    if (!d.HasGL())
        GTEST_SKIP() << "no OpenGL context for selection passes here";
    const Tally plain = PicksAgree(d);
    EXPECT_GT(plain.found, 200);
    // Only a pick whose edge a segment grazes needs a pass.
    EXPECT_GT(plain.answered, plain.found * 9 / 10) << "line strings and lines need no pass";

    // Kinds the index cannot answer for are picked by a pass over the
    // entities near the pick.
    VcPoint2D square[5] = {{-8, 70}, {-1, 70}, {-1, 78}, {-8, 78}, {-8, 70}};
    d.doc->AddEntity(VcPolyline::New(5, square, 1));
    d.doc->AddEntity(new VcArc(2, VcPoint2D(70, 50), 12.0, 10.0, 300.0));
    const Tally mixed = PicksAgree(d);
    EXPECT_LT(mixed.answered, plain.answered) << "the outline and the arc need a pass";
    VcEHPick pick(&d.db);
    const dvui::DvPoint edge = pick.ModelToDevice({-8, 74, 0});
    VcPickEntity* hit = pick.SelectPickEntity(d.dc.get(), edge, edge);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->entity->entType, VD_POLYLINE_TYPE);
    EXPECT_EQ(static_cast<VcPolyline*>(hit->entity)->fillOption, 1);
}

TEST(PickIndex, KeepsUpWithEntitiesAddedMovedHiddenAndDeleted) {
    Drawing d;
    if (!d.HasGL())
        GTEST_SKIP() << "no OpenGL context for selection passes here";
    d.doc->BuildPickIndex();
    {
        SCOPED_TRACE("as loaded");
        PicksAgree(d);
    }

    // Added at the tail: taken into the index as they come.
    for (int i = 0; i < 40; ++i) {
        VcPoint2D p[2] = {{2.5 * i, 75}, {2.5 * i + 1, 60}};
        d.doc->AddEntity(VcPolyline::New(2, p, 0));
    }
    {
        SCOPED_TRACE("added");
        PicksAgree(d);
    }

    // Moved, as the transform tools move them: the document's box is set
    // again after.
    double shift[3][3] = {{1, 0, 37}, {0, 1, -23}, {0, 0, 1}};
    int k = 0;
    VgForEach<Vc2DEntity>(d.doc->entList, [&](Vc2DEntity* e) {
        if (k++ % 3 == 0)
            e->Move(shift);
    });
    d.model.SetMBox();
    {
        SCOPED_TRACE("moved");
        PicksAgree(d);
    }

    // Hidden, and deleted from the list's middle.
    k = 0;
    VgForEach<VcEntity>(d.doc->entList, [&](VcEntity* e) {
        if (k++ % 5 == 1)
            e->visible = 0;
    });
    unsigned int* pos = d.doc->entList->FindIndex(30);
    for (int i = 0; i < 25 && pos; ++i) {
        unsigned int* at = pos;
        d.doc->entList->GetNext(pos);
        delete static_cast<VcEntity*>(d.doc->entList->RemoveAt(at));
    }
    SCOPED_TRACE("hidden and deleted");
    const Tally last = PicksAgree(d);
    EXPECT_GT(last.found, 100);

    // The identifier table finds what a walk finds.
    VgForEach<VcEntity>(d.doc->entList, [&](VcEntity* e) {
        EXPECT_EQ(d.doc->GetEntityFromID(e->id), e->visible == 1 ? e : nullptr);
    });
}

// A 3D segment: picked by its drawing.
class Edge3D : public Vc3DEntity {
public:
    Edge3D(VcPoint3D a, VcPoint3D b) : Vc3DEntity(311), a_(a), b_(b) {
        mbox.AddToMinMax(a);
        mbox.AddToMinMax(b);
    }
    short Draw(VcGL* gl) override {
        gl->DrawLine(a_, b_);
        return 0;
    }

private:
    VcPoint3D a_, b_;
};

TEST(PickIndex, PicksIn3DWhatAFullSelectionPassPickedInATurnedView) {
    Drawing d;
    if (!d.HasGL())
        GTEST_SKIP() << "no OpenGL context for selection passes here";
    // A model of edges at many depths in place of the drawing.
    d.model.RemoveAllFile();
    d.doc = new VcFile(VD_DOC_IGES);
    d.doc->id = 4;
    for (int i = 0; i < 300; ++i) {
        const double x = i % 10 * 11.0, y = i / 10 % 6 * 13.0, z = i / 60 * 9.0;
        d.doc->AddEntity(new Edge3D({x, y, z}, {x + 7, y + 5 - i % 3, z + 4}));
    }
    d.model.files.AddTail(d.doc);
    d.model.fileType = VD_DOC_IGES;
    d.model.dimKind = 4;
    VcMinMax box;
    box.AddToMinMax(-5.0, -5.0, -5.0);
    box.AddToMinMax(115.0, 80.0, 50.0);
    d.gl.view.InitData(box);
    d.gl.Rotate(37, -23, nullptr, 0);
    const Tally turned = PicksAgree(d);
    EXPECT_GT(turned.found, 100);
    EXPECT_EQ(turned.answered, 0) << "only a flat drawing is answered without a pass";
}

} // namespace
