#pragma once
// The block pool of one NURBS construction and the allocators that fill it.
//
// Sizes are last indexes: n asks for n + 1 elements. With a pool every block
// is registered in the pool's list for its kind and freed by EmptyMemory; with
// a null pool the block is a plain heap block that the caller frees with the
// matching Free routine (or free()). Every allocator returns null when memory
// runs out (or a size is negative or too large); it never reports or ends
// anything. The allocators marked "needs a pool" return null without one.
#include "curvanta/types.h"

// Pool lists, one per kind of block (the unnamed indexes hold no allocator).
enum : int {
    VK_MEM_SHORT = 0,
    VK_MEM_INTB = 1, // four-byte entries; row pointers of short arrays
    VK_MEM_INT = 2,
    VK_MEM_PTINT = 3,
    VK_MEM_PTPTINT = 4,
    VK_MEM_REAL = 5,
    VK_MEM_PTREAL = 6,
    VK_MEM_PTPTREAL = 7,
    VK_MEM_PT = 9,
    VK_MEM_PTPT = 10,
    VK_MEM_CPT = 12,
    VK_MEM_PTCPT = 13,
    VK_MEM_CVSTRUCT = 15,
    VK_MEM_PTCV = 16,
    VK_MEM_PTPTCV = 17,
    VK_MEM_SFSTRUCT = 19,
    VK_MEM_PTSF = 20,
    VK_MEM_CPTREC = 22,
    VK_MEM_CPT2DREC = 23,
    VK_MEM_REALREC = 24,
    VK_MEM_PTREALREC = 25,
    VK_MEM_COEFREC = 26,
    VK_MEM_FNSTRUCT = 28,
    VK_MEM_RMATRIX = 34,
};

// Pool maintenance. AssignNULLMem forgets every block without freeing it: call
// it on a fresh pool. EmptyMemory frees every block and node; the pool can be
// used again afterwards.
CURVANTA_EXPORT short AssignNULLMem(vk_mem* pool);
CURVANTA_EXPORT short EmptyMemory(vk_mem* pool);
CURVANTA_EXPORT short VK_Util_ClearMem(vk_mem* pool);
CURVANTA_EXPORT short VK_Util_FreeMem(vk_mem* pool);

// Single blocks.
CURVANTA_EXPORT short* Alloc1DShort(int n, vk_mem* pool);
CURVANTA_EXPORT int* Alloc1DIntB(int n, vk_mem* pool);
CURVANTA_EXPORT short** Alloc2DShort(int n, int m, vk_mem* pool); // needs a pool
CURVANTA_EXPORT int* Alloc1DInt(int n, vk_mem* pool);
CURVANTA_EXPORT int** Alloc1DPtInt(int n, vk_mem* pool);
CURVANTA_EXPORT int** Alloc2DInt(int n, int m, vk_mem* pool);
CURVANTA_EXPORT int*** Alloc2DPtInt(int n, int m, vk_mem* pool); // needs a pool
CURVANTA_EXPORT double* Alloc1DReal(int n, vk_mem* pool);
CURVANTA_EXPORT double** Alloc1DPtReal(int n, vk_mem* pool);    // needs a pool
CURVANTA_EXPORT double*** Alloc1DPtPtReal(int n, vk_mem* pool); // needs a pool
CURVANTA_EXPORT double** Alloc2DReal(int n, int m, vk_mem* pool);
// (n + 1) x (m + 1) x (k + 1) doubles: top pointers, middle pointers, data.
CURVANTA_EXPORT double*** Alloc3DReal(int n, int m, int k, vk_mem* pool);
CURVANTA_EXPORT VK_POINT* Alloc1DPt(int n, vk_mem* pool);
CURVANTA_EXPORT VK_POINT** Alloc1DPtPt(int n, vk_mem* pool);
CURVANTA_EXPORT VK_POINT** Alloc2DPt(int n, int m, vk_mem* pool);
CURVANTA_EXPORT VK_CPOINT* Alloc1DCPt(int n, vk_mem* pool);
CURVANTA_EXPORT VK_CPOINT** Alloc2DCPt(int n, int m, vk_mem* pool);
// Records come back empty (null pointers, degrees -1, form 0).
CURVANTA_EXPORT VK_CURVE* AllocCvStruct(vk_mem* pool);
CURVANTA_EXPORT VK_CURVE** Alloc1DPtCv(int n, vk_mem* pool);
CURVANTA_EXPORT VK_CURVE*** Alloc1DPtPtCv(int n, vk_mem* pool);
CURVANTA_EXPORT VK_SURFACE* AllocSfStruct(vk_mem* pool);
CURVANTA_EXPORT VK_SURFACE** Alloc1DPtSf(int n, vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<VK_CPOINT>* AllocCPtRec(vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY2D<VK_CPOINT>* AllocCPt2DRec(vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<double>* AllocRealRec(vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<double>** Alloc1DPtRealRec(int n, vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<double>* AllocCoefRec(vk_mem* pool);
CURVANTA_EXPORT VK_NURBFN* AllocFnStruct(vk_mem* pool);

// Composite records. A failed call leaves none of its parts behind.
CURVANTA_EXPORT VK_ARRAY1D<double>* AllocRealArr(int m, vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<double>* AllocCoefArr(int n, vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY1D<VK_CPOINT>* AllocCPtArr(int n, vk_mem* pool);
CURVANTA_EXPORT VK_ARRAY2D<VK_CPOINT>* Alloc2DCPtArr(int n, int m, vk_mem* pool);
// k + 1 pointers to real array records of m + 1 doubles each.
CURVANTA_EXPORT VK_ARRAY1D<double>** Alloc1DRealRecSet(int m, int k, vk_mem* pool);
CURVANTA_EXPORT VK_CURVE* AllocNurbCv(int n, int p, int m, vk_mem* pool);
CURVANTA_EXPORT VK_NURBFN* AllocNurbFn(int n, int p, int m, vk_mem* pool);
CURVANTA_EXPORT VK_SURFACE* AllocNurbSf(int n, int m, int p, int q, int mu, int mv, vk_mem* pool);
// Matrix record with its storage (see VK_Util_AllocRMat). The record is
// registered in the pool only when one is given.
CURVANTA_EXPORT rmatrix* AllocRMatrix(int lastRow, int lastCol, int kind, int band, vk_mem* pool);

// Single-block release: a block that a pool holds is unlinked from that
// pool's list and freed, whichever pool is named; any other block is freed
// plainly when no pool is named and left alone when one is.
// Two-dimensional arrays release their row pointers and the data block that
// the first row points at. Null blocks are ignored. All return 0.
CURVANTA_EXPORT short Free1DShort(short* block, vk_mem* pool);
CURVANTA_EXPORT short Free1DInt(int* block, vk_mem* pool);
CURVANTA_EXPORT short Free1DPtInt(int** block, vk_mem* pool);
CURVANTA_EXPORT short Free2DInt(int** rows, vk_mem* pool);
CURVANTA_EXPORT short Free2DPtInt(int*** rows, vk_mem* pool);
CURVANTA_EXPORT short Free1DReal(double* block, vk_mem* pool);
CURVANTA_EXPORT short Free2DReal(double** rows, vk_mem* pool);
CURVANTA_EXPORT short Free1DPtArr(VK_POINT* block, vk_mem* pool);
CURVANTA_EXPORT short Free1DCPt(VK_CPOINT* block, vk_mem* pool);
CURVANTA_EXPORT short Free2DCPt(VK_CPOINT** rows, vk_mem* pool);
CURVANTA_EXPORT short FreeCPtRec(VK_ARRAY1D<VK_CPOINT>* rec, vk_mem* pool);
CURVANTA_EXPORT short FreeCPt2DRec(VK_ARRAY2D<VK_CPOINT>* rec, vk_mem* pool);
CURVANTA_EXPORT short FreeRealRec(VK_ARRAY1D<double>* rec, vk_mem* pool);
CURVANTA_EXPORT short FreeCoefRec(VK_ARRAY1D<double>* rec, vk_mem* pool);

// Growers: replace *array by a block of the new size from the pool that holds
// it (the given pool for a block no pool holds),
// copying the common part; 1 (old array kept) when the block cannot be had.
CURVANTA_EXPORT short VK_Util_GrowShortArr(short** array, int oldLast, int newLast, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_GrowIntArr(int** array, int oldLast, int newLast, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_GrowRealArr(double** array, int oldLast, int newLast, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_Grow2DIntArr(int*** array, int oldLastRow, int oldLastCol,
                                           int newLastRow, int newLastCol, vk_mem* pool);
CURVANTA_EXPORT short VK_Util_Grow2DPtIntArr(int**** array, int oldLastRow, int oldLastCol,
                                             int newLastRow, int newLastCol, vk_mem* pool);
