#pragma once
// The revision cloud (608): nine overlapping arcs laid around a rectangle
// picked on the screen, which the cloud owns.
#include <cstdio>

#include "corvane/VcList.h"
#include "corvane/VcString.h"
#include "redpen/VcMarkupPolyLine.h"

class REDPEN_EXPORT VcMarkupCloud : public VcMarkupEnt {
public:
    VcMarkupCloud();
    ~VcMarkupCloud() override;

    // Appends an arc (the cloud owns it) and grows the box; null is ignored.
    void AddEntity(VcMarkupEnt* arc);
    // The nine arcs around the device rectangle of the two model corners,
    // its aspect brought into 0.6 to 1.6, on the view's work plane, in the
    // plane of the screen axes xAxis and yAxis; with markup commands on, the
    // cloud's command text. 1 for a null view, else 0.
    unsigned Create(VcGL* gl, VcPoint3D* first, VcPoint3D* second, VcPoint3D xAxis, VcPoint3D yAxis,
                    VcPoint3D viewDirection, VS_ATTRIB attrib);

    short SetMBox() override;
    // Each arc shown and not selected, then the cloud's grips.
    short Draw(VcGL* gl) override;
    short Transform(VcTMat& m) override;
    // Red grips at the corners of the device rectangle round the box.
    short HighLightPoint(VcGL* gl) override;
    // "CLOUD": centre, start and end angle and radius of every arc.
    short SaveEntity(FILE* f) override;
    short SetAttrib(VS_ATTRIB& attrib) override;
    using VcEntity::SetAttrib;

    VcList arcs; // of VcMarkupCircle*, owned
    VcString commandText;
};
