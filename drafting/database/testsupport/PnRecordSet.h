/*
 * Builds a sample set of drawing objects, writes it to bytes, reads it back and prints objects as
 * text. RecordModel supplies the layers and line types, MakeSampleRecordSet fills a RecordSet with
 * them, and WriteRecordSet and ReadRecordSet carry such a set through an in-memory file. Both take
 * the sections in the same order, so a change to one needs the same change in the other. Describer
 * prints what was written and what was read, so that a plain string comparison finds a lost value.
 * The RecordModel must outlive its sets, because their entities refer to its layers and line
 * types.
 */
#pragma once
// A set of MDB records laid out as a model file lays out its sections: the
// handle table's size, the class-name table, the handle table's record, an
// object list, a dictionary record and an entity list. The round-trip tests,
// the damage tests and the fuzz target of the filer write and read it the
// same way, through a model that holds the layers and line types the entity
// records name by index.
#include <memory>
#include <sstream>
#include <string>

#include "PnSampleFrame.h"
#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnDbDictionary.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbEllipse.h"
#include "pnshape/PnGeArc.h"
#include "pnstore/PnDbHatch.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbSurf.h"
#include "pnstore/PsFace.h"
#include "pnstore/PsPolyMesh.h"
#include "pnstore/PnDbPosition.h"
#include "pnstore/PnDbMline.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSpline.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFile.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnMdbFiler.h"

namespace pntest {

// The records' context: a model with layers "0", "Walls", "Doors" and the
// line types "DASHED" and "CENTER", made current while it lives.
class RecordModel {
public:
    RecordModel() : m_saved(gpDbSystem->CurModel()) {
        gpDbSystem->SetCurModel(&model);
        // Layer "0" is not added below although the sample asks for it by name, so it has to come
        // from InitModel.
        model.InitModel(0, 1);
        for (const char* name : {"Walls", "Doors"})
            model.LayerTable()->Add(new PnDbLayerTableRecord(nullptr, name, 3));
        // The line types go into a table of this class, not into the model's own. Linetype()
        // searches this table and Index() hands its list to the filer, so both see the same
        // records.
        for (const char* name : {"DASHED", "CENTER"})
            linetypes.Add(new PnDbLinetypeTableRecord(nullptr, name));
    }
    // The body runs before the members are destroyed, so the former model is current again by the
    // time this one is torn down.
    ~RecordModel() { gpDbSystem->SetCurModel(m_saved); }
    RecordModel(const RecordModel&) = delete;
    RecordModel& operator=(const RecordModel&) = delete;

    // The name must be one the model holds, since the callers here pass the result straight on to
    // constructors.
    PnDbLayerTableRecord* Layer(const char* name) const {
        return static_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt(name));
    }
    PnDbLinetypeTableRecord* Linetype(const char* name) const {
        return static_cast<PnDbLinetypeTableRecord*>(linetypes.GetAt(name));
    }
    // Gives a filer the tables behind the layer and line type indexes. Writer and reader both need
    // this before their first entity record, and with the tables in the same order, or an index
    // would come back as a different layer or line type.
    void Index(PnMdbFiler& filer) {
        filer.SetModel(&model);
        filer.SetClassManager(model.ClassManager());
        filer.InitLayerTable(model.LayerTable());
        filer.SetLtypeIndex(nullptr, linetypes.RecordList());
    }

    PnDbModel model;
    PnDbSymbolTable linetypes;

private:
    PnDbModel* m_saved;
};

// An entity list written as MDB records in m and read back into `read`
// (the record codes choose the classes); the filer's problem reports of
// both ways.
inline std::string ListRoundTrip(RecordModel& m, PnDbEntList& list, PnDbEntList& read) {
    std::string bytes, problems;
    {
        // This block ends the writing filer before the bytes are taken from the file.
        // WriteRecordSet, whose filer is still alive at that point, calls Flush instead.
        PnMemFile file;
        {
            PnMdbFiler filer(&file, PnArchive::store);
            m.Index(filer);
            list.MdbSerialize(&filer);
            // Taken while the writing filer still exists; the reader's report is appended to it at
            // the end, so an empty result means that neither side reported a problem.
            problems = filer.ProblemReport();
        }
        bytes = file.Bytes();
    }
    PnMemFile file(bytes.data(), bytes.size());
    PnMdbFiler filer(&file, PnArchive::load);
    m.Index(filer);
    // Stays in force until the function returns, so it covers all of the reading. The writing
    // above runs without it.
    PnDbRegistrationOff off;
    read.MdbSerialize(&filer);
    return problems + filer.ProblemReport();
}

// What a record set holds, made or read.
struct RecordSet {
    RecordSet() = default;
    // The declared destructor would otherwise suppress the implicit moves, and functions here
    // return sets by value. Declaring the moves also removes copying, so two sets can never free
    // the same objects.
    RecordSet(RecordSet&&) = default;
    RecordSet& operator=(RecordSet&&) = default;
    ~RecordSet() {
        // Entities and dictionary go before the object list: the sample's dictionary holds
        // references to objects of that list, which must still exist while it is freed. The
        // pointer test on the list below is for a set that has been moved from.
        entities.reset();
        dictionary.reset();
        // Objects read later may refer to earlier ones (a definition's
        // entities to the layers): the last goes first, as a model frees
        // what refers before what it refers to.
        while (objects && !objects->IsEmpty())
            objects->SubFreeObject(static_cast<PnDbObject*>(objects->GetTail()));
    }
    // Holds the objects that the dictionary may refer to without owning them. It is written and
    // read before the dictionary, so that such a reference finds its object already there.
    std::unique_ptr<PnDbObjList> objects;
    std::unique_ptr<PnDbObject> dictionary;
    std::unique_ptr<PnDbEntList> entities;
};

// Writes the sections in the order ReadRecordSet expects: handle table size, class names, handle
// table, objects, dictionary, entities. The object list and the entity list must both exist. The
// problem report is copied out only when the caller passes a string for it.
inline std::string WriteRecordSet(RecordModel& m, const RecordSet& set,
                                  std::string* problems = nullptr) {
    PnMemFile file;
    PnMdbFiler filer(&file, PnArchive::store);
    m.Index(filer);
    filer.SetStubManager(m.model.StubManager());
    PnDbRegistrationOff off;
    // The size stands alone at the front because the reader has to create its handle table with it
    // before it can read anything else.
    filer << m.model.StubManager()->Size();
    m.model.ClassManager()->MdbSerialize(&filer);
    m.model.StubManager()->MdbSerialize(&filer);
    set.objects->MdbSerialize(&filer);
    filer.WriteObjectRecord(set.dictionary.get());
    set.entities->MdbSerialize(&filer);
    // The filer is still alive when the bytes are taken below, so what it holds back must be
    // pushed into the file first.
    filer.Flush();
    if (problems)
        *problems = filer.ProblemReport();
    return file.Bytes();
}

// A record set with every class these records name and every encoding.
inline RecordSet MakeSampleRecordSet(RecordModel& m) {
    RecordSet set;
    set.objects = std::make_unique<PnDbObjList>(&m.model);

    auto* plain = new PnDbObject;
    PnUdList ud;
    ud.AddTail(PsUdItem::MakeAppName("APP_ONE"));
    // The string contains bytes above 0x7F, so the text encoding is tried beyond plain ASCII.
    ud.AddTail(PsUdItem::MakeString(PsUdItem::kString, "text \xED\x95\x9C"));
    // 0xFE is above 127, so it would come back as a negative number if the byte were read as
    // signed.
    ud.AddTail(PsUdItem::MakeByte(0xFE));
    ud.AddTail(PsUdItem::MakeShort(-12345));
    // Needs 32 bits: a value cut down to 16 bits would not survive. The short before it, -12345,
    // still fits in 16.
    ud.AddTail(PsUdItem::MakeLong(-2000000000));
    // -0.1 has no exact binary form, so a detour through fewer digits or through a float would
    // change the printed value.
    ud.AddTail(PsUdItem::MakeDouble(-0.1));
    // This item is made by hand: only its type is set and its value is left as constructed. It
    // takes an item through the filer that none of the Make functions produced.
    auto* odd = new PsUdItem;
    odd->type = 42;
    ud.AddTail(odd);
    plain->SetPnUdBuf(ud);
    // A second list under another application name, this time with an empty string as its value.
    PnUdList second;
    second.AddTail(PsUdItem::MakeAppName("APP_TWO"));
    second.AddTail(PsUdItem::MakeString(PsUdItem::kString, ""));
    plain->SetPnUdBuf(second);
    // Both lists were built here and are freed here, after they have been handed to the object.
    // They must not be used again below.
    PnDbObject::FreePnUdBuf(ud);
    PnDbObject::FreePnUdBuf(second);
    set.objects->AddObject(plain);

    auto* record = new PnDbSymbolTableRecord(nullptr, "Record");
    // Raises the reference count, which Describer prints after the name, so a count that is
    // dropped or reset on the way shows up.
    record->IncreaseNoRef();
    record->IncreaseNoRef();
    set.objects->AddObject(record);
    set.objects->AddObject(new PnDbLinetypeTableRecord(nullptr, "Loose"));
    // A layer record placed straight in the object list and not in a layer table. Its line type
    // belongs to m, so it is a reference that leaves the set.
    set.objects->AddObject(new PnDbLayerTableRecord(nullptr, "Stray", 200, m.Linetype("CENTER"),
                                                    0.35, "fire wall", 5));
    auto* base = new PnDbEntity;
    // The bare entity is registered with the layer "Doors" by hand, whereas the line below gets
    // its layer through the constructor.
    m.Layer("Doors")->AddEntity(base);
    set.objects->AddObject(base);
    set.objects->AddObject(new PnDbLine(nullptr, 4, nullptr, 0.0, 1.0, m.Layer("Walls"),
                                        PnGePoint(1, 2, 3), PnGePoint(4, 5, 6), kPeSegment));

    // The style, view and user data tables, one record of each kind.
    auto* xtdp = new PnDbXtdpGlobal;
    auto* table = new PnDbXtdpTBL(nullptr, 3, "PARTS");
    table->AddField("NAME", 2, "");
    table->AddField("MASS", 1, "kg");
    table->CreateRecord({"0.5", "bolt"});
    xtdp->AddTable(table);
    set.objects->AddObject(xtdp);
    auto* texts = new PnDbTextStyleTable;
    texts->Init("");
    set.objects->AddObject(texts);
    auto* dims = new PnDbDimStyleTable;
    // The dimension styles are set up against the model's text styles, not against the table made
    // just above.
    dims->Init(m.model.TextStyleTable());
    set.objects->AddObject(dims);
    auto* mlines = new PnDbMlineStyleTable;
    auto* wall = new PnDbMlineStyleTableRecord(nullptr, "WALL");
    auto* element = new PsDbMlineElement;
    element->offset = 2.5;
    element->color = 3;
    // The pointer leads into m's line type table, so the style element refers to a record outside
    // the set.
    element->linetype = m.Linetype("DASHED");
    wall->AddElement(element);
    mlines->Add(wall);
    set.objects->AddObject(mlines);
    auto* apps = new PnDbRegAppTable;
    auto* app = new PnDbRegAppTableRecord(nullptr, "SURVEY");
    PsCommandEntry command;
    command.group = "PNC_CMDS";
    command.name = "STAKE";
    app->AddCommand(command);
    apps->Add(app);
    set.objects->AddObject(apps);
    auto* ucs = new PnDbUCSTable;
    ucs->Init("");
    set.objects->AddObject(ucs);
    auto* views = new PnDbViewTable;
    views->Add(new PnDbViewTableRecord(nullptr, "FRONT"));
    set.objects->AddObject(views);
    auto* ports = new PnDbVPortTable;
    ports->Init("");
    set.objects->AddObject(ports);
    // A library's symbol definitions: one stored off its origin, one empty.
    auto* symbols = new PnDbSymDefTable(nullptr, "symbols.mdb");
    PnObList bolt;
    bolt.AddTail(new PnDbLine(nullptr, 2, nullptr, 0.0, 1.0, m.Layer("0"), PnGePoint(5, 5, 0),
                              PnGePoint(9, 5, 0), kPeSegment));
    // The line in the definition starts at its base point (5,5,0) and runs to (9,5,0). Measured
    // from that base it goes from 0 to 4 in x, so coordinates stored without regard to the base
    // would come out shifted by 5.
    symbols->Add(new PnDbSymDefTableRecord(symbols, "BOLT", PnGePoint(5, 5, 0), "M8", &bolt));
    // The list is a local that only carried the line to the definition; it is emptied here and the
    // line is not deleted.
    bolt.RemoveAll();
    symbols->Add(new PnDbSymDefTableRecord(symbols, "EMPTY", PnGePoint(), "", nullptr));
    set.objects->AddObject(symbols);

    // Dictionaries three deep, owning and referring.
    auto* outer = new PnDbDictionary(nullptr, "OUTER");
    auto* middle = new PnDbDictionary(outer, "MIDDLE");
    auto* inner = new PnDbDictionary(middle, "INNER");
    // The owner given to the constructor decides how the entry counts: Describer prints "leaf" in
    // full because its owner is this dictionary, while "plain-ref" below belongs to the object
    // list and appears only as a handle.
    inner->SetAt("leaf", new PnDbObject(inner));
    inner->Add("plain-ref", plain);
    middle->Add("inner", inner);
    middle->Add("record-ref", record);
    outer->Add("middle", middle);
    // Only the outermost dictionary is handed over; the inner two hang below it through their
    // owners.
    set.dictionary.reset(outer);

    set.entities = std::make_unique<PnDbEntList>(m.model.TopPart()->PartData());
    struct LineRow {
        PeLineType kind;
        std::int16_t colour;
        PnDbLinetypeTableRecord* lt;
        double width;
        double scale;
        const char* layer;
    };
    // The rows vary line kind, colour, line type, width, scale and layer together. The line types
    // cover a null pointer, both markers and two named records, and the colours include the
    // negative values -1 and -2 as well as 255.
    const LineRow rows[] = {
        {kPeSegmentNoEqual, -1, nullptr, 0.0, 1.0, "0"},
        {kPeSegment, 7, GfLtypeByLayer(), 0.5, 2.0, "Walls"},
        {kPeEndBoundedRay, -2, GfLtypeByOwner(), 0.0, 1.0, "Doors"},
        {kPeStartBoundedRay, 255, m.Linetype("DASHED"), 1.25, 0.5, "0"},
        {kPeInfiniteLine, 3, m.Linetype("CENTER"), 0.0, 1.0, "Walls"},
    };
    double y = 0;
    for (const LineRow& r : rows) {
        // Each line starts 2 higher than the one before and rises by 1. The third, with y = 4,
        // runs from (0,4,0) to (10,5,0.25), so no two rows share a box and a swapped pair is
        // noticed.
        auto* line = new PnDbLine(nullptr, r.colour, r.lt, r.width, r.scale, m.Layer(r.layer),
                                  PnGePoint(0, y, 0), PnGePoint(10, y + 1, 0.25), r.kind);
        set.entities->AddObject(line);
        y += 2;
    }
    // Thickness, extrusion, hidden, user data.
    auto* band = static_cast<PnDbLine*>(set.entities->GetTail());
    band->SetThickness(2.5);
    // The direction has unit length: 0.36 + 0.64 = 1. If it did not, a reader that normalised it
    // would return other numbers.
    band->SetExtrusion(PnGeVector(0.6, 0, 0.8));
    band->SetVisible(0);
    PnUdList lineUd;
    lineUd.AddTail(PsUdItem::MakeAppName("APP_LINE"));
    lineUd.AddTail(PsUdItem::MakeLong(77));
    band->SetPnUdBuf(lineUd);
    PnDbObject::FreePnUdBuf(lineUd);
    // One of every other curve and point kind; a hatch line with its offset.
    set.entities->AddObject(new PnDbHatchLine(nullptr, 6, m.Linetype("DASHED"), 0.0, 3.0,
                                              m.Layer("0"), PnGePoint(1, 20, 0),
                                              PnGePoint(9, 24, 0), kPeSegment, 0.375));
    {
        // A hatch: a rectangle with a round and an elliptic island, crossed
        // plain lines.
        auto* data = new HATCH(30, 2.5, nullptr, 0, 0, 1, 1);
        auto* outer = new HATCH_LOOP;
        const PnGePoint c[4] = {PnGePoint(40, 0, 0), PnGePoint(50, 0, 0), PnGePoint(50, 10, 0),
                                PnGePoint(40, 10, 0)};
        // The index wraps round with the remainder: for i = 3 the edge runs from c[3] back to
        // c[0], which closes the rectangle.
        for (int i = 0; i < 4; ++i)
            outer->AddEntityToHatchEdge(new PnGeLine(c[i], c[(i + 1) % 4], kPeSegment), 1);
        data->AddLoopAt(1, outer);
        auto* island = new HATCH_LOOP;
        // Lies inside the rectangle: centre (45,5) and radius 2 cover 43 to 47 in x and 3 to 7 in
        // y.
        island->AddEntityToHatchEdge(new PnGeArc(PnGePoint(45, 5, 0), 2, 0, 360, kPeCircle), 1);
        data->AddLoopAt(0, island);
        auto* oval = new HATCH_LOOP;
        // Also inside and clear of the circle: the centres are about 4.6 apart, while the larger
        // radii add up to only 2 + 1.2 = 3.2.
        oval->AddEntityToHatchEdge(new PnGeEllipse(PnGePoint(42, 8.5, 0), 20, 1.2, 0.6, 0, 360), 1);
        data->AddLoopAt(0, oval);
        auto* hatch = new PnDbHatch(nullptr, 5, nullptr, 0.0, 1.0, m.Layer("0"), data);
        hatch->SetGradient(1);
        set.entities->AddObject(hatch);
    }
    set.entities->AddObject(new PnDbArc(nullptr, 2, nullptr, 0.25, 1.0, m.Layer("Walls"), kPeArc,
                                        PnGePoint(5, 30, 0), 4, 30, 250));
    set.entities->AddObject(new PnDbArc(nullptr, -2, GfLtypeByOwner(), 0.0, 1.0, m.Layer("Doors"),
                                        kPeCircle, PnGePoint(-5, 30, 1.5), 2, 0, 360));
    set.entities->AddObject(new PnDbEllipse(nullptr, 1, m.Linetype("CENTER"), 0.0, 1.0,
                                            m.Layer("0"), PnGePoint(20, 30, 0), 30, 6, 2, 10, 200));
    // The style number doubles as the x coordinate, so the points stand at x = 0, 2 and 5, and a
    // style that ends up on the wrong point is visible.
    for (PePointType style : {0, 2, 5})
        set.entities->AddObject(new PnDbPosition(nullptr, 3, nullptr, 0.0, 1.0, m.Layer("0"),
                                                 PnGePoint(style, 40, 0.5), style));
    {
        // A sheared circle: a spline.
        PnDbArc circle(nullptr, 4, nullptr, 0.0, 1.0, m.Layer("Walls"), kPeCircle,
                       PnGePoint(30, 40, 0), 3, 0, 360);
        set.entities->AddObject(circle._XformCopy(PnGeMatrix(1, 0.5, 0, 0, 1, 0)));
    }
    {
        // A polyline with an arc, a width array and a closing segment.
        PnGePolyline g;
        g.Append(PnGePoint(0, 50, 0), 0.5);
        g.Append(PnGePoint(10, 50, 0), 0.0);
        g.Append(PnGePoint(10, 60, 0), -1.0);
        // Closing adds a segment from the third vertex back to the first, so three vertices make
        // three segments.
        g.SetClosedFlag(1);
        PnArrayTemplate<double> starts, ends;
        // One start width for each of the three segments, the closing one included. The array of
        // end widths is passed without any entries.
        for (double w : {0.5, 1.0, 0.5})
            starts.Add(w);
        set.entities->AddObject(new PnDbPolyline(g, starts, ends, nullptr, 2, nullptr, 0.0, 1.0,
                                                 m.Layer("0"), -1, 0.25));
    }
    {
        // A multi-line with a private copy of the style "WALL" (the style
        // table here is not the model's), with a gap cut into it.
        PnArrayTemplate<PnGePoint> pts;
        for (const PnGePoint& p : {PnGePoint(0, 70, 0), PnGePoint(10, 70, 0), PnGePoint(10, 80, 0)})
            pts.Add(p);
        // The copy gets no owner, which is how Describer tells a private style from one in a
        // table: it prints "private:" before the name. The original stays in the table of the
        // object list.
        auto* own = static_cast<PnDbMlineStyleTableRecord*>(wall->_Copy());
        own->SetOwner(nullptr);
        auto* ml =
            new PnDbMline(nullptr, 4, nullptr, 0.0, 1.0, m.Layer("0"), 1, 2.0, 0, 1, &pts, own);
        ml->CutOnSameSegment(0, 0, 2, 5);
        set.entities->AddObject(ml);
    }
    {
        // A standard metafile of a header and the end record.
        const std::uint8_t bits[] = {1, 0, 9, 0, 0, 3, 12, 0, 0, 0, 0, 0,
                                     3, 0, 0, 0, 0, 0, 3,  0, 0, 0, 0, 0};
        // The byte count is given twice, to the entity and to the metafile, and both must describe
        // the same array. Describer prints the size the metafile reports.
        set.entities->AddObject(new PnDbWmf(nullptr, 5, nullptr, 0.0, 1.0, m.Layer("0"),
                                            sizeof bits, PnMetaFile::FromBits(bits, sizeof bits), 0,
                                            PnGePoint(0, 0, 0), PnGePoint(40, 30, 0), 40, 30));
    }
    {
        // A tilted trace with a thickness, a 3D face with hidden edges and
        // a poly-face mesh of two triangles, one edge hidden.
        auto* trace = new PsTrace;
        // The corners run in a zigzag: (0,90,0), (4,90,0.5), (0,92,1), (4,92,1.5). The integer
        // remainder and division are taken before the factor, so i = 3 gives x = 1 * 4 and y = 90
        // + 1 * 2.
        for (int i = 0; i < 4; ++i)
            trace->m_pt[i] = PnGePoint(i % 2 * 4.0, 90 + i / 2 * 2.0, 0.5 * i);
        auto* band = new PnDbSurf(nullptr, 3, nullptr, 0.0, 1.0, m.Layer("0"), trace);
        band->SetExtrusion(PnGeVector(0, 0.6, 0.8));
        band->SetThickness(1.5);
        // The box is set once extrusion and thickness have their final values. Describer prints
        // the box, so it takes part in the comparison.
        band->SetMBox();
        set.entities->AddObject(band);
        auto* face = new PsFace3D;
        // Unlike the trace, these corners go round the outline: (0,100,0), (3,100,1), (3,103,2),
        // (0,103,3). The z differs at each corner, so the face is told apart from a flat one.
        for (int i = 0; i < 4; ++i)
            face->m_pt[i] = PnGePoint(i == 1 || i == 2 ? 3.0 : 0.0, i >= 2 ? 103.0 : 100.0, i);
        face->m_nEdges = PsFace3D::kHide12 | PsFace3D::kHide30;
        set.entities->AddObject(new PnDbSurf(nullptr, 5, nullptr, 0.0, 1.0, m.Layer("0"), face));
        auto* mesh = new PsPolyMesh;
        mesh->m_nFlags = 64;
        auto* v = new PnGePoint[4]{PnGePoint(0, 110, 1), PnGePoint(4, 110, 2), PnGePoint(0, 114, 3),
                                   PnGePoint(4, 114, 4)};
        auto** faces = new PsPolyFace*[2];
        // Corner numbers count from 1, so 4 is the last of the four vertices. The minus sign does
        // not change the vertex: -3 is still vertex 3 and marks the hidden edge.
        const std::int32_t corners[2][3] = {{1, 2, -3}, {2, 4, 3}};
        for (int f = 0; f < 2; ++f) {
            faces[f] = new PsPolyFace;
            faces[f]->SetNumbers(3,
                                 new std::int32_t[3]{corners[f][0], corners[f][1], corners[f][2]});
        }
        // The counts 4 and 2 must match the two arrays, which were allocated above and are not
        // deleted here.
        mesh->SetData(4, v, 2, faces);
        set.entities->AddObject(new PnDbSurf(nullptr, 6, nullptr, 0.0, 1.0, m.Layer("0"), mesh));
    }
    set.entities->AddObject(SampleFrame(m.Layer("0"), PnGePoint(0, 90, 0), 30.0));
    {
        // A raster image of one pixel, turned, and a proxy with bytes and
        // graphics.
        const std::uint8_t png[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
            0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9, 0xFE, 0x92,
            0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        auto* image = new PnDbImage(nullptr, 6, nullptr, 0.0, 1.0, m.Layer("0"),
                                    GfImageFromBytes(png, sizeof png), 1, 0, PnGePoint(5, 5, 0),
                                    PnGePoint(15, 10, 0));
        // Set separately because the constructor call does not include the angle; Describer prints
        // it first for an image.
        image->SetAngle(30);
        set.entities->AddObject(image);
        auto* graphics = new PnDbEntList();
        graphics->AddObject(new PnDbLine(nullptr, 3, nullptr, 0.0, 1.0, m.Layer("0"),
                                         PnGePoint(0, 0, 0), PnGePoint(4, 2, 0)));
        // The data has a zero byte in the middle, so the length 5 must travel with it. Treated as
        // a C string it would end after two bytes.
        char* data = new char[5]{'g', 'e', '\0', 'a', 'r'};
        set.entities->AddObject(new PnDbProxyEntity(
            nullptr, 2, nullptr, 0.0, 1.0, m.Layer("0"), 1, 2, "PnAddOnGear", "gears", 5, data,
            PnGeMatrix::Rotation(45, PnGePoint(0, 0, 0)), graphics));
    }
    {
        // Two lines of text, an attribute definition and an attribute.
        auto* style =
            static_cast<PnDbTextStyleTableRecord*>(m.model.TextStyleTable()->GetAt("STANDARD"));
        // The line break inside the string makes the two lines, so it has to survive the record's
        // text encoding.
        set.entities->AddObject(new PnDbText(nullptr, 5, nullptr, 0.0, 1.0, m.Layer("0"), "AB\nC",
                                             style, 2.5, 0.8, 0, 10.0, 0.1, 0.5, 5, 2, 30.0, 1,
                                             PnGePoint(0, 90, 0.5)));
        set.entities->AddObject(new PnDbAttdef(nullptr, 2, nullptr, 0.0, 1.0, m.Layer("0"), "TAG",
                                               style, 3.0, 1.0, 0, 0.0, 0.0, 0.5, 7, 0, 0.0, 2,
                                               "prompt", "default", "tag", 3, PnGePoint(0, 95, 0)));
        set.entities->AddObject(new PnDbAttrib(nullptr, 2, nullptr, 0.0, 1.0, m.Layer("0"), "VALUE",
                                               style, 3.0, 1.0, 0, -15.0, 0.0, 0.5, 1, 1, 90.0, 0,
                                               "prompt", "tag", 1, PnGePoint(5, 95, 0)));
    }
    return set;
}

// The result of one read. After a refusal the set still holds whatever was read up to that point,
// so check the refusal before relying on the contents.
struct ReadOutcome {
    RecordSet set;
    // Empty when the stream was read to its end.
    std::string refusal;
    // What the filer reported without stopping. It is filled in after a refusal too, and may hold
    // text although the stream was read to its end.
    std::string problems;
};

// Reads into a fresh handle table and class table of m's model, as a model
// reads its file: registration off, handles from the records.
inline ReadOutcome ReadRecordSet(RecordModel& m, const std::string& bytes) {
    ReadOutcome out;
    // Both lists exist before reading starts, so they are present, perhaps empty, even if the
    // stream is refused at its first value. The dictionary stays null until its record has been
    // read.
    out.set.objects = std::make_unique<PnDbObjList>(&m.model);
    out.set.entities = std::make_unique<PnDbEntList>(m.model.TopPart()->PartData());
    PnMemFile file(bytes.data(), bytes.size());
    PnMdbFiler filer(&file, PnArchive::load);
    PnDbRegistrationOff off;
    try {
        std::uint32_t size = 0;
        filer >> size;
        // A record set holds a few hundred objects; larger tables only make
        // the fuzzer slow.
        if (size > (1u << 16))
            throw PnArchiveException(PnArchiveException::badData, "handle table too large");
        auto* stubs = new PnDbStubManager(size);
        // The model's handle table is replaced by an empty one of the stated size, so handles from
        // an earlier write in the same model do not mix with those of the stream.
        m.model.SetStubManager(stubs);
        PnDbClassManager* names = m.model.ClassManager();
        // Empties the class table by deleting the first name until none is left. This relies on
        // the remaining names moving up to the first id. The names then come from the stream
        // alone.
        while (names->GetCount() > 0)
            names->DeleteClassName(names->Name(PnDbClassManager::kFirstId));
        m.Index(filer);
        filer.SetStubManager(stubs);
        // Class names and handle table must be in place before the first object, since the records
        // after them are read with their help.
        m.model.ClassManager()->MdbSerialize(&filer);
        stubs->MdbSerialize(&filer);
        out.set.objects->MdbSerialize(&filer);
        // The base class is the only demand made on the record, so an object of another kind is
        // accepted where the sample has a dictionary.
        out.set.dictionary.reset(filer.ReadObjectRecord(PN_RUNTIME_CLASS(PnDbObject)));
        out.set.entities->MdbSerialize(&filer);
    } catch (const PnArchiveException& e) {
        out.refusal = e.what();
    } catch (const PnFileException& e) {
        out.refusal = e.what();
    }
    out.problems = filer.ProblemReport();
    return out;
}

// Every field the records carry, as text, for comparing what was written
// with what was read.
class Describer {
public:
    std::string Of(const PnDbObject* obj) {
        std::ostringstream s;
        Put(s, obj);
        return s.str();
    }
    // The count goes first, so a lost entry shows even where neighbouring objects look alike. The
    // entries follow in list order, which is therefore part of the comparison.
    std::string Of(const PnDbObjList& list) {
        std::ostringstream s;
        s << "list(" << list.GetCount() << ")";
        for (POSITION p = list.GetHeadPosition(); p;) {
            s << " ";
            Put(s, static_cast<const PnDbObject*>(list.GetNext(p)));
        }
        return s.str();
    }

private:
    // Tells an object without a list, "ud:none", from one with an empty list, which prints "ud:"
    // and nothing after it.
    static void PutUserData(std::ostream& s, const PnDbObject* obj) {
        const PnUdList* ud = obj->UdList();
        if (!ud) {
            s << " ud:none";
            return;
        }
        s << " ud:";
        for (POSITION p = ud->GetHeadPosition(); p;) {
            const PsUdItem* item = ud->GetNext(p);
            s << "[" << item->type << ":";
            switch (item->type) {
            case PsUdItem::kString:
            case PsUdItem::kAppName:
                s << item->Text();
                break;
            case PsUdItem::kByte:
                // Converted to int because a stream would print a byte type as a character.
                s << int(item->value.b);
                break;
            case PsUdItem::kShort:
                s << item->value.s;
                break;
            case PsUdItem::kLong:
                s << item->value.l;
                break;
            case PsUdItem::kDouble:
                s << item->value.d;
                break;
            default:
                // Other types show only their number: a type of 42 that no case matches gives
                // "[42:]".
                break;
            }
            s << "]";
        }
    }
    // The two markers are recognised by address before Name() is called, and a null pointer is
    // named SOLID.
    static std::string LinetypeName(const PnDbLinetypeTableRecord* lt) {
        if (!lt)
            return "SOLID";
        if (lt == GfLtypeByLayer())
            return "BYLAYER";
        if (lt == GfLtypeByOwner())
            return "BYOWNER";
        return lt->Name();
    }
    // Appends one object to the stream. The tests below are mostly independent, so an object gets
    // the part of each class it derives from: an entity prints its common values first and then
    // those of its own kind. A new entity class needs its own test here, or its particular fields
    // are not compared.
    void Put(std::ostream& s, const PnDbObject* obj) {
        if (!obj) {
            s << "null";
            return;
        }
        s.precision(17);
        s << obj->GetRuntimeClass()->m_lpszClassName << "#" << obj->Handle();
        PutUserData(s, obj);
        if (const auto* d = dynamic_cast<const PnDbDictionary*>(obj)) {
            s << " name:" << d->Name() << " {";
            for (POSITION p = d->Elements().GetHeadPosition(); p;) {
                const PsDbDictElement* e = d->Elements().GetNext(p);
                s << e->name << "=";
                // Only owned elements are described in full. The others appear by handle, so
                // dictionaries that refer to each other do not send the description round in a
                // circle. A null element prints as ref#-1.
                if (e->object && e->object->Owner() == d) {
                    s << "owned:";
                    Put(s, e->object);
                } else
                    s << "ref#" << (e->object ? e->object->Handle() : -1);
                s << ";";
            }
            s << "}";
        }
        // The layer test comes before the general one, because a layer record would otherwise be
        // printed with just its name and reference count.
        if (const auto* r = dynamic_cast<const PnDbLayerTableRecord*>(obj))
            s << " layer:" << r->Name() << "," << r->NoReferenced() << "," << r->Color() << ","
              << LinetypeName(r->Linetype()) << "," << r->Property() << "," << r->Flag() << ","
              << r->Width();
        else if (const auto* r = dynamic_cast<const PnDbSymbolTableRecord*>(obj))
            s << " record:" << r->Name() << "," << r->NoReferenced();
        if (const auto* e = dynamic_cast<const PnDbEntity*>(obj)) {
            PnGePoint lo;
            PnGePoint hi;
            e->GetMBox(lo, hi);
            s << " colour:" << e->Color() << " flags:" << int(e->EntFlags())
              << " lt:" << LinetypeName(e->LineType()) << " w:" << e->LineWidth()
              << " sc:" << e->LineScale() << " th:" << e->Thickness() << " ex:" << e->Extrusion().x
              << "," << e->Extrusion().y << "," << e->Extrusion().z
              << " layer:" << (e->Layer() ? e->Layer()->Name() : std::string("-"))
              << " box:" << lo.x << "," << lo.y << "," << lo.z << ".." << hi.x << "," << hi.y << ","
              << hi.z;
        }
        // -1 stands for no graphics list at all, which keeps it apart from an empty list with 0
        // entries.
        if (const auto* p = dynamic_cast<const PnDbProxyEntity*>(obj))
            s << " proxy:" << p->ClassName() << "@" << p->AppName() << " bytes:" << p->Size()
              << " graphics:" << (p->EntList() ? p->EntList()->GetCount() : -1);
        if (const auto* i = dynamic_cast<const PnDbImage*>(obj))
            s << " image:" << i->Angle() << " mask:" << i->MaskFlag();
        if (const auto* w = dynamic_cast<const PnDbWmf*>(obj))
            s << " wmf:" << w->Width() << "x" << w->Height()
              << " bits:" << (w->MetaHandle() ? w->MetaHandle()->Size() : 0u);
        if (const auto* f = dynamic_cast<const PnDbFCS*>(obj)) {
            s << " fcs:" << f->FWidth() << "x" << f->FHeight() << " a" << f->Angle();
            for (int i = 0; i < 4; ++i)
                s << " " << f->BoxPt(i).x << "," << f->BoxPt(i).y << "," << f->BoxPt(i).z;
            for (POSITION p = f->FCSBoxList().GetHeadPosition(); p;) {
                const FCS_BOX* b = f->FCSBoxList().GetNext(p);
                // The text length is printed before the text, so the end of the text is clear even
                // when it contains spaces or brackets.
                s << " [" << b->col << "," << b->row << "," << b->colSpan << "," << b->rowSpan
                  << " " << b->width << "x" << b->height << " " << b->text.size() << ":" << b->text;
                // Both font arrays are indexed by position in the text, so each needs at least as
                // many entries as the text has bytes.
                for (std::size_t i = 0; i < b->text.size(); ++i)
                    s << " " << b->engFonts[i] << "/" << b->korFonts[i];
                s << "]";
            }
        }
        if (const auto* l = dynamic_cast<const PnDbLine*>(obj)) {
            const PnGePoint a = l->Line().StartPt();
            const PnGePoint b = l->Line().EndPt();
            s << " line:" << l->Type() << " " << a.x << "," << a.y << "," << a.z << " " << b.x
              << "," << b.y << "," << b.z;
        }
        if (const auto* h = dynamic_cast<const PnDbHatchLine*>(obj))
            s << " offset:" << h->Offset();
        if (const auto* h = dynamic_cast<const PnDbHatch*>(obj))
            s << " hatch:" << h->Angle() << " " << h->Scale() << " " << h->Gradient()
              << " loops:" << h->Hatch()->Loops().size();
        if (const auto* a = dynamic_cast<const PnDbArc*>(obj)) {
            const PnGeArc g = a->Arc();
            const PnGePoint c = g.CenterPt();
            s << " arc:" << g.ArcType() << " " << c.x << "," << c.y << "," << c.z << " r"
              << g.Radius() << " " << g.StartAngle() << ".." << g.EndAngle();
        }
        if (const auto* e = dynamic_cast<const PnDbEllipse*>(obj)) {
            const PnGeEllipse g = e->Ellipse();
            const PnGePoint c = g.CenterPt();
            s << " ellipse:" << c.x << "," << c.y << "," << c.z << " " << g.Angle() << " "
              << g.RadiusX() << "x" << g.RadiusY() << " " << g.StartAngle() << ".." << g.EndAngle();
        }
        if (const auto* p = dynamic_cast<const PnDbPosition*>(obj)) {
            const PnGePoint c = p->Position().Point();
            s << " point:" << p->PointType() << " " << c.x << "," << c.y << "," << c.z;
        }
        if (const auto* pl = dynamic_cast<const PnDbPolyline*>(obj)) {
            // The two digits after "arrays:" say whether width arrays exist. The widths per vertex
            // further on cannot show this, since an array may repeat the default values.
            s << " polyline:" << pl->IsClosed() << " " << pl->DefStartWidth() << "/"
              << pl->DefEndWidth() << " arrays:" << (pl->StartWidths() ? 1 : 0)
              << (pl->EndWidths() ? 1 : 0);
            for (int i = 0; i < pl->GetCount(); ++i) {
                const PnGePoint v = pl->GetVertexAt(i);
                s << " (" << v.x << "," << v.y << "," << v.z << " b" << pl->GetBulgeAt(i) << " "
                  << pl->GetStartWidthAt(i) << "/" << pl->GetEndWidthAt(i) << ")";
            }
        }
        if (const auto* ml = dynamic_cast<const PnDbMline*>(obj)) {
            const PnDbMlineStyleTableRecord* st = ml->MlineStyle();
            s << " mline:" << int(ml->Adjust()) << " " << ml->Scale() << " " << ml->IsClosed()
              << " " << ml->NumElement() << " caps:" << ml->StLineCap() << ml->EdLineCap()
              << ml->StInArcCap() << ml->EdInArcCap() << ml->StOutArcCap() << ml->EdOutArcCap()
              << " style:" << (st ? (st->Owner() ? st->Name() : "private:" + st->Name()) : "-");
            if (st)
                for (int e = 0; e < st->Elements().GetCount(); ++e)
                    s << " e" << st->MlineElementAt(e)->offset << "/"
                      << st->MlineElementAt(e)->color;
            for (const PsMlineVertex& v : ml->VertexArray()) {
                s << " (" << v.point.x << "," << v.point.y << "," << v.point.z << " d" << v.dir.x
                  << "," << v.dir.y << "," << v.dir.z << " m" << v.miter.x << "," << v.miter.y
                  << "," << v.miter.z;
                // Each inner list is printed in full with its own brackets, so a value that moves
                // from one list to its neighbour changes the text. The cut made in the sample's
                // multi-line is meant to show here.
                for (const auto& l : v.paras) {
                    s << " [";
                    for (double x : l)
                        s << x << ";";
                    s << "]";
                }
                s << ")";
            }
        }
        if (const auto* sf = dynamic_cast<const PnDbSurf*>(obj)) {
            s << " surf:" << sf->SurfType();
            if (sf->Surf()) {
                // The record's own bytes, every z kept.
                PnMemFile file;
                {
                    PnArchive ar(&file, PnArchive::store);
                    const std::int16_t kept = PnDbEntity::m_bUndoRecord;
                    // The flag is shared by all entities, so the former value is put back right
                    // after the surface has been written. Otherwise later writes would use the
                    // setting chosen here.
                    PnDbEntity::m_bUndoRecord = 1;
                    sf->Surf()->Serialize(ar);
                    PnDbEntity::m_bUndoRecord = kept;
                }
                // The archive was closed at the end of the block above, so the file now has all
                // the bytes. Each gives two digits: 0x2D has the high half 2 and the low half 13
                // and prints as "2d". The unsigned type keeps the shifted index between 0 and 15.
                for (unsigned char c : file.Bytes())
                    s << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
            }
        }
        if (const auto* sp = dynamic_cast<const PnDbSpline*>(obj)) {
            const PnGeSpline* g = sp->Spline();
            s << " spline:";
            // A spline entity without a curve prints only the label.
            if (g) {
                s << g->Order() << "/" << g->Count();
                // A B-spline has as many knots as its order and its control points together: order
                // 4 with 7 control points has 11 knots, numbered 0 to 10.
                for (int i = 0; i < g->Order() + g->Count(); ++i)
                    s << " " << g->KnotAt(i);
                for (int i = 0; i < g->Count(); ++i) {
                    const PnGeControl& c = g->ControlAt(i);
                    s << " (" << c.x << "," << c.y << "," << c.z << "," << c.w << ")";
                }
            }
        }
    }
};

} // namespace pntest
