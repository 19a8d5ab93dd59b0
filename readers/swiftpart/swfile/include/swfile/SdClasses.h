/*
 * Declares what display-list objects look like in memory: plain records filled by free Read
 * functions, and classes made from a stored name. SdArchive::ReadObject finds the class by that
 * name, makes it with its defaults and calls its Read, which takes its fields in stream order and
 * may call back into the archive for further objects. Pointers between classes do not own: the
 * archive's pool does, so it must outlive every use of them. Members held by value belong to the
 * object around them. A field that Read does not set keeps the default given here.
 */
#pragma once
// The persistent classes a display-list stream may name, each with the
// fields it stores, version by version. Most are read only to stay in step
// with the stream; the ones the conversions use keep their fields.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "swfile/SdArchive.h"
#include "swfile/SdRecords.h"

namespace swfile {

// Gives a class its stored name and declares Read, leaving the semicolon to the place of use.
// ReadObjectAs passes kName as the required class and then casts without a check, so the string
// must be the registered name. A derived class needs its own use of the macro, or it would inherit
// the base's name.
#define DV_SD_CLASS(stored)                                                                        \
    static constexpr const char* kName = stored;                                                   \
    const char* ClassName() const override {                                                       \
        return kName;                                                                              \
    }                                                                                              \
    void Read(SdArchive& ar) override

struct SdPropertyList {
    struct Entry {
        int32_t kind = 0;
        int32_t value = 0;
        std::string text;
    };
    std::vector<Entry> entries;
};

struct SdMaterial {
    std::string name1, name2;
    double values[6] = {1.0, 1.0, 1.0, 0.3125, 0.0, 0.0};
    SdPropertyList properties;
    double Transparency() const { return values[4]; }
};

// Can be moved but not copied, since each SdArray owns its handle and frees it with the record. An
// array that was not stored has a null handle and a Count() of 0. stripCount is a separate number,
// which the record itself does not tie to the size of stripLengths.
struct SdFaceTessellation {
    int32_t head = 0;
    int32_t stripCount = 0;
    SdArray stripLengths; // int32 per strip
    SdArray vertices;     // three floats per vertex, metres
    SdArray normals;      // three floats per vertex
    SdArray codes, codeCounts, codes2;
    SdArray extra1, extra2;
    bool carriesExtra = false;
    std::vector<float> extraValues;
    SdArray extraArray;
    int32_t tail[2] = {};
    SdBounds bounds;
    double tolerance = 0;
    int32_t tail2 = 1;
    SdArray stripOffsets;
    std::vector<int32_t> computedOffsets;
    int32_t tail3 = 0;
};

// Can be moved but not copied, because the polylines own their arrays. An array that nothing is
// read into stays an empty vector, so a walk over all ten needs no test of the version.
struct SdDisplayList {
    SdVector direction{0, 0, 1};
    int32_t lineDisplay = 0;
    int32_t value1 = 0;
    double value2 = 1.0;
    int32_t value3 = 25;
    int32_t flag2D = 0;
    SdTransform placement2D;
    // Arrays 1 to 10 at [0] to [9]; 2, 9 and 10 only in newer streams.
    std::vector<SdPolyline> arrays[10];
    std::vector<SdPolylineGroup> groups;
    SdGeometryList geometry1, geometry2;
    int32_t tail = 0;
};

// These four fill a record of the caller's from where the archive stands. Pass a fresh one, so
// that fields not read hold their defaults; after an SdArchiveError it may be only partly filled.
void ReadPropertyList(SdArchive& ar, SdPropertyList& list);
void ReadMaterial(SdArchive& ar, SdMaterial& m);
void ReadFaceTessellation(SdArchive& ar, SdFaceTessellation& f);
void ReadDisplayList(SdArchive& ar, SdDisplayList& d);

// The base of the list classes. ReadObjectArray yields pointers of any class, null included, so
// test each element and its class before casting it.
class SdObArray : public SdObject {
public:
    DV_SD_CLASS("suObArray");
    std::vector<SdObject*> objects;
};

class SdVisualProperties : public SdObject {
public:
    DV_SD_CLASS("moVisualProperties_c");
    // 192 in each of the three low bytes, a light grey that is the same whichever end red is
    // stored at.
    uint32_t colour = 0xC0C0C0;
    int32_t value1 = 0;
    uint32_t colour2 = 0xC0C0C0;
    SdMaterial material;
};

class SdFaceTessData : public SdObject {
public:
    DV_SD_CLASS("uoTempFaceTessData_c");
    SdFaceTessellation face;
    SdVisualProperties* visual = nullptr;
};

// The C++ base and the base in the class registry must agree: ReadObjectAs accepts an object by
// the registry's chain and then static_casts it.
class SdBodyTessData : public SdObArray {
public:
    DV_SD_CLASS("uoTempBodyTessData_c");
    int32_t value = 0;
};

class SdPartTessData : public SdObArray {
public:
    DV_SD_CLASS("uoTempPartTessData_c");
    SdVisualProperties* visual = nullptr;
    int32_t time = 0; // unset: 1990-01-01 00:00
};

class SdViewBucket : public SdObject {
public:
    DV_SD_CLASS("uiViewBucket_c");
    SdDisplayList list;
    // While this is false the transform is still the identity: no rotation, no translation, scale
    // 1.
    bool hasTransform = false;
    SdTransform transform;
    bool hasTransform2 = false;
    SdTransform transform2;
    int32_t mode = 0;
    int32_t values[5] = {};
    uint32_t flags = 1;
    // Not owned. ReadObject can hand back an object read before, even one whose Read is still
    // running, so a walk must not take the buckets for a tree.
    std::vector<SdViewBucket*> children;
};

class SdAssemblyWireData : public SdObject {
public:
    DV_SD_CLASS("uoTempAssemblyWFRData_c");
    std::string name;
    SdTransform transform;
    SdBounds bounds;
    SdVisualProperties* visual = nullptr;
    SdViewBucket* bucket = nullptr;
    std::vector<SdPolyline> polylines;
    int32_t tail = 0;
};

class SdAssemblyWireArray : public SdObArray {
public:
    DV_SD_CLASS("uoTempAssemblyWFRDataArray_c");
};

class SdComponentData : public SdObject {
public:
    DV_SD_CLASS("moViewerComponentData_c");
    std::string name;
    SdTransform transform;
    SdBounds bounds;
    SdVisualProperties* visual = nullptr;
    std::string text1;
    int32_t value1 = 0;
    int32_t value2 = 101;
    int32_t time = 0;
    std::string text2, text3;
    int32_t value3 = 0;
};

class SdAssemblyShadedData : public SdObject {
public:
    DV_SD_CLASS("uoTempAssemblySHDData_c");
    SdComponentData* component = nullptr; // always set once read
    // Unlike component, this may be null and needs a test.
    SdPartTessData* tessellation = nullptr;
};

class SdAssemblyShadedArray : public SdObArray {
public:
    DV_SD_CLASS("uoTempAssemblySHDDataArray_c");
};

class SdLineFontConfig : public SdObject {
public:
    DV_SD_CLASS("uiLFConfig_c");
    std::string name = "Visible";
    uint16_t value = 0;
};

class SdLineFontManager : public SdObject {
public:
    DV_SD_CLASS("uiLineFontMgr_c");
    // Holds one entry per name and is walked in the order of the names, not of the stream. The
    // styles belong to the pool.
    std::map<std::string, SdObject*> styles;
};

class SdSplitterInfo : public SdObject {
public:
    DV_SD_CLASS("uiSplitterInfo_c");
    // Panes past the fourth are read to stay in step and not kept.
    static constexpr int kMaxPanes = 4;
    struct Pane {
        SdTransform a, b;
        uint16_t w1 = 0, w2 = 0;
        double d = 0;
    };
    uint16_t rows = 0, columns = 0;
    uint16_t words[6] = {};
    Pane panes[kMaxPanes];
    // Bounds the use of panes: six panes in the stream leave four here, and the entries from kept
    // on hold only defaults.
    int kept = 0;
};

class SdUserModelEnv : public SdObject {
public:
    DV_SD_CLASS("uiUserModelEnv_c");
    std::string name;
    // Parts of this object rather than of the pool, so no reference tag in the stream can name
    // them.
    SdSplitterInfo splitter, splitter2;
    int32_t values[2] = {-1, -1};
};

class SdComponentProperty : public SdObject {
public:
    DV_SD_CLASS("moComponentProperty");
    // Held by value, so a pointer to an element goes stale when the vector grows.
    std::vector<SdLineFontConfig> fonts;
};

class SdComponentPropertyHolder : public SdObject {
public:
    DV_SD_CLASS("moComponentPropertyHolder");
    std::string name;
    SdComponentProperty* property = nullptr;
    int32_t value = 0;
};

class SdNodeName : public SdObject {
public:
    DV_SD_CLASS("moNodeName_c");
    std::string name;
};

// Keeps no fields, but the type has to exist: a stored class name with no registered class ends
// the read with an error.
class SdFolder : public SdObject {
public:
    DV_SD_CLASS("moFolder_c");
};

class SdSketchBitmapData : public SdObject {
public:
    DV_SD_CLASS("moSketchBitmapData_c");
    SdVector origin;
    double values[3] = {};
    int32_t ints[3] = {};
    std::string streamName;
    std::string bytes; // loaded from streamName after the display lists
    // Tells a bitmap that was loaded but is empty from one that was not loaded; bytes looks the
    // same for both.
    bool loaded = false;
};

class SdSketchBitmap : public SdObject {
public:
    DV_SD_CLASS("moSketchBitmap_c");
    SdSketchBitmapData* data = nullptr;
    bool hasTransform = false;
    SdTransform transform;
};

class SdLight : public SdObject {
public:
    DV_SD_CLASS("moLight_c");
    double values[3] = {};
    uint32_t colour = 0;
    int32_t ints[4] = {0, 0, 0, 1};
    double legacy[6] = {};
    SdVector legacyVectors[3];
    std::string name = "UnNamed";
    SdPropertyList properties;

protected:
    // Open to derived classes only, so that their Read can take the shared light fields at the
    // right place among its own.
    void ReadLight(SdArchive& ar);
};

class SdAmbientLight : public SdLight {
public:
    DV_SD_CLASS("moAmbientLight_c");
};

class SdEyeLight : public SdLight {
public:
    DV_SD_CLASS("moEyeLight_c");
};

class SdDirectionLight : public SdLight {
public:
    DV_SD_CLASS("moDirectionLight_c");
    SdVector direction;
};

class SdPointLight : public SdLight {
public:
    DV_SD_CLASS("moPointLight_c");
    SdVector position;
};

class SdSpotLight : public SdLight {
public:
    DV_SD_CLASS("moSpotLight_c");
    SdVector position, direction;
    double cone = 0;
    double more[5] = {};
};

// The reading context of a load, registered by name; a stream never holds
// one, and one named there reads nothing.
class CDispListsDoc : public SdObject {
public:
    DV_SD_CLASS("CDispListsDoc");
};

// The line-type names given to the line styles of a manager entry whose
// own name is empty.
extern const char* const kSdLineStyleNames[14];
// Indices run from 0 to 13 in both tables; the length is part of the type, so the definitions must
// change with it.
extern const char* const kSdLineTypeNames[14];

} // namespace swfile
