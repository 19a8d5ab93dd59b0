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
#include <vector>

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
    // The text pieces as general notes in the text's colour, then the kind's
    // lines and arcs in the entity's colour; 0. A dimension that has nothing
    // to show writes nothing and says so.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;

    int m_DimType = 0;
    _ARROW* m_Arrow = nullptr; // owned
    _DTEXT* m_DText = nullptr; // owned

protected:
    // Whether the text belongs to what is drawn (a leader's only when it was
    // given one).
    virtual bool HasText() const { return m_DText != nullptr; }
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
    // measured value with the text's decimals between the marks given, and in
    // limits mode the two limits from it.
    void RegenerateValue(double value, const char* before = "", const char* after = "");
    // The text block turned about its centre so the text reads at `angle`.
    void TurnTextTo(double angle);
};

// What every kind shares: its box holds its line work and its text block;
// it draws its lines, arcs and text, picks the nearest of its lines and
// arcs, and is hit on a line or an arc or, by a point, inside its text
// block grown by the tolerance.
class FLATWORK_EXPORT VcDimKind : public VcDim {
public:
    using VcDim::VcDim;

    short SetMBox() override;
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
};

// The linear dimension (kinds 201 to 205): two extension lines, a dimension
// line with arrowheads and a text, showing the distance between two points
// along a direction.
class FLATWORK_EXPORT VcDimSin : public VcDimKind {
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

// The kinds below follow one pattern: the constructor copies the arrow and
// kind records (the caller keeps its own) and takes the text record over;
// the setter copies a record into the dimension's own, whose blocks stay
// its own; the enquiry appends the line work; box, draw, pick and hit test
// are the shared ones of the base; Move returns 1 with nothing moved for a
// matrix that is not finite.

// The diameter (kind 207) and radius (206) dimension of a circle or arc.
class FLATWORK_EXPORT VcDimDia : public VcDimKind {
public:
    VcDimDia();
    VcDimDia(int kind, _ARROW* arrow, _DTEXT* text, _D_DIAMETER* data);
    VcDimDia(const VcDimDia& other);
    VcDimDia& operator=(const VcDimDia& other);
    ~VcDimDia() override;

    _D_DIAMETER* GetData() const { return m_Data; }
    void SetDDia(const _D_DIAMETER* data);
    int EnqDiameterDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);

    short GetProperty(VcGL* gl, VcString* out) override;
    // Centre and leader point moved, the angles turned (or mirrored), radius
    // and value scaled; horizontal text stays horizontal, aligned text
    // (orientation 1) follows the leader; unless fixed, the value is written
    // again from the radius.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_DIAMETER* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

// The arc-length dimension (kind 209).
class FLATWORK_EXPORT VcDimArc : public VcDimKind {
public:
    VcDimArc();
    VcDimArc(_ARROW* arrow, _DTEXT* text, _D_ARC* data);
    VcDimArc(const VcDimArc& other);
    VcDimArc& operator=(const VcDimArc& other);
    ~VcDimArc() override;

    _D_ARC* GetData() const { return m_Data; }
    void SetDArc(const _D_ARC* data);
    int EnqArcDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);

    short GetProperty(VcGL* gl, VcString* out) override;
    // As the diameter's; the text reads along the arc at the position point
    // and, unless fixed, shows the arc length again.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_ARC* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

// The angular dimension (kind 208) between two legs.
class FLATWORK_EXPORT VcDimAng : public VcDimKind {
public:
    VcDimAng();
    VcDimAng(_ARROW* arrow, _DTEXT* text, _D_ANGLE* data);
    VcDimAng(const VcDimAng& other);
    VcDimAng& operator=(const VcDimAng& other);
    ~VcDimAng() override;

    _D_ANGLE* GetData() const { return m_Data; }
    void SetDAng(const _D_ANGLE* data);
    int EnqAngularDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);

    short GetProperty(VcGL* gl, VcString* out) override;
    // The points moved, the text reading along the arc; the value (an
    // angle) is kept and, unless fixed, written again with the degree mark.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_ANGLE* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

// The leader (kind 215): a polyline of 2 to 6 points with an arrowhead at
// the first, and a text when it has one.
class FLATWORK_EXPORT VcDimLea : public VcDimKind {
public:
    VcDimLea();
    // Up to six points: more are cut to six and fewer than two draw no line,
    // with a message saying so. The text flag is 1 when a text is given.
    VcDimLea(_ARROW* arrow, _DTEXT* text, int count, VcPoint2D* points);
    VcDimLea(const VcDimLea& other);
    VcDimLea& operator=(const VcDimLea& other);
    ~VcDimLea() override;

    _D_LEADER* GetData() const { return m_Data; }
    short GetTxtFlag() const { return m_TxtFlag; }
    // The count (held to 0..6 by the same rule) and the six points.
    void SetDLea(const _D_LEADER* data);
    int EnqLeaderDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);

    short GetProperty(VcGL* gl, VcString* out) override;
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_LEADER* m_Data = nullptr; // owned
    short m_TxtFlag = 0;

protected:
    bool HasText() const override;
    bool IsDrawable() const override;
};

// The label balloon (kind 211) with its leader.
class FLATWORK_EXPORT VcDimLab : public VcDimKind {
public:
    VcDimLab();
    VcDimLab(_ARROW* arrow, _DTEXT* text, _D_LABEL* data);
    VcDimLab(const VcDimLab& other);
    VcDimLab& operator=(const VcDimLab& other);
    ~VcDimLab() override;

    _D_LABEL* GetData() const { return m_Data; }
    void SetDLab(const _D_LABEL* data);
    int EnqLabelDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    // The text measured again and squared into the balloon; then the box.
    void UpdateOfLabel();

    short GetProperty(VcGL* gl, VcString* out) override;
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_LABEL* m_Data = nullptr; // owned

protected:
    bool IsDrawable() const override;
};

// The big radius dimension (kind 210): a jogged line from a substitute
// centre to the arc.
class FLATWORK_EXPORT VcDimBra : public VcDimKind {
public:
    VcDimBra();
    VcDimBra(_ARROW* arrow, _DTEXT* text, _D_BIG_RADIUS* data);
    VcDimBra(const VcDimBra& other);
    VcDimBra& operator=(const VcDimBra& other);
    ~VcDimBra() override;

    _D_BIG_RADIUS* GetData() const { return m_Data; }
    void SetDBra(const _D_BIG_RADIUS* data);
    int EnqBigRadius(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    // Unless fixed, the value written again from the radius; the text
    // measured and placed at its point; then the box.
    void UpdateOfBigRadius();

    short GetProperty(VcGL* gl, VcString* out) override;
    // Points moved, the direction turned and kept unit, the radius scaled.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_BIG_RADIUS* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

// The chamfer dimension (kind 214): a leader from the chamfer edge's middle
// to a text "C" and the leg length.
class FLATWORK_EXPORT VcDimChm : public VcDimKind {
public:
    VcDimChm();
    VcDimChm(_ARROW* arrow, _DTEXT* text, _D_CHAMF* data);
    VcDimChm(const VcDimChm& other);
    VcDimChm& operator=(const VcDimChm& other);
    ~VcDimChm() override;

    _D_CHAMF* GetData() const { return m_Data; }
    void SetDChm(const _D_CHAMF* data);
    // Alignment 0: a horizontal shoulder; 1: the leader runs on along its
    // own line; any other: the leader ends at the cursor point.
    int EnqChamferDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    void UpdateOfChamfer();

    short GetProperty(VcGL* gl, VcString* out) override;
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_CHAMF* m_Data = nullptr; // owned, with its block

protected:
    bool IsDrawable() const override;
};

class VcDimNc;

// The ordinate origin (kind 213): two axes with arrowheads and the origin's
// name. Its list holds the entities that belong to it (normally the NC table
// entries); they are not owned, are drawn after the origin and must outlive
// their place in the list (an NC entry leaves it when it goes). A copy has an
// empty list. An origin that goes away unlinks the NC entries linked to it.
class FLATWORK_EXPORT VcDimOrg : public VcDimKind {
public:
    VcDimOrg();
    VcDimOrg(_ARROW* arrow, _DTEXT* text, _D_ORIGIN* data);
    VcDimOrg(const VcDimOrg& other);
    VcDimOrg& operator=(const VcDimOrg& other);
    ~VcDimOrg() override;

    _D_ORIGIN* GetData() const { return m_Data; }
    void SetDOrg(const _D_ORIGIN* data);
    int EnqDimOrg(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    // The text block placed below and left of the origin; then the box.
    void UpdateOfOrgDent();

    // Its own line work and text, then the entities of its list.
    short Draw(VcGL* gl) override;
    short GetProperty(VcGL* gl, VcString* out) override;
    // The origin point and its text moved; the entities of the list stay.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_ORIGIN* m_Data = nullptr; // owned
    VcList m_List;

protected:
    bool IsDrawable() const override;

private:
    friend class VcDimNc;
    std::vector<VcDimNc*> m_Linked; // the entries whose origin this is
};

// One entry of an NC coordinate table (kind 212): a leader from the
// measured point to a framed box with the entry's text, and the point's
// coordinates from its origin. The coordinate strings of the record given to
// the constructor become the dimension's own (the caller must not free
// them); the origin is a link (SetOrigin), not owned, and becomes null when
// the origin goes away.
class FLATWORK_EXPORT VcDimNc : public VcDimKind {
public:
    VcDimNc();
    VcDimNc(_ARROW* arrow, _DTEXT* text, _D_NC* data);
    VcDimNc(const VcDimNc& other);
    VcDimNc& operator=(const VcDimNc& other);
    ~VcDimNc() override;

    _D_NC* GetData() const { return m_Data; }
    VcDimOrg* GetOrigin() const { return m_Origin; }
    // Links the entry to an origin (null: none); a copy links to the same.
    void SetOrigin(VcDimOrg* origin);
    // Copies the points, offset and widths; the strings are copied too, the
    // caller keeps its own.
    void SetDNc(const _D_NC* data);
    int EnqNCLineBoxDim(int* nLines, int* nArcs, VS_LINE* lines, VS_ARC* arcs);
    // With an origin linked: the coordinates printed again and the box
    // framed about the anchor; without one nothing.
    void UpdateOfXYTable();

    short GetProperty(VcGL* gl, VcString* out) override;
    // The point and the box anchor moved, nothing scaled; without an origin
    // the box goes with its anchor.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    _D_NC* m_Data = nullptr; // owned, with its strings

protected:
    bool IsDrawable() const override;

private:
    friend class VcDimOrg;
    VcDimOrg* m_Origin = nullptr;
};

// The dimension's reference point (kind 201 its dimension-line point, 206
// and 207 the leader point, 208 and 209 the position point); other kinds
// leave *out as it is.
FLATWORK_EXPORT void G_DimCursorPoint(VcDim* dim, VcPoint2D* out);
// The text location code and text gap of the kind's attribute block (kinds
// 201, 206 to 209); other kinds leave both as they are.
FLATWORK_EXPORT void VgGetLocTeO(VcDim* dim, short* location, double* gap);
