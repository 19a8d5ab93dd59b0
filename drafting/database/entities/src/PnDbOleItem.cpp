// The items of a drawing's document. Nothing here loads or runs an object:
// the storage is checked to be a compound file, its presentation picture is
// shown, and its bytes are written back as they were read.
#include "pnstore/PnDbOleItem.h"

#include <gsf/gsf.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvBytes.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnOleClientItem, PnObject, 0)

namespace {

PnGL* ViewSurface(PnGL* given) {
    if (given)
        return given;
    return gp && gp->m_pViewProvider ? gp->m_pViewProvider->ViewGL(0, 1) : nullptr;
}

// The bytes opened as a compound file (the caller unrefs it); null when
// they are none.
GsfInfile* OpenStorage(const std::vector<std::uint8_t>& bytes) {
    if (bytes.empty())
        return nullptr;
    // FALSE leaves the memory with the vector, so bytes must outlive the opened file.
    GsfInput* in = gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE);
    if (!in)
        return nullptr;
    GsfInfile* ole = gsf_infile_msole_new(in, nullptr);
    // The compound file holds its own reference to the input, so this one is released whether or
    // not the opening worked.
    g_object_unref(in);
    return ole;
}

bool IsCompoundFile(const std::vector<std::uint8_t>& bytes) {
    GsfInfile* ole = OpenStorage(bytes);
    if (ole)
        g_object_unref(ole);
    return ole != nullptr;
}

// The presentation an object's storage keeps for when it cannot run: the
// data of its first "OlePres" stream, with the clipboard format (3 a
// metafile, 8 a device-independent bitmap, 14 an enhanced metafile); false
// when the bytes are no storage or keep none.
bool PresentationOf(const std::vector<std::uint8_t>& bytes, std::uint32_t& format,
                    std::vector<std::uint8_t>& out) {
    GsfInfile* ole = OpenStorage(bytes);
    if (!ole)
        return false;
    std::vector<std::uint8_t> stream;
    // The loop goes on until a stream has been read, so a matching one that is empty, too large or
    // unreadable is passed over in favour of the next.
    for (int i = 0; i < gsf_infile_num_children(ole) && stream.empty(); ++i) {
        const char* name = gsf_infile_name_by_index(ole, i);
        if (!name || !std::strstr(name, "OlePres"))
            continue;
        GsfInput* child = gsf_infile_child_by_index(ole, i);
        const gsf_off_t size = child ? gsf_input_size(child) : 0;
        if (size > 0 && size <= PnOleClientItem::kMaxBytes) {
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
    // Reads the next little-endian word and moves on, or fails with fewer than four bytes left. at
    // stays within the stream throughout, so the subtraction cannot wrap; an empty stream fails at
    // the first call.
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
    // The device size counts its own four bytes: 4 means nothing to skip, 20 skips 16. Sizes below
    // 4 were refused above because the subtraction would wrap.
    at += device - 4;
    for (int k = 0; k < 6; ++k)
        if (!u32(skip))
            return false;
    // The counted size is held against what is left, so the copy below stays inside the stream;
    // bytes after it are ignored.
    if (!u32(size) || size > stream.size() - at)
        return false;
    out.assign(stream.begin() + static_cast<std::ptrdiff_t>(at),
               stream.begin() + static_cast<std::ptrdiff_t>(at + size));
    return true;
}

// A bitmap file of a device-independent bitmap: the 14-byte file header
// that says where its pixels start, before the bitmap.
std::vector<std::uint8_t> BitmapFile(const std::vector<std::uint8_t>& dib) {
    // The fields read below reach up to byte 36, so anything shorter than a 40-byte header is
    // refused.
    if (dib.size() < 40)
        return {};
    const std::uint32_t header = dvp::LoadLE<std::uint32_t>(dib.data());
    const std::uint16_t bits = dvp::LoadLE<std::uint16_t>(dib.data() + 14);
    const std::uint32_t used = dvp::LoadLE<std::uint32_t>(dib.data() + 32);
    if (header < 40 || header > dib.size())
        return {};
    // Up to 8 bits per pixel, a table of 4-byte colours sits before the pixels, and a used count
    // of 0 means the full table. With a 40-byte header, 8 bits and 0 used, it takes 1024 bytes and
    // the pixels start at 14 + 40 + 1024 = 1078; at 24 bits they start at 54.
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
    // With a document the item is listed at once; without one it is a loose temporary, as
    // MdbSerialize uses it.
    if (m_pDocument)
        m_pDocument->m_items.push_back(this);
    UpdateCorners();
}

// Leaves the list so that the document keeps no dangling pointer. The entity's pointer is not
// touched here: whoever deletes the item has to clear it.
PnOleClientItem::~PnOleClientItem() {
    ClearPicture();
    if (m_pDocument) {
        auto& items = m_pDocument->m_items;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
}

// Frees the item, so it must have been made with new and its pointer is dead afterwards.
void PnOleClientItem::Delete(bool) {
    delete this;
}

void PnOleClientItem::ClearPicture() {
    delete m_picture;
    m_picture = nullptr;
    dvp::DvDeleteObject(m_pixels);
    m_pixels = nullptr;
}

// Copies the object's content but not its number, document, entity or rectangle, which belong to
// the place where an item is used. The picture is built anew from the bytes, since each item
// deletes its own.
bool PnOleClientItem::CreateCloneFrom(const PnOleClientItem* other) {
    if (!other)
        return false;
    std::copy(std::begin(other->m_flags), std::end(other->m_flags), m_flags);
    m_header = other->m_header;
    m_data = other->m_data;
    m_storage = other->m_storage;
    m_nDocItem = other->m_nDocItem;
    m_nViewAspect = other->m_nViewAspect;
    m_nMoniker = other->m_nMoniker;
    m_nDrawAspect = other->m_nDrawAspect;
    FindPicture();
    return true;
}

// Sets at most one of m_picture and m_pixels, from the data or, when that is empty, from the
// storage. With neither set the item has no picture.
void PnOleClientItem::FindPicture() {
    ClearPicture();
    const std::vector<std::uint8_t>& bytes = m_data.empty() ? m_storage : m_data;
    // A bitmap file needs its 14-byte header and more; shorter data holds
    // no picture.
    if (bytes.size() < 14)
        return;
    // Bytes without a stored presentation are tried as a picture themselves.
    std::vector<std::uint8_t> shown = bytes;
    std::uint32_t format = 0;
    std::vector<std::uint8_t> presentation;
    if (PresentationOf(bytes, format, presentation))
        shown = format == 8 ? BitmapFile(presentation) : presentation;
    if (shown.size() < 14)
        return;
    const std::uint8_t* p = shown.data();
    PsPlaceableMeta placed;
    // The placeable form goes first because it has an extra header in front of the metafile;
    // whatever is no metafile at all is tried as an image last.
    if (GfReadPlaceableMeta(p, shown.size(), placed)) {
        m_picture = placed.meta;
        return;
    }
    if ((m_picture = PnMetaFile::FromBits(p, shown.size())))
        return;
    m_pixels = dvp::DvImage::LoadMemory(p, shown.size(), 8192);
}

// Turns freshly read data into the item's state: the picture is sought in any case, but 1 is
// returned just for a compound file. Empty data leaves the storage alone, while other data clears
// it.
int PnOleClientItem::ReadDWGOLEData() {
    FindPicture();
    if (m_data.empty())
        return 0;
    // Only a compound file is an object's storage; it is kept, never
    // loaded.
    if (!IsCompoundFile(m_data)) {
        m_storage.clear();
        return 0;
    }
    m_storage = m_data;
    // Takes the low byte of the field that InitDWGItem writes at offset 22, so the header must
    // have been read before.
    m_nDrawAspect = m_header[22];
    return 1;
}

int PnOleClientItem::InitDWGItem() {
    m_flags[0] = 0;
    m_flags[1] = 0x55;
    // Clears the header first, so that whatever is not set below goes out as zero.
    m_header.fill(0);
    m_header[4] = 1;
    dvp::StoreLE<std::uint32_t>(m_header.data() + 8, 256);
    dvp::StoreLE<std::uint32_t>(m_header.data() + 12, 1);
    dvp::StoreLE<std::uint32_t>(m_header.data() + 16, 1);
    dvp::StoreLE<std::uint32_t>(m_header.data() + 22, m_nDrawAspect);
    return 1;
}

// Copies the storage into the data that MdbSerialize writes, under a fresh header. Returns 1 when
// a copy was made; an empty storage leaves the data as it was.
int PnOleClientItem::UpdateDWGItem(int) {
    // Notifications that come while the copy is made find the guard set.
    if (m_bUpdating)
        return 0;
    m_bUpdating = true;
    int done = 0;
    // There is no object that could have changed since it was read, so
    // there is nothing to save before the copy.
    if (!m_storage.empty()) {
        InitDWGItem();
        m_data = m_storage;
        MarkModified();
        done = 1;
    }
    m_bUpdating = false;
    return done;
}

void PnOleClientItem::MarkModified() {
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(true);
}

// block must hold as many bytes as the header; null leaves the header alone.
void PnOleClientItem::set_unk3(const char* block) {
    if (block)
        std::memcpy(m_header.data(), block, m_header.size());
}

int PnOleClientItem::GetDataSize(int* size) const {
    if (size)
        *size = static_cast<int>(m_data.size());
    return 1;
}

// Hands out the item's own buffer, valid until the data next changes, or null when there is none.
int PnOleClientItem::GetOLEData(char** data) {
    if (data)
        *data = m_data.empty() ? nullptr : reinterpret_cast<char*>(m_data.data());
    return 1;
}

// Replaces the data alone; storage and picture follow with ReadDWGOLEData. The source must not be
// the buffer from GetOLEData, as that is cleared before the copy.
bool PnOleClientItem::SetOLEData(const char* data, int size) {
    m_data.clear();
    if (data && size > 0)
        m_data.assign(data, data + size);
    return true;
}

void PnOleClientItem::OnGetItemPosition(std::int32_t rect[4]) const {
    std::copy(std::begin(m_rect), std::end(m_rect), rect);
}

int PnOleClientItem::OnChangeItemPosition(const std::int32_t rect[4], PnGL* gl) {
    std::copy(rect, rect + 4, m_rect);
    // The device rectangle leads here and the entity's box follows; without an entity just the
    // rectangle changes.
    if (m_pEntity) {
        m_pEntity->UpdateMinMax(m_rect, gl);
        UpdateCorners(gl);
    }
    MarkModified();
    return 1;
}

void PnOleClientItem::UpdateCorners(PnGL* gl) {
    gl = ViewSurface(gl);
    if (!gl)
        return;
    PnGePoint lo;
    PnGePoint hi;
    gl->DCtoVDC(m_rect[0], m_rect[3], lo);
    gl->DCtoVDC(m_rect[2], m_rect[1], hi);
    lo.z = 0.0;
    hi.z = 0.0;
    // The order is top left, top right, bottom left, bottom right, all flat at z = 0.
    m_corners[0] = PnGePoint(lo.x, hi.y, 0.0);
    m_corners[1] = hi;
    m_corners[2] = lo;
    m_corners[3] = PnGePoint(hi.x, lo.y, 0.0);
}

// Both directions go through the same field order. Flags, header and data are not part of this
// record, so after reading it the picture comes from the storage unless the item already held
// data.
void PnOleClientItem::Serialize(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << kTypeTag << m_nDocItem << m_nViewAspect << m_nMoniker << m_nDrawAspect;
        ar << static_cast<std::uint32_t>(m_storage.size());
        if (!m_storage.empty())
            ar.Write(m_storage.data(), static_cast<std::uint32_t>(m_storage.size()));
        for (std::int32_t v : m_rect)
            ar << v;
        ar << m_nItemNumber;
        return;
    }
    std::uint32_t tag = 0;
    ar >> tag;
    if (tag != kTypeTag)
        throw PnArchiveException(PnArchiveException::badData,
                                 "embedded object: type tag " + std::to_string(tag));
    std::uint32_t size = 0;
    ar >> m_nDocItem >> m_nViewAspect >> m_nMoniker >> m_nDrawAspect >> size;
    // Checked before the resize, so that a damaged size cannot cause an allocation larger than the
    // stream could fill.
    if (size > kMaxBytes || size > ar.Remaining())
        throw PnArchiveException(PnArchiveException::badData,
                                 "embedded object: storage larger than the stream");
    m_storage.resize(size);
    if (size)
        ar.ReadExact(m_storage.data(), size);
    for (std::int32_t& v : m_rect)
        ar >> v;
    ar >> m_nItemNumber;
    FindPicture();
}

bool PnOleClientItem::Draw(dvp::DvDC* dc, int left, int top, int right, int bottom) const {
    const int w = std::abs(right - left);
    const int h = std::abs(bottom - top);
    if (!dc || !w || !h || !HasPicture())
        return false;
    dvp::DvImage* played = nullptr;
    if (m_picture) {
        // Caps the longer side at 2048 pixels and stretches the result to the full size: 4096 by
        // 1024 gives k = 0.5 and is played at 2048 by 512. The lower bound of 1 keeps a very thin
        // picture from ending up with no pixels.
        const double k = std::min(1.0, 2048.0 / std::max(w, h));
        played = m_picture->Play(std::max(1, static_cast<int>(w * k)),
                                 std::max(1, static_cast<int>(h * k)));
    }
    // A metafile that fails to play gives null, and then nothing is drawn and false is returned.
    const dvp::DvImage* image = m_picture ? played : m_pixels;
    // Starting at the smaller coordinates places the picture correctly even when the corners come
    // swapped.
    if (image)
        dc->StretchImage(std::min(left, right), std::min(top, bottom), w, h, image, 0, 0,
                         image->Width(), image->Height());
    // Just the image played for this call is freed; m_pixels stays with the item.
    dvp::DvDeleteObject(played);
    return image != nullptr;
}

PnOleDocument::~PnOleDocument() {
    // Items still listed are the document's.
    while (!m_items.empty()) {
        PnOleClientItem* item = m_items.back();
        m_items.pop_back();
        // With the item off the list and its document cleared, its destructor does not search the
        // list that is being emptied.
        item->m_pDocument = nullptr;
        // An entity may outlive the document; with its pointer cleared it will not delete the item
        // a second time.
        if (item->m_pEntity)
            item->m_pEntity->m_pItem = nullptr;
        delete item;
    }
}

// Writes or reads a count followed by the items. Storing without a document writes a count of 0;
// reading without one puts the items into spare. The result can be lower than the stored count,
// because null entries are skipped.
std::uint32_t GfSerializeOleItems(PnArchive& ar, PnHostDocument* document, PnOleDocument* spare) {
    auto* doc = dynamic_cast<PnOleDocument*>(document);
    if (ar.IsStoring()) {
        const std::vector<PnOleClientItem*> none;
        const std::vector<PnOleClientItem*>& items = doc ? doc->Items() : none;
        ar << static_cast<std::uint32_t>(items.size());
        for (const PnOleClientItem* item : items)
            ar.WriteObject(item);
        return static_cast<std::uint32_t>(items.size());
    }
    if (!doc)
        doc = spare;
    std::uint32_t n = 0;
    ar >> n;
    ar.CheckCount(n, 4, "embedded objects");
    std::uint32_t read = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Reading a new object adds to the archive's map, so an unchanged count afterwards marks a
        // back reference.
        const std::uint32_t before = ar.MapCount();
        auto* item = ar.ReadObjectOf<PnOleClientItem>();
        if (!item)
            continue;
        // A reference to an item read before is in the list already.
        if (ar.MapCount() == before)
            throw PnArchiveException(PnArchiveException::badData,
                                     "embedded objects: an item listed twice");
        if (!doc) {
            // No list has taken the item yet, so it is freed here before the throw.
            delete item;
            throw PnArchiveException(PnArchiveException::badData,
                                     "embedded objects: no document to hold them");
        }
        // The document owns it from here on, whatever is read after it.
        item->m_pDocument = doc;
        doc->m_items.push_back(item);
        ++read;
    }
    return read;
}

// Returns the first item with this number, or null when there is none.
PnOleClientItem* PnOleDocument::Find(std::int32_t number) const {
    for (PnOleClientItem* item : m_items)
        if (item->m_nItemNumber == number)
            return item;
    return nullptr;
}
