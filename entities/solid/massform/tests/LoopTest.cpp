// Trimming loops: their box and movement through the model curves, their
// comparison, and their IGES records (the curve on a surface over two
// composite curves).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "massform/Vc3DArc.h"
#include "massform/Vc3DLine.h"
#include "massform/VcLoop.h"
#include "MassformTestUtil.h"

namespace {

VcPoint3D P(double x, double y, double z = 0) {
    return VcPoint3D(x, y, z);
}

Vc3DLine* Line(VcPoint3D a, VcPoint3D b) {
    return new Vc3DLine(a, b, 0x0000FFu);
}

// The unit square's edges in model space (at height z) and in (u, v).
std::unique_ptr<VcLoop> Square(double z = 0, bool withParams = true) {
    auto loop = std::make_unique<VcLoop>();
    loop->modelCurves = new VcList;
    const VcPoint3D c[4] = {P(0, 0, z), P(10, 0, z), P(10, 10, z), P(0, 10, z)};
    for (int i = 0; i < 4; ++i)
        loop->modelCurves->AddTail(Line(c[i], c[(i + 1) % 4]));
    if (withParams) {
        loop->paramCurves = new VcList;
        const VcPoint3D uv[4] = {P(0, 0), P(1, 0), P(1, 1), P(0, 1)};
        for (int i = 0; i < 4; ++i)
            loop->paramCurves->AddTail(Line(uv[i], uv[(i + 1) % 4]));
    }
    return loop;
}

std::vector<VcEntity*> Members(VcList* list) {
    std::vector<VcEntity*> out;
    unsigned int* pos = list->GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

// A curve that writes no IGES record, as the curve bases answer (1).
class Silent : public VcCurve {
public:
    Silent() : VcCurve(311) {}
};

} // namespace

TEST(Loop, BoxAndMovementFollowTheVisibleModelCurves) {
    auto loop = Square(5);
    EXPECT_EQ(loop->SetMBox(), 0);
    EXPECT_TRUE(mft::Near(loop->mbox.min, P(0, 0, 5), 0));
    EXPECT_TRUE(mft::Near(loop->mbox.max, P(10, 10, 5), 0));
    // A hidden curve does not count; all hidden leave the box empty.
    std::vector<VcEntity*> curves = Members(loop->modelCurves);
    curves[1]->visible = 0;
    curves[2]->visible = 0;
    loop->SetMBox();
    EXPECT_TRUE(mft::Near(loop->mbox.max, P(10, 10, 5), 0)); // the last edge reaches it
    for (VcEntity* e : curves)
        e->visible = 0;
    loop->SetMBox();
    EXPECT_GT(loop->mbox.min.x, loop->mbox.max.x);
    for (VcEntity* e : curves)
        e->visible = 1;

    VcTMat m;
    m.Translate(1, 2, 3);
    EXPECT_EQ(loop->Transform(m), 0);
    loop->SetMBox();
    EXPECT_TRUE(mft::Near(loop->mbox.min, P(1, 2, 8), 1e-12));
    // The curves' own boxes moved with them; the (u, v) curves stayed.
    VcMinMax box;
    curves[0]->GetMBox(&box);
    EXPECT_TRUE(mft::Near(box.min, P(1, 2, 8), 1e-12));
    auto* uv = static_cast<Vc3DLine*>(Members(loop->paramCurves)[1]);
    EXPECT_TRUE(mft::Near(uv->startPt, P(1, 0), 0));

    VcLoop empty;
    EXPECT_EQ(empty.SetMBox(), 1);
    EXPECT_EQ(empty.Transform(m), 0);
}

TEST(Loop, ComparisonGoesCurveByCurve) {
    auto a = Square();
    EXPECT_EQ(a->IsSame(Square().get(), nullptr, 1e-6, 1), 0);
    // Another kind of entity.
    VcPoint3D p = P(0, 0), q = P(1, 0);
    Vc3DLine line(p, q, 0u);
    EXPECT_EQ(a->IsSame(&line, nullptr, 1e-6, 0), 1);
    // Another number of model or of (u, v) curves: bit 22 in either mode.
    auto fewer = Square();
    delete static_cast<VcEntity*>(fewer->modelCurves->RemoveTail());
    EXPECT_EQ(a->IsSame(fewer.get(), nullptr, 1e-6, 0), 4194304);
    EXPECT_EQ(a->IsSame(fewer.get(), nullptr, 1e-6, 1), 4194304);
    auto noParams = Square(0, false);
    EXPECT_EQ(a->IsSame(noParams.get(), nullptr, 1e-6, 1), 4194304);
    EXPECT_EQ(noParams->IsSame(Square(0, false).get(), nullptr, 1e-6, 1), 0);
    // Two curves swapped: the first curve's own answer (both its ends
    // differ, 2048 | 4096 in detail).
    auto swapped = Square();
    std::vector<VcEntity*> c = Members(swapped->modelCurves);
    swapped->modelCurves->RemoveAll();
    for (int i : {1, 0, 2, 3})
        swapped->modelCurves->AddTail(c[size_t(i)]);
    EXPECT_EQ(a->IsSame(swapped.get(), nullptr, 1e-6, 1), 2048 | 4096);
    EXPECT_EQ(a->IsSame(swapped.get(), nullptr, 1e-6, 0), 1);
    // A (u, v) curve that differs counts as well.
    auto moved = Square();
    auto* uv = static_cast<Vc3DLine*>(Members(moved->paramCurves)[2]);
    uv->endPt = P(0, 2);
    EXPECT_EQ(a->IsSame(moved.get(), nullptr, 1e-6, 1), 4096);
}

TEST(Loop, CurveOnSurfaceRecordsFollowTheComposites) {
    auto loop = Square();
    loop->prefRep = 2;
    const mft::IgesRecord r = dvtest::CaptureIges(*loop, 7, 3, nullptr, 5);
    // Four (u, v) lines, their composite, four model lines, their
    // composite, then the curve on the surface.
    ASSERT_EQ(r.dir.size(), 2u * 11);
    const uint32_t uvComposite = 7 + 2 * 4, modelComposite = uvComposite + 2 + 2 * 4;
    const uint32_t record = modelComposite + 2;
    EXPECT_EQ(r.result, record);
    EXPECT_EQ(r.nextDir, record + 2);
    EXPECT_EQ(mft::DirInt(r.dir[0], 0), 110);
    EXPECT_EQ(mft::DirField(r.dir[0], 8), "00010500");  // the (u, v) members
    EXPECT_EQ(mft::DirField(r.dir[10], 8), "00010000"); // the model members
    EXPECT_EQ(mft::DirInt(r.dir[8], 0), 102);
    EXPECT_EQ(mft::DirField(r.dir[8], 8), "00010500");
    EXPECT_EQ(mft::DirField(r.dir[18], 8), "00010000");
    EXPECT_EQ(mft::ParamText(r, uvComposite), "102,4,7,9,11,13;");
    EXPECT_EQ(mft::ParamText(r, modelComposite), "102,4,17,19,21,23;");
    EXPECT_EQ(mft::ParamText(r, record), "142,0,5,15,25,2;");
    const std::string& d1 = r.dir[20];
    const std::string& d2 = r.dir[21];
    EXPECT_EQ(mft::DirInt(d1, 0), 142);
    EXPECT_EQ(mft::DirInt(d1, 3), 0); // line font
    EXPECT_EQ(mft::DirField(d1, 8), "00000000");
    EXPECT_EQ(mft::DirInt(d2, 2), 0); // colour
    EXPECT_EQ(mft::DirInt(d2, 3), 1); // one parameter line
    EXPECT_EQ(mft::DirInt(d2, 4), 0); // form
    EXPECT_NE(d2.find("CVONPSF"), std::string::npos);
    EXPECT_NE(r.dir[19].find("COMCV"), std::string::npos);

    // Without (u, v) curves, or with model curves that write nothing, the
    // pointers are 0; so is a composite of nothing.
    auto bare = Square(0, false);
    bare->paramCurves = new VcList;
    bare->modelCurves->AddTail(new Silent);
    mft::IgesRecord b = mft::ExportIges(*bare, "00010000");
    ASSERT_EQ(b.dir.size(), 2u * 6);
    EXPECT_EQ(mft::ParamText(b, 9), "102,4,1,3,5,7;");
    EXPECT_EQ(mft::ParamText(b, 11), "142,0,0,0,9,0;");
    EXPECT_EQ(mft::DirField(b.dir[10], 8), "00010000");
    VcLoop none;
    mft::IgesRecord n = mft::ExportIges(none);
    ASSERT_EQ(n.dir.size(), 2u);
    EXPECT_EQ(mft::ParamText(n, 1), "142,0,0,0,0,0;");
}

TEST(Loop, LongCompositesSpreadWholePointersOverLines) {
    VcLoop loop;
    loop.modelCurves = new VcList;
    for (int i = 0; i < 600; ++i)
        loop.modelCurves->AddTail(Line(P(i, 0), P(i + 1, 0)));
    const mft::IgesRecord r = mft::ExportIges(loop, nullptr, 1, 1);
    const uint32_t composite = 1 + 2 * 600;
    std::string joined;
    int lines = 0;
    for (const std::string& line : r.param) {
        if (std::atoi(line.substr(64, 8).c_str()) != int(composite))
            continue;
        ++lines;
        std::string data = line.substr(0, 64);
        while (!data.empty() && data.back() == ' ')
            data.pop_back();
        EXPECT_LE(data.size(), 62u);
        EXPECT_TRUE(data.back() == ',' || data.back() == ';') << "a pointer split: " << data;
        joined += data;
    }
    EXPECT_GT(lines, 20);
    std::string expected = "102,600,";
    for (int i = 0; i < 600; ++i)
        expected += std::to_string(1 + 2 * i) + (i + 1 < 600 ? "," : ";");
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(std::stoi(mft::DirField(r.dir[2 * 600 + 1], 3)), lines);
}
