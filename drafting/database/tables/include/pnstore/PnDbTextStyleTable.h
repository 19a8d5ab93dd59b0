#pragma once
#include "PnTablesLayer.h"
// Text styles: a pair of vector fonts (Latin for single-byte characters,
// Korean for Hangul) with the character height, width, slant, gaps,
// alignment and frame kind. The table always holds "STANDARD" (current) and
// "EnvTextStyle" and remembers the style of dimension texts.
//
// Fonts are held by index into the loaded vector fonts and by file name; on
// loading, the names the model stored win over the indexes.
#include <cstdint>
#include <string>

#include "pnstore/PnDbSymbolTable.h"

class PnDbModel;

class PNSTORE_EXPORT PnDbTextStyleTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbTextStyleTableRecord)
public:
    // The defaults of a new style; font names those of font 0 of each row.
    explicit PnDbTextStyleTableRecord(const PnDbObject* owner = nullptr,
                                      const std::string& name = std::string());
    // Each value through its setter; the font names from the loaded fonts
    // at those indexes.
    PnDbTextStyleTableRecord(const PnDbObject* owner, const std::string& name, std::int16_t korFont,
                             std::int16_t engFont, double height, double width, std::int16_t fill,
                             double slant, double charGap, double lineGap, std::int16_t adjust,
                             std::int16_t boundType);
    // The fonts found by name; the names stored as given.
    PnDbTextStyleTableRecord(const PnDbObject* owner, const std::string& name,
                             const std::string& korFontName, const std::string& engFontName,
                             double height, double width, std::int16_t fill, double slant,
                             double charGap, double lineGap, std::int16_t adjust,
                             std::int16_t boundType);
    // No owner; the same name, values and font names.
    PnDbTextStyleTableRecord(const PnDbTextStyleTableRecord& other);
    PnDbTextStyleTableRecord& operator=(const PnDbTextStyleTableRecord&) = delete;

    void Serialize(PnArchive& ar) override;
    // Name, the ten values, the reserved value and both font names.
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    short RecordType() const override { return 6; }

    std::int16_t KorFont() const { return m_nKorFont; }
    std::int16_t EngFont() const { return m_nEngFont; }
    const std::string& KorFontName() const { return m_korName; }
    const std::string& EngFontName() const { return m_engName; }
    double Height() const { return m_dHeight; }
    double Width() const { return m_dWidth; }
    std::int16_t Fill() const { return m_nFill; }
    double Slant() const { return m_dSlant; }
    double CharGap() const { return m_dCharGap; }
    double LineGap() const { return m_dLineGap; }
    std::int16_t Adjust() const { return m_nAdjust; }
    std::int16_t BoundType() const { return m_nBoundType; }
    std::int16_t Reserved() const { return m_nReserved; }
    void Get(std::int16_t& korFont, std::int16_t& engFont, double& height, double& width,
             std::int16_t& fill, double& slant, double& charGap, double& lineGap,
             std::int16_t& adjust, std::int16_t& boundType) const;

    // An index of a loaded font of that row is stored (1); else 0 (0).
    short SetKorFont(std::int16_t i);
    short SetEngFont(std::int16_t i);
    // By the name of a loaded font of that row (1); else 0 is stored (0).
    // The stored font names do not change.
    short SetKorFont(const std::string& name);
    short SetEngFont(const std::string& name);
    void SetFontNames(const std::string& engName, const std::string& korName);
    // Below the geometric tolerance: the tolerance is stored (0).
    short SetHeight(double h);
    short SetWidth(double w);
    // Above 270 counts from -90; outside -85 to 85 (with the tolerance) the
    // slant becomes 0 (0).
    short SetSlant(double deg);
    // 1 to 9; anything else stores 1.
    void SetAdjust(std::int16_t a);
    // 0 to 5; anything else is ignored.
    void SetBoundType(std::int16_t b);
    void SetFill(std::int16_t f) { m_nFill = f; }
    void SetCharGap(double g) { m_dCharGap = g; }
    void SetLineGap(double g) { m_dLineGap = g; }
    // All ten without checks (1); the six without checks.
    short Set(std::int16_t korFont, std::int16_t engFont, double height, double width,
              std::int16_t fill, double slant, double charGap, double lineGap, std::int16_t adjust,
              std::int16_t boundType);
    void Set(std::int16_t korFont, std::int16_t engFont, double height, double width, double slant,
             std::int16_t boundType);
    // The name and the ten values (not the font names).
    void Set(const PnDbTextStyleTableRecord& other);

    // Fonts, height (exactly), width (within 0.0001), slant (exactly) and
    // frame kind equal.
    short IsEqualTo(const PnDbTextStyleTableRecord* other) const;
    void UpdateDataWithDrawScale(double f);
    void SetDataFromExceptNameOwner(const PnDbTextStyleTableRecord* other);

    // The fonts found again by the names the model's font table gives for
    // the stored indexes (model null: the loaded fonts' names).
    void ResolveFonts(const PnDbModel* model);

private:
    void SetDefaults();
    void SetSizes(double height, double width, std::int16_t fill, double slant, double charGap,
                  double lineGap, std::int16_t adjust, std::int16_t boundType);
    void CopyValues(const PnDbTextStyleTableRecord& other);
    void CheckFinite() const;

    std::int16_t m_nKorFont = 0;
    std::int16_t m_nEngFont = 0;
    double m_dHeight = 3.0;
    double m_dWidth = 3.0;
    std::int16_t m_nFill = 1;
    double m_dSlant = 0.0;
    double m_dCharGap = 0.0;
    double m_dLineGap = 1.0;
    std::int16_t m_nAdjust = 1;
    std::int16_t m_nBoundType = 0;
    std::int16_t m_nReserved = 0;
    std::string m_engName;
    std::string m_korName;
};

class PNSTORE_EXPORT PnDbTextStyleTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbTextStyleTable)
public:
    explicit PnDbTextStyleTable(const PnDbObject* owner = nullptr);

    // As the base; then "STANDARD" is the dimension text style and a style
    // "STANDARD(DIM)" is renamed "STD_DIM".
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count, the style bodies, the current style's name;
    // then "STANDARD" is the dimension text style and InitMiscStyles runs.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // "STANDARD" when missing (current), then InitMiscStyles.
    void Init(const std::string& name) override;
    // A style of the same name (any case), or a copy added here.
    PnDbSymbolTableRecord* CopyRecord(const PnDbSymbolTableRecord* record) override;
    void Merge(PnDbSymbolTable* other, PnDbPart* part) override;

    PnDbTextStyleTableRecord* CurDimTextRecord() const { return m_pDimText; }
    void SetCurDimTextRecord(PnDbTextStyleTableRecord* r) { m_pDimText = r; }
    // Styles without owner get this table; "EnvTextStyle" when missing.
    void InitMiscStyles();
    // Removes every style but "STANDARD" that no entity and no dimension
    // style uses; "STANDARD" becomes current. How many went.
    int Purge();
    // Null for an empty Latin name; else the first style with that Latin
    // font name, that fill (any when negative) and, when given, that Korean
    // font name (names in any case).
    PnDbTextStyleTableRecord* FindStyleWithFontName(const std::string& engName,
                                                    const std::string& korName,
                                                    std::int16_t fill) const;
    // The same with the frame kind in place of the fill (always compared).
    PnDbTextStyleTableRecord* FindStyleWithFontName(std::int16_t boundType,
                                                    const std::string& engName,
                                                    const std::string& korName) const;
    // Same fonts, fill (unless negative) and gaps (within the tolerance).
    PnDbTextStyleTableRecord* FindSameStyle(const PnDbTextStyleTableRecord* r) const;
    void UpdateAllDataWithDrawScale(double f);
    PnDbTextStyleTableRecord* Style(const std::string& name) const;

private:
    PnDbTextStyleTableRecord* m_pDimText = nullptr;
};

// A new style added to the table under a free name (the name itself when it
// is free), its fonts named; null without a table or when it cannot be
// added. Within the library (the database system's CreateTextStyle is the
// exported form).
PnDbTextStyleTableRecord* GfNewTextStyle(PnDbTextStyleTable* table, const std::string& name,
                                         const std::string& fontFile,
                                         const std::string& bigFontFile, double height,
                                         double width);
