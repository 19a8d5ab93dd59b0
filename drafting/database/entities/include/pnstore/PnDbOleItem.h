#pragma once
#include "PnEntitiesLayer.h"
// An object embedded or linked into a drawing, as the drawing's document
// keeps it. There is no component model here: an item is never activated
// and no class the drawing names is ever run. It keeps the object's storage
// as the bytes the file holds (written back unchanged), the DWG form of the
// object (a small header and the storage image), its number and its
// rectangle in device units and in model coordinates.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "pnshape/PnGePoint.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnObject.h"

class PnArchive;
class PnDbOleEnt;
class PnGL;
class PnMetaFile;
class PnOleDocument;

namespace dvp {
class DvDC;
class DvImage;
} // namespace dvp

class PNSTORE_EXPORT PnOleClientItem : public PnObject {
    PN_DECLARE_SERIAL(PnOleClientItem)
public:
    static constexpr int kActiveInPlace = 4;
    // The tag that starts an item's archive form.
    static constexpr std::uint32_t kTypeTag = 256;
    // Storage and DWG data longer than this are refused when read.
    static constexpr std::uint32_t kMaxBytes = 256u << 20;
    static constexpr std::uint32_t kAspectIcon = 4;

    // Listed in the document (null: none), which owns it from then on.
    explicit PnOleClientItem(PnOleDocument* document = nullptr, int number = -1);
    ~PnOleClientItem() override;

    // Off the document's list and freed.
    void Delete(bool);
    // The other's bytes, flags, header and picture; false for none.
    bool CreateCloneFrom(const PnOleClientItem* other);
    // The object found again in its DWG bytes: 1 when they are a compound
    // file, which becomes the item's storage (nothing in it is run); 0
    // otherwise, the item then without storage. The picture the bytes hold
    // is looked for either way.
    int ReadDWGOLEData();
    // The DWG header as a fresh item has it (draw aspect at byte 22).
    int InitDWGItem();
    // The DWG bytes become a copy of the storage; 0 without storage or
    // while a refresh runs already.
    int UpdateDWGItem(int saveFirst);
    // The picture stretched into the device rectangle; false without one.
    bool Draw(dvp::DvDC* dc, int left, int top, int right, int bottom) const;
    bool HasPicture() const { return m_picture || m_pixels; }
    // Nothing the drawing names is ever run, so no item can be activated.
    int CanActivate() const { return 0; }

    // The archive form: tag, numbers, aspects, the storage, the rectangle
    // and the identifier; a read refuses another tag or sizes past the
    // stream.
    void Serialize(PnArchive& ar) override;

    PnOleDocument* GetDocument() const { return m_pDocument; }
    std::int32_t Id() const { return m_nItemNumber; }
    void SetId(std::int32_t id) { m_nItemNumber = id; }
    PnDbOleEnt* OleEnt() const { return m_pEntity; }
    void SetOleEnt(PnDbOleEnt* entity) { m_pEntity = entity; }
    // The DWG reader and writer know the header by these names.
    // NOLINTBEGIN(readability-identifier-naming)
    char ret_unk1() const { return static_cast<char>(m_flags[0]); }
    char ret_unk2() const { return static_cast<char>(m_flags[1]); }
    const std::uint8_t* ret_unk3() const { return m_header.data(); }
    void set_unk1(int v) { m_flags[0] = static_cast<std::uint8_t>(v); }
    void set_unk2(int v) { m_flags[1] = static_cast<std::uint8_t>(v); }
    void set_unk3(const char* block);
    // NOLINTEND(readability-identifier-naming)
    int GetDataSize(int* size) const;
    // The bytes stay the item's.
    int GetOLEData(char** data);
    // A copy of size bytes (none for null data or a size below 1).
    bool SetOLEData(const char* data, int size);
    const std::vector<std::uint8_t>& Storage() const { return m_storage; }
    std::uint32_t DrawAspect() const { return m_nDrawAspect; }

    // The rectangle in device units and its corners in model coordinates
    // (through the surface given, else view 0's).
    void OnGetItemPosition(std::int32_t rect[4]) const;
    int OnChangeItemPosition(const std::int32_t rect[4], PnGL* gl = nullptr);
    void UpdateCorners(PnGL* gl = nullptr);
    void SetUpperLeft(const PnGePoint& p) { m_corners[0] = p; }
    void SetUpperRight(const PnGePoint& p) { m_corners[1] = p; }
    void SetLowerLeft(const PnGePoint& p) { m_corners[2] = p; }
    void SetLowerRight(const PnGePoint& p) { m_corners[3] = p; }
    void GetUpperLeft(PnGePoint& p) const { p = m_corners[0]; }
    void GetUpperRight(PnGePoint& p) const { p = m_corners[1]; }
    void GetLowerLeft(PnGePoint& p) const { p = m_corners[2]; }
    void GetLowerRight(PnGePoint& p) const { p = m_corners[3]; }

    std::int32_t m_nItemNumber = -1;
    PnDbOleEnt* m_pEntity = nullptr;
    std::int32_t m_rect[4] = {10, 10, 50, 50}; // left, top, right, bottom
    std::uint8_t m_flags[2] = {0, 0};
    std::array<std::uint8_t, 26> m_header{};
    std::vector<std::uint8_t> m_data;
    int m_nState = 0;

private:
    friend class PnOleDocument;
    friend std::uint32_t GfSerializeOleItems(PnArchive&, PnHostDocument*, PnOleDocument*);
    void ClearPicture();
    // The picture in the DWG bytes, else in the storage.
    void FindPicture();
    void MarkModified();
    PnOleDocument* m_pDocument;
    PnMetaFile* m_picture = nullptr;
    dvp::DvImage* m_pixels = nullptr;
    // Kept as read and written back: the document's number of the item,
    // the advise aspect and the moniker flag.
    std::uint32_t m_nDocItem = 0;
    std::uint32_t m_nViewAspect = 1;
    std::uint16_t m_nMoniker = 0;
    std::uint32_t m_nDrawAspect = 1;
    std::vector<std::uint8_t> m_storage;
    PnGePoint m_corners[4];
    bool m_bUpdating = false;
};

// The drawing's document of items, for a model's host document slot.
class PNSTORE_EXPORT PnOleDocument : public PnHostDocument {
public:
    ~PnOleDocument() override;
    void SetModifiedFlag(bool) override {}
    // The first item of that number, or null.
    PnOleClientItem* Find(std::int32_t number) const;
    const std::vector<PnOleClientItem*>& Items() const { return m_items; }

private:
    friend class PnOleClientItem;
    friend std::uint32_t GfSerializeOleItems(PnArchive&, PnHostDocument*, PnOleDocument*);
    std::vector<PnOleClientItem*> m_items;
};

// The item list of a compound drawing: a count, then each item's archive
// form (none without a document of items). A read puts the items into the
// document, else into the spare one (which keeps them while the rest of the
// stream is read); the number read.
PNSTORE_EXPORT std::uint32_t GfSerializeOleItems(PnArchive& ar, PnHostDocument* document,
                                                 PnOleDocument* spare = nullptr);
