#include "pnstore/PnDbWmf.h"

#include <cmath>
#include <cstring>

#include "pnstore/PnArchive.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnUndo.h"

PN_IMPLEMENT_SERIAL(PnDbWmf, PnDbEntity, 0)

namespace {

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7u;
constexpr std::size_t kPlaceableHeader = 22;
constexpr std::size_t kMetaHeader = 18;

std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}

bool Fail(std::string* error, const char* why) {
    if (error)
        *error = why;
    return false;
}

} // namespace

PnMetaFile* PnMetaFile::FromBits(const std::uint8_t* bits, std::size_t size, std::string* error) {
    if (!bits || size < kMetaHeader)
        return Fail(error, "the metafile is shorter than its header"), nullptr;
    if (size > kMaxSize)
        return Fail(error, "the metafile is larger than 256 MiB"), nullptr;
    const std::uint16_t type = U16(bits);
    const std::uint16_t headerWords = U16(bits + 2);
    const std::uint16_t version = U16(bits + 4);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x100 && version != 0x300))
        return Fail(error, "the metafile header is damaged"), nullptr;
    auto* meta = new PnMetaFile();
    meta->m_bits.assign(bits, bits + size);
    return meta;
}

bool GfReadPlaceableMeta(const std::uint8_t* data, std::size_t size, PsPlaceableMeta& out,
                         std::string* error) {
    out.meta = nullptr;
    // The size is checked first: the metafile's length is size - 22.
    if (!data || size < kPlaceableHeader + kMetaHeader)
        return Fail(error, "the file is too short for a placeable metafile");
    if (U32(data) != kPlaceableKey)
        return Fail(error, "the file is not a placeable metafile (no placeable key)");
    out.left = static_cast<std::int16_t>(U16(data + 6));
    out.top = static_cast<std::int16_t>(U16(data + 8));
    out.right = static_cast<std::int16_t>(U16(data + 10));
    out.bottom = static_cast<std::int16_t>(U16(data + 12));
    out.meta = PnMetaFile::FromBits(data + kPlaceableHeader, size - kPlaceableHeader, error);
    return out.meta != nullptr;
}

PnDbWmf::PnDbWmf() = default;

PnDbWmf::PnDbWmf(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
                 double width, double scale, const PnDbLayerTableRecord* layer, std::int32_t size,
                 PnMetaFile* meta, std::int16_t enhanced, const PnGePoint& min,
                 const PnGePoint& max, std::int32_t pictureWidth, std::int32_t pictureHeight)
    : PnDbEntity(owner, colour, ltype, width, scale, layer), m_pMeta(meta), m_nEnhanced(enhanced),
      m_nSize(size), m_nWidth(pictureWidth), m_nHeight(pictureHeight) {
    SetBox(min, max);
}

PnDbWmf::~PnDbWmf() {
    delete m_pMeta;
}

void PnDbWmf::WriteBox(PnArchive& ar, bool withZ) const {
    PnGePoint lo;
    PnGePoint hi;
    GetMBox(lo, hi);
    for (const PnGePoint& p : {lo, hi}) {
        ar << p.x << p.y;
        if (withZ)
            ar << p.z;
    }
}

void PnDbWmf::ReadBox(PnArchive& ar, bool withZ) {
    PnGePoint corners[2];
    for (PnGePoint& p : corners) {
        ar >> p.x >> p.y;
        if (withZ)
            ar >> p.z;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw PnArchiveException(PnArchiveException::badData, "metafile corner not finite");
    }
    SetBox(corners[0], corners[1]);
}

void PnDbWmf::WritePicture(PnArchive& ar) const {
    const std::uint32_t size = m_pMeta ? m_pMeta->Size() : 0u;
    ar << m_nWidth << m_nHeight << size;
    if (size)
        ar.Write(m_pMeta->Bits().data(), size);
}

void PnDbWmf::ReadPicture(PnArchive& ar) {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::uint32_t size = 0;
    ar >> w >> h >> size;
    ar.CheckCount(size, 1, "metafile bits");
    PnMetaFile* meta = nullptr;
    if (size) {
        std::vector<std::uint8_t> bits(size);
        if (ar.Read(bits.data(), size) != size)
            throw PnArchiveException(PnArchiveException::endOfFile, "metafile bits cut short");
        std::string why;
        meta = PnMetaFile::FromBits(bits.data(), bits.size(), &why);
        if (!meta)
            throw PnArchiveException(PnArchiveException::badData, why.c_str());
    }
    delete m_pMeta;
    // What is read is always a standard metafile.
    m_pMeta = meta;
    m_nEnhanced = 0;
    m_nSize = static_cast<std::int32_t>(size);
    m_nWidth = w;
    m_nHeight = h;
}

void PnDbWmf::Serialize(PnArchive& ar) {
    PnDbEntity::Serialize(ar);
    const bool withZ = m_bUndoRecord || GfModel3D() != 0;
    if (ar.IsStoring()) {
        WriteBox(ar, withZ);
        WritePicture(ar);
    } else {
        ReadBox(ar, withZ);
        ReadPicture(ar);
    }
}

Pelor::ErrorStatus PnDbWmf::MdbSerialize(PnMdbFiler* filer) {
    PnDbEntity::MdbSerialize(filer);
    if (filer->IsStoring()) {
        PnGePoint lo;
        PnGePoint hi;
        GetMBox(lo, hi);
        filer->SavePoint(lo);
        filer->SavePoint(hi);
        WritePicture(*filer);
        return Pelor::eOk;
    }
    PnGePoint lo;
    PnGePoint hi;
    filer->LoadPoint(lo);
    filer->LoadPoint(hi);
    SetBox(lo, hi);
    ReadPicture(*filer);
    return Pelor::eOk;
}

PnDbObject& PnDbWmf::SetDataFrom(const PnDbObject* other) {
    PnDbEntity::SetDataFrom(other);
    const auto* w = dynamic_cast<const PnDbWmf*>(other);
    if (!w || w == this)
        return *this;
    delete m_pMeta;
    m_pMeta =
        w->m_pMeta ? PnMetaFile::FromBits(w->m_pMeta->Bits().data(), w->m_pMeta->Size()) : nullptr;
    m_nEnhanced = w->m_nEnhanced;
    m_nSize = w->m_nSize;
    m_nWidth = w->m_nWidth;
    m_nHeight = w->m_nHeight;
    return *this;
}

PnDbObject* PnDbWmf::_Copy() const {
    const PnGePoint origin(0.0, 0.0, 0.0);
    auto* copy = new PnDbWmf(Owner(), -1, nullptr, 0.0, 1.0, nullptr, 0, nullptr, 0, origin, origin,
                             100, 100);
    copy->SetDataFrom(this);
    return copy;
}

void PnDbWmf::UndoDataIO(char op, PnArchive& ar, void* extra) {
    if (op != PnUndo::kEntGeometry) {
        PnDbEntity::UndoDataIO(op, ar, extra);
        return;
    }
    if (ar.IsStoring()) {
        WriteBox(ar, true);
        return;
    }
    // The step can be redone; the journal keeps z whatever the model is.
    Journal(PnUndo::kEntGeometry, this, nullptr);
    ReadBox(ar, true);
}
