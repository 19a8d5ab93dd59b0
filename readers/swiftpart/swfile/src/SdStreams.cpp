/*
 * Reads the display lists of a part, assembly or drawing into plain structures. SdReadDisplayLists
 * opens the compound file, finds the version, opens the stream and picks the reader for the kind;
 * it then loads the bitmaps of a part from streams of their own. The readers move one SdArchive
 * forward, so a field whose value is dropped must still be read, in stored order and under the
 * right version test. An SdArchiveError from the display lists becomes the problem text of the
 * result.
 */
#include "swfile/SdStreams.h"

#include <cstdio>

#include "swfile/SdStorage.h"

namespace swfile {

namespace {

// Steps 2 to 5 of parts and assemblies: the instance count, the bounds and
// what is read only to stay in step.
int32_t ReadHead(SdArchive& ar) {
    const int32_t n = ar.Int();
    ReadBounds(ar);
    // Before 773 a single geometry list stands here; from 773 each instance record carries its
    // own, read in ReadInstances. Both are dropped.
    if (ar.Version() < 773) {
        SdGeometryList dropped;
        ReadGeometryList(ar, dropped);
    }
    ar.ReadObjectAs<SdUserModelEnv>();
    if (ar.Version() >= 767)
        ar.ReadObjectAs<SdLineFontManager>();
    // An instance record is at least a few ints and two transforms.
    ar.NeedItems(n, 4 * 4 + 2 * 34 + 2);
    return n;
}

// Step 6 of parts and assemblies: n instance records.
std::vector<SdInstance> ReadInstances(SdArchive& ar, int32_t n) {
    std::vector<SdInstance> instances;
    for (int32_t k = 0; k < n; ++k) {
        SdInstance& in = instances.emplace_back();
        ar.Int();
        in.t1 = ReadTransform(ar);
        in.t2 = ReadTransform(ar);
        ar.Int();
        ar.Int();
        in.object = ar.ReadObject();
        if (ar.Version() >= 773) {
            SdGeometryList dropped;
            ReadGeometryList(ar, dropped);
        }
    }
    return instances;
}

// A nonzero int says that an object array follows; after zero there is nothing more to read.
void ReadObArrayPointer(SdArchive& ar) {
    if (ar.Int())
        ar.ReadInPlace<SdObArray>();
}

} // namespace

std::string SdDefaultSheetName(int number) {
    char name[32];
    // The number is padded to two places: 1 gives two blanks before the digit, 12 gives one.
    std::snprintf(name, sizeof name, "Sheet %2d", number);
    return name;
}

SdPartStream ReadPartStream(SdArchive& ar) {
    SdPartStream s;
    s.hasData = ar.Int() != 0;
    if (!s.hasData)
        return s;
    s.instances = ReadInstances(ar, ReadHead(ar));
    s.hasShading = ar.Int() != 0;
    if (s.hasShading) {
        ReadObArrayPointer(ar);
        s.visual = ar.ReadObjectAs<SdVisualProperties>();
        s.tessellation = ar.ReadInPlace<SdPartTessData>();
        // Newer streams may end before the bitmap count.
        if (ar.Version() >= 1900 && ar.Remaining() >= 4) {
            const int32_t m = ar.Int();
            // Each entry takes at least 36 bytes, 2 for the object tag and 34 for the transform,
            // so a count of 10 needs 360 left.
            ar.NeedItems(m, 2 + 34);
            for (int32_t k = 0; k < m; ++k) {
                // A null bitmap is left out of the list, but its transform still has to be passed
                // over.
                if (auto* b = ar.ReadObjectAs<SdSketchBitmap>())
                    s.bitmaps.push_back(b);
                ReadTransform(ar);
            }
        }
    }
    // The pointers kept above are used after the archive is gone, so its objects go into the
    // result with them.
    s.objects = ar.TakeObjects();
    return s;
}

SdAssemblyStream ReadAssemblyStream(SdArchive& ar) {
    SdAssemblyStream s;
    s.hasData = ar.Int() != 0;
    if (!s.hasData)
        return s;
    s.instances = ReadInstances(ar, ReadHead(ar));
    s.hasShading = ar.Int() != 0;
    if (s.hasShading) {
        ReadObArrayPointer(ar);
        s.visual = ar.ReadObjectAs<SdVisualProperties>();
        s.shaded = ar.ReadInPlace<SdAssemblyShadedArray>();
        if (ar.Version() >= 1900 && ar.Remaining() >= 4)
            ar.Int();
    }
    s.objects = ar.TakeObjects();
    return s;
}

SdDrawingStream ReadDrawingStream(SdArchive& ar) {
    SdDrawingStream s;
    const unsigned v = ar.Version();
    s.hasData = ar.Int() != 0;
    if (!s.hasData)
        return s;
    if (v >= 777) {
        ReadTransform(ar);
        ReadTransform(ar);
    }
    if (v >= 767)
        ar.ReadObjectAs<SdLineFontManager>();
    if (v >= 808) {
        const int32_t m = ar.Int();
        ar.NeedItems(m, 4);
        ar.Skip(size_t(m) * 4);
    }
    const int32_t sheets = ar.Int();
    ar.NeedItems(sheets, 2);
    for (int32_t i = 0; i < sheets; ++i) {
        SdSheet& sheet = s.sheets.emplace_back();
        ReadGeometryList(ar, sheet.format);
        if (v >= 767)
            ar.Skip(16);
        if (v >= 1331)
            sheet.name = ar.String();
        // Sheets before 1331 store no name and later ones may store an empty one; the first sheet
        // then becomes number 1, as i starts at 0.
        if (sheet.name.empty())
            sheet.name = SdDefaultSheetName(i + 1);
    }
    const int32_t n = ar.Int();
    ar.NeedItems(n, 2 + 2 * 34 + 4 * 3 + 32);
    for (int32_t k = 0; k < n; ++k) {
        SdDrawingView& view = s.views.emplace_back();
        view.bucket = ar.ReadObjectAs<SdViewBucket>();
        view.t1 = ReadTransform(ar);
        view.t2 = ReadTransform(ar);
        ar.Int();
        for (int d = 0; d < 4; ++d)
            ar.Double();
        view.sheet = ar.Int();
        if (v >= 767) {
            ar.Int();
            view.a = ar.Int();
            view.b = ar.Int();
        }
        if (v >= 1861)
            ar.Skip(8);
        if (v >= 777)
            ar.ReadObjectArray();
        if (v >= 1337) {
            ar.Skip(8);
            ReadBounds(ar);
        }
        if (v >= 1882 && ar.Int())
            ReadVector(ar);
        if (v >= 1861 && ar.Int()) {
            // These tables are sized by the number of views, so each view passes over 4 * n bytes,
            // and from 1891 twice that: 24 bytes with three views.
            ar.NeedItems(n, 4);
            ar.Skip(size_t(n) * 4);
            if (v >= 1891) {
                ar.NeedItems(n, 4);
                ar.Skip(size_t(n) * 4);
            }
            const int32_t f = ar.Int();
            // Eleven bytes at the least: an int, a one-byte empty string, an int and an object tag
            // of two.
            ar.NeedItems(f, 4 + 1 + 4 + 2);
            for (int32_t j = 0; j < f; ++j) {
                const int32_t o = ar.Int();
                ar.String();
                ReadObArrayPointer(ar);
                ar.ReadObjectAs<SdVisualProperties>();
                if (o)
                    ar.ReadInPlace<SdPartTessData>();
                else
                    ar.ReadInPlace<SdAssemblyShadedArray>();
            }
        }
    }
    s.objects = ar.TakeObjects();
    return s;
}

SdDisplayLists SdReadDisplayLists(std::string_view bytes, SdKind kind) {
    SdDisplayLists out;
    out.kind = kind;
    SdStorageFile file(bytes);
    if (!file.IsOpen()) {
        out.problem = file.Problem();
        return out;
    }
    unsigned v = file.ReadStorageVersion("_DL_VERSION_");
    // The model version stands in for a missing display-list version; if both are 0, the message
    // below says so.
    if (v == 0)
        v = file.ReadStorageVersion("_MO_VERSION_");
    out.version = v;
    if (v < kSdOldestVersion) {
        out.problem = v == 0 ? "the file names no display-list version"
                             : "display-list version " + std::to_string(v) +
                                   " is older than the oldest read (" +
                                   std::to_string(kSdOldestVersion) + ")";
        return out;
    }
    // The result is not needed: if Contents cannot be opened, the stream is looked for in the
    // root.
    file.OpenSubStorage("Contents");
    if (!file.OpenStream("DisplayLists")) {
        out.problem = "no display lists: " + file.Problem();
        return out;
    }
    // Taken now, because CloseStream and the next OpenStream reset the flag.
    out.compressed = file.Compressed();
    std::vector<SdSketchBitmap*> bitmaps;
    try {
        SdArchive ar(file.Stream(), v);
        switch (kind) {
        case SdKind::Part:
            out.part = ReadPartStream(ar);
            bitmaps = out.part.bitmaps;
            break;
        case SdKind::Assembly:
            out.assembly = ReadAssemblyStream(ar);
            break;
        case SdKind::Drawing:
            out.drawing = ReadDrawingStream(ar);
            break;
        case SdKind::None:
            out.problem = "the file is no part, assembly or drawing";
            return out;
        }
    } catch (const SdArchiveError& e) {
        out.problem = std::string("the display lists cannot be read: ") + e.what();
        return out;
    }
    file.CloseStream();
    // The bitmaps' own streams, each one byte array.
    for (SdSketchBitmap* b : bitmaps) {
        if (!b->data || b->data->streamName.empty() || !file.OpenStream(b->data->streamName))
            continue;
        try {
            SdArchive ar(file.Stream(), v);
            b->data->bytes = ar.ByteArray();
            // Set only after ByteArray has returned, so a throw leaves loaded and the count as
            // they were.
            b->data->loaded = true;
            ++out.bitmaps;
        } catch (const SdArchiveError&) {
            // A bitmap stream that does not read leaves the bitmap without bytes.
        }
    }
    // Bitmaps that failed do not matter here; only the display lists decide.
    out.ok = true;
    return out;
}

} // namespace swfile
