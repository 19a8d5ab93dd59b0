// Attribute definitions and attributes: texts with further strings and a
// flag word that the library stores, copies, journals and files for the
// host.
#include "pnstore/PnDbText.h"
#include "pnstore/PnUndo.h"

// Both name the entity base as theirs, as the text does: a kind test for
// the text answers no for them.
PN_IMPLEMENT_SERIAL(PnDbAttdef, PnDbEntity, 0)
PN_IMPLEMENT_SERIAL(PnDbAttrib, PnDbEntity, 0)

namespace {

// Ops 2 to 4 are the text's; the attribute classes journal nothing else.
bool TextOp(char op) {
    // Both UndoDataIO overrides drop any op outside these three before the archive is touched.
    // Widening the set changes what is written as well as what is read back, so both directions
    // must keep using this one test.
    return op == PnUndo::kEntGeometry || op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer;
}

// Builds a default T and fills it through SetDataFrom, so a field that SetDataFrom leaves out is
// lost in each copy. T comes from the static type of *this in the calling _Copy; a subclass
// without its own _Copy would be copied as its base. The new object passes to the caller.
template <class T> PnDbObject* CopyOf(const T& from) {
    auto* copy = new T;
    copy->SetDataFrom(&from);
    return copy;
}

} // namespace

PnDbAttdef::PnDbAttdef() = default;

// The strings arrive in the order s2, s3, s1, unlike the members. All are std::string, so swapped
// arguments still compile.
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
      m_s1(s1), m_s2(s2), m_s3(s3), m_nFlag(flag) {}

// The text part is copied first. If the source is not a PnDbAttdef, the cast gives null and the
// strings and flag keep their old values.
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
    return CopyOf(*this);
}

short PnDbAttdef::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbText::Explode(out, owner);
    return 1;
}

void PnDbAttdef::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (TextOp(op))
        PnDbText::UndoDataIO(op, ar, extra);
}

// The Mdb form takes the strings as s2, s3, s1, all other forms as s1, s2, s3. Data already stored
// depends on these orders, so neither list may be rearranged.
void PnDbAttdef::ExtraFields(PnArchive& ar, Form form) {
    if (form == Form::Mdb)
        FieldsIO(ar, form, {&m_s2, &m_s3, &m_s1}, m_nFlag);
    else
        FieldsIO(ar, form, {&m_s1, &m_s2, &m_s3}, m_nFlag);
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
      m_s1(s1), m_s2(s2), m_nFlag(flag) {}

// A PnDbAttdef source fails this cast too: only its text part is taken over, although it also has
// an m_s1, m_s2 and m_nFlag.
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
    return CopyOf(*this);
}

short PnDbAttrib::Explode(PnObList& out, const PnDbObject* owner) {
    PnDbText::Explode(out, owner);
    return 1;
}

void PnDbAttrib::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (TextOp(op))
        PnDbText::UndoDataIO(op, ar, extra);
}

// The order differs by form here as well: s2 before s1 for Mdb, s1 before s2 otherwise.
void PnDbAttrib::ExtraFields(PnArchive& ar, Form form) {
    if (form == Form::Mdb)
        FieldsIO(ar, form, {&m_s2, &m_s1}, m_nFlag);
    else
        FieldsIO(ar, form, {&m_s1, &m_s2}, m_nFlag);
}
