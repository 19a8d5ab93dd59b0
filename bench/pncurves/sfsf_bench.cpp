// Surface/surface intersection on the 200 random pairs of the peer test (a
// bicubic sheet and a second one stood up across it): bsp_xintsfsf_curves,
// which gives the B-spline curves, beside Open CASCADE's GeomAPI_IntSS on
// the same surfaces (converted once, outside the timing), at the tolerances
// the peer test holds both to; the test shows both give the same branches.
// Each side is a benchmark of its own (Ours/..., Occt/...); the last line
// gives both times per run over all pairs and their ratio (ours over Open
// CASCADE's; below 1 is faster), and how many pairs' branch counts agree.
#include <benchmark/benchmark.h>

#include <GeomAPI_IntSS.hxx>

#include <cstdio>

#include "OcctPeer.h"
#include "RandomSheets.h"
#include "TimesReporter.h"
#include "pncurves/sfsf.h"

using namespace pncurves;
using namespace pncurves_occt;

namespace {

constexpr int kPairs = 200;

struct Pair {
    Surface a, b;
    Handle(Geom_BSplineSurface) pa, pb;
    double size = 0;
};

const std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    if (pairs.empty())
        for (int i = 0; i < kPairs; ++i) {
            auto [a, b] = randomSheetPair(i);
            Pair p{std::move(a), std::move(b), nullptr, nullptr, 0};
            p.pa = toOcct(p.a.get());
            p.pb = toOcct(p.b.get());
            p.size = std::max(extent(p.a.get()), extent(p.b.get()));
            pairs.push_back(std::move(p));
        }
    return pairs;
}

int OurCurves(const Pair& p) {
    CURVE** curves = nullptr;
    int n = 0;
    bsp_xintsfsf_curves(p.a.get(), p.b.get(), 1e-6 * p.size, &n, &curves);
    for (int i = 0; i < n; ++i)
        bsp_cvdel(curves[i]);
    std::free(curves);
    return n;
}

int TheirCurves(const Pair& p) {
    GeomAPI_IntSS inter(p.pa, p.pb, 1e-7 * p.size);
    return inter.IsDone() ? inter.NbLines() : -1;
}

// Every pair intersected by run once per iteration.
void Run(benchmark::State& state, int (*run)(const Pair&)) {
    const std::vector<Pair>& pairs = Pairs();
    long curves = 0;
    for (auto _ : state)
        for (const Pair& p : pairs)
            curves += run(p);
    benchmark::DoNotOptimize(curves);
    state.counters["pairs"] = kPairs;
    state.counters["curves_per_pair"] =
        static_cast<double>(curves) / static_cast<double>(state.iterations() * kPairs);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const char* name = "random_pairs";
    benchmark::RegisterBenchmark((std::string("Ours/") + name).c_str(), Run, OurCurves)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark((std::string("Occt/") + name).c_str(), Run, TheirCurves)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    dvbench::TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.seconds.find(std::string("Ours/") + name);
    const auto peer = reporter.seconds.find(std::string("Occt/") + name);
    if (ours != reporter.seconds.end() && peer != reporter.seconds.end()) {
        // The quality both reach, counted once: pairs whose numbers of
        // curves agree (Open CASCADE's closed branches come in arcs, so
        // the peer test joins them; here its raw count).
        int agree = 0;
        for (const Pair& p : Pairs())
            agree += OurCurves(p) == TheirCurves(p) ? 1 : 0;
        std::printf("%s: ours %.1f ms, Open CASCADE %.1f ms, ratio %.2f (%d of %d pairs give as "
                    "many curves)\n",
                    name, ours->second * 1e3, peer->second * 1e3, ours->second / peer->second,
                    agree, kPairs);
    }
    benchmark::Shutdown();
    return 0;
}
