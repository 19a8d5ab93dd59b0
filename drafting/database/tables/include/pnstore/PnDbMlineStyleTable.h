#pragma once
#include "PnTablesLayer.h"
// Multi-line styles: the parallel elements of a multi-line (offset from the
// axis, colour, line type), its end caps and angles, and whether the band
// is filled. The table reads styles from multi-line style files, the DXF
// group-code layout of MLSTYLE objects (the MLINESTYLE objects of DXF
// drawings read the same), or makes the style "default".
//
// Reading is bounded: lines up to kMaxLineLength characters, codes that are
// not numbers and element counts out of range are named by file and line in
// the table's load report, which the caller shows.
#include <cstdint>
#include <string>

#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnProblemReport.h"

class PnDbLinetypeTableRecord;

struct PNSTORE_EXPORT PsDbMlineElement {
    double offset = 0.0;
    std::int16_t color = 0;
    // Not owned: null is solid; the markers mean by layer and by owner.
    PnDbLinetypeTableRecord* linetype = nullptr;
};

using PnMlineElementList = PnListTemplate<PsDbMlineElement*>;

class PNSTORE_EXPORT PnDbMlineStyleTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbMlineStyleTableRecord)
public:
    // A style file holds no more elements in a style.
    static constexpr int kMaxElements = 1024;

    explicit PnDbMlineStyleTableRecord(const PnDbObject* owner = nullptr,
                                       const std::string& name = std::string());
    // Takes the list as its own (null: an empty one).
    PnDbMlineStyleTableRecord(const PnDbObject* owner, const std::string& name,
                              const std::string& description, std::int16_t elements,
                              PnMlineElementList* list, std::int16_t startLineCap,
                              std::int16_t endLineCap, std::int16_t startInnerArcCap,
                              std::int16_t endInnerArcCap, std::int16_t startOuterArcCap,
                              std::int16_t endOuterArcCap, double startAngle, double endAngle,
                              std::int16_t fillColor, std::int16_t fillFlag,
                              std::int16_t showMiterFlag);
    ~PnDbMlineStyleTableRecord() override;
    PnDbMlineStyleTableRecord(const PnDbMlineStyleTableRecord&) = delete;
    PnDbMlineStyleTableRecord& operator=(const PnDbMlineStyleTableRecord&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    short RecordType() const override { return 14; }

    const std::string& Description() const { return m_desc; }
    void SetDescription(const std::string& d) { m_desc = d; }
    std::int16_t NoElement() const { return m_nElements; }
    // Negative numbers are refused (0).
    short SetNoElement(std::int16_t n);
    const PnMlineElementList& Elements() const { return *m_pElements; }
    PsDbMlineElement* MlineElementAt(int i) const;
    // Takes the element.
    void AddElement(PsDbMlineElement* element);
    // 0 when the element is not in the style.
    short DeleteElement(PsDbMlineElement* element, short free);
    // Copies of the elements; the number of elements is left alone.
    void SetEleList(const PnMlineElementList& list);

    std::int16_t StartLineCap() const { return m_caps[0]; }
    std::int16_t StartInnerArcCap() const { return m_caps[1]; }
    std::int16_t StartOuterArcCap() const { return m_caps[2]; }
    std::int16_t EndLineCap() const { return m_caps[3]; }
    std::int16_t EndInnerArcCap() const { return m_caps[4]; }
    std::int16_t EndOuterArcCap() const { return m_caps[5]; }
    void SetStartLineCap(std::int16_t v) { m_caps[0] = v; }
    void SetStartInnerArcCap(std::int16_t v) { m_caps[1] = v; }
    void SetStartOuterArcCap(std::int16_t v) { m_caps[2] = v; }
    void SetEndLineCap(std::int16_t v) { m_caps[3] = v; }
    void SetEndInnerArcCap(std::int16_t v) { m_caps[4] = v; }
    void SetEndOuterArcCap(std::int16_t v) { m_caps[5] = v; }
    double StartAngle() const { return m_dStartAngle; }
    double EndAngle() const { return m_dEndAngle; }
    void SetStartAngle(double a) { m_dStartAngle = a; }
    void SetEndAngle(double a) { m_dEndAngle = a; }
    std::int16_t FillColor() const { return m_nFillColor; }
    std::int16_t FillFlag() const { return m_nFillFlag; }
    std::int16_t ShowMiterFlag() const { return m_nShowMiter; }
    void SetFillColor(std::int16_t c) { m_nFillColor = c; }
    void SetFillFlag(std::int16_t f) { m_nFillFlag = f; }
    void SetShowMiterFlag(std::int16_t f) { m_nShowMiter = f; }
    // The flags of a style file (code 70): 1 fill, 2 miters, 16/32/64 start
    // line, inner arc and outer arc caps, 256/512/1024 the same at the end.
    void SetFlags(int flags);

    // Elements using `from` use `to`.
    void ReplaceLinetype(const PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);

private:
    void FreeElements();
    void SerializeBody(PnArchive& ar, bool mdb);

    std::string m_desc;
    std::int16_t m_nElements = 0;
    PnMlineElementList* m_pElements;
    // Start line, inner arc, outer arc; end line, inner arc, outer arc.
    std::int16_t m_caps[6] = {};
    double m_dStartAngle = 90.0;
    double m_dEndAngle = 90.0;
    std::int16_t m_nFillColor = -1;
    std::int16_t m_nFillFlag = 0;
    std::int16_t m_nShowMiter = 0;
};

class PNSTORE_EXPORT PnDbMlineStyleTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbMlineStyleTable)
public:
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit PnDbMlineStyleTable(const PnDbObject* owner = nullptr);

    void Serialize(PnArchive& ar) override;
    // Object part, u32 count, the style bodies, the current style's name.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Reads the styles of a style file (the name given, else host string
    // 77) found in the drafting environment folder; "STANDARD" becomes
    // current, else the first style read. Without a file, or when it holds
    // no style, the style "default" (current). What was left out is in
    // LoadReport().
    void Init(const std::string& file) override;
    // Reads every style of a style or DXF file not yet here; how many.
    int LoadMlineStyles(const std::string& path);
    const PnProblemReport& LoadReport() const { return m_report; }
    // Within one model the same style; another model's style of a name
    // here becomes a copy of no table; else a copy added here. Copies use
    // this model's line types.
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;
    // Elements of every style that use `from` use `to`.
    void MergeLinetype(const PnDbLinetypeTableRecord* from, PnDbLinetypeTableRecord* to);

private:
    void AddDefault();
    // This model's line type of the same name as a line type of another.
    PnDbLinetypeTableRecord* LocalLinetype(const PnDbLinetypeTableRecord* lt) const;

    PnProblemReport m_report;
};
