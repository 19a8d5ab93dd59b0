#pragma once
#include "PnEntitiesLayer.h"
// A feature control frame: one or two rows of adjoining boxes on a grid of
// cells (cell width W, row height H) turned by the frame's angle about its
// first corner, each box holding a short text (tolerance symbol, value,
// datum letter) drawn in vector fonts at 0.75 of the cell size. Entity kind
// and record code 11.
#include <cstdint>
#include <string>
#include <vector>

#include "pnshape/PnGeLine.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnFcsBox.h"

class PnDbTextStyleTableRecord;

// What an exploded frame character becomes a text entity from.
struct PNSTORE_EXPORT PsFcsText {
    std::string text; // one character (one or two bytes)
    // The model's style for the character's fonts (owned by its table).
    PnDbTextStyleTableRecord* style = nullptr;
    double height = 0.0;
    double widthFactor = 1.0;
    double angle = 0.0;
    // Set for the tolerance symbol font: the slant is the style's, else 0.
    bool symbol = false;
    PnGePoint position;
    // The character's box: (0, 0), w·u, w·u + h·v, h·v from the position.
    PnGePoint box[4];
};

// Makes the text entity of an exploded character with the frame's
// attributes and the owner given; null when it cannot.
using PnFcsTextMaker = PnDbEntity* (*)(const PsFcsText& text, const PnDbEntity& frame,
                                       const PnDbObject* owner);
// Installs the text maker (null: characters explode into their strokes as
// lines and arcs). The previous one.
PNSTORE_EXPORT PnFcsTextMaker GfSetFcsTextMaker(PnFcsTextMaker maker);

class PNSTORE_EXPORT PnDbFCS : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbFCS)
public:
    // The texts and font tables the constructors take are rows of this
    // many bytes, in the frame editor's 8 rows; longer texts are cut.
    static constexpr int kTextBytes = 20;
    static constexpr int kMaxBoxes = 8;
    using TextRow = char[kTextBytes];
    using FontRow = std::int16_t[kTextBytes];

    PnDbFCS();
    PnDbFCS(std::int16_t colour, const PnDbObject* owner, const PnDbLinetypeTableRecord* ltype,
            double width, double scale, const PnDbLayerTableRecord* layer);
    // Placed at origin with the justification (1 to 9) shifting it; boxes
    // 0 … k-1 of the rows (flag non-zero or m 0), else k … k+m-1; boxes
    // with an empty text are left out. The rows' boxes get their text size.
    PnDbFCS(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
            double width, double scale, const PnDbLayerTableRecord* layer, const PnGePoint& origin,
            double angle, double cellWidth, double rowHeight, short flag, int k, int m,
            const PnGePoint* points, FCS_BOX* boxes, const TextRow* texts, const FontRow* engFonts,
            const FontRow* korFonts, short justification);
    // The frame points as given.
    PnDbFCS(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
            double width, double scale, const PnDbLayerTableRecord* layer, double angle,
            double cellWidth, double rowHeight, short flag, int k, int m, const PnGePoint* points,
            FCS_BOX* boxes, const TextRow* texts, const FontRow* engFonts, const FontRow* korFonts,
            short justification);
    ~PnDbFCS() override;
    PnDbFCS(const PnDbFCS&) = delete;
    PnDbFCS& operator=(const PnDbFCS&) = delete;

    // Frame points (z only in a 3D model), cell width, row height, angle and
    // the boxes; reading appends the boxes and finds the fonts again by
    // name for a drawing of format 1.62 or later.
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    // The same with three f64 a point and the texts as MDB strings;
    // reading always finds the fonts again.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;
    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                       double tol) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    // The box texts, then the outline.
    short Draw(PnGL* gl) override;
    void MoveStretchPointsAt(const PnArrayTemplate<int>&, const PnGeVector&) override {}
    short IsOn(const PnGePoint& p, double tol) override;
    short Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) override { return 0; }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(kCode); }
    short _EntType() const override { return kCode; }
    // Moves the whole frame.
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    // Rotations and mirrorings with one scale turn and scale the frame;
    // any other matrix only moves it.
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // A text entity per character (see GfSetFcsTextMaker) and the outline
    // as lines, all owned by owner.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Op 2: the geometry and boxes (z by the model's flag).
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    void EnqGeoEntities(PnPtrList&) override {}

    void Set(const PnGePoint& origin, double angle, double cellWidth, double rowHeight, short flag,
             int k, int m, const PnGePoint* points, FCS_BOX* boxes, const TextRow* texts,
             const FontRow* engFonts, const FontRow* korFonts);

    const PnFcsBoxList& FCSBoxList() const { return m_boxes; }
    PnGePoint BoxPt(int i) const { return i >= 0 && i < 4 ? m_pts[i] : PnGePoint(); }
    short Adjust() const { return m_nAdjust; }
    // 2 when a box spans both rows, else 1.
    short GetType() const;
    double Angle() const { return m_dAngle; }
    double FWidth() const { return m_dWidth; }
    double FHeight() const { return m_dHeight; }
    void SetAngle(double a) { m_dAngle = a; }
    void SetFWidth(double w) { m_dWidth = w; }
    void SetFHeight(double h) { m_dHeight = h; }
    void SetBoxPt(const PnGePoint* points);
    // Appends copies of the boxes.
    void SetFCSBoxList(const PnFcsBoxList* boxes);
    int CellIndex(const FCS_BOX*) const { return 1; }
    // Scales sizes and points by k about frame point 0.
    void UpdateWithDrawScale(double k);

    // The outline in drawing order: left edge, middle line (when there is
    // one), top, bottom, a separator at each box's right edge.
    std::vector<PnGeLine> Outline() const;
    // Where the first character of the box starts.
    PnGePoint TextStart(const FCS_BOX& box) const;

    static constexpr std::int16_t kCode = 11;

private:
    void FreeBoxes();
    void TakeBoxes(short flag, int k, int m, FCS_BOX* boxes, const TextRow* texts,
                   const FontRow* engFonts, const FontRow* korFonts);
    void WriteBody(PnArchive& ar, bool withZ, bool mdb) const;
    // Reads the body into out (empty again when the record is refused).
    void ReadBody(PnArchive& ar, bool withZ, bool mdb, PnFcsBoxList& out);
    void ReadFields(PnArchive& ar, bool withZ, bool mdb, PnFcsBoxList& out);
    PnGeVector U() const;
    PnGeVector V() const;

    PnGePoint m_pts[4];
    double m_dWidth = 0.0;
    double m_dHeight = 0.0;
    double m_dAngle = 0.0;
    PnFcsBoxList m_boxes;
    // Made by the constructors; 1 for a frame copied or read.
    short m_nAdjust = 1;
};
