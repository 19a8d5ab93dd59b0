// The STEP records of the NURBS face.
#include "knotform/VcNurbSf.h"

#include <cmath>
#include <string>
#include <vector>

#include "KfIges.h"
#include "KfStepFace.h"
#include "massform/VcLoop.h"
#include "knotform/VcStepShell.h"

namespace {

// Distinct knot values and their multiplicities.
void Knots(const VK_ARRAY1D<double>* k, std::string& mults, std::string& values) {
    mults = "(";
    values = "(";
    for (int i = 0; i <= k->last;) {
        int j = i;
        while (j + 1 <= k->last && k->data[j + 1] == k->data[i])
            ++j;
        if (i) {
            mults += ",";
            values += ",";
        }
        mults += std::to_string(j - i + 1);
        values += VcStepShell::Real(k->data[i]);
        i = j + 1;
    }
    mults += ")";
    values += ")";
}

bool KnotsOk(const VK_ARRAY1D<double>* k, int count, int degree) {
    if (!k || !k->data || degree < 1 || k->last + 1 != count + degree + 1)
        return false;
    for (int i = 0; i <= k->last; ++i)
        if (!std::isfinite(k->data[i]) || (i && k->data[i] < k->data[i - 1]))
            return false;
    return k->data[degree] < k->data[count];
}

} // namespace

int VcNurbSf::SaveSTEPBound(FILE* file, short innerFlag, int innerIndex, int& counter) {
    if (innerFlag == 0)
        return knotform::detail::StepBound(file, outerLoop, true, counter);
    if (innerIndex < 0 || innerIndex >= innerCount || !innerLoops)
        return -1;
    return knotform::detail::StepBound(file, innerLoops[innerIndex], false, counter);
}

short VcNurbSf::SaveAsSTEP(FILE* file, VcList* faces, int& counter) {
    if (!file || !surface || !surface->net || !surface->net->rows || !outerLoop)
        return 1;
    const auto* net = surface->net;
    const int rows = net->lastRow + 1, cols = net->lastCol + 1;
    if (rows < 2 || cols < 2 || !KnotsOk(surface->knotsU, rows, surface->degreeU) ||
        !KnotsOk(surface->knotsV, cols, surface->degreeV))
        return 1;
    bool rational = false;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) {
            const VK_CPOINT& c = net->rows[i][j];
            if (!std::isfinite(c.x) || !std::isfinite(c.y) ||
                (c.z != VK_NO_Z && !std::isfinite(c.z)))
                return 1;
            if (c.w != VK_NO_WEIGHT) {
                if (!(c.w > 0.0 && std::isfinite(c.w)))
                    return 1;
                rational = rational || c.w != 1.0;
            }
        }
    knotform::detail::StepShellFor shell(file);
    std::string list = "(";
    for (int i = 0; i < rows; ++i) {
        list += i ? ",(" : "(";
        for (int j = 0; j < cols; ++j) {
            const VK_CPOINT& c = net->rows[i][j];
            const bool w = c.w != VK_NO_WEIGHT;
            const double z = c.z == VK_NO_Z ? 0.0 : c.z;
            counter += 10;
            std::fprintf(file, "#%d=CARTESIAN_POINT('',%s);\n", counter,
                         VcStepShell::Triple(w ? c.x / c.w : c.x, w ? c.y / c.w : c.y,
                                             w && c.z != VK_NO_Z ? z / c.w : z)
                             .c_str());
            list += (j ? ",#" : "#") + std::to_string(counter);
        }
        list += ")";
    }
    list += ")";
    // The u and v multiplicities, then the u and v knots.
    std::string mu, ku, mv, kv;
    Knots(surface->knotsU, mu, ku);
    Knots(surface->knotsV, mv, kv);
    const std::string knots = mu + "," + mv + "," + ku + "," + kv;
    counter += 10;
    const int number = counter;
    if (!rational) {
        std::fprintf(file,
                     "#%d=B_SPLINE_SURFACE_WITH_KNOTS('',%d,%d,%s,.UNSPECIFIED.,.F.,.F.,.F.,%s,"
                     ".UNSPECIFIED.);\n",
                     number, surface->degreeU, surface->degreeV, list.c_str(), knots.c_str());
    } else {
        std::string weights = "(";
        for (int i = 0; i < rows; ++i) {
            weights += i ? ",(" : "(";
            for (int j = 0; j < cols; ++j) {
                const double w = net->rows[i][j].w;
                weights += (j ? "," : "") + VcStepShell::Real(w == VK_NO_WEIGHT ? 1.0 : w);
            }
            weights += ")";
        }
        weights += ")";
        std::fprintf(file,
                     "#%d=(BOUNDED_SURFACE()B_SPLINE_SURFACE(%d,%d,%s,.UNSPECIFIED.,.F.,.F.,.F.)"
                     "\nB_SPLINE_SURFACE_WITH_KNOTS(%s,.UNSPECIFIED.)\nGEOMETRIC_REPRESENTATION_"
                     "ITEM()RATIONAL_B_SPLINE_SURFACE(%s)\nREPRESENTATION_ITEM('')SURFACE());\n",
                     number, surface->degreeU, surface->degreeV, list.c_str(), knots.c_str(),
                     weights.c_str());
    }
    // The face keeps the surface's own normal as its outside.
    return knotform::detail::StepFace(file, this, number, true, faces, counter) < 0 ? 1 : 0;
}

// ---- IGES ----

namespace knotform::detail {

// The trimmed surface (144) over the surface record and the loops; the
// counters are left as they were when nothing could be written.
uint32_t WriteIgesTrimmed(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const VK_SURFACE* surface, VcLoop* outer,
                          const std::vector<VcLoop*>& inner, massform::IgesEntry entry,
                          bool natural) {
    if (!dir || !param || !outer || !IgesSurfaceOk(surface))
        return 0;
    const char* dependent = massform::kIgesDependentStatus;
    const uint32_t S = WriteIgesBSplineSurface(dir, param, surface, dependent, &dirSeq, &paramSeq);
    if (S == 0)
        return 0;
    // An outer loop without length (a whole sphere's pole) leaves the
    // surface's own boundary as the face's.
    const bool bounded = !natural && LoopHasLength(outer);
    std::vector<uint32_t> loops;
    loops.push_back(bounded ? outer->ExportToIges(dir, param, dirSeq, paramSeq, dependent, S) : 0);
    for (VcLoop* l : inner)
        loops.push_back(l->ExportToIges(dir, param, dirSeq, paramSeq, dependent, S));
    massform::IgesLines lines;
    std::vector<std::string> items = {"144", massform::Int(S), bounded ? "1" : "0",
                                      massform::Int(static_cast<long long>(inner.size()))};
    for (uint32_t l : loops)
        items.push_back(massform::Int(l));
    for (std::size_t i = 0; i < items.size(); ++i)
        lines.Pack(items[i] + (i + 1 < items.size() ? "," : ";"), 62);
    entry.type = 144;
    entry.label = "TRIMSF";
    return massform::WriteIges(dir, param, dirSeq, paramSeq, entry, lines);
}

} // namespace knotform::detail

uint32_t VcNurbSf::ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                const char* status, uint32_t) {
    std::vector<VcLoop*> inner;
    for (int i = 0; i < innerCount; ++i)
        if (innerLoops && innerLoops[i])
            inner.push_back(innerLoops[i]);
    return knotform::detail::WriteIgesTrimmed(
        dir, param, dirSeq, paramSeq, surface, outerLoop, inner,
        massform::EntryOf(this, 144, "TRIMSF", status ? status : massform::kIgesStatus));
}
