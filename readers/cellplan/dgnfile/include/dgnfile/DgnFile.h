#pragma once
// The file model of a design file: its bytes cut into elements, the count
// of elements up to the end-of-design marker, and what the readers take of
// the design file header element (dimension, level display of the eight
// views, working units and their names, global origin). It knows no entity:
// the readers convert the elements it walks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dgnfile/DgnBytes.h"
#include "dgnfile/DgnElement.h"

namespace cellplan::detail {

// Walks the elements of a file's bytes one after the other.
class DgnElementCursor {
public:
    DgnElementCursor() = default;
    explicit DgnElementCursor(const DgnBytes* bytes) : bytes_(bytes) {}

    // The next element: false (and an empty element) at the end marker, at
    // the end of the bytes, or at an element that does not fit in them (or
    // that the file no longer gives).
    bool Next(DgnElement& out);
    // True when the last Next stopped at the end-of-design marker.
    bool AtEndMarker() const { return endMarker_; }
    // Bytes not walked yet (at a stop: those that hold no whole element).
    size_t Remaining() const { return bytes_ && at_ < bytes_->size() ? bytes_->size() - at_ : 0; }
    // Where the next element starts.
    size_t Offset() const { return at_; }
    // The bytes it walks.
    const DgnBytes* Source() const { return bytes_; }
    // What lies more than the reach of an element and what follows it
    // behind the walk may go (elements handed out before stay readable
    // within that reach).
    void GiveBackBehind() const;
    static constexpr size_t kReach = size_t(1) << 21;

private:
    const DgnBytes* bytes_ = nullptr;
    size_t at_ = 0;
    bool endMarker_ = false;
};

// What the header element gives.
struct DgnHeader {
    bool threeD = false;
    // Views 1 to 8 by levels 1 to 64: 1 = shown.
    short levelDisplay[8][64] = {};
    // A view whose extent is not empty is there; its rotation's rows are
    // the view's axes in the design (2 by 2 in a 2D file, 3 by 3 in 3D).
    bool viewPresent[8] = {};
    double viewRotation[8][9] = {};
    int subUnits = 0;   // sub-units per master unit
    int resolution = 0; // units of resolution per sub-unit
    char masterUnitName[3] = {};
    char subUnitName[3] = {};
    // The global origin in master units; (0, 0) when it is not finite.
    double originX = 0.0;
    double originY = 0.0;
    double originZ = 0.0; // 3D files

    // Units of resolution per master unit: every coordinate is divided by it.
    double Scale() const { return double(resolution) * double(subUnits); }
};

enum class DgnReadStatus {
    Ok,
    NoHeader,       // the first element is no design file header: no design file
    NoWorkingUnits, // a design file whose header gives no working units
};

class DgnFile {
public:
    // The first pass over the bytes of a whole file: counts its elements up
    // to the end-of-design marker (or the last whole element when there is
    // none) and reads the header element.
    DgnReadStatus Read(DgnBytes bytes);
    DgnReadStatus Read(std::string bytes) { return Read(DgnBytes(std::move(bytes))); }

    const DgnBytes& Bytes() const { return bytes_; }
    // The bytes go once the elements are converted; counts and header stay.
    void DropBytes() { bytes_.Drop(); }
    int ElementCount() const { return elementCount_; }
    bool HasEndMarker() const { return endMarker_; }
    // True when the elements end in bytes that hold no whole element and no
    // end marker: the file is cut short.
    bool CutShort() const { return cutShort_; }
    const DgnHeader& Header() const { return header_; }
    // The header element whole, as the file holds it.
    const std::vector<uint8_t>& HeaderElement() const { return headerElement_; }
    // The user's words for a status that is not Ok.
    static const char* StatusText(DgnReadStatus status);

private:
    DgnBytes bytes_;
    std::vector<uint8_t> headerElement_;
    int elementCount_ = 0;
    bool endMarker_ = false;
    bool cutShort_ = false;
    DgnHeader header_;
};

} // namespace cellplan::detail
