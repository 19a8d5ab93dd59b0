/*
 * Turns the records of an archive into typed display objects such as tessellations, display lists,
 * lights and component data. SdFindClass maps a class name to a table row whose function makes an
 * empty object, and that object's Read then takes its fields from the SdArchive. The fields carry
 * no tags here, so a read must happen in stored order and under its version test even when the
 * value is dropped, or later fields shift. Objects refer to one another through ReadObject and
 * ReadObjectAs, while plain records such as SdMaterial and SdDisplayList are filled in place by
 * the free functions.
 */
#include "swfile/SdClasses.h"

namespace swfile {

// Runs parallel to kSdLineTypeNames: a style takes the line type at its own index, so "TanVisible"
// at 8 gives "PHANTOM". Both lists must keep the same order, and their length is repeated as a
// literal 14 in SdLineFontManager::Read.
const char* const kSdLineStyleNames[14] = {
    "Visible",     "Hidden",       "Sketch",        "Detail",      "Section",
    "Dimensions",  "Centerlines",  "Crosshatch",    "TanVisible",  "DetailBorder",
    "*--SPACER--", "*User Dashed", "*User Phantom", "*User Center"};
const char* const kSdLineTypeNames[14] = {
    "CONTINUOUS", "HIDDEN",  "CONTINUOUS", "CONTINUOUS", "HIDDEN", "CONTINUOUS", "CENTER",
    "CONTINUOUS", "PHANTOM", "CONTINUOUS", "CONTINUOUS", "HIDDEN", "PHANTOM",    "CENTER"};

namespace {

template <typename T> std::unique_ptr<SdObject> Make() {
    return std::make_unique<T>();
}

#define DV_SD_ROW(cls, base)                                                                       \
    { cls::kName, base, &Make<cls>, false }

// A class without a row here is not found by SdFindClass. The base is given as a name string or
// null, so the compiler does not check it against the C++ class hierarchy.
const SdClassInfo kClasses[] = {
    SdClassInfo{SdObArray::kName, nullptr, &Make<SdObArray>, true},
    DV_SD_ROW(SdFaceTessData, nullptr),
    DV_SD_ROW(SdBodyTessData, "suObArray"),
    DV_SD_ROW(SdPartTessData, "suObArray"),
    DV_SD_ROW(SdAssemblyWireData, nullptr),
    DV_SD_ROW(SdAssemblyWireArray, "suObArray"),
    DV_SD_ROW(SdAssemblyShadedData, nullptr),
    DV_SD_ROW(SdAssemblyShadedArray, "suObArray"),
    DV_SD_ROW(SdComponentData, nullptr),
    DV_SD_ROW(SdVisualProperties, nullptr),
    DV_SD_ROW(SdViewBucket, nullptr),
    DV_SD_ROW(SdLineFontManager, nullptr),
    DV_SD_ROW(SdLineFontConfig, nullptr),
    DV_SD_ROW(SdUserModelEnv, nullptr),
    DV_SD_ROW(SdSplitterInfo, nullptr),
    DV_SD_ROW(SdComponentPropertyHolder, nullptr),
    DV_SD_ROW(SdComponentProperty, nullptr),
    DV_SD_ROW(SdNodeName, nullptr),
    DV_SD_ROW(SdFolder, nullptr),
    DV_SD_ROW(SdSketchBitmap, nullptr),
    DV_SD_ROW(SdSketchBitmapData, nullptr),
    DV_SD_ROW(SdLight, nullptr),
    DV_SD_ROW(SdAmbientLight, "moLight_c"),
    DV_SD_ROW(SdEyeLight, "moLight_c"),
    DV_SD_ROW(SdDirectionLight, "moLight_c"),
    DV_SD_ROW(SdPointLight, "moLight_c"),
    DV_SD_ROW(SdSpotLight, "moLight_c"),
    DV_SD_ROW(CDispListsDoc, nullptr),
};

// The smallest stored size of a transform (no rotation): for counts.
constexpr size_t kTransformBytes = 34;

void ReadObjects(SdArchive& ar, std::vector<SdObject*>& objects) {
    objects = ar.ReadObjectArray();
}

} // namespace

// Compares the whole name, case included, and gives null for an unknown one. The rows have static
// storage, so the pointer stays valid while the program runs.
const SdClassInfo* SdFindClass(std::string_view name) {
    for (const SdClassInfo& c : kClasses)
        if (name == c.name)
            return &c;
    return nullptr;
}

void ReadPropertyList(SdArchive& ar, SdPropertyList& list) {
    const int32_t n = ar.Int();
    ar.NeedItems(n, 4);
    list.entries.clear();
    for (int32_t k = 0; k < n; ++k) {
        SdPropertyList::Entry& e = list.entries.emplace_back();
        e.kind = ar.Int();
        // Kinds 0 and 1 are followed by an integer and kind 2 by a string. Any other kind has
        // nothing after it, which is why the smallest entry counts as 4 bytes.
        if (e.kind == 0 || e.kind == 1)
            e.value = ar.Int();
        else if (e.kind == 2)
            e.text = ar.String();
    }
}

void ReadMaterial(SdArchive& ar, SdMaterial& m) {
    m.name1 = ar.String();
    m.name2 = ar.String();
    for (double& v : m.values)
        v = ar.Double();
    ReadPropertyList(ar, m.properties);
}

void ReadFaceTessellation(SdArchive& ar, SdFaceTessellation& f) {
    const unsigned v = ar.Version();
    f.head = ar.Int();
    f.stripCount = ar.Int();
    f.stripLengths = ReadDynArray(ar);
    f.vertices = ReadDynArray(ar);
    f.normals = ReadDynArray(ar);
    if (v >= 990) {
        f.codes = ReadDynArray(ar);
        f.codeCounts = ReadDynArray(ar);
        if (v >= 1332)
            f.codes2 = ReadDynArray(ar);
        // Older streams wrote the first code of each strip in another way.
        if (v <= 1254 && !f.codeCounts.Empty() && f.codeCounts.ElementSize() == 4 &&
            f.codes.ElementSize() == 4) {
            // Visits only the first code of each strip: counts of 3 and 2 lead to codes 0 and 3.
            // The test on `at` ends the walk when a count leads outside the codes, and the element
            // size tests above make the int32_t access valid.
            const int32_t* counts = f.codeCounts.Data<int32_t>();
            int32_t* codes = f.codes.Data<int32_t>();
            const int64_t total = f.codes.Count();
            int64_t at = 0;
            for (int k = 0; k < f.codeCounts.Count() && at >= 0 && at < total; ++k) {
                if (codes[at] == 2024)
                    codes[at] = 1;
                else if (codes[at] == 2016)
                    codes[at] = 0;
                at += counts[k];
            }
        }
    }
    if (v >= 1254) {
        f.extra1 = ReadDynArray(ar);
        f.extra2 = ReadDynArray(ar);
        f.carriesExtra = !f.extra1.Empty();
    }
    // This slot has three stored forms: below 731 an array that is read and dropped, from 731 to
    // 816 an array that is kept, and from 817 a flag that is followed by a count and floats when
    // it is not zero.
    if (v < 731) {
        ReadDynArray(ar);
    } else if (v < 817) {
        f.extraArray = ReadDynArray(ar);
    } else if (ar.Int()) {
        const int32_t m = ar.Int();
        ar.NeedItems(m, 4);
        f.extraValues.resize(size_t(m));
        for (float& x : f.extraValues)
            x = ar.Float();
    }
    f.tail[0] = ar.Int();
    f.tail[1] = ar.Int();
    f.bounds = ReadBounds(ar);
    f.tolerance = ar.Double();
    if (v >= 1182)
        f.tail2 = ar.Int();
    // The version test must stand first: it keeps the flag from being read in streams that do not
    // store it.
    if (v >= 1254 && ar.Int())
        f.carriesExtra = true;
    if (v >= 1276) {
        f.stripOffsets = ReadDynArray(ar);
    } else if (f.stripLengths.ElementSize() == 4) {
        // Streams below 1276 store no offsets, so each strip's start is the sum of the lengths
        // before it: lengths 3, 4 and 5 give offsets 0, 3 and 7.
        const int32_t* lengths = f.stripLengths.Data<int32_t>();
        int64_t sum = 0;
        for (int k = 0; k < f.stripLengths.Count(); ++k) {
            f.computedOffsets.push_back(int32_t(sum));
            sum += lengths[k];
        }
    }
    if (v >= 1674)
        f.tail3 = ar.Int();
}

void ReadDisplayList(SdArchive& ar, SdDisplayList& d) {
    const unsigned v = ar.Version();
    // ReadPolyline looks at ar.points2D to choose between two and three coordinates per point. The
    // flag is set here for the polylines of this list and put back at the end, so that a 2D list
    // does not change how its surroundings are read.
    const bool saved = ar.points2D;
    d.direction = ReadVector(ar);
    d.lineDisplay = ar.Int();
    d.value1 = ar.Int();
    d.value2 = ar.Double();
    d.value3 = ar.Int();
    if (v >= 1181) {
        d.flag2D = ar.Int();
        ar.points2D = d.flag2D != 0;
        if (d.flag2D)
            d.placement2D = ReadTransform(ar);
    }
    for (int k = 0; k < 10; ++k) {
        // Slot 1 is stored from 1858 and slots 8 and 9 from 1876. Version 1800 thus fills slots 0
        // and 2 to 7, and the skipped slots keep their index.
        if ((k == 1 && v < 1858) || (k >= 8 && v < 1876))
            continue;
        d.arrays[k] = ReadPolylineArray(ar);
    }
    const int32_t n = ar.Int();
    ar.NeedItems(n, 24);
    for (int32_t k = 0; k < n; ++k)
        ReadPolylineGroup(ar, d.groups.emplace_back());
    ReadGeometryList(ar, d.geometry1);
    if (v >= 1216)
        ReadGeometryList(ar, d.geometry2);
    if (v >= 1236)
        d.tail = ar.Int();
    ar.points2D = saved;
}

void SdObArray::Read(SdArchive& ar) {
    ReadObjects(ar, objects);
}

void SdVisualProperties::Read(SdArchive& ar) {
    colour = uint32_t(ar.Int());
    value1 = ar.Int();
    colour2 = uint32_t(ar.Int());
    ReadMaterial(ar, material);
}

void SdFaceTessData::Read(SdArchive& ar) {
    ReadFaceTessellation(ar, face);
    visual = ar.ReadObjectAs<SdVisualProperties>();
}

void SdBodyTessData::Read(SdArchive& ar) {
    ReadObjects(ar, objects);
    if (ar.Version() >= 1287)
        value = ar.Int();
}

void SdPartTessData::Read(SdArchive& ar) {
    ReadObjects(ar, objects);
    if (ar.Version() >= 998)
        visual = ar.ReadObjectAs<SdVisualProperties>();
    if (ar.Version() >= 1271)
        time = ar.Time();
}

void SdViewBucket::Read(SdArchive& ar) {
    const unsigned v = ar.Version();
    ReadDisplayList(ar, list);
    hasTransform = ar.Int() != 0;
    if (hasTransform)
        transform = ReadTransform(ar);
    if (v >= 1290) {
        hasTransform2 = ar.Int() != 0;
        if (hasTransform2)
            transform2 = ReadTransform(ar);
    }
    mode = ar.Int();
    for (int32_t& x : values)
        x = ar.Int();
    const int32_t stored = ar.Int();
    // Older streams store a yes or no here, so only the lowest bit of flags changes; later ones
    // store the whole word.
    if (v < 916)
        flags = stored ? flags | 1u : flags & ~1u;
    else
        flags = uint32_t(stored);
    const int32_t n = ar.Int();
    ar.NeedItems(n, 2);
    for (int32_t k = 0; k < n; ++k)
        children.push_back(ar.ReadObjectAs<SdViewBucket>());
}

void SdAssemblyWireData::Read(SdArchive& ar) {
    name = ar.String();
    transform = ReadTransform(ar);
    bounds = ReadBounds(ar);
    visual = ar.ReadObjectAs<SdVisualProperties>();
    bucket = ar.ReadObjectAs<SdViewBucket>();
    polylines = ReadPolylineArray(ar);
    tail = ar.Int();
}

void SdAssemblyWireArray::Read(SdArchive& ar) {
    ReadObjects(ar, objects);
}

void SdComponentData::Read(SdArchive& ar) {
    name = ar.String();
    transform = ReadTransform(ar);
    bounds = ReadBounds(ar);
    visual = ar.ReadObjectAs<SdVisualProperties>();
    text1 = ar.String();
    value1 = ar.Int();
    value2 = ar.Int();
    time = ar.Time();
    text2 = ar.String();
    text3 = ar.String();
    if (ar.Version() >= 1897)
        value3 = ar.Int();
}

void SdAssemblyShadedData::Read(SdArchive& ar) {
    // Up to 930 the component's first four fields lie directly in this record, so the component is
    // made here and its other fields keep their initial values. Later streams hold a full
    // component, read by its own layout.
    if (ar.Version() <= 930) {
        component = ar.NewInPool<SdComponentData>();
        component->name = ar.String();
        component->transform = ReadTransform(ar);
        component->bounds = ReadBounds(ar);
        component->visual = ar.ReadObjectAs<SdVisualProperties>();
    } else {
        component = ar.ReadInPlace<SdComponentData>();
    }
    tessellation = ar.ReadObjectAs<SdPartTessData>();
}

void SdAssemblyShadedArray::Read(SdArchive& ar) {
    ReadObjects(ar, objects);
}

void SdLineFontConfig::Read(SdArchive& ar) {
    name = ar.String();
    value = ar.Word();
}

void SdLineFontManager::Read(SdArchive& ar) {
    const uint16_t n = ar.Word();
    ar.NeedItems(n, 3);
    for (uint16_t k = 0; k < n; ++k) {
        const std::string style = ar.String();
        SdObject* object = ar.ReadObject();
        // Only a config with an empty name gets a line type from the tables, so a stored name
        // wins. A style missing from the table leaves the config as read, and an object of another
        // class is still entered in the map.
        if (auto* config = dynamic_cast<SdLineFontConfig*>(object);
            config && config->name.empty()) {
            for (int s = 0; s < 14; ++s)
                if (style == kSdLineStyleNames[s]) {
                    config->name = kSdLineTypeNames[s];
                    config->value = 0;
                    break;
                }
        }
        styles[style] = object;
    }
}

void SdSplitterInfo::Read(SdArchive& ar) {
    rows = ar.Word();
    columns = ar.Word();
    for (uint16_t& w : words)
        w = ar.Word();
    const int64_t panesStored = int64_t(rows) * columns;
    // The 34 bytes of a transform are a flag byte, three doubles of translation, the scale and a
    // closing byte. Two of them and a word make 70 bytes, the smallest pane. The product is taken
    // in 64 bits so that two large words cannot overflow it.
    ar.NeedItems(panesStored, 2 * kTransformBytes + 2);
    Pane spare;
    kept = 0;
    for (int64_t k = 0; k < panesStored; ++k) {
        // Panes beyond kMaxPanes are still read, into `spare`, because the fields after them can
        // only be reached by passing over them.
        Pane& p = k < kMaxPanes ? panes[kept++] : spare;
        p.a = ReadTransform(ar);
        p.b = ReadTransform(ar);
        p.w1 = ar.Word();
        if (ar.Version() >= 1117) {
            p.w2 = ar.Word();
            p.d = ar.Double();
        }
    }
}

void SdUserModelEnv::Read(SdArchive& ar) {
    name = ar.String();
    splitter.Read(ar);
    if (ar.Version() >= 904) {
        values[0] = ar.Int();
        values[1] = ar.Int();
    }
    if (ar.Version() >= 1301)
        splitter2.Read(ar);
}

void SdComponentProperty::Read(SdArchive& ar) {
    const unsigned v = ar.Version();
    // The number of fonts is not stored but follows from the version: 1000, for example, gives 11.
    const int k = v <= 708 ? 9 : v <= 921 ? 10 : v <= 1297 ? 11 : 13;
    fonts.resize(size_t(k));
    for (SdLineFontConfig& f : fonts)
        f.Read(ar);
    if (v >= 1171) {
        ar.Word();
        ar.Word();
    }
    if (v >= 1095)
        ar.Byte();
    ar.Int();
    ar.Word();
    ar.Word();
    if (v >= 1303)
        ar.Skip(1);
}

void SdComponentPropertyHolder::Read(SdArchive& ar) {
    name = ar.String();
    property = ar.ReadObjectAs<SdComponentProperty>();
    value = ar.Int();
}

void SdNodeName::Read(SdArchive& ar) {
    name = ar.String();
}

void SdFolder::Read(SdArchive&) {}

void SdSketchBitmapData::Read(SdArchive& ar) {
    origin = ReadVector(ar);
    for (double& d : values)
        d = ar.Double();
    for (int32_t& i : ints)
        i = ar.Int();
    if (ar.Version() >= 1900)
        streamName = ar.String();
}

void SdSketchBitmap::Read(SdArchive& ar) {
    const unsigned v = ar.Version();
    if (v >= 1904) {
        ar.ReadObjectAs<SdNodeName>();
        // These 61 bytes, like the two objects around them, are passed over only to reach the data
        // object.
        ar.Skip(8 * 4 + 1 + 4 * 4 + 8 + 4);
        ar.ReadObjectAs<SdFolder>();
    }
    data = ar.ReadObjectAs<SdSketchBitmapData>();
    if (v >= 1900 && ar.Int()) {
        hasTransform = true;
        transform = ReadTransform(ar);
    }
}

// Reads the part that all light classes share, so their Read methods call it before their own
// fields. From 1064 the layout is new; either branch fills colour and all four ints, with fixed
// values where the stream has none, so users of those need no version test.
void SdLight::ReadLight(SdArchive& ar) {
    const unsigned v = ar.Version();
    if (v >= 1064) {
        for (double& d : values)
            d = ar.Double();
        colour = uint32_t(ar.Int());
        ints[0] = ar.Int();
        ints[1] = ar.Int();
        ar.Int();
        ints[2] = 0;
        ints[3] = v >= 1106 ? ar.Int() : 1;
    } else {
        for (double& d : legacy)
            d = ar.Double();
        for (SdVector& p : legacyVectors)
            p = ReadVector(ar);
        colour = uint32_t(ar.Int());
        ints[0] = ar.Int();
        ints[1] = 0;
        ints[2] = 0;
        ints[3] = 1;
    }
    if (v >= 381) {
        name = ar.String();
        ar.String();
    }
    ReadPropertyList(ar, properties);
}

void SdLight::Read(SdArchive& ar) {
    ReadLight(ar);
}

void SdAmbientLight::Read(SdArchive& ar) {
    ReadLight(ar);
}

void SdEyeLight::Read(SdArchive& ar) {
    ReadLight(ar);
}

void SdDirectionLight::Read(SdArchive& ar) {
    ReadLight(ar);
    if (ar.Version() >= 1064)
        direction = ReadVector(ar);
}

void SdPointLight::Read(SdArchive& ar) {
    ReadLight(ar);
    if (ar.Version() >= 1064)
        position = ReadVector(ar);
}

void SdSpotLight::Read(SdArchive& ar) {
    ReadLight(ar);
    // Streams below 1064 have no fields of their own here; their vectors were already taken into
    // legacyVectors by ReadLight.
    if (ar.Version() >= 1064) {
        position = ReadVector(ar);
        direction = ReadVector(ar);
        cone = ar.Double();
    }
    if (ar.Version() >= 1087)
        for (double& d : more)
            d = ar.Double();
}

void CDispListsDoc::Read(SdArchive&) {}

} // namespace swfile
