#pragma once
#include "PnDimensionsLayer.h"
// The base of every dimension entity: its text record, its binding to a
// dimension style (a table record's block for its kind, or a private copy
// whose local bits say which attributes differ), its flag word, the
// placement of user arrow symbols, and the geometry contract EnqDim through
// which each kind reports its lines, arcs and further curves.
//
// Flag word: bit 0 own style, bits 1 to 21 the local bits of attributes 0
// to 20, 22 text horizontal, 23 right side, 24 inner side, 25 thousands
// separators, 26 the chain's bend, 27 unit suffix.
#include <cstdint>
#include <string>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDimStyleData.h"

class PnDbDimStyleTableRecord;
class PnDbTextStyleTableRecord;
class PnMdbFiler;

class PNSTORE_EXPORT PnDbDimension : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbDimension)
public:
    static constexpr std::uint32_t kOwnStyle = 0x1;
    static constexpr std::uint32_t kLocalBits = 0x3FFFFF;
    static constexpr std::uint32_t kHorizontal = 0x400000;
    static constexpr std::uint32_t kRightSide = 0x800000;
    static constexpr std::uint32_t kInnerSide = 0x1000000;
    static constexpr std::uint32_t kCommas = 0x2000000;
    static constexpr std::uint32_t kBend = 0x4000000;
    static constexpr std::uint32_t kShowUnit = 0x8000000;

    PnDbDimension();
    // Binds the style: "EnvDimStyle" and no record give "STANDARD" with a
    // private copy of data, all local; a "(temp)" record its regular record
    // with the differences local; any other record is shared as given. The
    // text is taken over.
    PnDbDimension(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                  short commas, short showUnit, short horizontal, short rightSide, short innerSide);
    // Takes text, record and data as they are; without a record the data is
    // the dimension's own.
    PnDbDimension(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                  short showUnit, short horizontal, short rightSide, short innerSide);
    ~PnDbDimension() override;
    PnDbDimension(const PnDbDimension&) = delete;
    // Every kind is a dimension entity (type 7): the part files it in its
    // dimension list.
    PeEntityType EntType() const override { return static_cast<PeEntityType>(7); }
    PnDbDimension& operator=(const PnDbDimension&) = delete;

    // The record forms; each kind writes its own fields after these. The
    // archive's is written in the layout of 2.3 on (a model of an older
    // version is refused) and read in every layout.
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Moves the dimension when bits 0 to 2 of the mask are set (not the
    // table kinds, which answer 0).
    short _Stretch(short mask, const PnGeVector& v, unsigned short* marks) override;
    // The style side of a transform: a scaling makes the data private.
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Op 2: the base part of the journal record; others to the entity.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    // Heap copies of the reported lines and arcs, then the further curves.
    void EnqGeoEntities(PnPtrList& out) override;
    // The composite text and the filled arrows of the last enquiry; 1. A
    // kind's own Draw gives its lines through DrawDim first (DrawKind).
    short Draw(PnGL* gl) override;
    // On the text box or the geometry within tol (the box test first).
    short IsOn(const PnGePoint& p, double tol) override;
    // Window, crossing, fence and grip selection against the box, the
    // geometry and the text box's edges.
    int RectPick(int mode, PnGePoint& c1, PnGePoint& c2, PnGePoint& c3, int& gripMask,
                 unsigned short** out) override;

    // Plain entities that draw as the dimension does, appended to out:
    // lines and arcs of the geometry and the text frame, filled arrow
    // heads, one text a part and the entities of arrow symbols; 1. The
    // dimension keeps all but its arrow-symbol fields, which the geometry
    // enquiry renews.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // The frame of the text style's bound type around the text box, at the
    // counts on (room for four lines and four arcs); none for a text whose
    // flags are 0.
    void EnqDentBound(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs) const;
    // The filled heads of fill through m: a triangle as a solid, a dot as a
    // ring of width r (none under a shearing m).
    void ExplodeArrow(const PnGeMatrix& m, const _ARRFILL* fill, PnObList& out) const;
    void ExplodeFillTriangle(PnObList& out, const PnGePoint& p1, const PnGePoint& p2,
                             const PnGePoint& p3) const;
    void ExplodeFillArc(PnObList& out, const PnGeArc& arc) const;
    // One text entity a part of the composite text, where drawing puts it.
    void ExplodeComplexText(PnObList& out, const PnDbObject* owner) const;
    // One text entity in the text colour and style at the text's angle.
    void ExplodeDimText(PnObList& out, const PnDbObject* owner, const PnGePoint& position,
                        double charWidth, double height, const std::string& text) const;

    // Lines in the dimension colour (the extension lines and every line of
    // a chain in the extension colour), then arcs and the further curves.
    void DrawDim(PnGL* gl, int lineCount, int arcCount, const PnGeLine* lines, const PnGeArc* arcs,
                 PnPtrList& others, short ext1, short ext2) const;
    void DrawArrow(PnGL* gl, const _ARRFILL* fill) const;
    // The asterisk at the upper-left corner of a text changed by hand.
    void DrawDimTextModifyFlag(PnGL* gl, short colour, const PnGePoint* corners,
                               double height) const;
    // The entity box of the geometry (empty without any).
    void SetDimMBox(int lineCount, int arcCount, const PnGeLine* lines, const PnGeArc* arcs,
                    PnPtrList& others);

    // The geometry of the kind: lines and arcs appended to the caller's
    // arrays (room for 20 each), further curves to `others` as heap objects
    // the caller deletes; ext1 and ext2 the indexes of the extension lines.
    virtual short EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                         PnPtrList& others, short& ext1, short& ext2, short mode) const;
    virtual short EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                          PnPtrList& others, short& ext1, short& ext2, short mode);
    virtual int DimEntType() const { return 200; }
    virtual PnGePoint DimCursorPoint() { return PnGePoint(); }
    virtual void MoveTextLine(PnGePoint, int, short&) {}
    virtual void MoveTextLineMotion(PnGePoint, short) {}
    virtual void SpecialPointsOfDent(int& count, PnGePoint*) const { count = 0; }
    // The kind's move of its text to the middle of its dimension line or
    // arc (GfMoveCenterOfDimEntity journals first); 0 for kinds without.
    virtual short MoveTextToMiddle() { return 0; }
    virtual void UndoDataIO(char op, PnArchive& ar);
    virtual void UpdateWithDrawScale(double scale);
    // The kind's text measured again after its style record changed.
    void UpdateByStyleRecordChange();
    // No hit test of its own: IsOn and RectPick serve.
    int HitDim(int, int, const PnGeLine*, const PnGeArc*, short, double, const PnGePoint*) const {
        return 0;
    }

    // Style binding.
    PsDimStyleRecordData* Style() const { return m_pData; }
    void SetStyle(const PsDimStyleRecordData* data);
    PnDbDimStyleTableRecord* TableRecord() const { return m_pRecord; }
    void SetTableRecordOnly(PnDbDimStyleTableRecord* record) { m_pRecord = record; }
    void SetTableRecord(PnDbDimStyleTableRecord* record);
    void UpdateDimStyle();
    void ChangeDimStyleIntoLocal();
    int DimStyleNdx() const;

    // Text.
    PsDimText* Text() const { return m_pText; }
    // The bare number of the value text (units, front sign and degree sign
    // taken off where they stand); 1 for kinds 201 to 210 and 214.
    int GetDimText(std::string& text) const;
    // Each mark is cut only where the text carries it.
    void DeleteUnit(std::string& text) const;
    void DeleteFirstChar(std::string& text) const;
    void InsertUnit(std::string& text) const;
    void InsertFirstChar(std::string& text) const;
    // GetDimText's inverse on the string (the dimension is not changed).
    void PutDimText(std::string& text) const;
    void UpdateWithComma(short on);
    void UpdateWithUnit(short on);
    // New parts of the composite text (mode 0 symmetric, 1 deviations, 2
    // limits) with flags, sizes, box and numbers recomputed.
    void UpdateDimText(short toleranceMode, const std::string& prefix, const std::string& value,
                       const std::string& upper, const std::string& lower,
                       const std::string& suffix);
    // The text style's font is double-byte.
    short IsDoubleByteText() const;
    // Takes the record over (its strings too); null changes nothing.
    void SetText(PsDimText*& text);
    // A copy with strings of its own.
    void SetText(const PsDimText& text);

    // Attributes of the current block; ones the kind lacks read their
    // defaults and are not written.
    std::int16_t DimColor() const;
    double Scale() const;
    _ARROW Arrow() const;
    std::int16_t Decimal() const;
    std::int16_t Unit() const;
    std::int16_t TextColor() const;
    PnDbTextStyleTableRecord* TextStyle() const;
    std::string TextStyleName() const;
    double TextHeight() const;
    double TextWidth() const;
    double TextSlant() const;
    std::int16_t ExColor() const;
    double ExOffset() const;
    double ExExtension() const;
    double ExtSlant() const;
    std::int16_t Ext1() const;
    std::int16_t Ext2() const;
    std::int16_t LocFlag() const;
    double TextOffset() const;
    double DimSpace() const;
    double Radius() const;
    double Offset() const;
    std::int16_t BoundType() const;
    std::int16_t KorFont() const;
    std::int16_t EngFont() const;
    std::string FontFile() const;
    std::string BigFile() const;
    void SetDimColor(short v) { Put(DIM_COLOR, static_cast<std::int16_t>(v)); }
    void SetScale(double v) { Put(DIM_SCALE, v); }
    void SetArrow(const _ARROW& v) { Put(DIM_ARROW, v); }
    void SetDecimal(short v) { Put(DIM_DECIMAL, static_cast<std::int16_t>(v)); }
    void SetUnit(short v) { Put(DIM_UNIT, static_cast<std::int16_t>(v)); }
    void SetTextColor(short v) { Put(DIM_TEXT_COLOR, static_cast<std::int16_t>(v)); }
    void SetTextStyle(PnDbTextStyleTableRecord* style);
    void SetTextHeight(double v) { Put(DIM_TEXT_HEIGHT, v); }
    void SetTextWidth(double v) { Put(DIM_TEXT_WIDTH, v); }
    void SetTextSlant(double v) { Put(DIM_TEXT_SLANT, v); }
    void SetExColor(short v) { Put(DIM_EX_COLOR, static_cast<std::int16_t>(v)); }
    void SetExOffset(double v) { Put(DIM_EX_OFFSET, v); }
    void SetExExtension(double v) { Put(DIM_EX_EXTENSION, v); }
    void SetExtSlant(double v) { Put(DIM_EXT_SLANT, v); }
    void SetExt1(short v) { Put(DIM_EXT1, static_cast<std::int16_t>(v)); }
    void SetExt2(short v) { Put(DIM_EXT2, static_cast<std::int16_t>(v)); }
    void SetLocFlag(short v) { Put(DIM_LOC_FLAG, static_cast<std::int16_t>(v)); }
    void SetTextOffset(double v) { Put(DIM_TEXT_OFFSET, v); }
    void SetDimSpace(double v) { Put(DIM_DIM_SPACE, v); }
    void SetRadius(double v) { Put(DIM_RADIUS, v); }
    void SetOffset(double v) { Put(DIM_OFFSET, v); }

    // Local bits and the flag word.
    short LocalFlag(short id) const { return GfGetLocalBit(id, m_nFlags); }
    PsDimLocalBit LocalFlags() const { return m_nFlags; }
    void SetLocalFlags(PsDimLocalBit word) { m_nFlags = word; }
    void SetLocalFlag(short id, short v);
    void SetAllLocalFlag(short v);
    short HasOwnStyle() const { return (m_nFlags & kOwnStyle) ? 1 : 0; }
    void SetOwnStyle(short v) { SetBit(kOwnStyle, v); }
    // The attributes of an own block that are not local, from data (null:
    // the record's block of the kind).
    void UpdateLocalRecord(const PsDimStyleRecordData* data);
    short DimTextHorizontal() const { return (m_nFlags & kHorizontal) ? 1 : 0; }
    short DimTextRightSide() const { return (m_nFlags & kRightSide) ? 1 : 0; }
    short DimTextInnerSide() const { return (m_nFlags & kInnerSide) ? 1 : 0; }
    void SetDimTextHorizontal(short v) { SetBit(kHorizontal, v); }
    void SetDimTextRightSide(short v) { SetBit(kRightSide, v); }
    void SetDimTextInnerSide(short v) { SetBit(kInnerSide, v); }

    // Where the kinds' geometry places the user arrow symbols.
    PnGeMatrix symbolXform1;
    PnGeMatrix symbolXform2;
    std::int16_t symbolShown1 = 0;
    std::int16_t symbolShown2 = 0;

protected:
    // What a kind's Draw does: filters, then its geometry by DrawDim and
    // the text and arrows by Draw.
    short DrawKind(PnGL* gl, bool withExtLines = false);
    // What a kind's SetMBox does: the geometry of mode 1 through SetDimMBox.
    void SetKindMBox();
    // The adjust code of the drawn text (a leader gives its alignment).
    virtual short TextAdjust() const { return 1; }
    // Older models kept a leader's alignment in its text style only.
    virtual void SetTextAdjust(short) {}
    void SetBit(std::uint32_t bit, short v) { m_nFlags = v & 1 ? m_nFlags | bit : m_nFlags & ~bit; }
    // The kind index of the dimension's blocks.
    short KindIndex() const;
    // Whether a stored block of this kind can be the dimension's: a class of
    // several kinds reads which it is only after its block.
    virtual bool HoldsKind(short kind) const { return kind == KindIndex(); }
    // A private copy of data becomes the dimension's block (the old one
    // freed when it was owned).
    void OwnCopyOf(const PsDimStyleRecordData* data);
    void DropOwnData();

private:
    template <class T> void Put(short id, T v) {
        if (m_pData && GfIsYourAtt(m_pData->kind, id))
            GfSetDimData(m_pData, id, static_cast<void*>(&v));
    }
    // The text block of the records (z when asked; the MDB's always);
    // before 1.6 the six values twice.
    void WriteText(PnArchive& ar, bool withZ, bool mdb, bool extraValues = false) const;
    // Models before 1.6 hold six more values, which replace the six read.
    void ReadText(PnArchive& ar, bool withZ, bool mdb, bool extraValues = false);
    // The style data block of the archive and the journal (names in the
    // MDB form).
    void WriteBlock(PnArchive& ar, bool mdb);
    void ReadBlock(PnArchive& ar, bool mdb);
    // The archive and journal form after the text block.
    void WriteStyleRef(PnArchive& ar);
    void ReadStyleRef(PnArchive& ar);
    // The forms of models before 2.3 (2.0 on, and before 2.0).
    void WriteOldStyle(PnArchive& ar, double version) const;
    void ReadOldBlock(PnArchive& ar, bool early);
    PsDimAttributes& ReadBlockHead(PnArchive& ar, bool early);
    void ReadOldStyleRef(PnArchive& ar, double version);

    PsDimText* m_pText = nullptr;
    PsDimStyleRecordData* m_pData = nullptr;
    PnDbDimStyleTableRecord* m_pRecord = nullptr;
    PsDimLocalBit m_nFlags = 0;
};

// The members every dimension kind declares alike; code is the kind's
// record code, as entity and as dimension.
#define PNDIM_KIND_MEMBERS(code)                                                                   \
    void Serialize(PnArchive& ar) override;                                                        \
    PnDbObject& SetDataFrom(const PnDbObject* other) override;                                     \
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;                                   \
    PnDbObject* _Copy() const override;                                                            \
    void SetMBox() override;                                                                       \
    short Draw(PnGL* gl) override;                                                                 \
    short _EntType() const override {                                                              \
        return code;                                                                               \
    }                                                                                              \
    PnDbEntity* _Xform(const PnGeMatrix& m) override;                                              \
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;                                 \
    short EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others, \
                 short& ext1, short& ext2, short mode) const override;                             \
    short EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,                   \
                  PnPtrList& others, short& ext1, short& ext2, short mode) override;               \
    int DimEntType() const override {                                                              \
        return code;                                                                               \
    }

// The enquiry of a kind's own geometry with the arrow symbol state it
// reads and sets, which EnqDim and EnqDim1 rest on.
#define PNDIM_KIND_ENQUIRY                                                                         \
    short Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,                   \
                  PnPtrList& others, short& ext1, short& ext2, short mode, short& shown1,          \
                  short& shown2, PnGeMatrix& m1, PnGeMatrix& m2) const;

// The lengths of an own block times the scale (arrow size included);
// nothing for a shared one (its record scales it).
PNSTORE_EXPORT void GfUpdateDataWithDrawScale(PnDbDimension* dim, double scale);
