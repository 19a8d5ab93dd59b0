#pragma once
// The 2D line entity (type code 1): a segment, one of two rays or an
// infinite line through two points. Rays and infinite lines (kinds 152 to
// 154) are construction lines: never drawn or picked; their box is the
// ray's origin (152: the end point, 153: the start point) or empty (154).
//
// As every simple 2D entity: setters do not update the box (the
// constructors and Move call SetMBox; a caller that sets data itself calls
// SetMBox next); Draw uses the pen the caller set from the attributes; Pick
// takes a device point and answers 0 with the picked point in all three
// outputs (mode 2 the nearer end, 3 and 4 the middle, otherwise the nearest
// point), 1 when nothing is picked; HitTest answers as FwRegion.h says; Move
// transforms in place by a 3 by 3 matrix (rows 0 and 1) and scales the width
// by the matrix's uniform scale (when it is a similarity; rotations and
// mirrors are told apart by the sign of the determinant and the tests are
// relative to the matrix's scale), and answers 1 with nothing moved for a
// matrix with values that are not finite; Copy gives a new entity, moved,
// with this one's attributes.
#include "corvane/VcEntity.h"
#include "flatwork/flatwork_export.h"

// Kinds of VS_LINE and VcLine.
inline constexpr short VD_LINE_SEGMENT = 151;
inline constexpr short VD_LINE_RAY_TO_END = 152;     // ends at the end point
inline constexpr short VD_LINE_RAY_FROM_START = 153; // begins at the start point
inline constexpr short VD_LINE_INFINITE = 154;

class FLATWORK_EXPORT VcLine : public Vc2DEntity {
public:
    VcLine();
    VcLine(VcPoint2D start, VcPoint2D end);
    VcLine(VcPoint2D start, VcPoint2D end, short kind);
    VcLine(VcPoint2D start, VcPoint2D end, VS_ATTRIB attrib);
    ~VcLine() override;

    // Both points, kind 151; 1.
    short DataSet(VcPoint2D start, VcPoint2D end);
    short DataGet(VcPoint2D* start, VcPoint2D* end) const;
    VS_LINE GetLine() const;
    void SetLine(const VS_LINE& line);

    short SetMBox() override;
    // 1 (construction lines draw nothing).
    short Draw(VcGL* gl) override;
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // Both points with z = 0; 0.
    short Get3DLine(VcPoint3D* start, VcPoint3D* end) override;
    // IGES 110: every kind as the segment between its two points.
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t reserved) override;
    // The distance between the two points, for every kind; 0.
    unsigned CalcLength(double tol, double& length) override;
    // 1 when the segment lies in or crosses the box.
    short EditForDeleteBox(VS_PNT low, VS_PNT high) override;
    short Move(double (*m)[3]) override;
    // A segment (kind 151) whatever this line's kind.
    Vc2DEntity* Copy(double (*m)[3]) override;

    VcPoint2D start;
    VcPoint2D end;
    short kind = VD_LINE_SEGMENT;

    // Field by field; the copy keeps the identifier.
    VcLine(const VcLine& other) = default;
    VcLine& operator=(const VcLine& other) = default;
};
