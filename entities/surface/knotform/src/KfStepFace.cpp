#include "KfStepFace.h"

#include <string>
#include <vector>

#include "KfSupport.h"
#include "corvane/VcList.h"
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

int StepBound(FILE* file, VcLoop* loop, bool outer, int& counter) {
    if (!file || !loop)
        return -1;
    const std::vector<VcEntity*> curves = Members(loop->modelCurves);
    if (curves.empty())
        return -1;
    StepShellFor shell(file);
    std::vector<int> oriented;
    for (VcEntity* e : curves) {
        // Lines, arcs and other curve entities through their NURBS form.
        const VK_CURVE* record = nullptr;
        VK_CURVE* converted = nullptr;
        if (auto* nc = dynamic_cast<VcNurbCv*>(e))
            record = nc->curve;
        else if (auto* c = dynamic_cast<VcCurve*>(e))
            record = converted = VcNurbSf::ConvertToNurbCv(c);
        if (!record)
            return -1;
        bool same = true;
        const int edge = (*shell).Edge(record, counter, same);
        if (converted)
            bsp_cvdel(converted);
        if (edge < 0)
            return -1;
        counter += 10;
        oriented.push_back(counter);
        std::fprintf(file, "#%d=ORIENTED_EDGE('',*,*,#%d,%s);\n", counter, edge,
                     same ? ".T." : ".F.");
    }
    counter += 10;
    const int edgeLoop = counter;
    std::string text = "#" + std::to_string(edgeLoop) + "=EDGE_LOOP('',(";
    for (std::size_t i = 0; i < oriented.size(); ++i)
        text += (i ? ",#" : "#") + std::to_string(oriented[i]);
    text += "));\n";
    std::fputs(text.c_str(), file);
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
