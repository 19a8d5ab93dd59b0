#pragma once
// The record that receives the result of a knot or degree operation: another
// record is set up with the result pool; the source record itself gets fresh
// arrays from the in-place pool, and its old arrays, still readable while the
// result is computed, are released only when the result is complete. A result
// that is not committed is undone: the fresh arrays go and the old ones are
// the record's again.
#include "curvanta/records.h"

namespace curvanta::detail {

template <class Rec> class RecordOutput {
public:
    RecordOutput(const Rec* src, Rec* dst, vk_mem* inPlacePool, vk_mem* resultPool)
        : inPlace_(src == dst), dst_(dst), inPlacePool_(inPlacePool), resultPool_(resultPool) {}
    ~RecordOutput() {
        if (fresh_) {
            freeArrays(dst_, inPlacePool_);
            restore(dst_, old_);
        }
    }
    RecordOutput(const RecordOutput&) = delete;
    RecordOutput& operator=(const RecordOutput&) = delete;

    template <class... Sizes> bool prepare(Sizes... sizes) {
        if (!inPlace_) {
            return setup(dst_, sizes..., resultPool_) == 0;
        }
        old_ = *dst_;
        if (allocArrays(dst_, sizes..., inPlacePool_) != 0) {
            return false;
        }
        fresh_ = true;
        return true;
    }
    void commit() {
        if (fresh_) {
            freeArrays(&old_, inPlacePool_);
            fresh_ = false;
        }
    }

private:
    static short setup(VK_CURVE* r, int n, int p, int m, vk_mem* pool) {
        return VK_Util_SetupCv(r, n, p, m, pool);
    }
    static short setup(VK_NURBFN* r, int n, int p, int m, vk_mem* pool) {
        return VK_Util_SetupNurbFn(r, n, p, m, pool);
    }
    static short setup(VK_SURFACE* r, int n, int m, int p, int q, int mu, int mv, vk_mem* pool) {
        return VK_Util_SetupSf(r, n, m, p, q, mu, mv, pool);
    }
    static short allocArrays(VK_CURVE* r, int n, int p, int m, vk_mem* pool) {
        return VK_Util_AllocCvArrays(r, n, p, m, pool);
    }
    static short allocArrays(VK_NURBFN* r, int n, int p, int m, vk_mem* pool) {
        return VK_Util_AllocFnArrays(r, n, p, m, pool);
    }
    static short allocArrays(VK_SURFACE* r, int n, int m, int p, int q, int mu, int mv,
                             vk_mem* pool) {
        return VK_Util_AllocSfArrays(r, n, m, p, q, mu, mv, pool);
    }
    static void freeArrays(VK_CURVE* r, vk_mem* pool) { VK_Util_FreeCvArrays(r, pool); }
    static void freeArrays(VK_NURBFN* r, vk_mem* pool) { VK_Util_FreeFnArrays(r, pool); }
    static void freeArrays(VK_SURFACE* r, vk_mem* pool) { VK_Util_FreeSfArrays(r, pool); }
    static void restore(VK_CURVE* r, const VK_CURVE& old) {
        VK_Util_SetCvFields(r, old.cpts, old.degree, old.knots);
    }
    static void restore(VK_NURBFN* r, const VK_NURBFN& old) {
        VK_Util_SetCvFields(r, old.coefs, old.degree, old.knots);
    }
    static void restore(VK_SURFACE* r, const VK_SURFACE& old) {
        VK_Util_SetSfFields(r, old.net, old.degreeU, old.degreeV, old.knotsU, old.knotsV);
    }

    bool inPlace_;
    bool fresh_ = false;
    Rec* dst_;
    Rec old_{};
    vk_mem* inPlacePool_;
    vk_mem* resultPool_;
};

} // namespace curvanta::detail
