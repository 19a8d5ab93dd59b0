#pragma once
// A SolidWorks document's compound file, read through libgsf: the versions
// named by the root's elements, a sub-storage, and a stream that may be
// stored plain or imploded under its name with "__Zip" appended. A stream
// is held whole in memory (an imploded one unpacked there), at most
// kLargestStream bytes.
#include <cstdint>
#include <string>
#include <string_view>

namespace swfile {

class SdStorageFile {
public:
    static constexpr uint64_t kLargestStream = uint64_t(512) << 20;

    // Opens the compound file in bytes, which must outlive this object.
    // Bytes that are no compound file leave it closed (Problem() says so).
    explicit SdStorageFile(std::string_view bytes);
    ~SdStorageFile();
    SdStorageFile(const SdStorageFile&) = delete;
    SdStorageFile& operator=(const SdStorageFile&) = delete;

    bool IsOpen() const { return root_ != nullptr; }
    // Why the last open failed.
    const std::string& Problem() const { return problem_; }

    // The number after the last underscore of the first of the root's first
    // 64 elements whose name begins with key; 0 when none does, or when the
    // root holds three elements or fewer.
    unsigned ReadStorageVersion(const char* key);
    // Streams are then looked up in that storage; false (and the root used)
    // when it does not open.
    bool OpenSubStorage(const char* name);
    // The plain stream, else name + "__Zip" unpacked. False when neither
    // opens or the unpacking fails.
    bool OpenStream(const std::string& name);
    void CloseStream();
    const std::string& Stream() const { return stream_; }
    bool Compressed() const { return compressed_; }

private:
    bool ReadChild(void* dir, const std::string& name, std::string& out);

    void* input_ = nullptr; // GsfInput
    void* root_ = nullptr;  // GsfInfile
    void* sub_ = nullptr;   // GsfInfile
    std::string stream_;
    bool compressed_ = false;
    std::string problem_;
};

// Unpacks an imploded stream into out, at most limit bytes; false for data
// that is not in the implode format, is cut short or unpacks larger.
bool SdExplode(std::string_view packed, std::string& out, uint64_t limit);

} // namespace swfile
