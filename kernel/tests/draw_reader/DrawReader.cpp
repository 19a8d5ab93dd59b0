// A reader plug-in of the drawing tests: its load entry reads the small text
// drawing of test_draw_support.h (lines, arcs, text, triangles) into a
// document, so the test host can load and draw a model the way the viewer
// does.
#include <fstream>

#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "dvtest_draw/dvtest_draw_export.h"
#include "dvtestkit/DrawScene.h"

DV_PLUGIN_ENTRY(LoadIGES)(char* path, VcFile** out, VcGL*) {
    if (!path || !out)
        return 1;
    std::ifstream in(path);
    if (!in)
        return 1;
    kd::Doc* doc = kd::ReadDrawing(in, 1);
    doc->path = path;
    *out = doc;
    return 0;
}
