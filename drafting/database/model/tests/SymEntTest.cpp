// The symbol instance entity: its matrix and factors, its two stored forms
// and undo record read back equal, hostile records refused cleanly, and
// explosion into plain entities that draw the instance's picture.
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PnRoundTrip.h"
#include "SymEntFixture.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

namespace {

using pntest::InkMask;
using pntest::Picture;

// The constructors that take factors want the turn in radians, so they get multiples of this; Set,
// SetRotAngle and RotAngle work in degrees.
constexpr double kPi = std::numbers::pi;

PnGePoint P(double x, double y, double z = 0) {
    return pntest::Pt(x, y, z);
}

// Compares the two rows of three entries a plane placement has, offsets included. A difference
// equal to the tolerance still passes, so a tolerance of 0 asks for entries that compare equal.
bool SameMatrix(const PnGeMatrix& a, const PnGeMatrix& b, double tol = 1e-12) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            if (std::abs(a(r, c) - b(r, c)) > tol)
                return false;
    return true;
}

// Adds to the shared fixture a read that resolves handles against the test's own model. The tests
// that expect a definition or a layer to be found by its handle go through it.
class SymEnt : public pntest::SymEntFixture {
protected:
    // A read with the model's own handle table, as a drawing's load has it.
    std::string ReadMdbInModel(PnDbSymEnt& e, const std::string& bytes) {
        // The model, its stub manager, the class manager and the line type table are all set on
        // the filer before the entity is read. Nothing is caught here: a PnArchiveException goes
        // on to the caller, while lesser problems come back as text, empty when there were none.
        PnMemFile in(bytes.data(), bytes.size());
        PnMdbFiler filer(&in, PnArchive::load);
        filer.SetModel(&model.model);
        filer.SetStubManager(model.model.StubManager());
        model.model.ClassManager()->Init();
        filer.SetClassManager(model.model.ClassManager());
        filer.InitLtypeTable(model.model.LineTypeTable());
        // Declared before the read and alive until the function returns, so it covers the whole
        // MdbSerialize call.
        PnDbRegistrationOff off;
        e.MdbSerialize(&filer);
        return filer.ProblemReport();
    }
};

TEST_F(SymEnt, MatrixAndFactorsAgree) {
    PnDbSymDefTableRecord* l = LShape();
    PnDbSymEnt* e = Inst(l, P(5, 5), 90, 2, 1);
    // Turned by 90 with scales 2 and 1, the x axis becomes (0, 2) and the y axis (-1, 0); these
    // are the first two columns, and the origin (5, 5) is the third.
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(0, -1, 5, 2, 0, 5)));
    EXPECT_DOUBLE_EQ(e->RotAngle(), 90);
    EXPECT_EQ(l->NoReferenced(), 1u);
    // The box is the definition's through the placement.
    PnGePoint lo, hi;
    e->GetMBox(lo, hi);
    // The definition's box is 10 by 5. The y extent 5 turns to the left, giving x from 5 - 5 = 0,
    // and the x extent 10 is doubled upwards, giving y up to 5 + 20 = 25.
    EXPECT_NEAR(lo.x, 0, 1e-9);
    EXPECT_NEAR(hi.y, 25, 1e-9);
    // A setter answers the old value and rebuilds the matrix.
    EXPECT_DOUBLE_EQ(e->SetRotAngle(30), 90);
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(2 * c, -s, 5, 2 * s, c, 5)));
    // _Set keeps the matrix; Set takes degrees.
    const PnGeMatrix kept = e->Matrix();
    e->_Set(P(1, 1), 45, 3, 3, 3);
    EXPECT_TRUE(SameMatrix(e->Matrix(), kept));
    e->Set(P(1, 2), 90, 1, 1, 1);
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(0, -1, 1, 1, 0, 2)));
    // A mirroring matrix gives factors that build it again.
    e->SetMatrix(PnGeMatrix(-2, 0, 3, 0, 2, 4));
    // UpdateMatrix builds the matrix from the factors, so equality afterwards shows that SetMatrix
    // derived them properly. The determinant is -4, so one scale must be negative; the check
    // doesn't care which, as a half turn with the other scale negative gives the same matrix.
    e->UpdateMatrix();
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(-2, 0, 3, 0, 2, 4)));
    // A turn about (10, 0) moves the placement and its factors alike.
    e->Set(P(20, 0), 0, 1, 1, 1);
    // The origin (20, 0) lies 10 to the right of the centre (10, 0) and ends 10 above it, at (10,
    // 10). The matrix is checked first as _Xform left it, then again as rebuilt from the factors,
    // with a wider tolerance for the recovered angle.
    e->_Xform(PnGeMatrix::Rotation(90, P(10, 0)));
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(0, -1, 10, 1, 0, 10)));
    EXPECT_NEAR(e->Origin().x, 10, 1e-9);
    EXPECT_NEAR(e->Origin().y, 10, 1e-9);
    EXPECT_NEAR(e->RotAngle(), 90, 1e-9);
    e->UpdateMatrix();
    EXPECT_TRUE(SameMatrix(e->Matrix(), PnGeMatrix(0, -1, 10, 1, 0, 10), 1e-9));
    // Changing the definition keeps both instance lists right.
    PnDbSymDefTableRecord* other = Def("O", {Line(P(0, 0), P(1, 1))});
    // SetSymDef answers the definition it replaces. The reference counts must move with it, from 1
    // to 0 on the old one and from 0 to 1 on the new one.
    EXPECT_EQ(e->SetSymDef(other, 1), l);
    EXPECT_EQ(l->NoReferenced(), 0u);
    EXPECT_EQ(other->NoReferenced(), 1u);
}

TEST_F(SymEnt, StoredFormsReadBackEqual) {
    PnDbSymDefTableRecord* l = LShape();
    PnDbSymEnt* e = Inst(l, P(7, -3), 33, 1.5, -0.5);
    e->Set(P(7, -3, 2.5), 33, 1.5, -0.5, 4);
    auto* attribs = new PnDbEntList(e);
    attribs->AddObject(Line(P(1, 1), P(2, 2), 5));
    // Built from the 2 by 3 matrix alone, this instance has no height or z scale yet; the Set in
    // the loop gives it 2.5 and 4, values the matrix can't carry.
    PnDbSymEnt withList(nullptr, 1, nullptr, 0.0, 1.0, layer0, l, e->Matrix(), attribs);
    struct Form {
        // One row for each way of storing. The height and z scale survive only in the rows that
        // have both the 3D flag and a version after 2.0; the attribute list survives only in the
        // 3.00 rows, whatever the flag.
        const char* version;
        std::int16_t threeD;
        bool factorsKept, listKept;
    };
    for (const Form& f : {Form{"3.00", 1, true, true}, Form{"3.00", 0, false, true},
                          Form{"2.5", 1, true, false}, Form{"2.0", 1, false, false}}) {
        // Version and 3D flag must be set before writing, and stay the same for the read, because
        // the record's layout depends on them.
        model.model.SetVersion(f.version);
        model.model.Set3DFlag(f.threeD);
        withList.Set(P(7, -3, 2.5), 33, 1.5, -0.5, 4);
        const std::string bytes = pntest::WriteArchive(withList);
        PnDbSymEnt back;
        pntest::ReadArchive(back, bytes);
        EXPECT_EQ(back.SymDef(), l) << f.version;
        EXPECT_TRUE(SameMatrix(back.Matrix(), withList.Matrix(), 0)) << f.version;
        // The angle comes back even where the factors are not kept, since it can be taken from the
        // matrix: the x axis points along 33 degrees, and the mirroring is left to the negative y
        // scale.
        EXPECT_NEAR(back.RotAngle(), 33, 1e-9) << f.version;
        // Where the factors are dropped, the height falls back to 0 and the z scale to 1.
        EXPECT_EQ(back.Origin().z, f.factorsKept ? 2.5 : 0.0) << f.version;
        EXPECT_EQ(back.ScaleZ(), f.factorsKept ? 4.0 : 1.0) << f.version;
        EXPECT_EQ(back.AttribList() && back.AttribList()->GetCount() == 1, f.listKept);
    }
    model.model.SetVersion("3.00");
    model.model.Set3DFlag(0);
    EXPECT_TRUE(model.messages.shown.empty());
    // The MDB form keeps the matrix exactly; the factors come from it, so a
    // setter afterwards rebuilds the same placement.
    const std::string mdb = pntest::WriteMdb(withList, &model.model);
    PnDbSymEnt back;
    EXPECT_EQ(ReadMdbInModel(back, mdb), "");
    EXPECT_EQ(back.SymDef(), l);
    EXPECT_TRUE(SameMatrix(back.Matrix(), withList.Matrix(), 0));
    EXPECT_NEAR(back.RotAngle(), 33, 1e-9);
    EXPECT_NEAR(back.ScaleY(), -0.5, 1e-9);
    ASSERT_TRUE(back.AttribList());
    EXPECT_EQ(back.AttribList()->GetCount(), 1);
    back.SetScaleX(back.ScaleX());
    EXPECT_TRUE(SameMatrix(back.Matrix(), withList.Matrix(), 1e-12));
}

TEST_F(SymEnt, LibraryDefinitionsAreStoredByName) {
    // A library model whose table carries its path.
    const std::string path = "/nonexistent/lib/parts.sym";
    auto* lib = new PnDbModel;
    lib->SetFileName(path);
    auto* table = new PnDbSymDefTable(lib, path);
    lib->SetSymDefTable(table);
    auto* d = new PnDbSymDefTableRecord(nullptr, "Valve", P(0, 0), "", nullptr);
    ASSERT_TRUE(table->Add(d));
    auto* a = new PnDbLayerTableRecord(nullptr, "A", 4);
    ASSERT_TRUE(model.model.LayerTable()->AddLayer(a));
    // With a record to fill, Def ignores the name and does not take the record into the fixture's
    // list, so the table it was added to stays its only holder.
    Def("", {Line(P(0, 0), P(4, 0), 5, nullptr, a)}, d);
    gpDbSystem->AddSymLib(lib);
    model.model.SetVersion("3.00");
    std::string arc;
    {
        // This block ends before the library is deleted, so no instance here still refers to the
        // definition by then. Only the stored bytes outlive it.
        PnDbSymEnt e(nullptr, 1, nullptr, 0.0, 1.0, layer0, d,
                     PnGeMatrix::Translation(PnGeVector(3, 4, 0)), nullptr);
        EXPECT_EQ(e.Path(), path);
        EXPECT_EQ(e.IsExternal(), 1);
        // Before 1.4 even a library's definition is stored by its handle.
        model.model.SetVersion("1.3");
        const std::string old = pntest::WriteArchive(e);
        std::string handle(4, '\0');
        const std::int32_t h = d->Handle();
        std::memcpy(handle.data(), &h, 4);
        // In the old form the path is followed directly by the four bytes of the handle, and the
        // name must not appear anywhere in the record.
        EXPECT_NE(old.find(path + handle), std::string::npos);
        EXPECT_EQ(old.find("Valve"), std::string::npos);
        model.model.SetVersion("3.00");
        arc = pntest::WriteArchive(e);
        // In the newer form the path is followed by the name with its length in front: one byte of
        // 5 for the five letters of "Valve".
        EXPECT_NE(arc.find(path + std::string(1, '\x05') + "Valve"), std::string::npos);
        PnDbSymEnt back;
        pntest::ReadArchive(back, arc);
        EXPECT_EQ(back.SymDef(), d);
        PnDbSymEnt mdbBack;
        ReadMdbInModel(mdbBack, pntest::WriteMdb(e, &model.model));
        EXPECT_EQ(mdbBack.SymDef(), d);
        // An external definition's pieces all go to the instance's layer.
        PnObList pieces;
        ASSERT_EQ(e.Explode(pieces, nullptr), 1);
        ASSERT_EQ(pieces.GetCount(), 1);
        auto* piece = static_cast<PnDbEntity*>(pieces.GetHead());
        // The line was drawn on layer "A" with colour 5. Explosion changes the layer to the
        // instance's and leaves the colour.
        EXPECT_EQ(piece->Layer(), layer0);
        EXPECT_EQ(piece->Color(), 5);
        // Exploded pieces belong to the caller; the list only points at them.
        delete piece;
    }
    EXPECT_TRUE(model.messages.shown.empty());
    // Without the library the definition is reported missing.
    gpDbSystem->DeleteSymLib(lib);
    // The record itself still reads without an exception. The instance just ends up with no
    // definition, a message names the one that was not found, and Draw answers 0.
    PnDbSymEnt lost;
    pntest::ReadArchive(lost, arc);
    EXPECT_EQ(lost.SymDef(), nullptr);
    ASSERT_EQ(model.messages.shown.size(), 1u);
    EXPECT_EQ(model.messages.shown[0], "Invalid Symdef : Valve");
    PnGL view;
    EXPECT_EQ(lost.Draw(&view), 0);
}

TEST_F(SymEnt, DrawingFilesKeepTheirInstances) {
    // A definition, one that places it, and an instance of each in the
    // drawing, through both file forms.
    PnDbSymDefTable* table = model.model.SymDefTable();
    ASSERT_TRUE(table);
    auto* box = new PnDbSymDefTableRecord(nullptr, "Box", P(5, 5), "", nullptr);
    ASSERT_TRUE(table->Add(box));
    Def("", {Line(P(5, 5), P(15, 5)), Line(P(5, 5), P(5, 10))}, box);
    auto* nest = new PnDbSymDefTableRecord(nullptr, "Nest", P(0, 0), "", nullptr);
    ASSERT_TRUE(table->Add(nest));
    // The nested instance has by-block colour, a quarter turn and unequal scales, so the picture
    // comparison below also depends on colour and placement passing through two levels.
    Def("", {new PnDbSymEnt(nullptr, -2, nullptr, 0.0, 1.0, layer0, box, P(0, 0), kPi / 2, 1, 2)},
        nest);
    const PnGeMatrix turned(0, -1, 30, 1, 0, 20);
    const PnGeMatrix moved = PnGeMatrix::Translation(PnGeVector(45, 35, 0));
    ASSERT_TRUE(
        gpDbSystem->CreateSymEnt(nullptr, box, turned, 2, nullptr, 0.0, 1.0, nullptr, nullptr));
    ASSERT_TRUE(
        gpDbSystem->CreateSymEnt(nullptr, nest, moved, 3, nullptr, 0.0, 1.0, nullptr, nullptr));
    // The returned function holds the model by reference, so the model must outlive it. List 10 is
    // the one with the symbol instances; 10 is also what EntType answers for an instance in the
    // explosion test.
    const auto drawAll = [](PnDbModel& m) {
        return [&m](PnGL& g) {
            PnDbEntList* list = m.TopPart()->PartData()->EntList(10);
            for (POSITION p = list->GetHeadPosition(); p;)
                static_cast<PnDbEntity*>(list->GetNext(p))->Draw(&g);
        };
    };
    const InkMask before = Gdi(drawAll(model.model));
    ASSERT_GT(before.Count(), 100);
    for (const char* ext : {"mdb", "mdw"}) {
        const std::string path = (pntest::TestFolder() / (std::string("sym.") + ext)).string();
        // The third letter tells the two forms apart: 'b' in "mdb", 'w' in "mdw".
        const bool mdb = ext[2] == 'b';
        ASSERT_EQ(mdb ? model.model.SaveMdbFile(path.c_str(), 0)
                      : model.model.SaveMdwFile(path.c_str(), 0),
                  1)
            << ext;
        // A fresh model for each form, so nothing from the first read can make up for something
        // the second one lost.
        PnDbModel back;
        ASSERT_EQ(mdb ? back.ReadMdbFile(path.c_str()) : back.ReadMdwFile(path.c_str()), 1)
            << back.LastFileReport();
        EXPECT_EQ(back.LastFileReport(), "") << ext;
        PnDbEntList* list = back.TopPart()->PartData()->EntList(10);
        ASSERT_EQ(list->GetCount(), 2) << ext;
        const auto* first = static_cast<PnDbSymEnt*>(list->GetHead());
        const auto* second = static_cast<PnDbSymEnt*>(list->GetTail());
        ASSERT_TRUE(first->SymDef() && second->SymDef()) << ext;
        EXPECT_EQ(first->SymDef()->Name(), "Box");
        EXPECT_EQ(second->SymDef()->Name(), "Nest");
        EXPECT_TRUE(SameMatrix(first->Matrix(), turned, 0));
        EXPECT_NEAR(first->RotAngle(), 90, 1e-9);
        EXPECT_EQ(first->SymDef(), back.SymDefTable()->GetAt("Box"));
        // Box is referenced twice: by its instance in the drawing and by the one inside Nest.
        EXPECT_EQ(first->SymDef()->NoReferenced(), 2u) << ext;
        PnDbModel* saved = gpDbSystem->CurModel();
        // The model read back is made current while its instances draw. The old one must be put
        // back before this round ends, because back is destroyed there.
        gpDbSystem->SetCurModel(&back);
        const InkMask after = Gdi(drawAll(back));
        gpDbSystem->SetCurModel(saved);
        EXPECT_GE(pntest::Overlap(before, after, 0), 0.99) << ext;
    }
}

TEST_F(SymEnt, HostileRecordsAreRefused) {
    PnDbSymDefTableRecord* l = LShape();
    auto* attribs = new PnDbEntList();
    attribs->AddObject(Line(P(1, 1), P(2, 2), 5));
    PnDbSymEnt e(nullptr, 1, nullptr, 0.0, 1.0, layer0, l, PnGeMatrix(1, 0, 2, 0, 1, 3), attribs);
    model.model.SetVersion("3.00");
    const std::string mdb = pntest::WriteMdb(e, &model.model);
    const std::string arc = pntest::WriteArchive(e);
    // The same instance written without a list. Its length tells the loop below where the
    // attribute list begins in the longer record.
    const std::string noList = [&] {
        PnDbSymEnt plain(nullptr, 1, nullptr, 0.0, 1.0, layer0, l, PnGeMatrix(1, 0, 2, 0, 1, 3),
                         nullptr);
        return pntest::WriteMdb(plain, &model.model);
    }();
    // Cut before the attribute list the record is refused; inside it the
    // list reads what it can and reports the rest.
    for (std::size_t cut = 0; cut < mdb.size(); ++cut) {
        PnDbSymEnt damaged;
        // Cuts shorter than the whole list-less record must throw. From that length on, either an
        // exception or a non-empty report will do, but a silent read is a failure.
        if (cut < noList.size()) {
            EXPECT_THROW(pntest::ReadMdb(damaged, mdb.substr(0, cut), &model.model),
                         PnArchiveException)
                << cut;
            continue;
        }
        std::string report;
        try {
            report = pntest::ReadMdb(damaged, mdb.substr(0, cut), &model.model);
        } catch (const PnArchiveException&) {
            report = "refused";
        }
        EXPECT_FALSE(report.empty()) << cut;
    }
    pntest::ExpectCutsRefused<PnDbSymEnt>(arc, false, &model.model, 1);
    // A matrix entry that is not a number.
    const auto at = [](const std::string& bytes, double v) {
        std::string raw(sizeof v, '\0');
        std::memcpy(raw.data(), &v, sizeof v);
        return bytes.find(raw);
    };
    std::string nan = mdb;
    // The matrix has 2 as its x offset, so the first match lies in the matrix. Overwriting eight
    // bytes with eight keeps the record's length, and only the value is bad.
    const std::size_t two = at(mdb, 2.0);
    ASSERT_NE(two, std::string::npos);
    const double bad = std::nan("");
    std::memcpy(nan.data() + two, &bad, sizeof bad);
    PnDbSymEnt refused;
    EXPECT_THROW(ReadMdbInModel(refused, nan), PnArchiveException);
    // An attribute flag other than 0 and 1: the record without a list ends
    // with it.
    std::string flag = mdb;
    // The handle at the start aside, the records agree up to the flag.
    ASSERT_EQ(noList.substr(4, noList.size() - 6), flag.substr(4, noList.size() - 6));
    flag[noList.size() - 2] = 7;
    PnDbSymEnt badFlag;
    EXPECT_THROW(ReadMdbInModel(badFlag, flag), PnArchiveException);
    // A handle that names a layer, not a definition, leaves the instance
    // without one and says so.
    std::string layerRef = noList;
    std::int32_t defHandle = l->Handle();
    std::string raw(4, '\0');
    std::memcpy(raw.data(), &defHandle, 4);
    // The last match is taken, as the same four bytes may also turn up earlier in the record.
    const std::size_t h = layerRef.rfind(raw);
    ASSERT_NE(h, std::string::npos);
    const std::int32_t layerHandle = layer0->Handle();
    std::memcpy(layerRef.data() + h, &layerHandle, 4);
    PnDbSymEnt wrong;
    // A handle to the wrong kind of object is no reason to refuse the record: the read completes,
    // the definition stays null and the report says so.
    const std::string report = ReadMdbInModel(wrong, layerRef);
    EXPECT_EQ(wrong.SymDef(), nullptr);
    EXPECT_NE(report.find("without their definition"), std::string::npos) << report;
}

TEST_F(SymEnt, AttributeListsNestedTooDeepAreReported) {
    // Instances inside attribute lists, 40 deep: the read stops at a depth no
    // drawing has and says what it left out.
    PnDbSymDefTableRecord* l = LShape();
    PnDbSymEnt* top = nullptr;
    // Each round puts the instance made so far into the list of a new one. The first has no list,
    // so 40 instances are nested through 39 lists, and the last one made is the outermost.
    for (int i = 0; i < 40; ++i) {
        PnDbEntList* list = nullptr;
        if (top) {
            list = new PnDbEntList();
            list->AddObject(top);
        }
        top = new PnDbSymEnt(nullptr, 1, nullptr, 0.0, 1.0, layer0, l, PnGeMatrix(), list);
    }
    std::unique_ptr<PnDbSymEnt> keep(top);
    const std::string bytes = pntest::WriteMdb(*top, &model.model);
    PnDbSymEnt back;
    const std::string report = pntest::ReadMdb(back, bytes, &model.model);
    EXPECT_NE(report.find("did not read"), std::string::npos) << report;
    ASSERT_TRUE(back.AttribList());
    // Only the deep levels are left out; the outermost list still has its one instance.
    EXPECT_EQ(back.AttribList()->GetCount(), 1);
}

TEST_F(SymEnt, UndoRecordPutsThePlacementBack) {
    PnDbSymEnt* e = Inst(LShape(), P(5, 6), 20, 2, 3);
    e->SetScaleZ(5);
    const PnGeMatrix m = e->Matrix();
    PnMemFile file;
    {
        // The storing archive is destroyed at the end of this block, before the bytes are taken
        // from the file.
        PnArchive ar(&file, PnArchive::store);
        e->UndoDataIO(PnUndo::kEntGeometry, ar, nullptr);
    }
    // Every factor is changed, so the values checked afterwards can only come from the record. The
    // height goes to 9 to show that the stored 0 is put back too.
    e->Set(P(0, 0, 9), 0, 1, 1, 1);
    const std::string bytes = file.Bytes();
    ASSERT_EQ(bytes.size(), 13 * sizeof(double));
    PnMemFile in(bytes.data(), bytes.size());
    PnArchive ar(&in, PnArchive::load);
    // One method serves both directions; the archive's mode decides whether it stores or loads.
    e->UndoDataIO(PnUndo::kEntGeometry, ar, nullptr);
    EXPECT_TRUE(SameMatrix(e->Matrix(), m, 0));
    EXPECT_EQ(e->Origin().z, 0.0);
    EXPECT_EQ(e->ScaleZ(), 5.0);
    EXPECT_DOUBLE_EQ(e->RotAngle(), 20);
}

TEST_F(SymEnt, ExplodedPiecesDrawTheInstancesPicture) {
    // A by-block line on layer "A" and a line of its own colour on "0".
    auto* a = new PnDbLayerTableRecord(nullptr, "A", 4);
    ASSERT_TRUE(model.model.LayerTable()->AddLayer(a));
    auto* mine = new PnDbLayerTableRecord(nullptr, "MINE", 6);
    ASSERT_TRUE(model.model.LayerTable()->AddLayer(mine));
    PnDbSymDefTableRecord* inner = LShape();
    // Turned back by a quarter at (0, 8), the long leg runs down to (0, -2) and the short one to
    // the right, to (5, 8).
    auto* nested =
        new PnDbSymEnt(nullptr, 2, nullptr, 0.0, 1.0, layer0, inner, P(0, 8), -kPi / 2, 1, 1);
    PnDbSymDefTableRecord* d =
        Def("X", {Line(P(0, 0), P(20, 0), -2, nullptr, a), Line(P(0, 0), P(0, 10), 3), nested});
    PnDbSymEnt* e = Inst(d, P(30, 20, 3), 45, 1.5, -1);
    e->SetScaleZ(2);
    e->SetLayer(mine, 0);
    PnObList pieces;
    ASSERT_EQ(e->Explode(pieces, nullptr), 1);
    ASSERT_EQ(pieces.GetCount(), 3);
    auto* byBlock = static_cast<PnDbEntity*>(pieces.GetHead());
    // The by-block colour -2 does not survive explosion: the piece has colour -1 and moves from
    // layer "A" to the instance's layer.
    EXPECT_EQ(byBlock->Color(), -1);
    EXPECT_EQ(byBlock->Layer(), mine);
    auto* own = static_cast<PnDbEntity*>(pieces.GetAt(pieces.FindIndex(1)));
    EXPECT_EQ(own->Layer(), mine); // it was on "0"
    EXPECT_EQ(own->Color(), 3);
    // The line lies at height 0 in the definition. The expected 6 is the instance's height 3 times
    // its z scale 2; scaling first and adding the height afterwards would give 3.
    EXPECT_NEAR(static_cast<PnDbLine*>(own)->StartPt().z, 6, 1e-9);
    EXPECT_EQ(static_cast<PnDbEntity*>(pieces.GetTail())->EntType(), 10);
    // With nested explosion on, the nested instance gives its lines.
    gp->m_bExplodeNestedSym = 1;
    PnObList flat;
    ASSERT_EQ(e->Explode(flat, nullptr), 1);
    gp->m_bExplodeNestedSym = 0;
    // Two plain lines and the two legs of the nested L.
    EXPECT_EQ(flat.GetCount(), 4);
    // Both draw what the instance draws (in mode 0 all in its colour).
    gp->m_nSymDrawMode = 0;
    const InkMask whole = Gdi([&](PnGL& g) { e->Draw(&g); });
    const auto drawList = [](PnObList& list, PnGL& g) {
        for (POSITION p = list.GetHeadPosition(); p;)
            static_cast<PnDbEntity*>(list.GetNext(p))->Draw(&g);
    };
    const InkMask parts = Gdi([&](PnGL& g) { drawList(pieces, g); });
    const InkMask lines = Gdi([&](PnGL& g) { drawList(flat, g); });
    // Makes sure there is a picture to compare, since an empty one would prove nothing.
    ASSERT_GT(whole.Count(), 100);
    EXPECT_GE(pntest::Overlap(whole, parts, 1), 0.98);
    EXPECT_GE(pntest::Overlap(whole, lines, 1), 0.98);
    for (PnObList* list : {&pieces, &flat})
        for (POSITION p = list->GetHeadPosition(); p;)
            delete list->GetNext(p);
    // Without a definition nothing comes out.
    PnDbSymEnt orphan;
    PnObList none;
    EXPECT_EQ(orphan.Explode(none, nullptr), 0);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(SymEnt, GeometryQueriesAndTheFactory) {
    PnDbSymDefTableRecord* l = LShape();
    PnDbSymEnt* e = Inst(l, P(10, 10), 90, 2, 2);
    PnPtrList geo;
    e->EnqGeoEntities(geo);
    ASSERT_EQ(geo.GetCount(), 2);
    auto* first = static_cast<PnGeLine*>(geo.GetHead());
    // The leg's end (10, 0) is doubled to (20, 0), turned to (0, 20) and moved by (10, 10), which
    // gives (10, 30).
    EXPECT_NEAR(first->EndPt().x, 10, 1e-9);
    EXPECT_NEAR(first->EndPt().y, 30, 1e-9);
    // The caller owns the placed copies. The list holds untyped pointers, so each is cast back
    // before it is deleted.
    for (POSITION p = geo.GetHeadPosition(); p;)
        delete static_cast<PnGeEntity*>(geo.GetNext(p));
    // A square's outline comes out placed: four curves, scaled by 2.
    PnDbSymDefTableRecord* square = Def("Q", {Line(P(0, 0), P(3, 0)), Line(P(3, 3), P(0, 3)),
                                              Line(P(3, 0), P(3, 3)), Line(P(0, 0), P(0, 3))});
    PnDbSymEnt* twice = Inst(square, P(1, 1), 0, 2, 2);
    PnPtrList outline;
    ASSERT_EQ(twice->EnqBoundary(outline), 1);
    ASSERT_EQ(outline.GetCount(), 4);
    // The box starts out empty, so the first point sets both corners. The far side of the square
    // then lands at 1 + 2 * 3 = 7.
    PnGePoint lo(GfEmptyBoxMin()), hi(GfEmptyBoxMax());
    for (POSITION p = outline.GetHeadPosition(); p;) {
        auto* c = static_cast<PnGeCurve*>(outline.GetNext(p));
        for (const PnGePoint& q : {c->StartPt(), c->EndPt()})
            GfWidenBox(lo, hi, q);
        delete c;
    }
    EXPECT_NEAR(lo.x, 1, 1e-9);
    EXPECT_NEAR(hi.y, 7, 1e-9);
    PnPtrList none;
    // The L is open, so it has no outline: the answer is 0 and the list stays empty.
    EXPECT_EQ(Inst(LShape(), P(0, 0), 0, 1, 1)->EnqBoundary(none), 0);
    EXPECT_TRUE(none.IsEmpty());
    PnObList base;
    e->GetBaseEntities(base, PnGeMatrix::Translation(PnGeVector(1, 0, 0)));
    ASSERT_EQ(base.GetCount(), 2);
    // The extra matrix acts after the placement: the leg ends at (10, 30) and is then moved to x
    // 11. Moved by 1 before the placement, x would have stayed 10.
    EXPECT_NEAR(static_cast<PnDbLine*>(base.GetHead())->EndPt().x, 11, 1e-9);
    for (POSITION p = base.GetHeadPosition(); p;)
        delete base.GetNext(p);
    // The factory: a library's definition puts the library on the model's
    // list once; no definition or a flat matrix makes nothing.
    PnDbModel lib;
    lib.SetFileName("/nonexistent/lib2.sym");
    auto* table = new PnDbSymDefTable(&lib, lib.FileName());
    lib.SetSymDefTable(table);
    auto* d = new PnDbSymDefTableRecord(nullptr, "Pump", P(0, 0), "", nullptr);
    ASSERT_TRUE(table->Add(d));
    Def("", {Line(P(0, 0), P(1, 0))}, d);
    const PnGeMatrix m;
    PnDbEntity* one =
        gpDbSystem->CreateSymEnt(nullptr, d, m, 1, nullptr, 0.0, 1.0, nullptr, nullptr);
    PnDbEntity* two =
        gpDbSystem->CreateSymEnt(nullptr, d, m, 1, nullptr, 0.0, 1.0, nullptr, nullptr);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(model.model.SymLibraryList().size(), 1u);
    EXPECT_EQ(gpDbSystem->CreateSymEnt(nullptr, nullptr, m, 1, nullptr, 0.0, 1.0, nullptr, nullptr),
              nullptr);
    // The determinant is 1 * 1 - 1 * 1 = 0, so this matrix would flatten the symbol onto a line.
    EXPECT_EQ(gpDbSystem->CreateSymEnt(nullptr, d, PnGeMatrix(1, 1, 0, 1, 1, 0), 1, nullptr, 0.0,
                                       1.0, nullptr, nullptr),
              nullptr);
    // The library is a local object, so both instances are freed and the library is taken off the
    // model's list before it is destroyed at the end of the test.
    model.Top()->SubFreeEntity(one);
    model.Top()->SubFreeEntity(two);
    model.model.RemoveSymLibrary(&lib);
}

} // namespace
