#pragma once
// Growable arrays of fixed-size elements addressed by a plain pointer to the
// first element, with the header in front of it. The display lists keep
// their variable-length data in them, and the module exports the family
// under these plain names.
//
// Every function takes and gives handles; a null result is a failure and
// leaves the given array as it was. Anything that grows an array may move
// it: the caller takes the returned handle.
#include <cstddef>

#define DV_SD_DYNARRAY_API extern "C" __attribute__((visibility("default")))

// Growth modes.
inline constexpr int VD_SD_GROW_FIXED = 1;
inline constexpr int VD_SD_GROW_DOUBLE = 2;

// A new empty array; null when elementSize <= 0, growth < 0, capacity < 0
// or mode is not 1 or 2.
DV_SD_DYNARRAY_API void* suDynArrayAlloc(int capacity, int growth, int mode, int elementSize);
// A new empty array with the model's element size, growth and mode.
DV_SD_DYNARRAY_API void* suDynArrayAlloc1(int capacity, void* model);
// Grown by the smallest multiple of the growth that reaches minimum; the
// array itself when it already holds that many. Null when the growth is not
// positive or the size would overflow.
DV_SD_DYNARRAY_API void* amDynArrayRealloc(void* array, int minimum);
DV_SD_DYNARRAY_API int amDynamicArrayCount(void* array);
// The element size; growth, mode and size through the outputs (any null).
DV_SD_DYNARRAY_API int suDynamicGetStats(void* array, int* growth, int* mode, int* elementSize);
// Shrinks to exactly count elements when capacity * (1 - fraction) > count.
DV_SD_DYNARRAY_API void* amDynamicArrayFreeExtra(void* array, double fraction);
DV_SD_DYNARRAY_API void* amDynamicArrayAdd(void* array, const void* element);
// Frees a live array (its mark is cleared first); the handle is returned.
DV_SD_DYNARRAY_API void* amDynamicArrayFree(void* array);
// Shortens to n when n < count; never grows.
DV_SD_DYNARRAY_API void* amDynamicArrayResize(void* array, int n);
DV_SD_DYNARRAY_API void* amDynamicArrayInsertAt(void* array, int index, const void* element);
DV_SD_DYNARRAY_API void* amDynamicArraySetAt(void* array, const void* source, int index, int n);
// The new count, or the count unchanged for a range outside the array; 0
// when n <= 0.
DV_SD_DYNARRAY_API int amDynamicArrayRemoveAt(void* array, int index, int n);
DV_SD_DYNARRAY_API void* amDynamicArrayAppend(void* array, void* other);
// A copy; its capacity is the count when exact is set, else the source's.
DV_SD_DYNARRAY_API void* amDynamicArrayCopy(void* array, int exact);

namespace swfile {

// A new array of count elements copied from bytes (capacity count); null
// as for suDynArrayAlloc or when the size overflows.
void* SdArrayFromBytes(const void* bytes, int count, int growth, int mode, int elementSize);

// An owned handle, freed with the owner.
class SdArray {
public:
    SdArray() = default;
    explicit SdArray(void* handle) : handle_(handle) {}
    SdArray(SdArray&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    SdArray& operator=(SdArray&& other) noexcept;
    SdArray(const SdArray&) = delete;
    SdArray& operator=(const SdArray&) = delete;
    ~SdArray();

    void Reset(void* handle = nullptr);
    void* Get() const { return handle_; }
    int Count() const { return handle_ ? amDynamicArrayCount(handle_) : 0; }
    bool Empty() const { return Count() == 0; }
    int ElementSize() const {
        return handle_ ? suDynamicGetStats(handle_, nullptr, nullptr, nullptr) : 0;
    }
    template <typename T> const T* Data() const { return static_cast<const T*>(handle_); }
    template <typename T> T* Data() { return static_cast<T*>(handle_); }

private:
    void* handle_ = nullptr;
};

} // namespace swfile
