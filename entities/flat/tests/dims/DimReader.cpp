// A reader plug-in of the dimension tests: its load entry reads a table of
// dimension records (DimTable.h) into a 2D drawing, so the test host loads
// and draws dimensions the way the viewer does.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "dvtest_dims/dvtest_dims_export.h"
#include "DimTable.h"

DV_PLUGIN_ENTRY(LoadDGN)(const char* path, VcFile** out, VcGL*) {
    if (!path || !out)
        return 1;
    std::ifstream in(path);
    std::vector<dimtable::Row> rows;
    std::string error;
    if (!in || !dimtable::Read(in, &rows, &error)) {
        std::fprintf(stderr, "dimension table %s: %s\n", path, in ? error.c_str() : "unreadable");
        return 1;
    }
    if (rows.empty()) {
        std::fprintf(stderr, "dimension table %s holds no dimension\n", path);
        return 1;
    }
    auto* doc = new VcFile(VD_DOC_DGN_2D);
    doc->path = path;
    doc->displayKind = 2;
    for (dimtable::Row& row : rows)
        doc->AddEntity(row.dim.release());
    doc->SetMBox();
    *out = doc;
    return 0;
}
