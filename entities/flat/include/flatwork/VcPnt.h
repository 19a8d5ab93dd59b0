#pragma once
// The 2D point entity (type code 0): a marker of a few device pixels. It
// writes no IGES record. See VcLine.h for what every simple 2D entity does.
#include "corvane/VcEntity.h"
#include "flatwork/flatwork_export.h"

// Marker shapes; any other value draws nothing.
inline constexpr int VD_PNT_PLUS = 0;
inline constexpr int VD_PNT_DOT = 1;
inline constexpr int VD_PNT_DIAMOND = 2; // 3 as well
inline constexpr int VD_PNT_CROSS = 4;
inline constexpr int VD_PNT_SQUARE = 5;

class FLATWORK_EXPORT VcPnt : public Vc2DEntity {
public:
    VcPnt();
    explicit VcPnt(VcPoint2D position);
    VcPnt(VcPoint2D position, int pointType);
    ~VcPnt() override;

    // 1.
    short DataSet(VcPoint2D position, int pointType, double size);
    short DataGet(VcPoint2D* position, int* pointType) const;
    VcPoint2D GetPoint() const { return position; }

    // The position +- 0.001.
    short SetMBox() override;
    // The marker, size device pixels from the position; 0.
    short Draw(VcGL* gl) override;
    // The marker's segments at a half size of 1 model unit.
    short Pick(VcGL* gl, short mode, VcPoint2D* device, VcPoint3D* out) override;
    short HitTest(short flags, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                  double* best) override;
    short GetProperty(VcGL* gl, VcString* text) override;
    // Only the position moves.
    short Move(double (*m)[3]) override;
    Vc2DEntity* Copy(double (*m)[3]) override;

    VcPoint2D position;
    int pointType = VD_PNT_PLUS;
    double size = 1.0; // half size of the marker in pixels

    // Field by field; the copy keeps the identifier.
    VcPnt(const VcPnt& other) = default;
    VcPnt& operator=(const VcPnt& other) = default;
};
