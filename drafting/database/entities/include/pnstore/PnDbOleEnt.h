#pragma once
#include "PnEntitiesLayer.h"
// An embedded or linked object placed in a drawing. There is no component
// model here: an item is never activated; it keeps the object's bytes (as
// the drawing file stores them), its number and its device rectangle, and
// shows the picture it holds (a metafile or raster picture found in its
// bytes), else a white rectangle.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbOleItem.h"

class PNSTORE_EXPORT PnDbOleEnt : public PnDbEntity {
    PN_DECLARE_SERIAL(PnDbOleEnt)
public:
    // Object data longer than this is refused when read.
    static constexpr std::int32_t kMaxData = 256 << 20;

    PnDbOleEnt();
    PnDbOleEnt(const PnDbObject* owner, std::int16_t colour, const PnDbLinetypeTableRecord* ltype,
               double width, double scale, const PnDbLayerTableRecord* layer, PnOleClientItem* item,
               const PnGePoint& min, const PnGePoint& max);
    ~PnDbOleEnt() override;
    PnDbOleEnt(const PnDbOleEnt&) = delete;
    PnDbOleEnt& operator=(const PnDbOleEnt&) = delete;

    void Serialize(PnArchive& ar) override;
    PnDbObject& SetDataFrom(const PnDbObject* other) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;
    // Null when the copy gets no item.
    PnDbObject* _Copy() const override;
    void SetMBox() override {}
    short Draw(PnGL* gl) override;
    short Osnap(PnGeMatrix, PnGePoint*, int, double, double&, int&) override { return 0; }
    PeEntityType EntType() const override { return static_cast<PeEntityType>(101); }
    short _EntType() const override { return 101; }
    PnDbEntity* _Xform(const PnGeMatrix& m) override;
    short _Stretch(short which, const PnGeVector& delta, unsigned short* marks) override;
    short Explode(PnObList&, const PnDbObject*) override { return 0; }
    void UndoDataIO(char op, PnArchive& ar, void* extra) override;

    // Attaches and numbers the item; the one held before is deleted.
    void SetClientItem(PnOleClientItem* item);
    PnOleClientItem* ClientItem() const { return m_pItem; }
    // The item's device rectangle and the box on the surface, each from
    // the other (view 0's surface, or the one given).
    void UpdateMinMax(const std::int32_t rect[4], PnGL* gl = nullptr);
    void UpdateRect(PnGL* gl = nullptr);

protected:
    void WriteGeometry(PnArchive& ar, bool withZ) const override;
    void ReadGeometry(PnArchive& ar, bool withZ) override;

private:
    friend class PnOleDocument;
    void Attach(PnOleClientItem* item);
    PnOleClientItem* m_pItem = nullptr;
};
