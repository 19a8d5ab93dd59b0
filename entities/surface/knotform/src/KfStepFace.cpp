#include "KfStepFace.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "KfSupport.h"
#include "corvane/VcList.h"
#include "curvanta/interface_exports.h"
#include "curvanta/record_exports.h"
#include "knotform/VcNurbCv.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcStepShell.h"
#include "massform/VcLoop.h"
#include "tessaline/VcSurface.h"

namespace knotform::detail {

StepShellFor::StepShellFor(FILE* file) : shell_(VcStepShell::Of(file)) {
    if (!shell_)
        shell_ = own_ = new VcStepShell(file);
}

StepShellFor::~StepShellFor() {
    delete own_;
}

namespace {

// The curve's record, converted into a new one the caller frees (converted)
// when the entity is not a NURBS curve entity; null when it has none.
const VK_CURVE* RecordOf(VcEntity* e, VK_CURVE*& converted) {
    converted = nullptr;
    if (auto* nc = dynamic_cast<VcNurbCv*>(e))
        return nc->curve;
    // Lines, arcs and other curve entities through their NURBS form.
    if (auto* c = dynamic_cast<VcCurve*>(e))
        return converted = VcNurbSf::ConvertToNurbCv(c);
    return nullptr;
}

// Every control point within the vertex tolerance of the first: a curve
// without length (a pole or apex side).
bool Degenerate(const VK_CURVE* c) {
    if (!c || !c->cpts || c->cpts->last < 0)
        return false;
    VK_POINT a{}, p{};
    GetCptToPt(c->cpts->data[0], a);
    for (int i = 1; i <= c->cpts->last; ++i) {
        GetCptToPt(c->cpts->data[i], p);
        if (std::hypot(p.x - a.x, p.y - a.y, p.z - a.z) >
            1e-9 * std::max(1.0, std::hypot(a.x, a.y, a.z)))
            return false;
    }
    return true;
}

} // namespace

bool LoopHasLength(VcLoop* loop) {
    for (VcEntity* e : Members(loop ? loop->modelCurves : nullptr)) {
        VK_CURVE* converted = nullptr;
        const VK_CURVE* record = RecordOf(e, converted);
        const bool length = record && !Degenerate(record);
        bsp_cvdel(converted);
        if (length)
            return true;
    }
    return false;
}

int StepBound(FILE* file, VcLoop* loop, bool outer, int& counter) {
    if (!file || !loop)
        return -1;
    const std::vector<VcEntity*> curves = Members(loop->modelCurves);
    if (curves.empty())
        return -1;
    StepShellFor shell(file);
    std::vector<int> oriented;
    bool pointOnly = false;
    VK_POINT point{};
    for (VcEntity* e : curves) {
        VK_CURVE* converted = nullptr;
        const VK_CURVE* record = RecordOf(e, converted);
        if (!record)
            return -1;
        if (Degenerate(record)) {
            // Sides without length are no edges; a loop of nothing else is
            // the vertex it shrinks to.
            if (!pointOnly)
                GetCptToPt(record->cpts->data[0], point);
            pointOnly = true;
            bsp_cvdel(converted);
            continue;
        }
        bool same = true;
        const int edge = (*shell).Edge(record, counter, same);
        bsp_cvdel(converted);
        if (edge < 0)
            return -1;
        counter += 10;
        oriented.push_back(counter);
        std::fprintf(file, "#%d=ORIENTED_EDGE('',*,*,#%d,%s);\n", counter, edge,
                     same ? ".T." : ".F.");
    }
    int edgeLoop = 0;
    if (oriented.empty()) {
        if (!pointOnly || !std::isfinite(point.x) || !std::isfinite(point.y) ||
            !std::isfinite(point.z))
            return -1;
        const int vertex = (*shell).Vertex(point, counter);
        counter += 10;
        edgeLoop = counter;
        std::fprintf(file, "#%d=VERTEX_LOOP('',#%d);\n", edgeLoop, vertex);
    } else {
        counter += 10;
        edgeLoop = counter;
        std::string text = "#" + std::to_string(edgeLoop) + "=EDGE_LOOP('',(";
        for (std::size_t i = 0; i < oriented.size(); ++i)
            text += (i ? ",#" : "#") + std::to_string(oriented[i]);
        text += "));\n";
        std::fputs(text.c_str(), file);
    }
    counter += 10;
    std::fprintf(file, "#%d=%s('',#%d,.T.);\n", counter, outer ? "FACE_OUTER_BOUND" : "FACE_BOUND",
                 edgeLoop);
    return counter;
}

int StepFace(FILE* file, VcSurface* face, int surface, bool sameSense, VcList* faces,
             int& counter) {
    if (!file || !face || !face->outerLoop)
        return -1;
    std::vector<int> bounds;
    bounds.push_back(StepBound(file, face->outerLoop, true, counter));
    for (int i = 0; i < face->innerCount; ++i)
        if (face->innerLoops && face->innerLoops[i])
            bounds.push_back(StepBound(file, face->innerLoops[i], false, counter));
    for (int b : bounds)
        if (b < 0) {
            (*StepShellFor(file)).FaceDropped();
            return -1;
        }
    counter += 10;
    const int number = counter;
    std::string text = "#" + std::to_string(number) + "=ADVANCED_FACE('',(";
    for (std::size_t i = 0; i < bounds.size(); ++i)
        text += (i ? ",#" : "#") + std::to_string(bounds[i]);
    text += "),#" + std::to_string(surface) + (sameSense ? ",.T.);\n" : ",.F.);\n");
    std::fputs(text.c_str(), file);
    (*StepShellFor(file)).FaceWritten(number);
    if (faces)
        faces->AddTail(new int(number));
    return number;
}

} // namespace knotform::detail
