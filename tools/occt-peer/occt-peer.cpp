// occt-peer FILE: reads an IGES (.igs, .iges) or STEP (.stp, .step) file with
// Open CASCADE and prints, one item a line:
//   status=OK | status=FAIL <reason>
//   entities=N
//   type=T count=C         (IGES: the entity type number, form appended as
//                           T.F when not 0; STEP: the entity's type name)
//   roots=R shapes=S edges=E
//   box=X0 Y0 Z0 X1 Y1 Z1  (of the transferred shapes; "box=empty" if none)
//   edge=X0 Y0 Z0 X1 Y1 Z1 (start and end point of each edge's curve)
// Exit 0 when the file was read and transferred, 1 otherwise.
#include <cstdio>
#include <map>
#include <string>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <Interface_InterfaceModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <XSControl_Reader.hxx>
#include <gp_Pnt.hxx>

namespace {

bool EndsWith(std::string s, const std::string& tail) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string TypeOf(const Handle(Standard_Transient) & entity) {
    Handle(IGESData_IGESEntity) iges = Handle(IGESData_IGESEntity)::DownCast(entity);
    if (!iges.IsNull()) {
        std::string t = std::to_string(iges->TypeNumber());
        if (iges->FormNumber() != 0)
            t += "." + std::to_string(iges->FormNumber());
        return t;
    }
    return entity.IsNull() ? "null" : entity->DynamicType()->Name();
}

int Run(const char* path) {
    const bool iges = EndsWith(path, ".igs") || EndsWith(path, ".iges");
    const bool step = EndsWith(path, ".stp") || EndsWith(path, ".step");
    if (!iges && !step) {
        std::printf("status=FAIL unknown extension\n");
        return 1;
    }
    IGESControl_Reader igesReader;
    STEPControl_Reader stepReader;
    XSControl_Reader& reader = iges ? static_cast<XSControl_Reader&>(igesReader)
                                    : static_cast<XSControl_Reader&>(stepReader);
    if (reader.ReadFile(path) != IFSelect_RetDone) {
        std::printf("status=FAIL read\n");
        return 1;
    }
    Handle(Interface_InterfaceModel) model = reader.Model();
    std::map<std::string, int> counts;
    const int n = model.IsNull() ? 0 : model->NbEntities();
    for (int i = 1; i <= n; ++i)
        ++counts[TypeOf(model->Value(i))];

    const int roots = reader.TransferRoots();
    const int shapes = reader.NbShapes();
    std::printf("status=OK\n");
    std::printf("entities=%d\n", n);
    for (const auto& [type, count] : counts)
        std::printf("type=%s count=%d\n", type.c_str(), count);
    int edges = 0;
    Bnd_Box box;
    std::string edgeLines;
    char line[256];
    for (int s = 1; s <= shapes; ++s) {
        const TopoDS_Shape shape = reader.Shape(s);
        BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
        for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge))
                continue;
            BRepAdaptor_Curve curve(edge);
            const gp_Pnt a = curve.Value(curve.FirstParameter());
            const gp_Pnt b = curve.Value(curve.LastParameter());
            std::snprintf(line, sizeof line, "edge=%.9f %.9f %.9f %.9f %.9f %.9f\n", a.X(), a.Y(),
                          a.Z(), b.X(), b.Y(), b.Z());
            edgeLines += line;
            ++edges;
        }
    }
    std::printf("roots=%d shapes=%d edges=%d\n", roots, shapes, edges);
    if (box.IsVoid()) {
        std::printf("box=empty\n");
    } else {
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        std::printf("box=%.9f %.9f %.9f %.9f %.9f %.9f\n", x0, y0, z0, x1, y1, z1);
    }
    std::fputs(edgeLines.c_str(), stdout);
    return roots > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: occt-peer FILE.igs|FILE.stp\n");
        return 2;
    }
    // Keep OCCT's own traces off stdout, which carries the report.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    try {
        return Run(argv[1]);
    } catch (const Standard_Failure& failure) {
        std::printf("status=FAIL %s\n", failure.GetMessageString());
        return 1;
    }
}
