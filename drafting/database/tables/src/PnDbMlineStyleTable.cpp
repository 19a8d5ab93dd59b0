/*
 * Holds multi-line styles, each a named record with an ordered list of offset, colour and linetype
 * elements, and loads, copies, merges and serializes them. Init picks a style file and hands it to
 * LoadMlineStyles, which turns pairs of group code and value into records; when nothing was added
 * and no default style exists, AddDefault builds one. A record owns its elements but only points
 * at linetypes, so copying or merging between models must redirect those pointers to the receiving
 * model's linetypes. Both archive forms run through the record's SerializeBody, which keeps one
 * field order for reading and writing.
 */
#include "pnstore/PnDbMlineStyleTable.h"

#include <filesystem>
#include <vector>

#include "PnTableForms.h"
#include "PnTextDefinitions.h"
#include "dvplatform/DvNumbers.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbMlineStyleTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbMlineStyleTable, PnDbSymbolTable, 0)

using pnstore::detail::SerializeField;
using pnstore::detail::SerializeReal;
using pnstore::detail::SerializeText;

// ---- records -------------------------------------------------------------------

PnDbMlineStyleTableRecord::PnDbMlineStyleTableRecord(const PnDbObject* owner,
                                                     const std::string& name)
    : PnDbSymbolTableRecord(owner, name), m_pElements(new PnMlineElementList(10)) {}

// Takes ownership of the list passed in and of the elements in it; a null list is replaced by an
// empty one. The element count is stored as given and is not derived from the list. The caps are
// stored with the three start values in slots 0 to 2 and the three end values in slots 3 to 5,
// which differs from the parameter order.
PnDbMlineStyleTableRecord::PnDbMlineStyleTableRecord(
    const PnDbObject* owner, const std::string& name, const std::string& description,
    std::int16_t elements, PnMlineElementList* list, std::int16_t startLineCap,
    std::int16_t endLineCap, std::int16_t startInnerArcCap, std::int16_t endInnerArcCap,
    std::int16_t startOuterArcCap, std::int16_t endOuterArcCap, double startAngle, double endAngle,
    std::int16_t fillColor, std::int16_t fillFlag, std::int16_t showMiterFlag)
    : PnDbSymbolTableRecord(owner, name), m_desc(description), m_nElements(elements),
      m_pElements(list ? list : new PnMlineElementList(10)), m_caps{startLineCap,
                                                                    startInnerArcCap,
                                                                    startOuterArcCap,
                                                                    endLineCap,
                                                                    endInnerArcCap,
                                                                    endOuterArcCap},
      m_dStartAngle(startAngle), m_dEndAngle(endAngle), m_nFillColor(fillColor),
      m_nFillFlag(fillFlag), m_nShowMiter(showMiterFlag) {}

PnDbMlineStyleTableRecord::~PnDbMlineStyleTableRecord() {
    // The list holds plain pointers, so the elements must be deleted before the list that leads to
    // them.
    FreeElements();
    delete m_pElements;
}

// Empties the list but leaves m_nElements as it was; a caller that goes on using the record has to
// set the count itself.
void PnDbMlineStyleTableRecord::FreeElements() {
    while (!m_pElements->IsEmpty())
        delete m_pElements->RemoveHead();
}

// Changes the stored count alone and neither adds nor removes elements. A negative count is
// refused with 0.
short PnDbMlineStyleTableRecord::SetNoElement(std::int16_t n) {
    if (n < 0)
        return 0;
    m_nElements = n;
    return 1;
}

PsDbMlineElement* PnDbMlineStyleTableRecord::MlineElementAt(int i) const {
    if (i < 0)
        return nullptr;
    // The index counts down as the walk moves on: with i = 2 the first two elements pass at 2 and
    // 1, and the third is returned at 0. An index past the end runs out of positions and gives
    // null.
    for (POSITION p = m_pElements->GetHeadPosition(); p; --i) {
        PsDbMlineElement* e = m_pElements->GetNext(p);
        if (i == 0)
            return e;
    }
    return nullptr;
}

// The record takes ownership of the element, and list and count grow together. Null is ignored.
void PnDbMlineStyleTableRecord::AddElement(PsDbMlineElement* element) {
    if (!element)
        return;
    m_pElements->AddTail(element);
    ++m_nElements;
}

// Finds the element by address, not by content. With free at zero the element is only unlinked and
// the caller becomes its owner. Returns 0 and changes nothing when the element is not in the list.
short PnDbMlineStyleTableRecord::DeleteElement(PsDbMlineElement* element, short free) {
    for (POSITION p = m_pElements->GetHeadPosition(); p;) {
        // GetNext moves p on, so the position of the element under test is kept for RemoveAt.
        const POSITION at = p;
        if (m_pElements->GetNext(p) != element)
            continue;
        m_pElements->RemoveAt(at);
        if (free)
            delete element;
        --m_nElements;
        return 1;
    }
    return 0;
}

// Replaces the elements with new copies, so the two lists never share an element. The count is
// left to the caller, as SetDataFrom shows.
void PnDbMlineStyleTableRecord::SetEleList(const PnMlineElementList& list) {
    // Freeing the elements first would destroy the source when a record is handed its own list.
    if (&list == m_pElements)
        return;
    FreeElements();
    for (POSITION p = list.GetHeadPosition(); p;)
        m_pElements->AddTail(new PsDbMlineElement(*list.GetNext(p)));
}

// Spreads one flag word over separate fields, overwriting them all. The masks follow the slot
// order of m_caps, start caps before end caps. For example 273 = 256 + 16 + 1 turns on the fill,
// the start line cap (slot 0) and the end line cap (slot 3), and turns the miter off.
void PnDbMlineStyleTableRecord::SetFlags(int flags) {
    m_nFillFlag = flags & 1 ? 1 : 0;
    m_nShowMiter = flags & 2 ? 1 : 0;
    const int masks[6] = {16, 32, 64, 256, 512, 1024};
    for (int i = 0; i < 6; ++i)
        m_caps[i] = flags & masks[i] ? 1 : 0;
}

// Compares by address, so an element using another record with the same name is not touched. A
// null target clears the linetype of the matching elements.
void PnDbMlineStyleTableRecord::ReplaceLinetype(const PnDbLinetypeTableRecord* from,
                                                PnDbLinetypeTableRecord* to) {
    for (POSITION p = m_pElements->GetHeadPosition(); p;) {
        PsDbMlineElement* e = m_pElements->GetNext(p);
        if (e->linetype == from)
            e->linetype = to;
    }
}

// The base part is copied from whatever is passed; the style fields follow only if the source is
// another multi-line style record.
PnDbObject& PnDbMlineStyleTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    const auto* r = dynamic_cast<const PnDbMlineStyleTableRecord*>(other);
    if (!r || r == this)
        return *this;
    m_desc = r->m_desc;
    m_nElements = r->m_nElements;
    SetEleList(*r->m_pElements);
    for (int i = 0; i < 6; ++i)
        m_caps[i] = r->m_caps[i];
    m_dStartAngle = r->m_dStartAngle;
    m_dEndAngle = r->m_dEndAngle;
    m_nFillColor = r->m_nFillColor;
    m_nFillFlag = r->m_nFillFlag;
    m_nShowMiter = r->m_nShowMiter;
    return *this;
}

// The copy gets the same owner and name and its own elements, but it is not entered in a table;
// the caller decides where it goes.
PnDbObject* PnDbMlineStyleTableRecord::_Copy() const {
    auto* copy = new PnDbMlineStyleTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

// With mdb true the archive must really be a PnMdbFiler, since the cast is unchecked. The two
// forms differ in how a linetype is stored: a 16-bit index from the filer, or a 32-bit handle. Any
// change of field order has to be made on both the storing and the loading side.
void PnDbMlineStyleTableRecord::SerializeBody(PnArchive& ar, bool mdb) {
    auto* filer = mdb ? static_cast<PnMdbFiler*>(&ar) : nullptr;
    SerializeText(ar, mdb, m_desc);
    if (ar.IsStoring()) {
        // The count written is the list's: a reader appends what follows.
        ar << static_cast<std::int16_t>(m_pElements->GetCount());
        for (POSITION p = m_pElements->GetHeadPosition(); p;) {
            const PsDbMlineElement* e = m_pElements->GetNext(p);
            ar << e->offset << e->color;
            if (filer)
                ar << static_cast<std::int16_t>(filer->GetLtypeIndex(e->linetype));
            else
                ar << GfLtypeHandle(e->linetype);
        }
    } else {
        std::int16_t n = 0;
        ar >> n;
        if (n < 0)
            throw PnArchiveException(PnArchiveException::badData, "negative element count");
        // The sizes are the bytes one element takes: 8 for the offset and 2 for the colour, plus 2
        // for an index (12) or 4 for a handle (14). The count is checked before the old elements
        // are freed.
        ar.CheckCount(static_cast<std::uint64_t>(n), mdb ? 12 : 14, "multi-line elements");
        FreeElements();
        for (int i = 0; i < n; ++i) {
            auto* e = new PsDbMlineElement;
            // The element joins the list before its fields are read, so if a read throws, the
            // record still owns it and frees it later.
            m_pElements->AddTail(e);
            SerializeReal(ar, e->offset);
            ar >> e->color;
            if (filer) {
                std::int16_t index = 0;
                ar >> index;
                e->linetype = filer->GetLtype(index);
            } else {
                std::int32_t h = 0;
                ar >> h;
                e->linetype = GfLtypeFromHandle(h, true);
            }
        }
        m_nElements = n;
    }
    // Slots are visited as start and end pairs: line caps 0 and 3, inner arcs 1 and 4, outer arcs
    // 2 and 5. This is the stored order, so it must stay even though memory order differs.
    for (int i : {0, 3, 1, 4, 2, 5})
        SerializeField(ar, m_caps[i]);
    SerializeReal(ar, m_dStartAngle);
    SerializeReal(ar, m_dEndAngle);
    SerializeField(ar, m_nFillColor);
    SerializeField(ar, m_nFillFlag);
    SerializeField(ar, m_nShowMiter);
}

void PnDbMlineStyleTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeBody(ar, false);
}

Pelor::ErrorStatus PnDbMlineStyleTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeBody(*filer, true);
    return Pelor::eOk;
}

// ---- the table -------------------------------------------------------------------

PnDbMlineStyleTable::PnDbMlineStyleTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

namespace {

// Finds the linetype table of the model that the owner belongs to. Gives null when no link is
// installed or the owner has no model, so callers have to test the result.
PnDbLinetypeTable* LinetypesOf(const PnDbObject* owner) {
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(owner) : nullptr;
    return model ? static_cast<PnDbLinetypeTable*>(
                       link->TableOf(model, PnTableModelLink::Table::Linetypes))
                 : nullptr;
}

// The BYLAYER, BYBLOCK and BYOWNER names map to shared marker records and work even without a
// table. Other names need a table and a non-empty name, or the result is null.
PnDbLinetypeTableRecord* LinetypeByName(PnDbLinetypeTable* table, const std::string& name) {
    if (GfSameRecordName(name, "BYLAYER"))
        return GfLtypeByLayer();
    if (GfSameRecordName(name, "BYBLOCK") || GfSameRecordName(name, "BYOWNER"))
        return GfLtypeByOwner();
    if (!table || name.empty())
        return nullptr;
    return static_cast<PnDbLinetypeTableRecord*>(table->GetAt(name));
}

// One group code and its value, as a style file or a DXF file holds them.
struct GroupPair {
    int code = 0;
    std::string value;
};

// Keeps a reference to the line reader, which must outlive it.
class PairReader {
public:
    PairReader(pntext::LineReader& in) : m_in(in) {}
    // The next pair; false at the end of the file. A code line that holds
    // no number is named and passed over.
    bool Next(GroupPair& pair) {
        std::string line;
        while (m_in.Next(line)) {
            const std::string code = pntext::Trim(line);
            if (code.empty())
                continue;
            if (code == "MLSTYLE" || code == "MLINESTYLE") {
                // A style file names its styles without a code.
                pair.code = 0;
                pair.value = code;
                return true;
            }
            int c = 0;
            if (!dvp::ParseNumber(code, c)) {
                m_in.Note("\"" + code.substr(0, 40) + "\" is no group code, passed over");
                continue;
            }
            // A code on the last line with no value after it yields no pair. The value is passed
            // on as read, and the loader trims it where it needs to.
            if (!m_in.Next(line))
                return false;
            pair.code = c;
            pair.value = line;
            return true;
        }
        return false;
    }

private:
    pntext::LineReader& m_in;
};

std::string FirstWord(const std::string& value) {
    const std::string t = pntext::Trim(value);
    const std::size_t end = t.find_first_of(" \t");
    return end == std::string::npos ? t : t.substr(0, end);
}

} // namespace

// Maps a linetype from another model to the one of the same name here. Null, the markers and
// records without an owner belong to no table and come back unchanged. The result is null when
// this model has no linetype table.
PnDbLinetypeTableRecord*
PnDbMlineStyleTable::LocalLinetype(const PnDbLinetypeTableRecord* lt) const {
    if (!lt || GfIsLtypeMarker(lt))
        return const_cast<PnDbLinetypeTableRecord*>(lt);
    PnDbLinetypeTable* mine = LinetypesOf(Owner());
    if (!lt->Owner())
        return const_cast<PnDbLinetypeTableRecord*>(lt);
    return mine ? static_cast<PnDbLinetypeTableRecord*>(mine->GetAt(lt->Name())) : nullptr;
}

// Builds a style named "default" with two elements at offsets 0 and 5 and makes it current. If the
// table refuses the style, it is deleted along with its elements.
void PnDbMlineStyleTable::AddDefault() {
    PnDbLinetypeTableRecord* continuous =
        LinetypeByName(LinetypesOf(Owner()), std::string("CONTINUS"));
    auto* style = new PnDbMlineStyleTableRecord(this, "default");
    for (double offset : {0.0, 5.0}) {
        auto* e = new PsDbMlineElement;
        e->offset = offset;
        e->color = 0;
        e->linetype = continuous;
        style->AddElement(e);
    }
    style->SetFillColor(9);
    if (!Add(style)) {
        delete style;
        return;
    }
    SetCurRecord(style);
}

// Returns the number of styles added, not the number found: nameless styles and names already in
// the table are dropped. A style is built up across pairs and enters the table only when the next
// code 0 or the end of the file closes it.
int PnDbMlineStyleTable::LoadMlineStyles(const std::string& path) {
    pntext::LineReader in(path, kMaxLineLength, m_report);
    if (!in.IsOpen()) {
        m_report.NoteProblem(path + ": cannot be opened");
        return 0;
    }
    PnDbLinetypeTable* linetypes = LinetypesOf(Owner());
    PairReader pairs(in);
    GroupPair pair;
    int added = 0;
    PnDbMlineStyleTableRecord* style = nullptr;
    PsDbMlineElement* element = nullptr;
    // -1 means that no element count has been given for the current style.
    int wanted = -1;
    bool more = pairs.Next(pair);
    // Closes the style in hand: it is either taken over by the table or deleted here, and the
    // per-style state is reset for the next one. Does nothing when no style is open.
    auto finish = [&]() {
        if (!style)
            return;
        if (wanted >= 0 && style->Elements().GetCount() != wanted)
            in.Note("style \"" + style->Name() + "\" announces " + std::to_string(wanted) +
                    " elements and holds " + std::to_string(style->Elements().GetCount()));
        style->SetNoElement(static_cast<std::int16_t>(style->Elements().GetCount()));
        if (style->Name().empty()) {
            in.Note("a style without a name, left out");
            // A style already in the table wins over a later one of the same name.
            delete style;
        } else if (GetAt(style->Name())) {
            delete style;
        } else if (Add(style)) {
            ++added;
        } else {
            delete style;
        }
        style = nullptr;
        element = nullptr;
        wanted = -1;
    };
    while (more) {
        if (pair.code == 0) {
            // Code 0 ends the previous style whatever follows. If the new kind is not a multi-line
            // style, style stays null and its pairs are skipped up to the next code 0.
            finish();
            const std::string kind = pntext::Trim(pair.value);
            if (kind == "MLSTYLE" || kind == "MLINESTYLE")
                style = new PnDbMlineStyleTableRecord(this);
            more = pairs.Next(pair);
            continue;
        }
        if (style) {
            const std::string v = pntext::Trim(pair.value);
            int i = 0;
            double d = 0.0;
            const bool isInt = dvp::ParseNumber(v, i);
            const bool isReal = dvp::ParseNumber(v, d);
            auto bad = [&]() { in.Note("code " + std::to_string(pair.code) + ": bad value"); };
            switch (pair.code) {
            case 2:
                style->SetName(FirstWord(pair.value));
                break;
            case 3:
                style->SetDescription(pair.value);
                break;
            case 70:
                isInt ? style->SetFlags(i) : bad();
                break;
            case 51:
                isReal ? style->SetStartAngle(d) : bad();
                break;
            case 52:
                isReal ? style->SetEndAngle(d) : bad();
                break;
            case 62:
                // The meaning depends on position: with an element open the colour is the
                // element's, otherwise it is the style's fill colour. The range test keeps the
                // cast to 16 bits from changing the value.
                if (!isInt || i < -32768 || i > 32767)
                    bad();
                else if (element)
                    element->color = static_cast<std::int16_t>(i);
                else
                    style->SetFillColor(static_cast<std::int16_t>(i));
                break;
            case 71:
                if (!isInt || i < 0 || i > PnDbMlineStyleTableRecord::kMaxElements)
                    bad();
                else
                    wanted = i;
                break;
            // Each accepted 49 opens a new element, to which following 62 and 6 pairs apply. The
            // limit is the announced count if there is one, else kMaxElements: after a 71 with
            // value 2, a third 49 is left out.
            case 49:
                if (!isReal || std::abs(d) > pntext::kMaxMagnitude) {
                    bad();
                    element = nullptr;
                } else if (style->Elements().GetCount() >=
                           (wanted >= 0 ? wanted : PnDbMlineStyleTableRecord::kMaxElements)) {
                    in.Note("an element beyond the count, left out");
                    element = nullptr;
                } else {
                    element = new PsDbMlineElement;
                    element->offset = d;
                    style->AddElement(element);
                }
                break;
            case 6:
                if (element)
                    element->linetype = LinetypeByName(linetypes, FirstWord(pair.value));
                break;
            default:
                break;
            }
        }
        more = pairs.Next(pair);
    }
    // No code 0 follows the last style, so it has to be closed here.
    finish();
    return added;
}

// A file named by the caller comes first, then string 77 of gp, if gp is set. Relative names are
// resolved against the environment folder when the GUI manager exists.
void PnDbMlineStyleTable::Init(const std::string& file) {
    m_report.Clear();
    const std::string name = !file.empty() ? file : gp ? gp->GetString(77) : std::string();
    int read = 0;
    if (!name.empty()) {
        // The file is found in the environment folder; the process's
        // current folder is left alone.
        std::filesystem::path path(name);
        if (path.is_relative() && gpGUIManager)
            path = std::filesystem::path(gpGUIManager->GetEnvPath()) / path;
        std::error_code ec;
        // A file the caller named is tried even if it is missing, so that the failure to open gets
        // reported; a missing file from the setting is passed over silently.
        if (std::filesystem::exists(path, ec) || !file.empty()) {
            read = LoadMlineStyles(path.string());
            if (read == 0 && std::filesystem::is_regular_file(path, ec))
                m_report.NoteProblem(path.filename().string() + ": holds no multi-line style");
        }
    }
    if (read == 0 && !GetAt("default")) {
        AddDefault();
        return;
    }
    // Prefers STANDARD as the current style, keeps an existing current one otherwise, and falls
    // back to the first record.
    if (!SetCurRecord("STANDARD") && !CurRecord())
        SetCurRecord(GetHead());
}

// Returns the existing record if one of the same name has the same owner as the source. Otherwise
// a copy is made and its linetypes are copied into this model. The copy enters the table only when
// its name is free here; if not, it is returned without owner or position.
PnDbSymbolTableRecord* PnDbMlineStyleTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    const auto* style = dynamic_cast<const PnDbMlineStyleTableRecord*>(record);
    if (!style)
        return nullptr;
    PnDbSymbolTableRecord* same = nullptr;
    for (POSITION p = RecordList()->GetHeadPosition(); p && !same;) {
        auto* r = static_cast<PnDbSymbolTableRecord*>(RecordList()->GetNext(p));
        if (r->Name() == style->Name())
            same = r;
    }
    if (same && same->Owner() == style->Owner())
        return same;
    auto* copy = static_cast<PnDbMlineStyleTableRecord*>(style->_Copy());
    if (PnDbLinetypeTable* linetypes = LinetypesOf(Owner()))
        for (POSITION p = copy->Elements().GetHeadPosition(); p;) {
            PsDbMlineElement* e = copy->Elements().GetNext(p);
            e->linetype = static_cast<PnDbLinetypeTableRecord*>(
                linetypes->CopyRecord(reinterpret_cast<PnDbSymbolTableRecord*>(e->linetype)));
        }
    copy->SetOwner(nullptr);
    if (same || !Add(copy)) {
        // A private style: the entity that asked holds it.
        copy->SetOwner(nullptr);
        copy->SetPos(nullptr);
    }
    return copy;
}

void PnDbMlineStyleTable::MergeLinetype(const PnDbLinetypeTableRecord* from,
                                        PnDbLinetypeTableRecord* to) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbMlineStyleTableRecord*>(RecordList()->GetNext(p))
            ->ReplaceLinetype(from, to);
}

void PnDbMlineStyleTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbMlineStyleTable*>(other);
    if (!from)
        return;
    MergeHooks hooks;
    // Redirects each element of a style to this model's linetypes, since its pointers still lead
    // into the other model.
    hooks.adopt = [this](PnDbSymbolTableRecord* r) {
        auto* style = static_cast<PnDbMlineStyleTableRecord*>(r);
        for (POSITION p = style->Elements().GetHeadPosition(); p;) {
            PsDbMlineElement* e = style->Elements().GetNext(p);
            e->linetype = LocalLinetype(e->linetype);
        }
    };
    hooks.repoint = StyleRepoint(14, from);
    MergeRecords(from, part, hooks);
}

void PnDbMlineStyleTable::Serialize(PnArchive& ar) {
    SerializeTable(ar, PN_RUNTIME_CLASS(PnDbMlineStyleTableRecord));
}

Pelor::ErrorStatus PnDbMlineStyleTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    // Bodies come first and the current record second, for loading and storing alike, so the order
    // must not change.
    MdbSerializeBodies(filer,
                       []() -> PnDbSymbolTableRecord* { return new PnDbMlineStyleTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}
