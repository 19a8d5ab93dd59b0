// occt-seeds FOLDER: writes small STEP and IGES files with Open CASCADE's
// writers into FOLDER, as fuzz seeds of the STEP and IGES readers: planar,
// cylindrical, conical, spherical and toroidal faces, a solid with a hole,
// a B-spline face swept into a solid, and an assembly of a coloured part
// placed twice. Built and run by peer-seeds.sh, never by the build.
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRep_Builder.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPControl_Writer.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shape.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_Color.hxx> // and the colour type it holds
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax2.hxx>
#include <gp_Trsf.hxx>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Cuts the cylinder out of the box and returns the result of the cut, a block with one round hole
// through its full height.
TopoDS_Shape HoledBlock() {
    TopoDS_Shape block = BRepPrimAPI_MakeBox(40.0, 30.0, 10.0).Shape();
    // The cylinder starts at z = -1 and is 12 tall, so it spans -1 to 11 and passes the block's 0
    // to 10 at both ends. Ending it flush would make its caps coincide with the block's faces, a
    // delicate case for a boolean cut.
    TopoDS_Shape hole =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 15, -1), gp::DZ()), 6.0, 12.0).Shape();
    return BRepAlgoAPI_Cut(block, hole).Shape();
}

// Three separate solids in one compound, spaced along x so that none touch: the sphere covers -5
// to 5, the cone 16 to 24, the torus 32.5 to 47.5.
TopoDS_Shape Primitives() {
    BRep_Builder b;
    TopoDS_Compound c;
    // The compound is null until this call, so it has to come before the first Add.
    b.MakeCompound(c);
    b.Add(c, BRepPrimAPI_MakeSphere(gp_Pnt(0, 0, 0), 5.0).Shape());
    // The radius falls from 4 to 1 instead of 0, which gives the cone a flat top face and no apex.
    b.Add(c, BRepPrimAPI_MakeCone(gp_Ax2(gp_Pnt(20, 0, 0), gp::DZ()), 4.0, 1.0, 8.0).Shape());
    b.Add(c, BRepPrimAPI_MakeTorus(gp_Ax2(gp_Pnt(40, 0, 0), gp::DZ()), 6.0, 1.5).Shape());
    return c;
}

// A B-spline face swept into a solid: B-spline edges, extrusion surfaces.
TopoDS_Shape Freeform() {
    // Both index ranges run from 1 to 4 inclusive, matching the loops below.
    TColgp_Array2OfPnt grid(1, 4, 1, 4);
    for (int i = 1; i <= 4; ++i)
        for (int j = 1; j <= 4; ++j)
            grid.SetValue(i, j, gp_Pnt(10.0 * i, 10.0 * j, 3.0 * std::sin(i) * std::cos(j)));
    // The surface is fitted to the 16 points within a tolerance. Their heights stay within 3 of z
    // = 0; at i = j = 1 the height is about 1.36.
    Handle(Geom_BSplineSurface) surface = GeomAPI_PointsToBSplineSurface(grid).Surface();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(surface, 1e-6).Face(), gp_Vec(0, 0, -8))
        .Shape();
}

bool WriteStep(const TopoDS_Shape& shape, const std::string& path, const char* schema) {
    Interface_Static::SetCVal("write.step.schema", schema);
    STEPControl_Writer w;
    // Write runs only when the transfer succeeded, so a failed transfer leaves no new file.
    return w.Transfer(shape, STEPControl_AsIs) == IFSelect_RetDone &&
           w.Write(path.c_str()) == IFSelect_RetDone;
}

// The brep argument picks how solids are written: 0 as separate trimmed faces, 1 as IGES B-rep
// entities. Lengths are in millimetres.
bool WriteIges(const TopoDS_Shape& shape, const std::string& path, int brep) {
    IGESControl_Writer w("MM", brep);
    if (!w.AddShape(shape))
        return false;
    // Completes the model once the last shape has been added, hence its place between AddShape and
    // Write.
    w.ComputeModel();
    return w.Write(path.c_str());
}

// A part (the holed block, red) placed twice under one assembly.
bool WriteAssembly(const std::string& path) {
    Handle(XCAFApp_Application) app = XCAFApp_Application::GetApplication();
    Handle(TDocStd_Document) doc;
    app->NewDocument("MDTV-XCAF", doc);
    Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(doc->Main());
    Handle(XCAFDoc_ColorTool) colours = XCAFDoc_DocumentTool::ColorTool(doc->Main());
    // The false keeps the block a single part instead of having it split into an assembly.
    TDF_Label part = shapes->AddShape(HoledBlock(), false);
    TDataStd_Name::Set(part, "block");
    colours->SetColor(part, Quantity_Color(0.8, 0.1, 0.1, Quantity_TOC_RGB), XCAFDoc_ColorSurf);
    TDF_Label top = shapes->NewShape();
    TDataStd_Name::Set(top, "pair");
    gp_Trsf moved;
    moved.SetTranslation(gp_Vec(50, 0, 0));
    // Both components refer to the same part label, so the block and its colour are stored once.
    // The second is shifted by 50 along x; with a block 40 long, the copies cover 0 to 40 and 50
    // to 90.
    shapes->AddComponent(top, part, TopLoc_Location());
    shapes->AddComponent(top, part, TopLoc_Location(moved));
    // Rebuilds the assembly's own shape from the components just added, before the transfer reads
    // the document.
    shapes->UpdateAssemblies();
    Interface_Static::SetCVal("write.step.schema", "AP214IS");
    STEPCAFControl_Writer w;
    return w.Transfer(doc, STEPControl_AsIs) && w.Write(path.c_str()) == IFSelect_RetDone;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: occt-seeds FOLDER\n");
        return 2;
    }
    const std::string out = argv[1];
    IGESControl_Controller::Init();
    // The chain stops at the first failure: files already written stay in the folder, and the
    // later ones are not attempted.
    const bool ok = WriteStep(HoledBlock(), out + "/occt-block-ap203.step", "AP203") &&
                    WriteStep(Primitives(), out + "/occt-primitives-ap214.step", "AP214IS") &&
                    WriteStep(Freeform(), out + "/occt-freeform-ap214.step", "AP214IS") &&
                    WriteAssembly(out + "/occt-assembly.step") &&
                    WriteIges(HoledBlock(), out + "/occt-block-faces.igs", 0) &&
                    WriteIges(Primitives(), out + "/occt-primitives-faces.igs", 0) &&
                    WriteIges(Primitives(), out + "/occt-primitives-brep.igs", 1) &&
                    WriteIges(Freeform(), out + "/occt-freeform-faces.igs", 0);
    if (!ok) {
        std::fprintf(stderr, "occt-seeds: a file was not written\n");
        return 1;
    }
    return 0;
}
