#pragma once
// Turns each graphic element of a 2D design file, as the file model walks
// them, into a flatwork entity on its level: lines, points, line strings and
// shapes, curves, B-spline curves, ellipses, arcs, texts, shared cells,
// multi-lines and reference file attachments. The components of complex
// chains, shapes, cells and text nodes follow their header as ordinary
// elements and are converted one by one. What it leaves out it counts, by
// element type, for the load to tell.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DgnGeometry.h"
#include "corvane/VcList.h"
#include "dgnfile/DgnDimension.h"
#include "corvane/VcString.h"
#include "corvane/VgReaderKit.h"
#include "dgnfile/DgnFile.h"

class Vc2DEntity;
class VcDGN;
class VcGL;
class VcSymbol;
class VcText;
class VcDimSin;
class VcDimAng;
class VcDimDia;
struct VS_SPLINE;
struct VS_TEXT;
struct _ARROW;
struct _D_BUFFER;
struct _D_T_VALUE;
struct _D_T_RATIO;
struct _DTEXT;

namespace cellplan::detail {
// Reference files attached inside reference files are read this deep.
inline constexpr int kDgnReferenceDepth = 8;
// Reference files read for one load at most (a fan of attachments).
inline constexpr int kDgnReferenceLoads = 256;
// Longest reference file name taken from an attachment element.
inline constexpr size_t kDgnReferenceNameMax = 1024;

// What the dimension converters share for one dimension element: its
// decoded fields, and the lengths in drawing units.
struct DgnDimState {
    DgnDimRecord record;
    DgnDimUnits units;
    double scale = 0.0; // the dimension scale
    double g[9] = {};   // geometry values in drawing units
    double lowerTolerance = 0.0, upperTolerance = 0.0;
    bool tolerance = false; // flags bit 7 with a tolerance block
    short firstArrow = 1, secondArrow = 1;
    short Terminator() const { return record.Terminator() == 0 ? 1 : 4; }
};

// One linear dimension of a chain, stack or custom element.
struct DgnDimSegment {
    VcPoint2D first, second, text, lineStart, lineEnd, direction, offsetDirection;
    double length = 0.0;
};

// One angle of an angular element.
struct DgnAngleRecord {
    VcPoint2D vertex, arcStart, arcEnd, arcMiddle;
    double angle = 0.0, textAngle = 0.0; // degrees
    VcPoint2D firstLine[2], secondLine[2];
};

// One radius or diameter.
struct DgnRadialRecord {
    short arcMode = 3;
    VcPoint2D centre;
    double radius = 0.0, startAngle = 0.0, endAngle = 360.0;
    VcPoint2D leader;
    double value = 0.0;
    double textAngle = 0.0; // radians
};

} // namespace cellplan::detail

class VcDGNReader2D {
public:
    VcDGNReader2D(VcDGN* document, VcGL* gl);
    ~VcDGNReader2D();
    VcDGNReader2D(const VcDGNReader2D&) = delete;
    VcDGNReader2D& operator=(const VcDGNReader2D&) = delete;

    // Every element of the file: Made, or NothingMade when no entity came
    // of them.
    VdReadResult Read();
    // The next element of the file model as the current one: its index, or
    // -1 at the end.
    int ReadElement();
    short ConvertElement(Vc2DEntity** out);
    void AddToLevel(Vc2DEntity* entity, short level);

    short MakeLine(Vc2DEntity** out);
    short MakeLineString(Vc2DEntity** out);
    short MakeCurve(Vc2DEntity** out);
    // The Akima curve through points 2 to n - 3 of n (at least 6): a cubic
    // B-spline whose spans are the Bezier spans of the Akima interpolation
    // (triple interior knots, so it passes through every point). Null for
    // fewer than 6 points.
    static VS_SPLINE* AkimaCurve(int n, const VcPoint2D* points, double tolerance);
    short MakeBSplineCurve(Vc2DEntity** out);
    short MakeClosedBSplineCurve(Vc2DEntity** out);
    short MakeEllipse(Vc2DEntity** out);
    short MakeArc(Vc2DEntity** out);
    short MakeText(Vc2DEntity** out);

    // For the dimension reader: a text at position (x, y) along direction,
    // in the font of byte 64 of element and the dimension text state; null
    // for an empty text. The caller adds it.
    VcText* MakeDimensionText(const char* text, const VcPoint2D* direction, const double* position,
                              const void* element);
    // The drawn width of such a text; 0 for an empty text. The element
    // holds at least 65 bytes.
    double MeasureText(const char* text, const void* element);

    // ---- dimension elements ----
    // Converts the current dimension element into dimensions, lines and
    // texts on its level: 0, or 1 when it made nothing (the reason counted
    // for the load's messages).
    short MakeDimension();
    void ReadDimParams();
    void SetDimArrowKinds(short first, short second);
    // The text of point index of the current dimension element: 0 and the
    // point, 1 when it has none.
    short GetDimPointText(int index, const cellplan::detail::DgnDimPoint** out) const;
    const cellplan::detail::DgnDimState& DimState() const { return dim_; }
    // The records every dimension text is built from.
    void MakeDimTextRecords(_ARROW* arrow, _D_BUFFER* buffer, _D_T_VALUE* value, _D_T_RATIO* ratios,
                            double measured, int pointIndex);
    // The text record standing at position along angle (degrees), measured.
    _DTEXT* MakeDimText(VcPoint2D position, double angle, short location, _D_BUFFER& buffer,
                        _D_T_VALUE& value, _D_T_RATIO& ratios);
    // The direction points into the left half: text along it reads upside
    // down.
    static bool IsLeftward(VcPoint2D direction);

    // Places an element's segments between its two axes; false when no
    // dimension line can be placed.
    using SegmentPlacer = std::function<bool(VcPoint2D x, VcPoint2D y,
                                             std::vector<cellplan::detail::DgnDimSegment>* out)>;
    // The linear dimension of each placed segment, in order, with point i +
    // 1's text on segment i where pointTexts: 0, or 1 with the reason told.
    short MakeSegmentDims(int n, const SegmentPlacer& place, bool pointTexts);
    short MakeLinearDims(const VcPoint2D* p, const double* o, int n);
    short MakeStackedLinearDims(const VcPoint2D* p, const double* o, int n);
    short MakeCustomLinearDim(const VcPoint2D* p, const double* o, int n);
    short MakeParallelDiameterDim(const VcPoint2D* p, const double* o, int n);
    // Segments; false when an offset direction runs parallel to its
    // dimension line (no dimension line can be placed).
    bool ChainLinearSegments(const VcPoint2D* p, const double* o, int count, VcPoint2D x,
                             VcPoint2D y, std::vector<cellplan::detail::DgnDimSegment>* out);
    bool StackLinearSegments(const VcPoint2D* p, const double* o, int count, VcPoint2D x,
                             VcPoint2D y, std::vector<cellplan::detail::DgnDimSegment>* out);
    bool CustomLinearSegment(const VcPoint2D* p, VcPoint2D x, VcPoint2D y,
                             cellplan::detail::DgnDimSegment* out);
    bool ParallelDiameterSegment(const VcPoint2D* p, cellplan::detail::DgnDimSegment* out);
    VcDimSin* MakeLinearDim(const cellplan::detail::DgnDimSegment& s, int pointIndex);

    short MakeAngleDims(const VcPoint2D* p, const double* o, int n);
    short MakeAngleChain(const VcPoint2D* p, const double* o, int n);
    short MakeAngleStack(const VcPoint2D* p, const double* o, int n);
    VcDimAng* MakeAngularDim(const cellplan::detail::DgnAngleRecord& r);
    // The angle's two extension lines, then its dimension.
    void AddAngleWithLines(const cellplan::detail::DgnAngleRecord& r);

    short MakeRadiusDim(const VcPoint2D* p, const double* o, int n);
    short MakeDiameterDim(const VcPoint2D* p, const double* o, int n);
    VcDimDia* MakeRadialDim(const cellplan::detail::DgnRadialRecord& r, int kind);
    short MakeCentreMark(const VcPoint2D* p, int n);
    short MakeLabelLine(const VcPoint2D* p, int n);
    short MakeNote(const VcPoint2D* p, const double* o, int n);

    // ---- associations ----
    // The element whose identifier is id in the file being read: 0, or 1
    // when none carries it. The index is built once per file; the element's
    // bytes are read alone, into scratch where they must be copied.
    short FindElementById(int64_t id, cellplan::detail::DgnElement* out,
                          std::vector<uint8_t>& scratch);
    // The position of an associated point: 0, or 1 when it cannot be
    // resolved.
    int ResolveAssocPoint(VcPoint2D* out, const cellplan::detail::DgnDimPoint& point);
    short AssocIntersection(VcPoint2D* out, const cellplan::detail::DgnElement& first,
                            const cellplan::detail::DgnElement& second);
    int AssocOnElement(VcPoint2D* out, const cellplan::detail::DgnDimPoint& point,
                       const cellplan::detail::DgnElement& e);
    // The segment from vertex v to v + 1 of a line or a vertex element;
    // false for another element or a vertex out of range. A line gives its
    // end for any v but 0 (both points).
    bool ElementSegment(const cellplan::detail::DgnElement& e, int v, bool lineEndsAtV,
                        VcPoint2D* p0, VcPoint2D* p1);

    void DefineSharedCell();
    short PlaceSharedCell(Vc2DEntity** out);
    short AttachReference();
    void FreeSharedCells();
    short MakeMultiLine();

    // What the load left out, a line each: reference files not read, and
    // the elements of each type that gave nothing.
    std::vector<std::string> LeftOut() const;
    // What the load changed, a line each: the fonts whose texts draw in a
    // TrueType face for want of a stroke font.
    std::vector<std::string> Replaced() const;

    const cellplan::detail::DgnElement& Current() const { return current; }
    int GetElementIndex() const { return elementIndex; }
    double GetScale() const { return scale; }

    // Dimension text state (the dimension reader sets it).
    double textWidth = 0.0;
    double textHeight = 0.0;
    int textColour = 0;
    uint8_t textColourOverride = 0;

private:
    struct SharedCell {
        VcSymbol* symbol;
        std::string name;
        // The copy its instances share (theirs, not the table's).
        VcSymbol* placed = nullptr;
    };
    // The text at offset, up to its zero byte, the end of the element or
    // max characters.
    std::string ElementText(size_t offset, size_t max) const;
    // ConvertElement's converter by element type.
    short Dispatch(Vc2DEntity** out);
    // The file's global origin, subtracted from drawing coordinates; the
    // components of a shared cell definition are relative to the cell.
    VcPoint2D Origin() const { return cellDepth > 0 ? VcPoint2D(0.0, 0.0) : origin; }

    cellplan::detail::DgnElementCursor cursor;
    cellplan::detail::DgnElement current;
    // The kept vertices of the current line string, reused element after
    // element.
    std::vector<VcPoint2D> lineVertices_;
    VcDGN* document = nullptr;
    VcGL* gl = nullptr;
    std::vector<SharedCell> sharedCells;
    int currentLength = 0;
    int elementTotal = 0;
    int elementIndex = 0;
    double scale = 1.0;
    VcPoint2D origin;
    // The folder of the file being read (for its reference names) and the
    // files open along the current attachment chain.
    std::string folder;
    std::set<std::string> openFiles;
    int depth = 0;
    int referenceLoads = 0;
    int cellDepth = 0;
    int made = 0;
    // The members of the cell definition or attached file being read: what
    // converters add themselves goes there instead of the document.
    VcList* collecting_ = nullptr;
    // The dimension element being converted.
    cellplan::detail::DgnDimState dim_;
    // Identifiers of the elements of the file being read.
    cellplan::detail::DgnElementIds ids_;
    const cellplan::detail::DgnBytes* idsOf_ = nullptr;
    // Dimension elements that made nothing, by reason; notes cut to six
    // points.
    std::map<std::string, int> dimsLeftOut_;
    int notesCut_ = 0;
    void DimLeftOut(const std::string& reason) { ++dimsLeftOut_[reason]; }
    // An entity of the current dimension element: its attributes and level.
    void AddDimEntity(Vc2DEntity* e);
    // Elements of a type the reader converts that gave nothing, and of a
    // graphic type it does not convert, by type.
    std::map<int, int> rejected;
    std::map<int, int> unread;
    std::vector<std::string> references; // attachments not read, by name
    // Texts that draw in the fallback TrueType face for want of a stroke
    // font (a fresh install has none), by the file's font number.
    std::map<int, int> replacedFonts_;
    void CountMissingStrokeFont(const VS_TEXT& t, int font);
};
