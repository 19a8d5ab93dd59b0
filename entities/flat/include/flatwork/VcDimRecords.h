#pragma once
// The plain records of the 2D dimensions: the arrow record, the dimension
// text record and the records a text is built from, and the kind records.
// Lengths are drawing units, angles degrees.
//
// A _DTEXT owns its five strings, plain heap blocks (VgMalloc / free); a null
// string reads as empty everywhere. The text input record _D_BUFFER holds
// std::string parts, so no text of a file is ever cut or overruns a field.
#include <cstdint>
#include <string>

#include "corvane/VcPoint2D.h"
#include "corvane/VsRecords2D.h"
#include "flatwork/flatwork_export.h"

// Arrowhead kinds of _ARROW (their shapes: FwDimGeom.h).
inline constexpr short VD_ARROW_NONE = 0;
inline constexpr short VD_ARROW_OPEN = 1;
inline constexpr short VD_ARROW_TICK = 2;
inline constexpr short VD_ARROW_DOT = 3;
inline constexpr short VD_ARROW_CLOSED = 4;
inline constexpr short VD_ARROW_TRIANGLE = 5;

struct _ARROW {
    short firstKind;
    short secondKind;
    short firstOption; // handed to the arrowhead maker; changes no shape
    short secondOption;
    double size; // arrowhead length; also the unit of the arrows-outside rules
};

// Layout ratios of a dimension text. Gaps are multiples of the text's width
// factor, raises and spacings multiples of its height.
struct _D_T_RATIO {
    double toleranceScale;   // size of tolerance texts against the value
    double partGap;          // around prefix and suffix
    double toleranceGap;     // before and after the tolerance column
    double toleranceRaise;   // of a plus-minus text above the baseline
    double deviationSpacing; // added to the upper deviation's rise
    double deviationGap;     // added to the upper deviation's rise
    double limitSpacing;     // extra spacing of the two limit lines
};

// Bits of a text's layout word (_DTEXT::layout, _D_T_VALUE::flags).
inline constexpr int32_t VD_DTEXT_PREFIX = 1;
inline constexpr int32_t VD_DTEXT_SUFFIX = 2;
inline constexpr int32_t VD_DTEXT_TOL_SHIFT = 2; // bits 2-3: the tolerance mode
inline constexpr int32_t VD_DTEXT_TOL_MASK = 0xC;
inline constexpr int VD_TOL_NONE = 0;
inline constexpr int VD_TOL_PLUS_MINUS = 1;
inline constexpr int VD_TOL_DEVIATIONS = 2;
inline constexpr int VD_TOL_LIMITS = 3;

inline int VgDimTolMode(int32_t flags) {
    return (flags & VD_DTEXT_TOL_MASK) >> VD_DTEXT_TOL_SHIFT;
}

// The text of one dimension: value, prefix, suffix and tolerance or limit
// parts, their measured widths and the block they fill (corners
// counter-clockwise from the lower left as the text reads).
struct _DTEXT {
    short colorId;    // colour index (GetColorFromID)
    VcPoint2D origin; // baseline start of the first piece
    double height;
    double widthFactor;
    double boxHeight;
    double boxWidth;
    double angle; // of the baseline
    double slant;
    int32_t fontWord1; // single-byte vector font of the pieces
    int32_t fontWord2; // double-byte vector font of the pieces
    short textStyle;   // frame kind of the full-size pieces
    int32_t decimals;  // VgSprintf's precision code for regenerated values
    int32_t layout;    // VD_DTEXT_* bits; 0..15 select the layouts
    int32_t textFixed; // 0: the kinds regenerate the value from the measure
    int32_t readerWord;
    char* mainText; // owned strings; null reads as empty
    char* prefix;
    char* suffix;
    char* upperTol; // plus-minus, upper deviation or upper limit
    char* lowerTol; // lower deviation or lower limit
    double upperTolValue;
    double lowerTolValue;
    double prefixWidth;
    double suffixWidth;
    double toleranceWidth;
    double mainWidth; // in limits mode the wider limit
    _D_T_RATIO ratios;
    VcPoint2D corners[4];
    // A colour of the file's own table, 0x01BBGGRR, in place of colorId's
    // (a reader whose indices are not the dimension colour ids); 0: none.
    uint32_t ownColour;
};

// The text colour of the record: its own, else colorId's.
FLATWORK_EXPORT uint32_t VgDimTextColour(const _DTEXT& text);

// The parts of a dimension text as a reader or tool has them.
struct _D_BUFFER {
    std::string value; // with its sign characters
    std::string upper; // plus-minus text, upper deviation (limits: a number)
    std::string lower; // lower deviation (limits: a number)
    std::string prefix;
    std::string suffix;
};

// The numbers of a dimension text: sizes, font words, measured part widths
// and the block's corners (the first is the text origin).
struct _D_T_VALUE {
    int32_t flags; // becomes _DTEXT::layout
    short colorId;
    double widthFactor;
    double height;
    double boxWidth;
    double boxHeight;
    int32_t fontWord1;
    int32_t fontWord2;
    short textStyle;
    int32_t decimals;
    int32_t readerWord;
    double mainWidth;
    double prefixWidth;
    double suffixWidth;
    double toleranceWidth;
    double upperTolValue;
    double lowerTolValue;
    VcPoint2D corners[4];
};

// ---- the kind records ----------------------------------------------------------

struct _D_SINGLE_ATTR {
    double extensionGap;       // from a measured point to its extension line
    double extensionOvershoot; // past the dimension line
    double textGap;            // VgFindBoxPts's gap, for the readers and tools
    double obliqueAngle;       // kind 201 only
    short textLocation;        // VgFindBoxPts's location, for the readers and tools
    short firstExtension;      // non-zero: drawn
    short secondExtension;
};

struct _D_SINGLE {
    VcPoint2D firstPoint;
    VcPoint2D secondPoint;
    VcPoint2D linePoint; // any point of the dimension line
    short orientation;   // the readers' own; carried only
    VcPoint2D direction; // unit, along the dimension line
    double length;
    double scale;         // the automatic text shows length x scale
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

// ---- text records ----------------------------------------------------------------

// A new heap copy of the text (VgMalloc, freed with free); null for null.
FLATWORK_EXPORT char* G_DupString(const char* text);
// A new text record owned by the caller: every value and copies of the five
// strings; null for null.
FLATWORK_EXPORT _DTEXT* G_CopyDimText(const _DTEXT* text);
// Frees the record's strings and the record (null does nothing).
FLATWORK_EXPORT void G_FreeDimText(_DTEXT* text);
