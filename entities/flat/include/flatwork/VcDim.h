#pragma once
// The 2D dimension entity (type code 7) and its kinds (codes 201 to 215).
//
// A dimension owns its arrow record (always its own copy), its text record
// (taken over from the creator, who must not free it) with the text's
// strings, and its kind record with the blocks that record points to.
// Copies (copy constructor, assignment, Copy) own copies of all of them, so
// a copy and its source never share a record or a string.
//
// No line work is stored: every box, draw, pick and hit test asks the kind
// to rebuild its lines and arcs from its record (EnqDimLineArc) and draws,
// picks and boxes that list here. A degenerate dimension (a value that is
// not finite, coincident measured points, a direction of no length, a text
// of no height) has an empty box and draws, picks and hits nothing. Drawing
// reads only the dimension's own records, so it never shares state with a
// load or an edit on another thread.
#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "flatwork/FwDimGeom.h"
#include "flatwork/VcDimRecords.h"
#include "flatwork/VcText.h"
#include "flatwork/flatwork_export.h"

class VcGL;

// Kind codes.
inline constexpr int VD_DIM_SINGULAR = 201;
inline constexpr int VD_DIM_CHAIN = 202;
inline constexpr int VD_DIM_LONG = 203;
inline constexpr int VD_DIM_SHORT = 204;
inline constexpr int VD_DIM_EXTENSION_ONLY = 205;
inline constexpr int VD_DIM_RADIUS = 206;
inline constexpr int VD_DIM_DIAMETER = 207;
inline constexpr int VD_DIM_ANGULAR = 208;
inline constexpr int VD_DIM_ARC_LENGTH = 209;
inline constexpr int VD_DIM_BIG_RADIUS = 210;
inline constexpr int VD_DIM_LABEL = 211;
inline constexpr int VD_DIM_NC = 212;
inline constexpr int VD_DIM_ORIGIN = 213;
inline constexpr int VD_DIM_CHAMFER = 214;
inline constexpr int VD_DIM_LEADER = 215;

// The text pieces a dimension text lays out: prefix, value, suffix, and one
// or two tolerance or limit texts.
inline constexpr int VD_DIM_MAX_PIECES = 5;

// The colour of a text colour index (0 green, 1 yellow, 2 cyan, 3 orange, 4
// blue, 5 magenta, 6 grey, 7 red, 8 pink, 9 white; black otherwise).
FLATWORK_EXPORT uint32_t GetColorFromID(short id);
// The "Entity Type: ...\r\n" line of a kind code; null for an unknown code.
FLATWORK_EXPORT const char* VgDimTypeLine(int kind);

class FLATWORK_EXPORT VcDim : public Vc2DEntity {
public:
    // Kind 0, neither arrow nor text record.
    VcDim();
    // Type code 7; a copy of the arrow record (null: the default arrow), the
    // text record taken over (null: none).
    VcDim(int kind, _ARROW* arrow, _DTEXT* text);
    VcDim(const VcDim& other);
    VcDim& operator=(const VcDim& other);
    ~VcDim() override;

    int GetDimType() const { return m_DimType; }
    _ARROW* GetArrow() const { return m_Arrow; }
    _DTEXT* GetDText() const { return m_DText; }
    // Copies the given record's values into the dimension's own (the given
    // record stays the caller's); the box is not recomputed.
    void SetArrow(const _ARROW* arrow);
    void SetText(const _DTEXT* text);

    // The box of a line and arc list (the text is not part of it).
    void SetBox(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs);
    // 0; each kind computes its own box.
    short SetMBox() override;

    // The kind's line work appended to the lists; 1 with nothing for a kind
    // without line work of its own, else the enquiry's result.
    short EnqDimLineArc(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    // The list drawn with the pen the caller set.
    void DrawDim(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs, VcGL* gl);
    // 0 with the three pick outputs of the element whose foot lies nearest
    // the picked point (ties keep the earlier), 1 when none is picked.
    short PickDim(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* hit, int nLines, int nArcs,
                  const VS_LINE* lines, const VS_ARC* arcs);
    // 1 at the first line or arc the test finds, 0 when none.
    int HitDim(int nLines, int nArcs, const VS_LINE* lines, const VS_ARC* arcs, short mode,
               double tol, VcPoint2D* p1, VcPoint2D* p2, VcPoint2D* p3, double* distance);

    // Draws the text pieces in the text's colour; 1.
    short Draw(VcGL* gl) override;
    // The text pieces as text records, texts[0] .. texts[*count - 1] (texts
    // holds at least VD_DIM_MAX_PIECES + 1): 0, or 1 with a count of 0 without
    // a text record. A layout outside 0..15 gives no pieces.
    short EnqDimText(int* count, VS_TEXT* texts) const;
    // 1: nothing picked or hit; the kinds pick and hit their line work.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    // The kind's type line and the value text. 0.
    short GetProperty(VcGL* gl, VcString* out) override;
    // Moves the text and scales the arrow and the line width by the matrix's
    // uniform scale; a mirror keeps the text readable in its mirrored block.
    // 0; 1 with nothing moved for a matrix with values that are not finite.
    short Move(double (*m)[3]) override;
    // Null; every kind copies itself.
    Vc2DEntity* Copy(double (*m)[3]) override;

    int m_DimType = 0;
    _ARROW* m_Arrow = nullptr; // owned
    _DTEXT* m_DText = nullptr; // owned

protected:
    // Whether the records can give line work: finite values, a sound text.
    virtual bool IsDrawable() const;
    // The line work of the shared pattern: with withText the four edges of the
    // text block first, then the enquiry. False, with empty lists, for a
    // degenerate dimension or line work that is not finite.
    bool LineWork(FW_DIM_LIST& list, bool withText);
    // The shared box, draw, pick and hit test of the kinds that have line
    // work: the box of the line work and text block; lines, arcs and text;
    // the nearest line or arc; a line or arc, or the point inside the text
    // block grown by the tolerance.
    short KindSetMBox();
    short KindDraw(VcGL* gl);
    short KindPick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out);
    short KindHitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                      double* best);
    // The property text of the kind's type line, the value and the lines
    // given, to out or the view's output window.
    short DeliverKindProperty(VcGL* gl, VcString* out, const VcString& lines) const;
    // Unless the text is fixed: the value text written again from the
    // measured value with the text's decimals, and in limits mode the two
    // limits from it.
    void RegenerateValue(double value);
};

// The linear dimension (kinds 201 to 205): two extension lines, a dimension
// line with arrowheads and a text, showing the distance between two points
// along a direction.
class FLATWORK_EXPORT VcDimSin : public VcDim {
public:
    VcDimSin();
    // Copies of the arrow and kind records (the caller keeps its own), the
    // text record taken over. An oblique angle whose cosine is 0 (or that is
    // not finite) would send the extension lines off to infinity: it is kept
    // as 0 and a message says so.
    VcDimSin(_ARROW* arrow, _DTEXT* text, _D_SINGLE* data, int kind);
    VcDimSin(const VcDimSin& other);
    VcDimSin& operator=(const VcDimSin& other);
    ~VcDimSin() override;

    _D_SINGLE* GetData() const { return m_Data; }
    // Copies the record and its block into the dimension's own (the oblique
    // angle by the rule above); the box is not recomputed.
    void SetDSin(const _D_SINGLE* data);
    // The extension lines, dimension line and arrowheads appended; 0.
    int EnqLinearDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* out) override;
    // The points moved, the direction turned and made unit, the text moved,
    // the length measured again and, unless the text is fixed, the value (and
    // the limits) written again. 0; 1 for a matrix that is not finite.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_SINGLE* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

// Each kind below owns a copy of its kind record (m_Data) made by its
// constructor.
class FLATWORK_EXPORT VcDimDia : public VcDim {
public:
    VcDimDia();
    // Kind 206 (radius) or 207 (diameter).
    VcDimDia(int kind, _ARROW* arrow, _DTEXT* text, _D_DIAMETER* data);
    VcDimDia(const VcDimDia& other);
    VcDimDia& operator=(const VcDimDia& other);
    ~VcDimDia() override;
    _D_DIAMETER* GetData() const { return m_Data; }
    _D_DIAMETER* m_Data = nullptr;
};

class FLATWORK_EXPORT VcDimArc : public VcDim {
public:
    VcDimArc();
    VcDimArc(_ARROW* arrow, _DTEXT* text, _D_ARC* data);
    VcDimArc(const VcDimArc& other);
    VcDimArc& operator=(const VcDimArc& other);
    ~VcDimArc() override;
    _D_ARC* GetData() const { return m_Data; }
    _D_ARC* m_Data = nullptr;
};

class FLATWORK_EXPORT VcDimAng : public VcDim {
public:
    VcDimAng();
    VcDimAng(_ARROW* arrow, _DTEXT* text, _D_ANGLE* data);
    VcDimAng(const VcDimAng& other);
    VcDimAng& operator=(const VcDimAng& other);
    ~VcDimAng() override;
    _D_ANGLE* GetData() const { return m_Data; }
    _D_ANGLE* m_Data = nullptr;
};

class FLATWORK_EXPORT VcDimLea : public VcDim {
public:
    VcDimLea();
    // Up to six points (fewer than 2 or more than 6 are held to that range);
    // the text flag is 1 when a text record is given.
    VcDimLea(_ARROW* arrow, _DTEXT* text, int count, VcPoint2D* points);
    VcDimLea(const VcDimLea& other);
    VcDimLea& operator=(const VcDimLea& other);
    ~VcDimLea() override;
    _D_LEADER* GetData() const { return m_Data; }
    short GetTxtFlag() const { return m_TxtFlag; }
    _D_LEADER* m_Data = nullptr;
    short m_TxtFlag = 0;
};

class FLATWORK_EXPORT VcDimBra : public VcDim {
public:
    VcDimBra();
    VcDimBra(_ARROW* arrow, _DTEXT* text, _D_BIG_RADIUS* data);
    VcDimBra(const VcDimBra& other);
    VcDimBra& operator=(const VcDimBra& other);
    ~VcDimBra() override;
    _D_BIG_RADIUS* GetData() const { return m_Data; }
    _D_BIG_RADIUS* m_Data = nullptr;
};

class FLATWORK_EXPORT VcDimLab : public VcDim {
public:
    VcDimLab();
    VcDimLab(_ARROW* arrow, _DTEXT* text, _D_LABEL* data);
    VcDimLab(const VcDimLab& other);
    VcDimLab& operator=(const VcDimLab& other);
    ~VcDimLab() override;
    _D_LABEL* GetData() const { return m_Data; }
    _D_LABEL* m_Data = nullptr;
};

class FLATWORK_EXPORT VcDimChm : public VcDim {
public:
    VcDimChm();
    VcDimChm(_ARROW* arrow, _DTEXT* text, _D_CHAMF* data);
    VcDimChm(const VcDimChm& other);
    VcDimChm& operator=(const VcDimChm& other);
    ~VcDimChm() override;
    _D_CHAMF* GetData() const { return m_Data; }
    _D_CHAMF* m_Data = nullptr;
};

// The list holds the entities that belong to the origin; they are not owned.
// A copy has a list of its own with the same entities.
class FLATWORK_EXPORT VcDimOrg : public VcDim {
public:
    VcDimOrg();
    VcDimOrg(_ARROW* arrow, _DTEXT* text, _D_ORIGIN* data);
    VcDimOrg(const VcDimOrg& other);
    VcDimOrg& operator=(const VcDimOrg& other);
    ~VcDimOrg() override;
    _D_ORIGIN* GetData() const { return m_Data; }
    _D_ORIGIN* m_Data = nullptr;
    VcList m_List;
};

// The coordinate strings of the record given to the constructor become the
// dimension's own (the caller must not free them); the origin is a link, not
// owned.
class FLATWORK_EXPORT VcDimNc : public VcDim {
public:
    VcDimNc();
    VcDimNc(_ARROW* arrow, _DTEXT* text, _D_NC* data);
    VcDimNc(const VcDimNc& other);
    VcDimNc& operator=(const VcDimNc& other);
    ~VcDimNc() override;
    _D_NC* GetData() const { return m_Data; }
    _D_NC* m_Data = nullptr;
    VcDimOrg* m_Origin = nullptr;
};

// The dimension's reference point (kind 201 its dimension-line point, 206
// and 207 the leader point, 208 and 209 the position point); other kinds
// leave *out as it is.
FLATWORK_EXPORT void G_DimCursorPoint(VcDim* dim, VcPoint2D* out);
// The text location code and text gap of the kind's attribute block (kinds
// 201, 206 to 209); other kinds leave both as they are.
FLATWORK_EXPORT void VgGetLocTeO(VcDim* dim, short* location, double* gap);
