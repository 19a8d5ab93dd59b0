/*
 * Keeps an embedded object in the drawing as an entity with a box in drawing coordinates and at
 * most one client item, whose rectangle is in device coordinates. Entity and item point at each
 * other, and the entity deletes its item, so both pointers have to change together. One record
 * form stores the item's number and looks it up in the current model's document, which must
 * already hold the items; the other carries the object's bytes and creates the item. Moves change
 * the box first and then derive the rectangle from it.
 */
#include "pnstore/PnDbOleEnt.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dvpaint/DvPaint.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModelLink.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnEntityModelLink.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPicturePrint.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbOleEnt, PnDbEntity, 0)

namespace {

// Null when there is no model, no link, or a host document of another kind; callers treat all
// three as having no place for items.
PnOleDocument* DocumentOf(const PnDbModel* model) {
    PnEntityModelLink* link = GfEntityModelLink();
    return model && link ? dynamic_cast<PnOleDocument*>(link->Document(model)) : nullptr;
}

PnDbModel* CurrentModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// May still be null when no view is open, so callers test the result.
PnGL* ViewSurface(PnGL* given) {
    if (given)
        return given;
    return gp && gp->m_pViewProvider ? gp->m_pViewProvider->ViewGL(0, 1) : nullptr;
}

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

} // namespace

// ---- the entity ----------------------------------------------------------

PnDbOleEnt::PnDbOleEnt() = default;

PnDbOleEnt::PnDbOleEnt(const PnDbObject* owner, std::int16_t colour,
                       const PnDbLinetypeTableRecord* ltype, double width, double scale,
                       const PnDbLayerTableRecord* layer, PnOleClientItem* item,
                       const PnGePoint& min, const PnGePoint& max)
    : PnDbEntity(owner, colour, ltype, width, scale, layer) {
    SetBox(min, max);
    if (item)
        Attach(item);
}

// Deleting the item also takes it off its document's list, through the item's destructor.
PnDbOleEnt::~PnDbOleEnt() {
    if (m_pItem) {
        m_pItem->m_pEntity = nullptr;
        m_pItem->Delete(true);
    }
}

// Does not release an item held before; callers clear that first. Where a link exists it hands out
// the item's number, so an item made with -1 gets a usable one here.
void PnDbOleEnt::Attach(PnOleClientItem* item) {
    m_pItem = item;
    if (!item)
        return;
    PnEntityModelLink* link = GfEntityModelLink();
    item->m_nItemNumber = link ? link->NextOleItemId(item->m_nItemNumber) : item->m_nItemNumber;
    item->m_pEntity = this;
}

void PnDbOleEnt::SetClientItem(PnOleClientItem* item) {
    // Without this test, setting the item already held would delete it and then attach the freed
    // pointer.
    if (item == m_pItem)
        return;
    // The item held before goes: nothing else owns it.
    if (m_pItem) {
        m_pItem->m_pEntity = nullptr;
        m_pItem->Delete(true);
    }
    m_pItem = nullptr;
    Attach(item);
}

// Takes a device rectangle (left, top, right, bottom) and makes the box follow it. The lower
// corner pairs entries 0 and 3, left and bottom, because the box has its low corner at the bottom.
// UpdateRect goes the other way.
void PnDbOleEnt::UpdateMinMax(const std::int32_t rect[4], PnGL* gl) {
    gl = ViewSurface(gl);
    if (!m_pItem || !gl)
        return;
    std::copy(rect, rect + 4, m_pItem->m_rect);
    PnGePoint lo;
    PnGePoint hi;
    gl->DCtoVDC(rect[0], rect[3], lo);
    gl->DCtoVDC(rect[2], rect[1], hi);
    SetBox(lo, hi);
}

void PnDbOleEnt::UpdateRect(PnGL* gl) {
    gl = ViewSurface(gl);
    if (!m_pItem || !gl)
        return;
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    long x = 0;
    long y = 0;
    gl->VDCtoDC(lo, x, y);
    m_pItem->m_rect[0] = static_cast<std::int32_t>(x);
    m_pItem->m_rect[3] = static_cast<std::int32_t>(y);
    gl->VDCtoDC(hi, x, y);
    m_pItem->m_rect[2] = static_cast<std::int32_t>(x);
    m_pItem->m_rect[1] = static_cast<std::int32_t>(y);
}

PnDbEntity* PnDbOleEnt::_Xform(const PnGeMatrix& m) {
    PnDbEntity::_Xform(m);
    UpdateRect();
    return nullptr;
}

// The object moves as a whole by delta in x and y; which point was picked makes no difference, and
// z is dropped.
short PnDbOleEnt::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(PnGeVector(delta.x, delta.y, 0.0)));
    return 1;
}

short PnDbOleEnt::Draw(PnGL* gl) {
    if (!m_pItem || !gl || gl->m_n3DMode)
        return 0;
    // An item being edited in place is left out, and 0 tells the caller that nothing was drawn.
    if (m_pItem->m_nState == PnOleClientItem::kActiveInPlace)
        return 0;
    DrawAttrib a;
    if (!PrepareDraw(gl, a))
        return 0;
    PnGePoint lo;
    PnGePoint hi;
    if (GfPictureBox(gl, *this, a.colour, lo, hi))
        return 1;
    if (gl->m_pDC) {
        long left = 0, bottom = 0, right = 0, top = 0;
        gl->VDCtoDC(lo, left, bottom);
        gl->VDCtoDC(hi, right, top);
        // The fill goes under the picture, so an item that has no picture to draw still shows as a
        // filled box.
        GfFillDeviceBox(gl, lo, hi, 0xFFFFFFu, 0);
        m_pItem->Draw(gl->m_pDC, static_cast<int>(left), static_cast<int>(top),
                      static_cast<int>(right), static_cast<int>(bottom));
    }
    if (a.colour == -3)
        GfDrawBoxMarks(gl, lo, hi, -3, true);
    return 1;
}

// ---- records -----------------------------------------------------------

void PnDbOleEnt::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    // The record does not say whether z is in it, so this must come out the same when writing and
    // when reading, or all later fields shift.
    const bool withZ = m_bUndoRecord || GfModel3D() != 0;
    PnGePoint c[2];
    if (ar.IsStoring()) {
        GetMBox(c[0], c[1]);
        // Just the number goes into this record; the object's storage is written with the
        // document's items by GfSerializeOleItems.
        ar << (m_pItem ? m_pItem->m_nItemNumber : std::int32_t(-1));
        for (const PnGePoint& p : c) {
            ar << p.x << p.y;
            if (withZ)
                ar << p.z;
        }
        return;
    }
    std::int32_t number = -1;
    ar >> number;
    for (PnGePoint& p : c) {
        ar >> p.x >> p.y;
        if (withZ)
            ar >> p.z;
        if (!Finite(p))
            throw PnArchiveException(PnArchiveException::badData, "object corner not finite");
    }
    SetBox(c[0], c[1]);
    PnOleDocument* doc = DocumentOf(CurrentModel());
    PnOleClientItem* item = number != -1 && doc ? doc->Find(number) : nullptr;
    // An item that another entity holds stays its own.
    if (item && item->m_pEntity && item->m_pEntity != this)
        item = nullptr;
    if (item && item != m_pItem) {
        SetClientItem(nullptr);
        // Linked by hand and not through Attach, which would give the item a new number and break
        // the match with the stored one.
        m_pItem = item;
        item->m_pEntity = this;
    }
}

Pelor::ErrorStatus PnDbOleEnt::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    PnArchive& ar = *filer;
    if (filer->IsStoring()) {
        // Without an item the fields are written empty (number -1).
        const PnOleClientItem empty(nullptr);
        const PnOleClientItem& item = m_pItem ? *m_pItem : empty;
        ar << item.m_flags[0] << item.m_flags[1];
        // The header has a fixed size and goes without a count, unlike the data after it.
        ar.Write(item.m_header.data(), static_cast<std::uint32_t>(item.m_header.size()));
        ar << static_cast<std::int32_t>(item.m_data.size());
        if (!item.m_data.empty())
            ar.Write(item.m_data.data(), static_cast<std::uint32_t>(item.m_data.size()));
        for (std::int32_t v : item.m_rect)
            ar << v;
        ar << (m_pItem ? item.m_nItemNumber : std::int32_t(-1));
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        filer->SavePoint(lo);
        filer->SavePoint(hi);
        return Pelor::eOk;
    }
    PnOleDocument* doc = DocumentOf(filer->Model());
    // Returns before the rest of the record is read, so the caller must not go on reading fields
    // from this position.
    if (!doc) {
        filer->NoteProblem("embedded objects without a document to hold them");
        return Pelor::eFailed;
    }
    // The fields are first read into an item that belongs to no document. If a read throws, the
    // pointer frees it, and neither the document's list nor the item held so far has changed.
    auto item = std::make_unique<PnOleClientItem>(nullptr);
    ar >> item->m_flags[0] >> item->m_flags[1];
    ar.ReadExact(item->m_header.data(), static_cast<std::uint32_t>(item->m_header.size()));
    std::int32_t n = 0;
    ar >> n;
    // The size is checked before the resize, so a bad count cannot ask for a huge or negative
    // allocation.
    if (n < 0 || n > kMaxData)
        throw PnArchiveException(PnArchiveException::badData, "object data size out of range");
    ar.CheckCount(static_cast<std::uint64_t>(n), 1, "object data");
    item->m_data.resize(static_cast<std::size_t>(n));
    if (n)
        ar.ReadExact(item->m_data.data(), static_cast<std::uint32_t>(n));
    for (std::int32_t& v : item->m_rect)
        ar >> v;
    std::int32_t number = -1;
    ar >> number;
    PnGePoint lo;
    PnGePoint hi;
    filer->LoadPoint(lo);
    filer->LoadPoint(hi);
    if (!Finite(lo) || !Finite(hi))
        throw PnArchiveException(PnArchiveException::badData, "object corner not finite");
    SetBox(lo, hi);
    // Needs header and data in place: it takes the draw aspect from one and the storage from the
    // other.
    item->ReadDWGOLEData();
    SetClientItem(nullptr);
    // Listed in the document now that it read whole.
    auto* listed = new PnOleClientItem(doc, number);
    listed->CreateCloneFrom(item.get());
    // CreateCloneFrom leaves out the rectangle, so it is copied separately.
    std::copy(std::begin(item->m_rect), std::end(item->m_rect), listed->m_rect);
    m_pItem = listed;
    listed->m_pEntity = this;
    return Pelor::eOk;
}

PnDbObject& PnDbOleEnt::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* o = dynamic_cast<const PnDbOleEnt*>(other);
    // Copying from itself must stop here, since the next step deletes the item that would be the
    // source.
    if (!o || o == this)
        return *this;
    SetClientItem(nullptr);
    PnOleDocument* doc = DocumentOf(CurrentModel());
    if (!doc || !o->m_pItem)
        return *this;
    // The entity gets an item of its own in the current document, with -1 standing in until Attach
    // numbers it. Sharing the source's item would have two entities delete it.
    auto* item = new PnOleClientItem(doc, -1);
    if (!item->CreateCloneFrom(o->m_pItem)) {
        item->Delete(true);
        return *this;
    }
    Attach(item);
    std::copy(std::begin(o->m_pItem->m_rect), std::end(o->m_pItem->m_rect), item->m_rect);
    return *this;
}

PnDbObject* PnDbOleEnt::_Copy() const {
    const PnGePoint origin(0.0, 0.0, 0.0);
    auto* copy = new PnDbOleEnt(Owner(), -1, nullptr, 0.0, 1.0, nullptr, nullptr, origin, origin);
    copy->SetDataFrom(this);
    // Without a document or a source item there is nothing to show, so the half-made copy is
    // deleted and the caller gets null.
    if (!copy->m_pItem) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void PnDbOleEnt::UndoDataIO(char op, PnArchive& ar, void* extra) {
    GeometryUndo(op, ar, extra);
}

void PnDbOleEnt::WriteGeometry(PnArchive& ar, bool) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    // z is written unconditionally here, unlike in Serialize; ReadGeometry must take the six
    // values in this order.
    ar << lo.x << lo.y << lo.z << hi.x << hi.y << hi.z;
}

void PnDbOleEnt::ReadGeometry(PnArchive& ar, bool) {
    PnGePoint lo;
    PnGePoint hi;
    ar >> lo.x >> lo.y >> lo.z >> hi.x >> hi.y >> hi.z;
    SetBox(lo, hi);
    UpdateRect();
}
