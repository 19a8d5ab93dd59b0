#include "MfPoints.h"

#include <cstdlib>
#include <cstring>

#include "corvane/VcEntity.h"

namespace massform::detail {

void FreePoints(int& num, VcPoint3D*& points) {
    std::free(points);
    points = nullptr;
    num = 0;
}

void AllocPoints(int& num, VcPoint3D*& points, int n) {
    FreePoints(num, points);
    if (n <= 0)
        return;
    points = static_cast<VcPoint3D*>(std::calloc(size_t(n), sizeof(VcPoint3D)));
    num = points ? n : 0;
}

void SetPoints(int& num, VcPoint3D*& points, int n, const VcPoint3D* from) {
    if (!from) {
        FreePoints(num, points);
        return;
    }
    // The source may be the block itself.
    VcPoint3D* block = nullptr;
    if (n > 0) {
        block = static_cast<VcPoint3D*>(std::malloc(size_t(n) * sizeof(VcPoint3D)));
        if (block)
            std::memcpy(block, from, size_t(n) * sizeof(VcPoint3D));
    }
    std::free(points);
    points = block;
    num = block ? n : 0;
}

void BoxPoints(VcMinMax& box, int num, const VcPoint3D* points) {
    box.InitValue();
    for (int i = 0; points && i < num; ++i)
        box.AddToMinMax(points[i]);
}

void TransformPoints(VcTMat& m, int num, VcPoint3D* points) {
    for (int i = 0; points && i < num; ++i)
        m.TransformPoint(&points[i]);
}

int32_t ComparePoints(int num, const VcPoint3D* points, int otherNum, const VcPoint3D* other) {
    if (num != otherNum)
        return 8192;
    for (int i = 0; i < num; ++i)
        if (points[i] != other[i])
            return 32768;
    return 0;
}

void DescribePoints(VcString& text, int num, const VcPoint3D* points) {
    VcEntity::AddBuffer(text, "    Number of Points: %d\r\n", num);
    VcEntity::AddBuffer(text, "    Points\r\n");
    for (int i = 0; points && i < num; ++i)
        VcEntity::AddBuffer(text, "       ( %.3f, %.3f, %.3f)\r\n", points[i].x, points[i].y,
                            points[i].z);
}

} // namespace massform::detail
