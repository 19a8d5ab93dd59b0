// The control tests' stand-in for the watermark plug-in: it reads any file
// as a one-page office document, and its print road writes what it was
// handed, one line each, to the file DV_STAMP_LOG names:
//   text X Y HEIGHT ANGLE SHADE TEXT    a watermark text, in list order
//   image X Y WIDTH HEIGHT PATH         a watermark image, in list order
//   page N TEXT                         a header or footer stamped on page N
//   print DIRECT                        the print itself
//   remove                              the watermarks left the document
// Built with DV_STAMP_READER_ONLY it reads documents and has no print road.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "corvane/VcFile.h"
#include "corvane/VcPluginContract.h"
#include "dravelin_view/VcViewHost.h"

namespace {

void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...) {
    const char* name = std::getenv("DV_STAMP_LOG");
    FILE* f = name ? std::fopen(name, "a") : nullptr;
    if (!f)
        return;
    va_list list;
    va_start(list, format);
    std::vfprintf(f, format, list);
    va_end(list);
    std::fclose(f);
}

} // namespace

DV_PLUGIN_ENTRY(LoadWMK)(char* path, VcFile** out, VcGL*, void*, int) {
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return 1;
    std::fclose(f);
    auto* doc = new VcFile(VD_DOC_WATERMARK);
    doc->path = path;
    doc->mbox.AddToMinMax(VcPoint3D(0, 0, 0));
    doc->mbox.AddToMinMax(VcPoint3D(210, 297, 0));
    *out = doc;
    return 0;
}

#ifndef DV_STAMP_READER_ONLY
DV_PLUGIN_ENTRY(WmkAddWaterMark)(VcFile*, VS_BATCH_TEXT* texts, VS_BATCH_IMAGE* images) {
    for (const VS_BATCH_TEXT* t = texts; t; t = t->next)
        Log("text %g %g %g %g %g %s\n", t->x, t->y, t->height, t->angle, t->shade, t->text);
    for (const VS_BATCH_IMAGE* i = images; i; i = i->next)
        Log("image %g %g %g %g %s\n", i->x, i->y, i->width, i->height, i->path);
    return 0;
}

DV_PLUGIN_ENTRY(WmkAddWaterMarkPage)
(VcFile*, int page, VS_BATCH_TEXT* record, int, dvp::DvLogFont*, int) {
    Log("page %d %s\n", page, record ? record->text : "");
    return 0;
}

DV_PLUGIN_ENTRY(PrintFile)(VcFile*, int direct) {
    Log("print %d\n", direct);
    return 0;
}

DV_PLUGIN_ENTRY(WmkRemoveAllWatermarkDll)(VcFile*) {
    Log("remove\n");
    return 0;
}
#endif
