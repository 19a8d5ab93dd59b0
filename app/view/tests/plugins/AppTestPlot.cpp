// The tests' stand-in for the HP-GL plug-in (plug-in 30), the outside
// library that reads plot files into plot documents: "PU x,y;" lifts the pen
// and moves, "PD x,y[,x,y...];" draws, in plotter units (40 a millimetre).
// The document is a plot (type 19) of float polylines, one per pen-down run.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcPluginContract.h"
#include "flatwork/VcFloatPoly.h"

namespace {

class Plot : public VcFile {
public:
    Plot() { fileType = VD_DOC_HPGL; }
    VcFile* Copy() override {
        auto* copy = new Plot;
        copy->path = path;
        double identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        VgForEach<VcEntity>(*entList, [&](VcEntity* e) {
            if (auto* poly = dynamic_cast<VcFloatPolyLine*>(e))
                if (Vc2DEntity* moved = poly->Copy(identity))
                    copy->AddEntity(moved);
        });
        copy->SetMBox();
        return copy;
    }
};

} // namespace

DV_PLUGIN_ENTRY(LoadHPGL)(char* path, VcFile** out, VcGL*) {
    if (!path || !out)
        return 1;
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    if (text.empty())
        return 1;
    auto* plot = new Plot;
    plot->path = path;
    std::vector<VS_FLOAT_PNT> run;
    auto flush = [&] {
        if (run.size() >= 2)
            plot->AddEntity(new VcFloatPolyLine(run.data(), static_cast<int32_t>(run.size())));
        run.clear();
    };
    double x = 0, y = 0;
    std::istringstream commands(text);
    std::string command;
    while (std::getline(commands, command, ';')) {
        const size_t at = command.find_first_not_of(" \r\n\t");
        if (at == std::string::npos || command.size() < at + 2)
            continue;
        const std::string op = command.substr(at, 2);
        std::istringstream numbers(command.substr(at + 2));
        std::vector<double> v;
        for (std::string n; std::getline(numbers, n, ',');)
            v.push_back(std::stod(n));
        if (op == "PU") {
            flush();
            if (v.size() >= 2)
                x = v[v.size() - 2], y = v.back();
        } else if (op == "PD") {
            if (run.empty())
                run.push_back({float(x / 40), float(y / 40), 0});
            for (size_t i = 0; i + 1 < v.size(); i += 2) {
                x = v[i], y = v[i + 1];
                run.push_back({float(x / 40), float(y / 40), 1});
            }
        }
    }
    flush();
    plot->SetMBox();
    *out = plot;
    return 0;
}
