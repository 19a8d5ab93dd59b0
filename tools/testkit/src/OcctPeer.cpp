#include "dvtestkit/OcctPeer.h"

#include <charconv>
#include <sstream>

#include "dvtestkit/PeerProgram.h"

namespace dvtest {

namespace {

// The number after "key" in line, read in the C form whatever the locale.
template <typename T> bool After(const std::string& line, const std::string& key, T& v) {
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    const char* p = line.data() + at + key.size();
    return std::from_chars(p, line.data() + line.size(), v).ec == std::errc();
}

// n numbers separated by blanks after "key".
bool Numbers(const std::string& line, const std::string& key, double* v, int n) {
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return false;
    const char* p = line.data() + at + key.size();
    const char* end = line.data() + line.size();
    for (int i = 0; i < n; ++i) {
        while (p < end && *p == ' ')
            ++p;
        auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc())
            return false;
        p = next;
    }
    return true;
}

void ReadFirst(OcctPeerReport& r, const std::string& line) {
    After(line, "entities=", r.entities);
    After(line, "roots=", r.roots);
    After(line, "shapes=", r.shapes);
    const size_t t = line.find("types=");
    if (t != std::string::npos) {
        r.typeList = line.substr(t + 6, line.find(' ', t) - t - 6);
        std::istringstream items(r.typeList);
        std::string item;
        while (std::getline(items, item, ',')) {
            const size_t colon = item.rfind(':');
            int count = 0;
            if (colon != std::string::npos &&
                std::from_chars(item.data() + colon + 1, item.data() + item.size(), count).ec ==
                    std::errc())
                r.types[item.substr(0, colon)] = count;
        }
    }
    r.hasBox = Numbers(line, "box=", r.box, 6);
}

} // namespace

std::string OcctPeerPath() {
    const std::string peer = std::string(DV_APP_DIR) + "/occt-peer";
    return HavePeer(peer) ? peer : std::string();
}

OcctPeerReport RunOcctPeer(const std::string& file, bool edgeBox) {
    OcctPeerReport r;
    const std::string peer = OcctPeerPath();
    if (peer.empty())
        return r;
    std::vector<std::string> args = {peer};
    if (edgeBox)
        args.push_back("--edge-box");
    args.push_back(file);
    const PeerResult run = RunPeer(args);
    r.ran = run.ran;
    r.status = run.status;
    r.text = run.out;
    std::istringstream lines(r.text);
    std::string line;
    bool first = true;
    while (std::getline(lines, line)) {
        if (first) {
            r.first = line;
            ReadFirst(r, line);
            first = false;
        } else if (line.rfind("edge=", 0) == 0) {
            std::array<double, 6> e{};
            if (Numbers(line, "edge=", e.data(), 6))
                r.edges.push_back(e);
        } else if (line.rfind("check=", 0) == 0) {
            After(line, "faces=", r.faces);
            After(line, "shells=", r.shells);
            After(line, "solids=", r.solids);
            After(line, "valid=", r.valid);
        }
    }
    return r;
}

} // namespace dvtest
