#pragma once
// Compound files made and read with libgsf, for the tests of embedded
// objects and compound drawings.
#include <gsf/gsf.h>

#include <string>

namespace pntest {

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

} // namespace pntest
