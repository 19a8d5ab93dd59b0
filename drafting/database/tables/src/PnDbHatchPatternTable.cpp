/*
 * Keeps hatch patterns, each a set of parallel-line families with an angle, origin, offsets and
 * dash list. A record owns five arrays of equal length, and new data from building, copying or
 * loading is first gathered as PatLine values, turned into arrays by Build and handed over through
 * Set. The table starts with built-in patterns and adds more from a pattern text file, where a
 * name already present wins. Text files are read leniently, with problems noted in a report,
 * whereas stored data with unusable numbers leaves a pattern without lines.
 */
#include "pnstore/PnDbHatchPatternTable.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "PnTextDefinitions.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnTableLinks.h"
#include "pnstore/PnDbStubManager.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbHatchPatternTableRecord, PnDbSymbolTableRecord, 0)
PN_IMPLEMENT_SERIAL(PnDbHatchPatternTable, PnDbSymbolTable, 0)

namespace {

// One pattern line while it is read or built.
struct PatLine {
    // Angle, origin, offsets and dashes stand in the same order as the fields of a pattern line in
    // the text file.
    double angle = 0.0;
    double x = 0.0;
    double y = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    std::vector<double> dashes;
};

// Builds the record's arrays from lines; a dash list of fewer than two values
// becomes 1, 1 unless exact is set.
struct Arrays {
    // Only carries the raw pointers from Build to a record. Nothing here frees them, so they must
    // reach Set, which takes ownership.
    int n = 0;
    double* angles = nullptr;
    PnGePoint* origins = nullptr;
    double* dx = nullptr;
    double* dy = nullptr;
    PnArrayTemplate<double>** dashes = nullptr;
};

// With no lines it still allocates arrays of length zero, so the pointers are not null and Set
// does not take them for missing.
Arrays Build(const std::vector<PatLine>& lines, bool exact) {
    Arrays r;
    r.n = static_cast<int>(lines.size());
    r.angles = new double[r.n];
    r.origins = new PnGePoint[r.n];
    r.dx = new double[r.n];
    r.dy = new double[r.n];
    r.dashes = new PnArrayTemplate<double>*[r.n];
    for (int i = 0; i < r.n; ++i) {
        const PatLine& l = lines[static_cast<std::size_t>(i)];
        r.angles[i] = l.angle;
        r.origins[i] = PnGePoint(l.x, l.y, 0.0);
        r.dx[i] = l.dx;
        r.dy[i] = l.dy;
        r.dashes[i] = new PnArrayTemplate<double>(8);
        // For new patterns an empty list or a single value such as {0.5} becomes {1, 1}. Copying
        // and loading pass exact, so a stored list comes back as it was.
        if (!exact && l.dashes.size() < 2) {
            r.dashes[i]->Add(1.0);
            r.dashes[i]->Add(1.0);
        } else {
            for (double d : l.dashes)
                r.dashes[i]->Add(d);
        }
    }
    return r;
}

// For patterns built from code or text, where short dash lists are to be filled up.
PnDbHatchPatternTableRecord* MakePattern(const PnDbObject* owner, const std::string& name,
                                         const std::vector<PatLine>& lines) {
    Arrays r = Build(lines, false);
    return new PnDbHatchPatternTableRecord(owner, name, r.n, r.angles, r.origins, r.dx, r.dy,
                                           r.dashes);
}

// Refuses infinities and NaN as well as finite values beyond kMaxMagnitude in either direction.
bool Finite(double v) {
    return std::isfinite(v) && std::fabs(v) <= pntext::kMaxMagnitude;
}

} // namespace

// ---- records ---------------------------------------------------------------

PnDbHatchPatternTableRecord::PnDbHatchPatternTableRecord(const PnDbObject* owner,
                                                         const std::string& name, int lines,
                                                         double* angles, PnGePoint* origins,
                                                         double* deltaX, double* deltaY,
                                                         PnArrayTemplate<double>** dashes)
    : PnDbSymbolTableRecord(owner, name) {
    // Set starts with Free, so the array members must already have their start values when this
    // body runs.
    Set(lines, angles, origins, deltaX, deltaY, dashes);
}

PnDbHatchPatternTableRecord::~PnDbHatchPatternTableRecord() {
    Free();
}

// The dash lists go first, while m_nLines still tells how many there are. Resetting the pointers
// and the count allows a second call, such as the destructor's after a failed load.
void PnDbHatchPatternTableRecord::Free() {
    if (m_pDashes)
        for (int i = 0; i < m_nLines; ++i)
            delete m_pDashes[i];
    delete[] m_pDashes;
    delete[] m_pAngles;
    delete[] m_pOrigins;
    delete[] m_pDeltaX;
    delete[] m_pDeltaY;
    m_pDashes = nullptr;
    m_pAngles = m_pDeltaX = m_pDeltaY = nullptr;
    m_pOrigins = nullptr;
    m_nLines = 0;
}

// Takes ownership of the five arrays, which must come from new[], with each dash list from new.
// They must not be this record's own arrays, because those are freed before the new ones are
// stored.
void PnDbHatchPatternTableRecord::Set(int lines, double* angles, PnGePoint* origins, double* deltaX,
                                      double* deltaY, PnArrayTemplate<double>** dashes) {
    // The old arrays are freed: replacing them must not leak.
    Free();
    // One missing array makes the count 0, and a negative count becomes 0 too, so the accessors
    // never index an incomplete set.
    m_nLines = angles && origins && deltaX && deltaY && dashes ? std::max(0, lines) : 0;
    m_pAngles = angles;
    m_pOrigins = origins;
    m_pDeltaX = deltaX;
    m_pDeltaY = deltaY;
    m_pDashes = dashes;
    if (m_nLines == 0 && lines > 0) {
        // Some arrays missing: take none of them.
        m_nLines = 0;
        delete[] angles;
        delete[] origins;
        delete[] deltaX;
        delete[] deltaY;
        // The dash lists are freed by the caller's count, since m_nLines is already 0.
        if (dashes)
            for (int i = 0; i < lines; ++i)
                delete dashes[i];
        delete[] dashes;
        m_pAngles = m_pDeltaX = m_pDeltaY = nullptr;
        m_pOrigins = nullptr;
        m_pDashes = nullptr;
    }
}

double PnDbHatchPatternTableRecord::AngleAt(int i) const {
    return Has(i) ? m_pAngles[i] : 0.0;
}
// Returns 1 if line i exists and was changed, else 0; the other setters answer in the same way.
short PnDbHatchPatternTableRecord::SetAngleAt(int i, double a) {
    if (Has(i))
        m_pAngles[i] = a;
    return Has(i) ? 1 : 0;
}
PnGePoint PnDbHatchPatternTableRecord::OriginAt(int i) const {
    return Has(i) ? m_pOrigins[i] : PnGePoint(0.0, 0.0, 0.0);
}
short PnDbHatchPatternTableRecord::SetOriginAt(int i, const PnGePoint& p) {
    // Pattern origins are flat, so z is dropped. SerializeLines stores only x and y.
    if (Has(i))
        m_pOrigins[i] = PnGePoint(p.x, p.y, 0.0);
    return Has(i) ? 1 : 0;
}
double PnDbHatchPatternTableRecord::DeltaXAt(int i) const {
    return Has(i) ? m_pDeltaX[i] : 0.0;
}
short PnDbHatchPatternTableRecord::SetDeltaXAt(int i, double d) {
    if (Has(i))
        m_pDeltaX[i] = d;
    return Has(i) ? 1 : 0;
}
double PnDbHatchPatternTableRecord::DeltaYAt(int i) const {
    return Has(i) ? m_pDeltaY[i] : 0.0;
}
short PnDbHatchPatternTableRecord::SetDeltaYAt(int i, double d) {
    if (Has(i))
        m_pDeltaY[i] = d;
    return Has(i) ? 1 : 0;
}
void PnDbHatchPatternTableRecord::GetDashLengthAt(int i, PnArrayTemplate<double>& out) const {
    // Emptied first, so an index out of range gives an empty list and not the caller's old values.
    out.RemoveAll();
    if (Has(i))
        out = *m_pDashes[i];
}
short PnDbHatchPatternTableRecord::SetDashLengthAt(int i, const PnArrayTemplate<double>& dashes) {
    if (!Has(i))
        return 0;
    *m_pDashes[i] = dashes;
    return 1;
}

// Fills out with one linetype per pattern line, creating those that are missing. The caller must
// provide room for as many entries as the pattern has lines.
void PnDbHatchPatternTableRecord::GetLtypes(PnDbSymbolTable* linetypes,
                                            PnDbSymbolTableRecord** out) const {
    if (!linetypes || !out)
        return;
    for (int i = 0; i < m_nLines; ++i) {
        // The name joins the pattern name and the line index: the first line of ANSI31 uses
        // "ANSI31__0". An existing linetype of that name is used as it is, without comparing
        // dashes.
        const std::string name = Name() + "__" + std::to_string(i);
        PnDbSymbolTableRecord* lt = linetypes->GetAt(name);
        if (!lt) {
            // The linetype gets its own copy of the dash list, since the original stays with the
            // pattern.
            auto* r = new PnDbLinetypeTableRecord(
                linetypes, name, new PnArrayTemplate<double>(*m_pDashes[i]), 0, "HatchPattern");
            if (linetypes->Add(r)) {
                lt = r;
            } else {
                delete r;
            }
        }
        // Stays null if the table refused the new linetype, so callers have to test each entry.
        out[i] = lt;
    }
}

// Makes a deep copy, so the two records share no arrays. A source of another type, or this record
// itself, leaves the lines unchanged.
PnDbObject& PnDbHatchPatternTableRecord::SetDataFrom(const PnDbObject* other) {
    PnDbSymbolTableRecord::SetDataFrom(other);
    const auto* h = dynamic_cast<const PnDbHatchPatternTableRecord*>(other);
    if (!h || h == this)
        return *this;
    // The source is gathered completely before Set frees the old arrays.
    std::vector<PatLine> lines(static_cast<std::size_t>(h->m_nLines));
    for (int i = 0; i < h->m_nLines; ++i) {
        PatLine& l = lines[static_cast<std::size_t>(i)];
        l.angle = h->m_pAngles[i];
        l.x = h->m_pOrigins[i].x;
        l.y = h->m_pOrigins[i].y;
        l.dx = h->m_pDeltaX[i];
        l.dy = h->m_pDeltaY[i];
        for (int k = 0; k < h->m_pDashes[i]->GetCount(); ++k)
            l.dashes.push_back((*h->m_pDashes[i])[k]);
    }
    Arrays r = Build(lines, true);
    Set(r.n, r.angles, r.origins, r.dx, r.dy, r.dashes);
    return *this;
}

PnDbObject* PnDbHatchPatternTableRecord::_Copy() const {
    auto* copy = new PnDbHatchPatternTableRecord(Owner(), Name());
    copy->SetDataFrom(this);
    return copy;
}

void PnDbHatchPatternTableRecord::Serialize(PnArchive& ar) {
    PnDbSymbolTableRecord::Serialize(ar);
    SerializeLines(ar);
}

// Stores by column: all angles, then all origins, the two offsets, and last a count and values for
// each dash list. Loading must read in the same order, and both Serialize and MdbSerialize depend
// on it.
void PnDbHatchPatternTableRecord::SerializeLines(PnArchive& ar) {
    if (ar.IsStoring()) {
        // The count is stored in 16 bits, so it is capped at kMaxLines; lines beyond that are not
        // saved.
        const int n = std::min(m_nLines, kMaxLines);
        ar << static_cast<std::int16_t>(n);
        for (int i = 0; i < n; ++i)
            ar << m_pAngles[i];
        for (int i = 0; i < n; ++i)
            ar << m_pOrigins[i].x << m_pOrigins[i].y;
        for (int i = 0; i < n; ++i)
            ar << m_pDeltaX[i];
        for (int i = 0; i < n; ++i)
            ar << m_pDeltaY[i];
        for (int i = 0; i < n; ++i) {
            ar << static_cast<std::uint32_t>(m_pDashes[i]->GetCount());
            for (int k = 0; k < m_pDashes[i]->GetCount(); ++k)
                ar << (*m_pDashes[i])[k];
        }
        return;
    }
    std::int16_t n16 = 0;
    ar >> n16;
    // The stored type is signed, and a negative count would turn into a huge vector size below.
    if (n16 < 0)
        throw PnArchiveException(PnArchiveException::badData, "hatch pattern: negative line count");
    const int n = n16;
    // The count comes from the data, so it is checked before memory is reserved for it. The 44 is
    // what one line takes at least: five 8-byte reals and a 4-byte dash count.
    ar.CheckCount(static_cast<std::uint64_t>(n), 44, "hatch pattern lines");
    std::vector<PatLine> lines(static_cast<std::size_t>(n));
    bool invalid = false;
    for (auto& l : lines)
        ar >> l.angle;
    for (auto& l : lines)
        ar >> l.x >> l.y;
    for (auto& l : lines)
        ar >> l.dx;
    for (auto& l : lines)
        ar >> l.dy;
    for (auto& l : lines) {
        std::uint32_t m = 0;
        ar >> m;
        ar.CheckCount(m, 8, "hatch pattern dashes");
        for (std::uint32_t k = 0; k < m; ++k) {
            double d = 0.0;
            ar >> d;
            // A bad value is only remembered and reading goes on, so the archive ends up at the
            // start of the next object.
            invalid = invalid || !Finite(d);
            l.dashes.push_back(d);
        }
        for (double v : {l.angle, l.x, l.y, l.dx, l.dy})
            invalid = invalid || !Finite(v);
    }
    if (invalid) {
        // A pattern no hatch can be made from: it keeps its name, no lines.
        Free();
        // Only the database filer takes notes; with an ordinary archive the lines are dropped
        // silently.
        if (auto* filer = dynamic_cast<PnMdbFiler*>(&ar))
            filer->NoteProblem("hatch pattern with unusable values, read without lines");
        return;
    }
    // Exact, so that a stored list of fewer than two dashes is not changed by saving and loading.
    Arrays r = Build(lines, true);
    Set(r.n, r.angles, r.origins, r.dx, r.dy, r.dashes);
}

Pelor::ErrorStatus PnDbHatchPatternTableRecord::MdbSerialize(PnMdbFiler* filer) {
    PnDbSymbolTableRecord::MdbSerialize(filer);
    SerializeLines(*filer);
    return Pelor::eOk;
}

// ---- the table -------------------------------------------------------------

PnDbHatchPatternTable::PnDbHatchPatternTable(const PnDbObject* owner) : PnDbSymbolTable(owner) {}

// Adds the built-in patterns, makes ANSI31 current and then loads the pattern file. The built-ins
// come first, so a pattern of the same name in the file is skipped.
void PnDbHatchPatternTable::Init(const std::string&) {
    // Holds just the values that vary among the built-ins; y and dx keep their default of 0 in
    // PatLine.
    struct Line {
        double angle, x, dy;
        std::vector<double> dashes;
    };
    struct Builtin {
        const char* name;
        std::vector<Line> lines;
    };
    // The same pair that Build puts in place of a missing dash list.
    const std::vector<double> solid{1.0, 1.0};
    const Builtin builtins[] = {
        {"ANSI31", {{45, 0, 0.125, solid}}},
        {"ANSI32", {{45, 0, 0.375, solid}, {45, 0.176776695, 0.375, solid}}},
        {"ANSI33", {{45, 0, 0.25, {0.125, -0.0625}}, {45, 0.17677669, 0.25, solid}}},
        {"ANSIPELOR34",
         {{45, 0, 0.530330086, solid},
          {45, 0.176776695, 0.530330086, solid},
          {45, 0.353553391, 0.530330086, solid}}},
        {"ANSI35",
         {{45, 0, 0.25, {0.125, -0.0625}}, {45, 0.176776695, 0.25, {0.3125, -0.0625, 0, -0.0625}}}},
        {"ANSI37", {{45, 0, 0.125, solid}, {135, 0, 0.125, solid}}},
    };
    for (const Builtin& b : builtins) {
        std::vector<PatLine> lines;
        for (const Line& l : b.lines) {
            PatLine p;
            p.angle = l.angle;
            p.x = l.x;
            p.dy = l.dy;
            p.dashes = l.dashes;
            lines.push_back(p);
        }
        PnDbHatchPatternTableRecord* r = MakePattern(this, b.name, lines);
        // A refused record belongs to no table and has to be deleted here.
        if (!Add(r))
            delete r;
    }
    SetCurRecord("ANSI31");
    // The file is named by its folder, never by changing the process's
    // current folder.
    if (gpGUIManager)
        LoadHatchPattern(
            (std::filesystem::path(gpGUIManager->GetEnvPath()) / "tarNEL.pat").string(),
            std::string());
    auto* cur = dynamic_cast<PnDbHatchPatternTableRecord*>(CurRecord());
    // Sets the factor so that the first line's spacing times the factor is 5: the 0.125 of ANSI31
    // gives 40. A pattern without lines or with zero spacing leaves the old factor and avoids a
    // division by zero.
    if (gp && cur && cur->NumOfPatLines() > 0 && cur->DeltaYAt(0) != 0.0)
        gp->m_dHatchFactor = 5.0 / cur->DeltaYAt(0);
}

namespace {

// Recognises a header line, an asterisk followed by the name up to the first comma: "*ANSI31,
// text" gives "ANSI31". A lone asterisk counts as a header with an empty name, and
// LoadHatchPattern then adds nothing for it.
bool PatternHeader(const std::string& line, std::string& name) {
    const std::string t = pntext::Trim(line);
    if (t.empty() || t[0] != '*')
        return false;
    const std::size_t comma = t.find(',');
    name = pntext::Trim(t.substr(1, comma == std::string::npos ? std::string::npos : comma - 1));
    return true;
}

} // namespace

// Adds patterns from a text file and returns how many; an empty name asks for all of them.
// Problems go to m_report, which is cleared on each call, so it has to be read before the next
// one.
int PnDbHatchPatternTable::LoadHatchPattern(const std::string& path, const std::string& name) {
    m_report.Clear();
    // A pattern already in the table is not an error: the result is 0 and the report stays empty.
    if (!name.empty() && GetAt(name))
        return 0;
    pntext::LineReader in(path, kMaxLineLength, m_report);
    if (!in.IsOpen()) {
        // Without the file the table keeps what it has; that is no fault of
        // the built-in patterns, but the caller learns of it.
        m_report.NoteProblem(path + ": cannot be opened");
        return 0;
    }
    int added = 0;
    int headers = 0;
    std::string pattern;
    bool reading = false;
    bool cutReported = false;
    std::vector<PatLine> lines;
    // Closes the pattern being read and adds it if it was asked for and its name is still free.
    // Clearing reading makes a second call without a new header do nothing.
    auto finish = [&]() {
        if (reading && !pattern.empty() && (name.empty() || pattern == name) && !GetAt(pattern)) {
            PnDbHatchPatternTableRecord* r = MakePattern(this, pattern, lines);
            if (Add(r))
                ++added;
            else
                delete r;
        }
        lines.clear();
        reading = false;
    };
    std::string line;
    while (in.Next(line)) {
        std::string header;
        if (PatternHeader(line, header)) {
            // A header also ends the pattern before it, so that one is added before its name and
            // lines are replaced.
            finish();
            // The single pattern asked for is in the table, so the rest of the file need not be
            // read.
            if (!name.empty() && added > 0)
                break;
            pattern = header;
            reading = true;
            ++headers;
            cutReported = false;
            continue;
        }
        const std::string t = pntext::Trim(line);
        // Blank lines and comments are passed over, inside a pattern too;
        // the lines of patterns not asked for are not read.
        if (!reading || t.empty() || t[0] == ';' || (!name.empty() && pattern != name))
            continue;
        std::vector<std::string> fields = pntext::SplitFields(t);
        // Trailing blank fields are dropped, but not below five: six fields with a blank sixth
        // become a line without dashes. A blank among the first five stays and is left to the
        // number check.
        while (fields.size() > 5 && pntext::Trim(fields.back()).empty())
            fields.pop_back();
        if (fields.size() < 5) {
            in.Note("a pattern line of fewer than five fields, left out");
            continue;
        }
        // The first five fields are angle, x, y, dx and dy; the rest are dashes. A line with too
        // many is shortened, not dropped.
        if (fields.size() > static_cast<std::size_t>(5 + kMaxDashes)) {
            in.Note("more than 20 dash values, the rest left out");
            fields.resize(5 + kMaxDashes);
        }
        std::vector<double> v(fields.size());
        // One unusable field drops the whole line, since a guessed value would draw a wrong
        // pattern; the lines around it are kept.
        bool ok = true;
        for (std::size_t i = 0; i < fields.size() && ok; ++i)
            if (!pntext::FieldNumber(fields[i], v[i])) {
                in.Note("\"" + pntext::Trim(fields[i]) +
                        "\" is not a usable number, pattern line left out");
                ok = false;
            }
        if (!ok)
            continue;
        if (lines.size() >= static_cast<std::size_t>(kMaxPatternLines)) {
            // Noted once per pattern, as the next header resets cutReported.
            if (!cutReported)
                in.Note("*" + pattern + " holds more than " + std::to_string(kMaxPatternLines) +
                        " lines, the rest left out");
            cutReported = true;
            continue;
        }
        PatLine p;
        p.angle = v[0];
        p.x = v[1];
        p.y = v[2];
        p.dx = v[3];
        p.dy = v[4];
        // Five fields leave this list empty, and MakePattern then gives the line the dashes 1, 1.
        p.dashes.assign(v.begin() + 5, v.end());
        lines.push_back(p);
    }
    // The last pattern has no header after it to close it. After the early break this call does
    // nothing.
    finish();
    if (headers == 0)
        m_report.NoteProblem(path + ": holds no pattern");
    else if (!name.empty() && added == 0)
        m_report.NoteProblem(path + ": no pattern named " + name);
    return added;
}

// Brings over patterns whose names are missing here. With a part they are copied and the source
// stays as it was; without one the records themselves move to this table.
void PnDbHatchPatternTable::Merge(PnDbSymbolTable* other, PnDbPart* part) {
    auto* from = dynamic_cast<PnDbHatchPatternTable*>(other);
    if (!from || from == this)
        return;
    PnTableModelLink* link = GfTableModelLink();
    PnDbStubManager* stubs = link ? link->Stubs(link->ModelOf(Owner())) : nullptr;
    // The records are listed first because Unlink below changes the source list while it would be
    // walked.
    std::vector<PnDbSymbolTableRecord*> theirs;
    for (POSITION p = from->RecordList()->GetHeadPosition(); p;)
        theirs.push_back(static_cast<PnDbSymbolTableRecord*>(from->RecordList()->GetNext(p)));
    // No entity holds a pattern record yet (hatches name theirs), so there
    // are no users to re-point; missing patterns come over.
    for (PnDbSymbolTableRecord* pat : theirs) {
        // On equal names this table's pattern stays and the source's is left where it is.
        if (GetAt(pat->Name()))
            continue;
        if (part) {
            auto* copy = static_cast<PnDbSymbolTableRecord*>(pat->_Copy());
            if (!Add(copy))
                delete copy;
            if (link)
                link->ClearUpdateStyleStatus(part);
            continue;
        }
        // The record leaves the source's list and stub table before it is entered in those of this
        // table's model, so that it is not registered in both.
        from->Unlink(pat);
        if (pat->StubTable())
            pat->StubTable()->Remove(pat);
        if (stubs)
            stubs->Add(pat);
        if (!Add(pat))
            delete pat;
    }
}

// Handles records and the current record itself in an order shared by storing and loading; on
// loading, unique names are assigned once both have been read.
Pelor::ErrorStatus PnDbHatchPatternTable::MdbSerialize(PnMdbFiler* filer) {
    PnDbObject::MdbSerialize(filer);
    MdbSerializeBodies(filer,
                       []() -> PnDbSymbolTableRecord* { return new PnDbHatchPatternTableRecord; });
    MdbSerializeCurRecord(filer);
    if (filer->IsLoading())
        AssignUniqueName();
    return Pelor::eOk;
}
