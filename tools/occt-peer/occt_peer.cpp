// occt-peer FILE: reads an IGES (.igs, .iges) or STEP (.stp, .step) file
// with Open CASCADE and prints what it found. The first line is
//   entities=N roots=R shapes=S types=T:C,T:C,... box=X0 Y0 Z0 X1 Y1 Z1
// (T:C the count C of entities of type T: the IGES type number, in number
// order, or the STEP entity's class name; the box of the transferred shapes
// without tolerances, "box=void" when empty). Then one line per edge of the
// transferred shapes:
//   edge=X0 Y0 Z0 X1 Y1 Z1
// with the points at the start and end of the edge's curve, and last
//   check=faces=F shells=H solids=S valid=V
// with the faces, shells and solids of the transferred shapes and V 1 when
// Open CASCADE's shape checker finds the whole shape valid, else 0, then
//   mass=area=A volume=V
// the area of every face and the volume of every solid (GProp); where the
// shapes hold faces but no solid (IGES faces), the faces sewn together:
//   sewn=free=F volume=V
// with F the free edges of the sewn faces (0: they close) and V the volume
// their shells enclose, then one line per free edge with 33 points along it
// from its start to its end:
//   free-edge=X Y Z X Y Z ...
// After it,
// for an IGES file, one line per string of each general note (212) in the
// order of the file:
//   note=X Y Z WIDTH HEIGHT ANGLE
// (its start point, box width and height, and rotation in radians), one line
// per edge with the kind of its curve and its box:
//   curve=KIND X0 Y0 Z0 X1 Y1 Z1
// (KIND line, circle or other), and last what Open CASCADE's check of the
// file's entities reports:
//   loadcheck=fails=F warnings=W
// Exit 0
// when the file was read, 1 when it was not, 2 on wrong use.
// occt-peer --edge-box FILE: the same, but the box also holds every edge's
// own 3D curve. Open CASCADE boxes a face by its surface over the face's
// (u, v) range and leaves out its edges' 3D curves, which a file may place
// off the surface by up to their tolerance; a model boxed by its edge
// curves is compared with this box.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <GeomAbs_CurveType.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESDimen_GeneralNote.hxx>
#include <Interface_Check.hxx>
#include <Interface_CheckIterator.hxx>
#include <Interface_CheckTool.hxx>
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

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

namespace {

bool HasExtension(std::string path, const char* ext) {
    for (char& c : path)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string tail = ext;
    return path.size() >= tail.size() &&
           path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

// The notes, the edges' curves and the entity check of an IGES file.
void ReportIges(const Handle(Interface_InterfaceModel) & model, XSControl_Reader& reader,
                int shapes) {
    const int count = model.IsNull() ? 0 : model->NbEntities();
    for (int i = 1; i <= count; ++i) {
        Handle(IGESDimen_GeneralNote) note =
            Handle(IGESDimen_GeneralNote)::DownCast(model->Value(i));
        if (note.IsNull())
            continue;
        for (int k = 1; k <= note->NbStrings(); ++k) {
            const gp_Pnt p = note->StartPoint(k);
            std::printf("note=%.17g %.17g %.17g %.17g %.17g %.17g\n", p.X(), p.Y(), p.Z(),
                        note->BoxWidth(k), note->BoxHeight(k), note->RotationAngle(k));
        }
    }
    for (int s = 1; s <= shapes; ++s) {
        for (TopExp_Explorer e(reader.Shape(s), TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge))
                continue;
            const GeomAbs_CurveType type = BRepAdaptor_Curve(edge).GetType();
            Bnd_Box box;
            BRepBndLib::AddOptimal(edge, box, Standard_False, Standard_False);
            double x0, y0, z0, x1, y1, z1;
            box.Get(x0, y0, z0, x1, y1, z1);
            std::printf("curve=%s %.17g %.17g %.17g %.17g %.17g %.17g\n",
                        type == GeomAbs_Line     ? "line"
                        : type == GeomAbs_Circle ? "circle"
                                                 : "other",
                        x0, y0, z0, x1, y1, z1);
        }
    }
    int fails = 0, warnings = 0;
    if (!model.IsNull()) {
        Interface_CheckTool tool(model);
        Interface_CheckIterator checks = tool.CompleteCheckList();
        for (checks.Start(); checks.More(); checks.Next()) {
            fails += checks.Value()->NbFails();
            warnings += checks.Value()->NbWarnings();
        }
    }
    std::printf("loadcheck=fails=%d warnings=%d\n", fails, warnings);
}

// The faces of the shapes sewn at a millionth of their size: the free
// edges left and the volume the sewn shells enclose.
void ReportSewn(XSControl_Reader& reader, int shapes) {
    Bnd_Box box;
    for (int s = 1; s <= shapes; ++s)
        BRepBndLib::Add(reader.Shape(s), box);
    if (box.IsVoid())
        return;
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    const double size = std::hypot(x1 - x0, y1 - y0, z1 - z0);
    BRepBuilderAPI_Sewing sewing(1e-6 * size);
    for (int s = 1; s <= shapes; ++s)
        for (TopExp_Explorer e(reader.Shape(s), TopAbs_FACE); e.More(); e.Next())
            sewing.Add(e.Current());
    sewing.Perform();
    double volume = 0.0;
    for (TopExp_Explorer e(sewing.SewedShape(), TopAbs_SHELL); e.More(); e.Next()) {
        GProp_GProps props;
        BRepGProp::VolumeProperties(e.Current(), props);
        volume += std::fabs(props.Mass());
    }
    std::printf("sewn=free=%d volume=%.17g\n", sewing.NbFreeEdges(), volume);
    for (int i = 1; i <= sewing.NbFreeEdges(); ++i) {
        const TopoDS_Shape free = sewing.FreeEdge(i);
        if (free.IsNull() || free.ShapeType() != TopAbs_EDGE)
            continue;
        BRepAdaptor_Curve curve(TopoDS::Edge(free));
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        std::printf("free-edge=");
        for (int k = 0; k <= 32; ++k) {
            const gp_Pnt p = curve.Value(t0 + (t1 - t0) * k / 32.0);
            std::printf("%s%.17g %.17g %.17g", k ? " " : "", p.X(), p.Y(), p.Z());
        }
        std::printf("\n");
    }
}

int Run(const char* path, bool edgeBox) {
    const bool step = HasExtension(path, ".stp") || HasExtension(path, ".step");
    IGESControl_Reader iges;
    STEPControl_Reader stepReader;
    XSControl_Reader& reader =
        step ? static_cast<XSControl_Reader&>(stepReader) : static_cast<XSControl_Reader&>(iges);
    if (reader.ReadFile(path) != IFSelect_RetDone) {
        std::fprintf(stderr, "occt-peer: cannot read %s\n", path);
        return 1;
    }
    Handle(Interface_InterfaceModel) model = reader.Model();
    std::map<int, int> numbered;
    std::map<std::string, int> named;
    const int count = model.IsNull() ? 0 : model->NbEntities();
    for (int i = 1; i <= count; ++i) {
        Handle(Standard_Transient) e = model->Value(i);
        Handle(IGESData_IGESEntity) ig = Handle(IGESData_IGESEntity)::DownCast(e);
        if (!ig.IsNull())
            ++numbered[ig->TypeNumber()];
        else
            ++named[e.IsNull() ? "null" : e->DynamicType()->Name()];
    }

    const int roots = reader.NbRootsForTransfer();
    reader.TransferRoots();
    const int shapes = reader.NbShapes();

    std::printf("entities=%d roots=%d shapes=%d types=", count, roots, shapes);
    bool first = true;
    for (const auto& [type, n] : numbered) {
        std::printf("%s%d:%d", first ? "" : ",", type, n);
        first = false;
    }
    for (const auto& [type, n] : named) {
        std::printf("%s%s:%d", first ? "" : ",", type.c_str(), n);
        first = false;
    }
    Bnd_Box box;
    if (shapes > 0)
        BRepBndLib::AddOptimal(reader.OneShape(), box, Standard_False, Standard_False);
    if (shapes > 0 && edgeBox)
        for (TopExp_Explorer e(reader.OneShape(), TopAbs_EDGE); e.More(); e.Next())
            if (!BRep_Tool::Degenerated(TopoDS::Edge(e.Current())))
                BRepBndLib::AddOptimal(e.Current(), box, Standard_False, Standard_False);
    if (box.IsVoid()) {
        std::printf(" box=void\n");
    } else {
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        std::printf(" box=%.17g %.17g %.17g %.17g %.17g %.17g\n", x0, y0, z0, x1, y1, z1);
    }
    for (int s = 1; s <= shapes; ++s) {
        for (TopExp_Explorer e(reader.Shape(s), TopAbs_EDGE); e.More(); e.Next()) {
            const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
            if (BRep_Tool::Degenerated(edge))
                continue;
            BRepAdaptor_Curve curve(edge);
            const gp_Pnt a = curve.Value(curve.FirstParameter());
            const gp_Pnt b = curve.Value(curve.LastParameter());
            std::printf("edge=%.17g %.17g %.17g %.17g %.17g %.17g\n", a.X(), a.Y(), a.Z(), b.X(),
                        b.Y(), b.Z());
        }
    }
    int faces = 0, shells = 0, solids = 0;
    bool valid = shapes > 0;
    for (int s = 1; s <= shapes; ++s) {
        const TopoDS_Shape shape = reader.Shape(s);
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
            ++faces;
        for (TopExp_Explorer e(shape, TopAbs_SHELL); e.More(); e.Next())
            ++shells;
        for (TopExp_Explorer e(shape, TopAbs_SOLID); e.More(); e.Next())
            ++solids;
        valid = valid && BRepCheck_Analyzer(shape).IsValid();
    }
    std::printf("check=faces=%d shells=%d solids=%d valid=%d\n", faces, shells, solids,
                valid ? 1 : 0);
    double area = 0.0, volume = 0.0;
    for (int s = 1; s <= shapes; ++s) {
        GProp_GProps faceProps;
        BRepGProp::SurfaceProperties(reader.Shape(s), faceProps);
        area += faceProps.Mass();
        for (TopExp_Explorer e(reader.Shape(s), TopAbs_SOLID); e.More(); e.Next()) {
            GProp_GProps solidProps;
            BRepGProp::VolumeProperties(e.Current(), solidProps);
            volume += solidProps.Mass();
        }
    }
    std::printf("mass=area=%.17g volume=%.17g\n", area, volume);
    if (solids == 0 && faces > 0)
        ReportSewn(reader, shapes);
    if (!step)
        ReportIges(model, reader, shapes);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
#if defined(__SANITIZE_ADDRESS__)
    // Open CASCADE keeps blocks of its own allocator to the end of the
    // process; a sanitizer build of this helper must not report them as
    // leaks, even when the caller's environment asks for leak checks.
    __lsan_disable();
#endif
    const bool edgeBox = argc == 3 && std::string(argv[1]) == "--edge-box";
    if (argc != 2 && !edgeBox) {
        std::fprintf(stderr, "usage: occt-peer [--edge-box] FILE.igs|FILE.stp\n");
        return 2;
    }
    // The reader's own traces would mix with the report.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
    try {
        return Run(argv[argc - 1], edgeBox);
    } catch (const Standard_Failure& failure) {
        std::fprintf(stderr, "occt-peer: %s\n", failure.GetMessageString());
        return 1;
    }
}
