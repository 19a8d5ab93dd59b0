#pragma once
// The entity type codes (VcEntity::GetEntType()) by name: the entity
// libraries make them, and the kernel, the readers and the program tell
// entities apart by them.

// 2D entities (flatwork).
inline constexpr short VD_POINT_TYPE = 0;
inline constexpr short VD_LINE_TYPE = 1;
inline constexpr short VD_ARC_TYPE = 2;    // also the filled arc and the full circle
inline constexpr short VD_CIRCLE_TYPE = 3; // a circle some files give a code of its own
inline constexpr short VD_SPLINE_TYPE = 4;
inline constexpr short VD_ELLIPSE_TYPE = 5;
inline constexpr short VD_TEXT_TYPE = 6;
inline constexpr short VD_DIM_TYPE = 7;
inline constexpr short VD_HATCH_TYPE = 8;
inline constexpr short VD_GROUP2D_TYPE = 9;
inline constexpr short VD_SYMBOL_TYPE = 10;
inline constexpr short VD_POLYLINE_TYPE = 18;
inline constexpr short VD_POLYCURVE_TYPE = 25;
inline constexpr short VD_FLOATPOLYLINE_TYPE = 40;
inline constexpr short VD_FLOATPOLYGON_TYPE = 41;

// Groups.
inline constexpr short VD_GROUP_TYPE = 30; // a group made without a type of its own
inline constexpr short VD_PART_TYPE = 42;

// 3D curves, texts and leaders (massform).
inline constexpr short VD_3DLINE_TYPE = 311;
inline constexpr short VD_3DARC_TYPE = 312;     // also massform's ellipse
inline constexpr short VD_3DELLIPSE_TYPE = 313; // an ellipse of its own code, as other makers give
inline constexpr short VD_3DCIRCLE_TYPE = 314;
inline constexpr short VD_3DPOLYLINE_TYPE = 315;
inline constexpr short VD_3DPOLYGON_TYPE = 316;
inline constexpr short VD_3DTEXT_TYPE = 318;
inline constexpr short VD_3DLEADER_TYPE = 319;

// Surfaces, curves and facets (knotform, tessaline).
inline constexpr short VD_NURBCURVE_TYPE = 331;
inline constexpr short VD_SURFACE_TYPE = 332;
inline constexpr short VD_PRIMSURFACE_TYPE = 333;
inline constexpr short VD_POWERCURVE_TYPE = 334;
inline constexpr short VD_FACETLIST_TYPE = 336;
inline constexpr short VD_XSURFACE_TYPE = 338;

// Witness lines, the CATIA groups, labels and 3D dimensions.
inline constexpr short VD_WITNESS_GROUP_TYPE = 337;
inline constexpr short VD_CATIA_SOLID_TYPE = 340;
inline constexpr short VD_CATIA_SKIN_TYPE = 341;
inline constexpr short VD_CATIA_CCV_TYPE = 342;
inline constexpr short VD_CATIA_DITTO_TYPE = 343;
inline constexpr short VD_CATIA_LITE_FACE_TYPE = 344;
inline constexpr short VD_CATIA_MOCKUP_SOLID_TYPE = 345;
inline constexpr short VD_LABELTEXT_TYPE = 346;
inline constexpr short VD_3DDIMTEXT_TYPE = 350;
inline constexpr short VD_3DDIMPOINT_TYPE = 351;
inline constexpr short VD_3DDIMLINEAR_TYPE = 352;
inline constexpr short VD_3DDIMANGLE_TYPE = 353;
inline constexpr short VD_3DDIMDIA_TYPE = 354;
inline constexpr short VD_3DDIMRAD_TYPE = 355;
inline constexpr short VD_3DDIMORDINATE_TYPE = 356;
