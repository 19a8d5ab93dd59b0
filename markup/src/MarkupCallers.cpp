// Markup made from the results of the host's own commands: the numbered
// leaders of a CATIA model check and the facet measurements.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VgGVariable.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"

namespace {

constexpr double kHalfPi = 1.57079632679489661923;

VS_ATTRIB StandardAttrib() {
    return VS_ATTRIB{0, static_cast<double>(vgGVariable.markupWidth), vgGVariable.markupColor};
}

VS_FONTINFO CheckFont() {
    // Value-initialised first, so the fields not set below are zero.
    VS_FONTINFO font{};
    std::snprintf(font.faceName, sizeof font.faceName, "%s", "Times New Roman");
    font.height = -13;
    font.color = 255;
    font.size = 10;
    font.weight = 400;
    return font;
}

// The document's markup file, loaded (or made) when it has none yet.
VcMarkupFile* MarkupOf(VcFile* document, VcGL* gl) {
    // The result is still null when the model has no markup object or the load gives the document
    // no file, so both commands test it.
    if (!document->markupFile && gl->model && gl->model->markup)
        gl->model->markup->LoadMarkupFile(document, nullptr);
    return document->markupFile;
}

VcPoint3D Unit(VcPoint3D v) {
    v.UnitVec();
    return v;
}

// append is true only for a layer the file does not hold yet, so a found layer is not added twice.
// A current layer chosen earlier stays current.
void Finish(VcMarkupFile* file, VcMarkupLayer* layer, bool append) {
    if (append)
        file->AddLayer(layer);
    if (!file->curLayer)
        file->curLayer = layer;
    file->changed = 1;
}

} // namespace

DV_PLUGIN_ENTRY(AddCatiaCheckMarkup)(VcFile* document, VcGL* gl, VcList* points, double size) {
    // An empty list returns here, before the old layer is deleted, so an earlier check's leaders
    // stay.
    if (!document || !gl || !points || points->IsEmpty())
        return 1;
    VcMarkupFile* file = MarkupOf(document, gl);
    if (!file)
        return 1;
    // A repeated check replaces its earlier result, whereas facet measurements collect in one
    // layer.
    file->DeleteLayerByName("CATIA_CHECK");
    auto* layer = new VcMarkupLayer("CATIA_CHECK", "CATIA_CHECK");
    const VcPoint3D centre = gl->view.BOXCENTER;
    const VcPoint3D d = Unit(gl->view.EYE - gl->view.ORG);
    const double t = gl->GetCurWinDrawTol();
    // The negated test also catches NaN, which size < 0.015 would let through.
    if (!(size >= 0.015))
        size = 0.015;
    const VS_ATTRIB attrib = StandardAttrib();
    const VS_FONTINFO font = CheckFont();
    int n = 1;
    VgForEach<VcPoint3D>(*points, [&](VcPoint3D* at) {
        if (!at)
            return;
        VcPoint3D P = *at;
        auto* group = new VcMarkupGroup(attrib, VD_MRK_GROUP);
        VcPoint3D F = P + Unit(P - centre) * size;
        const VcPoint3D R = F.Rotate(P, d, -kHalfPi);
        // The work plane has to be set for this point before the label corners are taken from it
        // below.
        if (gl->workPlane)
            gl->workPlane->Set(P, F, R);
        auto* leader = new VcMarkupPolyLine(&P, &F, attrib, VD_MRK_LEADER);
        leader->arrowMode = VD_MRK_ARROW_FIRST;
        if (gl->workPlane)
            leader->normal = d;
        group->AddEntity(leader);
        int x = 0, y = 0;
        gl->view.GC2DC(F, &x, &y);
        // Corner 0 stays at F. With F at device (100, 200) the others come from (107, 200), (107,
        // 187) and (100, 187): the baseline first, then the edge 13 pixels off it.
        VcPoint3D corners[4] = {F, F, F, F};
        gl->GetVDCPointOnWorkPlane(x + 7, y, &corners[1]);
        gl->GetVDCPointOnWorkPlane(x + 7, y - 13, &corners[2]);
        gl->GetVDCPointOnWorkPlane(x, y - 13, &corners[3]);
        // n advances only past the null test, so a null element leaves no gap in the numbers.
        const std::string label = std::to_string(n++);
        group->AddEntity(new VcMarkupText(label.c_str(), corners, font, -13.0 * t, attrib, 1));
        group->AttachView(gl);
        layer->AddEntity(group);
    });
    Finish(file, layer, true);
    return 0;
}

DV_PLUGIN_ENTRY(AddFacetMeasureMarkup)(VcFile* document, VcGL* gl, VcPoint3D* points, int kind) {
    // points must hold A and B, and a third point when kind is 2.
    if (!document || !gl || !points)
        return 1;
    VcMarkupFile* file = MarkupOf(document, gl);
    if (!file)
        return 1;
    VcMarkupLayer* layer = file->FindLayer("FACET_MEASURE", nullptr);
    const bool created = layer == nullptr;
    if (created)
        layer = new VcMarkupLayer("FACET_MEASURE", "FACET_MEASURE");
    const VcPoint3D A = points[0], B = points[1];
    const VcPoint3D d = Unit(gl->view.EYE - gl->view.ORG);
    const double t = gl->GetCurWinDrawTol();
    if (gl->workPlane) {
        const VcPoint3D R = A.Rotate(B, d, -kHalfPi);
        gl->workPlane->Set(B, A, R);
    }
    const VS_ATTRIB attrib = StandardAttrib();
    VcMarkupEnt* made = nullptr;
    if (kind == 0) {
        made = new VcMarkupDimFctVtx(B, A, attrib);
    } else if (kind == 1) {
        const VcPoint3D u = Unit(A - B);
        // Perpendicular to the view direction and the measured edge, so the dimension line is
        // offset sideways as seen on screen. With d = (0, 0, 1) and u = (1, 0, 0), n is (0, 1, 0).
        const VcPoint3D n = Unit(d ^ u);
        const double a = 20.0 * t;
        double b = 0.0;
        gl->view.DL2VDL(10, &b);
        VS_MARKUP_DIM_LIN_3D r;
        // With that n, B = (0, 0, 0), A = (4, 0, 0) and t = 0.5, a is 10: SLP is (0, 10, 0), ELP
        // (4, 10, 0) and CP (2, 10, 0).
        r.SLP = B + n * a;
        r.ELP = A + n * a;
        r.SP = B;
        r.EP = A;
        r.SXP = r.SLP + n * b;
        r.EXP = r.ELP + n * b;
        r.CP = (r.SLP + r.ELP) / 2.0;
        r.TYPE = 0;
        made = new VcMarkupDimLin(&r, attrib);
    } else if (kind == 2) {
        const VcPoint3D C = points[2];
        const VcPoint3D s = Unit(A - B);
        const VcPoint3D p = Unit(d ^ s);
        // Y lies 60 t from C, midway between the directions p and -s; t = 0.5 puts it 30 units
        // away.
        const VcPoint3D Y = C + Unit(p - s) * (60.0 * t);
        made = new VcMarkupDimFctArc(B, A, C, Y, attrib);
    }
    if (made) {
        made->AttachView(gl);
        layer->AddEntity(made);
        layer->DrawEntity(gl, made);
    }
    // Runs for an unknown kind too, so a layer created above is still handed to the file before 1
    // is returned.
    Finish(file, layer, created);
    return made ? 0 : 1;
}
