// The kernel tests' stand-in for the markup library: its two record entries
// over the test markup entity, built on the kernel's markup file reader as
// the markup library is.
#include <cstdio>
#include <cstring>

#include "dvplatform/DvNumbers.h"

#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcPluginContract.h"
#include "dvtest_markup/dvtest_markup_export.h"
#include "TestMarkupEntity.h"

#define ENTRY extern "C" DVTEST_MARKUP_EXPORT

namespace {

bool Keyed(VcMarkupReader& in, const char* format, void* a, void* b = nullptr, void* c = nullptr) {
    const char* line = in.ReadLine();
    if (!line)
        return false;
    char key[64];
    int wanted = 1 + (a ? 1 : 0) + (b ? 1 : 0) + (c ? 1 : 0);
    return std::sscanf(line, format, key, a, b, c) == wanted;
}

// A key and n reals after it, read in the C form whatever the process's
// locale (the program's draw tests leave it the user's).
bool KeyedReals(VcMarkupReader& in, double* v, int n) {
    const char* line = in.ReadLine();
    if (!line)
        return false;
    const char* end = line + std::strlen(line);
    const char* p = std::strchr(line, ' ');
    for (int i = 0; p && i < n; ++i)
        p = dvp::ReadNumber(p, end, v[i]);
    return p != nullptr;
}

VcEntity* ReadRecord(VcMarkupReader& in, const char* line, VcGL*) {
    if (std::strcmp(line, "TEST_MARK") != 0)
        return nullptr;
    int type = 0;
    if (!Keyed(in, "%63s %d", &type))
        return nullptr;
    auto* mark = new kt::TestMark(static_cast<short>(type));
    // The page line is there only for marks with a view record.
    int64_t back = in.Tell();
    unsigned page = 0;
    if (Keyed(in, "PAGE%63s %u", &page))
        mark->OnPage(page);
    else
        in.Seek(back);
    unsigned color = 0;
    int lineType = 0;
    size_t count = 0;
    VcPoint3D& c = mark->centre;
    double width = 0.0, centre[3] = {};
    if (Keyed(in, "%63s %u", &color) && KeyedReals(in, &width, 1) &&
        Keyed(in, "%63s %d", &lineType) && KeyedReals(in, &mark->radius, 1) &&
        KeyedReals(in, centre, 3) && Keyed(in, "%63s %zu", &count)) {
        mark->attrib.width = width;
        c.Set(centre[0], centre[1], centre[2]);
        for (size_t i = 0; i < count; ++i) {
            double xyz[3];
            if (!KeyedReals(in, xyz, 3))
                break;
            mark->points.push_back(VcPoint3D(xyz[0], xyz[1], xyz[2]));
        }
    }
    mark->attrib.color = color;
    mark->attrib.lineType = static_cast<short>(lineType);
    mark->SetMBox();
    return mark;
}

} // namespace

DV_PLUGIN_ENTRY(SaveMarkupEntity)(FILE* f, VcMarkupLayer* layer) {
    unsigned int* pos = layer->entList.GetHeadPosition();
    while (pos) {
        auto* e = static_cast<VcEntity*>(layer->entList.GetNext(pos));
        if (e->visible == 0)
            continue;
        std::fputs("ENTITY_BEGIN\n", f);
        static_cast<const kt::TestMark*>(e)->WriteRecord(f);
        std::fputs("ENTITY_END\n", f);
    }
    return 0;
}

DV_PLUGIN_ENTRY(LoadMarkupEntity)(VcMarkupFile* file, VcGL* gl) {
    return VcMarkupReader::Load(file, gl, ReadRecord);
}

ENTRY int DvTestMarkupEntities() {
    return kt::TestMark::Alive();
}
