#pragma once
#include "PnTablesLayer.h"
// The viewing tables of a model: user coordinate systems (an origin and two
// axes), named views (a saved camera) and viewports (the window layout,
// camera, grid and snap, with the active viewport "*ACTIVE"). Plain data
// with accessors, copies and both serial forms; none of them merges.
//
// Archive points hold z only in 3D models; MDB points always do.
#include <cstdint>
#include <string>

#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeVector.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnProblemReport.h"

class PNSTORE_EXPORT PnDbUCSTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbUCSTableRecord)
public:
    explicit PnDbUCSTableRecord(const PnDbObject* owner = nullptr,
                                const std::string& name = std::string(),
                                const PnGePoint& origin = PnGePoint::kOrigin,
                                const PnGeVector& xDir = PnGeVector::kXAxis,
                                const PnGeVector& yDir = PnGeVector::kYAxis);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    PnGePoint Origin() const { return m_origin; }
    PnGeVector XDir() const { return m_xDir; }
    PnGeVector YDir() const { return m_yDir; }
    void SetOrigin(const PnGePoint& p) { m_origin = p; }
    void SetXDir(const PnGeVector& v) { m_xDir = v; }
    void SetYDir(const PnGeVector& v) { m_yDir = v; }

    // Axes that are not perpendicular (|x . y| at or above the tolerance)
    // are made so before they are stored: x keeps its direction, y loses its
    // part along x, both become unit length; axes without a direction
    // between them become the unit x and y axes. 1 when anything changed.
    short MakeAxesPerpendicular();

private:
    PnGePoint m_origin;
    PnGeVector m_xDir;
    PnGeVector m_yDir;
};

class PNSTORE_EXPORT PnDbUCSTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbUCSTable)
public:
    explicit PnDbUCSTable(const PnDbObject* owner = nullptr);

    // "__GL" is added after loading when missing.
    void Serialize(PnArchive& ar) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Adds "__GL" (origin, unit x and y); it does not become current.
    void Init(const std::string& name) override;
    // What the last write changed (axes made perpendicular), for the user.
    const PnProblemReport& SaveReport() const { return m_report; }

private:
    void AddGlobal();
    int MakeAxesPerpendicular();

    PnProblemReport m_report;
};

class PNSTORE_EXPORT PnDbViewTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbViewTableRecord)
public:
    explicit PnDbViewTableRecord(const PnDbObject* owner = nullptr,
                                 const std::string& name = std::string(),
                                 const PnGePoint& center = PnGePoint::kOrigin,
                                 const PnGePoint& target = PnGePoint::kOrigin,
                                 const PnGeVector& dir = PnGeVector::kZAxis, double twist = 0.0,
                                 double lensLength = 1.0, double frontClip = 1.0,
                                 double backClip = -1.0, double height = 1.0, double width = 1.0,
                                 char flag = 0, char flag2 = 0, std::int16_t viewMode = 0);

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    PnGePoint Center() const { return m_center; }
    PnGePoint Target() const { return m_target; }
    PnGeVector Dir() const { return m_dir; }
    double Twist() const { return m_dTwist; }
    double LensLength() const { return m_dLensLength; }
    double FrontClip() const { return m_dFrontClip; }
    double BackClip() const { return m_dBackClip; }
    double Height() const { return m_dHeight; }
    double Width() const { return m_dWidth; }
    char Flag() const { return m_nFlag; }
    char Flag2() const { return m_nFlag2; }
    std::int16_t ViewMode() const { return m_nViewMode; }
    void SetCenter(const PnGePoint& p) { m_center = p; }
    void SetTarget(const PnGePoint& p) { m_target = p; }
    void SetDir(const PnGeVector& v) { m_dir = v; }
    void SetTwist(double v) { m_dTwist = v; }
    void SetLensLength(double v) { m_dLensLength = v; }
    void SetFrontClip(double v) { m_dFrontClip = v; }
    void SetBackClip(double v) { m_dBackClip = v; }
    void SetHeight(double v) { m_dHeight = v; }
    void SetWidth(double v) { m_dWidth = v; }
    void SetFlag(char v) { m_nFlag = v; }
    void SetFlag2(char v) { m_nFlag2 = v; }
    void SetViewMode(std::int16_t v) { m_nViewMode = v; }

private:
    void SerializeBody(PnArchive& ar, bool mdb);

    PnGePoint m_center;
    PnGePoint m_target;
    PnGeVector m_dir;
    double m_dTwist;
    double m_dLensLength;
    double m_dFrontClip;
    double m_dBackClip;
    double m_dHeight;
    double m_dWidth;
    char m_nFlag;
    char m_nFlag2;
    std::int16_t m_nViewMode;
};

class PNSTORE_EXPORT PnDbViewTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbViewTable)
public:
    explicit PnDbViewTable(const PnDbObject* owner = nullptr);
    void Serialize(PnArchive& ar) override;
    // Object part, u32 count and the record bodies; no current record.
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
};

// The values of a viewport, in the order the constructor and Set take them.
struct PNSTORE_EXPORT PsVPortData {
    char flag = 0;
    PnGePoint ll;
    PnGePoint ur;
    PnGePoint snapBase;
    double snapDist[2] = {0.0, 0.0};
    double gridDist[2] = {0.0, 0.0};
    PnGePoint center;
    PnGeVector viewDir = PnGeVector::kZAxis;
    PnGePoint target;
    double viewTwist = 0.0;
    double viewHeight = 1.0;
    std::int16_t viewMode = 0;
    std::int16_t zoomPerc = 0;
    std::int16_t fastZoom = 0;
    std::int16_t ucsIcon = 0;
    double aspect = 1.0;
    double backClip = -1.0;
    double frontClip = 1.0;
    std::int16_t gridMode = 0;
    double lensLength = 1.0;
    std::int16_t snapIsoPair = 0;
    std::int16_t snapMode = 0;
    double snapRot = 0.0;
    std::int16_t snapStyle = 0;
};

class PNSTORE_EXPORT PnDbVPortTableRecord : public PnDbSymbolTableRecord {
    PN_DECLARE_SERIAL(PnDbVPortTableRecord)
public:
    explicit PnDbVPortTableRecord(const PnDbObject* owner = nullptr,
                                  const std::string& name = std::string(),
                                  const PsVPortData& data = PsVPortData());

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    const PsVPortData& Data() const { return m_data; }
    void Set(const PsVPortData& data) { m_data = data; }

    char Flag() const { return m_data.flag; }
    PnGePoint LL() const { return m_data.ll; }
    PnGePoint UR() const { return m_data.ur; }
    PnGePoint SnapBase() const { return m_data.snapBase; }
    void GetSnapDist(double* xy) const;
    void GetGridDist(double* xy) const;
    PnGePoint Center() const { return m_data.center; }
    PnGeVector ViewDir() const { return m_data.viewDir; }
    PnGePoint Target() const { return m_data.target; }
    double ViewTwist() const { return m_data.viewTwist; }
    double ViewHeight() const { return m_data.viewHeight; }
    std::int16_t ViewMode() const { return m_data.viewMode; }
    std::int16_t ZoomPerc() const { return m_data.zoomPerc; }
    std::int16_t FastZoom() const { return m_data.fastZoom; }
    std::int16_t UcsIcon() const { return m_data.ucsIcon; }
    double Aspect() const { return m_data.aspect; }
    double BackClip() const { return m_data.backClip; }
    double FrontClip() const { return m_data.frontClip; }
    std::int16_t GridMode() const { return m_data.gridMode; }
    double LensLength() const { return m_data.lensLength; }
    std::int16_t SnapIsoPair() const { return m_data.snapIsoPair; }
    std::int16_t SnapMode() const { return m_data.snapMode; }
    double SnapRot() const { return m_data.snapRot; }
    std::int16_t SnapStyle() const { return m_data.snapStyle; }

    void SetFlag(char v) { m_data.flag = v; }
    void SetSnapBase(const PnGePoint& p) { m_data.snapBase = p; }
    void SetSnapDist(const double* xy);
    void SetGridDist(const double* xy);
    void SetCenter(const PnGePoint& p) { m_data.center = p; }
    void SetViewDir(const PnGeVector& v) { m_data.viewDir = v; }
    void SetTarget(const PnGePoint& p) { m_data.target = p; }
    void SetViewTwist(double v) { m_data.viewTwist = v; }
    void SetViewHeight(double v) { m_data.viewHeight = v; }
    void SetViewMode(std::int16_t v) { m_data.viewMode = v; }
    void SetZoomPerc(std::int16_t v) { m_data.zoomPerc = v; }
    void SetFastZoom(std::int16_t v) { m_data.fastZoom = v; }
    void SetUcsIcon(std::int16_t v) { m_data.ucsIcon = v; }
    void SetAspect(double v) { m_data.aspect = v; }
    void SetBackClip(double v) { m_data.backClip = v; }
    void SetFrontClip(double v) { m_data.frontClip = v; }
    void SetGridMode(std::int16_t v) { m_data.gridMode = v; }
    void SetLensLength(double v) { m_data.lensLength = v; }
    void SetSnapIsoPair(std::int16_t v) { m_data.snapIsoPair = v; }
    void SetSnapMode(std::int16_t v) { m_data.snapMode = v; }
    void SetSnapRot(double v) { m_data.snapRot = v; }
    void SetSnapStyle(std::int16_t v) { m_data.snapStyle = v; }

private:
    void SerializeBody(PnArchive& ar, bool mdb);

    PsVPortData m_data;
};

class PNSTORE_EXPORT PnDbVPortTable : public PnDbSymbolTable {
    PN_DECLARE_SERIAL(PnDbVPortTable)
public:
    explicit PnDbVPortTable(const PnDbObject* owner = nullptr);
    void Serialize(PnArchive& ar) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // "*ACTIVE", current; meant for a new, empty table.
    void Init(const std::string& name) override;
};
