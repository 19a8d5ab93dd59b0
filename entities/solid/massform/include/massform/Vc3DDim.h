#pragma once
// The 3D dimensions: groups of ready-made members (a note, leaders with
// arrowheads, witness lines) that add their kind, their property text and
// their IGES dimension record. The IGES reader builds them empty and adds
// members: a note group (Vc3DDimText, type 350), leaders (Vc3DLeader,
// 319) and witness-line groups (a VcGroup of type 337 holding Vc3DLine
// members). On export each kind writes those members first, then its
// dimension record pointing to them; other members are drawn but not
// written. The data constructors build the members from flat records.
#include <cstdint>

#include "corvane/VcEntityTypes.h"
#include "corvane/VcGroup.h"
#include "massform/VcCurve.h"

struct VS_DIM_LIN_3D {
    VcPoint3D dimLinePoint;
    VcPoint3D firstPoint; // the measured points
    VcPoint3D secondPoint;
    VcPoint3D firstWitnessEnd;
    VcPoint3D secondWitnessEnd;
    VcPoint3D firstArrowTip;
    VcPoint3D secondArrowTip;
    double arrowHeight;
    double spare;
    uint32_t color;
    int32_t extensionKind; // 1 to 4: a line from the second tip to the extension end
    VcPoint3D extensionEnd;
};

struct VS_DIM_ANG_3D {
    VcPoint3D vertex;
    VcPoint3D firstWitnessStart;
    VcPoint3D firstWitnessEnd;
    VcPoint3D secondWitnessStart;
    VcPoint3D secondWitnessEnd;
    VcPoint3D firstArrowTip;
    VcPoint3D secondArrowTip;
    VcPoint3D leaderTail;
    double radius;
    double arrowHeight;
    double spare;
    double arcTolerance;
    uint32_t color;
};

struct VS_DIM_DIA_3D {
    VcPoint3D firstArrowTip;
    VcPoint3D firstLeaderEnd;
    VcPoint3D secondArrowTip;
    VcPoint3D secondLeaderEnd;
    VcPoint3D normal; // of the leaders' plane
    double arrowHeight;
    double spare;
    double unused; // not copied
    uint32_t color;
};

struct VS_DIM_RAD_3D {
    VcPoint3D center;
    VcPoint3D arrowTip;
    VcPoint3D leaderEnd;
    VcPoint3D normal;
    double arrowHeight;
    double spare[2];
    uint32_t color;
};

struct VS_DIM_TXT_3D {
    char text[64]; // at most 63 characters, zero-terminated
    VcPoint3D origin;
    double height;
    double widthFactor;
    double slant;
    double rotation;
    int32_t spare;
    int32_t gap;
    VcPoint3D uAxis;
    VcPoint3D vAxis;
    uint32_t color;
    int32_t spare2;
};

// The kinds with owned copies of their data record and note record.
template <typename Record> class Vc3DDimData {
public:
    // Field by field into the owned copies; nothing when a copy or the
    // argument is missing.
    void SetData(const Record* record) {
        if (data && record)
            *data = *record;
    }
    void SetText(const VS_DIM_TXT_3D* record) {
        if (text && record)
            *text = *record;
    }
    Record* data = nullptr;        // owned
    VS_DIM_TXT_3D* text = nullptr; // owned

protected:
    Vc3DDimData() = default;
    Vc3DDimData(const Record* record, const VS_DIM_TXT_3D* note) {
        if (record)
            data = new Record;
        if (note)
            text = new VS_DIM_TXT_3D;
        SetData(record);
        SetText(note);
    }
    ~Vc3DDimData() {
        delete data;
        delete text;
    }
    Vc3DDimData(const Vc3DDimData&) = delete;
    Vc3DDimData& operator=(const Vc3DDimData&) = delete;
};

// What the kinds share: a group of their type whose property text names
// the kind.
class MASSFORM_EXPORT Vc3DDimGroup : public VcGroup {
public:
    short GetProperty(VcGL* gl, VcString* text) override;

protected:
    Vc3DDimGroup(short type, const char* kind, short lineType, uint32_t color);

private:
    const char* kind_;
};

class MASSFORM_EXPORT Vc3DDimLinear : public Vc3DDimGroup, public Vc3DDimData<VS_DIM_LIN_3D> {
public:
    explicit Vc3DDimLinear(uint32_t color = 0xFFFF, short lineType = 0);
    // The note (a text aligned at its middle), two leaders from the arrow
    // tips to the dimension-line point, the two witness lines and, for
    // extension kinds 1 to 4, the extension line.
    Vc3DDimLinear(const VS_DIM_LIN_3D* data, const VS_DIM_TXT_3D* text, uint32_t color,
                  short lineType, short arrowType);

    // The members, then the box; 0.
    short Transform(VcTMat& m) override;
    // The members, then entity 216 "D_LINEAR".
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
};

class MASSFORM_EXPORT Vc3DDimAngle : public Vc3DDimGroup, public Vc3DDimData<VS_DIM_ANG_3D> {
public:
    explicit Vc3DDimAngle(uint32_t color = 0xFFFF, short lineType = 0);
    // The note (aligned at its bottom centre), two arc leaders about the
    // vertex from the arrow tips to the leader tail, and the witness lines;
    // the vertex and radius from the record.
    Vc3DDimAngle(const VS_DIM_ANG_3D* data, const VS_DIM_TXT_3D* text, uint32_t color,
                 short lineType, short arrowType);

    // The members, the vertex and the radius, then the box; 0.
    short Transform(VcTMat& m) override;
    // The members (arc leaders as one segment from arc end to arc end),
    // then entity 202 "D_ANGLE".
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;

    VcPoint3D vertex;
    double radius = 0.0;
};

class MASSFORM_EXPORT Vc3DDimDia : public Vc3DDimGroup, public Vc3DDimData<VS_DIM_DIA_3D> {
public:
    explicit Vc3DDimDia(uint32_t color = 0xFFFF, short lineType = 0);
    // The note (aligned at its bottom right), two leaders and the line
    // between the arrow tips.
    Vc3DDimDia(const VS_DIM_DIA_3D* data, const VS_DIM_TXT_3D* text, uint32_t color, short lineType,
               short arrowType);

    // The members, then entity 206 "D_DIA" (centre written as 0, 0).
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
};

class MASSFORM_EXPORT Vc3DDimRad : public Vc3DDimGroup, public Vc3DDimData<VS_DIM_RAD_3D> {
public:
    explicit Vc3DDimRad(uint32_t color = 0xFFFF, short lineType = 0);
    // The note (aligned at its bottom right), one leader and the line from
    // the centre to the arrow tip.
    Vc3DDimRad(const VS_DIM_RAD_3D* data, const VS_DIM_TXT_3D* text, uint32_t color, short lineType,
               short arrowType);

    // The members, then entity 222 "D_RADIUS" over the last leader
    // (centre written as 0, 0).
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
};

class MASSFORM_EXPORT Vc3DDimOrdinate : public Vc3DDimGroup {
public:
    explicit Vc3DDimOrdinate(uint32_t color = 0xFFFF, short lineType = 0);

    // The members, then entity 218 "D_ORD" over the note and the last
    // leader (else the last witness group).
    uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                          const char* status, uint32_t context) override;
};

// Drawn, described and written as a plain group.
class MASSFORM_EXPORT Vc3DDimPoint : public VcGroup {
public:
    explicit Vc3DDimPoint(uint32_t color = 0xFFFF, short lineType = 0);
    ~Vc3DDimPoint() override;
};
