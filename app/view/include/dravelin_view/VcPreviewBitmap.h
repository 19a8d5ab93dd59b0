#pragma once
// The bitmap of the file-open preview, kept in a stream as a Windows BMP
// file image: stored as a 16-colour picture, read back from any BMP of 1,
// 4, 8, 16, 24 or 32 bits without compression.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>

namespace dvp {
class DvImage;
}

// What a failed archive operation throws.
class VcArchiveException : public std::runtime_error {
public:
    enum Cause { generic = 1, endOfFile = 8 };
    VcArchiveException(Cause cause, const char* what) : std::runtime_error(what), cause(cause) {}
    Cause cause;
};

// A stream that objects store themselves into or load themselves from.
class VcArchive {
public:
    enum Mode { store = 0, load = 1 };
    VcArchive(std::iostream& stream, Mode mode) : stream_(stream), mode_(mode) {}
    bool IsStoring() const { return mode_ == store; }
    bool IsLoading() const { return mode_ == load; }
    // Throws on a failed write.
    void Write(const void* data, size_t size);
    // The bytes read, fewer at the stream's end.
    size_t Read(void* data, size_t size);

private:
    std::iostream& stream_;
    Mode mode_;
};

class VcPreviewBitmap {
public:
    static constexpr unsigned kSchema = 0xFFFF;

    VcPreviewBitmap();
    ~VcPreviewBitmap();

    // Stores or loads the bitmap. Loading refuses a stream that is not a
    // BMP, whose sizes or colour count do not fit the bytes present, or
    // whose kind cannot be read (VcArchiveException, nothing changed);
    // storing an empty bitmap throws too.
    void Serialize(VcArchive& ar);

    const dvp::DvImage* GetImage() const { return image_.get(); }
    // The picture (owned by the bitmap from now on).
    void Attach(dvp::DvImage* image);
    bool IsEmpty() const { return !image_; }

private:
    std::unique_ptr<dvp::DvImage> image_;
};
