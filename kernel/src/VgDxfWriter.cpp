#include "corvane/VgDxfWriter.h"

#include <cstdio>
#include <vector>

#include "corvane/VcModel.h"
#include "corvane/VgMessage.h"
#include "VgCLocale.h"
#include "VgSafeFile.h"

namespace {

constexpr unsigned kNoSectionLines = 62876;

struct Segment {
    VcPoint3D start;
    VcPoint3D end;
};

std::vector<Segment> SectionLines(VcModel& model) {
    std::vector<Segment> lines;
    unsigned int* pos = model.files.GetHeadPosition();
    while (pos) {
        auto* doc = static_cast<VcFile*>(model.files.GetNext(pos));
        if (!doc->intersectList)
            continue;
        unsigned int* at = doc->intersectList->GetHeadPosition();
        while (at) {
            auto* e = static_cast<VcEntity*>(doc->intersectList->GetNext(at));
            Segment s;
            if (e && e->Get3DLine(&s.start, &s.end) == 0)
                lines.push_back(s);
        }
    }
    return lines;
}

class DxfOut {
public:
    explicit DxfOut(FILE* f) : f_(f) {}
    void Group(int code, const char* value) { std::fprintf(f_, "%3d\n%s\n", code, value); }
    void Real(int code, double v) {
        VgCLocaleScope numbers;
        std::fprintf(f_, "%3d\n%f\n", code, v);
    }
    void Point(int code, const VcPoint3D& p) {
        Real(code, p.x);
        Real(code + 10, p.y);
        Real(code + 20, p.z);
    }

private:
    FILE* f_;
};

void WriteLineTypes(DxfOut& dxf) {
    struct LineType {
        const char* name;
        const char* description;
        const char* count;
        const char* total;
        std::vector<const char*> elements;
    };
    const LineType types[] = {
        {"CONTINUOUS", "Solid line", "0", "0.0", {}},
        {"CENTER", "---- - ---- - ", "4", "20.0", {"14.0", "-2.0", "2.0", "-2.0"}},
        {"DASHED", "-- -- -- ", "2", "6.0", {"3.0", "-3.0"}},
        {"DIVIDE", "-- . . -- . .", "6", "12.0", {"5.0", "-2.0", "0.0", "-2.0", "0.0", "-2.0"}},
    };
    dxf.Group(0, "TABLE");
    dxf.Group(2, "LTYPE");
    dxf.Group(70, "4");
    for (const LineType& t : types) {
        dxf.Group(0, "LTYPE");
        dxf.Group(2, t.name);
        dxf.Group(70, "64");
        dxf.Group(3, t.description);
        dxf.Group(72, "65");
        dxf.Group(73, t.count);
        dxf.Group(40, t.total);
        for (const char* e : t.elements)
            dxf.Group(49, e);
    }
    dxf.Group(0, "ENDTAB");
}

void WriteTables(DxfOut& dxf) {
    dxf.Group(0, "SECTION");
    dxf.Group(2, "TABLES");
    WriteLineTypes(dxf);
    dxf.Group(0, "TABLE");
    dxf.Group(2, "LAYER");
    dxf.Group(70, "0");
    dxf.Group(0, "ENDTAB");
    dxf.Group(0, "TABLE");
    dxf.Group(2, "STYLE");
    dxf.Group(70, "3");
    for (const char* style : {"ROMANS", "ROMAND", "ROMANT"}) {
        char font[8];
        for (int i = 0; i < 7; ++i)
            font[i] =
                static_cast<char>(style[i] >= 'A' && style[i] <= 'Z' ? style[i] + 32 : style[i]);
        font[7] = '\0';
        dxf.Group(0, "STYLE");
        dxf.Group(2, style);
        dxf.Group(70, "64");
        dxf.Group(40, "0.0");
        dxf.Group(41, "1.0");
        dxf.Group(50, "0.0");
        dxf.Group(71, "0");
        dxf.Group(42, "3.5");
        dxf.Group(3, font);
    }
    dxf.Group(0, "ENDTAB");
    dxf.Group(0, "ENDSEC");
}

void WriteDxf(FILE* f, const std::vector<Segment>& lines) {
    DxfOut dxf(f);
    VcMinMax box;
    for (const Segment& s : lines) {
        box.AddToMinMax(s.start);
        box.AddToMinMax(s.end);
    }
    dxf.Group(0, "SECTION");
    dxf.Group(2, "HEADER");
    dxf.Group(9, "$EXTMIN");
    dxf.Point(10, box.min);
    dxf.Group(9, "$EXTMAX");
    dxf.Point(10, box.max);
    dxf.Group(9, "$LUPREC");
    dxf.Group(70, "     6");
    dxf.Group(0, "ENDSEC");

    WriteTables(dxf);

    dxf.Group(0, "SECTION");
    dxf.Group(2, "BLOCKS");
    dxf.Group(0, "ENDSEC");

    dxf.Group(0, "SECTION");
    dxf.Group(2, "ENTITIES");
    for (const Segment& s : lines) {
        dxf.Group(0, "LINE");
        dxf.Group(100, "AcDbEntity");
        dxf.Group(8, "0");
        dxf.Group(100, "AcDbLine");
        dxf.Point(10, s.start);
        dxf.Point(11, s.end);
    }
    dxf.Group(0, "ENDSEC");
    dxf.Group(0, "EOF");
}

short Save(char* path, VcModel* model, const double* plane) {
    if (!model)
        return 1;
    std::vector<Segment> lines = SectionLines(*model);
    if (lines.empty()) {
        VgMessageBox(kNoSectionLines);
        return 1;
    }
    if (plane) {
        VcPoint3D n(plane[0], plane[1], plane[2]);
        double length = n.GetLength();
        if (!(length > 0.0))
            return 1;
        n = n / length;
        // The reference axis, made orthogonal to the normal so that the two
        // axes of the plane are a true orthonormal pair.
        VcPoint3D r = n.y == 0.0 ? VcPoint3D(0, 1, 0) : VcPoint3D(0, 0, 1);
        r = r - n * (r * n);
        r = r / r.GetLength();
        VcPoint3D u = r ^ n;
        auto map = [&](VcPoint3D& p) { p.Set(p * u, p * r, 0.0); };
        for (Segment& s : lines) {
            map(s.start);
            map(s.end);
        }
    }
    VgSafeFile target(path);
    FILE* f = target.Stream();
    if (!f)
        return 1;
    WriteDxf(f, lines);
    return target.Commit() ? 0 : 1;
}

} // namespace

short VgSectionSave2DXF(char* path, VcModel* model) {
    return Save(path, model, nullptr);
}

short VgSectionSave2DXF2D(char* path, VcModel* model, double plane[]) {
    return Save(path, model, plane);
}
