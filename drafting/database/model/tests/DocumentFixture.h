#pragma once
// What the document, file, preview and embedded-object tests share: a
// document shown in views, a drawing with an embedded object, and compound
// files made of a "Contents" stream.
#include <string>

#include "PnCompoundFile.h"
#include "PnSampleDrawing.h"
#include "PnTextFiles.h"
#include "pnstore/PnDbDocument.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbPart.h"

namespace pntest {

// A drawing document with views (its preview is drawn).
class ShownDocument : public PnDocument {
public:
    explicit ShownDocument(int views, int symLib = 0, int createModel = 1)
        : PnDocument(symLib, createModel), m_views(views) {}
    int ViewCount() const override { return m_views; }

private:
    int m_views;
};

// A compound file holding the stream as its "Contents".
inline void WriteContents(const std::string& path, const std::string& contents) {
    WriteBytes(path, CompoundBytes("Contents", contents));
}

// An object in the model's top part, its storage and DWG data distinct
// compound files and its DWG header marked.
inline PnDbOleEnt* AddObject(PnDbModel& model, PnOleDocument& doc, const std::string& tag) {
    auto* item = new PnOleClientItem(&doc);
    const std::string storage = CompoundBytes("Object", "storage of " + tag);
    item->m_data.assign(storage.begin(), storage.end());
    for (std::size_t i = 0; i < item->m_header.size(); ++i)
        item->m_header[i] = static_cast<std::uint8_t>(i * 5 + 1);
    item->m_flags[0] = 0x12;
    item->m_flags[1] = 0x55;
    item->ReadDWGOLEData();
    auto* ole = new PnDbOleEnt(nullptr, 7, nullptr, 0.0, 1.0, nullptr, item, P(10, 10), P(50, 30));
    model.TopPart()->PartData()->AddEntity(ole);
    return ole;
}

// The objects of the top part, in order.
inline std::vector<PnDbOleEnt*> Objects(PnDbModel& model) {
    std::vector<PnDbOleEnt*> found;
    model.TopPart()->PartData()->ForEachEntity([&](PnDbEntity* e) {
        if (auto* ole = dynamic_cast<PnDbOleEnt*>(e))
            found.push_back(ole);
    });
    return found;
}

} // namespace pntest
