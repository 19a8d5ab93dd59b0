#pragma once
// The entity base of the viewer family. Every drawable thing (2D entities,
// 3D curves and surfaces, meshes, dimensions, the readers' own entities and
// the markup) derives from VcEntity through Vc2DEntity or Vc3DEntity, and
// views draw, pick, measure, transform and export entities only through the
// virtual operations below. A base body answers as an entity that does not
// support the operation: 1 (or null) means "not carried out" unless the
// comment says otherwise. Each exchange-format writer is one such operation.
//
// Entities are created with new and deleted by their owner (document,
// group, layer) through the virtual destructor; they are not copied by
// value, except field by field by the entity classes themselves (the
// protected copy members below).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <new>

#include "corvane/VcEntityTypes.h"
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPoint2D.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VcTMat.h"
#include "corvane/VsRecords2D.h"
#include "corvane/corvane_export.h"

class VcEntityPool;
class VcGL;
class VcWindowControl;
struct VS_3DARC;

// Entity attributes: line type (0 solid, 1 to 4 the dash styles, 101 and 102
// geometric pens with round and square ends), width in model units, and a
// colour value with red in the low byte. Packed: every entity holds one, and
// the gaps a double after a short leaves would cost a large drawing ten bytes
// an entity. Take the fields by value, not by address.
struct __attribute__((packed)) VS_ATTRIB {
    short lineType;
    double width;
    uint32_t color;
};

// The view in which a markup entity was drawn: its page, the tolerance and
// a copy of the view parameters of that moment.
struct VS_DBINFO {
    unsigned page;
    double tolerance;
    double clipDist;
    double scale;
    double initScale;
    double fitScale;
    int width;
    int height;
    double eyeFactor;
    VcPoint3D eye;
    VcPoint3D org;
    VcPoint3D upVec;
    VcPoint3D boxMin;
    VcPoint3D boxMax;
    VcPoint3D boxCenter;
};

// Name kinds of SetEntName: no name of its own (the default name is used),
// or a stored name.
inline constexpr short VD_EX_DEFAULTNAME = 0;
inline constexpr short VD_EX_USERNAME = 800;
// Buffers that receive an entity name hold this many bytes; stored names are
// cut to fit.
inline constexpr int VD_ENTNAME_SIZE = 256;

// The colour of an entity made without one (red 0, green 191, blue 191).
inline constexpr uint32_t VD_DEFAULT_ENTCOLOR = 0xBFBF00;

class CORVANE_EXPORT VcEntity {
public:
    // Each constructor takes a new identifier from the settings block's
    // counter. The attribute forms set the attributes through SetAttrib.
    VcEntity();
    explicit VcEntity(short type);
    VcEntity(short type, VS_ATTRIB attrib);
    VcEntity(short type, short lineType, double width, uint32_t color);
    // Frees the view record, the matrix and the name.
    virtual ~VcEntity();

    // Entities come from the heap, or from a pool that one load's entities
    // share (`new (pool) VcLine(...)`); either kind is deleted the same way.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void* operator new(std::size_t size, VcEntityPool& pool);
    static void* operator new(std::size_t, void* place) noexcept { return place; }
    static void operator delete(void* block) noexcept;
    static void operator delete(void* block, const std::nothrow_t&) noexcept;
    static void operator delete(void* block, VcEntityPool&) noexcept;
    static void operator delete(void*, void*) noexcept {}

    // Line type and width stored, the colour through SetColor; 0.
    virtual short SetAttrib(VS_ATTRIB& attrib);
    virtual short SetAttrib(short lineType, double width, uint32_t color);
    // Stores the colour; 0.
    virtual short SetColor(uint32_t color);
    // Recompute the box.
    virtual short SetMBox();
    // Copy the box out; the base leaves box untouched.
    virtual short GetMBox(VcMinMax* box);
    virtual short Draw(VcGL* gl);
    virtual short SaveAsSTEP(FILE* f, VcList* list, int& nextId);
    virtual short SaveAsRAW(FILE* f);
    // 3DS chunks: the offset after what was written (the base writes
    // nothing and gives offset back).
    virtual int32_t SaveAs3DS(FILE* f, int32_t offset, int& count);
    virtual int32_t SaveAs3DSMat(FILE* f, int32_t offset, int& count);
    virtual short SaveAsSTL(FILE* f);
    // Binary STL records to a file descriptor; count grows by the triangles.
    virtual short SaveAsSTLB(int handle, int& count);
    virtual short SaveAsVRML1(FILE* f);
    virtual short SaveAsVRML2(FILE* f);
    // The entity's records of the dvm file, little-endian.
    virtual short ExportToDVM(std::fstream& out);
    // Calls Draw; 0.
    virtual short DrawTransparency(VcGL* gl);
    // 0 when this entity matches other within tol; otherwise a word whose
    // bits tell the differences (1 for another type, and for every class
    // without a comparison of its own).
    virtual int32_t IsSame(VcEntity* other, VcGL* gl, double tol, unsigned char flag);
    virtual short DrawForPicking(VcGL* gl);
    // The entity (or member) with that identifier; the base gives itself.
    virtual VcEntity* GetSubEntity(unsigned id);
    virtual short Transform(VcTMat& m);
    // Sets *out to 0.0.
    virtual short GetCurvature(VcGL* gl, VcPoint2D p, double* out);
    virtual short Pick(VcGL* gl, short mode, VcPoint2D* p, VcPoint3D* out);
    virtual short HitTest(short mode, double tol, VcPoint2D* a, VcPoint2D* b, VcPoint2D* c,
                          double* best);
    // Non-zero when the entity may show in the view's window.
    virtual short IsClipped(VcGL* gl);
    virtual short GetProperty(VcGL* gl, VcString* text);
    // 0 in the base.
    virtual unsigned GetFacetProperty(VcGL* gl, VcPoint3D* points, VcString* text);
    // Sets *count to 0.
    virtual short Get3DArc(VS_3DARC* arc, short* count);
    virtual short Get3DLine(VcPoint3D* start, VcPoint3D* end);
    // Section by the plane a x + b y + c z + d = 0: kept pieces go to
    // results, section lines to lines. 0 in the base.
    virtual short Intersect(VcGL* gl, double* plane, VcList* results, VcList* lines);
    // Cut by a 2D fence polyline; lines may be null. 0 in the base.
    virtual short Multi_Intersect(VcGL* gl, VS_POLYLINE poly, VcList* results, VcList* lines);
    // Writes the entity's directory entries to dir and parameter lines to
    // param, advancing both sequence counters; gives the entity's directory
    // sequence number, 0 when nothing was written. The base writes nothing
    // and gives 1.
    virtual uint32_t ExportToIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                                  const char* status, uint32_t reserved);
    // 0 in the base.
    virtual short MakeMesh(VcGL* gl, double tolerance);
    virtual short MakeAproxPoly(double tolerance);
    // Adds the entity's surface and facet counts, area, volume and volume
    // moment to the running sums.
    virtual unsigned GetSurfaceInfo(int& surfaces, int& facets, double& area, double& volume,
                                    VcPoint3D* moment);
    // The member list of a container entity; null in the base.
    virtual VcList* GetEntList();
    // 0 in the base.
    virtual unsigned CalcLength(double tol, double& length);
    virtual unsigned GetCenterPt(VcPoint3D* a, VcPoint3D* b, VcPoint3D* c, VcPoint3D* center,
                                 double& radius);

    // A new view record of the view in which a markup is made (page,
    // drawing tolerance, a copy of the camera), owned by the entity in place
    // of any earlier one; 0, or 1 when no memory is left (no record then).
    short AddMarkupDB(unsigned page, double tolerance, const VcWindowControl& view);

    // The view record (markup entities only), or null; valid until it is
    // set again or the entity goes.
    VS_DBINFO* GetViewRecord() const;
    // Replaces the view record by a copy of record; null removes it.
    void SetViewRecord(const VS_DBINFO* record);
    // The entity's matrix: the identity unless one is set.
    const VcTMat& GetTMat() const;
    // Stores m; the identity releases what a matrix took.
    void SetTMat(const VcTMat& m);
    // The matrix to change in place (it takes its memory now).
    VcTMat& EditTMat();

    short GetEntType() const { return entType; }
    short SetEntType(short type);
    uint32_t GetID() const { return id; }
    short SetLayer(short layerNumber);
    short SetLineType(short lineType);
    short GetAttrib(VS_ATTRIB* out) const;
    short GetColor(uint32_t* out) const;

    // Kind 0 removes the name (0). Kind 800 stores a copy of name, cut to
    // VD_ENTNAME_SIZE - 1 characters (0; 1 for a null name, the entity then
    // has none). Any other kind warns the developer and changes nothing (0).
    short SetEntName(short kind, const char* text);
    // The stored name (kind 800) or the default name (kind 0) into buffer,
    // which holds VD_ENTNAME_SIZE bytes; 0, or 1 for a null buffer.
    short GetEntName(char* buffer) const;
    // The default name of the entity's type, e.g. "LINE3D[7]"; 0.
    static short SetDefaultEntName(const VcEntity* entity, char* buffer);

    // printf-style formatting appended to text; the entity writers build
    // their records with it. Pieces of any length are taken; numbers take the
    // C locale's form whatever locale the program runs under.
    static void AddBuffer(VcString& text, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // Every entity of a large file pays for each byte here: the fields fill
    // 40 bytes with the table of virtual functions and leave no gap.
    short entType = -1;
    uint8_t visible = 1;     // 1 = drawn, picked and exported; hiding sets 0
    uint8_t userFlag = 0;    // for the entity libraries' own use
    uint8_t transparent = 0; // non-zero: drawn in the transparent pass only

private:
    // Which of the name, the view record and the matrix the entity holds in
    // the side tables: few entities have any, and a pointer each in every
    // entity would cost them all.
    uint8_t held_ = 0;

public:
    short nameKind = VD_EX_DEFAULTNAME;
    short layer = 0;
    VS_ATTRIB attrib{0, 0.0, VD_DEFAULT_ENTCOLOR};
    float opacity = 1.0f;
    uint32_t id = 0;

    // The stored name, or null (always while nameKind is 0); valid until the
    // name is set again or the entity goes.
    const char* StoredName() const;

protected:
    // Field by field, for the entity classes' own copy members: the copy keeps
    // the identifier and owns copies of the name and the view record.
    VcEntity(const VcEntity& other);
    VcEntity& operator=(const VcEntity& other);

private:
    static constexpr uint8_t kNameHeld = 1, kViewHeld = 2, kMatrixHeld = 4;
    void KeepName(const char* text);
};

// A 2D point record of the 2D libraries.
struct VS_PNT {
    double x;
    double y;
};

// A 2D entity: the entity with a 2D box.
class CORVANE_EXPORT Vc2DEntity : public VcEntity {
public:
    Vc2DEntity();
    explicit Vc2DEntity(short type);
    Vc2DEntity(short type, VS_ATTRIB attrib);
    Vc2DEntity(short type, short lineType, double width, uint32_t color);
    ~Vc2DEntity() override;

    // The 2D box with z = 0 at both corners; 0.
    short GetMBox(VcMinMax* box) override;
    // 1 when the box overlaps the view's window, else 0.
    short IsClipped(VcGL* gl) override;
    short MakeAproxPoly(double tolerance) override;

    // 1 when the entity is caught by the delete box from low to high.
    virtual short EditForDeleteBox(VS_PNT low, VS_PNT high);
    // Moves by a 2D affine matrix (3 by 3, row-major).
    virtual short Move(double (*m)[3]);
    // A new entity moved by m, owned by the caller; null in the base.
    virtual Vc2DEntity* Copy(double (*m)[3]);

    // The same test as IsClipped.
    short CoarseMinMaxTest(VcGL* gl);

    // Answers of the 2D libraries' box containment tests.
    static const short VD_NULL_CONTAIN = 0;
    static const short VD_FULL_CONTAIN = 1;
    static const short VD_PART_CONTAIN = 2;

    VcPoint2D minPt{1e30, 1e30};
    VcPoint2D maxPt{-1e30, -1e30};

protected:
    Vc2DEntity(const Vc2DEntity& other) = default;
    Vc2DEntity& operator=(const Vc2DEntity& other) = default;
};

// A 3D entity: the entity with a 3D box.
class CORVANE_EXPORT Vc3DEntity : public VcEntity {
public:
    Vc3DEntity();
    explicit Vc3DEntity(short type);
    Vc3DEntity(short type, VS_ATTRIB attrib);
    Vc3DEntity(short type, short lineType, double width, uint32_t color);
    ~Vc3DEntity() override;

    // Copies the box; 0.
    short GetMBox(VcMinMax* box) override;
    // 1 when the box's bounding circle overlaps the view's window, else 0.
    short IsClipped(VcGL* gl) override;
    short MakeAproxPoly(double tolerance) override;

    VcMinMax mbox;

protected:
    Vc3DEntity(const Vc3DEntity& other) = default;
    Vc3DEntity& operator=(const Vc3DEntity& other) = default;
};

// The IGES line font pattern and colour number of an entity's attributes.
CORVANE_EXPORT short VgGetEntType(VcEntity* entity);
CORVANE_EXPORT short VgGetEntColor(VcEntity* entity);
