#pragma once
#include "PnDimensionsLayer.h"
// Linear dimension geometry and the linear and chain dimension kinds.
//
// GfEnqLinearDim turns two measured points, a pick point, a direction and
// the placed text box into extension lines, dimension line pieces and
// arrowheads appended to the caller's arrays (room for 10 lines and 4 arcs
// a call), and leaves its scratch results in gpDimVar. The arrowhead
// builders serve every kind. Angles are degrees unless a name says
// radians; the extension slant is degrees wherever it is read.
#include <cstdint>

#include "pnshape/PnGeArc.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGeMatrix.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"
#include "pnstore/PnObList.h"

class PnDbSymbolTableRecord;

// The geometric entities of a symbol definition (heap copies the caller
// owns) for symbol arrowheads; the symbol definitions install it.
using PnDimSymbolEntities = void (*)(PnDbSymbolTableRecord* symbol, PnPtrList& out);
// Null: no symbol arrowheads. The previous one.
PNSTORE_EXPORT PnDimSymbolEntities GfSetDimSymbolEntities(PnDimSymbolEntities fn);

PNSTORE_EXPORT int GfEnqLinearDim(PnGePoint p1, PnGePoint p2, PnGePoint pick, PnGeVector dir,
                                  double extSlant, short kind, _ARROW* arrow, _D_L_ATTR* attr,
                                  double charWidth, PnGePoint* box, int* lineCount, int* arcCount,
                                  PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                                  short& arrowFlag1, short& arrowFlag2, PnGeMatrix& m1,
                                  PnGeMatrix& m2, short horizontal, short& ext1Index,
                                  short& ext2Index, short bent, double bendLength);
// The dimension line between the feet a and b; 0 (nothing made) when they
// coincide.
PNSTORE_EXPORT int GfEnqLinearDimLine(PnGePoint a, PnGePoint b, _ARROW* arrow, PnGePoint* box,
                                      int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                                      PnPtrList& list, short& arrowFlag1, short& arrowFlag2,
                                      PnGeMatrix& m1, PnGeMatrix& m2, short horizontal,
                                      PnGePoint pick);
// One arrowhead of kind 1 to 7 at tip pointing from -> tip; fill slot 0
// or 3 of gpDimVar's fill record.
PNSTORE_EXPORT void GfEnqSingleArrow(PnGePoint from, PnGePoint tip, short kind, double size,
                                     short filled, PnDbSymbolTableRecord* symbol, int* lineCount,
                                     int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& list,
                                     int fillSlot, short& symbolFlag, PnGeMatrix& matrix,
                                     short first);
// Dimension line pieces and arrowheads by mode 1 to 10.
PNSTORE_EXPORT void Gf_EnqLineArrow(int mode, PnGePoint a, PnGePoint b, PnGeLine l1, PnGeLine l2,
                                    _ARROW* arrow, int* lineCount, int* arcCount, PnGeLine* lines,
                                    PnGeArc* arcs, PnPtrList& list, short& arrowFlag1,
                                    short& arrowFlag2, PnGeMatrix& m1, PnGeMatrix& m2);

// A text box against the line through p along the unit d: 0 when the line
// crosses it (mode 0 always, 1 within p..q's x-range, 2 and 3 never), else
// 1; lo and hi the ends of its extent on the line (pushed out by 30 % of
// its height on a crossing).
PNSTORE_EXPORT int GfTypeOfBoxLine(PnGePoint p, PnGeVector d, PnGePoint* box, PnGePoint* lo,
                                   PnGePoint* hi, short mode, PnGePoint q, PnGePoint q2);
PNSTORE_EXPORT int GfTypeOfBoxHorLine(PnGePoint p, PnGePoint* box, PnGePoint* lo, PnGePoint* hi);
// -1 when x lies beyond a (away from b), +1 beyond b, else 0.
PNSTORE_EXPORT int GfStatusOfLocate(PnGePoint x, PnGePoint a, PnGePoint b);
// The unit normal of d pointing from the line through q towards p, and the
// distance; 1.
PNSTORE_EXPORT int GfDisNorVec(PnGePoint p, PnGeVector d, PnGePoint q, PnGeVector* n, double* dist);
PNSTORE_EXPORT PnGePoint GfLinearMidPoint(PnGePoint& a, PnGePoint& b, PnGeVector& d, PnGePoint& c,
                                          double offset);
PNSTORE_EXPORT PnGePoint GfCoordCursorPoint(PnGePoint c, PnGeVector n, PnGePoint p, double minDist);
PNSTORE_EXPORT void GfMinimunDistance(PnGeVector d, PnGePoint a, PnGePoint b, double minDist,
                                      PnGePoint* cursor);
// The direction of rule 1 to 6 into out (normalised); 0 for an undefined
// horizontal or vertical one.
PNSTORE_EXPORT int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGePoint* out,
                                 int useStored);
PNSTORE_EXPORT int GfVecInclined(PnGePoint p1, PnGePoint p2, int rule, PnGeVector* out,
                                 int useStored);
// |(p2 - p1) . d| in x and y; 0 outside gvMathTol to 1e9.
PNSTORE_EXPORT int GfDimCalLength(PnGePoint p1, PnGePoint p2, PnGeVector d, double* length);
PNSTORE_EXPORT PnGePoint GfRotVec(double angle, PnGePoint center, PnGePoint p);
PNSTORE_EXPORT void GfGetDimGarc(PnGeArc* from, PnGeArc* to);
// Adds (dx, dy) to the first n points.
PNSTORE_EXPORT void GfTransPoints(double dx, double dy, int n, PnGePoint* points);
// The extension direction of a linear kind: n turned by the slant
// (degrees) for kind 201, n itself for the others; *factor the length
// factor 1 / cos of it. The drawing and the entity's own geometry share it.
PNSTORE_EXPORT PnGeVector GfSlantedExtDir(const PnGeVector& n, double extSlantDeg, int kind,
                                          double* factor);

// The feet of the extension lines on the dimension line through pick, as
// the layout of the kind draws them.
PNSTORE_EXPORT void GfLinearDimFeet(const PnGePoint& p1, const PnGePoint& p2, const PnGePoint& pick,
                                    const PnGeVector& dir, double extSlant, int kind, PnGePoint& f1,
                                    PnGePoint& f2);

// Horizontal (201), vertical (202), aligned (203) and one-sided (204)
// dimensions; the chain member (205) derives from it.
class PNSTORE_EXPORT PnDbLinearDim : public PnDbDimension {
    PN_DECLARE_SERIAL(PnDbLinearDim)
public:
    PnDbLinearDim();
    PnDbLinearDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                  short commas, short showUnit, short horizontal, short rightSide, short innerSide,
                  short type, const PnGePoint& start, const PnGePoint& end, const PnGePoint& pick,
                  double value, short option, const PnGeVector& dir);
    PnDbLinearDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                  double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                  PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                  short showUnit, short horizontal, short rightSide, short innerSide, short type,
                  const PnGePoint& start, const PnGePoint& end, const PnGePoint& pick, double value,
                  short option, const PnGeVector& dir);
    ~PnDbLinearDim() override;

    PNDIM_KIND_MEMBERS(DimType())
    PnDbObject& SetDataFromDCO(const PnDbObject* other) {
        return PnDbLinearDim::SetDataFrom(other);
    }
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    // The model database's factory gives the kind by its record code.
    void SetFileCode(std::int16_t code) override { m_nDimType = code; }
    // All moves are checked before any is made: a refused one leaves the
    // dimension as it was.
    short _Stretch(short mask, const PnGeVector& v, unsigned short* marks) override;
    bool HoldsKind(short kind) const override {
        return kind == KindIndex() || (KindIndex() <= 4 && kind >= 1 && kind <= 4);
    }
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    void SpecialPointsOfDent(int& count, PnGePoint* points) const override;
    void UpdateWithDrawScale(double scale) override;
    short MoveTextToMiddle() override;

    short DimType() const { return m_nDimType; }
    PnGePoint StartPt() const { return m_StartPt; }
    PnGePoint EndPt() const { return m_EndPt; }
    PnGePoint PickPt() const { return m_PickPt; }
    short Option() const { return m_nOption; }
    PnGeVector DirVector() const { return m_DirVector; }
    double Value() const { return m_dValue; }
    short SetDimType(short type, short journal);
    PnGePoint SetStartPt(PnGePoint p, short journal);
    PnGePoint SetEndPt(PnGePoint p, short journal);
    PnGePoint SetPickPt(PnGePoint p, short journal);
    short SetOption(short option, short journal);
    PnGeVector SetDirVector(PnGeVector v, short journal);
    double SetValue(double v, short journal);

    // Moves points and text by offset; recomputes nothing.
    void TransDimEntity(PnGeVector offset);
    // The extension lines as drawn, the line between their feet, and the
    // place of the pick point along it; 1.
    short GetLinesOfDent(PnGeLine& dimLine, PnGeLine& ext1, PnGeLine& ext2, PnGeVector& dir,
                         double& exOffset, double& ratio) const;
    double CalcCpRatio() const;
    void SetCpByRatio(double ratio);

protected:
    // The geometry with the given arrow fields and bend (the chain's).
    void Enquire(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs, PnPtrList& others,
                 short& ext1, short& ext2, short mode, short& shown1, short& shown2, PnGeMatrix& x1,
                 PnGeMatrix& x2, short bent, double bendLength) const;
    // The text re-derived from the points (value, limits, box around
    // PickPt or the given offset).
    void RebuildText(bool measure, bool valueWidth, const PnGePoint& offset);
    // The bend the geometry draws (a chain member's).
    virtual short Bent() const { return 0; }
    virtual double BendLength() const { return 0.0; }
    template <class T> T Journalled(T& field, T value, short journal);
    // The rubber band of the geometry as it stands, with the bend given.
    void DrawRubber(short bent, double bendLength);
    // The box laid out for the kind's text angle at p; p the pick point.
    void PlaceTextAt(const PnGePoint& p);
    // A location flag of a text placed by the user goes back to automatic.
    void ReleaseLocFlag();
    // After the points moved: direction, value, text angle, side flags,
    // text (the value width too when a definition point moved), box.
    void Rederive(short mask);
    void WriteFields(PnArchive& ar, bool withZ, bool mdb, bool oldCode) const;
    void ReadFields(PnArchive& ar, bool withZ, bool mdb, bool oldCode);
    // Loading's end: the style bound again, the box when asked.
    void AfterLoad(bool box);
    // The fields a derived kind records after the linear ones; whether the
    // kind code is written less 200 for models before 2.0; whether a model
    // database load boxes the dimension.
    virtual void KindFields(PnArchive&) {}
    virtual bool OldKindCodes() const { return true; }
    virtual bool BoxAfterMdbLoad() const { return m_StartPt != m_EndPt; }

    std::int16_t m_nDimType = 201;
    PnGePoint m_StartPt;
    PnGePoint m_EndPt;
    PnGePoint m_PickPt;
    std::int16_t m_nOption = 1;
    PnGeVector m_DirVector{1.0, 0.0, 0.0};
    double m_dValue = 0.0;
};

// A chain member (205): a leader from its end point to its text, bent by
// LengthBent when the bend flag is set.
class PNSTORE_EXPORT PnDbCoLinearDim : public PnDbLinearDim {
    PN_DECLARE_SERIAL(PnDbCoLinearDim)
public:
    PnDbCoLinearDim();
    PnDbCoLinearDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                    double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                    const PsDimStyleRecordData* data, const PnDbDimStyleTableRecord* record,
                    short commas, short showUnit, short horizontal, short rightSide,
                    short innerSide, short type, const PnGePoint& start, const PnGePoint& end,
                    const PnGePoint& pick, double value, double lengthBent, short option,
                    const PnGeVector& dir);
    PnDbCoLinearDim(const PnDbObject* owner, short colour, const PnDbLinetypeTableRecord* ltype,
                    double width, double scale, const PnDbLayerTableRecord* layer, PsDimText* text,
                    PnDbDimStyleTableRecord* record, PsDimStyleRecordData* data, short commas,
                    short showUnit, short horizontal, short rightSide, short innerSide, short type,
                    const PnGePoint& start, const PnGePoint& end, const PnGePoint& pick,
                    double value, double lengthBent, short option, const PnGeVector& dir);
    ~PnDbCoLinearDim() override;

    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    PnDbObject* _Copy() const override;
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    short _Stretch(short mask, const PnGeVector& v, unsigned short* marks) override;
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    void MoveTextLine(PnGePoint point, int mode, short& constrain) override;
    void MoveTextLineMotion(PnGePoint point, short constrain) override;
    short MoveTextToMiddle() override { return 0; }

    double LengthBent() const { return m_dLengthBent; }
    double SetLengthBent(double length, short journal);
    PnDbObject& SetDataFromLin(const PnDbObject* linear);
    short GetExtLine(PnGeLine& line) const;

protected:
    void KindFields(PnArchive& ar) override;
    bool OldKindCodes() const override { return false; }
    bool BoxAfterMdbLoad() const override { return true; }
    short Bent() const override { return (LocalFlags() & kBend) ? 1 : 0; }
    double BendLength() const override { return m_dLengthBent; }

private:
    void Init(short horizontal, short type, const PnGePoint& start, const PnGePoint& end,
              const PnGePoint& pick, double value, double lengthBent, short option,
              const PnGeVector& dir);
    // The chain members starting where the base member (start and end at
    // s0) was moved start there again.
    void DragChain(const PnGePoint& s0, const PnGePoint& e0, const PnGeVector& v);

    double m_dLengthBent = 0.0;
};
