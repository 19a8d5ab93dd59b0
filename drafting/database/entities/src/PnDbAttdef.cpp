// Attribute definitions and attributes: texts with further strings and a
// flag word that the library stores, copies, journals and files for the
// host.
#include "PnEntityForms.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

// Both name the entity base as theirs, as the text does: a kind test for
// the text answers no for them.
PN_IMPLEMENT_SERIAL(PnDbAttdef, PnDbEntity, 0)
PN_IMPLEMENT_SERIAL(PnDbAttrib, PnDbEntity, 0)

PnDbAttdef::PnDbAttdef() = default;

PnDbAttdef::PnDbAttdef(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer, const std::string& text,
                       PnDbTextStyleTableRecord* style, double height, double widthFactor,
                       short fill, double slant, double charGap, double lineGap, short adjust,
                       short boundType, double angle, short mirror, const std::string& s2,
                       const std::string& s3, const std::string& s1, short flag,
                       const PnGePoint& point)
    : PnDbText(owner, colour, ltype, width, scale, layer, text, style, height, widthFactor, fill,
               slant, charGap, lineGap, adjust, boundType, angle, mirror, point),
      m_s1(s1), m_s2(s2), m_s3(s3), m_nFlag(flag) {
    SetMBox();
}

PnDbObject& PnDbAttdef::SetDataFrom(const PnDbObject* other) {
    PnDbText::SetDataFrom(other);
    if (const auto* a = dynamic_cast<const PnDbAttdef*>(other)) {
        m_s1 = a->m_s1;
        m_s2 = a->m_s2;
        m_s3 = a->m_s3;
        m_nFlag = a->m_nFlag;
    }
    return *this;
}

PnDbObject* PnDbAttdef::_Copy() const {
    auto* copy = new PnDbAttdef;
    copy->SetDataFrom(this);
    return copy;
}

short PnDbAttdef::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbText::Explode(out, owner);
    return 1;
}

void PnDbAttdef::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (op != PnUndo::kEntGeometry)
        return;
    if (ar.IsStoring()) {
        WriteTextUndo(ar);
        ar << m_s1 << m_s2 << m_s3 << m_nFlag;
        return;
    }
    ReadTextUndo(ar);
    ar >> m_s1 >> m_s2 >> m_s3 >> m_nFlag;
    SetMBox();
}

Pelor::ErrorStatus PnDbAttdef::MdbSerialize(PnMdbFiler* filer) {
    PnDbText::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_s2);
        filer->SaveString(m_s3);
        filer->SaveString(m_s1);
        *filer << m_nFlag;
        return Pelor::eOk;
    }
    filer->LoadStringA(m_s2);
    filer->LoadStringA(m_s3);
    filer->LoadStringA(m_s1);
    *filer >> m_nFlag;
    SetMBox();
    return Pelor::eOk;
}

void PnDbAttdef::Serialize(PnArchive& ar) {
    PnDbText::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_s1 << m_s2 << m_s3 << m_nFlag;
        return;
    }
    ar >> m_s1 >> m_s2 >> m_s3 >> m_nFlag;
    SetMBox();
}

PnDbAttrib::PnDbAttrib() = default;

PnDbAttrib::PnDbAttrib(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer, const std::string& text,
                       PnDbTextStyleTableRecord* style, double height, double widthFactor,
                       short fill, double slant, double charGap, double lineGap, short adjust,
                       short boundType, double angle, short mirror, const std::string& s2,
                       const std::string& s1, short flag, const PnGePoint& point)
    : PnDbText(owner, colour, ltype, width, scale, layer, text, style, height, widthFactor, fill,
               slant, charGap, lineGap, adjust, boundType, angle, mirror, point),
      m_s1(s1), m_s2(s2), m_nFlag(flag) {
    SetMBox();
}

PnDbObject& PnDbAttrib::SetDataFrom(const PnDbObject* other) {
    PnDbText::SetDataFrom(other);
    if (const auto* a = dynamic_cast<const PnDbAttrib*>(other)) {
        m_s1 = a->m_s1;
        m_s2 = a->m_s2;
        m_nFlag = a->m_nFlag;
    }
    return *this;
}

PnDbObject* PnDbAttrib::_Copy() const {
    auto* copy = new PnDbAttrib;
    copy->SetDataFrom(this);
    return copy;
}

short PnDbAttrib::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbText::Explode(out, owner);
    return 1;
}

void PnDbAttrib::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (op != PnUndo::kEntGeometry)
        return;
    if (ar.IsStoring()) {
        WriteTextUndo(ar);
        ar << m_s1 << m_s2 << m_nFlag;
        return;
    }
    ReadTextUndo(ar);
    ar >> m_s1 >> m_s2 >> m_nFlag;
    SetMBox();
}

Pelor::ErrorStatus PnDbAttrib::MdbSerialize(PnMdbFiler* filer) {
    PnDbText::MdbSerialize(filer);
    if (filer->IsStoring()) {
        filer->SaveString(m_s2);
        filer->SaveString(m_s1);
        *filer << m_nFlag;
        return Pelor::eOk;
    }
    filer->LoadStringA(m_s2);
    filer->LoadStringA(m_s1);
    *filer >> m_nFlag;
    SetMBox();
    return Pelor::eOk;
}

void PnDbAttrib::Serialize(PnArchive& ar) {
    PnDbText::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_s1 << m_s2 << m_nFlag;
        return;
    }
    ar >> m_s1 >> m_s2 >> m_nFlag;
    SetMBox();
}
