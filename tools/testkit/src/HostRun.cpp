#include "dvtestkit/HostRun.h"

#include <gtest/gtest.h>

#include <memory>

#include "dvpaint/DvPaint.h"
#include "dvplatform/DvProcess.h"
#include "dvtestkit/SanitizerReport.h"

namespace dvtest {

HostRun RunHost(const std::vector<std::string>& args) {
    // The tests' own modules are found where they are built.
    std::vector<std::string> all = {std::string(DV_APP_DIR) + "/dvhost", "--modules",
                                    DV_TEST_MODULE_DIR};
    all.insert(all.end(), args.begin(), args.end());
    dvp::RunOptions options;
    options.output = options.errors = dvp::Stream::Collected;
    options.environment = {"QT_QPA_PLATFORM=offscreen"};
    const dvp::RunResult run = dvp::RunProgramWith(all, options);
    if (const std::string report = SanitizerReport(run.text); !report.empty())
        ADD_FAILURE() << "dvhost's sanitizer report:\n" << report;
    return {run.started ? run.exitCode : -1, run.text};
}

int DrawnPixels(const std::string& png, int* coloured) {
    std::unique_ptr<dvp::DvImage> image(dvp::DvImage::LoadPng(png.c_str()));
    if (!image)
        return -1;
    const dvp::DvColorRef back = image->Pixel(0, 0);
    int n = 0;
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < image->Width(); ++x) {
            const dvp::DvColorRef p = image->Pixel(x, y);
            if (p == back)
                continue;
            ++n;
            if (coloured && dvp::DvRed(p) != dvp::DvBlue(p))
                ++*coloured;
        }
    return n;
}

} // namespace dvtest
