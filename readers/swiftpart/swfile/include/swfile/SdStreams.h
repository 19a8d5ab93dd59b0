#pragma once
// The display-list streams of parts, assemblies and drawings as they stand:
// the records the conversions walk. The objects they point at belong to
// the stream's object pool.
#include <string>
#include <string_view>
#include <vector>

#include "swfile/SdArchive.h"
#include "swfile/SdClasses.h"
#include "swfile/SdRecords.h"

namespace swfile {

// The oldest display-list version read.
inline constexpr unsigned kSdOldestVersion = 629;

// An instance record: a view bucket for parts, a wireframe array for
// assemblies (or any other object).
struct SdInstance {
    SdTransform t1, t2;
    SdObject* object = nullptr;
};

struct SdPartStream {
    bool hasData = false;
    std::vector<SdInstance> instances;
    bool hasShading = false;
    SdVisualProperties* visual = nullptr; // V0
    SdPartTessData* tessellation = nullptr;
    std::vector<SdSketchBitmap*> bitmaps;
    SdObjectPool objects;
};

struct SdAssemblyStream {
    bool hasData = false;
    std::vector<SdInstance> instances;
    bool hasShading = false;
    SdVisualProperties* visual = nullptr;
    SdAssemblyShadedArray* shaded = nullptr;
    SdObjectPool objects;
};

struct SdSheet {
    SdGeometryList format;
    std::string name;
};

struct SdDrawingView {
    SdViewBucket* bucket = nullptr;
    SdTransform t1, t2;
    int32_t sheet = 0; // 0-based
    int32_t a = 0, b = 0;
};

struct SdDrawingStream {
    bool hasData = false;
    std::vector<SdSheet> sheets;
    std::vector<SdDrawingView> views;
    SdObjectPool objects;
};

// Each reads the whole stream layout; SdArchiveError on any fault.
SdPartStream ReadPartStream(SdArchive& ar);
SdAssemblyStream ReadAssemblyStream(SdArchive& ar);
SdDrawingStream ReadDrawingStream(SdArchive& ar);

enum class SdKind { None, Part, Assembly, Drawing };

// What one file's display lists hold, or why they cannot be read.
struct SdDisplayLists {
    bool ok = false;
    std::string problem;
    unsigned version = 0;
    bool compressed = false; // the display lists were imploded
    SdKind kind = SdKind::None;
    SdPartStream part;         // parts and assemblies' parts
    SdAssemblyStream assembly; // assemblies
    SdDrawingStream drawing;   // drawings
    int bitmaps = 0;           // sketch bitmaps whose bytes were found
};

// Opens the compound file in bytes, tells its version, reads the
// display-list stream as the kind says and loads the sketch bitmaps.
SdDisplayLists SdReadDisplayLists(std::string_view bytes, SdKind kind);

// The sheet name of a stream that stores none: "Sheet" and the number in
// two places.
std::string SdDefaultSheetName(int number);

} // namespace swfile
