#include "curvanta/memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "curvanta/matrix.h"
#include "curvanta/records.h"
#include "owner_books.h"
#include "pool_owner.h"

namespace {

using namespace curvanta::detail;

// Element count of a last index; 0 for an invalid one. A last index of -1 asks
// for no element: one is allocated anyway so the block is a real address.
size_t countOf(int last) {
    if (last < -1) {
        return 0;
    }
    return last < 0 ? 1 : static_cast<size_t>(last) + 1;
}

void* heapBlock(size_t count, size_t size) {
    if (count == 0 || count > SIZE_MAX / size) {
        return nullptr;
    }
    return std::malloc(count * size);
}

bool registerBlock(vk_mem* pool, int list, void* block) {
    auto* node = static_cast<VK_MEMNODE*>(std::malloc(sizeof(VK_MEMNODE)));
    if (!node) {
        return false;
    }
    node->block = block;
    node->next = pool->head[list];
    pool->head[list] = node;
    if (!ownerAdd(block, pool)) {
        pool->head[list] = node->next;
        std::free(node);
        return false;
    }
    return true;
}

// Takes the newest node off a list without freeing its block: undoes the
// registration of a block that this call has just made.
void dropHead(vk_mem* pool, int list) {
    VK_MEMNODE* node = pool->head[list];
    ownerDrop(node->block);
    pool->head[list] = node->next;
    std::free(node);
}

void* allocBlock(size_t count, size_t size, vk_mem* pool, int list) {
    void* block = heapBlock(count, size);
    if (!block) {
        return nullptr;
    }
    if (pool && !registerBlock(pool, list, block)) {
        std::free(block);
        return nullptr;
    }
    return block;
}

// Unlinks and frees the block when the pool's list holds it.
bool unlinkFrom(vk_mem* pool, int list, void* block) {
    VK_MEMNODE* prev = nullptr;
    for (VK_MEMNODE* node = pool->head[list]; node; prev = node, node = node->next) {
        if (node->block == block) {
            (prev ? prev->next : pool->head[list]) = node->next;
            ownerDrop(block);
            std::free(node->block);
            std::free(node);
            return true;
        }
    }
    return false;
}

// A registered block goes back through the pool that holds it. Any other
// block is a plain heap block when no pool is named; with a pool it is
// someone else's and is left alone.
void releaseBlock(void* block, vk_mem* pool, int list) {
    if (!block) {
        return;
    }
    if (pool && unlinkFrom(pool, list, block)) {
        return; // the usual case: the block is the named pool's
    }
    if (vk_mem* owner = ownerFind(block)) {
        if (unlinkFrom(owner, list, block)) {
            return;
        }
        for (int other = 0; other < VK_MEM_LISTS; ++other) {
            if (other != list && unlinkFrom(owner, other, block)) {
                return;
            }
        }
        ownerDrop(block); // an entry its pool no longer knows
    }
    if (!pool) {
        std::free(block);
    }
}

template <class T> T* alloc1D(int n, vk_mem* pool, int list) {
    return static_cast<T*>(allocBlock(countOf(n), sizeof(T), pool, list));
}

// Row pointers first, then one data block; row i starts at element i (m + 1).
template <class T> T** alloc2D(int n, int m, vk_mem* pool, int dataList, int rowList) {
    const size_t rows = countOf(n);
    const size_t cols = countOf(m);
    if (rows == 0 || cols == 0 || cols > SIZE_MAX / rows) {
        return nullptr;
    }
    auto** rowPtrs = static_cast<T**>(heapBlock(rows, sizeof(T*)));
    if (!rowPtrs) {
        return nullptr;
    }
    auto* data = static_cast<T*>(heapBlock(rows * cols, sizeof(T)));
    if (!data) {
        std::free(rowPtrs);
        return nullptr;
    }
    if (pool) {
        if (!registerBlock(pool, dataList, data)) {
            std::free(data);
            std::free(rowPtrs);
            return nullptr;
        }
        if (!registerBlock(pool, rowList, rowPtrs)) {
            dropHead(pool, dataList);
            std::free(data);
            std::free(rowPtrs);
            return nullptr;
        }
    }
    for (size_t i = 0; i < rows; ++i) {
        rowPtrs[i] = data + i * cols;
    }
    return rowPtrs;
}

template <class T> void free2D(T** rows, vk_mem* pool, int dataList, int rowList) {
    if (!rows) {
        return;
    }
    T* data = rows[0];
    releaseBlock(rows, pool, rowList);
    releaseBlock(data, pool, dataList);
}

template <class T> T* allocRecord(vk_mem* pool, int list) {
    auto* rec = static_cast<T*>(allocBlock(1, sizeof(T), pool, list));
    if (rec) {
        std::memset(static_cast<void*>(rec), 0, sizeof(T));
    }
    return rec;
}

template <class T>
short grow1D(T** array, int oldLast, int newLast, vk_mem* pool, T* (*alloc)(int, vk_mem*),
             short (*release)(T*, vk_mem*)) {
    pool = curvanta::detail::poolOf(*array, pool);
    T* fresh = alloc(newLast, pool);
    if (!fresh) {
        return 1;
    }
    const int common = oldLast < newLast ? oldLast : newLast;
    if (*array && common >= 0) {
        std::memcpy(static_cast<void*>(fresh), *array,
                    (static_cast<size_t>(common) + 1) * sizeof(T));
    }
    release(*array, pool);
    *array = fresh;
    return 0;
}

template <class T>
short grow2D(T*** array, int oldLastRow, int oldLastCol, int newLastRow, int newLastCol,
             vk_mem* pool, T** (*alloc)(int, int, vk_mem*), short (*release)(T**, vk_mem*)) {
    pool = curvanta::detail::poolOf(*array, pool);
    T** fresh = alloc(newLastRow, newLastCol, pool);
    if (!fresh) {
        return 1;
    }
    const int rows = oldLastRow < newLastRow ? oldLastRow : newLastRow;
    const int cols = oldLastCol < newLastCol ? oldLastCol : newLastCol;
    if (*array && cols >= 0) {
        for (int i = 0; i <= rows; ++i) {
            std::memcpy(static_cast<void*>(fresh[i]), (*array)[i],
                        (static_cast<size_t>(cols) + 1) * sizeof(T));
        }
    }
    release(*array, pool);
    *array = fresh;
    return 0;
}

} // namespace

namespace curvanta::detail {

vk_mem* poolOf(const void* block, vk_mem* fallback) {
    vk_mem* owner = block ? ownerFind(block) : nullptr;
    return owner ? owner : fallback;
}

} // namespace curvanta::detail

short VK_Util_ClearMem(vk_mem* pool) {
    ownerForgetPool(pool);
    for (auto& head : pool->head) {
        head = nullptr;
    }
    return 0;
}

short VK_Util_FreeMem(vk_mem* pool) {
    ownerDropPool(pool);
    for (auto& head : pool->head) {
        while (head) {
            VK_MEMNODE* node = head;
            head = node->next;
            std::free(node->block);
            std::free(node);
        }
    }
    return 0;
}

short AssignNULLMem(vk_mem* pool) {
    return VK_Util_ClearMem(pool);
}

short EmptyMemory(vk_mem* pool) {
    return VK_Util_FreeMem(pool);
}

short* Alloc1DShort(int n, vk_mem* pool) {
    return alloc1D<short>(n, pool, VK_MEM_SHORT);
}

int* Alloc1DIntB(int n, vk_mem* pool) {
    return alloc1D<int>(n, pool, VK_MEM_INTB);
}

short** Alloc2DShort(int n, int m, vk_mem* pool) {
    return pool ? alloc2D<short>(n, m, pool, VK_MEM_SHORT, VK_MEM_INTB) : nullptr;
}

int* Alloc1DInt(int n, vk_mem* pool) {
    return alloc1D<int>(n, pool, VK_MEM_INT);
}

int** Alloc1DPtInt(int n, vk_mem* pool) {
    return alloc1D<int*>(n, pool, VK_MEM_PTINT);
}

int** Alloc2DInt(int n, int m, vk_mem* pool) {
    return alloc2D<int>(n, m, pool, VK_MEM_INT, VK_MEM_PTINT);
}

int*** Alloc2DPtInt(int n, int m, vk_mem* pool) {
    return pool ? alloc2D<int*>(n, m, pool, VK_MEM_PTINT, VK_MEM_PTPTINT) : nullptr;
}

double* Alloc1DReal(int n, vk_mem* pool) {
    return alloc1D<double>(n, pool, VK_MEM_REAL);
}

double** Alloc1DPtReal(int n, vk_mem* pool) {
    return pool ? alloc1D<double*>(n, pool, VK_MEM_PTREAL) : nullptr;
}

double*** Alloc1DPtPtReal(int n, vk_mem* pool) {
    return pool ? alloc1D<double**>(n, pool, VK_MEM_PTPTREAL) : nullptr;
}

double** Alloc2DReal(int n, int m, vk_mem* pool) {
    return alloc2D<double>(n, m, pool, VK_MEM_REAL, VK_MEM_PTREAL);
}

double*** Alloc3DReal(int n, int m, int k, vk_mem* pool) {
    const size_t tops = countOf(n);
    const size_t mids = countOf(m);
    const size_t cells = countOf(k);
    if (tops == 0 || mids == 0 || cells == 0 || mids > SIZE_MAX / tops ||
        cells > SIZE_MAX / (tops * mids)) {
        return nullptr;
    }
    auto** middle = static_cast<double**>(heapBlock(tops * mids, sizeof(double*)));
    auto*** top = static_cast<double***>(heapBlock(tops, sizeof(double**)));
    auto* data = static_cast<double*>(heapBlock(tops * mids * cells, sizeof(double)));
    bool ok = middle && top && data;
    if (ok && pool) {
        if (!registerBlock(pool, VK_MEM_REAL, data)) {
            ok = false;
        } else if (!registerBlock(pool, VK_MEM_PTREAL, middle)) {
            dropHead(pool, VK_MEM_REAL);
            ok = false;
        } else if (!registerBlock(pool, VK_MEM_PTPTREAL, top)) {
            dropHead(pool, VK_MEM_PTREAL);
            dropHead(pool, VK_MEM_REAL);
            ok = false;
        }
    }
    if (!ok) {
        std::free(middle);
        std::free(top);
        std::free(data);
        return nullptr;
    }
    for (size_t i = 0; i < tops; ++i) {
        top[i] = middle + i * mids;
        for (size_t j = 0; j < mids; ++j) {
            middle[i * mids + j] = data + (i * mids + j) * cells;
        }
    }
    return top;
}

VK_POINT* Alloc1DPt(int n, vk_mem* pool) {
    return alloc1D<VK_POINT>(n, pool, VK_MEM_PT);
}

VK_POINT** Alloc1DPtPt(int n, vk_mem* pool) {
    return alloc1D<VK_POINT*>(n, pool, VK_MEM_PTPT);
}

VK_POINT** Alloc2DPt(int n, int m, vk_mem* pool) {
    return alloc2D<VK_POINT>(n, m, pool, VK_MEM_PT, VK_MEM_PTPT);
}

VK_CPOINT* Alloc1DCPt(int n, vk_mem* pool) {
    return alloc1D<VK_CPOINT>(n, pool, VK_MEM_CPT);
}

VK_CPOINT** Alloc2DCPt(int n, int m, vk_mem* pool) {
    return alloc2D<VK_CPOINT>(n, m, pool, VK_MEM_CPT, VK_MEM_PTCPT);
}

VK_CURVE* AllocCvStruct(vk_mem* pool) {
    auto* cv = allocRecord<VK_CURVE>(pool, VK_MEM_CVSTRUCT);
    if (cv) {
        VK_Util_InitCv(cv);
    }
    return cv;
}

VK_CURVE** Alloc1DPtCv(int n, vk_mem* pool) {
    return alloc1D<VK_CURVE*>(n, pool, VK_MEM_PTCV);
}

VK_CURVE*** Alloc1DPtPtCv(int n, vk_mem* pool) {
    return alloc1D<VK_CURVE**>(n, pool, VK_MEM_PTPTCV);
}

VK_SURFACE* AllocSfStruct(vk_mem* pool) {
    auto* sf = allocRecord<VK_SURFACE>(pool, VK_MEM_SFSTRUCT);
    if (sf) {
        VK_Util_InitSf(sf);
    }
    return sf;
}

VK_SURFACE** Alloc1DPtSf(int n, vk_mem* pool) {
    return alloc1D<VK_SURFACE*>(n, pool, VK_MEM_PTSF);
}

VK_ARRAY1D<VK_CPOINT>* AllocCPtRec(vk_mem* pool) {
    return allocRecord<VK_ARRAY1D<VK_CPOINT>>(pool, VK_MEM_CPTREC);
}

VK_ARRAY2D<VK_CPOINT>* AllocCPt2DRec(vk_mem* pool) {
    return allocRecord<VK_ARRAY2D<VK_CPOINT>>(pool, VK_MEM_CPT2DREC);
}

VK_ARRAY1D<double>* AllocRealRec(vk_mem* pool) {
    return allocRecord<VK_ARRAY1D<double>>(pool, VK_MEM_REALREC);
}

VK_ARRAY1D<double>** Alloc1DPtRealRec(int n, vk_mem* pool) {
    return alloc1D<VK_ARRAY1D<double>*>(n, pool, VK_MEM_PTREALREC);
}

VK_ARRAY1D<double>* AllocCoefRec(vk_mem* pool) {
    return allocRecord<VK_ARRAY1D<double>>(pool, VK_MEM_COEFREC);
}

VK_NURBFN* AllocFnStruct(vk_mem* pool) {
    auto* fn = allocRecord<VK_NURBFN>(pool, VK_MEM_FNSTRUCT);
    if (fn) {
        VK_Util_InitNurbFn(fn);
    }
    return fn;
}

VK_ARRAY1D<double>* AllocRealArr(int m, vk_mem* pool) {
    VK_ARRAY1D<double>* rec = AllocRealRec(pool);
    double* data = rec ? Alloc1DReal(m, pool) : nullptr;
    if (!data) {
        FreeRealRec(rec, pool);
        return nullptr;
    }
    rec->last = m;
    rec->data = data;
    return rec;
}

VK_ARRAY1D<double>* AllocCoefArr(int n, vk_mem* pool) {
    VK_ARRAY1D<double>* rec = AllocCoefRec(pool);
    double* data = rec ? Alloc1DReal(n, pool) : nullptr;
    if (!data) {
        FreeCoefRec(rec, pool);
        return nullptr;
    }
    rec->last = n;
    rec->data = data;
    return rec;
}

VK_ARRAY1D<VK_CPOINT>* AllocCPtArr(int n, vk_mem* pool) {
    VK_ARRAY1D<VK_CPOINT>* rec = AllocCPtRec(pool);
    VK_CPOINT* data = rec ? Alloc1DCPt(n, pool) : nullptr;
    if (!data) {
        FreeCPtRec(rec, pool);
        return nullptr;
    }
    rec->last = n;
    rec->data = data;
    return rec;
}

VK_ARRAY2D<VK_CPOINT>* Alloc2DCPtArr(int n, int m, vk_mem* pool) {
    VK_ARRAY2D<VK_CPOINT>* rec = AllocCPt2DRec(pool);
    VK_CPOINT** rows = rec ? Alloc2DCPt(n, m, pool) : nullptr;
    if (!rows) {
        FreeCPt2DRec(rec, pool);
        return nullptr;
    }
    rec->lastRow = n;
    rec->lastCol = m;
    rec->rows = rows;
    return rec;
}

VK_ARRAY1D<double>** Alloc1DRealRecSet(int m, int k, vk_mem* pool) {
    VK_ARRAY1D<double>** set = Alloc1DPtRealRec(k, pool);
    if (!set) {
        return nullptr;
    }
    for (int i = 0; i <= k; ++i) {
        set[i] = AllocRealArr(m, pool);
        if (!set[i]) {
            for (int j = i - 1; j >= 0; --j) {
                Free1DReal(set[j]->data, pool);
                FreeRealRec(set[j], pool);
            }
            releaseBlock(set, pool, VK_MEM_PTREALREC);
            return nullptr;
        }
    }
    return set;
}

VK_CURVE* AllocNurbCv(int n, int p, int m, vk_mem* pool) {
    VK_CURVE* cv = AllocCvStruct(pool);
    if (!cv) {
        return nullptr;
    }
    if (VK_Util_AllocCvArrays(cv, n, p, m, pool) != 0) {
        releaseBlock(cv, pool, VK_MEM_CVSTRUCT);
        return nullptr;
    }
    return cv;
}

VK_NURBFN* AllocNurbFn(int n, int p, int m, vk_mem* pool) {
    VK_NURBFN* fn = AllocFnStruct(pool);
    if (!fn) {
        return nullptr;
    }
    if (VK_Util_AllocFnArrays(fn, n, p, m, pool) != 0) {
        releaseBlock(fn, pool, VK_MEM_FNSTRUCT);
        return nullptr;
    }
    return fn;
}

VK_SURFACE* AllocNurbSf(int n, int m, int p, int q, int mu, int mv, vk_mem* pool) {
    VK_SURFACE* sf = AllocSfStruct(pool);
    if (!sf) {
        return nullptr;
    }
    if (VK_Util_AllocSfArrays(sf, n, m, p, q, mu, mv, pool) != 0) {
        releaseBlock(sf, pool, VK_MEM_SFSTRUCT);
        return nullptr;
    }
    return sf;
}

rmatrix* AllocRMatrix(int lastRow, int lastCol, int kind, int band, vk_mem* pool) {
    auto* mat = allocRecord<rmatrix>(pool, VK_MEM_RMATRIX);
    if (!mat) {
        return nullptr;
    }
    VK_Util_InitRMat(mat);
    if (VK_Util_AllocRMat(mat, lastRow, lastCol, kind, band, pool) != 0) {
        releaseBlock(mat, pool, VK_MEM_RMATRIX);
        return nullptr;
    }
    return mat;
}

short Free1DShort(short* block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_SHORT);
    return 0;
}

short Free1DInt(int* block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_INT);
    return 0;
}

short Free1DPtInt(int** block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_PTINT);
    return 0;
}

short Free2DInt(int** rows, vk_mem* pool) {
    free2D(rows, pool, VK_MEM_INT, VK_MEM_PTINT);
    return 0;
}

short Free2DPtInt(int*** rows, vk_mem* pool) {
    free2D(rows, pool, VK_MEM_PTINT, VK_MEM_PTPTINT);
    return 0;
}

short Free1DReal(double* block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_REAL);
    return 0;
}

short Free2DReal(double** rows, vk_mem* pool) {
    free2D(rows, pool, VK_MEM_REAL, VK_MEM_PTREAL);
    return 0;
}

short Free1DPtArr(VK_POINT* block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_PT);
    return 0;
}

short Free1DCPt(VK_CPOINT* block, vk_mem* pool) {
    releaseBlock(block, pool, VK_MEM_CPT);
    return 0;
}

short Free2DCPt(VK_CPOINT** rows, vk_mem* pool) {
    free2D(rows, pool, VK_MEM_CPT, VK_MEM_PTCPT);
    return 0;
}

short FreeCPtRec(VK_ARRAY1D<VK_CPOINT>* rec, vk_mem* pool) {
    releaseBlock(rec, pool, VK_MEM_CPTREC);
    return 0;
}

short FreeCPt2DRec(VK_ARRAY2D<VK_CPOINT>* rec, vk_mem* pool) {
    releaseBlock(rec, pool, VK_MEM_CPT2DREC);
    return 0;
}

short FreeRealRec(VK_ARRAY1D<double>* rec, vk_mem* pool) {
    releaseBlock(rec, pool, VK_MEM_REALREC);
    return 0;
}

short FreeCoefRec(VK_ARRAY1D<double>* rec, vk_mem* pool) {
    releaseBlock(rec, pool, VK_MEM_COEFREC);
    return 0;
}

short VK_Util_GrowShortArr(short** array, int oldLast, int newLast, vk_mem* pool) {
    return grow1D(array, oldLast, newLast, pool, Alloc1DShort, Free1DShort);
}

short VK_Util_GrowIntArr(int** array, int oldLast, int newLast, vk_mem* pool) {
    return grow1D(array, oldLast, newLast, pool, Alloc1DInt, Free1DInt);
}

short VK_Util_GrowRealArr(double** array, int oldLast, int newLast, vk_mem* pool) {
    return grow1D(array, oldLast, newLast, pool, Alloc1DReal, Free1DReal);
}

short VK_Util_Grow2DIntArr(int*** array, int oldLastRow, int oldLastCol, int newLastRow,
                           int newLastCol, vk_mem* pool) {
    return grow2D(array, oldLastRow, oldLastCol, newLastRow, newLastCol, pool, Alloc2DInt,
                  Free2DInt);
}

short VK_Util_Grow2DPtIntArr(int**** array, int oldLastRow, int oldLastCol, int newLastRow,
                             int newLastCol, vk_mem* pool) {
    return grow2D(array, oldLastRow, oldLastCol, newLastRow, newLastCol, pool, Alloc2DPtInt,
                  Free2DPtInt);
}
