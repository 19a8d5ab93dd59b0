#include "StepWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <map>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcList.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvplatform/DvSafeFile.h"
#include "knotform/VcNurbSf.h"
#include "knotform/VcPrimSf.h"
#include "knotform/VcStepShell.h"
#include "corvane/VgReaderKit.h"
#include "corvane/VcListWalk.h"
#include "tessaline/VcFacetList.h"
#include "part21/writer.h"

namespace partcourier::detail {

namespace {

std::vector<void*> Items(const VcList* list) {
    std::vector<void*> out;
    VgForEach<void>(list, [&](void* e) {
        if (e)
            out.push_back(e);
    });
    return out;
}

void Line(std::FILE* f, const std::string& s) {
    std::fwrite(s.data(), 1, s.size(), f);
    std::fputc('\n', f);
}

std::string Ref(int n) {
    return "#" + std::to_string(n);
}

std::string Refs(const std::vector<int>& ids) {
    std::string s = "(";
    for (std::size_t i = 0; i < ids.size(); ++i)
        s += (i ? "," : "") + Ref(ids[i]);
    return s + ")";
}

void Header(std::FILE* f, const std::string& name, const std::string& stamp) {
    using partcourier::p21::Writer;
    Line(f, "ISO-10303-21;");
    Line(f, "HEADER;");
    Line(f, "");
    Line(f, "FILE_DESCRIPTION ((''),'2;1');");
    Line(f, "FILE_NAME (");
    Line(f, Writer::QuoteString(name) + ",");
    Line(f, Writer::QuoteString(stamp) + ",");
    Line(f, "('Dravelin4 User'),");
    Line(f, "('Corlenz KVT'),");
    Line(f, "'Dravelin4 STEP Exporter ver.1.0b',");
    Line(f, "'',");
    Line(f, "'');");
    Line(f, "FILE_SCHEMA(('CONFIG_CONTROL_DESIGN'));");
    Line(f, "ENDSEC;");
    Line(f, "");
    Line(f, "DATA;");
    Line(f, "#10 = (LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI., .METRE.));");
    Line(f, "#20 = LENGTH_MEASURE_WITH_UNIT(LENGTH_MEASURE(25.4),#10);");
    Line(f, "#30 = DIMENSIONAL_EXPONENTS(1., 0., 0., 0., 0., 0., 0.);");
    // #40 and #80 are the units the faceted shapes' contexts name: they are
    // the model's own millimetre and radian, not inch and degree, so that
    // every shape of the file reads in the unit its numbers are in, and no
    // degree unit misleads a reader that looks for one anywhere in a file.
    Line(f, "#40 = (LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI., .METRE.));");
    Line(f, "#50 = (NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($, .RADIAN.));");
    Line(f, "#60 = PLANE_ANGLE_MEASURE_WITH_UNIT(PLANE_ANGLE_MEASURE(0.0174532925), #50);");
    Line(f, "#70 = DIMENSIONAL_EXPONENTS(0., 0., 0., 0., 0., 0., 0.);");
    Line(f, "#80 = (NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($, .RADIAN.));");
    Line(f, "#90 = (NAMED_UNIT(*)SI_UNIT($, .STERADIAN.)SOLID_ANGLE_UNIT());");
    Line(f, "#100 = UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(0.000001), #40,'MODEL_ACCURACY', "
            "'Maximum Tolerance applied to model');");
}

// One record numbered counter + 10.
int Record(std::FILE* f, int& counter, const std::string& body) {
    counter += 10;
    Line(f, Ref(counter) + " = " + body);
    return counter;
}

// The shape of one document's faces and the product it belongs to.
void DocumentShape(std::FILE* f, int& counter, const std::vector<int>& faces,
                   const std::vector<VcStepShell::Lump>& lumps, const std::string& productName,
                   int& appContext) {
    // Faces the shells know are grouped as they joined them; any other face
    // stands alone (and open).
    std::map<int, bool> known;
    for (const auto& l : lumps)
        for (int face : l.faces)
            known[face] = true;
    std::vector<VcStepShell::Lump> groups;
    for (const auto& l : lumps) {
        VcStepShell::Lump g{{}, l.closed};
        for (int face : l.faces)
            if (std::find(faces.begin(), faces.end(), face) != faces.end())
                g.faces.push_back(face);
            else
                g.closed = false;
        if (!g.faces.empty())
            groups.push_back(g);
    }
    for (int face : faces)
        if (!known.count(face))
            groups.push_back({{face}, false});

    bool allClosed = !groups.empty();
    for (const auto& g : groups)
        allClosed = allClosed && g.closed;
    std::vector<int> items;
    if (allClosed) {
        for (const auto& g : groups) {
            const int shell = Record(f, counter, "CLOSED_SHELL(''," + Refs(g.faces) + ");");
            items.push_back(Record(f, counter, "MANIFOLD_SOLID_BREP(''," + Ref(shell) + ");"));
        }
    } else {
        std::vector<int> shells;
        for (const auto& g : groups)
            shells.push_back(Record(f, counter,
                                    std::string(g.closed ? "CLOSED_SHELL" : "OPEN_SHELL") + "(''," +
                                        Refs(g.faces) + ");"));
        items.push_back(Record(f, counter, "SHELL_BASED_SURFACE_MODEL(''," + Refs(shells) + ");"));
    }
    const int origin = Record(f, counter, "CARTESIAN_POINT('NONE', (0.0, 0.0, 0.0));");
    Record(f, counter, "VERTEX_POINT( 'NONE', " + Ref(origin) + " );");
    const int z = Record(f, counter, "DIRECTION ( 'NONE',  ( 0.0, 0.0, 1.0 ) );");
    const int x = Record(f, counter, "DIRECTION ( 'NONE',  ( 1.0, 0.0, 0.0 ) );");
    const int place =
        Record(f, counter,
               "AXIS2_PLACEMENT_3D( 'NONE', " + Ref(origin) + ", " + Ref(z) + ", " + Ref(x) + ");");
    items.push_back(place);
    const int rep = Record(f, counter,
                           std::string(allClosed ? "ADVANCED_BREP_SHAPE_REPRESENTATION"
                                                 : "MANIFOLD_SURFACE_SHAPE_REPRESENTATION") +
                               "('None'," + Refs(items) + ", " + Ref(counter + 10) + ");");
    Record(f, counter,
           "( GEOMETRIC_REPRESENTATION_CONTEXT ( 3 ) GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT (( #100 "
           ") ) GLOBAL_UNIT_ASSIGNED_CONTEXT ( ( #10, #50, #90 ) ) REPRESENTATION_CONTEXT ( "
           "'NONE', 'WORKASPACE' ) );");

    // The product the shape belongs to, so that readers find a part.
    if (appContext == 0) {
        appContext = Record(f, counter,
                            "APPLICATION_CONTEXT('configuration controlled 3D designs of "
                            "mechanical parts and assemblies');");
        Record(f, counter,
               "APPLICATION_PROTOCOL_DEFINITION('international standard',"
               "'config_control_design',1994," +
                   Ref(appContext) + ");");
    }
    const std::string name = partcourier::p21::Writer::QuoteString(productName);
    const int mech =
        Record(f, counter, "MECHANICAL_CONTEXT(''," + Ref(appContext) + ",'mechanical');");
    const int product =
        Record(f, counter, "PRODUCT(" + name + "," + name + ",'',(" + Ref(mech) + "));");
    const int formation = Record(f, counter,
                                 "PRODUCT_DEFINITION_FORMATION_WITH_SPECIFIED_SOURCE('','',#" +
                                     std::to_string(product) + ",.NOT_KNOWN.);");
    const int design = Record(f, counter, "DESIGN_CONTEXT(''," + Ref(appContext) + ",'design');");
    const int definition = Record(
        f, counter, "PRODUCT_DEFINITION('design',''," + Ref(formation) + "," + Ref(design) + ");");
    const int shape =
        Record(f, counter, "PRODUCT_DEFINITION_SHAPE('',''," + Ref(definition) + ");");
    Record(f, counter, "SHAPE_DEFINITION_REPRESENTATION(" + Ref(shape) + "," + Ref(rep) + ");");
}

// The words for a face the file cannot hold; empty for an entity that is no
// face (curves and texts have no place in the file's shapes).
std::string FaceKind(VcEntity* e) {
    if (auto* prim = dynamic_cast<VcPrimSf*>(e)) {
        static const char* const kKinds[] = {"plane",
                                             "cylinder",
                                             "cone",
                                             "sphere",
                                             "torus",
                                             "elliptic cone",
                                             "elliptic cylinder",
                                             "degenerate torus"};
        return prim->kind >= VD_PRIM_PLANE && prim->kind <= VD_PRIM_DEGENTORUS
                   ? std::string(kKinds[prim->kind - 1]) + " face"
                   : "analytic face without a surface";
    }
    if (dynamic_cast<VcNurbSf*>(e))
        return "NURBS face";
    if (dynamic_cast<VcFacetList*>(e))
        return "mesh";
    if (dynamic_cast<VcSurface*>(e))
        return "surface";
    return {};
}

// The visible entities of the list; the faces directly in one list (a
// document or a group) share a shell, so that the parts an assembly places
// apart, or on top of each other, stay apart. A face whose writer fails, or
// that writes no face record, is counted under its kind.
void WriteEntities(std::FILE* f, VcList* list, VcList& faces, int& counter,
                   std::vector<VcStepShell::Lump>& lumps, StepSaveReport& report) {
    VcStepShell shell(f);
    for (void* e : Items(list)) {
        auto* entity = static_cast<VcEntity*>(e);
        if (entity->visible != 1)
            continue;
        if (auto* group = dynamic_cast<VcGroup*>(entity)) {
            WriteEntities(f, group->GetEntList(), faces, counter, lumps, report);
            continue;
        }
        const int before = faces.GetSize();
        const short written = entity->SaveAsSTEP(f, &faces, counter);
        const std::string kind = FaceKind(entity);
        if (kind.empty())
            continue;
        // A mesh writes its own faceted records, outside the face list.
        const bool made = written == 0 && (faces.GetSize() > before || kind == "mesh");
        if (made)
            ++report.written;
        else
            ++report.leftOut[kind];
    }
    for (VcStepShell::Lump& l : shell.Lumps())
        lumps.push_back(std::move(l));
}

} // namespace

std::string StepTargetName(const std::string& path) {
    return path.find(".stp") == std::string::npos ? path + ".stp" : path;
}

std::string StepNameField(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base.resize(dot);
    if (base.size() > 255) {
        std::size_t n = 255;
        while (n > 0 && (static_cast<unsigned char>(base[n]) & 0xC0) == 0x80)
            --n;
        base.resize(n);
    }
    return base;
}

std::string StepTimeStamp(const std::tm& t, long offset) {
    const char sign = offset < 0 ? '-' : '+';
    const long a = offset < 0 ? -offset : offset;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d-%d-%dT%d:%d:%d%c%02ld:%02ld", t.tm_year + 1900, t.tm_mon + 1,
                  t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, sign, a / 3600, (a / 60) % 60);
    return buf;
}

std::string StepSaveReport::Text() const {
    int missing = 0;
    std::string kinds;
    for (const auto& [kind, n] : leftOut) {
        missing += n;
        kinds += (kinds.empty() ? "" : ", ") + std::to_string(n) + " " + kind +
                 (n == 1               ? ""
                  : kind.back() == 'h' ? "es"
                                       : "s");
    }
    if (missing == 0)
        return {};
    return std::to_string(missing) + " of " + std::to_string(missing + written) +
           " faces cannot be written as STEP (" + kinds + "); the file is not saved";
}

short WriteStepFile(std::FILE* f, const std::string& nameField, const std::string& timeStamp,
                    VcModel* model, StepSaveReport* report) {
    StepSaveReport own;
    StepSaveReport& r = report ? *report : own;
    if (!f)
        return kStepNotWritten;
    Header(f, nameField, timeStamp);
    int counter = 110;
    int appContext = 0;
    int document = 0;
    for (void* d : Items(model ? &model->files : nullptr)) {
        auto* doc = static_cast<VcFile*>(d);
        VcList faces;
        std::vector<int> numbers;
        std::vector<VcStepShell::Lump> lumps;
        WriteEntities(f, doc->entList, faces, counter, lumps, r);
        for (void* n : Items(&faces))
            numbers.push_back(*static_cast<int*>(n));
        if (!numbers.empty()) {
            ++document;
            const std::string product =
                document == 1 ? nameField : nameField + " (" + std::to_string(document) + ")";
            DocumentShape(f, counter, numbers, lumps, product, appContext);
        }
        for (void* n : Items(&faces))
            delete static_cast<int*>(n);
        faces.RemoveAll();
    }
    if (!r.leftOut.empty())
        return kStepFacesLeftOut;
    if (counter == 110)
        return kStepNothing;
    Line(f, "ENDSEC;");
    Line(f, "END-ISO-10303-21;");
    return std::ferror(f) ? kStepNotWritten : kStepSaved;
}

} // namespace partcourier::detail

DV_PLUGIN_ENTRY(SaveSTEP)(char* path, int /*mode*/, VcModel* model) {
    using namespace partcourier::detail;
    if (!path || !*path)
        return kStepNotWritten;
    try {
        // A new name: the caller's buffer is only read.
        const std::string target = StepTargetName(path);
        dvp::SafeFile file(target.c_str());
        std::FILE* f = file.IsOpen() ? file.Stream() : nullptr;
        if (!f)
            return kStepNotWritten;
        std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        StepSaveReport report;
        const short result = WriteStepFile(f, StepNameField(target),
                                           StepTimeStamp(local, local.tm_gmtoff), model, &report);
        if (result == kStepFacesLeftOut)
            VgTraceLoad("partcourier", target.c_str(), report.Text());
        if (result != kStepSaved)
            return result; // the temporary file goes with the SafeFile
        return file.Commit() ? kStepSaved : kStepNotWritten;
    } catch (const std::exception&) {
        return kStepNotWritten;
    }
}
