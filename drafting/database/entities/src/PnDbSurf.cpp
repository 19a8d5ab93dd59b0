#include "pnstore/PnDbSurf.h"

#include <string>

#include "pnstore/PnArchive.h"
#include "pnstore/PnBspInterface.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbSurf, PnDbEntity, 0)

PsSurf::~PsSurf() = default;
PnBspInterface::~PnBspInterface() = default;

PnDbSurf::PnDbSurf() = default;

PnDbSurf::PnDbSurf(const PnDbObject* owner, std::int16_t colour,
                   const PnDbLinetypeTableRecord* ltype, double width, double scale,
                   const PnDbLayerTableRecord* layer, PsSurf* record)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pSurf(record) {
    SetMBox();
}

PnDbSurf::~PnDbSurf() {
    delete m_pSurf;
}

PsSurf* PnDbSurf::MallocSurf(short kind) {
    if (kind != kPsTrimSurf && kind != kPsNurbC)
        return nullptr;
    if (!gp || (!gp->m_pBspInf && !gp->LoadBspInf()) || !gp->m_pBspInf)
        return nullptr;
    return kind == kPsTrimSurf ? gp->m_pBspInf->NewTrimSurf() : gp->m_pBspInf->NewNurbC();
}

void PnDbSurf::SetSurf(PsSurf* record) {
    m_pSurf = record;
    SetMBox();
}

void PnDbSurf::SetMBox() {
    if (!m_pSurf)
        return;
    PnGePoint lo;
    PnGePoint hi;
    m_pSurf->GetMBox(lo, hi);
    SetBox(lo, hi);
}

void PnDbSurf::ReadRecord(PnArchive& ar, short kind, bool mdb) {
    delete m_pSurf;
    m_pSurf = MallocSurf(kind);
    if (!m_pSurf) {
        // Reading on would take the record's bytes for the next object.
        std::string why = "surface records of kind " + std::to_string(kind);
        if (kind == kPsTrimSurf || kind == kPsNurbC)
            why += " need the B-spline library libpncurves.so, which cannot be loaded";
        else
            why += " are not known";
        throw PnArchiveException(PnArchiveException::badData, why.c_str());
    }
    if (mdb)
        m_pSurf->MdbSerialize(static_cast<PnMdbFiler*>(&ar));
    else
        m_pSurf->Serialize(ar);
    SetMBox();
}

void PnDbSurf::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // Files before version 2.3 number the kinds from 1.
    const bool shifted = !m_bUndoRecord && GfModelVersion() < 2.3;
    if (ar.IsStoring()) {
        const short kind = SurfType();
        ar << static_cast<std::int16_t>(shifted ? kind - 16 : kind);
        if (m_pSurf)
            m_pSurf->Serialize(ar);
        return;
    }
    std::int16_t kind = 0;
    ar >> kind;
    ReadRecord(ar, static_cast<short>(shifted ? kind + 16 : kind), false);
}

Pelor::ErrorStatus PnDbSurf::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        *filer << static_cast<std::int16_t>(SurfType());
        if (m_pSurf)
            m_pSurf->MdbSerialize(filer);
        return Pelor::eOk;
    }
    std::int16_t kind = 0;
    *filer >> kind;
    ReadRecord(*filer, kind, true);
    return Pelor::eOk;
}

PnDbObject& PnDbSurf::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* s = dynamic_cast<const PnDbSurf*>(other);
    if (!s || s == this)
        return *this;
    delete m_pSurf;
    m_pSurf = s->m_pSurf ? s->m_pSurf->Copy() : nullptr;
    return *this;
}

short PnDbSurf::Draw3D(PnGL* gl) {
    if (!m_pSurf || !gl)
        return 0;
    std::int16_t colour = Color();
    GetCurColor(colour);
    m_pSurf->Draw3D(gl, colour, LineType(), LineWidth(), LineScale(), Thickness(), Extrusion());
    return 1;
}

short PnDbSurf::Draw(PnGL* gl) {
    if (!m_pSurf || !gl)
        return 0;
    std::int16_t colour = Color();
    GetCurColor(colour);
    m_pSurf->Draw(gl, colour, LineType(), LineWidth(), LineScale(),
                  static_cast<long>(reinterpret_cast<std::intptr_t>(this)));
    return 1;
}

short PnDbSurf::IsOn(const PnGePoint& p, double tol) {
    if (!m_pSurf)
        return 0;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    if (p.x < lo.x - tol || p.y < lo.y - tol || p.x > hi.x + tol || p.y > hi.y + tol)
        return 0;
    return m_pSurf->IsOn(p, tol, Thickness(), Extrusion());
}

PnDbEntity* PnDbSurf::_Xform(const PnGeMatrix& m) {
    if (m_pSurf) {
        m_pSurf->Xform(m);
        SetMBox();
    }
    return nullptr;
}
