#pragma once
// One load: the file's bytes, its display lists and their conversion into
// the document, with what was left out told in messages.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "corvane/VgReaderKit.h"
#include "swfile/SdStreams.h"

class VcFile;
class VcEntity;
class VcGroup;
class VcList;
class VcSdWork2D;

namespace swiftpart::detail {

// The largest file read.
inline constexpr uint64_t kLargestFile = uint64_t(1) << 30;

// Reads path into doc by the path's kind (a VcSdWork2D for drawings); what
// is not Made has its reason in messages.
VdReadResult LoadDisplayLists(const char* path, VcFile& doc, std::vector<std::string>& messages);

// What a conversion left out, counted by kind.
struct SdLeftOut {
    std::map<std::string, int> counts;
    void Add(const std::string& what, int n = 1) {
        if (n > 0)
            counts[what] += n;
    }
    void Tell(std::vector<std::string>& messages) const;
};

// Each polyline with points, mapped by t1 (when given) and then t2, still in
// metres, to each(points); polylines that count more points than they hold
// are left out and counted.
template <typename F>
void ForEachMappedPolyline(const std::vector<swfile::SdPolyline>& polylines,
                           const swfile::SdTransform* t1, const swfile::SdTransform& t2,
                           SdLeftOut& out, F&& each) {
    std::vector<swfile::SdVector> points;
    for (const swfile::SdPolyline& p : polylines) {
        if (p.count <= 0)
            continue;
        const swfile::SdVector* stored = p.Points();
        if (!stored) {
            out.Add("polylines with fewer points than they count");
            continue;
        }
        points.assign(stored, stored + p.count);
        for (swfile::SdVector& v : points) {
            if (t1)
                swfile::ApplyTransform(v, *t1);
            swfile::ApplyTransform(v, t2);
        }
        each(points);
    }
}

// Where converted entities go: the document's list or a group's.
using SdSink = std::function<void(VcEntity*)>;

// Parts and assemblies into doc's entity list; the number of entities
// made (groups count as one each).
int ConvertPart(const swfile::SdPartStream& s, unsigned version, VcFile& doc, SdLeftOut& out);
int ConvertAssembly(const swfile::SdAssemblyStream& s, unsigned version, VcFile& doc,
                    SdLeftOut& out);
// Drawings into sheets; the number of entities made on them.
int ConvertDrawing(const swfile::SdDrawingStream& s, VcSdWork2D& doc, SdLeftOut& out);

// A component path as its instance name and the chain of group names
// above it.
struct SdComponentPath {
    std::string instance;
    std::vector<std::string> chain;
};
SdComponentPath SplitComponentPath(const std::string& name);
// Puts group under the chain's groups of list (made where missing).
void InsertComponentGroup(VcList* list, const std::vector<std::string>& chain, VcGroup* group);

// Drawing texts: line breaks as CR LF and the symbol codes as their bytes.
std::string SdTextForSheet(const std::string& stored);

} // namespace swiftpart::detail
