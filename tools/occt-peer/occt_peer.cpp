// occt-peer FILE: reads an IGES file with Open CASCADE and prints what it
// found, one line:
//   entities=N roots=R shapes=S types=T:C,T:C,... box=X0 Y0 Z0 X1 Y1 Z1
// (T:C the count C of entities of IGES type T, in type order; the box of
// the transferred shapes without tolerances, "box=void" when empty). Exit
// 0 when the file was read, 1 when it was not, 2 on wrong use.
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <map>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: occt-peer FILE.igs\n");
        return 2;
    }
    // The reader's own traces would mix with the one line of output.
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));

    IGESControl_Reader reader;
    if (reader.ReadFile(argv[1]) != IFSelect_RetDone) {
        std::fprintf(stderr, "occt-peer: cannot read %s\n", argv[1]);
        return 1;
    }
    Handle(IGESData_IGESModel) model = reader.IGESModel();
    std::map<int, int> types;
    const int count = model->NbEntities();
    for (int i = 1; i <= count; ++i)
        ++types[model->Entity(i)->TypeNumber()];

    const int roots = reader.NbRootsForTransfer();
    reader.TransferRoots();
    const int shapes = reader.NbShapes();

    std::printf("entities=%d roots=%d shapes=%d types=", count, roots, shapes);
    bool first = true;
    for (const auto& [type, n] : types) {
        std::printf("%s%d:%d", first ? "" : ",", type, n);
        first = false;
    }
    Bnd_Box box;
    if (shapes > 0)
        BRepBndLib::AddOptimal(reader.OneShape(), box, Standard_False, Standard_False);
    if (box.IsVoid()) {
        std::printf(" box=void\n");
    } else {
        double x0, y0, z0, x1, y1, z1;
        box.Get(x0, y0, z0, x1, y1, z1);
        std::printf(" box=%.17g %.17g %.17g %.17g %.17g %.17g\n", x0, y0, z0, x1, y1, z1);
    }
    return 0;
}
