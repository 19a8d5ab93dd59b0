#pragma once
#include "PnModelLayer.h"
// A symbol instance (entity kind 10): places a symbol definition through a
// 2D affine matrix, kept together with the factors that build it (insertion
// point, scales, rotation in degrees) and an optional list of attribute
// entities of this placement. The instance draws, picks and snaps nothing of
// its own: it lends its placement and attributes to the definition's
// entities and puts the display surface back as it found it.
#include <cstdint>
#include <string>

#include "pnshape/PnGeMatrix.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbEntity.h"

class PnDbEntList;
class PnDbLayerTableRecord;
class PnDbStubManager;
class PnDbSymDefTableRecord;
class PnDbTextStyleTableRecord;
class PnGL;

class PNSTORE_EXPORT PnDbSymEnt : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbSymEnt)
public:
    // The key of the first attribute text in the user data.
    static constexpr const char* kAttribApp = "ACAD_ATTRIB";

    // Identity placement, no definition, no attribute list.
    PnDbSymEnt();
    // Placed by factors; the angle in radians (kept in degrees).
    PnDbSymEnt(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer,
               PnDbSymDefTableRecord* def, const PnGePoint& origin, double angleRadians, double sx,
               double sy);
    // Placed by a matrix; the factors are taken from it. The attribute list
    // (may be null) becomes the instance's.
    PnDbSymEnt(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer,
               PnDbSymDefTableRecord* def, const PnGeMatrix& matrix, PnDbEntList* attribs);
    // Leaves the definition's instance list; frees the attribute list.
    ~PnDbSymEnt() override;
    PnDbSymEnt(const PnDbSymEnt&) = delete;
    PnDbSymEnt& operator=(const PnDbSymEnt&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    PnDbObject* _Copy() const override;

    void SetMBox() override;
    int RectPick(int mode, PnGePoint& p1, PnGePoint& p2, PnGePoint& p3, int& count,
                 unsigned short** stretch) override;
    short CheckPointOnVtx(const PnGePoint&, double) override { return 0; }
    PnDbMetaFile* ConvertToMeta() override { return nullptr; }
    short Draw(PnGL* gl) override;
    short SkipDispWDI(PnGL* gl, short drawing) override;
    short SkipPickWDI(PnGL* gl) override;
    short IsOn(const PnGePoint& p, double tol) override;
    // The snapped point comes back in the owner's coordinates.
    short Osnap(PnGeMatrix m, PnGePoint* pts, int mode, double aperture, double& dist,
                int& kind) override;
    PeEntityType EntType() const override { return static_cast<PeEntityType>(10); }
    short _EntType() const override { return 10; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    // Copies of the definition's entities placed as this instance places
    // them; 0 without a definition.
    short Explode(PnObList& out, const PnDbObject* owner) override;
    // Op 2: the matrix and the seven factors.
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;
    short Draw3D(PnGL* gl) override;
    void EnqGeoEntities(PnPtrList& out) override;
    // Type 10 is the definition: definitions reach it this way.
    PnDbSymbolTableRecord* StyleOf(short recordType) const override;
    // Type 10 from the instance's definition: `to` (null too) is taken,
    // leaving from's instance list and joining to's.
    short ReplaceStyle(short recordType, const PnDbSymbolTableRecord* from,
                       PnDbSymbolTableRecord* to) override;

    // Redraws of a style change and of a layer update, passed to the
    // definition under the instance's placement.
    void DrawByStyle(PnDbSymbolTableRecord* style, int flags, PnGL* gl,
                     PnDbSymbolTableRecord* newStyle);
    void UpdateLayer(PnGL* gl, PnDbLayerTableRecord* layer);

    // Copies of the definition's plain entities (nested instances walked)
    // placed through m × this placement, appended; the caller owns them.
    void GetBaseEntities(PnObList& out, PnGeMatrix m) const;
    // The definition's closed outline placed as this instance places it; 1
    // when there is one.
    short EnqBoundary(PnPtrList& out) const;

    PnDbSymDefTableRecord* SymDef() const { return m_pSymDef; }
    const PnGePoint& Origin() const { return m_origin; }
    double RotAngle() const { return m_dAngle; }
    double ScaleX() const { return m_dScaleX; }
    double ScaleY() const { return m_dScaleY; }
    double ScaleZ() const { return m_dScaleZ; }
    const PnGeMatrix& Matrix() const { return m_matrix; }
    PnDbEntList* AttribList() const { return m_pAttribs; }
    // The path of the library table that holds the definition; empty for a
    // definition of the drawing itself.
    std::string Path() const;
    short IsExternal() const;
    void Get(PnGePoint& origin, double& angle, double& sx, double& sy) const;
    void Get(PnGePoint& origin, double& angle, double& sx, double& sy, double& sz) const;

    // The setters answer the previous value. With maintain, the instance
    // leaves the old definition's instance list and joins the new one's.
    PnDbSymDefTableRecord* SetSymDef(PnDbSymDefTableRecord* def, short maintain);
    PnGePoint SetOrigin(const PnGePoint& p);
    double SetRotAngle(double degrees);
    double SetScaleX(double s);
    double SetScaleY(double s);
    double SetScaleZ(double s);
    PnGeMatrix SetMatrix(const PnGeMatrix& m);
    // The factors only; the matrix stays.
    void _Set(const PnGePoint& origin, double degrees, double sx, double sy, double sz);
    // The factors, then the matrix from them; the angle in degrees.
    void Set(const PnGePoint& origin, double degrees, double sx, double sy, double sz);
    void UpdateMatrix();
    void UpdateFactor();

private:
    // Stores one factor and rebuilds the matrix; the old value.
    template <class T> T SetFactor(T& field, const T& value);
    // The instance's own display rules (display flag, the display mask of
    // its colour); -1 when the plain entity rule applies (mode -2, external).
    short OwnSkip(PnGL* gl) const;
    // U × (R × S) of an instance that is not along Z (the extrusion's
    // system, the turn, the three scales) and the origin through U.
    void ExtrusionPlacement(double urs[3][3], PnGePoint& origin) const;
    // The pieces of Draw and Draw3D.
    bool EntryChecks(PnGL* gl) const;
    bool InView(PnGL* gl) const;
    // Colour and line type resolved for the definition, owner colour flag
    // set as the symbol-drawing mode asks, the definition given them.
    void LendAttrib(PnGL* gl) const;
    void Compose2D(PnGL* gl) const;
    void Compose3D(PnGL* gl) const;
    void DrawAttribTexts(PnGL* gl);
    // The definition reference of both stored forms.
    void ResolveDef(const std::string& path, const std::string& name, std::int32_t handle,
                    bool archive, PnDbStubManager* filerHandles);

    PnDbSymDefTableRecord* m_pSymDef = nullptr;
    PnGeMatrix m_matrix;
    PnGePoint m_origin;
    double m_dScaleX = 1.0;
    double m_dScaleY = 1.0;
    double m_dScaleZ = 1.0;
    double m_dAngle = 0.0;
    PnDbEntList* m_pAttribs = nullptr;
};

// The attribute of the symbol definition that owns an entity (the instance
// drawing it lent it): by block resolves to it. False when the owner is no
// symbol definition.
PNSTORE_EXPORT bool GfSymDefAttrib(const PnDbObject* owner, PsAttrib& out);

// Where an attribute text of justification h, v with alignment points first
// and second is placed (at), and the style's adjust code for it.
PNSTORE_EXPORT short GfAttribAdjust(int h, int v, const PnGePoint& first, const PnGePoint& second,
                                    PnGePoint& at);
