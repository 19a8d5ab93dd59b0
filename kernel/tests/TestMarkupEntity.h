#pragma once
// The markup entity of the kernel's markup tests and of their stand-in for
// the markup library (dvtest_markup): a polyline or circle markup whose
// record is a few keyed lines, and which counts what reaches it.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corvane/VcEntity.h"
#include "corvane/VcGL.h"
#include "corvane/VcUndoList.h"

namespace kt {

inline constexpr short kMarkPolyline = 601;
inline constexpr short kMarkCircle = 602;

class TestMark : public Vc3DEntity, public VcMarkupShape {
public:
    explicit TestMark(short type = kMarkPolyline) : Vc3DEntity(type) { ++Alive(); }
    TestMark(std::vector<VcPoint3D> pts, short type = kMarkPolyline) : TestMark(type) {
        points = std::move(pts);
        SetMBox();
    }
    // A circle markup: its polygon is made from centre and radius.
    static TestMark* Circle(VcPoint3D centre, double r) {
        auto* c = new TestMark(kMarkCircle);
        c->centre = centre;
        c->radius = r;
        c->MakeAproxPoly(1e30);
        c->SetMBox();
        return c;
    }
    ~TestMark() override { --Alive(); }

    static int& Alive() {
        static int alive = 0;
        return alive;
    }

    // A view record naming the page.
    void OnPage(unsigned page) {
        VS_DBINFO record = GetViewRecord() ? *GetViewRecord() : VS_DBINFO{};
        record.page = page;
        SetViewRecord(&record);
    }

    short SetMBox() override {
        ++boxes;
        mbox.InitValue();
        for (const VcPoint3D& p : points)
            mbox.AddToMinMax(p);
        return 0;
    }
    short Draw(VcGL* gl) override {
        ++draws;
        Seen(gl);
        return 0;
    }
    short DrawForPicking(VcGL* gl) override {
        ++picks;
        Seen(gl);
        return 0;
    }
    // What the context held when the mark was drawn.
    void Seen(VcGL* gl) {
        if (!gl)
            return;
        seenDisplayType = gl->displayType;
        seenPen[0] = gl->penStyle;
        seenPen[1] = gl->penWidth;
        seenPen[2] = static_cast<int>(gl->penColor);
    }
    short Transform(VcTMat& m) override {
        for (VcPoint3D& p : points)
            m.TransformPoint(&p);
        m.TransformPoint(&centre);
        return SetMBox();
    }
    short MakeAproxPoly(double) override {
        ++polygons;
        if (entType == kMarkCircle)
            points = {centre + VcPoint3D(radius, 0, 0), centre + VcPoint3D(0, radius, 0),
                      centre - VcPoint3D(radius, 0, 0), centre - VcPoint3D(0, radius, 0)};
        return 0;
    }

    int GetVertexCount() override { return static_cast<int>(points.size()); }
    VcPoint3D* GetVertices() override { return points.empty() ? nullptr : points.data(); }
    double* GetRadius() override { return entType == kMarkCircle ? &radius : nullptr; }

    // The record between "ENTITY_BEGIN" and "ENTITY_END".
    // Numbers in the C form whatever the process's locale.
    void WriteRecord(FILE* f) const {
        auto r = [](double v) {
            char text[32];
            return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
        };
        auto p3 = [&r](const VcPoint3D& p) { return r(p.x) + " " + r(p.y) + " " + r(p.z); };
        std::fprintf(f, "TEST_MARK\nTYPE: %d\n", entType);
        if (const VS_DBINFO* record = GetViewRecord())
            std::fprintf(f, "PAGE: %u\n", record->page);
        std::fprintf(f, "COLOR: %u\nWIDTH: %s\nLINETYPE: %d\nR: %s\n",
                     static_cast<unsigned>(attrib.color), r(attrib.width).c_str(), attrib.lineType,
                     r(radius).c_str());
        std::fprintf(f, "CP: %s\nNUM: %zu\n", p3(centre).c_str(), points.size());
        for (const VcPoint3D& p : points)
            std::fprintf(f, "PNT: %s\n", p3(p).c_str());
    }

    std::vector<VcPoint3D> points;
    VcPoint3D centre;
    double radius = 0.0;
    int boxes = 0;
    int draws = 0;
    int picks = 0;
    int polygons = 0;
    short seenDisplayType = 0;
    int seenPen[3] = {0, 0, 0}; // style, width, colour
};

} // namespace kt
