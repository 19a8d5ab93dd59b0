// A drawing of every entity and dimension kind saved and opened five times
// over as MDB, as MDW and as a model file: each save writes the bytes of the
// one before (but for the time of the save), and the drawing opened last is
// the one opened first. What a form cannot hold is gone from the first
// opening on: a 2D drawing's MDW holds no z; a model file holds no handles,
// surfaces or multi-lines (their lines stand where they stood in the drawing
// order), keeps its knots over [0, 1] and its dimension texts as its reader
// lays them out. Ordinate entries keep their text sizes through the model
// file's rounds.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MdlDimSamples.h"
#include "MdlFixture.h"
#include "PnModelText.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnObList.h"

namespace {

using pntest::P;

constexpr int kRounds = 5;

// What Fill leaves out: the other entity kinds, a symbol placed from its
// definition, and one dimension of every kind.
void AddTheOtherKinds(PnDbModel& m) {
    PnDbLayerTableRecord* zero = pntest::Layer(m, "0");
    PnGePolyline outline;
    outline.Append(P(0, 50), 0.5);
    outline.Append(P(10, 50), 0.0);
    outline.Append(P(10, 60), -1.0);
    outline.SetClosedFlag(1);
    PnArrayTemplate<double> starts, ends;
    for (double w : {0.5, 1.0, 0.5})
        starts.Add(w);
    m.AddEntity(new PnDbPolyline(outline, starts, ends, nullptr, 2, nullptr, 0, 1, zero, -1, 0.25));
    double knots[] = {5, 5, 5, 10, 15, 15, 15};
    PnGeControl controls[4] = {{0, 0, 1, 0}, {1, 2, 1, 0}, {3, 2, 1, 0}, {4, 0, 1, 0}};
    auto* k = new double[7];
    std::copy(knots, knots + 7, k);
    auto* c = new PnGeControl[4];
    std::copy(controls, controls + 4, c);
    // Knots over [5, 15]: a model file holds them over [0, 1], as its
    // reader gives them.
    auto* spline = new PnGeSpline(3, 4, k, c, 401);
    m.AddEntity(new PnDbSpline(spline, nullptr, 3, nullptr, 0, 1, zero));
    m.AddEntity(new PnDbSpline(
        PnGeSpline::ConvElpsToSpline(PnGeEllipse().Set(P(1, 2), 30.0, 4.0, 2.0, 0, 360)), nullptr,
        4, nullptr, 0, 1, zero));
    auto* wall = new PnDbMlineStyleTableRecord(nullptr, "WALL");
    for (double offset : {0.5, -0.25}) {
        auto* element = new PsDbMlineElement;
        element->offset = offset;
        wall->AddElement(element);
    }
    wall->SetNoElement(2);
    m.MlineStyleTable()->Add(wall);
    PnArrayTemplate<PnGePoint> pts;
    for (const PnGePoint& p : {P(0, 70), P(10, 70), P(10, 80)})
        pts.Add(p);
    m.AddEntity(new PnDbMline(nullptr, 4, nullptr, 0, 1, zero, 1, 2.0, 0, 1, &pts, wall));
    auto* standard = static_cast<PnDbTextStyleTableRecord*>(m.TextStyleTable()->GetAt("STANDARD"));
    m.AddEntity(new PnDbText(nullptr, 5, nullptr, 0, 1, zero, "AB\nC", standard, 2.5, 0.8, 0, 10.0,
                             0.1, 0.5, 5, 2, 30.0, 1, P(0, 90)));
    m.AddEntity(new PnDbText(nullptr, 6, nullptr, 0, 1, zero, "\xED\x95\x9C\xEA\xB8\x80", standard,
                             3.0, 1.0, 0, 0.0, 0.0, 0.5, 1, 0, 0.0, 1, P(0, 100)));
    auto* data = new HATCH(30, 2.5, nullptr, 0, 0, 1, 1);
    auto* loop = new HATCH_LOOP;
    const PnGePoint corner[4] = {P(40, 0), P(50, 0), P(50, 10), P(40, 10)};
    for (int i = 0; i < 4; ++i)
        loop->AddEntityToHatchEdge(new PnGeLine(corner[i], corner[(i + 1) % 4], kPeSegment), 1);
    data->AddLoopAt(1, loop);
    auto* island = new HATCH_LOOP;
    island->AddEntityToHatchEdge(new PnGeArc(P(45, 5), 2, 0, 360, kPeCircle), 1);
    data->AddLoopAt(0, island);
    m.AddEntity(new PnDbHatch(nullptr, 5, nullptr, 0, 1, zero, data));
    auto* face = new PsFace3D;
    for (int i = 0; i < 4; ++i)
        face->m_pt[i] = P(i == 1 || i == 2 ? 3.0 : 0.0, i >= 2 ? 103.0 : 100.0, i);
    m.AddEntity(new PnDbSurf(nullptr, 5, nullptr, 0, 1, zero, face));
    // A symbol: its definition in the model's table, placed turned.
    PnObList bolt;
    bolt.AddTail(new PnDbLine(nullptr, 2, nullptr, 0, 1, zero, P(5, 5), P(9, 5)));
    auto* def = new PnDbSymDefTableRecord(nullptr, "BOLT", P(5, 5), "M8", &bolt);
    bolt.RemoveAll();
    m.AddSymbolTableRecord(def);
    m.AddEntity(new PnDbSymEnt(nullptr, 1, nullptr, 0, 1, zero, def, P(20, 40), 30.0, 1.0, 1.0));
    auto* dimText = new PnDbTextStyleTableRecord(nullptr, "DIMTEXT");
    m.TextStyleTable()->Add(dimText);
    mdltest::AddEveryKind(m, dimText);
    // As drawn, each keeps its own block under the drawing's standard style;
    // the leader, as a model file's reader leaves every dimension, has no
    // style record, and no text style in its block.
    PnDbDimStyleTableRecord* standardDims = m.DimStyleTable()->Style("STANDARD");
    const PnDbEntList* dims = m.TopPart()->PartData()->EntList(7);
    for (POSITION p = dims->GetHeadPosition(); p;)
        if (auto* dim = static_cast<PnDbDimension*>(dims->GetNext(p)); dim->DimEntType() != 215)
            dim->SetTableRecordOnly(standardDims);
    m.SetMBoxAll();
}

enum class Form { mdb, mdw, mdl };

struct Forms {
    Form form;
    const char* name;
};

bool Save(PnDbModel& m, Form form, const std::string& path) {
    if (form == Form::mdb)
        return m.SaveMdbFile(path.c_str(), 0) == 1;
    if (form == Form::mdw)
        return m.SaveMdwFile(path.c_str(), 0) == 1;
    return GfSaveModel(path, &m) != kMdlFailed;
}

bool Open(PnDbModel& m, Form form, const std::string& path) {
    if (form == Form::mdb)
        return m.ReadMdbFile(path.c_str()) == 1;
    if (form == Form::mdw)
        return m.ReadMdwFile(path.c_str()) == 1;
    return GfLoadModel(path, &m) == kMdlDone;
}

// The file's bytes with the time of the save blanked: a model file's at
// bytes 26 to 39, the others' where the drawing's date stands.
std::vector<std::uint8_t> Bytes(Form form, const std::string& path, const std::string& date) {
    std::vector<std::uint8_t> b = mdltest::ReadBytes(path);
    if (form == Form::mdl && b.size() >= 40)
        std::fill(b.begin() + 26, b.begin() + 40, std::uint8_t{0});
    const auto at = std::search(b.begin(), b.end(), date.begin(), date.end());
    if (form != Form::mdl && !date.empty() && at != b.end())
        std::fill(at, at + static_cast<long>(date.size()), std::uint8_t{0});
    return b;
}

// Where two descriptions part: the first word of each that differs, with
// the words before it on its line.
std::string Parting(const std::string& a, const std::string& b) {
    std::istringstream x(a), y(b);
    std::string l, m;
    std::string line;
    while (x >> l) {
        if (!(y >> m))
            return "now ends before: " + l;
        if (l != m)
            return "after: " + line.substr(line.size() > 300 ? line.size() - 300 : 0) +
                   "\nwas: " + l + "\nnow: " + m;
        line += l + " ";
    }
    return y >> m ? "was ends before: " + m : "";
}

// Where two files part: the offset and the bytes from there, empty when
// they do not.
std::string PartingBytes(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    if (at.first == a.end() && at.second == b.end())
        return "";
    const long from = at.first - a.begin();
    auto hex = [from](const std::vector<std::uint8_t>& v) {
        std::string out;
        char two[4];
        for (long i = std::max(0L, from - 8);
             i < std::min<long>(static_cast<long>(v.size()), from + 24); ++i) {
            std::snprintf(two, sizeof two, "%02x%s", v[static_cast<std::size_t>(i)],
                          i + 1 == from ? "|" : " ");
            out += two;
        }
        return out;
    };
    return "at " + std::to_string(from) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size()) + "\nwas: " + hex(a) + "\nnow: " + hex(b);
}

// Each part data's drawing order, part data by part data as the tree is
// walked: a part as its name and colour, the entities between two parts as
// one mark (a model file holds them in their places, not one for one).
std::string Layout(PnDbModel& m) {
    std::ostringstream out;
    std::vector<const PnDbPartData*> todo{m.TopPart()->PartData()};
    std::vector<const PnDbPartData*> seen;
    while (!todo.empty()) {
        const PnDbPartData* data = todo.front();
        todo.erase(todo.begin());
        if (!data || std::find(seen.begin(), seen.end(), data) != seen.end())
            continue;
        seen.push_back(data);
        out << "[";
        bool between = false;
        const PnDbEntList* order = data->OrderList();
        for (POSITION p = order->GetHeadPosition(); p;) {
            const auto* e = static_cast<const PnDbEntity*>(order->GetNext(p));
            if (const auto* part = dynamic_cast<const PnDbPart*>(e)) {
                out << " " << part->Name() << "/" << part->Color();
                todo.push_back(part->PartData());
                between = false;
            } else if (!between) {
                out << " .";
                between = true;
            }
        }
        out << " ]";
    }
    return out.str();
}

class DrawingRoundTrip : public ::testing::TestWithParam<Forms> {};

} // namespace

TEST_P(DrawingRoundTrip, FiveRoundsChangeNothing) {
    const Form form = GetParam().form;
    mdltest::TempDir dir;
    // Opened and saved where it lies, as a user does.
    const std::string path = dir.File(std::string("drawing.") + GetParam().name);
    std::vector<std::uint8_t> before;
    std::string made;
    {
        // Made as the tests make their drawings: the test model initialises
        // its model, and Fill does so again.
        pntest::TestModel t;
        pntest::Fill(t.model, false);
        AddTheOtherKinds(t.model);
        t.model.SetFileName(path);
        made = Layout(t.model);
        ASSERT_TRUE(Save(t.model, form, path)) << t.model.LastFileReport();
        before = Bytes(form, path, t.model.Date());
    }
    std::string first;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pntest::TestModel t;
        ASSERT_TRUE(Open(t.model, form, path)) << t.model.LastFileReport();
        // Each save stamps its own minute. A model file holds no handles: its
        // objects take them as they come.
        const std::string described = std::regex_replace(pntest::DescribeModel(t.model),
                                                         std::regex("date[0-9/]+ [0-9:]+"), "date");
        const std::string now = form == Form::mdl
                                    ? std::regex_replace(described, std::regex("#[0-9]+"), "#")
                                    : described;
        EXPECT_EQ(t.model.LastFileReport(), "");
        EXPECT_EQ(Layout(t.model), made);
        if (round == 1)
            first = now;
        EXPECT_EQ(Parting(first, now), "");
        ASSERT_TRUE(Save(t.model, form, path));
        std::vector<std::uint8_t> after = Bytes(form, path, t.model.Date());
        // A model file's reader lays each dimension's text out again from
        // the values it takes (the stored position and angle are dropped,
        // the values its flags do not call for are not kept, labels and
        // coordinate tables lay out their box and size themselves): a model
        // file's drawing is held as its first reading gives it.
        if (form != Form::mdl || round > 1) {
            EXPECT_EQ(PartingBytes(before, after), "");
        }
        before = std::move(after);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DrawingRoundTrip,
                         ::testing::Values(Forms{Form::mdb, "mdb"}, Forms{Form::mdw, "mdw"},
                                           Forms{Form::mdl, "mdl"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A part drawn beneath everything, out of its place in the parts' list: a
// model file's round keeps both orders.
TEST(DrawingRoundTrip, ModelFilesKeepPartsWhereTheyAreDrawn) {
    mdltest::TempDir dir;
    const std::string path = dir.File("order.mdl");
    auto parts = [](PnDbModel& m) {
        std::string names;
        const PnDbEntList* list = m.TopPart()->PartData()->EntList(13);
        for (POSITION p = list->GetHeadPosition(); p;)
            names += static_cast<const PnDbPart*>(list->GetNext(p))->Name() + " ";
        return names;
    };
    std::string made, listed;
    {
        pntest::TestModel t;
        pntest::Fill(t.model, false);
        PnDbPartData* top = t.Top();
        auto* plain = static_cast<PnDbEntity*>(top->EntList(13)->GetTail());
        top->SendUnderObject(plain, static_cast<PnDbEntity*>(top->OrderList()->GetHead()));
        made = Layout(t.model);
        listed = parts(t.model);
        ASSERT_EQ(made.rfind("[ plain/-1 . door/-1 door/-1 . ]", 0), 0u) << made;
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    pntest::TestModel back;
    ASSERT_EQ(GfLoadModel(path, &back.model), kMdlDone);
    EXPECT_EQ(Layout(back.model), made);
    EXPECT_EQ(parts(back.model), listed);
}

// The text of an ordinate entry is drawn 1.5 times the size it measures and
// the model file's reader takes 2/3 of the size stored: five rounds keep the
// entries' text sizes (and every other dimension's).
TEST(DrawingRoundTrip, OrdinateEntriesKeepTheirTextSizesInModelFiles) {
    mdltest::TempDir dir;
    const std::string path = dir.File("ordinates.mdl");
    auto sizes = [](PnDbModel& m) {
        std::vector<std::pair<double, double>> out;
        const PnDbEntList* dims = m.TopPart()->PartData()->EntList(7);
        for (POSITION p = dims->GetHeadPosition(); p;) {
            const auto* d = static_cast<const PnDbDimension*>(dims->GetNext(p));
            if (dynamic_cast<const PnDbNcDim*>(d) && d->Text())
                out.emplace_back(d->Text()->height, d->Text()->width);
        }
        return out;
    };
    std::vector<std::pair<double, double>> expected;
    {
        pntest::TestModel t;
        auto* style = new PnDbTextStyleTableRecord(nullptr, "DIMTEXT");
        t.model.TextStyleTable()->Add(style);
        mdltest::AddEveryKind(t.model, style);
        expected = sizes(t.model);
        ASSERT_EQ(expected.size(), 2u);
        ASSERT_EQ(expected[0], std::pair(3.5, 17.25));
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        pntest::TestModel t;
        ASSERT_EQ(GfLoadModel(path, &t.model), kMdlDone);
        EXPECT_EQ(sizes(t.model), expected);
        ASSERT_EQ(GfSaveModel(path, &t.model), kMdlDone);
    }
}
