// The kernel tests' stand-in for the markup library: its two record entries
// over the test markup entity, built on the kernel's markup file reader as
// the markup library is.
#include <cstdio>
#include <cstring>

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
    if (Keyed(in, "%63s %u", &color) && Keyed(in, "%63s %lf", &mark->attrib.width) &&
        Keyed(in, "%63s %d", &lineType) && Keyed(in, "%63s %lf", &mark->radius) &&
        Keyed(in, "%63s %lf %lf %lf", &c.x, &c.y, &c.z) && Keyed(in, "%63s %zu", &count)) {
        for (size_t i = 0; i < count; ++i) {
            VcPoint3D p;
            if (!Keyed(in, "%63s %lf %lf %lf", &p.x, &p.y, &p.z))
                break;
            mark->points.push_back(p);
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
