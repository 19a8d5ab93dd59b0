#pragma once
// The markup (redline) entities of the markup library. They live in the
// layers of a markup file, are drawn over the document after each pass by
// GDI, and are written to and read from the .mrk file as records between
// "ENTITY_BEGIN" and "ENTITY_END" (MarkupRecords.h).
//
// Every markup entity follows these conventions:
// - the type code (VD_MRK_...) decides how the entity is written and how
//   the tools treat it;
// - the display byte `visible` is 1 for a shown entity; its bit of value 4
//   (VD_MRK_SELECTED) marks the selection, while which grips are drawn;
// - grips and pick points are compared in device pixels of the view's
//   camera; a grip is hit at a distance of less than 10 pixels;
// - SetMBox empties the box and grows it by the defining points; Transform
//   moves the defining points and ends with SetMBox;
// - drawing, box and transform operations answer 0 when done.
#include <cstdint>
#include <cstdio>

#include "corvane/VcEntity.h"
#include "corvane/VcPoint3D.h"
#include "redpen/redpen_export.h"

class VcGL;
class VcWindowControl;

// The markup type codes; no other code is a markup entity.
inline constexpr short VD_MRK_LINE = 601;
inline constexpr short VD_MRK_CIRCLE = 602;
inline constexpr short VD_MRK_LEADER = 603; // open polyline
inline constexpr short VD_MRK_RECT = 604;   // closed polyline of five points
inline constexpr short VD_MRK_TEXT = 605;
inline constexpr short VD_MRK_SYMBOL = 606;
inline constexpr short VD_MRK_HYPERLINK = 607;
inline constexpr short VD_MRK_CLOUD = 608;
inline constexpr short VD_MRK_GROUP = 609; // group and complex markup
inline constexpr short VD_MRK_DIM_LIN = 610;
inline constexpr short VD_MRK_DIM_DIA = 611;
inline constexpr short VD_MRK_DIM_RAD = 612;
inline constexpr short VD_MRK_DIM_ANG = 613;
inline constexpr short VD_MRK_DIM_FCT_VTX = 614;
inline constexpr short VD_MRK_DIM_FCT_ARC = 615;
// The image member of a hyperlink (an image entity).
inline constexpr short VD_ENT_IMAGE = 26;

inline constexpr uint8_t VD_MRK_SELECTED = 4;
// Grips are hit closer than this, in device pixels.
inline constexpr double VD_MRK_PICK_PIXELS = 10.0;
// Grip colours.
inline constexpr uint32_t VD_MRK_GRIP_YELLOW = 0x00FFFF;
inline constexpr uint32_t VD_MRK_GRIP_RED = 0x0000FF;

// True for the codes 601 to 615.
REDPEN_EXPORT bool VgIsMarkupType(short type);

class REDPEN_EXPORT VcMarkupEnt : public Vc3DEntity {
public:
    // Type 601 and the default attributes; or the given type (and
    // attributes).
    VcMarkupEnt();
    explicit VcMarkupEnt(short type);
    VcMarkupEnt(short type, VS_ATTRIB attrib);
    ~VcMarkupEnt() override;
    VcMarkupEnt(const VcMarkupEnt&) = delete;
    VcMarkupEnt& operator=(const VcMarkupEnt&) = delete;

    // 0 when the model point lies on one of the entity's reshaping grips in
    // that view (classes that number their grips write its index to *grip);
    // non-zero for a miss. The base has no grips: 1.
    virtual short GetSelectStatus(VcGL* gl, VcPoint3D* point, int* grip);
    // The grips, drawn only while the entity is selected; the base draws
    // none and answers 1. Every Draw ends with it.
    virtual short HighLightPoint(VcGL* gl);
    // The outline the select tool drags; the base draws the entity.
    virtual short DrawBox(VcGL* gl);
    // The entity as the selection pass sees it (by OpenGL): drawn, without
    // its grips.
    short DrawForPicking(VcGL* gl) override;
    // The record body between "ENTITY_BEGIN" and "ENTITY_END": the type
    // line, the view lines, the attribute lines and the class's lines. The
    // base writes nothing and answers 1.
    virtual short SaveEntity(FILE* f);

    // The record's type line for the codes 601 to 615 (0); nothing and 1
    // for any other code.
    short SaveEntityType(FILE* f);
    // The three attribute lines; 0.
    short SaveAttrib(FILE* f);
    // The type line, the view lines and the attribute lines that begin every
    // record; 1 with nothing written for a code outside 601 to 615.
    short SaveHeader(FILE* f);
    // The fifteen view lines; nothing and 1 without a view record.
    short SaveMarkupDB(FILE* f);

    bool IsSelected() const { return (visible & VD_MRK_SELECTED) != 0; }

    // Device position of a model point under the view's camera (unrounded).
    static VcPoint2D ToDevice(VcGL* gl, VcPoint3D p);
    // True when two device positions are closer than the pick distance.
    static bool WithinPick(VcPoint2D a, VcPoint2D b);
    // Grip squares (5 by 5 pixels, one-pixel pen) centred on the device
    // points, straight on the view's device context; in an office or text
    // document they invert. With diagonals, each square is crossed too.
    static void DrawGrips(VcGL* gl, const VcPoint2D* points, int count, uint32_t colour,
                          bool diagonals = false);
    // The pen in force when a markup starts drawing, put back between its
    // members (a label leaves the pen in the settings' markup colour).
    class PenKeep {
    public:
        explicit PenKeep(VcGL* gl);
        void Again();

    private:
        VcGL* gl_;
        int style_, width_;
        uint32_t colour_;
    };

    // The view record of the view in which a markup is made: the model's
    // current page, the drawing tolerance and the camera.
    void AttachView(VcGL* gl);
};
