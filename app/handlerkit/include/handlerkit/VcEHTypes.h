#pragma once
// The handler types: the numbers a handler table's factory (CreateEH) makes
// tools of, that the views activate and that GetActiveEHType gives back.
// The view's table makes its own tools; the markup tools (30 to 46) come
// from the markup library's "CreateMarkupEH"; every number without a name
// here gives a plain tool of type 0. Handler types are compared by name.

inline constexpr short VD_EH_BASIC = 0;
inline constexpr short VD_EH_DYNAMIC = 1;
inline constexpr short VD_EH_ZOOM = 2;
inline constexpr short VD_EH_ROTATE = 3;
inline constexpr short VD_EH_PAN = 4;
inline constexpr short VD_EH_ZOOMWINDOW = 5;
// The markup library's tool base made without a table.
inline constexpr short VD_EH_MARKUP_BASE = 6;
inline constexpr short VD_EH_PICKHIDE = 8;
inline constexpr short VD_EH_MAGNIFIER = 9;
inline constexpr short VD_EH_COORDINATE = 10;
inline constexpr short VD_EH_SECTION = 11;
// The measuring tools on facets (12 to 17) and on entities (18 to 22), and
// the pick of the two-entity measure window.
inline constexpr short VD_EH_FACET_POINT = 12;
inline constexpr short VD_EH_FACET_EDGE = 13;
inline constexpr short VD_EH_FACET_ARC = 14;
inline constexpr short VD_EH_FACET_AREA = 15;
inline constexpr short VD_EH_FACET_DISTANCE = 16;
inline constexpr short VD_EH_FACET_ANGLE = 17;
inline constexpr short VD_EH_MEASURE_DISTANCE = 18;
inline constexpr short VD_EH_MEASURE_POINT = 19;
inline constexpr short VD_EH_MEASURE_CURVATURE = 20;
inline constexpr short VD_EH_MEASURE_POLYLINE = 21;
inline constexpr short VD_EH_MEASURE_LENGTH = 22;
inline constexpr short VD_EH_ENTITY_PICK = 23;
inline constexpr short VD_EH_OVERVIEW = 26;
inline constexpr short VD_EH_DYNAMICLITE = 27;
// The markup tools: selection and deletion, then the tools that draw.
inline constexpr short VD_MRK_EH_SELECT = 30;
inline constexpr short VD_MRK_EH_DELETE = 31;
inline constexpr short VD_MRK_EH_LINE = 32;
inline constexpr short VD_MRK_EH_CIRCLE = 33;
inline constexpr short VD_MRK_EH_RECT = 34;
inline constexpr short VD_MRK_EH_LEADER = 35;
inline constexpr short VD_MRK_EH_TEXT = 36;
inline constexpr short VD_MRK_EH_COMPLEX = 37;
inline constexpr short VD_MRK_EH_HYPERLINK = 38;
inline constexpr short VD_MRK_EH_HYPERGO = 39;
inline constexpr short VD_MRK_EH_SYMBOL = 40;
inline constexpr short VD_MRK_EH_DIM_LIN = 41;
inline constexpr short VD_MRK_EH_DIM_RAD = 42;
inline constexpr short VD_MRK_EH_DIM_DIA = 43;
inline constexpr short VD_MRK_EH_DIM_ANG = 44;
inline constexpr short VD_MRK_EH_CLOUD = 45;
inline constexpr short VD_MRK_EH_FREEHAND = 46;
inline constexpr short VD_EH_SECTION_POINT = 47;

inline constexpr short VD_EH_MARKUP_FIRST = VD_MRK_EH_SELECT;
inline constexpr short VD_EH_MARKUP_LAST = VD_MRK_EH_FREEHAND;

// Ranges by name: the facet measures, the entity measures with the
// two-entity pick, the markup tools, and those of them that draw.
constexpr bool VgIsFacetMeasureEH(short type) {
    return type >= VD_EH_FACET_POINT && type <= VD_EH_FACET_ANGLE;
}
constexpr bool VgIsEntityMeasureEH(short type) {
    return type >= VD_EH_MEASURE_DISTANCE && type <= VD_EH_ENTITY_PICK;
}
constexpr bool VgIsMarkupEH(short type) {
    return type >= VD_EH_MARKUP_FIRST && type <= VD_EH_MARKUP_LAST;
}
constexpr bool VgIsMarkupDrawEH(short type) {
    return type >= VD_MRK_EH_LINE && type <= VD_EH_MARKUP_LAST;
}
