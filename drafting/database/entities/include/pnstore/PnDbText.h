#pragma once
#include "PnEntitiesLayer.h"
// The text entity: one or more lines (separated by line feeds) drawn in the
// fonts of a text style at an insertion point, with its own copy of the
// style's metrics, a rotation and two mirror flags. The style's Latin font
// name chooses the font kind: ".vf" vector fonts, ".shx" SHX fonts, any
// other name a TrueType face.
//
// Each text holds one counted reference to its style. A style that belongs
// to no table is bound: replaced by a table style with the same fonts, or
// entered into the table. An ownerless style is freed only when no text
// counts on it any more.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "pnstore/PnDbEntity.h"
#include "pnstore/PnGL.h"

class PnDbTextStyleTableRecord;

class PNSTORE_EXPORT PnDbText : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbText)
public:
    PnDbText();
    // Metrics from the style (null: the system's current text style).
    PnDbText(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
             double width, double scale, const PnDbLayerTableRecord* layer, const std::string& text,
             PnDbTextStyleTableRecord* style, double angle, short mirror, const PnGePoint& point);
    PnDbText(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
             double width, double scale, const PnDbLayerTableRecord* layer, const std::string& text,
             PnDbTextStyleTableRecord* style, double height, double widthFactor, short fill,
             double slant, double charGap, double lineGap, short adjust, short boundType,
             double angle, short mirror, const PnGePoint& point);
    ~PnDbText() override;
    PnDbText(const PnDbText&) = delete;
    PnDbText& operator=(const PnDbText&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    // Layout origin, box corners and the entity box from the layout.
    void SetMBox() override;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short Draw(PnGL* gl) override;
    short IsOn(const PnGePoint& p, double tol) override;
    // The insertion snap (mode bit 0x40) from inside the text box.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(6); }
    short _EntType() const override { return 6; }
    // Moves the whole text; 0.
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Line by line, else character by character, into texts; one character
    // into glyph entities. 0 for an empty text or an alignment outside 1-9.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    // Heap copies of the placed glyph geometry.
    void EnqGeoEntities(PnPtrList& out) override;
    PnDbSymbolTableRecord* StyleOf(short recordType) const override;
    short ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                       PnDbSymbolTableRecord* to) override;

    const std::string& String() const { return m_string; }
    PnDbTextStyleTableRecord* Style() const { return m_pStyle; }
    PnDbTextStyleTableRecord* GetStyle() const { return m_pStyle; }
    double Angle() const { return m_dAngle; }
    PnGePoint PickPnt() const { return m_pickPnt; }
    PnGePoint DrawPnt() const { return m_drawPnt; }
    PnGePoint SecondPnt() const { return m_secondPnt; }
    void Box(PnGePoint* four) const;
    short Mirror() const { return m_nMirror; }
    double Height() const { return m_dHeight; }
    double WidthFactor() const { return m_dWidthFactor; }
    double Slant() const { return m_dSlant; }
    short Adjust() const { return m_nAdjust; }
    short BoundType() const { return m_nBoundType; }
    double CharGap() const { return m_dCharGap; }
    double LineGap() const { return m_dLineGap; }
    short Fill() const { return m_nFill; }
    void GetData(std::string& text, PnDbTextStyleTableRecord*& style, double& angle,
                 PnGePoint& insertion, PnGePoint& origin, PnGePoint* box) const;
    // 1 plus the number of line feeds.
    int NoLine() const;

    // The last argument journals the present state first (op 2).
    void SetString(const std::string& text, short journal);
    // Null: the current model's current text style. Binds, then converts the
    // drafting symbols to the font kind's form.
    void SetStyle(PnDbTextStyleTableRecord* style, short journal);
    void SetStyleOnly(PnDbTextStyleTableRecord* style);
    void SetAngle(double angle, short journal);
    void SetPickPnt(double x, double y, short journal);
    void SetDrawPnt(double x, double y, short journal);
    void SetBox(const PnGePoint* four, short journal);
    void SetMirror(short mirror, short journal);
    void Set(const std::string& text, PnDbTextStyleTableRecord* style, double angle, short mirror,
             const PnGePoint& point, short journal);
    // The style by name ("STANDARD" when missing); no binding.
    void Set(const std::string& text, const std::string& styleName, double angle, short mirror,
             const PnGePoint& point, short journal);
    void SetMetrics(double height, double widthFactor, double slant, short adjust, short boundType,
                    double charGap, double lineGap, short fill);
    void UpdateWithDrawScale(double s);

    // The size of a text block (always 1); unless extentsOnly its box and
    // the offset from the alignment point to the layout origin. width is
    // the absolute character width.
    static short CalcTextBox(short extentsOnly, short mirror, const std::string& text,
                             const std::string& latinFont, const std::string& koreanFont,
                             double width, double height, double lineGap, double charGap,
                             double slant, int* notRead, double angle, int adjust, double* outWidth,
                             double* outHeight, PnGePoint* box, PnGePoint* offset);
    static short CalcTextBox(const std::string& text, const PnDbTextStyleTableRecord* style,
                             short mirror, PnGePoint* box, PnGePoint& offset);
    // The layout of a text in units of a 1 x 1 cell: extents (mode 1), and
    // the glyph geometry of the pool (mode 0).
    static void GetDisplayList(short mode, const std::string& text, const std::string& latinFont,
                               const std::string& koreanFont, double slant, double lineGap,
                               double charGap, PnGePoint& min, PnGePoint& max, PnGeoEntList& list,
                               short outlineFlag);
    // Forgets the font substitutions made so far (the tests' fresh start).
    static void ResetFontSubstitutions();

    // The placed glyph geometry of text at the insertion point.
    void _EnqGeoEntities(const std::string& text, const PnGePoint& insertion, PnGeoEntList& list,
                         short outlineFlag) const;
    void DrawOneLine(PnGL* gl, PnGeMatrix m, const std::string& text, const PnGePoint& position,
                     short colour);
    // The glyphs and the frame as plain drawing entities.
    short ExplodeTotally(PnObList& out, const PnDbObject* owner);

protected:
    enum class Form { Undo, Mdb, Archive };
    // The fields an attribute class adds after the text's in each record
    // (strings in the form's own string encoding); the text has none.
    virtual void ExtraFields(PnArchive& ar, Form form);
    // Writes or reads the strings in order and the flag word.
    static void FieldsIO(PnArchive& ar, Form form, std::initializer_list<std::string*> strings,
                         std::int16_t& flag);
    void WriteTextUndo(PnArchive& ar);
    void ReadTextUndo(PnArchive& ar);
    void CopyTextFrom(const PnDbText& other);

private:
    // Takes the style as this text's counted reference (binding first).
    void Hold(PnDbTextStyleTableRecord* style, bool bind);
    // Gives the counted reference back; an ownerless style no one counts on
    // any more is freed.
    void Release();
    void Substitute();
    void PrepareStored();
    // Glyph entities and frame of the whole text through m.
    void ExplodeGlyphs(PnObList& out, const PnDbObject* owner, const PnGeMatrix& m);
    // Adds a new text of part of this one at p (nothing when blank).
    void AddPiece(PnObList& out, const PnDbObject* owner, const std::string& piece,
                  const PnGePoint& p) const;
    void SerializeWrite(PnArchive& ar);
    void SerializeRead(PnArchive& ar);

    std::string m_string;
    PnGePoint m_drawPnt;
    PnGePoint m_box[4];
    PnGePoint m_pickPnt;
    PnGePoint m_secondPnt;
    double m_dHeight = 2.5;
    double m_dAngle = 0.0;
    double m_dWidthFactor = 1.0;
    double m_dSlant = 0.0;
    std::int16_t m_nAdjust = 1;
    std::int16_t m_nBoundType = 0;
    double m_dCharGap = 0.0;
    double m_dLineGap = 0.0;
    std::int16_t m_nFill = 0;
    std::int16_t m_nMirror = 0;
    PnGeoEntList m_geoList;
    PnDbTextStyleTableRecord* m_pStyle = nullptr;
    // What an older record with a converted TrueType height held, so that the
    // record is written back as it was read while the text is unchanged.
    bool m_bStored = false;
    double m_dStoredHeight = 0.0;
    double m_dReadHeight = 0.0;
    PnGePoint m_storedPnt;
    PnGePoint m_readPnt;
    // The style an older record wrote for this text's own metrics.
    std::unique_ptr<PnDbTextStyleTableRecord> m_pInline;
};

class PNSTORE_EXPORT PnDbAttdef : public PnDbText {
    PN_DECLARE_SERIAL(PnDbAttdef)
public:
    PnDbAttdef();
    // The further strings come in the order string 2, string 3, string 1.
    PnDbAttdef(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer,
               const std::string& text, PnDbTextStyleTableRecord* style, double height,
               double widthFactor, short fill, double slant, double charGap, double lineGap,
               short adjust, short boundType, double angle, short mirror, const std::string& s2,
               const std::string& s3, const std::string& s1, short flag, const PnGePoint& point);

    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    PnDbObject* _Copy() const override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(18); }
    short _EntType() const override { return 18; }
    // The text's pieces; always 1.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Ops 2 to 4 as the text's; no other op of its own.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    const std::string& String1() const { return m_s1; }
    const std::string& String2() const { return m_s2; }
    const std::string& String3() const { return m_s3; }
    short Flag() const { return m_nFlag; }

protected:
    // MDB: strings 2, 3, 1; journal and archive: 1, 2, 3; then the flag.
    void ExtraFields(PnArchive& ar, Form form) override;

private:
    std::string m_s1;
    std::string m_s2;
    std::string m_s3;
    std::int16_t m_nFlag = 0;
};

class PNSTORE_EXPORT PnDbAttrib : public PnDbText {
    PN_DECLARE_SERIAL(PnDbAttrib)
public:
    PnDbAttrib();
    // The further strings come in the order string 2, string 1.
    PnDbAttrib(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer,
               const std::string& text, PnDbTextStyleTableRecord* style, double height,
               double widthFactor, short fill, double slant, double charGap, double lineGap,
               short adjust, short boundType, double angle, short mirror, const std::string& s2,
               const std::string& s1, short flag, const PnGePoint& point);

    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    PnDbObject* _Copy() const override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(19); }
    short _EntType() const override { return 19; }
    short Explode(PnObList& out, const PnDbObject* owner) override;
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    const std::string& String1() const { return m_s1; }
    const std::string& String2() const { return m_s2; }
    short Flag() const { return m_nFlag; }

protected:
    // MDB: strings 2, 1; journal and archive: 1, 2; then the flag.
    void ExtraFields(PnArchive& ar, Form form) override;

private:
    std::string m_s1;
    std::string m_s2;
    std::int16_t m_nFlag = 0;
};

// 0 when the matrix is a rotation with unit scale (within gvNormalMatTol),
// else 1.
PNSTORE_EXPORT short GfIsNonUnitScaleMatrix(const PnGeMatrix* m);
// The TrueType metrics of a face as the older records convert heights by:
// r = (ascent - descent) / em and d = descent / em (1 and 0 for a face the
// system does not know).
PNSTORE_EXPORT void GfTTFHeightMetrics(const std::string& face, double& r, double& d);
