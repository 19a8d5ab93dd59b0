#pragma once
#include "PnEntitiesLayer.h"
// The base of the drawable drafting entities: attributes (colour, line type,
// width, line type scale), layer, bounding box, pick record, place in the
// owner's drawing order, flag byte, thickness and extrusion, with the
// virtual operations through which lists, the filer, the undo journal and
// picking reach every entity, and their base behaviour.

#include <cstdint>
#include <string>

#include "pnshape/PnArrayTemplate.h"
#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnshape/PnGeTypes.h"
#include "pnstore/PnDbObject.h"
#include "pnstore/PnObList.h"
#include "pnstore/PsAttrib.h"

class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbMetaFile;
class PnDbSymbolTableRecord;
class PnGL;
struct PsPickEnt;

class PNSTORE_EXPORT PnDbEntity : public PnDbObject {
    PN_DECLARE_SERIAL(PnDbEntity)
public:
    // Set while the undo journal writes or reads an entity's archive record:
    // the record then keeps every field exactly (doubles, z, thickness and
    // extrusion), whatever the stored archive form drops.
    static std::int16_t m_bUndoRecord;
    // Told of every entity that goes, so that weak references to it (snap
    // candidates, pick records, the remembered selection) are dropped before
    // its memory is reused; the interaction layer sets it at library load.
    using GoneHook = void (*)(const PnDbEntity* entity);
    static GoneHook m_pfnGone;

    // Flag byte: visible, extrusion +Z, model space, zero thickness.
    static constexpr std::uint8_t kVisible = 1;
    static constexpr std::uint8_t kNotExtruded = 2;
    static constexpr std::uint8_t kModelSpace = 4;
    static constexpr std::uint8_t kNoThickness = 8;

    // Colour -1, solid, width 0, scale 1, no layer; thickness the system's
    // current one.
    PnDbEntity();
    // A null layer means the system's current layer; the entity counts on it.
    PnDbEntity(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer);
    // Line type and layer by name in the current model (none when missing).
    PnDbEntity(const PnDbObject* owner, std::int16_t colour, const std::string& ltypeName,
               double width, double scale, const std::string& layerName);
    // Off its layer and out of the pick list.
    ~PnDbEntity() override;

    // Slots of the object base.
    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    // Slots of the entity, in their order.
    virtual void SetMBox();
    virtual int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                         unsigned short** stretch);
    virtual int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts, double tol,
                              short flag) const;
    virtual int IntersectWith(const PnDbEntity* other, int& count, PnGePoint* pts,
                              PnArrayTemplate<double>& params, PnArrayTemplate<double>& otherParams,
                              double tol, short flag) const;
    virtual short TwoPointPick(int mode, const PnGePoint& p1, const PnGePoint& p2, short& stretch,
                               double tol);
    virtual short HitTest(int mode, const PnGePoint& p1, const PnGePoint& p2, double& dist,
                          PnArrayTemplate<void*>& hits, double tol);
    virtual short GetHandlePoint(const PnGePoint& p, double tol);
    // Vertex mask of the point (curves: 1 start, 2 end), 0 for none.
    virtual short CheckPointOnVtx(const PnGePoint& p, double tol);
    virtual short GetOsnapPoints(short mode, const PnGePoint& p1, const PnGePoint& p2,
                                 PnArrayTemplate<PnGePoint>& pts, PnArrayTemplate<void*>& ents,
                                 double tol);
    virtual PnDbMetaFile* ConvertToMeta();
    // 0 when nothing was drawn.
    virtual short Draw(PnGL* gl);
    // 1 when the entity is not drawn (drawing 1) or not picked (drawing 0).
    virtual short SkipDispWDI(PnGL* gl, short drawing);
    virtual short SkipPickWDI(PnGL* gl);
    virtual void MoveStretchPointsAt(const PnArrayTemplate<int>& which, const PnGeVector& delta);
    virtual short IsOn(const PnGePoint& p, double tol);
    virtual short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                        int& kind);
    virtual PeEntityType EntType() const;
    // The MDB record code (line kind, arc kind, dimension kind, else the kind).
    virtual short _EntType() const;
    virtual short _Stretch(short which, const PnGeVector& delta, unsigned short* marks);
    // Transforms in place (null) or returns a replacement the caller installs.
    virtual PnDbEntity* _Xform(const PnGeMatrix& m);
    virtual short Explode(PnObList& out, const PnDbObject* owner);
    // The journal's data of op: 3 attributes, 4 layer (the base's); storing
    // writes it, loading journals the present state and restores.
    virtual void UndoDataIO(char op, PnArchive& ar, void* extra);
    virtual void Measure(std::string& text);
    virtual short Draw3D(PnGL* gl);
    virtual void SetElevation(double z, short relative);
    // Appends heap copies of the geometry (owned by the caller).
    virtual void EnqGeoEntities(PnPtrList& out);
    // After NewEntity made the entity for a record code: the kind the code
    // carries (line, arc or dimension kind). The base keeps its kind.
    virtual void SetFileCode(std::int16_t code);
    // The code of the entity's MDB record: _EntType, but the kind itself for
    // surfaces (16) and user-defined entities (1000).
    virtual std::int16_t MdbRecordCode() const;
    // A user-defined entity's proxy, which takes its place while it is
    // written (null: the entity is written as itself).
    virtual PnDbEntity* MakeProxyEntity();
    // The style record of that type the entity uses (6 text style, 7
    // dimension style, 8 hatch pattern, 14 multi-line style); null for none.
    virtual PnDbSymbolTableRecord* StyleOf(short recordType) const;
    // Uses `to` where it used the style `from` of that type; 1 when it did.
    virtual short ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                               PnDbSymbolTableRecord* to);

    // Attributes.
    std::int16_t Color() const { return m_attrib.color; }
    // The previous colour; journals op 3 first when asked.
    std::int16_t SetColor(std::int16_t colour, short journal);
    PnDbLinetypeTableRecord* LineType() const { return m_attrib.linetype; }
    short SetLineType(const PnDbLinetypeTableRecord* ltype, short journal);
    double LineWidth() const { return m_attrib.width; }
    short SetLineWidth(double width, short journal);
    double LineScale() const { return m_attrib.scale; }
    short SetLineScale(double scale, short journal);
    const PsAttrib& Attrib() const { return m_attrib; }
    short SetAttrib(const PsAttrib& attrib, short journal);
    PnDbLayerTableRecord* Layer() const { return m_pLayer; }
    // Stores the layer only (its count is the layer's business); journals op
    // 4 first when asked.
    short SetLayer(const PnDbLayerTableRecord* layer, short journal);
    short SetLineType(const std::string& name, short journal);
    short SetLayer(const std::string& name, short journal);
    // BYLAYER colour and line type replaced by the layer's (journals op 3).
    void ModAttribByLayer(short journal);
    // "BYLAYER", "BYOWNER", the record's name or "SOLID".
    void LineType(std::string& name) const;
    // The name of the line type really drawn (by layer and owner resolved).
    void _LineType(std::string& name) const;
    // The layer's name, empty without one.
    void Layer(std::string& name) const;

    // The colour index that draws: the picked highlight, by owner, by layer.
    void GetCurColor(std::int16_t& c) const;
    // The entity's own colour resolved by owner (9 without one) and layer.
    void _GetCurColor(std::int16_t& c) const;
    void GetCurLinetype(PnDbLinetypeTableRecord*& ltype) const;
    void GetCurWidth(double& width) const;
    void GetCurColorLinetype(std::int16_t& c, PnDbLinetypeTableRecord*& ltype) const;
    // 1 when the box cannot be seen on the surface.
    short BoxOutTest(PnGL* gl) const;
    // Not visible or on a layer that is off.
    short SkipDisp() const;
    short DrawAsPoint(PnGL*, short) const { return 0; }
    short BoxIntersectWith(const PnDbEntity*, int&, PnGePoint*, double, short) const { return 0; }
    // The two entities each through its matrix (copies made when a matrix is
    // not the identity), after the system's box pre-test when it asks.
    int IntersectWith(const PnGeMatrix& m1, const PnDbEntity* other, const PnGeMatrix& m2,
                      int& count, PnGePoint* pts, double tol, short flag) const;

    void GetMBox(PnGePoint& min, PnGePoint& max) const {
        min = m_minPt;
        max = m_maxPt;
    }
    void SetBox(const PnGePoint& min, const PnGePoint& max) {
        m_minPt = min;
        m_maxPt = max;
    }
    PsPickEnt* PickEnt() const { return m_pPickEnt; }
    void SetPickEnt(PsPickEnt* pick) { m_pPickEnt = pick; }
    POSITION OrderPos() const { return m_orderPos; }
    void SetOrderPos(POSITION pos) { m_orderPos = pos; }
    std::uint8_t EntFlags() const { return m_nFlags; }
    void SetEntFlags(std::uint8_t flags) { m_nFlags = flags; }
    short Visible() const { return (m_nFlags & kVisible) ? 1 : 0; }
    void SetVisible(short on);
    double Thickness() const { return m_dThickness; }
    void SetThickness(double t);
    const PnGeVector& Extrusion() const { return m_extrusion; }
    void SetExtrusion(const PnGeVector& v);

    // _Copy added to the owner (the current part's data for null).
    PnDbEntity* Copy(const PnDbObject* owner) const;
    // A transformed copy (the replacement when the transform gives one);
    // null when copying fails. XformCopy adds it as Copy does.
    PnDbEntity* _XformCopy(const PnGeMatrix& m) const;
    PnDbEntity* XformCopy(const PnGeMatrix& m, const PnDbObject* owner) const;
    // Journals op 2 with the matrix, then _Xform.
    PnDbEntity* Xform(const PnGeMatrix& m);
    // Journals op 2, then _Stretch.
    short Stretch(short which, const PnGeVector& delta, unsigned short* marks);
    // Takes other's place (handle, user data, attributes, layer, box, owner,
    // order position); with null, lets all of them go.
    void InitMiscData(PnDbEntity* other);

protected:
    // The journal of the current model (null when none records).
    static void Journal(char op, PnDbEntity* entity, void* extra);
    // The entity that holds the list owning this one (a part instance or an
    // entity), or null.
    const PnDbEntity* Holder() const;
    // By owner (the caller's value or each owner's own) and by layer.
    void ResolveColor(std::int16_t& c, bool own) const;
    // Journals op 2 when asked (the geometry setters' flag).
    void JournalGeometry(short journal);
    // The class's geometry as the archive and the journal hold it (z when
    // asked); the base has none.
    virtual void WriteGeometry(PnArchive& ar, bool withZ) const;
    virtual void ReadGeometry(PnArchive& ar, bool withZ);
    // Writes or reads the geometry form.
    void GeometryForm(PnArchive& ar, bool withZ);
    // Op 2 through the geometry form (with z); other ops to the base's.
    void GeometryUndo(char op, PnArchive& ar, void* extra);
    // Colour (the surface's owner colour when it applies), line type and
    // width that draw.
    struct DrawAttrib {
        std::int16_t colour = 0;
        PnDbLinetypeTableRecord* ltype = nullptr;
        double width = 0.0;
    };
    DrawAttrib DrawAttributes(const PnGL* gl) const;
    // Steps 2 to 5 of drawing: filters, out of view test and attributes;
    // false when nothing is to be drawn. boxTest false skips the view test.
    bool PrepareDraw(PnGL* gl, DrawAttrib& out, bool boxTest = true);

private:
    PnGePoint m_minPt;
    PnGePoint m_maxPt;
    PsAttrib m_attrib;
    PnDbLayerTableRecord* m_pLayer = nullptr;
    PsPickEnt* m_pPickEnt = nullptr;
    POSITION m_orderPos = nullptr;
    std::uint8_t m_nFlags = 0xFF;
    double m_dThickness = 0.0;
    PnGeVector m_extrusion{0.0, 0.0, 1.0};
};

// 1 while an instance has its definition drawn in 3D: the entity box test
// then maps boxes through the surface's matrix.
PNSTORE_EXPORT extern int gvSymEnt3DDraw;

// Points scaled by sx, sy about base in x and y (z kept).
PNSTORE_EXPORT void GfScalePoints(double sx, double sy, const PnGePoint& base, int n,
                                  PnGePoint* points);
// One point scaled so; z is 0.
PNSTORE_EXPORT PnGePoint GfScalePoint(double sx, double sy, const PnGePoint& base, PnGePoint p);
// The empty box of an entity: min above max.
PNSTORE_EXPORT PnGePoint GfEmptyBoxMin();
PNSTORE_EXPORT PnGePoint GfEmptyBoxMax();
// Widens the box min, max to hold p in x, y and z.
PNSTORE_EXPORT void GfWidenBox(PnGePoint& min, PnGePoint& max, const PnGePoint& p);
// True while OpenGL draws in the colour (-5 always goes to the painting
// layer).
PNSTORE_EXPORT bool GfGLDraws(std::int16_t colour);
