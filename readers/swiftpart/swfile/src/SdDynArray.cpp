// The header lies in front of the first element. The element size and the
// growth are 32-bit, and the validity mark is pointer-wide, so that a 64-bit
// handle fits it; nothing outside this file reads the header.
#include "swfile/SdDynArray.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Header {
    int32_t count;
    int32_t capacity;
    int32_t elementSize;
    int32_t growth;
    int16_t mode;
    int16_t filler;
    int32_t spare;
    void* mark; // the handle while the array lives
};
// Elements start right behind the header, so its size decides their alignment. With 64-bit
// pointers it is 32 bytes, which keeps doubles aligned.
static_assert(sizeof(Header) % alignof(std::max_align_t) == 0 || sizeof(Header) % 8 == 0);

// Arrays larger than this are refused: no display list needs them, and a
// damaged count must not become an allocation of the address space.
constexpr uint64_t kLargestBlock = uint64_t(1) << 31;

Header* Head(void* array) {
    return reinterpret_cast<Header*>(static_cast<char*>(array) - sizeof(Header));
}

char* Elements(Header* h) {
    return reinterpret_cast<char*>(h) + sizeof(Header);
}

// Sets `bytes` only on success. The product is formed in 64 bits, where two 31-bit factors cannot
// overflow; 100 elements of 24 bytes need 2400 bytes plus the header. Capacity 0 is allowed and
// gives a block with a header alone.
bool BlockSize(int64_t capacity, int32_t elementSize, size_t& bytes) {
    if (capacity < 0 || capacity > INT32_MAX || elementSize <= 0)
        return false;
    const uint64_t n = uint64_t(capacity) * uint64_t(elementSize);
    if (n > kLargestBlock)
        return false;
    bytes = sizeof(Header) + size_t(n);
    return true;
}

void* Make(int64_t capacity, int32_t growth, int16_t mode, int32_t elementSize) {
    size_t bytes = 0;
    if (!BlockSize(capacity, elementSize, bytes))
        return nullptr;
    auto* h = static_cast<Header*>(std::malloc(bytes));
    if (!h)
        return nullptr;
    *h = Header{0, int32_t(capacity), elementSize, growth, mode, 0, 0, nullptr};
    // The mark equals the handle itself, which is what Live compares. The elements are left
    // uninitialised, so callers must write them before raising the count.
    h->mark = Elements(h);
    return h->mark;
}

// A new block of the given capacity holding the array's elements; the old
// block is freed. Null (the old array intact) when it cannot be made.
void* Move(void* array, int64_t capacity) {
    Header* old = Head(array);
    void* fresh = Make(capacity, old->growth, old->mode, old->elementSize);
    if (!fresh)
        return nullptr;
    Header* h = Head(fresh);
    h->count = old->count < h->capacity ? old->count : h->capacity;
    std::memcpy(Elements(h), Elements(old), size_t(h->count) * size_t(h->elementSize));
    amDynamicArrayFree(array);
    return fresh;
}

// The growth step for adding `need` elements to a full array; 0 when the
// array cannot grow.
int64_t Step(const Header* h, int64_t need) {
    // With growth 10, a doubling array of 4 elements still grows by 10, while one of 40 grows by
    // 40. Growth 0 with no need given yields 0 in fixed mode, which Room takes as a refusal.
    int64_t g = h->growth;
    if (g < need)
        g = need;
    if (h->mode == VD_SD_GROW_DOUBLE && h->count >= g)
        g = h->count;
    return g;
}

bool Live(void* array) {
    return array && Head(array)->mark == array;
}

// The array with room for n more elements: itself, or moved into a block
// grown by its step (raised to n for appends of several); null when it
// cannot grow.
void* Room(void* array, int64_t n, bool raise) {
    const Header* h = Head(array);
    if (int64_t(h->count) + n <= h->capacity)
        return array;
    // Single adds pass a need of 0, so a fixed array with growth 0 refuses them. An append passes
    // its size: capacity 10, count 8, growth 2 and 5 new elements give a step of 5 and a capacity
    // of 15.
    const int64_t g = Step(h, raise ? n : 0);
    if (g <= 0)
        return nullptr;
    return Move(array, int64_t(h->capacity) + g);
}

} // namespace

void* suDynArrayAlloc(int capacity, int growth, int mode, int elementSize) {
    if (elementSize <= 0 || growth < 0 || capacity < 0 ||
        (mode != VD_SD_GROW_FIXED && mode != VD_SD_GROW_DOUBLE))
        return nullptr;
    return Make(capacity, growth, int16_t(mode), elementSize);
}

void* suDynArrayAlloc1(int capacity, void* model) {
    if (capacity < 0 || !Live(model))
        return nullptr;
    const Header* m = Head(model);
    return Make(capacity, m->growth, m->mode, m->elementSize);
}

void* amDynArrayRealloc(void* array, int minimum) {
    if (!Live(array))
        return nullptr;
    Header* h = Head(array);
    if (h->capacity >= minimum)
        return array;
    if (h->growth <= 0)
        return nullptr;
    const int64_t missing = int64_t(minimum) - h->capacity;
    // Rounds up to whole growth steps, whatever the mode: from capacity 10 with growth 4, a
    // minimum of 17 lacks 7, takes 2 steps and gives 18. The count does not change.
    const int64_t steps = (missing + h->growth - 1) / h->growth;
    return Move(array, int64_t(h->capacity) + steps * h->growth);
}

int amDynamicArrayCount(void* array) {
    return Live(array) ? Head(array)->count : 0;
}

int suDynamicGetStats(void* array, int* growth, int* mode, int* elementSize) {
    if (!Live(array))
        return 0;
    const Header* h = Head(array);
    if (growth)
        *growth = h->growth;
    if (mode)
        *mode = h->mode;
    if (elementSize)
        *elementSize = h->elementSize;
    return h->elementSize;
}

void* amDynamicArrayFreeExtra(void* array, double fraction) {
    if (!Live(array))
        return nullptr;
    const Header* h = Head(array);
    // Shrinks to the exact count when more than `fraction` of the capacity is unused: with
    // capacity 100 and 0.25, a count below 75 does. If the smaller block cannot be made, the old
    // one is kept.
    if (double(h->capacity) * (1.0 - fraction) > double(h->count)) {
        void* fresh = Move(array, h->count);
        return fresh ? fresh : array;
    }
    return array;
}

// The array may move to a new block, so the caller must go on with the returned handle and drop
// the old one. Null means that nothing was added and the old array still stands.
void* amDynamicArrayAdd(void* array, const void* element) {
    if (!Live(array) || !element)
        return nullptr;
    array = Room(array, 1, false);
    if (!array)
        return nullptr;
    Header* h = Head(array);
    std::memcpy(Elements(h) + size_t(h->count) * size_t(h->elementSize), element,
                size_t(h->elementSize));
    ++h->count;
    return array;
}

void* amDynamicArrayFree(void* array) {
    if (Live(array)) {
        Header* h = Head(array);
        h->mark = nullptr;
        std::free(h);
    }
    return array;
}

void* amDynamicArrayResize(void* array, int n) {
    if (!Live(array))
        return nullptr;
    Header* h = Head(array);
    // Only shortens: a larger or negative n is ignored, and the capacity stays.
    if (n >= 0 && n < h->count)
        h->count = n;
    return array;
}

void* amDynamicArrayInsertAt(void* array, int index, const void* element) {
    if (!Live(array) || !element)
        return nullptr;
    // An index equal to the count is valid and appends. The test comes before Room, so a refused
    // index never moves the array.
    if (index < 0 || index > Head(array)->count)
        return nullptr;
    array = Room(array, 1, false);
    if (!array)
        return nullptr;
    Header* h = Head(array);
    const size_t size = size_t(h->elementSize);
    char* at = Elements(h) + size_t(index) * size;
    std::memmove(at + size, at, size_t(h->count - index) * size);
    std::memcpy(at, element, size);
    ++h->count;
    return array;
}

void* amDynamicArraySetAt(void* array, const void* source, int index, int n) {
    if (!Live(array) || !source)
        return nullptr;
    Header* h = Head(array);
    if (index < 0 || n <= 0 || int64_t(index) + n > h->count)
        return nullptr;
    const size_t size = size_t(h->elementSize);
    // Overwrites existing elements only, never extending the count; memmove allows the source to
    // lie inside the same array.
    std::memmove(Elements(h) + size_t(index) * size, source, size_t(n) * size);
    return array;
}

int amDynamicArrayRemoveAt(void* array, int index, int n) {
    if (n <= 0 || !Live(array))
        return 0;
    Header* h = Head(array);
    if (index < 0 || int64_t(index) + n > h->count)
        return h->count;
    const size_t size = size_t(h->elementSize);
    char* at = Elements(h) + size_t(index) * size;
    // Closes the gap by moving the tail down: removing 2 of 6 elements at index 1 moves the last
    // 3. The ranges may overlap, hence memmove.
    std::memmove(at, at + size_t(n) * size, size_t(h->count - index - n) * size);
    h->count -= n;
    return h->count;
}

void* amDynamicArrayAppend(void* array, void* other) {
    if (!Live(array))
        return nullptr;
    // Nothing to append is not an error, but a different element size is, since the bytes are
    // copied as they are.
    if (!Live(other))
        return array;
    const Header* o = Head(other);
    if (o->elementSize != Head(array)->elementSize)
        return nullptr;
    const int64_t n = o->count;
    array = Room(array, n, true);
    if (!array)
        return nullptr;
    Header* h = Head(array);
    std::memmove(Elements(h) + size_t(h->count) * size_t(h->elementSize), Elements(Head(other)),
                 size_t(n) * size_t(h->elementSize));
    h->count += int32_t(n);
    return array;
}

void* amDynamicArrayCopy(void* array, int exact) {
    if (!Live(array))
        return nullptr;
    const Header* h = Head(array);
    // An exact copy has no spare room, so its next add must grow it; otherwise the capacity is
    // copied too.
    void* copy = Make(exact ? h->count : h->capacity, h->growth, h->mode, h->elementSize);
    if (!copy)
        return nullptr;
    Head(copy)->count = h->count;
    std::memcpy(copy, array, size_t(h->count) * size_t(h->elementSize));
    return copy;
}

namespace swfile {

// The capacity equals the count, and `bytes` is not read when the count is 0.
void* SdArrayFromBytes(const void* bytes, int count, int growth, int mode, int elementSize) {
    void* a = suDynArrayAlloc(count, growth, mode, elementSize);
    if (!a)
        return nullptr;
    if (count > 0) {
        std::memcpy(a, bytes, size_t(count) * size_t(elementSize));
        Head(a)->count = count;
    }
    return a;
}

SdArray& SdArray::operator=(SdArray&& other) noexcept {
    // Without this test a self-move would free the array and lose its contents.
    if (this != &other) {
        Reset(other.handle_);
        other.handle_ = nullptr;
    }
    return *this;
}

SdArray::~SdArray() {
    Reset();
}

// Takes over the new handle, to be freed by the destructor or the next Reset. It must not be the
// handle already held, as that is freed first.
void SdArray::Reset(void* handle) {
    if (handle_)
        amDynamicArrayFree(handle_);
    handle_ = handle;
}

} // namespace swfile
