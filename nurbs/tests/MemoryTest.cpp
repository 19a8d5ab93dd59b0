#include "curvanta/memory.h"

#include <gtest/gtest.h>

#include <limits>

#include "curvanta/records.h"
#include "TestSupport.h"

// Under AddressSanitizer a huge request must come back as null, as it does
// from the plain allocator, so the failure paths can be tested.
#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "allocator_may_return_null=1:max_allocation_size_mb=4096";
}
#endif

using namespace curvanta_test;

namespace {

TEST(MemoryPool, ManyConstructionsAreFreedTogether) {
    vk_mem pool;
    AssignNULLMem(&pool);
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 200; ++i) {
            VK_CURVE* cv = AllocNurbCv(i % 7 + 3, 3, i % 7 + 7, &pool);
            ASSERT_NE(cv, nullptr);
            VK_SURFACE* sf = AllocNurbSf(4, 5, 2, 3, 7, 9, &pool);
            ASSERT_NE(sf, nullptr);
            ASSERT_NE(Alloc3DReal(2, 3, 4, &pool), nullptr);
            ASSERT_NE(Alloc2DShort(3, 3, &pool), nullptr);
            ASSERT_NE(Alloc2DPtInt(2, 2, &pool), nullptr);
            ASSERT_NE(Alloc1DRealRecSet(5, 3, &pool), nullptr);
            ASSERT_NE(AllocRMatrix(4, 4, VK_RMAT_BAND, 3, &pool), nullptr);
            ASSERT_NE(Alloc1DPtCv(2, &pool), nullptr);
            ASSERT_NE(Alloc1DPtPtCv(2, &pool), nullptr);
            ASSERT_NE(Alloc1DPtSf(2, &pool), nullptr);
            ASSERT_NE(Alloc1DPtPtReal(2, &pool), nullptr);
            ASSERT_NE(Alloc1DIntB(2, &pool), nullptr);
            ASSERT_NE(Alloc2DPt(2, 2, &pool), nullptr);
            ASSERT_NE(Alloc1DPtPt(2, &pool), nullptr);
            ASSERT_NE(AllocNurbFn(3, 2, 6, &pool), nullptr);
            // Some blocks go back early, as routines do with their scratch.
            double* scratch = Alloc1DReal(10, &pool);
            ASSERT_NE(scratch, nullptr);
            Free1DReal(scratch, &pool);
            Free2DCPt(sf->net->rows, &pool);
        }
        EmptyMemory(&pool);
        for (VK_MEMNODE* head : pool.head) {
            EXPECT_EQ(head, nullptr);
        }
    }
    EmptyMemory(&pool); // a second free-all in a row is harmless
}

TEST(MemoryPool, BlocksGoToTheListOfTheirKind) {
    Pool pool;
    Alloc2DReal(2, 3, pool);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
    EXPECT_EQ(pool.count(VK_MEM_PTREAL), 1);
    Alloc3DReal(1, 1, 1, pool);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 2);
    EXPECT_EQ(pool.count(VK_MEM_PTREAL), 2);
    EXPECT_EQ(pool.count(VK_MEM_PTPTREAL), 1);
    AllocNurbCv(3, 2, 6, pool);
    EXPECT_EQ(pool.count(VK_MEM_CVSTRUCT), 1);
    EXPECT_EQ(pool.count(VK_MEM_CPTREC), 1);
    EXPECT_EQ(pool.count(VK_MEM_CPT), 1);
    EXPECT_EQ(pool.count(VK_MEM_REALREC), 1);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 3);
    // Newest first: the last block allocated heads its list.
    double* newest = Alloc1DReal(0, pool);
    EXPECT_EQ(pool.get()->head[VK_MEM_REAL]->block, newest);
}

// A block goes back through the pool that holds it, whatever pool the caller
// names (none included), so it is never freed twice; a released or unknown
// block changes nothing.
TEST(MemoryPool, BlocksGoBackThroughTheirOwnPool) {
    Pool pool;
    Pool other;
    double* a = Alloc1DReal(4, pool);
    double* b = Alloc1DReal(4, pool);
    double* foreign = Alloc1DReal(4, other);
    double* stray = Alloc1DReal(4, other);
    EXPECT_EQ(Free1DReal(foreign, pool), 0);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 2);
    EXPECT_EQ(other.count(VK_MEM_REAL), 1);
    EXPECT_EQ(Free1DReal(stray, nullptr), 0);
    EXPECT_EQ(other.count(VK_MEM_REAL), 0);
    double local[4];
    EXPECT_EQ(Free1DReal(local, pool), 0); // not a pool block: left alone
    EXPECT_EQ(Free1DReal(a, pool), 0);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
    EXPECT_EQ(pool.get()->head[VK_MEM_REAL]->block, b);
    EXPECT_EQ(Free1DReal(a, pool), 0);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
    EXPECT_EQ(Free1DReal(nullptr, pool), 0);
}

TEST(MemoryPool, AssignNullForgetsWithoutFreeing) {
    vk_mem pool;
    AssignNULLMem(&pool);
    int* block = Alloc1DInt(3, &pool);
    ASSERT_NE(block, nullptr);
    VK_MEMNODE* node = pool.head[VK_MEM_INT];
    AssignNULLMem(&pool);
    EXPECT_EQ(pool.head[VK_MEM_INT], nullptr);
    block[3] = 7; // still a live block
    EXPECT_EQ(block[3], 7);
    std::free(node->block);
    std::free(node);
}

TEST(MemoryPool, HeapBlocksWithoutPool) {
    double** grid = Alloc2DReal(3, 4, nullptr);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid[1], grid[0] + 5);
    grid[3][4] = 1.0;
    EXPECT_EQ(Free2DReal(grid, nullptr), 0);
    VK_CPOINT** net = Alloc2DCPt(1, 1, nullptr);
    ASSERT_NE(net, nullptr);
    Free2DCPt(net, nullptr);
    int** ints = Alloc2DInt(2, 2, nullptr);
    ASSERT_NE(ints, nullptr);
    Free2DInt(ints, nullptr);
    VK_CURVE* cv = AllocNurbCv(2, 1, 4, nullptr);
    ASSERT_NE(cv, nullptr);
    VK_Util_FreeCvArrays(cv, nullptr);
    std::free(cv);
    // The four that always register their blocks refuse to work without a pool.
    EXPECT_EQ(Alloc2DShort(1, 1, nullptr), nullptr);
    EXPECT_EQ(Alloc2DPtInt(1, 1, nullptr), nullptr);
    EXPECT_EQ(Alloc1DPtReal(1, nullptr), nullptr);
    EXPECT_EQ(Alloc1DPtPtReal(1, nullptr), nullptr);
}

TEST(MemoryPool, ThreeDimensionalLayout) {
    Pool pool;
    double*** a = Alloc3DReal(2, 3, 4, pool);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i <= 2; ++i) {
        for (int j = 0; j <= 3; ++j) {
            EXPECT_EQ(a[i][j], a[0][0] + (i * 4 + j) * 5);
        }
    }
}

TEST(MemoryPool, NewRecordsAreEmpty) {
    Pool pool;
    EXPECT_EQ(VK_Util_IsCvEmpty(AllocCvStruct(pool)), 1);
    EXPECT_EQ(VK_Util_IsSfEmpty(AllocSfStruct(pool)), 1);
    VK_CURVE* cv = AllocNurbCv(3, 2, 6, pool);
    EXPECT_EQ(cv->form, VK_FORM_GENERAL);
    EXPECT_EQ(cv->cpts->last, 3);
    EXPECT_EQ(cv->degree, 2);
    EXPECT_EQ(cv->knots->last, 6);
    VK_SURFACE* sf = AllocNurbSf(2, 3, 1, 2, 4, 6, pool);
    EXPECT_EQ(sf->net->lastRow, 2);
    EXPECT_EQ(sf->net->lastCol, 3);
    EXPECT_EQ(sf->net->rows[1], sf->net->rows[0] + 4);
    EXPECT_EQ(sf->knotsU->last, 4);
    EXPECT_EQ(sf->knotsV->last, 6);
}

TEST(MemoryPool, GrowersKeepTheCommonPart) {
    Pool pool;
    double* a = Alloc1DReal(4, pool);
    for (int i = 0; i <= 4; ++i) {
        a[i] = i;
    }
    ASSERT_EQ(VK_Util_GrowRealArr(&a, 4, 9, pool), 0);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
    for (int i = 0; i <= 4; ++i) {
        EXPECT_EQ(a[i], i);
    }
    ASSERT_EQ(VK_Util_GrowRealArr(&a, 9, 1, pool), 0);
    EXPECT_EQ(a[0], 0.0);
    EXPECT_EQ(a[1], 1.0);

    int** g = Alloc2DInt(1, 1, pool);
    g[0][0] = 1;
    g[0][1] = 2;
    g[1][0] = 3;
    g[1][1] = 4;
    ASSERT_EQ(VK_Util_Grow2DIntArr(&g, 1, 1, 2, 3, pool), 0);
    EXPECT_EQ(g[0][1], 2);
    EXPECT_EQ(g[1][0], 3);
    EXPECT_EQ(g[1][1], 4);
    EXPECT_EQ(pool.count(VK_MEM_INT), 1);
    EXPECT_EQ(pool.count(VK_MEM_PTINT), 1);

    short* s = Alloc1DShort(0, pool);
    s[0] = 5;
    ASSERT_EQ(VK_Util_GrowShortArr(&s, 0, 3, pool), 0);
    EXPECT_EQ(s[0], 5);
    int*** pi = Alloc2DPtInt(0, 0, pool);
    ASSERT_EQ(VK_Util_Grow2DPtIntArr(&pi, 0, 0, 1, 1, pool), 0);
    EXPECT_EQ(pool.count(VK_MEM_PTPTINT), 1);
}

TEST(MemoryPool, FailedAllocationsReturnNullAndLeaveNothing) {
    HugeAllocationsFail limit;
    const int huge = HugeAllocationsFail::kHugeLast;
    Pool pool;
    EXPECT_EQ(Alloc1DCPt(huge, pool), nullptr);
    EXPECT_EQ(Alloc2DCPt(100000, 100000, pool), nullptr);
    EXPECT_EQ(Alloc3DReal(10000, 10000, 10000, pool), nullptr);
    EXPECT_EQ(Alloc2DReal(huge, huge, nullptr), nullptr);
    EXPECT_EQ(AllocCPtArr(huge, pool), nullptr);
    EXPECT_EQ(AllocNurbCv(huge, 3, 10, pool), nullptr);
    EXPECT_EQ(AllocNurbCv(10, 3, huge, pool), nullptr);
    EXPECT_EQ(AllocNurbSf(100000, 100000, 3, 3, 10, 10, pool), nullptr);
    EXPECT_EQ(Alloc1DRealRecSet(huge, 3, pool), nullptr);
    EXPECT_EQ(AllocRMatrix(100000, 100000, VK_RMAT_FULL, 1, pool), nullptr);
    // A band whose stored width passes the range of int, or is negative.
    EXPECT_EQ(AllocRMatrix(3, 3, VK_RMAT_BAND, std::numeric_limits<int>::max(), pool), nullptr);
    EXPECT_EQ(AllocRMatrix(3, 3, VK_RMAT_BAND, -5, pool), nullptr);
    EXPECT_EQ(pool.total(), 0);
    // A negative size is refused, not turned into a huge one.
    EXPECT_EQ(Alloc1DReal(-2, pool), nullptr);

    double* a = Alloc1DReal(3, pool);
    a[3] = 9.0;
    EXPECT_EQ(VK_Util_GrowRealArr(&a, 3, huge, pool), 1);
    EXPECT_EQ(a[3], 9.0);
    EXPECT_EQ(pool.count(VK_MEM_REAL), 1);
}

} // namespace
