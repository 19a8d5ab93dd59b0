#pragma once
#include "PnInteractionLayer.h"
// The selection set: one pick record per picked entity (the entity points
// back to it), with the part occurrence and matrix it was picked through,
// the nearest candidate of a point pick, the selection filter, highlighting,
// counts, the selection box, copy and cut, property changes, and the
// remembered previous selection.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGeTypes.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnListTemplate.h"
#include "pnstore/PnSelectFilter.h"
#include "pnstore/pnstore_export.h"

class PnDbEntList;
class PnDbEntity;
class PnDbHatch;
class PnDbHatchPatternTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbPart;
class PnDbPartData;
class PnGeCurve;
class PnDbTextStyleTableRecord;
struct PnDevPoint;
class PnEhBase;
class PnGL;
class PnObList;

struct PNSTORE_EXPORT PsPickEnt {
    PsPickEnt(PnDbEntity* entity = nullptr, std::uint16_t bits = 0, std::int16_t occurrence = 0,
              PnDbPart* part = nullptr, const PnGeMatrix* matrix = nullptr, POSITION pos = nullptr,
              std::uint16_t* extra = nullptr);
    ~PsPickEnt();
    PsPickEnt(const PsPickEnt&) = delete;
    PsPickEnt& operator=(const PsPickEnt&) = delete;

    PnDbEntity* m_pEntity;
    std::uint16_t m_nBits;
    std::int16_t m_nOccurrence;
    PnDbPart* m_pPart;
    PnGeMatrix m_matrix;
    POSITION m_pos;
    // Owned (new[]).
    std::uint16_t* m_pExtra;
};

class PNSTORE_EXPORT PnPickList {
public:
    PnPickList();
    // Lets go of every record without drawing (the entities stay, unpicked).
    virtual ~PnPickList();
    PnPickList(const PnPickList&) = delete;
    PnPickList& operator=(const PnPickList&) = delete;

    // 0 nothing done, 1 bits added to a record, 2 new record. A new record
    // takes over `extra`.
    int AddPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                      const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra);
    // 0 nothing done, 1 bits removed (still picked), 3 removed.
    int SubPickEntity(PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                      const PnGeMatrix& m, std::uint16_t bits, std::uint16_t* extra);
    // Add or remove; 1 when the selection changed. An extra array the list
    // does not take is freed.
    short AddOrSubPickEntity(short add, PnDbEntity* entity, const PnDbPart* part,
                             std::int16_t occurrence, const PnGeMatrix& m, std::int16_t bits,
                             std::int16_t partMode, std::uint16_t* extra);
    // The entity's record when it is picked through that part and occurrence.
    PsPickEnt* IsPickedEnt(const PnDbEntity* entity, const PnDbPart* part,
                           std::int16_t occurrence) const;
    // 1 when the entity was picked: it leaves the list and the model.
    short SubFreeEntity(PnDbEntity* entity);
    // Empties the list, redrawing each entity in `mode` (-9 own colours);
    // with `deleteEntities` they leave the model (journalled).
    void ClearPickList(short deleteEntities, std::int16_t mode);
    // Redraws every picked entity with the draw mode (-3 highlight, -9 own
    // colours), its pick record cleared around the draw; 1.
    short Draw(std::int16_t mode);
    // As Draw, on the given surface, scaled by the model's draw scale.
    short Print(std::int16_t mode, PnGL* gl);
    // Copies of the picked entities appended to `out` (which owns them);
    // with `cut` the originals leave the model and the list is emptied.
    void CopyEntList(PnObList& out, short cut);
    int GetCount() const { return m_records.GetCount(); }
    const PnListTemplate<PsPickEnt*>& Records() const { return m_records; }

    void InitPick() { m_cursor = m_records.GetHeadPosition(); }
    PnDbEntity* NextPickEntity();
    PnDbEntity* CurPickEntity() const;
    void SetCurPickPos(POSITION pos) { m_cursor = pos; }
    void SetMBox();
    void GetMBox(PnGePoint& min, PnGePoint& max) const {
        min = m_minPt;
        max = m_maxPt;
    }

    int GetCountGeoType() const;
    int GetCountTxtType() const { return CountType(6); }
    int GetCountHatType() const { return CountType(8); }
    int GetCountDimType() const { return CountType(7); }
    int GetCountSymType() const { return CountType(10); }
    int GetCountMlnType() const { return CountType(14); }
    int GetCountPartType() const { return CountType(13); }
    int GetCountFCSType() const { return CountType(11); }

    // The previous selection, remembered for the current model. An entity
    // that goes is dropped from it at once (it is never read again); the
    // rest is restored.
    void MakePrevPickList();
    void ClearPrevPickList();
    short RestorePrevPickList();
    std::size_t PrevPickCount() const { return m_prevLive.size(); }

    // The number of records, also shown by the host.
    int DisplaySelectNum();

    int CurrentPickFlag() const { return m_nPickFlags; }
    void SetPickFlag(int flags) { m_nPickFlags = flags; }
    void SetPickAddOption(int mode) { m_nPickFlags = (m_nPickFlags & ~0x3) | mode; }
    void SetPickScopeOption(int scope) { m_nPickFlags = (m_nPickFlags & ~0x100) | scope; }
    short IsLocalPick() const { return (m_nPickFlags & 0x100) ? 0 : 1; }
    int CurrentEntityMask() const { return m_nEntityMask; }
    void SetEntityMask(int mask) { m_nEntityMask = mask; }
    void SetEH(PnEhBase* eh) { m_pEH = eh; }
    PnEhBase* EH() const { return m_pEH; }
    void SetFilterFlag(short on) { m_bFilter = on; }
    short FilterFlag() const { return m_bFilter; }
    PnSelectFilter& Filter() { return m_filter; }
    PnDbEntity* LastRemovedEntity() const { return m_pLastRemoved; }

    // Property changes of every picked entity of the kinds concerned, each
    // journalled; `redraw` repaints them in place.
    void ChangeColor(std::int16_t colour, short redraw);
    // `which`: 0x1 line type, 0x8 scale, 0x10 width.
    void ChangeLtypeInfo(PnDbLinetypeTableRecord* linetype, double scale, double width,
                         short redraw, int which);
    // Pattern hatches; `which`: 0x1 pattern, 0x2 first value, 0x4 second.
    void ChangeHatchInfo(PnDbHatchPatternTableRecord* pattern, double first, double second,
                         short redraw, int which);
    // Gradient fills; `which`: 0x2 first value, 0x4 second.
    void ChangeGradientInfo(double first, double second, long option, int colour1, int colour2,
                            short redraw, int which);
    void ChangePointInfo(PePointType type, short redraw);
    // Texts: each property whose mask entry is set (0 style by name, 1
    // height, 2 width factor, 3 angle, 4 slant, 5 adjust, 6 mirror, 7 bound
    // type, 8 line gap, 9 character gap, 10 fill).
    void ChangeTextPropertyInfo(const std::string& styleName, double height, double widthFactor,
                                double angle, double slant, short adjust, short mirror,
                                short boundType, double& lineGap, double& charGap, short& fill,
                                const short mask[11], short redraw);
    // Texts take a copy of their style changed by the mask (0 height, 1
    // width factor, 2 slant, 3 character gap, 4 line gap, 5 fill, 6 bound
    // type, 7 adjust, 8 Latin font, 9 Korean font; 11 the text's angle, 12
    // its mirror).
    void ChangeTextStyleInfo(const PnDbTextStyleTableRecord& style, const std::string& name,
                             double angle, short mirror, const short mask[13], short redraw);

    // The nearest candidate of a point pick.
    void SetMinData(double dist, PnDbEntity* entity, const PnDbPart* part, std::int16_t occurrence,
                    const PnGeMatrix& m, std::int16_t bits);
    // 1 when dist is below the stored nearest distance.
    short IsGreaterThan(double dist) const { return m_dMinDist > dist ? 1 : 0; }
    void GetMinData(double& dist, PnDbEntity*& entity, PnDbPart*& part, std::int16_t& occurrence,
                    PnGeMatrix& m, std::int16_t& bits) const;
    void ResetMinData();

    // Point and area selection, fed with the host's pointer events and the
    // keywords and option buttons of its command bar.
    void Initialize(PnEhBase* eh, int mask, int flags, short localGlobal);
    void UIInitialize(PnEhBase* eh, int mask, int flags, short localGlobal);
    void InitMsg();
    short UIChangeOption(short remove, short global);
    void ShowOption(short show);
    // 1 handled, 0 not a token of the pick list.
    short ProcessToken(const char* token, short kind);
    // 0 the selection goes on, -1 it is finished (the handler was told).
    int SelectArea(const PnDevPoint& device, int button, int flags, int mask);
    // `point` a PnGePoint in the current part's coordinates.
    int SelectAreaButton(int flag, void* point, int button);
    int SelectAreaCore(PnGePoint& point, int button, double aperture);
    void SelectAreaMotion(const PnGePoint& point);
    void DrawRubberband();
    // Non-zero when the pick changed the selection.
    int PickEntity(PnGePoint& first, PnGePoint& second, int flags, double aperture);
    int PickEntityIn3D(PnGePoint& first, PnGePoint& second, int flags, double aperture);
    short GlobalPickEntity(int flags, int mask, PnGePoint* first, PnGePoint* second,
                           double aperture);
    short GlobalPickPart(int flags, PnGePoint* point, PnGePoint* unused, double aperture);
    short _GlobalPickPart(int flags, PnDbPart* part, PnDbPart* container, PnGeMatrix m,
                          PnGePoint* point, double aperture);
    short _OnePointPickLocalPart(int flags, PnDbPart* part, PnDbPart* container,
                                 std::int16_t occurrence, PnGeMatrix m, PnGePoint* point,
                                 double aperture);
    // Points and aperture into a shared part's own coordinates (unshared
    // content is in drawing coordinates already); 0 for a singular matrix.
    static short GfToSharedPartPoint(PnDbPart* part, PnGeMatrix* m, PnGePoint* point,
                                     double* aperture);
    static int GfToSharedPartPoints(PnDbPart* part, PnGeMatrix* m, int n, PnGePoint* points,
                                    double* aperture);
    // Set while a point or area pick searches: its redraws go to the view's
    // display.
    static inline short s_bPicking = 0;
    char ModeChar() const { return m_cMode; }
    short AreaKind() const { return m_nAreaKind; }
    const std::string& OptionLabel(int i) const { return m_optionLabels[i & 3]; }

    // Polygon selection: the entities of the current part inside the closed
    // polygon (mode 1 window) or inside or crossing it (mode 2). 0 for a
    // polygon refused (fewer than 3 points, more than kMaxPolygon, a point
    // that is not finite), else 1.
    static constexpr int kMaxPolygon = 100000;
    short PolygonPickEntity(int n, const PnGePoint* points, int mode);
    void PickEntList(PnDbEntList* list, int n, const PnGePoint* points, int mode);
    // The containment tests. A point on an edge is inside; a polygon of
    // fewer than 3 points or a point that is not finite leaves everything
    // outside (2).
    static void GfGetMinMax(int n, const PnGePoint* points, PnGePoint& min, PnGePoint& max);
    static short GfOverlapTest(PnGePoint minA, PnGePoint maxA, PnGePoint minB, PnGePoint maxB);
    static int GfPolygonInOut(int n, const PnGePoint* points, PnGePoint p);
    static short GfPolygonInOut(int n, const PnGePoint* points, int mode, const PnGeCurve* curve);
    static short GfPolygonInOut(int n, const PnGePoint* points, int mode, PnDbEntity* entity);
    static short PolygonInOut(int n, const PnGePoint* points, int mode, const PnDbHatch* hatch);
    static short IntersectWithPolygon(int n, const PnGePoint* points, const PnGeCurve* curve);
    static short IntersectWithPolygon(int n, const PnGePoint* points, PnDbEntity* entity,
                                      PnGePoint& representative);
    // 1 when the segment a-b crosses one of the edges before the last.
    static short SelfIntersect(int n, const PnGePoint* points, PnGePoint a, PnGePoint b);

    // Select all: by the entity mask (0 refused), one kind list, and by the
    // select-all criteria (kinds and colours) with or without them.
    short SelectAllEntity();
    void SelectEachEntity(PnDbPartData* data, short kind, short bits);
    void SelectAllCurPartEnt(short ignore, short redraw);
    void SelectAllEntList(PnDbEntList* list, short ignore, short redraw, short add);
    // The select-all kind index of an entity (tested at bit index mod 32).
    static int SelectAllKind(const PnDbEntity* entity);
    // The host fills these: kinds by bit, colours 0 to 259 by entry.
    std::uint32_t m_nSelectAllKinds = 0;
    std::uint8_t m_selectAllColors[260] = {};

    std::int32_t m_nPickFlags = 0x7fff;
    std::int32_t m_nEntityMask = 1;

    // Every pick list forgets the entity from its remembered selection (the
    // entities' gone hook calls it).
    static void EntityGone(const PnDbEntity* entity);

private:
    int CountType(int type) const;
    // Erases (-8) or draws (-9) one entity in place with its pick record
    // cleared around the call.
    void Repaint(const PsPickEnt* pick, std::int16_t mode, PnGL* gl);
    // The frame of the property changes: every picked entity `accept`
    // takes is changed; with `redraw` it is erased first (`erase`) and
    // drawn in `mode` after.
    void ChangeEach(short redraw, bool erase, std::int16_t mode,
                    const std::function<bool(const PnDbEntity*)>& accept,
                    const std::function<void(PnDbEntity*)>& change);
    void ForgetPrev(const PnDbEntity* entity);
    short Print(std::int16_t mode, PnGL* gl, bool scaled);

    // 'w' or 'c' announce the next area; 'n' none.
    char m_cMode = 'n';
    // 1 rectangle, 2 fence.
    short m_nAreaKind = 1;
    short m_bLocalGlobal = 0;
    std::string m_optionLabels[4];

    PnListTemplate<PsPickEnt*> m_records;
    PnSelectFilter m_filter;
    short m_bFilter = 0;
    PnEhBase* m_pEH = nullptr;
    POSITION m_cursor = nullptr;
    PnDbEntity* m_pLastRemoved = nullptr;
    PnGePoint m_minPt{3.4028234663852886e38, 3.4028234663852886e38, 0};
    PnGePoint m_maxPt{-3.4028234663852886e38, -3.4028234663852886e38, 0};
    const PnDbModel* m_pPrevModel = nullptr; // compared only
    // In pick order; `m_prevLive` holds those not gone since.
    std::vector<PnDbEntity*> m_prev;
    std::unordered_set<const PnDbEntity*> m_prevLive;
    // Every pick list, for the hook of entities that go.
    PnPickList* m_pNextList = nullptr;
    static PnPickList* s_pLists;
    double m_dMinDist = 1e50;
    PnDbEntity* m_pMinEntity = nullptr;
    PnDbPart* m_pMinPart = nullptr;
    std::int16_t m_nMinOccurrence = 0;
    PnGeMatrix m_minMatrix;
    std::int16_t m_nMinBits = 0;
};

PNSTORE_EXPORT extern PnPickList* gpPickList;
