// The file model: small SAT texts, one per record kind and per version
// rule, and what the model makes of them.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <functional>
#include <thread>

#include "SatTestSupport.h"
#include "satfile/SatModel.h"

namespace {

using namespace brepscan::detail;
using brepscan::test::Loaded;
using brepscan::test::SatFile;

struct Row {
    const char* name;
    int version;
    std::string records;
    std::function<void(VcACISMain&)> check;
};

void RunRows(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Loaded l(SatFile(r.version, r.records));
        ASSERT_EQ(l.status, SatLoadStatus::Ok);
        r.check(l.acis);
    }
}

void ExpectVec(const SatVec3& v, double x, double y, double z) {
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

// A 1 by 1 bilinear patch: degree 1 both ways, two knots each, four points.
const std::string kPatch = "1 1 open open none none 2 2 0 1 1 1 0 1 1 1 "
                           "0 0 0 1 0 0 0 1 0 1 1 0";

TEST(SatModel, VersionRules) {
    const std::string oldForm = "body -1 1 -1 -1 #\n"
                                "lump -1 -1 2 0 #\n"
                                "shell -1 -1 -1 3 1 #\n"
                                "face -1 -1 4 2 -1 5 1 #\n"
                                "loop -1 -1 -1 3 #\n"
                                "plane-surface -1 0 0 5 1 0 0 #\n"
                                "edge -1 7 8 -1 -1 1 #\n"
                                "vertex -1 6 9 #\n"
                                "vertex -1 6 10 #\n"
                                "point -1 0 0 0 #\n"
                                "point -1 1 0 0 #\n"
                                "intcurve-curve -1 1 a b 0 1 c 0 d 2 0 1 1 1 0 0 0 1 0 0 #\n"
                                "spline-surface -1 a b c 1 1 1 2 3 4 5 6 7 8 9 2 0 1 1 1 2 0 1 "
                                "1 1 0 0 0 1 1 0 0 2 0 1 0 1 1 1 0 1 #\n";
    const std::string colours = "body $1 $-1 $-1 $-1 #\n"
                                "display_attribute-st-attrib $-1 $2 $-1 $0 #\n"
                                "rgb_color-st-attrib $-1 $-1 $1 $0 1 0 0.5 #\n";
    auto edgeOnly = [](const char* edge) { return std::string(edge) + "\n"; };
    const std::string exactFull =
        "spline-surface $-1 -1 $-1 forward { exactsur full nubs " + kPatch + " 0 } I I I I #\n";
    const std::string exactPlain =
        "spline-surface $-1 forward { exactsur nubs " + kPatch + " 0 } I I I I #\n";
    std::vector<Row> rows = {
        {"102: plain integers, the old shell, face, plane, edge, intcurve and spline", 102, oldForm,
         [](VcACISMain& m) {
             const SatBody* b = m.Get<SatBody>(0);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->lump, 1);
             const SatShell* s = m.Get<SatShell>(2);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->face, 3);
             EXPECT_EQ(s->lump, 1);
             EXPECT_EQ(s->wire, -1);
             const SatFace* f = m.Get<SatFace>(3);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->surface, 5);
             EXPECT_EQ(f->sense, 1);
             const SatPlane* p = m.Get<SatPlane>(5);
             ASSERT_NE(p, nullptr);
             ExpectVec(p->root, 0, 0, 5);
             ExpectVec(p->uDirection, 0, 1, 0); // (-ny, nx, 0)
             EXPECT_EQ(p->sense, 0);
             const SatEdge* e = m.Get<SatEdge>(6);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->start, 7);
             EXPECT_EQ(e->end, 8);
             EXPECT_EQ(e->sense, 1);
             EXPECT_EQ(e->endParam, -1.0);
             const SatIntcurve* c = m.Get<SatIntcurve>(11);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->sense, 1);
             ASSERT_TRUE(c->hasSpline);
             EXPECT_EQ(c->spline.form, kWordNubs);
             EXPECT_EQ(c->spline.points.size(), 2u);
             const SatSplineSurface* sf = m.Get<SatSplineSurface>(12);
             ASSERT_NE(sf, nullptr);
             EXPECT_EQ(sf->subtype, kWordExact);
             ASSERT_TRUE(sf->hasSpline);
             EXPECT_EQ(sf->spline.form, kWordNurbs);
             EXPECT_EQ(sf->spline.countU * sf->spline.countV, 4);
             EXPECT_EQ(sf->spline.weights, (std::vector<double>{1, 2, 1, 1}));
             EXPECT_TRUE(m.Messages().Empty()) << m.Messages().Lines().front();
         }},
        {"103: an st-attrib gives the default colour", 103, colours,
         [](VcACISMain& m) { EXPECT_EQ(m.BodyColour(m.Bodies()[0]), kSatDefaultColour); }},
        {"104: an st-attrib gives the colour of the rgb record it names", 104, colours,
         [](VcACISMain& m) { EXPECT_EQ(m.BodyColour(m.Bodies()[0]), 0x7f00ffu); }},
        {"400: a blend curve reads its spline", 400,
         "intcurve-curve $-1 forward { bldcur nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 } I I #\n",
         [](VcACISMain& m) {
             const SatIntcurve* c = m.Get<SatIntcurve>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->subtype, kWordBldCur);
             EXPECT_TRUE(c->hasSpline);
             EXPECT_EQ(c->spline.points.size(), 2u);
         }},
        {"401: a blend curve reads its parameter values only", 401,
         "intcurve-curve $-1 forward { bldcur 2 3 0.5 1 2 } I I #\n",
         [](VcACISMain& m) {
             const SatIntcurve* c = m.Get<SatIntcurve>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_FALSE(c->hasSpline);
             EXPECT_EQ(c->spline.knots.values, (std::vector<double>{0.5, 1, 2}));
         }},
        {"499: edges without parameters", 499, edgeOnly("edge $-1 $0 $0 $-1 $-1 reversed #"),
         [](VcACISMain& m) {
             const SatEdge* e = m.Get<SatEdge>(0);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->start, 0);
             EXPECT_EQ(e->end, 0);
             EXPECT_EQ(e->sense, 1);
             EXPECT_EQ(e->endParam, -1.0);
         }},
        {"500: edges with parameters", 500, edgeOnly("edge $-1 $0 -2.5 $0 20 $-1 $-1 forward #"),
         [](VcACISMain& m) {
             const SatEdge* e = m.Get<SatEdge>(0);
             ASSERT_NE(e, nullptr);
             EXPECT_EQ(e->startParam, -2.5);
             EXPECT_EQ(e->endParam, 20);
             EXPECT_EQ(e->sense, 0);
         }},
        {"499: \"full\" is no form word yet", 499,
         "spline-surface $-1 forward { exactsur full nubs " + kPatch + " 0 } I I I I #\n",
         [](VcACISMain& m) {
             EXPECT_FALSE(m.SplineSurfaces()[0].hasSpline);
             EXPECT_TRUE(m.Messages().Holds("the spline of the exact surface cannot be read"));
         }},
        {"700: an entity id and a pattern reference after the attribute", 700,
         "-0 body $-1 -1 $-1 $1 $-1 $2 #\n"
         "-1 lump $-1 -1 $-1 $-1 $-1 $0 #\n"
         "-2 transform $-1 -1 0 1 0 -1 0 0 0 0 1 1 2 3 2 rotate no_reflect no_shear #\n",
         [](VcACISMain& m) {
             const SatBody* b = m.Get<SatBody>(0);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->lump, 1);
             EXPECT_EQ(b->wire, -1);
             EXPECT_EQ(b->transform, 2);
             EXPECT_EQ(m.Get<SatLump>(1)->body, 0);
             const SatTransform* t = m.Get<SatTransform>(2);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->rotation, (std::array<double, 9>{0, 1, 0, -1, 0, 0, 0, 0, 1}));
             EXPECT_EQ(t->translation, (std::array<double, 3>{1, 2, 3}));
             EXPECT_EQ(t->scale, 2);
             EXPECT_TRUE(m.Messages().Empty()) << m.Messages().Lines().front();
         }},
    };
    RunRows(rows);

    // "full" after "exactsur" from version 500 on reads as the block without it.
    Loaded v700(SatFile(700, exactFull)), v400(SatFile(400, exactPlain));
    ASSERT_TRUE(v700.acis.SplineSurfaces()[0].hasSpline);
    ASSERT_TRUE(v400.acis.SplineSurfaces()[0].hasSpline);
    const SatSurfaceSpline& a = v700.acis.SplineSurfaces()[0].spline;
    const SatSurfaceSpline& b = v400.acis.SplineSurfaces()[0].spline;
    EXPECT_EQ(a.countU, 2);
    EXPECT_EQ(a.countV, 2);
    EXPECT_EQ(a.knotsU.multiplicities, (std::vector<int>{2, 2}));
    EXPECT_EQ(a.knotsU.values, b.knotsU.values);
    EXPECT_EQ(a.knotsV.multiplicities, b.knotsV.multiplicities);
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i)
        ExpectVec(a.points[i], b.points[i].x, b.points[i].y, b.points[i].z);
}

TEST(SatModel, AnalyticAndCurveRecords) {
    const char* cone = "cone-surface $-1 -1 $-1 0 0 0 0 0 1 10 0 0 1 ";
    std::vector<Row> rows = {
        {"point", 700, "point $-1 -1 $-1 1 -2 3e2 #\n",
         [](VcACISMain& m) { ExpectVec(m.Points()[0].position, 1, -2, 300); }},
        {"straight, cut to seven decimals", 700,
         "straight-curve $-1 -1 $-1 1.123456789 -2.000000099 0 0 0 1 I I #\n",
         [](VcACISMain& m) {
             const SatStraight* s = m.Get<SatStraight>(0);
             ASSERT_NE(s, nullptr);
             EXPECT_NEAR(s->root.x, 1.1234567, 1e-15);
             EXPECT_NEAR(s->root.y, -2.0, 1e-15);
             ExpectVec(s->direction, 0, 0, 1);
         }},
        {"ellipse", 700, "ellipse-curve $-1 -1 $-1 1 2 3 0 0 1 3 4 0 0.5 I I #\n",
         [](VcACISMain& m) {
             const SatEllipse* e = m.Get<SatEllipse>(0);
             ASSERT_NE(e, nullptr);
             ExpectVec(e->centre, 1, 2, 3);
             EXPECT_DOUBLE_EQ(e->majorRadius, 5);
             EXPECT_DOUBLE_EQ(e->minorRadius, 2.5);
             ExpectVec(e->majorDirection, 0.6, 0.8, 0);
         }},
        {"plane", 700, "plane-surface $-1 -1 $-1 0 0 1 0 0 1 1 0 0 reverse_v I I I I #\n",
         [](VcACISMain& m) {
             const SatPlane* p = m.Get<SatPlane>(0);
             ASSERT_NE(p, nullptr);
             ExpectVec(p->normal, 0, 0, 1);
             ExpectVec(p->uDirection, 1, 0, 0);
             EXPECT_EQ(p->sense, 1);
         }},
        {"cone with an infinite base range", 700,
         std::string(cone) + "I I -0.5 0.866 10 forward I I I I #\n",
         [](VcACISMain& m) {
             const SatCone* c = m.Get<SatCone>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_DOUBLE_EQ(c->radius, 10);
             ExpectVec(c->majorDirection, 1, 0, 0);
             EXPECT_DOUBLE_EQ(c->sine, -0.5);
             EXPECT_NEAR(c->halfAngle, -M_PI / 6, 1e-12);
             EXPECT_FALSE(c->cosineNegative);
             EXPECT_EQ(c->sense, 0);
         }},
        {"cone with finite ranges and no infinity marker", 700,
         std::string(cone) + "F 0 F 6.28 -0.5 0.866 10 reversed F 0 F 1 F 0 F 1 #\n",
         [](VcACISMain& m) {
             const SatCone* c = m.Get<SatCone>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_NEAR(c->halfAngle, -M_PI / 6, 1e-12);
             EXPECT_EQ(c->sense, 1);
         }},
        {"cone of a negative cosine, old form", 102,
         "cone-surface -1 0 0 0 0 0 1 10 0 0 1 0.5 -0.866 #\n",
         [](VcACISMain& m) {
             const SatCone* c = m.Get<SatCone>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->cosineNegative);
             EXPECT_NEAR(c->halfAngle, M_PI / 6, 1e-12);
         }},
        {"sphere", 700, "sphere-surface $-1 -1 $-1 1 2 3 7 1 0 0 0 0 1 reverse_v I I I I #\n",
         [](VcACISMain& m) {
             const SatSphere* s = m.Get<SatSphere>(0);
             ASSERT_NE(s, nullptr);
             ExpectVec(s->centre, 1, 2, 3);
             EXPECT_EQ(s->radius, 7);
             ExpectVec(s->reference, 1, 0, 0);
             ExpectVec(s->pole, 0, 0, 1);
             EXPECT_EQ(s->sense, 1);
         }},
        {"torus", 700, "torus-surface $-1 -1 $-1 0 0 0 0 0 1 20 -2 1 0 0 forward_v I I I I #\n",
         [](VcACISMain& m) {
             const SatTorus* t = m.Get<SatTorus>(0);
             ASSERT_NE(t, nullptr);
             EXPECT_EQ(t->majorRadius, 20);
             EXPECT_EQ(t->minorRadius, -2);
             ExpectVec(t->reference, 1, 0, 0);
         }},
        {"rational intcurve of degree 3: end multiplicities raised", 700,
         "intcurve-curve $-1 -1 $-1 reversed { exactcur nurbs 3 open 2 0 3 1 3 "
         "0 0 0 1 1 0 0 2 2 1 0 2 3 0 0 1 0 } I I #\n",
         [](VcACISMain& m) {
             const SatIntcurve* c = m.Get<SatIntcurve>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->sense, 1);
             EXPECT_EQ(c->subtype, kWordExact);
             ASSERT_TRUE(c->hasSpline);
             EXPECT_EQ(c->spline.form, kWordNurbs);
             EXPECT_EQ(c->spline.degree, 3);
             EXPECT_EQ(c->spline.knots.multiplicities, (std::vector<int>{4, 4}));
             ASSERT_EQ(c->spline.points.size(), 4u); // 4 + 4 - 4
             EXPECT_EQ(c->spline.weights, (std::vector<double>{1, 2, 2, 1}));
             ExpectVec(c->spline.points[3], 3, 0, 0);
         }},
        {"intcurve with \"full\": its subtype then reads as other", 700,
         "intcurve-curve $-1 -1 $-1 forward { exactcur full nubs 1 open 2 0 1 1 1 "
         "0 0 0 1 0 0 } I I #\n",
         [](VcACISMain& m) {
             const SatIntcurve* c = m.Get<SatIntcurve>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->subtype, kWordOther);
             EXPECT_TRUE(c->hasSpline);
         }},
        {"pcurve: its points with as many values as the file has", 700,
         "intcurve-curve $-1 -1 $-1 forward pcurve { exppc nurbs 1 x 2 0 1 1 1 "
         "0.5 0.25 1 1 0.75 2 } I I #\n",
         [](VcACISMain& m) {
             EXPECT_EQ(m.KindOf(0), SatKind::Pcurve);
             const SatIntcurve* c = m.Get<SatIntcurve>(0);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->kind, SatKind::Pcurve);
             ASSERT_TRUE(c->hasSpline);
             ASSERT_EQ(c->spline.points.size(), 2u);
             ExpectVec(c->spline.points[0], 0.5, 0.25, 0);
             ExpectVec(c->spline.points[1], 1, 0.75, 0);
             EXPECT_EQ(c->spline.weights, (std::vector<double>{1, 2}));
         }},
        {"intcurve by reference to an earlier definition", 700,
         "intcurve-curve $-1 -1 $-1 forward { exactcur nubs 1 open 3 0 1 1 4 2 1 "
         "0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 9 9 9 } I I #\n"
         "intcurve-curve $-1 -1 $-1 reversed { ref 0 } I I #\n",
         [](VcACISMain& m) {
             const SatIntcurve* c = m.Get<SatIntcurve>(1);
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->isReference);
             EXPECT_EQ(c->refEntry, 0);
             EXPECT_EQ(c->sense, 1);
             SatIntcurve read = *c;
             ASSERT_TRUE(m.ReadIntcurveDefinition(c->refEntry, read));
             EXPECT_EQ(read.number, 1);
             EXPECT_FALSE(read.isReference);
             ASSERT_TRUE(read.hasSpline);
             EXPECT_EQ(read.spline.points.size(), 6u); // 2 + 4 + 2 - 2
             SatIntcurve none = *c;
             EXPECT_FALSE(m.ReadIntcurveDefinition(1, none));
         }},
    };
    RunRows(rows);
}

TEST(SatModel, SplineSurfaceSubtypes) {
    auto surface = [](const std::string& data) {
        return "spline-surface $-1 -1 $-1 reversed { " + data + " } I I I I #\n";
    };
    auto patchRead = [](VcACISMain& m, int subtype, int sense) {
        const SatSplineSurface* s = m.Get<SatSplineSurface>(0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->subtype, subtype);
        EXPECT_EQ(s->sense, sense);
        ASSERT_TRUE(s->hasSpline);
        EXPECT_EQ(s->spline.countU, 2);
        ASSERT_EQ(s->spline.points.size(), 4u);
        ExpectVec(s->spline.points[3], 1, 1, 0);
    };
    const std::string other = "nubs 2 0 open open none none 2 2 0 1 1 1 0 1 1 1 9 9 9 ";
    std::vector<Row> rows = {
        {"net: the first open open section", 700,
         surface("netsur nubs 1 1 open closed none none 1 1 0 1 nubs " + kPatch),
         [&](VcACISMain& m) { patchRead(m, kWordNetSur, 0); }},
        {"skin: after the last nullbs", 700, surface("skinsur " + other + "nullbs nubs " + kPatch),
         [&](VcACISMain& m) { patchRead(m, kWordSkinSur, 0); }},
        {"law: the first section whose degree in v is not 0", 700,
         surface("lawsur " + other + "nubs " + kPatch),
         [&](VcACISMain& m) { patchRead(m, kWordLawSur, 0); }},
        {"sweep: after the second angled", 700,
         surface("sweepsur angled " + other + "angled nubs " + kPatch),
         [&](VcACISMain& m) { patchRead(m, kWordSweepSur, 1); }},
        {"sweep without angled or normal", 700, surface("sweepsur nubs " + kPatch),
         [](VcACISMain& m) {
             EXPECT_FALSE(m.SplineSurfaces()[0].hasSpline);
             EXPECT_TRUE(m.Messages().Holds("holds no approximating spline"));
         }},
        {"sub surface: reported, not read", 700, surface("subsur 1 2 3"),
         [](VcACISMain& m) {
             EXPECT_EQ(m.SplineSurfaces()[0].subtype, kWordSubSur);
             EXPECT_TRUE(m.Messages().Holds("a sub surface (subsur) is not read"));
         }},
        {"sum of two straights with their bounds", 700,
         surface("sumsur straight 1 0 0 1 0 0 F 0 F 10 straight 0 0 0 0 1 0 F -1 F 2"),
         [](VcACISMain& m) {
             const SatSplineSurface& s = m.SplineSurfaces()[0];
             EXPECT_EQ(s.subtype, kWordSumSur);
             ASSERT_EQ(s.curveCount, 2);
             EXPECT_EQ(s.curves[0].kind, 0);
             ExpectVec(s.curves[0].root, 1, 0, 0);
             EXPECT_EQ(s.curves[1].kind, 0);
             ExpectVec(s.curves[1].direction, 0, 1, 0);
             EXPECT_EQ(s.sumBoundCount, 4);
             EXPECT_EQ(s.sumBounds, (std::array<double, 4>{0, 10, -1, 2}));
         }},
        {"sum of an intcurve and an ellipse", 700,
         surface("sumsur intcurve forward { exactcur nubs 1 open 2 0 1 1 1 0 0 0 1 0 0 "
                 "straight } ellipse 0 0 0 0 0 1 1 0 0 1"),
         [](VcACISMain& m) {
             const SatSplineSurface& s = m.SplineSurfaces()[0];
             ASSERT_EQ(s.curveCount, 2);
             EXPECT_EQ(s.curves[0].kind, 4);
             EXPECT_TRUE(s.curves[0].hasSpline);
             EXPECT_EQ(s.curves[1].kind, 3);
         }},
        {"pipe: radius and spine", 700,
         surface("pipesur 2.5 intcurve forward { exactcur nubs 1 open 2 0 1 1 1 "
                 "0 0 0 0 0 1 }"),
         [](VcACISMain& m) {
             const SatSplineSurface& s = m.SplineSurfaces()[0];
             EXPECT_EQ(s.pipeRadius, 2.5);
             ASSERT_EQ(s.curveCount, 1);
             EXPECT_EQ(s.curves[0].kind, 4);
             ASSERT_TRUE(s.curves[0].hasSpline);
             ExpectVec(s.curves[0].spline.points[1], 0, 0, 1);
         }},
        {"offset: nothing read", 700, surface("offsur nubs " + kPatch),
         [](VcACISMain& m) {
             EXPECT_EQ(m.SplineSurfaces()[0].subtype, kWordOffSur);
             EXPECT_FALSE(m.SplineSurfaces()[0].hasSpline);
         }},
    };
    RunRows(rows);
}

// "{ ref 2 }" is the third definition of the file, counted over records of
// every kind and nested definitions included.
TEST(SatModel, SurfaceByReference) {
    Loaded l(SatFile(700, "intcurve-curve $-1 -1 $-1 forward { exactcur nubs 1 open 2 0 1 1 1 "
                          "0 0 0 1 0 0 } I I #\n"
                          "spline-surface $-1 -1 $-1 forward { offsur { exactsur nubs " +
                              kPatch +
                              " } 2 } I I I I #\n"
                              "spline-surface $-1 -1 $-1 reversed { ref 2 } I I I I #\n"
                              "spline-surface $-1 -1 $-1 forward { ref 0 } I I I I #\n"
                              "spline-surface $-1 -1 $-1 forward { ref 7 } I I I I #\n"
                              "spline-surface $-1 -1 $-1 forward { skinsur nubs " +
                              kPatch + " } I I I I #\n"));
    VcACISMain& m = l.acis;
    ASSERT_EQ(m.DefinitionCount(), 4);
    const SatSplineSurface* s = m.Get<SatSplineSurface>(2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->subtype, kWordRef);
    EXPECT_EQ(s->refEntry, 2);
    EXPECT_EQ(m.DefinitionUse(2), SatDefinitionUse::Exact);
    SatSplineSurface read = *s;
    ASSERT_TRUE(m.ReadExactSurfaceDefinition(2, read));
    EXPECT_EQ(read.subtype, kWordExact);
    EXPECT_EQ(read.sense, 1);
    ASSERT_TRUE(read.hasSpline);
    EXPECT_EQ(read.spline.points.size(), 4u);

    EXPECT_EQ(m.DefinitionUse(0), SatDefinitionUse::Nothing); // a curve
    EXPECT_EQ(m.DefinitionUse(1), SatDefinitionUse::Exact);   // "exactsur" is tested first
    EXPECT_EQ(m.DefinitionUse(3), SatDefinitionUse::Law);
    EXPECT_EQ(m.DefinitionUse(7), SatDefinitionUse::Nothing);
    SatSplineSurface law = *m.Get<SatSplineSurface>(4);
    ASSERT_TRUE(m.ReadLawSurfaceDefinition(3, law));
    EXPECT_EQ(law.subtype, kWordLawSur);
    EXPECT_TRUE(law.hasSpline);
    EXPECT_FALSE(m.ReadExactSurfaceDefinition(7, read));
}

TEST(SatModel, TopologyAndAttributes) {
    std::vector<Row> rows = {
        {"face, loop, coedge, vertex, subshell", 700,
         "-0 face $-1 -1 $-1 $-1 $1 $-1 $4 $-1 reversed double out #\n"
         "-1 loop $-1 -1 $-1 $-1 $2 $0 #\n"
         "-2 coedge $-1 -1 $-1 $2 $2 $-1 $-1 reversed $1 $-1 #\n"
         "-3 vertex $-1 -1 $-1 $-1 $-1 #\n"
         "-4 subshell $-1 -1 $-1 $-1 $-1 $-1 $0 $-1 #\n",
         [](VcACISMain& m) {
             const SatFace* f = m.Get<SatFace>(0);
             ASSERT_NE(f, nullptr);
             EXPECT_EQ(f->loop, 1);
             EXPECT_EQ(f->subshell, 4);
             EXPECT_EQ(f->sense, 1);
             EXPECT_TRUE(f->doubleSided);
             const SatCoedge* c = m.Get<SatCoedge>(2);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->next, 2);
             EXPECT_EQ(c->sense, 1);
             EXPECT_EQ(c->loop, 1);
             EXPECT_EQ(m.Get<SatSubshell>(4)->refs[4], 0);
             // A coedge that is its own next is a loop of one.
             EXPECT_EQ(m.CoedgesOf(*m.Get<SatLoop>(1)).size(), 1u);
             EXPECT_EQ(m.LoopsOf(*f).size(), 1u);
             EXPECT_TRUE(m.Messages().Empty()) << m.Messages().Lines().front();
         }},
        {"rbase-attrib and rh material", 700,
         "-0 body $1 -1 $-1 $-1 $-1 $-1 #\n"
         "-1 face_material-rbase-attrib $-1 -1 $-1 $-1 $0 $2 #\n"
         "-2 rh_material-attrib $-1 -1 $-1 $-1 $1 color rgb 0.2 0.4 0.6 #\n",
         [](VcACISMain& m) {
             EXPECT_EQ(m.BodyColour(m.Bodies()[0]), 0x996633u);
             EXPECT_EQ(VcACISMain::Colour(1, 1, 1), 0xffffffu);
             EXPECT_EQ(VcACISMain::Colour(-1, 0, 2), 0xfe0001u); // low eight bits
         }},
        {"an attribute of another kind: the default colour", 700,
         "-0 body $1 -1 $-1 $-1 $-1 $-1 #\n-1 name_attrib-gen-attrib $-1 -1 $-1 $-1 $0 #\n",
         [](VcACISMain& m) { EXPECT_EQ(m.BodyColour(m.Bodies()[0]), kSatDefaultColour); }},
    };
    RunRows(rows);
}

// What a damaged record holds is read as far as it goes, and every problem
// names its record.
TEST(SatModel, FaultsStayWithTheirRecords) {
    Loaded l(SatFile(700, "-0 face $-1 -1 $-1 $99 $1 $-1 $-1 $0 forward single #\n"
                          "-1 coedge $-1 -1 $-1 $1 #\n"
                          "-2 point $-1 -1 $-1 1 nan 3 #\n"
                          "-3 point $-1 -1 $-1 1e999 0 0 #\n"
                          "-4 face $-1 -1 $-1 $5 $-1 $-1 $-1 $-1 forward single #\n"
                          "-5 face $-1 -1 $-1 $4 $-1 $-1 $-1 $-1 forward single #\n"
                          "-6 shell $-1 -1 $-1 $-1 $-1 $4 $-1 $-1 #\n"
                          "-7 intcurve-curve $-1 -1 $-1 forward { exactcur nubs 3 open "
                          "2000000000 0 1 } I I #\n"
                          "-8 intcurve-curve $-1 -1 $-1 forward { exactcur nubs 1 open 2 0 "
                          "2000000000 1 2000000000 0 0 0 } I I #\n"));
    VcACISMain& m = l.acis;
    const SatFace* f = m.Get<SatFace>(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->next, -1);
    EXPECT_EQ(f->surface, 0);
    EXPECT_TRUE(m.Messages().Holds("record 0 (face, line 4): $99 name no record"));
    EXPECT_EQ(m.Get<SatPlane>(f->surface), nullptr); // names a face
    EXPECT_EQ(m.Get<SatLoop>(f->loop), nullptr);     // names a coedge

    const SatCoedge* c = m.Get<SatCoedge>(1);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->next, 1);
    EXPECT_EQ(c->edge, -1);
    EXPECT_TRUE(m.Messages().Holds("record 1 (coedge, line 5): field 5 missing"));

    ExpectVec(m.Get<SatPoint>(2)->position, 1, 0, 0);
    EXPECT_TRUE(m.Messages().Holds("field 5 (\"nan\") is not a number"));
    EXPECT_TRUE(m.Messages().Holds("field 4 (\"1e999\") is not a number"));

    const SatShell* s = m.Get<SatShell>(6);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(m.FacesOf(*s).size(), 2u);
    EXPECT_TRUE(m.Messages().Holds("record 6: its chain of faces comes back to record 4"));

    EXPECT_FALSE(m.Get<SatIntcurve>(7)->hasSpline);
    EXPECT_FALSE(m.Get<SatIntcurve>(8)->hasSpline);
    EXPECT_TRUE(m.Messages().Holds("record 8 (intcurve-curve, line 12): the spline of the "
                                   "intcurve cannot be read"));
}

TEST(SatModel, NumbersIgnoreTheLocale) {
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale here";
    Loaded l(SatFile(700, "point $-1 -1 $-1 1.5 0 0 #\npoint $-1 -1 $-1 1,5 0 0 #\n", 25.4));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(l.acis.Points()[0].position.x, 1.5);
    EXPECT_EQ(l.acis.Header().HeaderScale(), 25.4);
    // A comma separates fields: "1,5 0 0" is 1, 5, 0.
    ExpectVec(l.acis.Points()[1].position, 1, 5, 0);
}

// Each load keeps its own state: loads on two threads at once give what
// each gives alone.
TEST(SatModel, TwoLoadsAtOnce) {
    std::string records;
    for (int i = 0; i < 2000; ++i)
        records += "point $-1 -1 $-1 " + std::to_string(i) + " 0 0 #\n";
    const std::string a = SatFile(700, records);
    const std::string b = SatFile(400, "body $-1 $-1 $-1 $-1 #\n");
    size_t points[2] = {0, 0}, bodies[2] = {0, 0};
    std::thread t1([&] {
        VcACISMain m;
        m.Load(a);
        points[0] = m.Points().size();
        bodies[0] = m.Bodies().size();
    });
    std::thread t2([&] {
        VcACISMain m;
        m.Load(b);
        points[1] = m.Points().size();
        bodies[1] = m.Bodies().size();
    });
    t1.join();
    t2.join();
    EXPECT_EQ(points[0], 2000u);
    EXPECT_EQ(bodies[0], 0u);
    EXPECT_EQ(points[1], 0u);
    EXPECT_EQ(bodies[1], 1u);
}

} // namespace
