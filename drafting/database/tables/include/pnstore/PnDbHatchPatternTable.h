#pragma once
#include "PnTablesLayer.h"
// Hatch patterns: families of parallel lines, each with an angle (degrees),
// an origin one line passes through, the displacement along the line and
// the spacing from one line to the next, and a dash list (the list 1, 1 is a
// continuous line). The table holds six built-in patterns and those of
// pattern files. Reading a file is bounded like the line type file's: what
// is cut or left out is named (file, line) in the table's load report.
#include <cstdint>
#include <string>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnProblemReport.h"

class PNSTORE_EXPORT PnDbHatchPatternTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbHatchPatternTableRecord)
public:
    // The serial forms hold the count in 16 bits.
    static constexpr int kMaxLines = 32767;

    // Takes the arrays (new[]) and the dash lists (new) as its own.
    explicit PnDbHatchPatternTableRecord(const PnDbObject* owner = nullptr,
                                         const std::string& name = std::string(), int lines = 0,
                                         double* angles = nullptr, PnGePoint* origins = nullptr,
                                         double* deltaX = nullptr, double* deltaY = nullptr,
                                         PnArrayTemplate<double>** dashes = nullptr);
    ~PnDbHatchPatternTableRecord() override;

    // Record base, i16 n, n angles, n origins (x, y), n delta x, n delta y,
    // then each line's u32 count and dash values (both forms alike).
    void Serialize(PnArchive& ar) override;
    // The name and a deep copy of the lines.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    short RecordType() const override { return 8; }

    // Replaces the lines; the arrays become the record's and the old ones
    // are freed.
    void Set(int lines, double* angles, PnGePoint* origins, double* deltaX, double* deltaY,
             PnArrayTemplate<double>** dashes);
    int NumOfPatLines() const { return m_nLines; }
    // Indexes run below NumOfPatLines (checked: out of range reads 0 and
    // writes nothing).
    double AngleAt(int i) const;
    short SetAngleAt(int i, double a);
    PnGePoint OriginAt(int i) const;
    short SetOriginAt(int i, const PnGePoint& p);
    double DeltaXAt(int i) const;
    short SetDeltaXAt(int i, double d);
    double DeltaYAt(int i) const;
    short SetDeltaYAt(int i, double d);
    void GetDashLengthAt(int i, PnArrayTemplate<double>& out) const;
    short SetDashLengthAt(int i, const PnArrayTemplate<double>& dashes);
    // The line type of each pattern line (name "<pattern>__<i>"), found in
    // or added to the line type table; out holds one slot per line.
    void GetLtypes(PnDbSymbolTable* linetypes, PnDbSymbolTableRecord** out) const;

private:
    void Free();
    void SerializeLines(PnArchive& ar);
    bool Has(int i) const { return i >= 0 && i < m_nLines; }

    int m_nLines = 0;
    double* m_pAngles = nullptr;
    PnGePoint* m_pOrigins = nullptr;
    double* m_pDeltaX = nullptr;
    double* m_pDeltaY = nullptr;
    PnArrayTemplate<double>** m_pDashes = nullptr;
};

class PNSTORE_EXPORT PnDbHatchPatternTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbHatchPatternTable)
public:
    static constexpr std::size_t kMaxLineLength = 4096;
    static constexpr int kMaxDashes = 20;
    static constexpr int kMaxPatternLines = 4096;

    explicit PnDbHatchPatternTable(const PnDbObject* owner = nullptr);

    // The six built-in patterns ("ANSI31" current), then every pattern of
    // the environment folder's "tarNEL.pat"; the host's hatch factor becomes
    // 5 over the current pattern's first spacing.
    void Init(const std::string& name) override;
    // Object part, u32 count, the record bodies, the current pattern's name.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;

    short IsExist(const std::string& name) const { return IsEntry(name); }
    // Reads patterns from a pattern file: all for an empty name, else the
    // first of exactly that name. Names already here are not read. The
    // number added; what was left out is in LoadReport().
    int LoadHatchPattern(const std::string& path, const std::string& name);
    const PnProblemReport& LoadReport() const { return m_report; }

private:
    PnProblemReport m_report;
};
