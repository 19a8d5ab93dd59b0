/*
 * Allocates, copies and frees the records of a trimmed surface, which form a tree of ownership:
 * the surface record owns its base surface, loops and mesh, a loop owns its two curve sequences,
 * and a sequence owns its curves. Records start zeroed, so one that is only partly filled can go
 * to its own delete function, and the copy functions rely on this when they fail midway.
 */
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pncurves/construction.h"
#include "pncurves/trimmed.h"

namespace pncurves {

namespace {

void* noMemory(const char* who) {
    std::printf("> Error : %s: no memory\n", who);
    return nullptr;
}

// A count of 0 still asks for one element, so null means refusal or lack of memory and not an
// empty array. Dividing SIZE_MAX by the element size keeps the byte count from overflowing.
template <class T> T* cleared(long long count) {
    if (count < 0 || static_cast<unsigned long long>(count) > SIZE_MAX / sizeof(T))
        return nullptr;
    return static_cast<T*>(std::calloc(count > 0 ? static_cast<size_t>(count) : 1, sizeof(T)));
}

} // namespace

CVSEQ* bsp_cvseq_new(int count) {
    if (count < 0)
        return nullptr;
    auto* seq = cleared<CVSEQ>(1);
    CURVE** curves = cleared<CURVE*>(count);
    // Both allocations are tried before the test; freeing the one that is null does nothing.
    if (!seq || !curves) {
        std::free(seq);
        std::free(curves);
        return static_cast<CVSEQ*>(noMemory("bsp_cvseq_new"));
    }
    seq->ncurve = count;
    seq->curves = curves;
    return seq;
}

void bsp_cvseq_del(CVSEQ* seq) {
    if (!seq)
        return;
    if (seq->curves)
        for (int i = 0; i < seq->ncurve; ++i)
            bsp_cvdel(seq->curves[i]);
    std::free(seq->curves);
    std::free(seq);
}

CVSEQ* bsp_cvseq_copy(const CVSEQ* seq) {
    if (!seq)
        return nullptr;
    // A sequence without an array is copied as empty, whatever its ncurve says.
    CVSEQ* out = bsp_cvseq_new(seq->curves ? seq->ncurve : 0);
    if (!out)
        return nullptr;
    for (int i = 0; i < out->ncurve; ++i) {
        // Empty slots stay at their index, because uv and model curves of a loop are paired by
        // index.
        if (!seq->curves[i])
            continue;
        out->curves[i] = bsp_cvcopy(seq->curves[i]);
        if (!out->curves[i]) {
            // The slots not yet reached are null, so the ordinary delete releases just the copies
            // made so far.
            bsp_cvseq_del(out);
            return static_cast<CVSEQ*>(noMemory("bsp_cvseq_copy"));
        }
    }
    return out;
}

TRIMLOOP* bsp_trimloop_new(int type1, int type2) {
    auto* loop = cleared<TRIMLOOP>(1);
    if (!loop)
        return static_cast<TRIMLOOP*>(noMemory("bsp_trimloop_new"));
    loop->type1 = type1;
    loop->type2 = type2;
    return loop;
}

void bsp_trimloop_del(TRIMLOOP* loop) {
    if (!loop)
        return;
    bsp_cvseq_del(loop->uvcurves);
    bsp_cvseq_del(loop->xyzcurves);
    std::free(loop);
}

TRIMLOOP* bsp_trimloop_copy(const TRIMLOOP* loop) {
    if (!loop)
        return nullptr;
    TRIMLOOP* out = bsp_trimloop_new(loop->type1, loop->type2);
    if (!out)
        return nullptr;
    out->uvcurves = bsp_cvseq_copy(loop->uvcurves);
    out->xyzcurves = bsp_cvseq_copy(loop->xyzcurves);
    // A null copy is a failure only where the source had a sequence; a loop may lack either one.
    if ((loop->uvcurves && !out->uvcurves) || (loop->xyzcurves && !out->xyzcurves)) {
        bsp_trimloop_del(out);
        return nullptr;
    }
    return out;
}

TRIMSF* bsp_trimsf_new(int nloop) {
    if (nloop < 1)
        return nullptr;
    auto* tsf = cleared<TRIMSF>(1);
    TRIMLOOP** loops = cleared<TRIMLOOP*>(nloop);
    if (!tsf || !loops) {
        std::free(tsf);
        std::free(loops);
        return static_cast<TRIMSF*>(noMemory("bsp_trimsf_new"));
    }
    tsf->nloop = nloop;
    tsf->loops = loops;
    return tsf;
}

// Takes the address of the caller's pointer and nulls it, unlike the loop and sequence deletes,
// after which the caller's pointer dangles.
void bsp_trimsf_del(TRIMSF** tsf) {
    if (!tsf || !*tsf)
        return;
    TRIMSF* t = *tsf;
    bsp_sfdel(t->sf);
    if (t->loops)
        for (int i = 0; i < t->nloop; ++i)
            bsp_trimloop_del(t->loops[i]);
    std::free(t->loops);
    bsp_trimmesh_del(&t->mesh);
    std::free(t);
    *tsf = nullptr;
}

// Copies the base surface and the loops but not the mesh, which stays null in the copy.
TRIMSF* bsp_trimsf_copy(const TRIMSF* tsf) {
    if (!tsf || tsf->nloop < 1 || !tsf->loops)
        return nullptr;
    TRIMSF* out = bsp_trimsf_new(tsf->nloop);
    if (!out)
        return nullptr;
    bool ok = true;
    if (tsf->sf) {
        out->sf = bsp_sfcopy(tsf->sf);
        ok = out->sf != nullptr;
    }
    for (int i = 0; ok && i < tsf->nloop; ++i) {
        if (!tsf->loops[i])
            continue;
        out->loops[i] = bsp_trimloop_copy(tsf->loops[i]);
        ok = out->loops[i] != nullptr;
    }
    if (!ok) {
        bsp_trimsf_del(&out);
        return static_cast<TRIMSF*>(noMemory("bsp_trimsf_copy"));
    }
    return out;
}

// Zero triangles or points are allowed, since the empty arrays still get a block. The 3LL keeps
// the products in 64 bits: a billion triangles need 3000000000 indices, more than a 32-bit int
// holds.
TRIMMESH* bsp_trimmesh_new(int ntri, int npt) {
    if (ntri < 0 || npt < 0)
        return nullptr;
    auto* m = cleared<TRIMMESH>(1);
    if (m) {
        m->ntri = ntri;
        m->npt = npt;
        m->tri = cleared<int>(3LL * ntri);
        m->uvpt = cleared<double>(3LL * npt);
        m->xyzpt = cleared<double>(3LL * npt);
        m->normal = cleared<double>(3LL * npt);
        if (m->tri && m->uvpt && m->xyzpt && m->normal)
            return m;
        bsp_trimmesh_del(&m);
    }
    return static_cast<TRIMMESH*>(noMemory("bsp_trimmesh_new"));
}

void bsp_trimmesh_del(TRIMMESH** mesh) {
    if (!mesh || !*mesh)
        return;
    std::free((*mesh)->tri);
    std::free((*mesh)->uvpt);
    std::free((*mesh)->xyzpt);
    std::free((*mesh)->normal);
    std::free(*mesh);
    *mesh = nullptr;
}

} // namespace pncurves
