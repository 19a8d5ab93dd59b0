// The XY table: the origin of its NC entries, the numbering of their
// labels, its records and copies, and the table of label, X and Y rows.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "PnDimKindForms.h"
#include "pnstore/PnEntityForms.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDimFormat.h"
#include "pnstore/PnDimOrdinate.h"
#include "pnstore/PnDimTextRecord.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbXYTableDim, PnDbDimension, 0)

namespace {

// A label split into its prefix and its trailing decimal digits.
struct LabelNumber {
    // Length of the part before the digits, not the text itself: "P-12" gives prefix 2 and digits
    // "12".
    std::size_t prefix = 0;
    std::string digits;
};

// Walks back from the end over the decimal digits. A label of digits alone has prefix 0, and one
// without trailing digits has its full length as prefix and an empty digit string. The cast is
// needed because isdigit is undefined for negative char values.
LabelNumber Split(const std::string& label) {
    std::size_t p = label.size();
    while (p > 0 && std::isdigit(static_cast<unsigned char>(label[p - 1])))
        --p;
    return {p, label.substr(p)};
}

// The decimal digits plus k, of any length (no digits read as 0).
std::string Plus(const std::string& digits, std::size_t k) {
    std::string out;
    std::size_t carry = k;
    // Adds from the last digit on and goes on while digits or a carry remain, so the number may
    // grow: "99" plus 1 gives 0, 0 and 1, which reversed is "100".
    for (std::size_t i = digits.size(); i > 0 || carry;) {
        std::size_t d = carry;
        if (i > 0)
            d += static_cast<std::size_t>(digits[--i] - '0');
        out.push_back(static_cast<char>('0' + d % 10));
        carry = d / 10;
    }
    // The digits are still in reverse, so the back holds the leading ones. Leading zeros are
    // dropped: "009" plus 1 becomes "10" and not "010".
    while (out.size() > 1 && out.back() == '0')
        out.pop_back();
    // Reached when there were no digits and k is 0, where the loop above produces nothing.
    if (out.empty())
        out = "0";
    std::reverse(out.begin(), out.end());
    return out;
}

PnDbModel* CurModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

void DrawOnAllWindows(PnDbEntity* e, short mode) {
    if (PnDbModel* m = CurModel())
        m->MDrawEntityOnAllWindow(m->CurPart(), m->CurMatrix(), e, mode);
}

// Erased, renamed and shown again; a longer or shorter label gets a box
// of its own size.
void Relabel(PnDbNcDim* e, const std::string& label) {
    // The entry must be erased while it still has its old label and box; once the label is set,
    // the old picture could no longer be drawn over. The update comes before the second drawing so
    // that this one shows the new box.
    DrawOnAllWindows(e, -8);
    e->SetLabel(label);
    GfUpdateOfXYTable(e);
    DrawOnAllWindows(e, -9);
}

// The cast is unchecked, so the lists passed in may hold nothing but NC entries. The position has
// already moved on when the entry is returned.
PnDbNcDim* Entry(PnObList& list, POSITION& p) {
    return static_cast<PnDbNcDim*>(list.GetNext(p));
}

// Length of one side of the text box, or 0 without a text. The table code takes corners 0 and 3
// for the row height and corners 2 and 3 for the label width.
double Edge(const PsDimText* t, int a, int b) {
    return t ? t->box[a].DistanceTo(t->box[b]) : 0.0;
}

} // namespace

PnDbXYTableDim::PnDbXYTableDim() = default;

PnDbXYTableDim::PnDbXYTableDim(const PnDbObject* owner, short colour,
                               const PnDbLinetypeTableRecord* ltype, double width, double scale,
                               const PnDbLayerTableRecord* layer, PsDimText* text,
                               const PsDimStyleRecordData* data,
                               const PnDbDimStyleTableRecord* record, short /*commas*/,
                               short /*showUnit*/, short horizontal, short rightSide,
                               short innerSide, _D_ORIGIN* origin, PnObList* entries)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, data, record, 0, 0, horizontal,
                    rightSide, innerSide),
      m_pOrigin(origin), m_pList(entries) {
    // The table keeps the origin and list objects it was given and deletes them in its destructor.
    // The table pointers of entries already in the list are not set here.
    SetMBox();
}

PnDbXYTableDim::PnDbXYTableDim(const PnDbObject* owner, short colour,
                               const PnDbLinetypeTableRecord* ltype, double width, double scale,
                               const PnDbLayerTableRecord* layer, PsDimText* text,
                               PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data,
                               short /*commas*/, short /*showUnit*/, short horizontal,
                               short rightSide, short innerSide, _D_ORIGIN* origin,
                               PnObList* entries)
    : PnDbDimension(owner, colour, ltype, width, scale, layer, text, record, data, 0, 0, horizontal,
                    rightSide, innerSide),
      m_pOrigin(origin), m_pList(entries) {
    SetMBox();
}

PnDbXYTableDim::~PnDbXYTableDim() {
    // The entries outlive the table, since deleting the list frees only the list. Their pointers
    // must be cleared first, or an entry destroyed later would call SubtractNCDent on a table that
    // is gone.
    Detach();
    delete m_pList;
    delete m_pOrigin;
    // Entries copied from now on must not join this table, so the pointer used by LastCopiedTable
    // is reset.
    if (gp && gp->m_pLastXYTable == this)
        gp->m_pLastXYTable = nullptr;
}

// Only the entries' pointers back to the table are cleared. The list, the labels and the count
// stay as they are, and the caller then empties or replaces the list.
void PnDbXYTableDim::Detach() {
    if (!m_pList)
        return;
    for (POSITION p = m_pList->GetHeadPosition(); p;)
        Entry(*m_pList, p)->SetOrigin(nullptr);
}

// Takes ownership of the object; null leaves the table without an origin. The pointer must not be
// the one already held, because that is deleted first.
void PnDbXYTableDim::SetOrg(const _D_ORIGIN* origin) {
    delete m_pOrigin;
    m_pOrigin = const_cast<_D_ORIGIN*>(origin);
}

// Copies the value into the table's own object and leaves the caller's alone.
void PnDbXYTableDim::SetOrg(const _D_ORIGIN& origin) {
    if (!m_pOrigin)
        m_pOrigin = new _D_ORIGIN;
    *m_pOrigin = origin;
}

// Takes over the list object and drops the old one without touching the entries in it. Detach has
// to run first when they should no longer point to this table.
void PnDbXYTableDim::SetNcList(const PnObList* list) {
    delete m_pList;
    m_pList = const_cast<PnObList*>(list);
}

void PnDbXYTableDim::SetNcList(const PnObList& list) {
    // With the table's own list as the source, RemoveAll below would empty it before it is copied.
    if (&list == m_pList)
        return;
    Detach();
    if (m_pList)
        m_pList->RemoveAll();
    else
        m_pList = new PnObList(10);
    m_pList->AddTail(list);
}

void PnDbXYTableDim::FreeNcDentList() {
    if (!m_pList)
        return;
    // Detached first: a freed entry would otherwise leave this list while
    // it is walked.
    PnObList entries;
    entries.AddTail(*m_pList);
    Detach();
    m_pList->RemoveAll();
    PnDbModel* m = CurModel();
    for (POSITION p = entries.GetHeadPosition(); p;) {
        PnDbNcDim* e = Entry(entries, p);
        // Erasing needs the entry's geometry, so it comes before the entry is freed.
        DrawOnAllWindows(e, -8);
        // The pick list keeps no entry that is freed here.
        if (PsPickEnt* pick = e->PickEnt())
            pick->m_pEntity = nullptr;
        if (m)
            m->SubFreeEntity(e, nullptr);
    }
    delete m_pList;
    m_pList = nullptr;
}

// Both coordinate columns share one width, the largest X or Y text width of all records. Entries
// with widths 12 and 15 give 15 for either column. Without a list both results are 0.
void PnDbXYTableDim::MaxCoordWidth(double& labelWidth, double& coordWidth) const {
    labelWidth = 0.0;
    coordWidth = 0.0;
    if (!m_pList)
        return;
    for (POSITION p = m_pList->GetHeadPosition(); p;) {
        const PnDbNcDim* e = Entry(*m_pList, p);
        labelWidth = std::max(labelWidth, Edge(e->Text(), 2, 3));
        if (const _D_NC* r = e->Nc())
            coordWidth = std::max({coordWidth, r->xWidth, r->yWidth});
    }
}

// Keeps the labels distinct. A new label is appended at the end, whatever its number; one already
// there is taken over by the new entry, and the entries from that place on move up. Adding a
// second "2" to 1, 2, 3 gives 1, 2 (new), 3, 4. Returns 0 for null and for an entry already in the
// list.
short PnDbXYTableDim::PutNCDent(PnDbNcDim* entry) {
    if (!entry)
        return 0;
    if (!m_pList)
        m_pList = new PnObList(10);
    const std::string label = entry->Label();
    POSITION at = nullptr;
    for (POSITION p = m_pList->GetHeadPosition(); p;) {
        const POSITION here = p;
        PnDbNcDim* e = Entry(*m_pList, p);
        // The scan goes on after a matching label was found, because the entry itself may stand
        // further back and must not be added twice.
        if (e == entry)
            return 0;
        if (!at && e->Label() == label)
            at = here;
    }
    if (at) {
        const LabelNumber n = Split(label);
        std::size_t k = 1;
        // The new numbers count on from the inserted label and not from each entry's own, so gaps
        // close: adding "2" to 1, 2, 5 turns the old 2 and 5 into 3 and 4.
        for (POSITION p = at; p; ++k) {
            PnDbNcDim* e = Entry(*m_pList, p);
            const std::string old = e->Label();
            // The start of each old label is kept, cut to the prefix length of the inserted one.
            // The min covers labels shorter than that, for which substr simply takes all there is.
            Relabel(e, old.substr(0, std::min(n.prefix, old.size())) + Plus(n.digits, k));
        }
        m_pList->InsertBefore(at, entry);
    } else {
        m_pList->AddTail(entry);
    }
    // The count runs one ahead of the entries: a table read from a file starts at 1, and the row
    // count is taken as count - 1.
    if (m_pOrigin)
        ++m_pOrigin->count;
    entry->SetOrigin(this);
    return 1;
}

// Takes the entry out and lets those behind it move up by one number. Removing "2" from 1, 2, 3, 4
// gives the next entry k = 0 and thus "2", and the last one "3". The entry is not freed. Returns 0
// when it is not in the list.
short PnDbXYTableDim::SubtractNCDent(PnDbNcDim* entry) {
    POSITION at = m_pList && entry ? m_pList->Find(entry) : nullptr;
    if (!at)
        return 0;
    const LabelNumber n = Split(entry->Label());
    // A second position walks on from the entry, while the first is kept for RemoveAt.
    POSITION p = at;
    m_pList->GetNext(p);
    for (std::size_t k = 0; p; ++k) {
        PnDbNcDim* e = Entry(*m_pList, p);
        const std::string old = e->Label();
        Relabel(e, old.substr(0, std::min(n.prefix, old.size())) + Plus(n.digits, k));
    }
    m_pList->RemoveAt(at);
    if (m_pOrigin)
        --m_pOrigin->count;
    entry->SetOrigin(nullptr);
    // With the mark cleared, MakeNCTable gives the entry no row.
    if (_D_NC* r = entry->Nc())
        r->inTable = 0;
    return 1;
}

// Appends the outline of the table to the caller's lines, starting at *count, so count must be set
// beforehand. MakeNCTable builds the lasting table by the same measures, and a change to the
// layout has to be made in both.
void PnDbXYTableDim::EnqNCTable(PnGePoint corner, int* count, PnGeLine* lines) const {
    if (!m_pList || m_pList->IsEmpty() || !count || !lines)
        return;
    const auto* first = static_cast<const PnDbNcDim*>(m_pList->GetHead());
    const double h = Edge(first->Text(), 0, 3);
    // All spacing derives from the first entry's text box: its height is the row height, and a
    // sixth of it is the margin.
    const double m = h / 6;
    const int rows = m_pOrigin ? m_pOrigin->count - 1 : m_pList->GetCount();
    double wL = 0.0, wC = 0.0;
    MaxCoordWidth(wL, wC);
    // With h = 6, wL = 10 and wC = 20 the margin is 1 and the width 10 + 40 + 4 = 54. The uprights
    // stand at 0, 10, 32 and 54, so either coordinate column is wC + 2m = 22 wide.
    const double W = wL + 2 * wC + 4 * m;
    const auto put = [&](double x0, double y0, double x1, double y1) {
        lines[(*count)++] = PnGeLine(PnGePoint(x0, y0, corner.z), PnGePoint(x1, y1, corner.z));
    };
    const double x = corner.x, y = corner.y;
    put(x, y, x + W, y);
    for (int k = 1; k <= rows; ++k) {
        put(x, y - k * h, x + W, y - k * h);
        // Bounds what the caller's array must hold. Once this many rows are drawn the uprights are
        // left out, so no more than kMaxOutlineRows + 4 lines are added.
        if (k == kMaxOutlineRows)
            return;
    }
    const double bottom = y - std::max(rows, 0) * h;
    for (const double at : {x, x + W, x + wL, x + wL + wC + 2 * m})
        put(at, y, at, bottom);
}

short PnDbXYTableDim::MakeNCTable(const PnGePoint& corner) {
    PnDbModel* model = CurModel();
    if (!m_pList || m_pList->IsEmpty() || !model || !gpDbSystem)
        return 0;
    const auto* first = static_cast<const PnDbNcDim*>(m_pList->GetHead());
    const double h = Edge(first->Text(), 0, 3);
    const double m = h / 6;
    double wL = 0.0, wC = 0.0;
    MaxCoordWidth(wL, wC);
    const double W = wL + 2 * wC + 4 * m;
    // A count of 0 would give -1 rows; it is raised to 0 so that bottom does not lie above the
    // corner.
    const int rows = m_pOrigin ? std::max(m_pOrigin->count - 1, 0) : m_pList->GetCount();
    PnDbPart* part = model->CurPart();
    const auto line = [&](double x0, double y0, double x1, double y1) {
        PnDbEntity* e = gpDbSystem->CreateLine(
            part, PnGePoint(x0, y0, corner.z), PnGePoint(x1, y1, corner.z), kPeSegment, DimColor(),
            nullptr, gpDbSystem->CurWidth(), gpDbSystem->CurScale(), gpDbSystem->CurLayer());
        if (e)
            DrawOnAllWindows(e, -9);
    };
    const double x = corner.x, y = corner.y;
    // One line more than there are rows: two rows need lines at y, y - h and y - 2h.
    for (int k = 0; k <= rows; ++k)
        line(x, y - k * h, x + W, y - k * h);
    const double bottom = y - rows * h;
    for (const double at : {x, x + W, x + wL, x + wL + wC + 2 * m})
        line(at, y, at, bottom);
    const double height = TextHeight();
    // The text entity takes its width as a ratio to the height, such as 2.1 / 3.0 = 0.7. A height
    // of 0 falls back to 1 and avoids the division.
    const double factor = height > 0 ? TextWidth() / height : 1.0;
    const double angle = Text() ? Text()->angle : 0.0;
    // The texts belong to the part as the lines do: they outlive the table.
    const PnDbObject* owner = part ? part->PartData() : nullptr;
    const auto text = [&](const std::string& s, double at, double base) {
        auto* t = new PnDbText(owner, TextColor(), LineType(), LineWidth(), LineScale(), nullptr, s,
                               TextStyle(), angle, 0, PnGePoint(at, base, corner.z));
        // The metrics come before SetMBox, which has to measure the text with them.
        t->SetMetrics(height, factor, TextSlant(), t->Adjust(), t->BoundType(), 0.0, 0.0, 0);
        t->SetMBox();
        DrawOnAllWindows(t, -9);
        model->AddEntity(t, part);
    };
    // The text base lies one margin above the lower line of its row: y = 100 with h = 6 gives 95.
    double base = y - h + m;
    for (POSITION p = m_pList->GetHeadPosition(); p;) {
        const PnDbNcDim* e = Entry(*m_pList, p);
        const _D_NC* r = e->Nc();
        // An entry without a record or not marked for the table is passed over without using up a
        // row, since base only moves for texts that are written.
        if (!r || !r->inTable)
            continue;
        text(e->Label(), x + m, base);
        // The coordinates are aligned to the right by subtracting each text's own width. With the
        // measures 54, 20 and 1, the X text ends at x + 31 and the Y text at x + 53, one margin
        // before the uprights at 32 and 54.
        text(r->xText ? r->xText : "", x + W - 3 * m - wC - r->xWidth, base);
        text(r->yText ? r->yText : "", x + W - m - r->yWidth, base);
        base -= h;
    }
    return 1;
}

// There are two forms. In a file a flag tells whether an origin follows, and the count is left
// out; the journal has no flag, writes a default origin for none, and adds the count.
void PnDbXYTableDim::WriteOwn(PnArchive& ar, bool withZ, bool undo) const {
    const _D_ORIGIN none;
    const _D_ORIGIN& o = m_pOrigin ? *m_pOrigin : none;
    if (!undo) {
        ar << static_cast<std::int16_t>(m_pOrigin ? 1 : 0);
        if (!m_pOrigin)
            return;
    }
    ar << o.v1 << o.v2 << o.v3 << o.v4;
    pnent::WritePoint(ar, o.origin, withZ);
    if (undo)
        ar << o.count;
}

void PnDbXYTableDim::ReadOwn(PnArchive& ar, bool withZ, bool undo) {
    std::int16_t present = 1;
    if (!undo)
        ar >> present;
    if (!present) {
        delete m_pOrigin;
        m_pOrigin = nullptr;
        return;
    }
    // Read into a local first, so a failed read leaves the present origin untouched.
    _D_ORIGIN o;
    ar >> o.v1 >> o.v2 >> o.v3 >> o.v4;
    pnent::ReadPoint(ar, o.origin, withZ, "XY table origin");
    // The journal restores the count because it does not touch the list. After a file the list is
    // rebuilt through PutNCDent, which raises the count for each entry, so it starts at 1.
    if (undo)
        ar >> o.count;
    else
        o.count = 1;
    SetOrg(o);
}

void PnDbXYTableDim::WriteHandles(PnArchive& ar) const {
    // The stored count is a signed 16-bit value, so at most 32767 handles are written; the loop
    // below stops at the same number.
    const int n = m_pList ? std::min(m_pList->GetCount(), 0x7FFF) : 0;
    ar << static_cast<std::int16_t>(n);
    POSITION p = m_pList ? m_pList->GetHeadPosition() : nullptr;
    for (int i = 0; i < n && p; ++i)
        ar << static_cast<std::int32_t>(Entry(*m_pList, p)->Handle());
}

void PnDbXYTableDim::ReadHandles(PnArchive& ar, PnDbStubManager* stubs) {
    std::int16_t n = 0;
    ar >> n;
    if (n < 0)
        throw PnArchiveException(PnArchiveException::badData, "XY table entry count negative");
    // The count is checked at four bytes a handle before the vector is made.
    ar.CheckCount(static_cast<std::uint64_t>(n), 4, "XY table entries");
    std::vector<std::int32_t> handles(static_cast<std::size_t>(n));
    for (std::int32_t& h : handles)
        ar >> h;
    // Entries loaded later join by themselves; ones that belong to a
    // table already, or are no entries, are passed over.
    for (const std::int32_t h : handles)
        if (auto* e = dynamic_cast<PnDbNcDim*>(stubs ? stubs->At(h) : nullptr); e && !e->Origin())
            PutNCDent(e);
}

void PnDbXYTableDim::Serialize(PnArchive& ar) {
    PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        WriteOwn(ar, withZ, false);
        WriteHandles(ar);
        return;
    }
    // The origin must be read before the handles. PutNCDent counts each joining entry in it, and
    // reading it afterwards would set the count back to 1.
    ReadOwn(ar, withZ, false);
    PnDbModel* model = CurModel();
    ReadHandles(ar, model ? model->StubManager() : nullptr);
    pndim::AfterLoad(*this);
}

Pelor::ErrorStatus PnDbXYTableDim::MdbSerialize(PnMdbFiler* filer) {
    const Pelor::ErrorStatus status = PnDbDimension::MdbSerialize(filer);
    PnArchive& ar = *filer;
    if (ar.IsStoring()) {
        WriteOwn(ar, true, false);
        WriteHandles(ar);
        return status;
    }
    ReadOwn(ar, true, false);
    ReadHandles(ar, filer->StubManager());
    pndim::AfterLoad(*this);
    return status;
}

void PnDbXYTableDim::UndoDataIO(char op, PnArchive& ar, void*) {
    // Attribute and layer changes go straight to the entity's record. Only a geometry change
    // carries the dimension's data and the origin, and the other codes do nothing.
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        PnDbEntity::UndoDataIO(op, ar, nullptr);
        return;
    }
    if (op != PnUndo::kEntGeometry)
        return;
    // The base part comes first both when storing and when reading, so the origin is found where
    // it was written.
    PnDbDimension::UndoDataIO(op, ar);
    const bool withZ = GfModel3D() != 0;
    if (ar.IsStoring()) {
        WriteOwn(ar, withZ, true);
        return;
    }
    ReadOwn(ar, withZ, true);
    SetMBox();
}

PnDbObject& PnDbXYTableDim::SetDataFrom(const PnDbObject* other) {
    PnDbDimension::SetDataFrom(other);
    const auto* src = dynamic_cast<const PnDbXYTableDim*>(other);
    if (!src || src == this)
        return *this;
    SetOrg(src->Origin() ? new _D_ORIGIN(*src->Origin()) : nullptr);
    // The pointer form of SetNcList deletes the old list without looking at it, so its entries
    // must be released beforehand. The copy starts with an empty list, because entries belong to
    // one table and are copied on their own.
    Detach();
    SetNcList(new PnObList(10));
    SetMBox();
    return *this;
}

PnDbObject* PnDbXYTableDim::_Copy() const {
    auto* copy = new PnDbXYTableDim;
    copy->SetDataFrom(this);
    // Entries copied after this join the new table, so a table has to be copied before its
    // entries. Copying another table redirects those that follow.
    if (gp)
        gp->m_pLastXYTable = copy;
    return copy;
}

short PnDbXYTableDim::Enquire(int* lineCount, PnGeLine* lines, PnPtrList& others, short mode,
                              short& shown1, short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const {
    if (!m_pOrigin)
        return 1;
    GfEnqDimOrg(m_pOrigin->origin, TextWidth(), TextHeight(), lineCount, lines, others, shown1,
                shown2, m1, m2);
    if (mode && Text())
        pndim::AppendBoxEdges(Text()->box, lineCount, lines);
    return 1;
}

short PnDbXYTableDim::EnqDim(int* lineCount, int*, PnGeLine* lines, PnGeArc*, PnPtrList& others,
                             short& ext1, short& ext2, short mode) const {
    ext1 = -1;
    ext2 = -1;
    // Works on copies of the symbol state, so a plain enquiry leaves the table unchanged. EnqDim1
    // passes the members themselves and thereby keeps what GfEnqDimOrg sets.
    short shown1 = symbolShown1, shown2 = symbolShown2;
    PnGeMatrix m1 = symbolXform1, m2 = symbolXform2;
    return Enquire(lineCount, lines, others, mode, shown1, shown2, m1, m2);
}

short PnDbXYTableDim::EnqDim1(int* lineCount, int*, PnGeLine* lines, PnGeArc*, PnPtrList& others,
                              short& ext1, short& ext2, short mode) {
    ext1 = -1;
    ext2 = -1;
    return Enquire(lineCount, lines, others, mode, symbolShown1, symbolShown2, symbolXform1,
                   symbolXform2);
}

void PnDbXYTableDim::SetMBox() {
    SetKindMBox();
    // The origin text stands on its box's lower edge: the box holds the
    // glyphs that reach below it, as "(" and ")" do.
    if (const PsDimText* t = Text(); t && m_pOrigin) {
        PnGePoint lo, hi;
        GetMBox(lo, hi);
        // Lowers the box by three tenths of the text height: a text edge at y = 10 with height 3
        // gives 9.1. The min keeps the box where it already reaches lower.
        lo.y = std::min(lo.y, std::min(t->box[0].y, t->box[1].y) - 0.3 * TextHeight());
        SetBox(lo, hi);
    }
}

short PnDbXYTableDim::Draw(PnGL* gl) {
    if (!m_pOrigin)
        return 0;
    return DrawKind(gl, false);
}

PnDbEntity* PnDbXYTableDim::_Xform(const PnGeMatrix& m) {
    // The style stays as it is: the table's lengths are its text's.
    if (m_pOrigin)
        m_pOrigin->origin.Xform(m);
    GfUpdateOfOrgDent(this);
    SetMBox();
    return nullptr;
}

short PnDbXYTableDim::_Stretch(short mask, const PnGeVector& v, unsigned short* marks) {
    PnDbDimension::_Stretch(mask, v, marks);
    // The origin moves whatever the mask says.
    if (m_pOrigin)
        m_pOrigin->origin = m_pOrigin->origin + v;
    // The origin text follows its origin also when no entry does.
    const bool entries = m_pList && !m_pList->IsEmpty();
    if (entries)
        for (POSITION p = m_pList->GetHeadPosition(); p;) {
            // The labels are updated only after the origin has moved, so that the update finds the
            // new one.
            GfUpdateOfXYTable(Entry(*m_pList, p));
            SetMBox();
        }
    GfUpdateOfOrgDent(this);
    SetMBox();
    return entries ? 1 : 0;
}

short PnDbXYTableDim::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbDimension::Explode(out, owner);
    // The table's own parts come first, then those of its entries, all into the same list.
    if (m_pList)
        for (POSITION p = m_pList->GetHeadPosition(); p;)
            Entry(*m_pList, p)->Explode(out, owner);
    return 1;
}

void PnDbXYTableDim::UpdateWithDrawScale(double scale) {
    PnDbDimension::UpdateWithDrawScale(scale);
    GfUpdateOfOrgDent(this);
}
