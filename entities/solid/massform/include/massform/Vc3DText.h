#pragma once
// 3D stroke text (type 318). At construction the string is laid out once
// with the kernel's vector stroke fonts in the text's own plane and turned
// into plain 3D segments (a character whose stroke font or glyph is missing,
// as on a machine without stroke fonts, gives the outline of the fallback
// TrueType face's glyph: corvane/VgOutlineFont.h); from then on the text is drawn, boxed and
// transformed as those segments. The string and the placement are kept for
// the IGES writer, which writes the text back as a general note (212) on a
// matrix of its plane (124). A label text (type 346) keeps only a string
// and a point and is drawn with the view's own text call (real glyphs of
// the fallback face in both back ends), its characters read as the stroke
// texts' are.
//
// Vc3DDimText (type 350) is a group of texts written back as one general
// note: one note string per member text.
#include <cstdint>

#include "corvane/VcGroup.h"
#include "massform/VcCurve.h"

namespace massform::detail {
struct VS_TEXT;
}
struct VS_OUTLINE_GLYPH;

// One stroke of a laid-out text, in model coordinates.
struct VS_3DSEGMENT {
    VcPoint3D start;
    VcPoint3D end;
};

class MASSFORM_EXPORT Vc3DText : public Vc3DEntObj {
public:
    // An empty text; both arguments are not used.
    explicit Vc3DText(uint32_t color = 0, short lineType = 0);
    // A label text (type 346): the string and its point, nothing laid out.
    Vc3DText(const char* s, VcPoint3D p);
    // Texts of the readers: string, height h, width factor wf (character
    // width / height), the origin p, slant (radians from the baseline; pi/2
    // upright, 0 taken as upright), rotation in the text plane (radians),
    // mirror (0 none, 1 left to right, 2 across the baseline), vertical
    // (characters stacked), character gap, the plane's axes u and v (null:
    // the model's x and y), colour and line type, the double-byte font
    // (0 to 20; any other number chooses by the language setting) and the
    // single-byte font. Aligned at the bottom left.
    Vc3DText(const char* s, double h, double wf, VcPoint3D p, double slant, double rot,
             short mirror, short vertical, double gap, VcPoint3D* u, VcPoint3D* v, uint32_t color,
             short lineType, short font, short font2);
    // The same with the width factor derived from the overall length of the
    // string (the box width of an IGES note string).
    Vc3DText(const char* s, VcPoint3D p, double length, double h, double slant, double rot,
             short mirror, short vertical, double gap, VcPoint3D* u, VcPoint3D* v, uint32_t color,
             short lineType, short font, short font2);
    // A text aligned by position code pos (1 to 9: bottom, middle, top rows
    // of left, centre, right), neither mirrored nor vertical.
    Vc3DText(const char* s, short pos, VcPoint3D p, double h, double wf, double slant, double rot,
             double gap, VcPoint3D* u, VcPoint3D* v, uint32_t color, short lineType, short font,
             short font2);
    // Frees the string and the segments.
    ~Vc3DText() override;
    Vc3DText(const Vc3DText&) = delete;
    Vc3DText& operator=(const Vc3DText&) = delete;

    // The box of the segments (not of the text box corners); 0.
    short SetMBox() override;
    // A label text through the view's text call, any other text segment by
    // segment; 0.
    short Draw(VcGL* gl) override;
    // The segments, the origin, the plane's axes and the text box corners;
    // the height and gap follow a uniform scale. 0.
    short Transform(VcTMat& m) override;
    // A general note (212) on the matrix of the text plane; nothing (0)
    // for a label text or a text without segments.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;

    // The string becomes null, then a copy of s; 1 for a null s, 0 else (an
    // empty s leaves the string null).
    short SetString(const char* s);
    const char* GetString() const { return string; }
    VcPoint3D GetOrgPt() const { return origin; }
    double GetHeight() const { return height; }
    double GetWidth() const { return widthFactor * height; }
    double GetWidthFactor() const { return widthFactor; }
    double GetSlAngle() const { return slantAngle; }
    double GetRotAngle() const { return rotAngle; }
    double GetCharGap() const { return charGap; }
    void GetUV(VcPoint3D* u, VcPoint3D* v) const;
    int GetPos() const { return position; }
    // Bottom left, bottom right, top left, top right.
    const VcPoint3D* GetTextBox() const { return textBox; }
    // Appends the segment (x, y, 0) of the record's ends.
    void AddLineToList(VS_LINE* line);
    // Line feeds plus one (1 for a null string).
    static int GetLineNum(const char* s);

    // Whether the font of the glyph being laid out is a "Sehangul" font
    // (shared by all texts; valid while a glyph is laid out).
    static short m_bSehangul;

    VcList segments;  // of VS_3DSEGMENT*, owned
    VcList otherList; // never filled
    VcPoint3D textBox[4];
    char* string = nullptr; // owned
    short position = 1;
    VcPoint3D origin;
    double height = 0.0;
    double widthFactor = 1.0;
    double slantAngle = 0.0;
    double rotAngle = 0.0;
    double charGap = 0.0;
    VcPoint3D uAxis{1.0, 0.0, 0.0};
    VcPoint3D vAxis{0.0, 1.0, 0.0};
    short mirror = 0;
    short vertical = 0;
    short fontNumber = 0;

protected:
    // Lays out s in the text plane and places it; 1.
    short ConvertText2Geom(const char* s, VcPoint3D org, double h, double wf, short pos,
                           VcPoint3D* u, VcPoint3D* v, double slant, double rot, short mirrorCode,
                           short verticalCode, double gap, short font, short font2);
    // One pass over the request's characters: segments in the local plane.
    short GetLineArcFromText(const massform::detail::VS_TEXT& text);
    // The strokes of one glyph (at most length bytes) from pen position pen.
    void GetLineArcFromChar(const unsigned char* strokes, int length, VcPoint2D pen, int unsignedY,
                            double scale, double charWidth, double h, double slant, double angle,
                            VcPoint2D dir, double mirrorSign, int reserved);
    // The contours of a TrueType glyph (cell units) from pen position pen,
    // as segments slanted, scaled and turned like strokes.
    void GetLineArcFromOutline(const VS_OUTLINE_GLYPH& glyph, VcPoint2D pen, double charWidth,
                               double h, double slant, double angle, double mirrorSign);
    // One stroke segment slanted, scaled and turned about the pen.
    void GetTextLine(double charWidth, double h, VS_LINE* line, double slant, double angle,
                     VcPoint2D pen, double mirrorSign, int reserved);

private:
    void FreeSegments();
    friend class Vc3DDimText;
};

class MASSFORM_EXPORT Vc3DDimText : public VcGroup {
public:
    Vc3DDimText();
    ~Vc3DDimText() override;

    // The member texts (type 318) as one general note on the plane of the
    // first member; nothing (0) without a text to write.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
};
