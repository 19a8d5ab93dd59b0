#pragma once
// The 2D text entity (type code 6): characters in one VS_TEXT record with
// their font, geometry, alignment and laid-out box.
//
// Characters: a byte below 0x80 is one character, a byte of 0x80 or above
// starts a two-byte character (KS X 1001 or Shift-JIS by the double-byte
// font). A line feed starts a new line; TrueType text separates lines by a
// carriage return and line feed pair (the carriage return is no character
// there; in stroke text it draws the missing-glyph mark).
//
// Fonts: an empty `font` draws from the kernel's stroke fonts
// (corvane/VgVectorFont.h): single-byte characters from row 0 entry
// `sbcsFont` (falling back to entry 0), two-byte characters from row 1
// entry `dbcsFont` (falling back to the entry of the [LANGUAGE] setting:
// 0 -> 0, 2 -> 1, 3 -> 2, otherwise 0); a character whose stroke font or
// glyph is missing draws, and is measured, with the TrueType glyph of the
// fallback face (corvane/VgOutlineFont.h). A face name draws TrueType glyphs;
// a face that is not installed, and a character the face lacks, take the
// face fontconfig finds in its place. TrueType text is measured with its
// face and drawn like stroke text: width factor, slant, spacings, backward
// and the frame kinds apply to both (the frame excepted: TrueType text has
// none). A character that no font has draws the missing-glyph mark, a box
// without its top with both diagonals, one character wide and high.
//
// The layout puts the box (`corner`, `m_OutBox`) and the first baseline's
// start (`startPoint`) around `insertPoint` by the alignment code, turned
// once by `angle` about the insert point; the entity's bounding box holds
// the four corners.
#include "corvane/VcEntity.h"
#include "flatwork/flatwork_export.h"

// Alignment codes (`adjust`): left, centre, right of the baseline of the
// last line (1 to 3), the middle (4 to 6) and the top (7 to 9).
struct VS_TEXT {
    VcString text;
    VcString font; // TrueType face name; empty: stroke fonts
    VcPoint2D startPoint;
    VcPoint2D insertPoint;
    double height = 0.0;
    double widthFactor = 1.0; // character width / height
    double angle = 0.0;       // degrees
    short reserved = 0;
    double slant = 0.0;     // degrees; positive leans right
    double charSpace = 0.0; // extra gap between characters
    double lineSpace = 0.0; // baselines lie height (1 + lineSpace) apart
    short adjust = 1;
    short frameType = 0; // 0 none, 1 underline, 2 box, 3 rounded ends, 4 circle, 5 rounded box
    VcPoint2D corner[4]; // bottom-left, bottom-right, top-right, top-left
    int dbcsFont = 0;
    int sbcsFont = 0;
    short backward = 0;
};

class VcGL;

class FLATWORK_EXPORT VcText : public Vc2DEntity {
public:
    VcText();
    // DataSet, then SetMBox.
    explicit VcText(VS_TEXT record);
    VcText(VS_TEXT record, VS_ATTRIB attrib);
    // The record as given, without layout: every field (dbcsFont after the
    // [LANGUAGE] rule of DataSet) and the box of the four corners as laid
    // out. The integer is not used.
    VcText(VS_TEXT record, int asGiven);
    VcText(const VcText& other);
    VcText& operator=(const VcText& other);
    ~VcText() override;

    // The record itself; the caller may change it in place.
    VS_TEXT* GetText() { return &m_Text; }
    // Copies the record, applies the [LANGUAGE] rule to dbcsFont, lays out
    // about insertPoint and keeps the box in m_OutBox; the bounding box is
    // left as it was. 1.
    short DataSet(VS_TEXT record);
    // The record into *record; 1 (0 for null).
    short DataGet(VS_TEXT* record) const;
    // The face name, kept whole; nothing is laid out again. 1.
    short SetFont(VcString font);
    // The alignment code, the insert point moved to that point of m_OutBox,
    // layout and bounding box. 1.
    short SetAdjust(short code);
    // m_OutBox and corner = the points, insertPoint = their alignment point;
    // no layout. 1.
    short SetOutBox(VcPoint2D box[4]);
    short GetOutBox(VcPoint2D box[4]) const;
    // Lays the record out about origin (startPoint and corners); the result
    // of the layout.
    short CalcTextBox(VcPoint2D origin);
    // The layout: 0 with nothing touched for an empty text, else 1. With
    // skipAlign the box is measured only (width, height, lines). Corners and
    // start are relative to the insert point.
    short CalcTextBox(int skipAlign, int backward, VcString text, int dbcsFont, int sbcsFont,
                      double charWidth, double height, double lineSpace, double charSpace,
                      double slant, int* lines, double angle, short adjust, double* width,
                      double* boxHeight, VcPoint2D corners[4], VcPoint2D* start);
    // The same layout; TrueType text is always measured with its face.
    short CalcTTFBox(VcPoint2D origin);
    // 1 + the number of line feeds; 1 for null.
    static int GetLineNum(const char* text);
    // Whether the stroke fonts that would draw the record's characters are
    // installed: without them a text that names no face draws only
    // missing-glyph marks.
    static bool HasStrokeFonts(const VS_TEXT& t);

    short SetMBox() override;
    // 1, or 0 when the text is smaller than two pixels and only its box is
    // drawn; an empty text draws nothing and gives 1.
    short Draw(VcGL* gl) override;
    // Point test (0x00 flags): found (FW_HIT) when the point lies strictly
    // inside the bounding box; the distance is then 0. Region tests: window
    // when all four corners are inside, crossing when the box meets the
    // region, fence when the fence crosses an edge of the box.
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // IGES 212 (general note), one string per line.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // Insert point and box by the matrix; the height becomes the part of the
    // turned character height square to the new baseline, a mirror sets
    // backward. 0; 1 with nothing moved for values that are not finite or a
    // matrix that squashes the baseline to nothing.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    // Drawing pieces.
    // A frame of the kind around the corners sheared by slant along the
    // baseline (angle) about the insert point. 0.
    short DrawTextBound(VcGL* gl, VcPoint2D corners[4], short kind, VcPoint2D insert, double angle,
                        double slant);
    // The rectangle of the laid-out box (both kinds of text). 0.
    short DrawOutBox(VcGL* gl);
    // The outline of the corners sheared by slant along the baseline about
    // the insert point. 0.
    short DrawTextBox(VcGL* gl, VcPoint2D corners[4], VcPoint2D insert, double angle, double slant);
    // One glyph's stroke records (at most `length` bytes, at most 1024): see
    // the stroke font format in corvane/VgVectorFont.h. 0.
    short _DrawText(VcGL* gl, double m[3][3], const unsigned char* strokes, int length,
                    VcPoint2D pen, int unsignedY, double scale, double charWidth, double height,
                    double slant, double angle, VcPoint2D direction, double mirror, short reserved);
    // One stroke segment slanted, scaled and turned about the pen. 0.
    short DrawTextLine(VcGL* gl, double m[3][3], double charWidth, double height, VS_LINE* line,
                       double slant, double angle, VcPoint2D pen, double mirror, short reserved);
    // One stroke arc as 10 to 100 segments. 0.
    short DrawTextArc(VcGL* gl, double m[3][3], double charWidth, double height, VS_ARC* arc,
                      double slant, double angle, VcPoint2D pen, double mirror, short reserved);
    // The pen step of a space or line feed; other characters make sure their
    // stroke font is loaded. Draws nothing. 0.
    short DrawTextA(VcGL* gl, unsigned short character, VcPoint2D* pen, double gap, double lineGap,
                    int unused);
    // The points sheared by slant and turned by angle about the insert point,
    // drawn as a polyline. 0.
    short DrawTextCurve(VcGL* gl, int count, VcPoint2D* points, short* unused);

    VS_TEXT m_Text;
    VcPoint2D m_OutBox[4];
    // Whether the font of the glyph being drawn on this thread has
    // "Sehangul" in its name (its x coordinates are signed).
    static thread_local short m_bSehangul;

private:
    // The glyphs, strokes and TrueType outlines alike.
    void DrawGlyphs(VcGL* gl);
};

// The arc from a to b whose middle lies bulge times half the chord to the
// right of the chord; G_Make3ptsArc's result (non-zero on success).
FLATWORK_EXPORT short GfSetArcFromBulge(VS_ARC* arc, VcPoint2D a, VcPoint2D b, double bulge);
