#pragma once
// The 2D dimension entity (type code 7) and its ten kinds, as far as their
// records, ownership and copies go: a dimension owns its arrow record, its
// text record with the text's strings, and its kind record with the blocks
// the kind record points to. Copies (copy constructor, assignment) own copies
// of all of them, so a copy and its source never share a record.
//
// Strings of the records are plain heap blocks (VgMalloc / free); records are
// allocated with new.
#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "flatwork/flatwork_export.h"

struct _ARROW {
    short firstKind;
    short secondKind;
    short firstOption;
    short secondOption;
    double size;
};

struct _D_T_RATIO {
    double toleranceScale;
    double partGap;
    double toleranceGap;
    double toleranceRaise;
    double deviationSpacing;
    double deviationGap;
    double limitSpacing;
};

struct _DTEXT {
    short colorId;
    VcPoint2D origin;
    double height;
    double widthFactor;
    double boxHeight;
    double boxWidth;
    double angle;
    double slant;
    int32_t fontWord1;
    int32_t fontWord2;
    short textStyle;
    int32_t decimals;
    int32_t layout;
    int32_t textFixed;
    int32_t readerWord;
    char* mainText; // owned strings; null reads as empty
    char* prefix;
    char* suffix;
    char* upperTol;
    char* lowerTol;
    double upperTolValue;
    double lowerTolValue;
    double prefixWidth;
    double suffixWidth;
    double toleranceWidth;
    double mainWidth;
    _D_T_RATIO ratios;
    VcPoint2D corners[4];
};

struct _D_SINGLE_ATTR {
    double extensionGap;
    double extensionOvershoot;
    double textGap;
    double obliqueAngle;
    short textLocation;
    short firstExtension;
    short secondExtension;
};

struct _D_SINGLE {
    VcPoint2D firstPoint;
    VcPoint2D secondPoint;
    VcPoint2D linePoint;
    short orientation;
    VcPoint2D direction;
    double length;
    double scale;
    _D_SINGLE_ATTR* attr; // owned
};

struct _D_DIAMETER_ATTR {
    double textGap;
    short arrowsInside;
    short textOrientation;
    short textLocation;
};

struct _D_DIAMETER {
    short arcMode;
    VcPoint2D center;
    double radius;
    double startAngle;
    double endAngle;
    VcPoint2D leaderPoint;
    double value;
    double scale;
    _D_DIAMETER_ATTR* attr; // owned
};

struct _D_ARC_ATTR {
    double extensionGap;
    double extensionOvershoot;
    double textGap;
    short textLocation;
    short carried[3];
};

struct _D_ARC {
    VcPoint2D center;
    double startAngle;
    double endAngle;
    double radius;
    double value;
    VcPoint2D positionPoint;
    double scale;
    _D_ARC_ATTR* attr; // owned
};

struct _D_ANGLE_ATTR {
    double extensionGap;
    double extensionOvershoot;
    double textGap;
    short carried0;
    short textLocation;
    short carried[2];
};

struct _D_ANGLE {
    VcPoint2D vertex;
    VcPoint2D startPoints[2];
    VcPoint2D endPoints[2];
    VcPoint2D positionPoint;
    double value;
    double scale;
    _D_ANGLE_ATTR* attr; // owned
};

struct _D_LEADER {
    int32_t count;
    VcPoint2D points[6];
};

struct _D_LABEL {
    short kind;
    VcPoint2D centre;
    VcPoint2D arrowPoint;
    VcPoint2D kneePoint;
    double size;
    double offset;
};

// The text placement block of the big radius and chamfer dimensions.
struct _D_BIG_RADIUS_ATTR {
    double gap;
    short location;
    short alignment;
};
using _D_CHAMF_ATTR = _D_BIG_RADIUS_ATTR;

struct _D_BIG_RADIUS {
    VcPoint2D centre;
    double radius;
    VcPoint2D direction;
    VcPoint2D startPoint;
    VcPoint2D textPoint;
    double reserved;
    double scale;
    _D_BIG_RADIUS_ATTR* attr; // owned
};

struct _D_CHAMF {
    VS_LINE edge;
    VcPoint2D cursorPoint;
    double distance;
    double scale;
    _D_CHAMF_ATTR* attr; // owned
};

struct _D_ORIGIN {
    int32_t id;
    char name[10];
    VcPoint2D origin;
    int32_t count;
};

struct _D_NC {
    VcPoint2D endPoint;
    VcPoint2D offset;
    char* coordX; // owned
    char* coordY; // owned
    double widthX;
    double widthY;
};

// A new text record owned by the caller: every value and copies of the five
// strings; null for null.
FLATWORK_EXPORT _DTEXT* G_CopyDimText(const _DTEXT* text);
// Frees the record's strings and the record (null does nothing).
FLATWORK_EXPORT void G_FreeDimText(_DTEXT* text);

class FLATWORK_EXPORT VcDim : public Vc2DEntity {
public:
    // Kind 0, neither arrow nor text record.
    VcDim();
    // Type code 7; a copy of the arrow record, the text record taken over.
    VcDim(int kind, _ARROW* arrow, _DTEXT* text);
    VcDim(const VcDim& other);
    VcDim& operator=(const VcDim& other);
    ~VcDim() override;

    int GetDimType() const { return m_DimType; }
    _ARROW* GetArrow() const { return m_Arrow; }
    _DTEXT* GetDText() const { return m_DText; }

    int m_DimType = 0;
    _ARROW* m_Arrow = nullptr; // owned
    _DTEXT* m_DText = nullptr; // owned
};

// Each kind owns a copy of its kind record (m_Data) made by its constructor.
class FLATWORK_EXPORT VcDimSin : public VcDim {
public:
    VcDimSin();
    // Kinds 201 to 205.
    VcDimSin(_ARROW* arrow, _DTEXT* text, _D_SINGLE* data, int kind);
    VcDimSin(const VcDimSin& other);
    VcDimSin& operator=(const VcDimSin& other);
    ~VcDimSin() override;
    _D_SINGLE* GetData() const { return m_Data; }
    _D_SINGLE* m_Data = nullptr;
};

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

// The holder of the dimension defaults; its one instance field is assigned.
class FLATWORK_EXPORT VcDimEH {
public:
    VcDimEH& operator=(const VcDimEH& other);
    int m_Instance = 0;
};
