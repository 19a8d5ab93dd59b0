// Drawings saved as MDB and MDW files and opened again: equal object for
// object, the compound file as libgsf's own tool lists it, saves that are
// interrupted, external parts in other folders and in cycles, and damaged
// files refused without harm to them.
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include <zlib.h>

#include <gtest/gtest.h>

#include "PnRecordSet.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnUndo.h"

namespace fs = std::filesystem;

namespace {

PnGePoint P(double x, double y, double z = 0.0) {
    return PnGePoint(x, y, z);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A drawing in its own model, made current while it lives.
class Drawing {
public:
    Drawing() : m_saved(gpDbSystem->CurModel()), m_savedMessage(gpMessage) {
        gpDbSystem->SetHandleEntry(1);
        gpDbSystem->SetCurModel(&model);
        gpMessage = &messages;
    }
    ~Drawing() {
        gpMessage = m_savedMessage;
        gpDbSystem->SetCurModel(m_saved);
    }
    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    PnDbModel model;
    pntest::Messages messages;

private:
    PnDbModel* m_saved;
    PnMessage* m_savedMessage;
};

PnDbLayerTableRecord* Layer(PnDbModel& m, const char* name) {
    return static_cast<PnDbLayerTableRecord*>(m.LayerTable()->GetAt(name));
}

// Every kind of content a drawing holds: header values, fonts, an extra
// layer and line type, a dictionary, user data tables, entities of each
// built kind, a shared part placed twice (holding a part of its own) and
// an unshared part; with an undo history behind it.
void Fill(PnDbModel& m, bool threeD) {
    m.InitModel(1, 1);
    m.Set3DFlag(threeD ? 1 : 0);
    m.SetDrawScale(2.5);
    m.SetUnit(1);
    m.SetOrigin(P(1, 2, threeD ? 3 : 0));
    m.SetOwner("Owner");
    m.SetProject("Projekt ä");
    m.SetDescription("A drawing of every kind");
    m.SetColor(3);
    m.SetWidth(0.25);
    m.SetScale(2.0);
    m.SetLtScale(0.5);
    m.SetLimits(P(-10, -10), P(420, 297));
    m.SetHostValues(7, 0.125);
    m.GetNextOleEntId();
    std::vector<std::string> fonts(PnDbModel::kFontSlots);
    fonts[0] = "fastV.vf";
    fonts[30] = "KORgothic.vf";
    m.SetFontTable(&fonts);
    auto* walls = new PnDbLayerTableRecord(nullptr, "Walls", 5);
    m.LayerTable()->Add(walls);
    auto* dashes = new PnArrayTemplate<double>;
    dashes->Add(5.0);
    dashes->Add(-2.5);
    auto* dashed = new PnDbLinetypeTableRecord(nullptr, "DASHED2", dashes, 'A', "__ __");
    m.LineTypeTable()->Add(dashed);
    auto* dict = new PnDbDictionary(nullptr, "NOTES");
    dict->Add("walls", walls);
    m.AddDictionary(dict);
    PnDbLayerTableRecord* zero = Layer(m, "0");
    PnDbPartData* top = m.TopPart()->PartData();
    m.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, zero, P(0, 0), P(100, 50)));
    m.AddEntity(new PnDbLine(nullptr, 2, dashed, 0.5, 2, walls, P(0, 10), P(80, 10)));
    m.AddEntity(new PnDbArc(nullptr, 3, nullptr, 0, 1, walls, kPeArc, P(20, 20), 7, 10, 200));
    m.AddEntity(new PnDbEllipse(nullptr, 4, nullptr, 0, 1, zero, P(50, 40), 12, 5, 30, 0, 360));
    m.AddEntity(new PnDbPosition(nullptr, 5, nullptr, 0, 1, zero, P(3, 4), 0));
    // A shared door placed twice, its knob inside it.
    auto* door = new PnDbPart(nullptr, "door", PnGeMatrix::Translation(PnGeVector(10, 0, 0)));
    m.AddEntity(door);
    door->DeclareShare();
    door->PartData()->AddEntity(new PnDbLine(nullptr, 6, nullptr, 0, 1, zero, P(0, 0), P(0, 20)));
    auto* knob = new PnDbPart(nullptr, "knob");
    door->PartData()->AddEntity(knob);
    knob->PartData()->AddEntity(
        new PnDbArc(nullptr, 7, nullptr, 0, 1, zero, kPeCircle, P(1, 10), 0.5, 0, 360));
    auto* door2 = new PnDbPart(nullptr, door->PartData(), PnGeMatrix::Rotation(90, P(0, 0)));
    m.AddEntity(door2);
    auto* plain = new PnDbPart(nullptr, "plain");
    m.AddEntity(plain);
    plain->PartData()->AddEntity(new PnDbLine(nullptr, 8, nullptr, 0, 1, walls, P(5, 5), P(6, 6)));
    // An undo history: edits journalled before the save.
    m.Undo()->StartUndoWrite();
    m.SubFreeEntity(static_cast<PnDbEntity*>(top->EntList(0)->GetHead()));
    m.Undo()->EndUndoWrite();
    m.Undo()->StartUndoWrite();
    m.AddEntity(new PnDbPosition(nullptr, 9, nullptr, 0, 1, zero, P(8, 9), 2));
    m.Undo()->EndUndoWrite();
    m.SetMBoxAll();
}

// The drawing as text: header, every table's records, dictionaries, and the
// part tree with each part data described once.
std::string Describe(PnDbModel& m) {
    pntest::Describer d;
    std::ostringstream s;
    s.precision(17);
    PnGePoint lo;
    PnGePoint hi;
    m.GetMBox(lo, hi);
    PnGePoint lmin;
    PnGePoint lmax;
    m.GetLimits(lmin, lmax);
    s << "v" << m.Version() << " 3d" << m.Is3DFlag() << " ds" << m.DrawScale() << " u" << m.Unit()
      << " o" << m.Origin().x << "," << m.Origin().y << "," << m.Origin().z << " " << m.Owner()
      << "|" << m.Project() << "|" << m.Description() << " c" << m.Color() << " w" << m.Width()
      << " s" << m.Scale() << " bk" << m.BkColor() << " lt" << m.LtScale() << " box" << lo.x << ","
      << lo.y << ".." << hi.x << "," << hi.y << " lim" << lmin.x << "," << lmin.y << ".." << lmax.x
      << "," << lmax.y << " host" << m.HostWord() << "," << m.HostValue() << " lib" << m.IsSymLib()
      << " date" << m.Date() << "\n";
    for (std::size_t i = 0; i < m.FontTable().size(); ++i)
        if (!m.FontTable()[i].empty())
            s << "font" << i << "=" << m.FontTable()[i] << "\n";
    const PnDbSymbolTable* tables[] = {m.LineTypeTable(),  m.LayerTable(),    m.HatchPatternTable(),
                                       m.TextStyleTable(), m.DimStyleTable(), m.MlineStyleTable(),
                                       m.RegAppTable()};
    for (const PnDbSymbolTable* t : tables) {
        const PnDbSymbolTableRecord* cur = t->CurRecord();
        const auto* lt = dynamic_cast<const PnDbLinetypeTable*>(t)
                             ? reinterpret_cast<const PnDbLinetypeTableRecord*>(cur)
                             : nullptr;
        s << d.Of(t) << " cur:"
          << (lt && GfIsLtypeMarker(lt) ? (lt == GfLtypeByLayer() ? "BYLAYER" : "BYOWNER")
              : cur                     ? cur->Name()
                                        : std::string("-"))
          << "\n";
        for (POSITION p = t->RecordList()->GetHeadPosition(); p;)
            s << "  " << d.Of(static_cast<PnDbObject*>(t->RecordList()->GetNext(p))) << "\n";
    }
    if (m.Is3DFlag())
        for (const PnDbSymbolTable* t : {static_cast<const PnDbSymbolTable*>(m.UCSTable()),
                                         static_cast<const PnDbSymbolTable*>(m.ViewTable()),
                                         static_cast<const PnDbSymbolTable*>(m.VPortTable())})
            s << d.Of(t) << " records:" << t->RecordList()->GetCount() << "\n";
    for (PnDbDictionary* dict : m.DictionaryList())
        s << d.Of(dict) << "\n";
    if (m.XtdpGlobal())
        s << d.Of(m.XtdpGlobal()) << "\n";
    std::map<const PnDbPartData*, int> seen;
    std::function<void(PnDbPart*, int)> walk = [&](PnDbPart* part, int depth) {
        const PnGeMatrix& mx = part->Matrix();
        s << std::string(depth * 2, ' ') << d.Of(part) << " m";
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                s << " " << mx(r, c);
        PnDbPartData* data = part->PartData();
        s << " disp" << part->Disp() << " ds" << part->DetailScale();
        if (seen.count(data)) {
            s << " places#" << seen[data] << "\n";
            return;
        }
        seen[data] = static_cast<int>(seen.size());
        s << " data#" << seen[data] << " " << d.Of(data) << " shared" << data->IsShared()
          << " path:" << data->Path() << " prop:" << data->Property() << " parts"
          << data->SharedPart().size() << "\n"
          << std::string(depth * 2 + 2, ' ') << d.Of(*data->OrderList()) << "\n";
        if (data->IsExternal())
            return;
        PnDbEntList* parts = data->EntList(13);
        for (POSITION p = parts->GetHeadPosition(); p;)
            walk(static_cast<PnDbPart*>(parts->GetNext(p)), depth + 1);
    };
    walk(m.TopPart(), 0);
    return s.str();
}

enum class Form { mdb, mdw, mdwPacked };

short Save(PnDbModel& m, Form form, const std::string& path) {
    if (form == Form::mdb)
        return m.SaveMdbFile(path.c_str(), 0);
    return m.SaveMdwFile(path.c_str(), 0);
}

short Read(PnDbModel& m, Form form, const std::string& path) {
    return form == Form::mdb ? m.ReadMdbFile(path.c_str()) : m.ReadMdwFile(path.c_str());
}

// Packs a file as gzip, in place of itself.
void Pack(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    gzFile out = gzopen(path.c_str(), "wb9");
    ASSERT_TRUE(out);
    gzwrite(out, bytes.data(), static_cast<unsigned>(bytes.size()));
    gzclose(out);
}

} // namespace

TEST(ModelFiles, DrawingsReopenEqualObjectForObject) {
    struct Case {
        const char* name;
        Form form;
        bool threeD;
    } cases[] = {
        {"mdb", Form::mdb, false},  {"mdb3d", Form::mdb, true},         {"mdw", Form::mdw, false},
        {"mdw3d", Form::mdw, true}, {"packed", Form::mdwPacked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            (pntest::TestFolder() / (std::string(c.name) + (c.form == Form::mdb ? ".mdb" : ".mdw")))
                .string();
        std::string before;
        {
            Drawing d;
            Fill(d.model, c.threeD);
            ASSERT_EQ(Save(d.model, c.form, path), 1) << d.model.LastFileReport();
            EXPECT_EQ(d.model.LastFileReport(), "");
            before = Describe(d.model);
        }
        if (c.form == Form::mdwPacked)
            Pack(path);
        const std::string packed = ReadBytes(path);
        Drawing d;
        // The MDB file carries no 3D flag: the model keeps its own.
        d.model.Set3DFlag(c.threeD ? 1 : 0);
        ASSERT_EQ(Read(d.model, c.form, path), 1) << d.model.LastFileReport();
        EXPECT_EQ(d.model.LastFileReport(), "");
        EXPECT_EQ(Describe(d.model), before);
        // Unpacking happened elsewhere: the user's file is as it was.
        EXPECT_EQ(ReadBytes(path), packed);
        EXPECT_EQ(d.model.CurPart(), d.model.TopPart());
    }
}

TEST(ModelFiles, MdbStartsWithItsHeader) {
    const std::string path = (pntest::TestFolder() / "new.mdb").string();
    Drawing d;
    d.model.InitModel(0, 1);
    ASSERT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 1);
    const std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(0, 16), std::string("Tarnel-Win File\0", 16));
    EXPECT_EQ(pntest::Hex(bytes.substr(16, 10)), "000000000000f03f0000");
    // The date: u16 16, then "yyyy/mm/dd hh:mm"; then "3.00".
    EXPECT_EQ(pntest::Hex(bytes.substr(26, 2)), "1000");
    EXPECT_EQ(bytes[32], '/');
    EXPECT_EQ(pntest::Hex(bytes.substr(44, 2)), "0400");
    EXPECT_EQ(bytes.substr(46, 4), "3.00");
    EXPECT_EQ(d.model.Date(), bytes.substr(28, 16));
}

TEST(ModelFiles, CompoundFileListsItsStream) {
    DV_NEED_PEER(dvtest::HavePeer("gsf"), "gsf (libgsf-bin)");
    const std::string path = (pntest::TestFolder() / "listed.mdw").string();
    Drawing d;
    Fill(d.model, false);
    ASSERT_EQ(d.model.SaveMdwFile(path.c_str(), 0), 1);
    const dvtest::PeerResult r = dvtest::RunPeer({"gsf", "list", path});
    ASSERT_TRUE(r.ran);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Contents"), std::string::npos) << r.out;
    // The stream starts: no preview, not a library, no embedded items, then
    // the handle table's size.
    const dvtest::PeerResult cat = dvtest::RunPeer({"gsf", "cat", path, "Contents"});
    ASSERT_EQ(cat.status, 0);
    ASSERT_GT(cat.out.size(), 12u);
    EXPECT_EQ(pntest::Hex(cat.out.substr(0, 8)), "0000000000000000");
    EXPECT_EQ(pntest::Hex(cat.out.substr(8, 4)), "00080000");
}

TEST(ModelFiles, VersionsAboveThreeAreRefused) {
    struct Case {
        const char* version;
        short read;
    } cases[] = {{"3.01", 0}, {"9.99", 0}, {"3.00", 1}, {"2.6", 1}, {"1.0", 1}};
    for (const Case& c : cases)
        for (Form form : {Form::mdb, Form::mdw}) {
            // Entity records of the earliest archive layout are read, not written.
            if (form == Form::mdw && std::string(c.version) == "1.0")
                continue;
            SCOPED_TRACE(std::string(c.version) + (form == Form::mdb ? " mdb" : " mdw"));
            const std::string path =
                (pntest::TestFolder() / (std::string("v") + c.version + ".file")).string();
            {
                Drawing d;
                d.model.InitModel(0, 1);
                d.model.AddEntity(
                    new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(0, 0), P(1, 1)));
                d.model.SetVersion(c.version);
                if (form == Form::mdw && c.read == 0) {
                    // Written as 3.00, then marked newer in place.
                    d.model.SetVersion("3.00");
                    ASSERT_EQ(Save(d.model, form, path), 1);
                } else {
                    ASSERT_EQ(Save(d.model, form, path), 1);
                }
            }
            if (form == Form::mdb || c.read == 0) {
                std::string bytes = ReadBytes(path);
                const std::size_t at = bytes.find(form == Form::mdb ? c.version : "3.00");
                ASSERT_NE(at, std::string::npos);
                if (form == Form::mdw && c.read == 0) {
                    // The version lies inside the compound file's stream.
                    bytes.replace(at, 4, std::string(c.version).substr(0, 4));
                    WriteBytes(path, bytes);
                }
            }
            Drawing d;
            EXPECT_EQ(Read(d.model, form, path), c.read) << d.model.LastFileReport();
            if (!c.read) {
                EXPECT_NE(d.model.LastFileReport().find("newer version"), std::string::npos)
                    << d.model.LastFileReport();
                EXPECT_EQ(d.messages.shown.size(), 1u);
            }
            ASSERT_NE(d.model.TopPart(), nullptr);
            EXPECT_EQ(d.model.TopPart()->PartData()->EntityCount(), c.read ? 1 : 0);
        }
}

namespace {

// The host's progress display that stops the process at the given step.
class KillingProgress : public PnProxyGUIManager {
public:
    explicit KillingProgress(int at) : m_at(at) {}
    void RunProgressing(int position) override {
        if (position == m_at)
            ::raise(SIGKILL);
    }

private:
    int m_at;
};

} // namespace

TEST(ModelFiles, ASaveKilledMidwayLeavesTheEarlierFileWhole) {
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        const std::string path =
            (pntest::TestFolder() / (form == Form::mdb ? "kept.mdb" : "kept.mdw")).string();
        std::string earlier;
        {
            Drawing d;
            Fill(d.model, false);
            ASSERT_EQ(Save(d.model, form, path), 1);
            earlier = ReadBytes(path);
        }
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Drawing d;
            Fill(d.model, true);
            for (int i = 0; i < 2000; ++i)
                d.model.AddEntity(
                    new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(i, 0), P(i, 1)));
            KillingProgress killer(5);
            Save(d.model, form, path);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the save was not interrupted";
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        EXPECT_EQ(ReadBytes(path), earlier);
        Drawing d;
        EXPECT_EQ(Read(d.model, form, path), 1) << d.model.LastFileReport();
    }
}

TEST(ModelFiles, FailedSavesSayWhyAndKeepTheFile) {
    const std::string path = (pntest::TestFolder() / "nofolder" / "x.mdb").string();
    Drawing d;
    d.model.InitModel(0, 1);
    EXPECT_EQ(d.model.SaveMdbFile(path.c_str(), 0), 0);
    EXPECT_EQ(d.model.SaveMdwFile(path.c_str(), 0), 0);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(d.messages.shown.size(), 2u);
    EXPECT_NE(d.messages.shown[0].find("cannot make a file"), std::string::npos);
    PnDbModel empty;
    EXPECT_EQ(empty.SaveMdbFile(path.c_str(), 0), 0);
}

namespace {

// The host's configured folders for the scope.
class PartFolders {
public:
    explicit PartFolders(std::vector<std::string> folders) : m_saved(gp->m_partFolders) {
        gp->m_partFolders = std::move(folders);
    }
    ~PartFolders() { gp->m_partFolders = m_saved; }
    PartFolders(const PartFolders&) = delete;
    PartFolders& operator=(const PartFolders&) = delete;

private:
    std::vector<std::string> m_saved;
};

// A small drawing with a line and a circle, saved at path.
void SaveSmall(const std::string& path, Form form, double at) {
    Drawing d;
    d.model.InitModel(0, 1);
    d.model.SetFileName(path);
    d.model.AddEntity(
        new PnDbLine(nullptr, 1, nullptr, 0, 1, Layer(d.model, "0"), P(at, 0), P(at + 5, 5)));
    d.model.AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, Layer(d.model, "0"), kPeCircle,
                                  P(at, at), 2, 0, 360));
    ASSERT_EQ(Save(d.model, form, path), 1);
}

// Places the drawing at stored path as an external part of m.
PnDbPart* PlaceExternal(PnDbModel& m, const std::string& stored, const PnGeMatrix& at) {
    std::string why;
    PnDbPartData* data = m.LoadExternPart(stored, &why);
    EXPECT_NE(data, nullptr) << why;
    if (!data)
        return nullptr;
    auto* part = new PnDbPart(nullptr, data, at);
    m.AddEntity(part);
    return part;
}

} // namespace

TEST(ExternalParts, AreReadFromConfiguredFoldersAndNotWrittenIn) {
    const fs::path here = pntest::TestFolder() / "drawings";
    const fs::path parts = pntest::TestFolder() / "parts";
    fs::create_directories(here);
    fs::create_directories(parts);
    const std::string bolt = (parts / "bolt.mdb").string();
    SaveSmall(bolt, Form::mdb, 0);
    PartFolders folders({parts.string()});
    for (Form form : {Form::mdb, Form::mdw}) {
        SCOPED_TRACE(form == Form::mdb ? "mdb" : "mdw");
        const std::string path = (here / (form == Form::mdb ? "a.mdb" : "a.mdw")).string();
        std::string before;
        {
            Drawing d;
            d.model.InitModel(0, 1);
            d.model.SetFileName(path);
            PnDbPart* placed =
                PlaceExternal(d.model, "bolt.mdb", PnGeMatrix::Translation(PnGeVector(50, 0, 0)));
            ASSERT_NE(placed, nullptr);
            // A second placing shares the loaded drawing.
            PlaceExternal(d.model, "bolt.mdb", PnGeMatrix::Rotation(45, P(0, 0)));
            EXPECT_EQ(d.model.ExternParts().size(), 1u);
            EXPECT_TRUE(placed->IsExternal());
            d.model.SetMBoxAll();
            ASSERT_EQ(Save(d.model, form, path), 1) << d.model.LastFileReport();
            before = Describe(d.model);
        }
        // The part's content stays in its own file.
        EXPECT_EQ(ReadBytes(path).find(
                      std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x40", 12)),
                  std::string::npos);
        {
            Drawing d;
            ASSERT_EQ(Read(d.model, form, path), 1) << d.model.LastFileReport();
            EXPECT_EQ(Describe(d.model), before);
            ASSERT_EQ(d.model.ExternParts().size(), 1u);
            EXPECT_EQ(d.model.ExternParts()[0]->TopPart()->PartData()->EntityCount(), 2);
        }
        // Without the folder configured the part is not found: it stays,
        // empty, and the read says so.
        PartFolders none({});
        Drawing d;
        ASSERT_EQ(Read(d.model, form, path), 1);
        EXPECT_NE(d.model.LastFileReport().find("external parts not loaded"), std::string::npos)
            << d.model.LastFileReport();
        PnDbPart* part =
            static_cast<PnDbPart*>(d.model.TopPart()->PartData()->EntList(13)->GetHead());
        EXPECT_TRUE(part->IsExternal());
        EXPECT_EQ(part->PartData()->EntityCount(), 0);
        EXPECT_EQ(d.messages.shown.size(), 1u);
    }
}

TEST(ExternalParts, PathsOutsideTheAllowedFoldersAreNotOpened) {
    const fs::path here = pntest::TestFolder() / "drawings";
    const fs::path elsewhere = pntest::TestFolder() / "elsewhere";
    fs::remove_all(here);
    fs::create_directories(here);
    fs::create_directories(elsewhere);
    const std::string secret = (elsewhere / "secret.mdb").string();
    SaveSmall(secret, Form::mdb, 0);
    Drawing d;
    d.model.InitModel(0, 1);
    d.model.SetFileName((here / "a.mdb").string());
    for (const std::string& stored :
         {secret, std::string("../elsewhere/secret.mdb"),
          (here / ".." / "elsewhere" / "secret.mdb").string(), std::string("/etc/passwd"),
          std::string(".."), std::string("")}) {
        SCOPED_TRACE(stored);
        std::string why;
        EXPECT_EQ(d.model.LoadExternPart(stored, &why), nullptr);
        EXPECT_NE(why.find("not in the drawing's folder"), std::string::npos) << why;
        EXPECT_EQ(d.model.StoredFilePath(stored), "");
    }
    // A folder path written the other system's way names a file here.
    fs::copy_file(secret, here / "secret.mdb");
    EXPECT_EQ(d.model.StoredFilePath("D:\\elsewhere\\secret.mdb"),
              fs::weakly_canonical(here / "secret.mdb").string());
}

TEST(ExternalParts, ACycleIsRefused) {
    const fs::path folder = pntest::TestFolder();
    const std::string a = (folder / "a.mdw").string();
    const std::string b = (folder / "b.mdw").string();
    SaveSmall(a, Form::mdw, 0);
    {
        // b places a.
        Drawing d;
        d.model.InitModel(0, 1);
        d.model.SetFileName(b);
        PlaceExternal(d.model, "a.mdw", PnGeMatrix());
        ASSERT_EQ(d.model.SaveMdwFile(b.c_str(), 0), 1);
    }
    {
        // a places b, which places a: while a is open, b's a is refused.
        Drawing d;
        d.model.InitModel(0, 1);
        d.model.SetFileName(a);
        PnDbPart* part = PlaceExternal(d.model, "b.mdw", PnGeMatrix());
        ASSERT_NE(part, nullptr);
        // A drawing that places itself is refused too.
        std::string why;
        EXPECT_EQ(d.model.LoadExternPart("a.mdw", &why), nullptr);
        EXPECT_NE(why.find("cycle"), std::string::npos) << why;
        ASSERT_EQ(d.model.SaveMdwFile(a.c_str(), 0), 1);
    }
    Drawing d;
    ASSERT_EQ(d.model.ReadMdwFile(a.c_str()), 1);
    ASSERT_EQ(d.model.ExternParts().size(), 1u);
    PnDbModel* inner = d.model.ExternParts()[0];
    EXPECT_EQ(inner->ExternParts().size(), 0u);
    auto* back = static_cast<PnDbPart*>(inner->TopPart()->PartData()->EntList(13)->GetHead());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsExternal());
    EXPECT_EQ(back->PartData()->EntityCount(), 0);
}
