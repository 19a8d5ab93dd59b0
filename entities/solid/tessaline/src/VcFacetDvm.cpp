// The facet chunk of the dvm file and the loader of the entity chunks of a
// document body or a group.
#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "dvplatform/DvBytes.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"
#include "TlMesh.h"

namespace {

constexpr size_t kNameField = 16;
// Name, id, dvm flag, set count and colour.
constexpr size_t kHeadBytes = kNameField + 4 + 2 + 4 + 4;
// A set record holds its two counts at least.
constexpr std::streamoff kLeastSetBytes = 8;
// Groups nest no deeper than this in a file we read.
constexpr int kMostDepth = 200;

bool IsTag(const char tag[4], const char* name) {
    return std::memcmp(tag, name, 4) == 0; // three letters and the NUL
}

bool ReadTag(std::istream& in, char tag[4]) {
    return bool(in.read(tag, 4));
}

// A read position to go back to when what follows is refused.
class Rewind {
public:
    explicit Rewind(std::istream& in) : in_(in), start_(in.tellg()) {}
    short Refuse() {
        in_.clear();
        if (start_ != std::streampos(-1))
            in_.seekg(start_);
        return 1;
    }

private:
    std::istream& in_;
    std::streampos start_;
};

using Entities = std::vector<std::unique_ptr<VcEntity>>;

bool ReadEntities(std::fstream& in, const char* end, Entities& out, int depth);

// A group chunk after its tag; the group takes its name and members only
// when the whole chunk was read.
bool ReadGroup(std::fstream& in, VcGroup& group, int depth) {
    unsigned char head[kNameField + 4];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head))
        return false;
    Entities members;
    if (!ReadEntities(in, "EOG", members, depth))
        return false;
    char name[kNameField + 1] = {};
    std::memcpy(name, head, kNameField);
    if (name[0])
        group.SetEntName(VD_EX_USERNAME, name);
    for (auto& e : members)
        group.children.AddTail(e.release());
    return true;
}

bool ReadEntities(std::fstream& in, const char* end, Entities& out, int depth) {
    for (;;) {
        char tag[4];
        if (!ReadTag(in, tag))
            return false;
        if (IsTag(tag, end))
            return true;
        if (IsTag(tag, "SOG")) {
            if (depth >= kMostDepth)
                return false;
            auto group = std::make_unique<VcGroup>();
            if (!ReadGroup(in, *group, depth + 1))
                return false;
            group->SetMBox();
            out.push_back(std::move(group));
        } else if (IsTag(tag, "SOF") || IsTag(tag, "SOE")) {
            auto mesh = std::make_unique<VcFacetList>();
            char close[4];
            if (mesh->LoadDVM(in) != 0 || !ReadTag(in, close) ||
                !(IsTag(close, "EOF") || IsTag(close, "EOE")))
                return false;
            mesh->SetMBox();
            out.push_back(std::move(mesh));
        } else if (IsTag(tag, "SOP")) {
            auto polyline = std::make_unique<Vc3DPolyline>();
            char close[4];
            if (polyline->LoadDVM(in) != 0 || !ReadTag(in, close) || !IsTag(close, "EOP"))
                return false;
            polyline->SetMBox();
            out.push_back(std::move(polyline));
        }
        // Anything else is skipped four bytes at a time.
    }
}

} // namespace

short VcFacetList::ExportToDVM(std::fstream& out) {
    if (orderFlag != 1)
        AfterRegen();
    // Each set's record first, so that the count names only the sets that
    // have something to write.
    std::vector<std::string> records;
    VgForEach<VcTriSet>(triSets, [&](VcTriSet& s) {
        std::ostringstream record(std::ios::out | std::ios::binary);
        if (s.ExportToDVM(record) == 0)
            records.push_back(std::move(record).str());
    });
    char name[VD_ENTNAME_SIZE] = {};
    GetEntName(name);
    char field[kNameField] = {};
    std::memcpy(field, name, std::min(std::strlen(name), kNameField - 1));

    out.write("SOF", 4);
    out.write(field, kNameField);
    dvp::WriteLE(out, uint32_t(GetID()));
    dvp::WriteLE(out, int16_t(dvmFlag));
    dvp::WriteLE(out, uint32_t(records.size()));
    dvp::WriteLE(out, uint32_t(attrib.color));
    for (const std::string& r : records)
        out.write(r.data(), std::streamsize(r.size()));
    out.write("EOF", 4);
    return out ? 0 : 1;
}

short VcFacetList::LoadDVM(std::fstream& in) {
    Rewind rewind(in);
    unsigned char head[kHeadBytes];
    if (!in.read(reinterpret_cast<char*>(head), kHeadBytes))
        return rewind.Refuse();
    const int16_t flag = dvp::LoadLE<int16_t>(head + 20);
    const int32_t count = dvp::LoadLE<int32_t>(head + 22);
    const uint32_t colour = dvp::LoadLE<uint32_t>(head + 26);

    std::vector<std::unique_ptr<VcTriSet>> sets;
    if (count > 0) {
        const std::streamoff left = dvp::BytesLeft(in);
        if (left >= 0 && std::streamoff(count) * kLeastSetBytes > left)
            return rewind.Refuse();
        for (int32_t i = 0; i < count; ++i) {
            VcTriSet read;
            if (read.LoadDVM(in) != 0)
                return rewind.Refuse();
            std::unique_ptr<VcTriSet> set(
                AddFirmTriSet(int(read.triangleCount), int(read.vertexCount)));
            if (!set)
                return rewind.Refuse();
            Convert(&read, set.get());
            sets.push_back(std::move(set));
        }
    }
    // The end tag must follow; it stays for the caller to read.
    char close[4];
    const std::streampos at = in.tellg();
    if (!ReadTag(in, close) || !(IsTag(close, "EOF") || IsTag(close, "EOE")))
        return rewind.Refuse();
    in.seekg(at);

    char name[kNameField + 1] = {};
    std::memcpy(name, head, kNameField);
    if (name[0])
        SetEntName(VD_EX_USERNAME, name);
    dvmFlag = flag;
    SetColor(colour);
    for (auto& set : sets) {
        short mode = 0;
        ReOrder1(set.release(), mode);
    }
    return 0;
}

namespace {

// A document body, its entities handed to add only once all were read.
template <class Add> short LoadBody(std::fstream& in, Add add) {
    Rewind rewind(in);
    Entities read;
    if (!ReadEntities(in, "EOF", read, 0))
        return rewind.Refuse();
    for (auto& e : read)
        add(e.release());
    return 0;
}

} // namespace

short VcFacetData::LoadDVM(std::fstream& in, VcFile* document) {
    if (!document)
        return 1;
    return LoadBody(in, [&](VcEntity* e) { document->AddEntity(e); });
}

short VcFacetData::LoadDVM(std::fstream& in, VcGroup* group) {
    if (!group)
        return 1;
    return LoadBody(in, [&](VcEntity* e) { group->children.AddTail(e); });
}

short VcFacetData::LoadDVMInGroup(std::fstream& in, VcGroup* group) {
    if (!group)
        return 1;
    Rewind rewind(in);
    if (!ReadGroup(in, *group, 0))
        return rewind.Refuse();
    return 0;
}
