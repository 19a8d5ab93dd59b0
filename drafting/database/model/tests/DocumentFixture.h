#pragma once
// What the document, file, preview and embedded-object tests share: a
// document shown in views, a drawing with an embedded object, object
// storages made with libgsf, and the "Contents" stream of a compound file.
#include <gsf/gsf.h>

#include <string>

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

// A compound file of one stream.
inline std::string CompoundBytes(const char* stream, const std::string& content) {
    GsfOutput* mem = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(mem);
    GsfOutput* child = gsf_outfile_new_child(ole, stream, FALSE);
    gsf_output_write(child, content.size(), reinterpret_cast<const guint8*>(content.data()));
    gsf_output_close(child);
    g_object_unref(child);
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem));
    const std::string out(reinterpret_cast<const char*>(bytes),
                          static_cast<std::size_t>(gsf_output_size(mem)));
    g_object_unref(mem);
    return out;
}

// The "Contents" stream of a compound file; empty when it has none.
inline std::string ContentsOf(const std::string& path) {
    GsfInput* in = gsf_input_stdio_new(path.c_str(), nullptr);
    if (!in)
        return std::string();
    GsfInfile* ole = gsf_infile_msole_new(in, nullptr);
    g_object_unref(in);
    if (!ole)
        return std::string();
    GsfInput* contents = gsf_infile_child_by_name(ole, "Contents");
    std::string out;
    if (contents) {
        out.resize(static_cast<std::size_t>(gsf_input_size(contents)));
        gsf_input_read(contents, out.size(), reinterpret_cast<guint8*>(out.data()));
        g_object_unref(contents);
    }
    g_object_unref(ole);
    return out;
}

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
