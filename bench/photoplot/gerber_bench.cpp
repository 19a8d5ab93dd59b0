// Every .gbx file of the shared Gerber folder, a generated region of 5,000
// teeth and generated boards of 20,000 and 80,000 thin traces, drawn at 600
// dpi into a PNG picture by `dvhost draw FILE OUT.png --gdi --dpi 600` and by
// gerbv's PNG export (`gerbv -x png -D 600 -B 0`), each as a whole process,
// side by side in one run. Counters: files, gerbv_seconds (per pass), drawn
// (the files dvhost drew; the others it read and refused) and time_ratio
// (our time over gerbv's, below 1 when ours is the faster); each benchmark
// also prints its ratio on a line of its own. A generated board's ratio
// counts only at equal quality: its two pictures must agree, at least 99%
// of each one's ink within a pixel of the other's (the picture compare of
// the reader's peer test), or the benchmark fails instead.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kDpi = 600.0;

std::vector<std::string> GerberFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(DV_DATA_DIR) / "gerber", ec))
        if (e.path().extension() == ".gbx")
            out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A region of 5,000 teeth, 2,500 along each side of a strip 25 inches long
// (three pixels a tooth at 600 dpi): one outline of 20,000 edges.
std::string WriteComb(const fs::path& folder) {
    const fs::path path = folder / "comb-5000.gbx";
    std::ofstream out(path);
    out << "%FSLAX24Y24*%\n%MOIN*%\nG36*\nX0Y0D02*\n";
    for (int i = 0; i < 2500; ++i) {
        const int x = i * 100;
        out << "X" << x << "Y-1000D01*\nX" << x + 50 << "Y-1000D01*\nX" << x + 50 << "Y0D01*\nX"
            << x + 100 << "Y0D01*\n";
    }
    out << "X250000Y2000D01*\n";
    for (int i = 0; i < 2500; ++i) {
        const int x = 250000 - i * 100;
        out << "X" << x << "Y3000D01*\nX" << x - 50 << "Y3000D01*\nX" << x - 50 << "Y2000D01*\nX"
            << x - 100 << "Y2000D01*\n";
    }
    out << "X0Y0D01*\nG37*\nM02*\n";
    return path.string();
}

// A board of thin traces, 3 to 5 pixels wide at 600 dpi, over 8 by 6
// inches: each a run of one to three segments between pads, at places of a
// fixed pseudo-random sequence (the same board in every run).
std::string WriteTraces(const fs::path& folder, int traces) {
    const fs::path path = folder / ("traces-" + std::to_string(traces) + ".gbx");
    std::ofstream out(path);
    out << "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.0050*%\n%ADD11C,0.0060*%\n%ADD12C,0.0080*%\n"
           "%ADD13C,0.0200*%\n";
    unsigned state = 12345u;
    auto next = [&state](int range) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % unsigned(range));
    };
    for (int i = 0; i < traces; ++i) {
        int x = next(80000), y = next(60000);
        out << "D1" << next(3) << "*\nX" << x << "Y" << y << "D02*\n";
        for (int k = next(3); k >= 0; --k) {
            // Along x, y or a diagonal, as routers lay them.
            const int d = next(4), step = 500 + next(4000);
            x = std::clamp(x + (d == 1 ? 0 : step) * (next(2) ? 1 : -1), 0, 80000);
            y = std::clamp(y + (d == 0 ? 0 : step) * (next(2) ? 1 : -1), 0, 60000);
            out << "X" << x << "Y" << y << "D01*\n";
        }
        if (i % 10 == 0)
            out << "D13*\nX" << x << "Y" << y << "D03*\n";
    }
    out << "M02*\n";
    return path.string();
}

// The program with its arguments as a process of its own: its exit code,
// -1 when it could not run or died.
int Run(const std::vector<std::string>& args) {
    const pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // What the programs say about the test files is not the benchmark's.
        if (!std::freopen("/dev/null", "w", stderr) || !std::freopen("/dev/null", "w", stdout))
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) != 127 ? WEXITSTATUS(status) : -1;
}

// 0 drawn, 1 a file that fails to load or is too large for a picture at
// 600 dpi (it is read all the same), else the program did not run.
int Ours(const std::string& file, const std::string& png) {
    return Run({DV_DVHOST, "draw", file, png, "--gdi", "--dpi", "600"});
}

bool Gerbv(const std::string& file, const std::string& png) {
    return Run({"gerbv", "-x", "png", "-D", "600", "-B", "0", "-o", png, file}) == 0;
}

// The share of each picture's ink within a pixel of the other's, the
// smaller of the two (the compare tool's "near"); -1 when it cannot say.
double InkWithinAPixel(const std::string& gerbv, const std::string& ours) {
    const std::string said = (fs::path(gerbv).parent_path() / "compare.txt").string();
    const pid_t pid = fork();
    if (pid < 0)
        return -1.0;
    if (pid == 0) {
        if (!std::freopen(said.c_str(), "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            _exit(126);
        execl(DV_PICTURE_COMPARE, DV_PICTURE_COMPARE, gerbv.c_str(), ours.c_str(), "000000",
              "000066", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    std::ifstream in(said);
    const std::string line((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = line.find(" near=");
    return at == std::string::npos ? -1.0 : std::atof(line.c_str() + at + 6);
}

// Both programs over the files, pass by pass; with agree, the last file's
// two pictures must agree within a pixel before the ratio counts.
void Compare(benchmark::State& state, const char* what, const std::vector<std::string>& files,
             const fs::path& out, bool agree = false) {
    const std::string ours = (out / "ours.png").string(), theirs = (out / "gerbv.png").string();
    double oursTotal = 0.0, theirsTotal = 0.0;
    int drawn = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        drawn = 0;
        for (const std::string& f : files) {
            const int code = Ours(f, ours);
            if (code != 0 && code != 1) {
                state.SkipWithError(("dvhost cannot be run on " + f).c_str());
                return;
            }
            drawn += code == 0;
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (const std::string& f : files)
            if (!Gerbv(f, theirs)) {
                state.SkipWithError("gerbv cannot be run");
                return;
            }
        const auto t2 = std::chrono::steady_clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        oursTotal += s;
        theirsTotal += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(s);
    }
    const double n = double(state.iterations());
    if (agree) {
        const double near = InkWithinAPixel(theirs, ours);
        state.counters["ink_within_a_pixel"] = near;
        if (!(near >= 0.99)) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "%s: the pictures disagree (%.4f of the ink within a pixel, below "
                          "0.99): no ratio",
                          what, near);
            std::printf("%s\n", text);
            state.SkipWithError(text);
            return;
        }
    }
    state.counters["files"] = double(files.size());
    state.counters["drawn"] = double(drawn);
    state.counters["gerbv_seconds"] = theirsTotal / n;
    state.counters["time_ratio"] = oursTotal / theirsTotal;
    std::printf("%s: dvhost %.3f s, gerbv %.3f s a pass, ratio %.2f\n", what, oursTotal / n,
                theirsTotal / n, oursTotal / theirsTotal);
}

fs::path Scratch(const char* what) {
    const fs::path out = fs::temp_directory_path() /
                         (std::string("photoplot-bench-") + what + "-" + std::to_string(getpid()));
    fs::create_directories(out);
    return out;
}

void BM_GerberFolderAt600Dpi(benchmark::State& state) {
    const std::vector<std::string> files = GerberFiles();
    if (files.empty()) {
        state.SkipWithError("no .gbx files in the shared data");
        return;
    }
    const fs::path out = Scratch("folder");
    Compare(state, "shared folder", files, out);
    fs::remove_all(out);
}
BENCHMARK(BM_GerberFolderAt600Dpi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GerberComb5000At600Dpi(benchmark::State& state) {
    const fs::path out = Scratch("comb");
    Compare(state, "region of 5,000 teeth", {WriteComb(out)}, out, true);
    fs::remove_all(out);
}
BENCHMARK(BM_GerberComb5000At600Dpi)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GerberTracesAt600Dpi(benchmark::State& state) {
    const int traces = int(state.range(0));
    const fs::path out = Scratch("traces");
    const std::string what = "board of " + std::to_string(traces) + " thin traces";
    Compare(state, what.c_str(), {WriteTraces(out, traces)}, out, true);
    fs::remove_all(out);
}
BENCHMARK(BM_GerberTracesAt600Dpi)
    ->Arg(20000)
    ->Arg(80000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
