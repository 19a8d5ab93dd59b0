/*
 * Holds a model's line types, either as plain dash lists or as dashes that carry texts and shapes,
 * and reads them from model files and from line type definition files. Dashes are positive and
 * gaps negative, and a list without gaps counts as solid. A line type pointer has three forms that
 * code must tell apart: null for solid, one of two marker values that must never be dereferenced,
 * or a real record. After loading, the table settles names first, then shortens long dash lists,
 * then makes pens, because pens are made from the finished records.
 */
#include "pnstore/PnDbLinetypeTable.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "PnTextDefinitions.h"
#include "pnshape/PnGeTol.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnTableLinks.h"

PN_IMPLEMENT_SERIAL(PnDbLinetypeTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbLinetypeTable, PnDbSymbolTable, 0)

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kInch = 25.4;

// The markers live in the base's current-record slot; they are never
// dereferenced, so they pass as plain values.
PnDbSymbolTableRecord* AsRecord(const PnDbLinetypeTableRecord* lt) {
    // The cast keeps the marker's value bit for bit, where an ordinary conversion to the base
    // could adjust the pointer.
    return GfIsLtypeMarker(lt)
               ? reinterpret_cast<PnDbSymbolTableRecord*>(const_cast<PnDbLinetypeTableRecord*>(lt))
               : const_cast<PnDbLinetypeTableRecord*>(lt);
}

PnDbLinetypeTableRecord* AsLinetype(const PnDbSymbolTableRecord* r) {
    auto* lt = reinterpret_cast<PnDbLinetypeTableRecord*>(const_cast<PnDbSymbolTableRecord*>(r));
    // Null and markers must leave here, as the dynamic_cast below reads the object behind the
    // pointer.
    if (!r || GfIsLtypeMarker(lt))
        return lt;
    return dynamic_cast<PnDbLinetypeTableRecord*>(const_cast<PnDbSymbolTableRecord*>(r));
}

PnTablePenLink* Pens() {
    return GfTablePenLink();
}

// Besides NaN and infinity this rejects values beyond the magnitude limit, so later sums and
// ratios work on bounded numbers.
bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= pntext::kMaxMagnitude;
}

// The line type file of the environment folder.
std::string EnvLinetypeFile() {
    // An empty string means that the folder or the file name can't be had.
    if (!gpGUIManager || !gp)
        return std::string();
    return (std::filesystem::path(gpGUIManager->GetEnvPath()) / gp->GetString(87)).string();
}

} // namespace

// ---- records ---------------------------------------------------------------

PnDbLinetypeTableRecord::PnDbLinetypeTableRecord(const PnDbObject* owner, const std::string& name,
                                                 PnArrayTemplate<double>* dashes, char align,
                                                 const std::string& description)
    : PnDbSymbolTableRecord(owner, name),
      m_pDashes(dashes ? dashes : new PnArrayTemplate<double>(8)), m_nAlign(align),
      m_desc(description) {
    // The record now owns the list passed in, and its destructor frees it. The rule runs in the
    // body because it needs the list in place.
    ApplyZeroRule();
}

PnDbLinetypeTableRecord::PnDbLinetypeTableRecord(const PnDbObject* owner, const std::string& name,
                                                 PnComplexList* elements, char align,
                                                 const std::string& description)
    : PnDbSymbolTableRecord(owner, name), m_pDashes(new PnArrayTemplate<double>(8)),
      m_pElements(elements ? elements : new PnComplexList(10)), m_nAlign(align),
      m_desc(description) {
    // The dash list repeats the element lengths one for one, so that length, solid test and pen
    // pattern work alike for plain and complex line types.
    for (POSITION p = m_pElements->GetHeadPosition(); p;)
        m_pDashes->Add(m_pElements->GetNext(p)->length);
    ApplyZeroRule();
}

// Frees the dashes and elements. The pens are not deleted here, as copies made with SetDataFrom
// hold the same pens.
PnDbLinetypeTableRecord::~PnDbLinetypeTableRecord() {
    FreeElements();
    delete m_pDashes;
}

// Deletes the elements before the list that points to them. The pointer is set to null, so calling
// this twice does no harm.
void PnDbLinetypeTableRecord::FreeElements() {
    if (!m_pElements)
        return;
    for (POSITION p = m_pElements->GetHeadPosition(); p;)
        delete m_pElements->GetNext(p);
    delete m_pElements;
    m_pElements = nullptr;
}

// A list whose lengths add up to less than the tolerance can't be drawn as a pattern: it becomes
// one dash of 10000 and loses its texts and shapes. For example {0.0} turns into {10000.0}. An
// empty list is left empty, which also counts as solid.
void PnDbLinetypeTableRecord::ApplyZeroRule() {
    if (m_pDashes->GetCount() == 0 || Length() >= gvGeoTol)
        return;
    m_pDashes->RemoveAll();
    m_pDashes->Add(10000.0);
    FreeElements();
}

// Gaps count with their absolute value: {0.4, -0.2} has a length of 0.6, not 0.2.
double PnDbLinetypeTableRecord::Length() const {
    double sum = 0.0;
    for (int i = 0; i < m_pDashes->GetCount(); ++i)
        sum += std::fabs((*m_pDashes)[i]);
    return sum;
}

// Solid means that no entry is negative, so an empty list and {10000.0} are solid and {0.4, -0.2}
// is not.
short PnDbLinetypeTableRecord::IsSolid() const {
    for (int i = 0; i < m_pDashes->GetCount(); ++i)
        if ((*m_pDashes)[i] < 0.0)
            return 0;
    return 1;
}

void PnDbLinetypeTableRecord::ScaleByFactor(double f) {
    for (int i = 0; i < m_pDashes->GetCount(); ++i)
        (*m_pDashes)[i] *= f;
}

// Turns the lengths into whole multiples of the shortest nonzero one, times 3. For {0.4, -0.2} the
// unit is 0.2 and the result is 6, 3. The caller must provide room for as many values as there are
// dashes.
void PnDbLinetypeTableRecord::GetDCDash(int& n, std::uint32_t* values) const {
    n = m_pDashes->GetCount();
    double a = 1e10;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs((*m_pDashes)[i]);
        if (d > 0.0 && d < a)
            a = d;
    }
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs((*m_pDashes)[i]);
        // Ratios are bounded, so a hostile list cannot overflow the pen style.
        const double r = std::min(std::floor(d / a), 1e6);
        // A zero length becomes 1, so a dot still gets a visible entry. The largest possible value
        // is 1,000,000 times 3, which fits easily in 32 bits.
        values[i] = d == 0.0 ? 1u : static_cast<std::uint32_t>(r) * 3u;
    }
}

// The list handed out is the record's own, not a copy: the caller must not delete it, and changes
// to it change the line type.
void PnDbLinetypeTableRecord::Get(char& align, std::string& description,
                                  PnArrayTemplate<double>*& dashes) const {
    align = m_nAlign;
    description = m_desc;
    dashes = m_pDashes;
}

PnDbLinetypeTableRecord* PnDbLinetypeTableRecord::SetAlign(char align) {
    m_nAlign = align;
    return this;
}

PnDbLinetypeTableRecord* PnDbLinetypeTableRecord::SetAsciiDescription(const std::string& d) {
    m_desc = d;
    return this;
}

// Copies the values and leaves the argument with the caller, unlike the constructor, which takes
// the list over. Passing the record's own list is allowed and changes nothing.
PnDbLinetypeTableRecord* PnDbLinetypeTableRecord::SetDashes(const PnArrayTemplate<double>& d) {
    if (&d != m_pDashes)
        *m_pDashes = d;
    return this;
}

// A slot outside the range gives null here, and SetPen ignores it.
dvp::DvPen* PnDbLinetypeTableRecord::Pen(short slot) const {
    return slot >= 0 && slot < kPenCount ? m_pens[slot] : nullptr;
}

void PnDbLinetypeTableRecord::SetPen(dvp::DvPen* pen, short slot) {
    if (slot >= 0 && slot < kPenCount)
        m_pens[slot] = pen;
}

void PnDbLinetypeTableRecord::MakeNewPen() {
    if (PnTablePenLink* pens = Pens())
        pens->MakePens(this);
}

void PnDbLinetypeTableRecord::CreatePen() {
    if (PnTablePenLink* pens = Pens())
        pens->CreatePen(this);
}

// Copies dashes and elements deeply, but shares the pens by pointer.
PnDbObject& PnDbLinetypeTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    const auto* lt = dynamic_cast<const PnDbLinetypeTableRecord*>(other);
    // Copying onto itself must stop here: FreeElements below would destroy the very elements that
    // are to be copied.
    if (!lt || lt == this)
        return *this;
    *m_pDashes = *lt->m_pDashes;
    m_nAlign = lt->m_nAlign;
    m_desc = lt->m_desc;
    m_dReserved = lt->m_dReserved;
    for (int i = 0; i < kPenCount; ++i)
        m_pens[i] = lt->m_pens[i];
    // The texts and shapes go with the copy, so a copied complex line type
    // still draws them.
    FreeElements();
    if (lt->m_pElements) {
        m_pElements = new PnComplexList(10);
        for (POSITION p = lt->m_pElements->GetHeadPosition(); p;)
            m_pElements->AddTail(new PsComplexLinetype(*lt->m_pElements->GetNext(p)));
    }
    return *this;
}

// Starts from a record with the same owner and name and lets SetDataFrom fill in the rest. The
// caller owns the result until a table accepts it.
PnDbObject* PnDbLinetypeTableRecord::_Copy() const {
    auto* copy = new PnDbLinetypeTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

namespace {

// Both serial forms share the layout; only their strings differ.
template <class SaveStr, class LoadStr>
void SerializeBody(PnArchive& ar, PnArrayTemplate<double>*& dashes, PnComplexList*& elements,
                   bool withElements, SaveStr save, LoadStr load, bool& invalid) {
    // The layout is a kind, a count and then the entries. Kind 1 means bare dash lengths, kind 0
    // means elements with text, style and placement.
    if (ar.IsStoring()) {
        const bool complex = withElements && elements;
        ar << static_cast<std::uint16_t>(complex ? 0 : 1);
        if (!complex) {
            ar << static_cast<std::uint32_t>(dashes->GetCount());
            for (int i = 0; i < dashes->GetCount(); ++i)
                ar << (*dashes)[i];
            return;
        }
        ar << static_cast<std::uint32_t>(elements->GetCount());
        for (POSITION p = elements->GetHeadPosition(); p;) {
            const PsComplexLinetype* e = elements->GetNext(p);
            ar << e->length << e->shape;
            save(e->text);
            save(e->style);
            ar << e->rotation << e->scale << e->xOffset << e->yOffset;
        }
        return;
    }
    std::uint16_t kind = 1;
    ar >> kind;
    std::uint32_t n = 0;
    ar >> n;
    // The old content goes before anything is read, so a record that is loaded into again doesn't
    // mix two definitions.
    dashes->RemoveAll();
    if (elements) {
        for (POSITION p = elements->GetHeadPosition(); p;)
            delete elements->GetNext(p);
        delete elements;
        elements = nullptr;
    }
    if (kind == 1) {
        // The count comes from the file, so it is checked before the loop relies on it; a dash
        // takes 8 bytes.
        ar.CheckCount(n, 8, "line type dashes");
        for (std::uint32_t i = 0; i < n; ++i) {
            double d = 0.0;
            ar >> d;
            // One bad value marks the whole line type, but reading goes on so that the archive
            // stands at the right place for the fields that follow.
            invalid = invalid || !Finite(d);
            dashes->Add(d);
        }
        return;
    }
    ar.CheckCount(n, 54, "line type elements");
    elements = new PnComplexList(10);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto* e = new PsComplexLinetype;
        // Added to the list before its fields are read, so the record already owns it if reading
        // is cut short.
        elements->AddTail(e);
        ar >> e->length >> e->shape;
        load(e->text);
        load(e->style);
        ar >> e->rotation >> e->scale >> e->xOffset >> e->yOffset;
        for (double v : {e->length, e->rotation, e->scale, e->xOffset, e->yOffset})
            invalid = invalid || !Finite(v);
        // Rebuilds the matching dash list, which is not stored separately for complex line types.
        dashes->Add(e->length);
    }
}

} // namespace

// Shares the body layout with Serialize, but sends strings through the filer's own calls.
// Alignment, the reserved value and the description follow the body in both directions.
Pelor::ErrorStatus PnDbLinetypeTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    bool invalid = false;
    SerializeBody(
        *filer, m_pDashes, m_pElements, true,
        [filer](const std::string& s) { filer->SaveString(s); },
        [filer](std::string& s) { filer->LoadStringA(s); }, invalid);
    if (filer->IsStoring()) {
        *filer << static_cast<std::uint8_t>(m_nAlign) << m_dReserved;
        filer->SaveString(m_desc);
        return Pelor::eOk;
    }
    std::uint8_t align = 0;
    *filer >> align >> m_dReserved;
    m_nAlign = static_cast<char>(align);
    filer->LoadStringA(m_desc);
    if (invalid) {
        // Values no line can be drawn with: the line type draws solid.
        m_pDashes->RemoveAll();
        FreeElements();
        filer->NoteProblem("line type with unusable dash values, drawn solid");
    }
    // Runs after the clean-up above, and leaves a list that was emptied there as it is, so the
    // line type stays solid.
    ApplyZeroRule();
    return Pelor::eOk;
}

void PnDbLinetypeTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    bool invalid = false;
    // From version 2.3 on the body can hold elements. Before that there is no kind field, just a
    // count and the dashes.
    if (GfModelVersion() >= 2.3) {
        SerializeBody(
            ar, m_pDashes, m_pElements, true, [&ar](const std::string& s) { ar << s; },
            [&ar](std::string& s) { ar >> s; }, invalid);
    } else if (ar.IsStoring()) {
        if (m_pElements) {
            // The older layout has no place for texts and shapes, so a complex line type is
            // written as a single dash of 1.0 and comes back solid.
            ar << static_cast<std::uint32_t>(1) << 1.0;
        } else {
            ar << static_cast<std::uint32_t>(m_pDashes->GetCount());
            for (int i = 0; i < m_pDashes->GetCount(); ++i)
                ar << (*m_pDashes)[i];
        }
    } else {
        std::uint32_t n = 0;
        ar >> n;
        ar.CheckCount(n, 8, "line type dashes");
        m_pDashes->RemoveAll();
        // The older layout carries no elements, so those left from earlier content must go, or
        // they would no longer match the dashes.
        FreeElements();
        for (std::uint32_t i = 0; i < n; ++i) {
            double d = 0.0;
            ar >> d;
            invalid = invalid || !Finite(d);
            m_pDashes->Add(d);
        }
    }
    if (ar.IsStoring()) {
        ar << static_cast<std::uint8_t>(m_nAlign) << m_dReserved << m_desc;
        return;
    }
    std::uint8_t align = 0;
    ar >> align >> m_dReserved >> m_desc;
    m_nAlign = static_cast<char>(align);
    // Unusable values leave an empty list, which draws solid, as in MdbSerialize.
    if (invalid) {
        m_pDashes->RemoveAll();
        FreeElements();
    }
    ApplyZeroRule();
}

// ---- the table -------------------------------------------------------------

PnDbLinetypeTable::PnDbLinetypeTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {
    // A new table starts with the by-layer marker as current line type, not with a record.
    SetCurRecordOnly(AsRecord(GfLtypeByLayer()));
}

// The result may be null for solid or a marker, so callers must test for both before they use it
// as a record.
PnDbLinetypeTableRecord* PnDbLinetypeTable::CurLinetype() const {
    return AsLinetype(CurRecord());
}

// Accepts null and the markers as well as records, does not check that a record belongs to this
// table, and reports success each time.
short PnDbLinetypeTable::SetCurRecord(const PnDbSymbolTableRecord* record) {
    SetCurRecordOnly(const_cast<PnDbSymbolTableRecord*>(record));
    return 1;
}

short PnDbLinetypeTable::SetCurRecord(const std::string& name) {
    // Solid is not a record either: choosing it by name stores null.
    if (GfSameRecordName(name, "SOLID")) {
        SetCurRecordOnly(nullptr);
        return 1;
    }
    // The markers are no records of the table: only their names tell them.
    if (GfSameRecordName(name, "BYLAYER") || GfSameRecordName(name, "BYOWNER")) {
        SetCurRecordOnly(
            AsRecord(GfSameRecordName(name, "BYLAYER") ? GfLtypeByLayer() : GfLtypeByOwner()));
        return 1;
    }
    return PnDbSymbolTable::SetCurRecord(name);
}

// Adds the three default line types. A record that Add refuses is deleted along with its dashes,
// so running this on a filled table adds no doubles.
void PnDbLinetypeTable::Init(const std::string&) {
    struct Default {
        const char* name;
        std::vector<double> dashes;
        int text;
    };
    // Positive lengths are drawn and negative ones are gaps, so "_DASH" draws 0.4, skips 0.2 and
    // repeats. The numbers at the end pick the description texts.
    const Default defaults[] = {
        {"_DASH", {0.4, -0.2}, 53},
        {"_DOTCENTER", {1.03, -0.206, 0.103, -0.206}, 54},
        {"_PHANTOM", {1.15, -0.2875, 0.14375, -0.2875, 0.14375, -0.2875}, 55}};
    for (const Default& d : defaults) {
        auto* dashes = new PnArrayTemplate<double>(8);
        for (double v : d.dashes)
            dashes->Add(v);
        auto* r = new PnDbLinetypeTableRecord(this, d.name, dashes, 0,
                                              gp ? gp->GetString(d.text) : std::string());
        if (!Add(r))
            delete r;
    }
    SetCurRecordOnly(AsRecord(GfLtypeByLayer()));
    // Comes last, since the pens are made from the records in the list.
    MakePens();
}

void PnDbLinetypeTable::MakePens() {
    PnTablePenLink* pens = Pens();
    if (!pens)
        return;
    // The flag belongs to the pen link and not to this table. Only the call that finds it unset
    // goes through CreatePenFromLtype, which sets the pen count back to 0; later tables add to
    // what is there.
    if (pens->PensMade()) {
        AssginPenToLtype();
    } else {
        CreatePenFromLtype();
        pens->SetPensMade(1);
    }
}

void PnDbLinetypeTable::AssginPenToLtype() {
    PnTablePenLink* pens = Pens();
    // Any pen mode other than 0 will do here, while CreatePenFromLtype asks for exactly 1.
    if (!gp || gp->m_nPenMode == 0 || !pens)
        return;
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        pens->CreatePen(static_cast<PnDbLinetypeTableRecord*>(RecordList()->GetNext(p)));
}

void PnDbLinetypeTable::CreatePenFromLtype() {
    PnTablePenLink* pens = Pens();
    if (!gp || gp->m_nPenMode != 1 || !pens)
        return;
    // The count restarts before the loop, so that the pens created below are numbered from an
    // empty set.
    pens->SetPenCount(0);
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        pens->CreatePen(static_cast<PnDbLinetypeTableRecord*>(RecordList()->GetNext(p)));
}

PnDbSymbolTableRecord* PnDbLinetypeTable::CopyRecord(const PnDbSymbolTableRecord* record) {
    PnDbLinetypeTableRecord* lt = AsLinetype(record);
    // Null and the markers mean the same in every model, so they pass through without a copy.
    if (!lt || GfIsLtypeMarker(lt))
        return AsRecord(lt);
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* r = static_cast<PnDbSymbolTableRecord*>(RecordList()->GetNext(p));
        // The name alone decides: a record here with the same name is used even if its dashes
        // differ.
        if (r->Name() == lt->Name())
            return r;
    }
    auto* copy = static_cast<PnDbLinetypeTableRecord*>(lt->_Copy());
    copy->SetOwner(this);
    if (!Add(copy)) {
        // Only the letter case differs from a record here: that one serves.
        delete copy;
        // The lookup uses the source's name, which is still valid after the copy is gone.
        return GetAt(lt->Name());
    }
    return copy;
}

void PnDbLinetypeTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbLinetypeTable*>(other);
    if (!from)
        return;
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* otherModel = link ? link->ModelOf(from->Owner()) : nullptr;
    MergeHooks hooks;
    // Called with a record of the other table and the one that replaces it. With a target part
    // only that part's users are moved, otherwise those of the whole other model. The link and
    // model are captured by value.
    hooks.repoint = [link, otherModel](PnDbSymbolTableRecord* theirs, PnDbSymbolTableRecord* mine,
                                       PnDbPart* into, bool) {
        auto* a = static_cast<PnDbLinetypeTableRecord*>(theirs);
        auto* b = static_cast<PnDbLinetypeTableRecord*>(mine);
        if (into && link)
            link->MoveLinetypeUsers(into, a, b);
        else if (otherModel)
            link->MoveLinetypeUsers(otherModel, a, b);
    };
    MergeRecords(from, part, hooks);
}

void PnDbLinetypeTable::ScaleByFactor(double f) {
    for (POSITION p = RecordList()->GetHeadPosition(); p;)
        static_cast<PnDbLinetypeTableRecord*>(RecordList()->GetNext(p))->ScaleByFactor(f);
}

// Removes line types without any dashes, whether or not they are in use, and returns their number.
// Such records arise, for instance, when unusable values were cleared on loading.
int PnDbLinetypeTable::Purge() {
    // Gathered first, because Unlink changes the list that is being walked.
    std::vector<PnDbLinetypeTableRecord*> empty;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* lt = static_cast<PnDbLinetypeTableRecord*>(RecordList()->GetNext(p));
        if (lt->Dashes()->GetCount() == 0)
            empty.push_back(lt);
    }
    if (empty.empty())
        return 0;
    // Whatever still uses a purged record draws solid afterwards.
    PnTableModelLink* link = GfTableModelLink();
    PnDbModel* model = link ? link->ModelOf(Owner()) : nullptr;
    for (PnDbLinetypeTableRecord* lt : empty) {
        // Users and the current slot must let go of the record before it is deleted, or they would
        // point to freed memory.
        if (model)
            link->MoveLinetypeUsers(model, lt, nullptr);
        if (CurRecord() == lt)
            SetCurRecordOnly(AsRecord(GfLtypeByLayer()));
        Unlink(lt);
        delete lt;
    }
    return static_cast<int>(empty.size());
}

namespace {

struct Header {
    std::string name;
    std::string description;
};

// A header holds "*" and no ";": the name runs to the first comma, the
// description from after it (and blanks) to the next comma.
bool ParseHeader(const std::string& line, Header& h) {
    // Every refusal happens before h is touched, so a failed call keeps the header read earlier.
    if (line.find(';') != std::string::npos)
        return false;
    const std::string t = pntext::Trim(line);
    if (t.empty() || t[0] != '*')
        return false;
    const std::size_t comma = t.find(',');
    // The length is comma - 1 because the "*" at index 0 is skipped. "*AB, long dash, x" has its
    // comma at 3, giving the name "AB" and the description "long dash".
    h.name = pntext::Trim(t.substr(1, comma == std::string::npos ? std::string::npos : comma - 1));
    h.description.clear();
    if (comma != std::string::npos) {
        std::string rest = t.substr(comma + 1);
        const std::size_t next = rest.find(',');
        h.description = pntext::Trim(rest.substr(0, next));
    }
    return true;
}

bool IsDefinitionLine(const std::string& line) {
    if (line.find(';') != std::string::npos)
        return false;
    const std::string t = pntext::Trim(line);
    // The "A" must be a capital and stand alone or before a comma or blank: "A,0.5,-0.25"
    // qualifies, "ABC" does not.
    return !t.empty() && t[0] == 'A' && (t.size() == 1 || t[1] == ',' || t[1] == ' ');
}

// When ok is true exactly one of the two lists is set, and it belongs to whoever takes the result.
// When ok is false both are null.
struct ParsedDefinition {
    bool ok = false;
    PnArrayTemplate<double>* dashes = nullptr;
    PnComplexList* elements = nullptr;
};

// Reads the key=value fields from index "from" up to and including "to". Fields without "=", with
// a longer key or with an unreadable number are skipped, and the element keeps its earlier value.
// If from lies beyond to, nothing is read.
void ReadBracketKeys(const std::vector<std::string>& fields, std::size_t from, std::size_t to,
                     PsComplexLinetype& e) {
    for (std::size_t k = from; k <= to && k < fields.size(); ++k) {
        const std::string& f = fields[k];
        const std::size_t eq = f.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = pntext::Trim(f.substr(0, eq));
        if (key.size() != 1)
            continue;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
        double v = 0.0;
        if (!pntext::FieldNumber(f.substr(eq + 1), v))
            continue;
        // Angles come in degrees and are kept in radians, so "R=90" gives about 1.5708. Both r and
        // a set the same rotation.
        if (c == 'r' || c == 'a')
            e.rotation = v * kPi / 180.0;
        else if (c == 's')
            e.scale = v;
        else if (c == 'x')
            e.xOffset = v;
        else if (c == 'y')
            e.yOffset = v;
    }
}

// The definition line's fields after the alignment field. Nothing is made
// when a field does not read; the reason goes to the report.
ParsedDefinition ParseDefinition(const std::string& line, pntext::LineReader& in) {
    ParsedDefinition out;
    std::vector<std::string> fields = pntext::SplitFields(line);
    if (fields.size() > static_cast<std::size_t>(PnDbLinetypeTable::kMaxFields)) {
        in.Note("more than 20 fields, the rest left out");
        fields.resize(PnDbLinetypeTable::kMaxFields);
    }
    // A trailing comma adds no element.
    while (fields.size() > 1 && pntext::Trim(fields.back()).empty())
        fields.pop_back();
    // One bracket anywhere in the line makes the whole definition complex, and its plain numbers
    // then become elements too.
    const bool complex = line.find('[') != std::string::npos;
    if (!complex) {
        auto* dashes = new PnArrayTemplate<double>(8);
        // Starts at 1 because field 0 is the alignment letter.
        for (std::size_t i = 1; i < fields.size(); ++i) {
            double v = 0.0;
            if (!pntext::FieldNumber(fields[i], v)) {
                in.Note("\"" + pntext::Trim(fields[i]) +
                        "\" is not a usable number, definition left out");
                delete dashes;
                return out;
            }
            dashes->Add(v);
        }
        // The alignment field alone is a single dot, which the zero rule makes
        // continuous.
        if (dashes->GetCount() == 0)
            dashes->Add(0.0);
        out.ok = true;
        out.dashes = dashes;
        return out;
    }
    auto* elements = new PnComplexList(10);
    // Frees what has been built so far and returns the untouched result, so the caller sees ok as
    // false and has nothing to clean up.
    auto fail = [&](const std::string& why) {
        in.Note(why + ", definition left out");
        for (POSITION p = elements->GetHeadPosition(); p;)
            delete elements->GetNext(p);
        delete elements;
        return out;
    };
    for (std::size_t i = 1; i < fields.size(); ++i) {
        std::string f = pntext::Trim(fields[i]);
        if (f.empty() || f[0] != '[') {
            double v = 0.0;
            if (!pntext::FieldNumber(f, v))
                return fail("\"" + f + "\" is not a usable number");
            auto* e = new PsComplexLinetype;
            // Converted by 25.4, so 0.5 in the file becomes a length of 12.7.
            e->length = v * kInch;
            elements->AddTail(e);
            continue;
        }
        // A bracket decorates the dash or gap just before it, so there must be one already.
        if (elements->IsEmpty())
            return fail("a bracket before any dash");
        PsComplexLinetype& e = *elements->GetTail();
        // The bracket ends at the first of its fields that ends with "]".
        std::size_t end = i;
        auto closes = [](const std::string& field) {
            const std::string t = pntext::Trim(field);
            return !t.empty() && t.back() == ']';
        };
        // In A,0.5,-0.2,["HW",TXT,S=0.1,Y=-0.05],-0.3 the bracket opens at field 3 and this stops
        // at field 6. The text is "HW", the style TXT, the keys are fields 5 and 6, and all of it
        // goes to the -0.2 element.
        while (end < fields.size() && !closes(fields[end]))
            ++end;
        if (end == fields.size()) {
            in.Note("a bracket that is not closed");
            // An unclosed bracket takes all the remaining fields, and the definition is still
            // used.
            end = fields.size() - 1;
        }
        auto strip = [](std::string s) {
            s = pntext::Trim(s);
            if (!s.empty() && s.back() == ']')
                s.pop_back();
            return pntext::Trim(s);
        };
        std::string head = i == end ? strip(f) : f;
        std::string second = i + 1 <= end ? strip(fields[i + 1]) : std::string();
        // A quote right after the bracket means text; anything else names a shape, with the second
        // field telling where to look for it.
        if (head.size() >= 2 && head[1] == '"') {
            const std::size_t close = head.find('"', 2);
            // For ["HW" the closing quote is at index 4, so two characters are taken from index 2.
            // Without a closing quote the rest of the field is the text.
            e.text = head.substr(2, close == std::string::npos ? std::string::npos : close - 2);
            // The style is kept by name whether or not the model has it yet:
            // drawing resolves it, and a save keeps it.
            e.style = second;
        } else {
            const std::string shape = pntext::Trim(head.substr(1));
            unsigned id = 0;
            PnTableModelLink* link = GfTableModelLink();
            // A shape is kept as a number, so it has to be resolved now. If that fails the problem
            // is noted and the element remains, without shape or style from this bracket.
            if (!second.empty() && link && link->ShapeId(second, shape, id)) {
                e.shape = static_cast<std::int16_t>(id);
                e.style = second;
            } else {
                in.Note("shape " + shape + " not found in " +
                        (second.empty() ? "no file" : second));
            }
        }
        std::vector<std::string> keys(fields.begin(), fields.end());
        // The last key still ends with "]", as in "Y=-0.05]", so it is stripped before its number
        // is read. This works on a copy of the fields.
        if (end < keys.size())
            keys[end] = strip(keys[end]);
        ReadBracketKeys(keys, i + 2, end, e);
        // The same factor as for the lengths: S=0.1 becomes 2.54 and Y=-0.05 becomes -1.27. The
        // rotation is an angle and is not scaled.
        e.scale *= kInch;
        e.xOffset *= kInch;
        e.yOffset *= kInch;
        // Continues after the bracket, so its fields are not taken for dashes.
        i = end;
    }
    out.ok = true;
    out.elements = elements;
    return out;
}

} // namespace

// Loads one line type by name, or with an empty name each one the table lacks. Returns the number
// added; the reasons for anything left out are in m_report, which is cleared at the start.
int PnDbLinetypeTable::LoadLinetype(const std::string& path, const std::string& name) {
    m_report.Clear();
    // The reserved names stand for null and the markers, so they can't become records. A name
    // already present is not loaded again.
    if (name == "SOLID" || name == "BYLAYER" || name == "BYOWNER" || (!name.empty() && GetAt(name)))
        return 0;
    pntext::LineReader in(path, kMaxLineLength, m_report);
    if (!in.IsOpen()) {
        m_report.NoteProblem(path + ": cannot be opened");
        return 0;
    }
    int added = 0;
    int headers = 0;
    std::string line;
    Header h;
    // True when h already holds a header that was met while looking for a definition line; the
    // outer loop then uses it instead of reading on.
    bool pending = false;
    while (true) {
        if (!pending) {
            if (!in.Next(line))
                break;
            if (!ParseHeader(line, h))
                continue;
        }
        ++headers;
        pending = false;
        if (h.name.empty())
            continue;
        // Unwanted entries are still read through, so that the reader keeps its place, but no
        // problems are noted for them.
        const bool wanted = name.empty() ? !GetAt(h.name) : GfSameRecordName(h.name, name);
        // The definition line: the next line that begins with "A"; another
        // header first leaves this one without a definition.
        bool found = false;
        while (in.Next(line)) {
            Header next;
            if (ParseHeader(line, next)) {
                if (wanted)
                    in.Note("*" + h.name + " has no definition line");
                h = next;
                pending = true;
                break;
            }
            if (IsDefinitionLine(line)) {
                found = true;
                break;
            }
        }
        if (pending)
            continue;
        if (!found) {
            if (wanted)
                m_report.NoteProblem("*" + h.name + ": no definition line before the end");
            break;
        }
        if (!wanted)
            continue;
        ParsedDefinition def = ParseDefinition(line, in);
        if (def.ok) {
            PnDbLinetypeTableRecord* r =
                def.elements
                    ? new PnDbLinetypeTableRecord(this, h.name, def.elements, 0, h.description)
                    : new PnDbLinetypeTableRecord(this, h.name, def.dashes, 0, h.description);
            // The record has taken over the parsed list, so deleting a refused record frees that
            // as well.
            if (Add(r)) {
                ++added;
                if (PnTablePenLink* pens = Pens())
                    pens->CreatePen(r);
            } else {
                delete r;
            }
        }
        // A search by name ends at its first match, even if that definition could not be used.
        if (!name.empty())
            break;
    }
    if (headers == 0)
        m_report.NoteProblem(path + ": holds no line type");
    else if (!name.empty() && added == 0 && m_report.ProblemCount() == 0)
        m_report.NoteProblem(path + ": no line type named " + name);
    return added;
}

// Cuts the list to a stretch that repeats. For each length p up to 19 it compares the entries
// after the first p with the first p, as far as the list goes, and the largest match wins. For 24
// entries alternating 1 and -0.5, the lengths 2, 4 and so on to 18 match, and 18 entries remain.
// Without a match the first 11 stay, or fewer if the list is shorter.
void GfCutDashList(PnArrayTemplate<double>& dashes) {
    const int count = dashes.GetCount();
    int period = 0;
    for (int p = 1; p <= std::min(19, count - 1); ++p) {
        bool repeats = true;
        for (int i = p; i < 2 * p && i < count && repeats; ++i)
            repeats = dashes[i] == dashes[i - p];
        if (repeats)
            period = p;
    }
    dashes.SetSize(period > 0 ? period : std::min(count, 11));
}

// Treats lists of more than 20 dashes. The definition in the environment's line type file is
// preferred; if none is found there, the list is cut by GfCutDashList.
void PnDbLinetypeTable::ShortenLongDashLists() {
    std::vector<PnDbLinetypeTableRecord*> longOnes;
    for (POSITION p = RecordList()->GetHeadPosition(); p;) {
        auto* lt = static_cast<PnDbLinetypeTableRecord*>(RecordList()->GetNext(p));
        if (lt->Dashes()->GetCount() > 20)
            longOnes.push_back(lt);
    }
    if (longOnes.empty())
        return;
    const std::string file = EnvLinetypeFile();
    for (PnDbLinetypeTableRecord* lt : longOnes) {
        // Problems met here go to a report of their own that is dropped, and so don't show up in
        // m_report.
        PnProblemReport ignored;
        // Opened anew for each record, since the reader runs forward and the next name may stand
        // earlier in the file.
        pntext::LineReader in(file, kMaxLineLength, ignored);
        bool reloaded = false;
        std::string line;
        Header h;
        while (in.IsOpen() && in.Next(line)) {
            if (!ParseHeader(line, h) || h.name != lt->Name())
                continue;
            bool found = false;
            while (!found && in.Next(line))
                found = IsDefinitionLine(line);
            if (!found)
                break;
            std::vector<std::string> fields = pntext::SplitFields(line);
            PnArrayTemplate<double> values(8);
            // Takes fields 1 to 19, so at most 19 dashes come back and the list is no longer among
            // the long ones. Fields that don't read as numbers are skipped.
            for (std::size_t i = 1; i < fields.size() && i < 20; ++i) {
                double v = 0.0;
                if (pntext::FieldNumber(fields[i], v))
                    values.Add(v);
            }
            lt->SetDashes(values);
            reloaded = true;
            break;
        }
        if (!reloaded) {
            PnArrayTemplate<double> values(*lt->Dashes());
            GfCutDashList(values);
            lt->SetDashes(values);
        }
    }
}

void PnDbLinetypeTable::Serialize(PnArchive& ar) {
    PnDbObject::Serialize(ar);
    // The records come before the current line type in the archive, because its handle can only be
    // resolved once they are loaded.
    SerializeRecords(ar, PN_RUNTIME_CLASS(PnDbLinetypeTableRecord));
    if (ar.IsStoring()) {
        ar << GfLtypeHandle(CurLinetype());
        return;
    }
    std::int32_t h = 0;
    ar >> h;
    PnDbLinetypeTableRecord* cur = GfLtypeFromHandle(h, true);
    // Solid, the markers and records of this very table are accepted. A handle that leads to a
    // line type of another table falls back to by-layer.
    SetCurRecordOnly(GfIsLtypeMarker(cur) || !cur || Exists(cur) ? AsRecord(cur)
                                                                 : AsRecord(GfLtypeByLayer()));
    AssignUniqueName();
    ShortenLongDashLists();
    MakePens();
}

Pelor::ErrorStatus PnDbLinetypeTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer,
                       []() -> PnDbSymbolTableRecord* { return new PnDbLinetypeTableRecord; });
    PnDbLinetypeTableRecord* cur = CurLinetype();
    if (filer->IsStoring()) {
        // Solid and the markers have no name to store, so a leading 1 announces a number: 0, -1 or
        // -2. A leading 0 announces the name of a record.
        if (!cur || GfIsLtypeMarker(cur)) {
            *filer << static_cast<std::uint16_t>(1) << GfLtypeHandle(cur);
        } else {
            *filer << static_cast<std::uint16_t>(0);
            filer->SaveString(cur->Name());
        }
    } else {
        std::uint16_t special = 0;
        *filer >> special;
        if (special == 1) {
            std::int32_t v = 0;
            *filer >> v;
            // Any number other than -1 and -2 means solid.
            SetCurRecordOnly(AsRecord(v == -1   ? GfLtypeByLayer()
                                      : v == -2 ? GfLtypeByOwner()
                                                : nullptr));
        } else {
            std::string name;
            filer->LoadStringA(name);
            // Works because the bodies were loaded above. It comes before AssignUniqueName, so the
            // stored name is matched against the names as they were read.
            SetCurRecordOnly(GetAt(name));
        }
        AssignUniqueName();
        ShortenLongDashLists();
        MakePens();
    }
    filer->InitLtypeTable(this);
    return Pelor::eOk;
}

// ---- references by number ----------------------------------------------------

std::int32_t GfLtypeHandle(const PnDbLinetypeTableRecord* ltype) {
    // Null and the markers are answered before Handle() is called, as there is no record behind
    // them to ask.
    if (!ltype)
        return 0;
    if (ltype == GfLtypeByLayer())
        return -1;
    if (ltype == GfLtypeByOwner())
        return -2;
    return ltype->Handle();
}

// The reverse of GfLtypeHandle. With keepMarkers false, -1 and -2 give null, which is how layers
// read their line type.
PnDbLinetypeTableRecord* GfLtypeFromHandle(std::int32_t h, bool keepMarkers) {
    if (h == 0)
        return nullptr;
    if (h == -1)
        return keepMarkers ? GfLtypeByLayer() : nullptr;
    if (h == -2)
        return keepMarkers ? GfLtypeByOwner() : nullptr;
    PnDbModelLink* link = GfModelLink();
    PnDbStubManager* table = link ? link->Stubs() : nullptr;
    // A number that belongs to some other kind of object fails the cast and gives null, so the
    // user of the line type draws solid.
    return table ? dynamic_cast<PnDbLinetypeTableRecord*>(table->At(h)) : nullptr;
}
