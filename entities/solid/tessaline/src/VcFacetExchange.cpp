// The exchange-standard mesh records: a faceted B-rep per set with a product
// for the list (STEP), and nodes, linear triangle elements and a group
// (IGES).
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "massform/MfIges.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

// One instance: every '#' of text followed by the next of the numbers.
void Step(std::string& out, const char* text, std::initializer_list<int> numbers) {
    const int* n = numbers.begin();
    for (const char* c = text; *c; ++c) {
        out += *c;
        if (*c == '#' && n != numbers.end())
            tl::Int(out, *n++);
    }
}

// "#n=" and a point or direction record.
void StepVector(std::string& out, int number, const char* record, const VcPoint3D& p) {
    Step(out, "#=", {number});
    out += record;
    tl::Fixed(out, p.x);
    out += ", ";
    tl::Fixed(out, p.y);
    out += ", ";
    tl::Fixed(out, p.z);
    out += "));\n";
}
void StepPoint(std::string& out, int number, const VcPoint3D& p) {
    StepVector(out, number, "CARTESIAN_POINT('',(", p);
}
void StepDirection(std::string& out, int number, const VcPoint3D& d) {
    StepVector(out, number, "DIRECTION('', (", d);
}

// The plane of a triangle: its face normal (or the corners' normal when it
// has none) and the direction from corner 0 to the centroid. False for a
// triangle without area, which has no plane.
bool TrianglePlane(const VcTriSet& s, unsigned t, const VcPoint3D p[3], VcPoint3D* centroid,
                   VcPoint3D* normal, VcPoint3D* reference) {
    VcPoint3D cross = (p[1] - p[0]) ^ (p[2] - p[0]);
    const double area2 = cross.GetLength();
    *centroid = (p[0] + p[1] + p[2]) * 0.3333333333333333;
    VcPoint3D ref = *centroid - p[0];
    const double refLength = ref.GetLength();
    if (!(area2 > 0.0) || !(refLength > 0.0))
        return false;
    *normal = s.triangles[t].normal;
    if (std::fabs(normal->GetLength() - 1.0) > 1e-6)
        *normal = cross / area2;
    *reference = ref / refLength;
    return true;
}

} // namespace

short VcFacetList::SaveAsSTEP(FILE* f, VcList*, int& next) {
    if (!f || !tl::FiniteMesh(triSets))
        return 1;
    // Every triangle takes 11 instances of 10 numbers, every set 2, the
    // product 11.
    uint64_t triangles = 0, sets = 0;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        triangles += tl::Triangles(s);
        ++sets;
    });
    if (next < 0 || uint64_t(next) + 110 * triangles + 20 * sets + 110 >
                        uint64_t(std::numeric_limits<int>::max()))
        return 1;

    std::string out;
    bool ok = true;
    int s = next;
    std::vector<int> breps;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& set) {
        std::vector<int> faces;
        for (unsigned t = 0; ok && t < tl::Triangles(set); ++t) {
            VcPoint3D p[3], c, n, r;
            if (!tl::Corners(set, t, p) || !TrianglePlane(set, t, p, &c, &n, &r))
                continue;
            StepPoint(out, s, p[0]);
            StepPoint(out, s + 10, p[1]);
            StepPoint(out, s + 20, p[2]);
            Step(out, "#=POLY_LOOP('',(#, #, #));\n", {s + 30, s, s + 10, s + 20});
            Step(out, "#=FACE_OUTER_BOUND('',#, .T.);\n", {s + 40, s + 30});
            StepPoint(out, s + 50, c);
            StepDirection(out, s + 60, n);
            StepDirection(out, s + 70, r);
            Step(out, "#=AXIS2_PLACEMENT_3D('', #, #, #);\n", {s + 80, s + 50, s + 60, s + 70});
            Step(out, "#=PLANE('',#);\n", {s + 90, s + 80});
            Step(out, "#=FACE_SURFACE('', (#), #, .T.);\n", {s + 100, s + 40, s + 90});
            faces.push_back(s + 100);
            s += 110;
            ok = tl::PutSome(f, out);
        }
        if (!ok || faces.empty())
            return;
        Step(out, "#=CLOSED_SHELL('',(", {s});
        for (size_t i = 0; i < faces.size(); ++i)
            Step(out, i + 1 < faces.size() ? "#, " : "#));\n", {faces[i]});
        Step(out, "#=FACETED_BREP('',#);\n", {s + 10, s});
        breps.push_back(s + 10);
        s += 20;
        ok = tl::PutSome(f, out);
    });
    if (!ok)
        return 1;
    if (breps.empty())
        return tl::Finish(f, out) ? 0 : 1;

    const int r = s;
    Step(out, "#=FACETED_BREP_SHAPE_REPRESENTATION('',(", {r});
    for (size_t i = 0; i < breps.size(); ++i)
        Step(out, i + 1 < breps.size() ? "#, " : "#),", {breps[i]});
    Step(out, "#);\n", {r + 10});
    Step(out,
         "#=(GEOMETRIC_REPRESENTATION_CONTEXT (3)\n"
         "   GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT ((#100))\n"
         "   GLOBAL_UNIT_ASSIGNED_CONTEXT ((#40, #80, #90))\n"
         "   REPRESENTATION_CONTEXT ('','')\n"
         " );\n",
         {r + 10});
    Step(out, "#=APPLICATION_CONTEXT('config_control_design');\n", {r + 20});
    Step(out,
         "#=APPLICATION_PROTOCOL_DEFINITION('international standard',\n"
         "'config_control_design', 1994, #);\n",
         {r + 30, r + 20});
    Step(out, "#=MECHANICAL_CONTEXT('',#,'mechanical');\n", {r + 40, r + 20});
    Step(out, "#=PRODUCT('','','',(#));\n", {r + 50, r + 40});
    Step(out, "#=PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#,.MADE.);\n",
         {r + 60, r + 50});
    Step(out, "#=DESIGN_CONTEXT('',#,'design');\n", {r + 70, r + 20});
    Step(out, "#=PRODUCT_DEFINITION('design','',#,#);\n", {r + 80, r + 60, r + 70});
    Step(out, "#=PRODUCT_DEFINITION_SHAPE('','',#);\n", {r + 90, r + 80});
    Step(out, "#=SHAPE_DEFINITION_REPRESENTATION(#, #);\n", {r + 100, r + 90, r});
    if (!tl::Finish(f, out))
        return 1;
    next = r + 110;
    return 0;
}

uint32_t VcFacetList::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                   const char* status, uint32_t) {
    if (!dir || !param || !tl::FiniteMesh(triSets))
        return 0;
    const char* own = status ? status : massform::kIgesStatus;
    uint64_t triangles = 0;
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        for (unsigned t = 0; t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            triangles += tl::Corners(s, t, p);
        }
    });
    if (triangles == 0)
        return 0;
    // Four entries a triangle and up to seven parameter lines (a node of
    // huge coordinates takes two), then the group with six pointers or more
    // a line; the sequence columns hold seven digits.
    constexpr uint64_t kMostSequence = 9999999;
    if (uint64_t(dirSeq) + 8 * triangles + 2 > kMostSequence ||
        uint64_t(paramSeq) + 7 * triangles + triangles / 6 + 2 > kMostSequence)
        return 0;

    massform::IgesEntry node;
    node.type = 134;
    node.lineFont = 1;
    node.status = "00010400";
    massform::IgesEntry element;
    element.type = 136;
    element.lineFont = 1;
    element.status = own;

    std::vector<uint32_t> elements;
    elements.reserve(size_t(triangles));
    VgForEach<VcTriSet>(triSets, [&](const VcTriSet& s) {
        for (unsigned t = 0; t < tl::Triangles(s); ++t) {
            VcPoint3D p[3];
            if (!tl::Corners(s, t, p))
                continue;
            uint32_t nodes[3];
            for (int k = 0; k < 3; ++k) {
                massform::IgesLines lines;
                lines.Line({"134,", massform::Real(p[k].x) + ",", massform::Real(p[k].y) + ",",
                            massform::Real(p[k].z) + ",", "0;"});
                nodes[k] = massform::WriteIges(dir, param, dirSeq, paramSeq, node, lines);
            }
            massform::IgesLines lines;
            lines.Line({"136,2,3,", massform::Int(nodes[0]) + ",", massform::Int(nodes[1]) + ",",
                        massform::Int(nodes[2]) + ",", "5HLTRIA;"});
            elements.push_back(massform::WriteIges(dir, param, dirSeq, paramSeq, element, lines));
        }
    });

    massform::IgesEntry group = massform::EntryOf(this, 402, "GROUP", own);
    group.lineFont = 0;
    group.form = 7;
    massform::IgesLines lines;
    lines.Pack("402," + massform::Int((long long)elements.size()) + ",", 62);
    for (size_t i = 0; i < elements.size(); ++i)
        lines.Pack(massform::Int(elements[i]) + (i + 1 < elements.size() ? "," : ";"), 62);
    const uint32_t g = massform::WriteIges(dir, param, dirSeq, paramSeq, group, lines);

    const bool ok = std::fflush(dir) == 0 && std::fflush(param) == 0 && !std::ferror(dir) &&
                    !std::ferror(param);
    return ok ? g : 0;
}
