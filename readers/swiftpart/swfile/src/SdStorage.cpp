/*
 * Opens a compound file held in memory through libgsf and hands out its streams as byte strings,
 * unpacked where needed. The constructor checks the signature and opens the root; OpenSubStorage
 * then picks the directory that OpenStream reads from, and without one the root is used.
 * OpenStream holds one stream at a time and tries the plain name before the packed one. A stream
 * that fails to open leaves a text in problem_, which OpenStream also uses to tell a missing
 * stream from a broken one.
 */
#include "swfile/SdStorage.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "dvplatform/DvImplode.h"

namespace swfile {

namespace {

constexpr unsigned char kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr int kMaxElements = 64;

// libgsf tells of damaged files on the standard error; the load says what
// failed in its own messages.
void Quiet(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void SilenceLibrary() {
    // The handlers hold for the whole process, so they are set once, however many files are opened
    // and from whatever thread.
    static std::once_flag once;
    std::call_once(once, [] {
        for (const char* domain : {"libgsf:msole", "libgsf", "libgsf:utils"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL), Quiet,
                              nullptr);
    });
}

GsfInfile* Infile(void* p) {
    return static_cast<GsfInfile*>(p);
}

struct Unpack {
    std::string_view in;
    size_t at = 0;
    std::string* out;
    uint64_t limit;
    bool tooLarge = false;
};

unsigned ReadPacked(char* buf, unsigned* size, void* param) {
    auto* u = static_cast<Unpack*>(param);
    // At the end of the input n becomes 0, which tells the decoder that nothing is left.
    const size_t n = std::min<size_t>(*size, u->in.size() - u->at);
    std::memcpy(buf, u->in.data() + u->at, n);
    u->at += n;
    return unsigned(n);
}

void WriteUnpacked(char* buf, unsigned* size, void* param) {
    auto* u = static_cast<Unpack*>(param);
    // The callback returns nothing to the decoder, so the flag drops all later blocks and
    // SdExplode checks it at the end. Output of exactly limit bytes still passes.
    if (u->tooLarge || u->out->size() + *size > u->limit) {
        u->tooLarge = true;
        return;
    }
    u->out->append(buf, *size);
}

} // namespace

bool SdExplode(std::string_view packed, std::string& out, uint64_t limit) {
    out.clear();
    if (packed.empty())
        return false;
    Unpack u{packed, 0, &out, limit};
    std::string work(dvp::EXP_BUFFER_SIZE, '\0');
    const unsigned r = dvp::explode(&ReadPacked, &WriteUnpacked, work.data(), &u);
    if (r != dvp::CMP_NO_ERROR || u.tooLarge) {
        out.clear();
        return false;
    }
    return true;
}

SdStorageFile::SdStorageFile(std::string_view bytes) {
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, 8) != 0) {
        problem_ = "the file is not a compound file";
        return;
    }
    SilenceLibrary();
    // FALSE leaves the bytes with the caller: they are not copied and must outlive this object.
    GsfInput* in = gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                        gsf_off_t(bytes.size()), FALSE);
    if (!in) {
        problem_ = "the compound file cannot be read";
        return;
    }
    input_ = in;
    GError* err = nullptr;
    GsfInfile* root = gsf_infile_msole_new(in, &err);
    if (!root) {
        problem_ = std::string("the compound file cannot be opened") +
                   (err && err->message ? std::string(": ") + err->message : std::string());
        if (err)
            g_error_free(err);
        return;
    }
    root_ = root;
}

SdStorageFile::~SdStorageFile() {
    CloseStream();
    if (sub_)
        g_object_unref(sub_);
    if (root_)
        g_object_unref(root_);
    if (input_)
        g_object_unref(input_);
}

unsigned SdStorageFile::ReadStorageVersion(const char* key) {
    if (!root_)
        return 0;
    const int n = std::min(gsf_infile_num_children(Infile(root_)), kMaxElements);
    if (n <= 3)
        return 0;
    const size_t keyLength = std::strlen(key);
    for (int i = 0; i < n; ++i) {
        const char* name = gsf_infile_name_by_index(Infile(root_), i);
        if (!name || std::strncmp(name, key, keyLength) != 0)
            continue;
        // With the key _DL_VERSION_ the name _DL_VERSION_2200 has its last underscore just before
        // 2200, the number wanted.
        const char* tail = std::strrchr(name, '_');
        // As atoi reads it: blanks, a sign, then digits.
        const char* p = tail + 1;
        while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
            ++p;
        bool negative = false;
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        uint64_t value = 0;
        // The loop stops once value reaches UINT32_MAX, so more digits cannot overflow the 64
        // bits; the result is then cut to INT32_MAX.
        for (; *p >= '0' && *p <= '9' && value < UINT32_MAX; ++p)
            value = value * 10 + unsigned(*p - '0');
        const auto v = unsigned(std::min<uint64_t>(value, INT32_MAX));
        return negative ? 0u - v : v;
    }
    return 0;
}

bool SdStorageFile::OpenSubStorage(const char* name) {
    // The old directory goes first, so a failed call leaves sub_ null and OpenStream reads from
    // the root.
    if (sub_) {
        g_object_unref(sub_);
        sub_ = nullptr;
    }
    if (!root_)
        return false;
    GsfInput* child = gsf_infile_child_by_name(Infile(root_), name);
    if (!child)
        return false;
    if (!GSF_IS_INFILE(child) || gsf_infile_num_children(GSF_INFILE(child)) < 0) {
        g_object_unref(child);
        return false;
    }
    sub_ = child;
    return true;
}

// Returns false with problem_ untouched if the child is missing, and with a text if it exists but
// cannot be read; OpenStream relies on this difference.
bool SdStorageFile::ReadChild(void* dir, const std::string& name, std::string& out) {
    GsfInput* child = gsf_infile_child_by_name(Infile(dir), name.c_str());
    if (!child)
        return false;
    bool ok = false;
    if (GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0) {
        problem_ = "\"" + name + "\" is a storage, not a stream";
    } else {
        const gsf_off_t size = gsf_input_size(child);
        // Checked before the resize, so a false size in the file cannot ask for a huge buffer.
        if (size < 0 || uint64_t(size) > kLargestStream) {
            problem_ = "the stream \"" + name + "\" is larger than " +
                       std::to_string(kLargestStream >> 20) + " MiB";
        } else {
            out.resize(size_t(size));
            ok = size == 0 || gsf_input_read(child, size_t(size),
                                             reinterpret_cast<guint8*>(out.data())) != nullptr;
            if (!ok)
                problem_ = "the stream \"" + name + "\" cannot be read whole";
        }
    }
    g_object_unref(child);
    if (!ok)
        out.clear();
    return ok;
}

bool SdStorageFile::OpenStream(const std::string& name) {
    CloseStream();
    if (!root_)
        return false;
    void* dir = sub_ ? sub_ : root_;
    // Cleared only once a root is known, so the constructor's message survives calls on a file
    // that did not open.
    problem_.clear();
    if (ReadChild(dir, name, stream_))
        return true;
    // A text here means the plain stream exists but is bad, so the packed one is not tried.
    if (!problem_.empty())
        return false;
    std::string packed;
    if (!ReadChild(dir, name + "__Zip", packed)) {
        if (problem_.empty())
            problem_ = "there is no stream \"" + name + "\"";
        return false;
    }
    if (!SdExplode(packed, stream_, kLargestStream)) {
        problem_ = "the stream \"" + name + "__Zip\" cannot be unpacked";
        return false;
    }
    compressed_ = true;
    return true;
}

void SdStorageFile::CloseStream() {
    stream_.clear();
    stream_.shrink_to_fit();
    compressed_ = false;
}

} // namespace swfile
