#pragma once
// The seam to the CATIA V4 model access library, the outside library that
// reads the (unpublished) CATIA V4 file format and hands each model over as
// a linked list of element records in its own memory. Its seven operations
// stand here as it offers them; an implementation of this class places such
// a library under the reader. Without one, no CATIA V4 file can be opened.
//
// The library's records hold 32-bit pointers into its model data: here they
// are addresses (0 is null), and the reader dereferences them through
// ReadData, which refuses every byte that lies outside the data. Records are
// little-endian, with IEEE single and double floats.
#include <cstddef>
#include <cstdint>

namespace aerofold::detail {

using CatAddress = uint32_t;

// Longest model name cat_ExpCheck writes into a slot, terminator included.
inline constexpr int kCatNameSize = 80;

// A 3D point as cat_ProjectCord takes it; the projection writes the view's
// 2D coordinates into x and y.
struct cat_Point {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The model's font table record: 16-bit count at 0, at 4 the address of the
// 48-byte font records.
struct cat_FontData {
    uint8_t bytes[16] = {};
};

class CatLibrary {
public:
    virtual ~CatLibrary() = default;

    // The number of models of the file; one name per model into the first
    // `slots` name slots. 0 or less: nothing can be loaded.
    virtual int cat_ExpCheck(const char* path, char (*names)[kCatNameSize], int slots) = 0;
    // Opens model `model` (from 0). language is 1 for the Asian language
    // settings. 0 on failure. projection is 1 for a projection model, inch 1
    // when the coordinates are inches; fonts receives the model font table.
    virtual int cat_OpenCatFile(int mode, const char* path, int model, int language, int& unused,
                                int& projection, int& inch, cat_FontData& fonts) = 0;
    virtual void cat_GetEntityNum(int32_t& a, int32_t& b, int& c, int& d) = 0;
    // The library's version text; null stands for none.
    virtual const char* cat_GetVersionString() = 0;
    // The model handle (the address of a record whose second 32-bit word is
    // the address of the first element record) through handle; 0 on failure.
    virtual int cat_GetCatData(CatAddress& handle) = 0;
    // Projects both points in place into the 2D coordinates of the view
    // record at view; 0 when they cannot be projected.
    virtual int cat_ProjectCord(CatAddress view, cat_Point& a, cat_Point& b) = 0;
    // Releases the model; also called with 0.
    virtual void cat_DelCatData(CatAddress handle) = 0;

    // The n bytes of the model data at address into out: false, and out
    // untouched, when any of them lies outside the data.
    virtual bool ReadData(CatAddress address, void* out, std::size_t n) const = 0;
};

// The library the reader uses; null when none is installed (there is none
// on this system unless a host installs one).
CatLibrary* VgCatiaLibrary();
// Installs (or, with null, removes) the library; not owned.
void VgSetCatiaLibrary(CatLibrary* library);

} // namespace aerofold::detail
