#pragma once
// Turns each graphic element of a 2D design file, as the file model walks
// them, into a flatwork entity on its level: lines, points, line strings and
// shapes, curves, B-spline curves, ellipses, arcs, texts, shared cells,
// multi-lines and reference file attachments. The components of complex
// chains, shapes, cells and text nodes follow their header as ordinary
// elements and are converted one by one. What it leaves out it counts, by
// element type, for the load to tell.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "DgnGeometry.h"
#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "corvane/VgReaderKit.h"
#include "dgnfile/DgnFile.h"

class Vc2DEntity;
class VcDGN;
class VcGL;
class VcSymbol;
class VcText;
struct VS_SPLINE;
struct VS_TEXT;

namespace cellplan::detail {
// Reference files attached inside reference files are read this deep.
inline constexpr int kDgnReferenceDepth = 8;
// Reference files read for one load at most (a fan of attachments).
inline constexpr int kDgnReferenceLoads = 256;
// Longest reference file name taken from an attachment element.
inline constexpr size_t kDgnReferenceNameMax = 1024;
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
    std::string ResolveReference(const std::string& name) const;
    // ConvertElement's converter by element type.
    short Dispatch(Vc2DEntity** out);
    // The file's global origin, subtracted from drawing coordinates; the
    // components of a shared cell definition are relative to the cell.
    VcPoint2D Origin() const { return cellDepth > 0 ? VcPoint2D(0.0, 0.0) : origin; }

    cellplan::detail::DgnElementCursor cursor;
    cellplan::detail::DgnElement current;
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
    // Elements of a type the reader converts that gave nothing, and of a
    // graphic type it does not convert, by type.
    std::map<int, int> rejected;
    std::map<int, int> unread;
    std::vector<std::string> references; // attachments not read, by name
    // Texts that draw in a TrueType face for want of a stroke font, by the
    // file's font number.
    std::map<int, int> replacedFonts_;
    // Gives the text the viewer's TrueType face when no stroke font would
    // draw its characters (a fresh install has none).
    void ReplaceMissingStrokeFont(VS_TEXT& t, int font);
    // The viewer's own TrueType face for documents' texts.
    static const char* FallbackFace();
};
