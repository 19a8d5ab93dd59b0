#pragma once
#include "PnTablesLayer.h"
// Line types: solid, or a repeating list of dashes (positive), gaps
// (negative) and dots (0), optionally with texts or shapes placed along the
// line (complex line types). Wherever a line type is held, null means solid
// ("SOLID") and the markers of PnMdbFiler.h mean by layer and by owner
// ("BYLAYER", "BYOWNER"); only real records are looked up, copied or stored
// by handle.
//
// The table reads definitions from line type files. Reading is bounded: a
// line of more than kMaxLineLength characters, a definition of more than 20
// fields, a field that is not a finite number of sane size, a bracket with
// nothing before it: each is left out or cut and named (file, line) in the
// table's load report, which the caller shows.
#include <cstdint>
#include <string>

#include "pnshape/PnArrayTemplate.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnProblemReport.h"

namespace dvp {
class DvPen;
}

// One element of a complex line type.
struct PNSTORE_EXPORT PsComplexLinetype {
    double length = 0.0;
    // Shape number in the shape file; 0 for none.
    std::int16_t shape = 0;
    std::string text;
    // The text style for a text, the shape file for a shape.
    std::string style;
    // Radians.
    double rotation = 0.0;
    double scale = 1.0;
    double xOffset = 0.0;
    double yOffset = 0.0;
};

using PnComplexList = PnListTemplate<PsComplexLinetype*>;

class PNSTORE_EXPORT PnDbLinetypeTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbLinetypeTableRecord)
public:
    static constexpr int kPenCount = 13;

    // Takes the dash list as its own (null: an empty one). A list that sums
    // to (almost) nothing becomes the single dash 10000.
    explicit PnDbLinetypeTableRecord(const PnDbObject* owner = nullptr,
                                     const std::string& name = std::string(),
                                     PnArrayTemplate<double>* dashes = nullptr, char align = -1,
                                     const std::string& description = std::string());
    // Takes the elements as its own; the dashes are their lengths.
    PnDbLinetypeTableRecord(const PnDbObject* owner, const std::string& name,
                            PnComplexList* elements, char align, const std::string& description);
    ~PnDbLinetypeTableRecord() override;

    void Serialize(PnArchive& ar) override;
    // Name, dashes, align, description and the shared pens; not the elements
    // (a copy is a simple line type with the same dashes).
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    short RecordType() const override { return 1; }

    const PnArrayTemplate<double>* Dashes() const { return m_pDashes; }
    // Null for a simple line type.
    const PnComplexList* Elements() const { return m_pElements; }
    char Align() const { return m_nAlign; }
    const std::string& AsciiDesc() const { return m_desc; }
    double Reserved() const { return m_dReserved; }
    void Get(char& align, std::string& description, PnArrayTemplate<double>*& dashes) const;
    PnDbLinetypeTableRecord* SetAlign(char align);
    PnDbLinetypeTableRecord* SetAsciiDescription(const std::string& description);
    PnDbLinetypeTableRecord* SetDashes(const PnArrayTemplate<double>& dashes);

    // Sum of the absolute dash values.
    double Length() const;
    // 1 when no value is a gap.
    short IsSolid() const;
    void ScaleByFactor(double f);
    // The pen style: each value |d| / (the smallest non-zero |d|), truncated,
    // times 3, and 1 for a dot. `values` holds the list's count.
    void GetDCDash(int& n, std::uint32_t* values) const;

    dvp::DvPen* Pen(short slot) const;
    void SetPen(dvp::DvPen* pen, short slot);
    // Builds the 13 pens (colours 0 to 10, 257 and 258) itself.
    void MakeNewPen();
    // Asks the database system for the pens.
    void CreatePen();

    // The zero rule: a list that sums to less than the geometric tolerance
    // becomes 10000 and the element list goes.
    void ApplyZeroRule();

private:
    void FreeElements();
    void FreePens();

    PnArrayTemplate<double>* m_pDashes;
    PnComplexList* m_pElements = nullptr;
    char m_nAlign = -1;
    std::string m_desc;
    double m_dReserved = 0.0;
    dvp::DvPen* m_pens[kPenCount] = {};
};

class PNSTORE_EXPORT PnDbLinetypeTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbLinetypeTable)
public:
    static constexpr std::size_t kMaxLineLength = 4096;
    static constexpr int kMaxFields = 20;

    // The current line type is by layer.
    explicit PnDbLinetypeTable(const PnDbObject* owner = nullptr);

    // Object part, records, i32 current line type (0, -1, -2 or a handle);
    // then long lists are shortened and pens made.
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count, the record bodies, the current line type as
    // u16 1 and i32 0/-1/-2 or u16 0 and a name; the filer's index after.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Any value, null and the markers included; 1.
    short SetCurRecord(const PnDbSymbolTableRecord* record) override;
    // "SOLID" in any case makes solid current; "BYLAYER" and "BYOWNER" the
    // markers; other names as the base.
    short SetCurRecord(const std::string& name) override;
    // "_DASH", "_DOTCENTER", "_PHANTOM"; by layer current; pens.
    void Init(const std::string& name) override;
    // Null and the markers as they are; the record of the same name
    // (exactly); else a copy added here.
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;

    // The current line type, markers included.
    PnDbLinetypeTableRecord* CurLinetype() const;
    short IsExist(const std::string& name) const { return IsEntry(name); }
    void ScaleByFactor(double f);
    // Removes the records whose dash list is empty; entities, layers and
    // parts of the owning model that use one are made solid first, and the
    // current line type becomes by layer. How many.
    int Purge();
    // Reads definitions from a line type file: every one for an empty name,
    // else the first of that name (any case). Names already here, "SOLID",
    // "BYLAYER" and "BYOWNER" are not read. The number of records added; what
    // was left out is in LoadReport().
    int LoadLinetype(const std::string& path, const std::string& name);
    const PnProblemReport& LoadReport() const { return m_report; }
    void AssginPenToLtype();
    void CreatePenFromLtype();

    const std::string& Version() const { return m_version; }

private:
    // Records of more than 20 values are read again from the line type file
    // of the environment folder, or cut to their period (else 11 values).
    void ShortenLongDashLists();
    void MakePens();

    std::string m_version = "3.00";
    PnProblemReport m_report;
};

// A line type as undo records and archives hold it: 0 for none (solid), -1
// and -2 for the markers, else the record's handle.
PNSTORE_EXPORT std::int32_t GfLtypeHandle(const PnDbLinetypeTableRecord* ltype);
// Back from that number through the current model's handle table: a handle
// gives a record only when it names a line type record; 0 gives null, -1 and
// -2 the markers when keepMarkers is set (null otherwise).
PNSTORE_EXPORT PnDbLinetypeTableRecord* GfLtypeFromHandle(std::int32_t h, bool keepMarkers);
// Cuts a dash list to its period: the largest P up to 19 whose values repeat
// from P on; else to 11 values.
PNSTORE_EXPORT void GfCutDashList(PnArrayTemplate<double>& dashes);
