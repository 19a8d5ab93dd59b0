#include "pnstore/PnDbOleEnt.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"
#include "pnshape/GfGeometry.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnPicturePrint.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbOleEnt, PnDbEntity, 0)

namespace {

PnOleDocument* DocumentOf(const PnDbModel* model) {
    return model ? dynamic_cast<PnOleDocument*>(model->Document()) : nullptr;
}

PnDbModel* CurrentModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

PnGL* ViewSurface(PnGL* given) {
    if (given)
        return given;
    return gp && gp->m_pViewProvider ? gp->m_pViewProvider->ViewGL(0, 1) : nullptr;
}

bool Finite(const PnGePoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The presentation an object's storage keeps for when it cannot run: the
// data of its first "OlePres" stream, with the clipboard format (3 a
// metafile, 8 a device-independent bitmap, 14 an enhanced metafile); false
// when the bytes are no storage or keep none.
bool PresentationOf(const std::vector<std::uint8_t>& bytes, std::uint32_t& format,
                    std::vector<std::uint8_t>& out) {
    GsfInput* in = gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (!in)
        return false;
    GsfInfile* ole = gsf_infile_msole_new(in, nullptr);
    g_object_unref(in);
    if (!ole)
        return false;
    std::vector<std::uint8_t> stream;
    for (int i = 0; i < gsf_infile_num_children(ole) && stream.empty(); ++i) {
        const char* name = gsf_infile_name_by_index(ole, i);
        if (!name || !std::strstr(name, "OlePres"))
            continue;
        GsfInput* child = gsf_infile_child_by_index(ole, i);
        const gsf_off_t size = child ? gsf_input_size(child) : 0;
        if (size > 0 && size <= PnDbOleEnt::kMaxData) {
            stream.resize(static_cast<std::size_t>(size));
            if (!gsf_input_read(child, static_cast<std::size_t>(size), stream.data()))
                stream.clear();
        }
        if (child)
            g_object_unref(child);
    }
    g_object_unref(ole);
    // Format marker and id, the target device, aspect, index, advise
    // flags, a reserved word, width, height, then the counted data.
    std::size_t at = 0;
    auto u32 = [&](std::uint32_t& v) {
        if (stream.size() - at < 4)
            return false;
        v = dvp::LoadLE<std::uint32_t>(stream.data() + at);
        at += 4;
        return true;
    };
    std::uint32_t marker = 0, device = 0, skip = 0, size = 0;
    if (!u32(marker) || (marker != 0xFFFFFFFFu && marker != 0xFFFFFFFEu) || !u32(format) ||
        !u32(device) || device < 4 || device - 4 > stream.size() - at)
        return false;
    at += device - 4;
    for (int k = 0; k < 6; ++k)
        if (!u32(skip))
            return false;
    if (!u32(size) || size > stream.size() - at)
        return false;
    out.assign(stream.begin() + static_cast<std::ptrdiff_t>(at),
               stream.begin() + static_cast<std::ptrdiff_t>(at + size));
    return true;
}

// A bitmap file of a device-independent bitmap: the 14-byte file header
// that says where its pixels start, before the bitmap.
std::vector<std::uint8_t> BitmapFile(const std::vector<std::uint8_t>& dib) {
    if (dib.size() < 40)
        return {};
    const std::uint32_t header = dvp::LoadLE<std::uint32_t>(dib.data());
    const std::uint16_t bits = dvp::LoadLE<std::uint16_t>(dib.data() + 14);
    const std::uint32_t used = dvp::LoadLE<std::uint32_t>(dib.data() + 32);
    if (header < 40 || header > dib.size())
        return {};
    const std::uint32_t palette = bits <= 8 ? 4 * (used ? std::min(used, 256u) : (1u << bits)) : 0;
    std::vector<std::uint8_t> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    dvp::StoreLE<std::uint32_t>(file.data() + 2, static_cast<std::uint32_t>(file.size()));
    dvp::StoreLE<std::uint32_t>(file.data() + 10, 14 + header + palette);
    std::memcpy(file.data() + 14, dib.data(), dib.size());
    return file;
}

} // namespace

// ---- items -------------------------------------------------------------

PnOleClientItem::PnOleClientItem(PnOleDocument* document, int number)
    : m_nItemNumber(number), m_pDocument(document) {
    if (m_pDocument)
        m_pDocument->m_items.push_back(this);
}

PnOleClientItem::~PnOleClientItem() {
    ClearPicture();
    if (m_pDocument) {
        auto& items = m_pDocument->m_items;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

void PnOleClientItem::Delete(bool) {
    delete this;
}

void PnOleClientItem::ClearPicture() {
    delete m_picture;
    m_picture = nullptr;
    dvp::DvDeleteObject(m_pixels);
    m_pixels = nullptr;
}

bool PnOleClientItem::CreateCloneFrom(const PnOleClientItem* other) {
    if (!other)
        return false;
    std::copy(std::begin(other->m_flags), std::end(other->m_flags), m_flags);
    m_header = other->m_header;
    m_data = other->m_data;
    ReadDWGOLEData();
    return true;
}

void PnOleClientItem::ReadDWGOLEData() {
    ClearPicture();
    // A bitmap file needs its 14-byte header and more; shorter data holds
    // no picture.
    if (m_data.size() < 14)
        return;
    std::vector<std::uint8_t> shown = m_data;
    std::uint32_t format = 0;
    std::vector<std::uint8_t> presentation;
    if (PresentationOf(m_data, format, presentation))
        shown = format == 8 ? BitmapFile(presentation) : presentation;
    if (shown.size() < 14)
        return;
    const std::uint8_t* p = shown.data();
    PsPlaceableMeta placed;
    if (GfReadPlaceableMeta(p, shown.size(), placed)) {
        m_picture = placed.meta;
        return;
    }
    if ((m_picture = PnMetaFile::FromBits(p, shown.size())))
        return;
    m_pixels = dvp::DvImage::LoadMemory(p, shown.size(), 8192);
}

bool PnOleClientItem::Draw(dvp::DvDC* dc, int left, int top, int right, int bottom) const {
    const int w = std::abs(right - left);
    const int h = std::abs(bottom - top);
    if (!dc || !w || !h || !HasPicture())
        return false;
    dvp::DvImage* played = nullptr;
    if (m_picture) {
        const double k = std::min(1.0, 2048.0 / std::max(w, h));
        played = m_picture->Play(std::max(1, static_cast<int>(w * k)),
                                 std::max(1, static_cast<int>(h * k)));
    }
    const dvp::DvImage* image = m_picture ? played : m_pixels;
    if (image)
        dc->StretchImage(std::min(left, right), std::min(top, bottom), w, h, image, 0, 0,
                         image->Width(), image->Height());
    dvp::DvDeleteObject(played);
    return image != nullptr;
}

PnOleDocument::~PnOleDocument() {
    // Items still listed are the document's.
    while (!m_items.empty()) {
        PnOleClientItem* item = m_items.back();
        m_items.pop_back();
        item->m_pDocument = nullptr;
        if (item->m_pEntity)
            item->m_pEntity->m_pItem = nullptr;
        delete item;
    }
}

PnOleClientItem* PnOleDocument::Find(std::int32_t number) const {
    for (PnOleClientItem* item : m_items)
        if (item->m_nItemNumber == number)
            return item;
    return nullptr;
}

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

PnDbOleEnt::~PnDbOleEnt() {
    if (m_pItem) {
        m_pItem->m_pEntity = nullptr;
        m_pItem->Delete(true);
    }
}

void PnDbOleEnt::Attach(PnOleClientItem* item) {
    m_pItem = item;
    if (!item)
        return;
    PnDbModel* model = CurrentModel();
    item->m_nItemNumber = model ? model->GetNextOleEntId() : item->m_nItemNumber;
    item->m_pEntity = this;
}

void PnDbOleEnt::SetClientItem(PnOleClientItem* item) {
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

short PnDbOleEnt::_Stretch(short, const PnGeVector& delta, unsigned short*) {
    _Xform(PnGeMatrix::Translation(PnGeVector(delta.x, delta.y, 0.0)));
    return 1;
}

short PnDbOleEnt::Draw(PnGL* gl) {
    if (!m_pItem || !gl || gl->m_n3DMode)
        return 0;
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
    const bool withZ = m_bUndoRecord || GfModel3D() != 0;
    PnGePoint c[2];
    if (ar.IsStoring()) {
        GetMBox(c[0], c[1]);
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
    if (!doc) {
        filer->NoteProblem("embedded objects without a document to hold them");
        return Pelor::eFailed;
    }
    auto item = std::make_unique<PnOleClientItem>(nullptr);
    ar >> item->m_flags[0] >> item->m_flags[1];
    ar.ReadExact(item->m_header.data(), static_cast<std::uint32_t>(item->m_header.size()));
    std::int32_t n = 0;
    ar >> n;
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
    item->ReadDWGOLEData();
    SetClientItem(nullptr);
    // Listed in the document now that it read whole.
    auto* listed = new PnOleClientItem(doc, number);
    listed->CreateCloneFrom(item.get());
    std::copy(std::begin(item->m_rect), std::end(item->m_rect), listed->m_rect);
    m_pItem = listed;
    listed->m_pEntity = this;
    return Pelor::eOk;
}

PnDbObject& PnDbOleEnt::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* o = dynamic_cast<const PnDbOleEnt*>(other);
    if (!o || o == this)
        return *this;
    SetClientItem(nullptr);
    PnOleDocument* doc = DocumentOf(CurrentModel());
    if (!doc || !o->m_pItem)
        return *this;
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
    ar << lo.x << lo.y << lo.z << hi.x << hi.y << hi.z;
}

void PnDbOleEnt::ReadGeometry(PnArchive& ar, bool) {
    PnGePoint lo;
    PnGePoint hi;
    ar >> lo.x >> lo.y >> lo.z >> hi.x >> hi.y >> hi.z;
    SetBox(lo, hi);
    UpdateRect();
}
