#pragma once
#include "PnDimensionsPrivate.h"
// What the radius, diameter, angular and arc-length kinds share: the text
// box edges of their geometry, the end of loading, the text rebuilt after a
// transform, and the rubber band of a text being dragged.
#include <string>

#include "pnstore/PnEntityForms.h"
#include "pnshape/PnGeLine.h"
#include "pnshape/PnGePoint.h"
#include "pnstore/PnDbDimension.h"
#include "pnstore/PnDimRecords.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

namespace pndim {

// The four edges of a text box at lines[*lineCount] on.
void AppendBoxEdges(const PnGePoint* box, int* lineCount, PnGeLine* lines);
// The mean of the four corners, z 0.
PnGePoint BoxMiddle(const PnGePoint* box);
// The end of loading: the box.
void AfterLoad(PnDbDimension& dim);

// The text after a change of geometry: the value (an automatic text's),
// the size measured, the box laid out at the text angle and moved to the
// moved old middle (location 2 and 3) or the pick point, automatic limits
// from number + f times each deviation, the ratios, the position.
struct TextRebuild {
    std::string value;
    double number = 0.0;
    double factor = 1.0;
    short showUnit = 0;
    short unit = 0;
    short commas = 0;
    // Limits get separators when their old text had them (else commas).
    bool limitCommasFromOld = false;
    short horizontal = 0;
    short rightSide = 0;
    short innerSide = 0;
};
void RebuildText(PnDbDimension& dim, PsDimText& text, const TextRebuild& how,
                 const PnGePoint& movedMiddle, const PnGePoint& pick);

// The box corners and pick point of a text while it is dragged.
struct SavedText {
    SavedText(const PsDimText& text, const PnGePoint& pick);
    void Restore(PsDimText& text, PnGePoint& pick) const;
    PnGePoint box[4];
    PnGePoint pick;
};

// The curves of a preview into the rubber band, shown at once; the list's
// curves are the rubber band's or deleted afterwards.
void HandOverToRubberband(int nl, PnGeLine* lines, int na, PnGeArc* arcs, PnPtrList& others);
// The kind's geometry and (withBox) its text box drawn as the rubber band.
void ShowRubberband(const PnDbDimension& dim, bool withBox = true);

// The steps every one of these kinds takes alike, around its own fields
// (WriteOwn, ReadOwn) and its enquiry (Enquire).

// EnqDim: the enquiry on copies of the arrow symbol state, which stays.
template <class K>
short ScratchEnquiry(const K& k, int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,
                     PnPtrList& others, short& ext1, short& ext2, short mode) {
    short shown1 = k.symbolShown1, shown2 = k.symbolShown2;
    PnGeMatrix m1 = k.symbolXform1, m2 = k.symbolXform2;
    return k.Enquire(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode, shown1, shown2, m1,
                     m2);
}

// The archive record: the base's, then the kind's (z in a 3D model).
template <class K> void ArchiveRecord(K& k, PnArchive& ar) {
    k.PnDbDimension::Serialize(ar);
    const bool withZ = pnent::WithZ();
    if (ar.IsStoring()) {
        k.WriteOwn(ar, withZ);
        return;
    }
    k.ReadOwn(ar, withZ);
    AfterLoad(k);
}

// An arc's angles, radius and measured value under the matrix: turned with
// a rotation, mirrored (ends swapped) with a mirror, scaled with either;
// left as they are by a matrix that is neither.
void XformArc(const PnGeMatrix& m, double& startAngle, double& endAngle, double& radius,
              double& value);

// The extension and text offsets of an arc layout's attributes.
template <class Attr> Attr ExtensionAttr(const PnDbDimension& d) {
    Attr attr;
    attr.ExOffset = d.ExOffset();
    attr.ExExtension = d.ExExtension();
    attr.TextOffset = d.TextOffset();
    attr.LocFlag = d.LocFlag();
    return attr;
}

// The model database record: the base's, then the kind's with z.
template <class K> Pelor::ErrorStatus MdbRecord(K& k, PnMdbFiler* filer) {
    const Pelor::ErrorStatus status = k.PnDbDimension::MdbSerialize(filer);
    PnArchive& ar = *filer;
    if (ar.IsStoring()) {
        k.WriteOwn(ar, true);
        return status;
    }
    k.ReadOwn(ar, true);
    AfterLoad(k);
    return status;
}

// The journal's entity form: attributes and layer to the entity, the
// geometry as the base's record and the kind's (z in a 3D model).
template <class K> void UndoRecord(K& k, char op, PnArchive& ar) {
    if (op == PnUndo::kEntAttributes || op == PnUndo::kEntLayer) {
        k.PnDbEntity::UndoDataIO(op, ar, nullptr);
        return;
    }
    if (op != PnUndo::kEntGeometry)
        return;
    k.PnDbDimension::UndoDataIO(op, ar);
    const bool withZ = GfModel3D() != 0;
    if (ar.IsStoring()) {
        k.WriteOwn(ar, withZ);
        return;
    }
    k.ReadOwn(ar, withZ);
    k.SetMBox();
}

// SetDataFrom: the base's, then, from another of the kind, its own fields
// (copy) and the box.
template <class K, class Copy> PnDbObject& CopyFields(K& k, const PnDbObject* other, Copy copy) {
    k.PnDbDimension::SetDataFrom(other);
    const auto* src = dynamic_cast<const K*>(other);
    if (!src || src == &k)
        return k;
    copy(*src);
    k.SetMBox();
    return k;
}

template <class K> PnDbObject* CopyOf(const K& k) {
    auto* copy = new K;
    copy->SetDataFrom(&k);
    return copy;
}

} // namespace pndim

// The members every one of these kinds defines alike, around its own fields
// (WriteOwn, ReadOwn) and its enquiry (Enquire): the model database record,
// the journal's record, the copy, and the enquiries on scratch symbol state
// (EnqDim) and on the kind's own (EnqDim1).
#define PNDIM_KIND_FORMS(Kind)                                                                     \
    Pelor::ErrorStatus Kind::MdbSerialize(PnMdbFiler* filer) {                                     \
        return pndim::MdbRecord(*this, filer);                                                     \
    }                                                                                              \
    void Kind::UndoDataIO(char op, PnArchive& ar, void*) {                                         \
        pndim::UndoRecord(*this, op, ar);                                                          \
    }                                                                                              \
    PnDbObject* Kind::_Copy() const {                                                              \
        return pndim::CopyOf(*this);                                                               \
    }                                                                                              \
    short Kind::EnqDim(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,              \
                       PnPtrList& others, short& ext1, short& ext2, short mode) const {            \
        return pndim::ScratchEnquiry(*this, lineCount, arcCount, lines, arcs, others, ext1, ext2,  \
                                     mode);                                                        \
    }                                                                                              \
    short Kind::EnqDim1(int* lineCount, int* arcCount, PnGeLine* lines, PnGeArc* arcs,             \
                        PnPtrList& others, short& ext1, short& ext2, short mode) {                 \
        return Enquire(lineCount, arcCount, lines, arcs, others, ext1, ext2, mode, symbolShown1,   \
                       symbolShown2, symbolXform1, symbolXform2);                                  \
    }

// The same for a kind whose archive record is the base's and its own.
#define PNDIM_ARCHIVED_KIND_FORMS(Kind)                                                            \
    void Kind::Serialize(PnArchive& ar) {                                                          \
        pndim::ArchiveRecord(*this, ar);                                                           \
    }                                                                                              \
    PNDIM_KIND_FORMS(Kind)
