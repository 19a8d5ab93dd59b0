// A drawing of 30,000 lines, arcs and polylines saved and read as MDB and as
// MDW, beside ezdxf writing and reading the same drawing as DXF in the same
// run: our time per iteration, ezdxf's per round (measured in its own process
// over a few rounds, start-up and building the drawing left out) and their
// ratio. Both sides read back every entity they wrote, or the run fails.
// ezdxf is the system's (python3-ezdxf), run by the system's python3.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "dvplatform/DvProcess.h"
#include "pnshape/PnGeArc.h"
#include "pnshape/PnGePolyline.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbPolyline.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr int kEach = 10000;
constexpr long kEntities = 3L * kEach;

fs::path Folder() {
    const fs::path dir = fs::temp_directory_path() / "dravelin-model-file-bench";
    fs::create_directories(dir);
    return dir;
}

// The drawing, made once; its geometry also goes to a text file that the
// ezdxf side builds the same drawing from.
struct Drawing {
    Drawing() {
        gpDbSystem->SetCurModel(&model);
        model.InitModel(0, 1);
        std::mt19937 random(2024);
        std::uniform_real_distribution<double> at(0.0, 1000.0);
        std::uniform_real_distribution<double> step(1.0, 20.0);
        auto* layer = static_cast<PnDbLayerTableRecord*>(model.LayerTable()->GetAt("0"));
        std::ofstream out(Folder() / "geometry.txt");
        out.imbue(std::locale::classic());
        out.precision(17);
        for (int i = 0; i < kEach; ++i) {
            const PnGePoint a(at(random), at(random), 0);
            const PnGePoint b(a.x + step(random), a.y + step(random), 0);
            model.AddEntity(new PnDbLine(nullptr, 1, nullptr, 0, 1, layer, a, b));
            out << "L " << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << '\n';
            const PnGePoint c(at(random), at(random), 0);
            const double r = step(random);
            model.AddEntity(new PnDbArc(nullptr, 2, nullptr, 0, 1, layer, kPeArc, c, r, 30, 210));
            out << "A " << c.x << ' ' << c.y << ' ' << r << " 30 210\n";
            auto* pl = new PnGePolyline();
            out << 'P';
            for (int k = 0; k < 5; ++k) {
                const PnGePoint v(a.x + 3 * k, a.y + step(random), 0);
                pl->Append(v, 0.0);
                out << ' ' << v.x << ' ' << v.y;
            }
            out << '\n';
            model.AddEntity(
                new PnDbPolyline(pl, nullptr, 3, nullptr, 0, 1, layer, nullptr, nullptr, 0, 0));
        }
    }
    PnDbModel model;
};

Drawing& TheDrawing() {
    static Drawing d;
    return d;
}

struct Ezdxf {
    double seconds = -1; // per round; negative when it could not be run
    long entities = 0;   // in the model space it wrote or read last
};

// ezdxf writing (write) or reading the drawing over the rounds given.
Ezdxf EzdxfRounds(bool write, long rounds) {
    const fs::path script = Folder() / "ezdxf_side.py";
    std::ofstream(script) << R"(import sys, time, ezdxf
mode, rounds, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]
doc = ezdxf.new("R2010")
msp = doc.modelspace()
for line in open(folder + "/geometry.txt"):
    f = line.split()
    v = [float(x) for x in f[1:]]
    if f[0] == "L":
        msp.add_line((v[0], v[1]), (v[2], v[3]))
    elif f[0] == "A":
        msp.add_arc((v[0], v[1]), v[2], v[3], v[4])
    else:
        msp.add_lwpolyline(list(zip(v[0::2], v[1::2])))
path = folder + "/drawing.dxf"
doc.saveas(path)
t = time.perf_counter()
for _ in range(rounds):
    if mode == "write":
        doc.saveas(path)
    else:
        doc = ezdxf.readfile(path)
print((time.perf_counter() - t) / rounds, len(doc.modelspace()))
)";
    dvp::RunOptions options;
    options.output = dvp::Stream::Collected;
    options.environment = {"LC_ALL=C"};
    const dvp::RunResult r =
        dvp::RunProgramWith({"/usr/bin/python3", script.string(), write ? "write" : "read",
                             std::to_string(rounds), Folder().string()},
                            options);
    Ezdxf e;
    std::istringstream in(r.text);
    in.imbue(std::locale::classic());
    if (!r.Succeeded() || !(in >> e.seconds >> e.entities))
        e.seconds = -1;
    return e;
}

enum class Form { Mdb, Mdw };

// ezdxf takes seconds a round: a few rounds give its time.
constexpr long kEzdxfRounds = 3;

void Report(benchmark::State& state, double ours, bool write) {
    const Ezdxf theirs = EzdxfRounds(write, kEzdxfRounds);
    if (theirs.seconds <= 0) {
        state.SkipWithError("ezdxf cannot be run");
        return;
    }
    if (theirs.entities != kEntities) {
        state.SkipWithError("ezdxf did not hold every entity of the drawing");
        return;
    }
    state.counters["seconds"] = ours;
    state.counters["ezdxf_seconds"] = theirs.seconds;
    state.counters["time_ratio"] = ours / theirs.seconds;
}

void BM_Save(benchmark::State& state, Form form) {
    Drawing& d = TheDrawing();
    const std::string path = (Folder() / (form == Form::Mdb ? "save.mdb" : "save.mdw")).string();
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const short done = form == Form::Mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                                             : d.model.SaveMdwFile(path.c_str(), 0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!done)
            state.SkipWithError("the save failed");
    }
    Report(state, seconds / static_cast<double>(state.iterations()), true);
}

void BM_Read(benchmark::State& state, Form form) {
    Drawing& d = TheDrawing();
    const std::string path = (Folder() / (form == Form::Mdb ? "read.mdb" : "read.mdw")).string();
    if (!(form == Form::Mdb ? d.model.SaveMdbFile(path.c_str(), 0)
                            : d.model.SaveMdwFile(path.c_str(), 0))) {
        state.SkipWithError("the save failed");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        PnDbModel* saved = gpDbSystem->CurModel();
        const auto t0 = std::chrono::steady_clock::now();
        {
            PnDbModel m;
            gpDbSystem->SetCurModel(&m);
            if (!(form == Form::Mdb ? m.ReadMdbFile(path.c_str()) : m.ReadMdwFile(path.c_str())))
                state.SkipWithError("the read failed");
            else if (m.TopPart()->PartData()->EntityCount() != kEntities)
                state.SkipWithError("the read did not give every entity back");
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        gpDbSystem->SetCurModel(saved);
    }
    Report(state, seconds / static_cast<double>(state.iterations()), false);
}

BENCHMARK_CAPTURE(BM_Save, Mdb, Form::Mdb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Save, Mdw, Form::Mdw)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Mdb, Form::Mdb)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Read, Mdw, Form::Mdw)->Unit(benchmark::kMillisecond);

} // namespace
