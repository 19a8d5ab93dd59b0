/*
 * Loads and saves a whole drawing file. The header, section sizes and first section are handled
 * here; layers, fonts, symbols and parts go to their own routines in file order. A load takes all
 * bytes into memory and walks them with a reader, while a save builds the whole file in a writer,
 * goes back to fill in the sizes, and only then touches the target. Both share a global buffer and
 * a global state, which a guard swaps for a new one while they run. Notes of lost records gather
 * in that state and decide between done and partial, so they must be shown before the guard ends.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "PnMdlSections.h"
#include "PnMdlXtdp.h"
#include "dvplatform/DvSafeFile.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr char kSignature[] = "pElOrIaN mDlFiLe";
constexpr char kPreviewTag[] = "Pelorian MdL PreViEw for Win";
constexpr char kTitle[] = "Untitled";
constexpr char kCreator[] = "From Pelorian NT V1.0";
constexpr std::uint32_t kPartEntrySize = 92;
constexpr std::uint32_t kExtensionArea = 200;

PsMdlBuffer g_buffer;
PsMdlLoadState g_state;

// Puts the outer load's state back however this load ends.
class StateGuard {
public:
    // The old state is moved out first, and the assignment then gives a known empty state, since a
    // moved-from object may still hold anything.
    StateGuard() : m_saved(std::move(g_state)) { g_state = PsMdlLoadState(); }
    ~StateGuard() { g_state = std::move(m_saved); }
    StateGuard(const StateGuard&) = delete;
    StateGuard& operator=(const StateGuard&) = delete;

private:
    PsMdlLoadState m_saved;
};

// Without a message object the text is dropped, and the return code alone tells the outcome.
void Show(const std::string& text) {
    if (gpMessage)
        gpMessage->Message(text.c_str(), 1);
}

// The records left out, one text per kind with its count.
void CountLeftOut(const char* how) {
    // Three frames left out on a load become the one text "feature control frame: 3 not read". The
    // counts are cleared afterwards, so a second call would not report them again.
    for (const auto& [kind, n] : g_state.leftOut)
        g_state.lost.push_back(kind + ": " + std::to_string(n) + " " + how);
    g_state.leftOut.clear();
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // A folder opens as a stream but throws when read.
    std::error_code ec;
    // The error code form answers false for a path that is missing or cannot be looked up, where
    // the other form may throw.
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    // An empty file counts as read; the load turns it down later by its size.
    return !in.bad();
}

// The bytes take the target's place only once all are written; on any
// failure the target is left as it was.
bool CommitFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                std::string& error) {
    dvp::SafeFile file(path.c_str());
    std::FILE* out = file.Stream();
    // The steps are chained, so a short write never reaches Commit. The error text is set only on
    // failure, and never left empty then.
    const bool ok =
        out && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && file.Commit();
    if (!ok)
        error = file.Reason().empty() ? std::string("the file cannot be written") : file.Reason();
    return ok;
}

std::string SaveDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%02d %02d:%02d", (local.tm_year + 1900) % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
    // The format gives two digits to each of its five numbers and four separators, as in "07/03/09
    // 14:05", which is the 14 bytes the header has room for.
    return std::string(text, 14);
}

void ProgressStep() {
    if (gpGUIManager && gpGUIManager->CanBeProgressing())
        gpGUIManager->RunProgressing(2);
}

// The parts below the first one numbered in pre-order, each linked to its
// parent and its previous sibling; a stack of its own stands for the
// recursion, so a tree of any depth is numbered.
void NumberParts(PsMdlPartLinks& links) {
    // A part whose children are being walked: next is the child still to come, and previous the
    // number of the last child taken, or -1 before the first.
    struct Frame {
        std::int32_t index;
        const PnDbPartData* data;
        const PnDbEntList* children;
        POSITION next;
        std::int32_t previous;
    };
    std::vector<Frame> stack;
    // Holds only the part data open on the way down from the top, not all seen so far. The same
    // data may thus be numbered again in another branch, while data met inside itself gets a
    // number but is not opened.
    std::set<const void*> path;
    const auto open = [&](std::int32_t index) {
        PnDbPart* part = links.parts[static_cast<std::size_t>(index)];
        PnDbPartData* data = part ? part->PartData() : nullptr;
        // A part data placed inside itself would number without end; what
        // an external part places lives in its own file.
        if (!data || (index > 0 && part->IsExternal()) || !path.insert(data).second)
            return;
        const PnDbEntList* children = data->EntList(13);
        stack.push_back({index, data, children, children->GetHeadPosition(), -1});
    };
    // The top part is opened even if it is external, because its children are what this file
    // holds.
    open(0);
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.next) {
            path.erase(f.data);
            stack.pop_back();
            continue;
        }
        auto* child = static_cast<PnDbPart*>(f.children->GetNext(f.next));
        // A null child takes a number too, so numbers keep step with the child lists.
        const auto at = static_cast<std::int32_t>(links.parts.size());
        links.parts.push_back(child);
        links.links.emplace_back();
        links.links[static_cast<std::size_t>(at)].parent = f.index;
        // In pre-order a first child directly follows its parent. With a top holding A and C, and
        // B inside A, the numbers are top 0, A 1, B 2, C 3: A is the first child of 0, and C
        // becomes the next sibling of 1 through previous.
        if (f.previous < 0)
            links.links[static_cast<std::size_t>(f.index)].firstChild = f.index + 1;
        else
            links.links[static_cast<std::size_t>(f.previous)].nextSibling = at;
        // Must come before open, which may grow the stack and leave f referring to moved memory.
        f.previous = at;
        open(at);
    }
}

} // namespace

PsMdlHost& GfMdlHost() {
    static PsMdlHost host;
    return host;
}

// The reference stays good, but what it shows changes when a load or save begins or ends, so texts
// must not be kept by reference across one.
PsMdlLoadState& GfMdlState() {
    return g_state;
}
PsMdlBuffer& GfMdlBuffer() {
    return g_buffer;
}
// A single entry is enough to turn the result of the running load or save from done to partial.
void GfMdlLost(const std::string& what) {
    g_state.lost.push_back(what);
}

// Only exactly 1 takes the singular; 0 takes the plural.
std::string GfCounted(long long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

void PsMdlPartLinks::Build(PnDbPart* top) {
    parts.clear();
    links.clear();
    if (!top)
        return;
    parts.push_back(top);
    links.emplace_back();
    NumberParts(*this);
    // Runs after all parts are numbered, as a share link may point to a part further on. Each
    // shared part links to the next in its ring and the last to the first: a ring of parts 2, 5
    // and 7 gives 2 to 5, 5 to 7 and 7 to 2. A ring of fewer than two links to itself.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        PnDbPart* part = parts[i];
        if (!part || !part->IsShared())
            continue;
        const auto& ring = part->PartData()->SharedPart();
        if (ring.size() < 2) {
            links[i].shareLink = static_cast<std::int32_t>(i);
            continue;
        }
        for (std::size_t j = 0; j < ring.size(); ++j)
            if (ring[j] == part)
                links[i].shareLink = PartIndex(ring[(j + 1) % ring.size()]);
    }
}

// A plain search from the front: a part numbered more than once answers with its lowest number,
// and one not in the list with 0, which is also the top part's number.
std::int32_t PsMdlPartLinks::PartIndex(const PnDbPart* part) const {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == part)
            return static_cast<std::int32_t>(i);
    return 0;
}

short GfLoadModel(std::string path, PnDbModel* model) {
    if (!g_buffer.HasBlock())
        g_buffer.Fresh();
    if (model)
        model->SetFileName(path);
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) {
        GfShowHostMessage(5007, path);
        return kMdlFailed;
    }
    StateGuard guard;
    PsMdlReader in(bytes, g_buffer);
    // The size test comes first so that the compare stays within the bytes. The compare takes in
    // the closing zero, so a longer word with the same beginning does not match. A file turned
    // down here gives no message.
    if (bytes.size() < 20 || std::strncmp(reinterpret_cast<const char*>(bytes.data()), kSignature,
                                          sizeof kSignature) != 0)
        return kMdlFailed;
    // The system's current model takes the drawing when there is one; the model passed in is only
    // the fallback, though it gets the file name.
    PnDbModel* current = gpDbSystem && gpDbSystem->CurModel() ? gpDbSystem->CurModel() : model;
    if (!current)
        return kMdlFailed;
    double scale = 1.0;
    std::int16_t unit = 0;
    std::int32_t partCount = 0;
    char extension = 0;
    std::uint32_t xtdpAt = 0;
    bool ok = in.Fetch(50, "the header");
    if (ok) {
        // Signature, version and date, 20 + 6 + 14 bytes, are stepped over; the scale and unit
        // fill the header's last 10.
        std::uint8_t skipped[40];
        ok = in.Bytes(skipped, 40) && in.Double(scale) && in.Short(unit);
    }
    if (ok) {
        // Written as a negated test so that a NaN fails it as well as 0, a negative or a tiny
        // scale.
        if (!(scale >= 1e-5) || !std::isfinite(scale))
            scale = 1.0;
        if (current) {
            current->SetDrawScale(scale);
            current->SetUnit(unit);
        }
        const PsMdlHost& host = GfMdlHost();
        if (host.fileKind == 110 && host.templateOn && !host.templatePath.empty() && gpFileIO) {
            // A copy, because LoadTemplate is given a writable pointer and the host's settings are
            // const here.
            std::string templatePath = host.templatePath;
            gpFileIO->LoadTemplate(templatePath.data());
        }
        GfRescaleStyles(current);
        ok = in.Fetch(24, "the section sizes");
        for (std::uint32_t& size : g_state.sizes)
            ok = ok && in.ULong(size);
    }
    if (ok) {
        double box[4];
        std::int16_t lengths[4];
        std::string text;
        double base[2];
        ok = in.Fetch(g_state.sizes[0], "section 1");
        for (double& v : box)
            ok = ok && in.Double(v);
        for (std::int16_t& n : lengths)
            ok = ok && in.Short(n);
        // The texts and the base point are read only to bring the reader to the part count.
        for (std::int16_t n : lengths)
            ok = ok && in.Text(n, text);
        ok = ok && in.Double(base[0]) && in.Double(base[1]) && in.Long(partCount);
        if (ok && current)
            current->SetMBox(PnGePoint(box[0], box[1], 0.0), PnGePoint(box[2], box[3], 0.0));
        // The mark is optional: without it ok stays as it was and no extension block is looked
        // for.
        std::uint8_t mark = 0;
        if (ok && in.Bytes(&mark, 1) && mark == '#' && in.ULong(xtdpAt))
            extension = '#';
        if (ok && partCount < 0)
            ok = in.Fail("a negative part count");
    }
    // Goes by the stored size rather than by what was read, which skips the rest of the extension
    // area. The sum is made in 64 bits so that a damaged size near the 32-bit limit cannot wrap to
    // an early offset.
    ok = ok && in.Seek(std::uint64_t{kMdlSection1At} + g_state.sizes[0], "the layer section") &&
         GfReadLayers(in) && GfReadVectorFonts(in) && GfReadSymLibList(in);
    if (ok) {
        ProgressStep();
        ok = GfReadSymDefs(in);
    }
    if (ok) {
        ProgressStep();
        ok = GfReadParts(in, *current, partCount, path);
        ProgressStep();
    }
    std::uint32_t notFinite = in.NotFinite();
    if (ok && extension == '#') {
        // Apart from the reader of the rest: a damaged block leaves the
        // drawing read.
        PsMdlReader block(bytes, g_buffer);
        GfReadXtdp(block, current, xtdpAt);
        notFinite += block.NotFinite();
    }
    // Done before the outcome is looked at, so also after a read that stopped part way.
    if (model && model->LayerTable())
        model->LayerTable()->AssignUniqueName();
    if (!ok) {
        Show("The drawing " + path + " cannot be read: " +
             (in.Failed() ? in.Reason() : std::string("the file is damaged")));
        return kMdlFailed;
    }
    // Must come before the test of lost, or a drawing with records left out would be reported as
    // done.
    CountLeftOut("not read");
    if (notFinite)
        g_state.lost.push_back("numbers that were not finite: " + std::to_string(notFinite) +
                               " read as 0");
    if (!g_state.lost.empty()) {
        Show("The drawing " + path + " was read in part: " + GfMdlJoined(g_state.lost));
        return kMdlPartial;
    }
    return kMdlDone;
}

short GfSaveModel(std::string path, PnDbModel* model) {
    if (!model)
        return kMdlFailed;
    // What a reader would drop is not written.
    if (const int depth = GfPartTreeDepth(model->TopPart()); depth > kPnMaxFilePartDepth) {
        Show("The drawing " + path + " cannot be written: parts nested too deeply for the " +
             "stack (" + std::to_string(depth) + " levels; a drawing file holds " +
             std::to_string(kPnMaxFilePartDepth) + ")");
        return kMdlFailed;
    }
    if (model->LayerTable())
        model->LayerTable()->AssignUniqueName();
    g_buffer.Fresh();
    // The save shares the per-load state's tables; a load it runs inside
    // gets its own back.
    StateGuard guard;
    PsMdlWriter out;
    PsMdlBuffer& b = g_buffer;
    const PsMdlHost& host = GfMdlHost();

    b.Reset();
    // The zeros after the signature matter: the load compares the first of them too.
    char field[20] = {};
    std::memcpy(field, kSignature, sizeof kSignature - 1);
    b.PutBytes(field, 20);
    char version[6] = {};
    std::memcpy(version, host.saveFormat == 3 ? "3.00" : "2.00", 4);
    b.PutBytes(version, 6);
    const std::string date = SaveDate();
    b.PutBytes(date.data(), 14);
    b.PutDouble(model->DrawScale());
    b.PutShort(0);
    out.Write(b);
    b.Reset();
    // Holds the place of the section sizes, which are known only when the sections have been
    // written; the patch at offset 50 fills it in.
    b.PutZeros(24);
    out.Write(b);

    b.Reset();
    model->SetMBox();
    PnGePoint min;
    PnGePoint max;
    model->GetMBox(min, max);
    b.PutDouble(min.x);
    b.PutDouble(min.y);
    b.PutDouble(max.x);
    b.PutDouble(max.y);
    // Four lengths are always written, as the load reads four texts; the last two are 0 and have
    // no bytes.
    b.PutShort(static_cast<std::int16_t>(sizeof kTitle - 1));
    b.PutShort(static_cast<std::int16_t>(sizeof kCreator - 1));
    b.PutShort(0);
    b.PutShort(0);
    b.PutBytes(kTitle, sizeof kTitle - 1);
    b.PutBytes(kCreator, sizeof kCreator - 1);
    b.PutDouble(0.0);
    b.PutDouble(0.0);
    PsMdlPartLinks links;
    links.Build(model->TopPart());
    b.PutLong(static_cast<std::int32_t>(links.parts.size()));
    b.PutZeros(kExtensionArea);
    // File offset of the extension area, taken before the section is written. Box, lengths, texts,
    // base point and count take 32 + 8 + 29 + 16 + 4 = 89 bytes after the 74 of header and sizes,
    // so the area begins at 163.
    const std::uint32_t extensionAt = out.Tell() + b.Used() - kExtensionArea;
    g_state.sizes[0] = out.Write(b);
    // This slot carries a fixed entry size, not the measured length of a section.
    g_state.sizes[5] = kPartEntrySize;

    GfWriteLayers(out, *model);
    GfWriteVectorFonts(out);
    GfWriteSymLibList(out, *model);
    GfWriteSymDefs(out, *model);

    const bool ok = GfWriteParts(out, links);
    b.Reset();
    for (std::uint32_t size : g_state.sizes)
        b.PutULong(size);
    out.Patch(50, b.Base(), b.Used());
    GfWriteXtdp(out, extensionAt,
                gpDbSystem && gpDbSystem->CurModel() ? gpDbSystem->CurModel() : model);

    if (host.preview) {
        const std::vector<std::uint8_t> picture = host.preview();
        if (!picture.empty()) {
            out.Write(picture.data(), static_cast<std::uint32_t>(picture.size()));
            char tag[30] = {};
            std::memcpy(tag, kPreviewTag, sizeof kPreviewTag - 1);
            out.Write(tag, 30);
            const auto size = static_cast<std::uint32_t>(picture.size());
            // Spelled out lowest byte first, whatever the machine's own order: 1000 gives E8 03 00
            // 00. Standing last, the size lets the picture be found from the end of the file.
            const std::uint8_t little[4] = {
                static_cast<std::uint8_t>(size), static_cast<std::uint8_t>(size >> 8),
                static_cast<std::uint8_t>(size >> 16), static_cast<std::uint8_t>(size >> 24)};
            out.Write(little, 4);
        }
    }
    std::string error;
    // If the parts could not be written, CommitFile is not called and the target stays untouched;
    // error is then empty and the message gives no reason.
    if (!ok || !CommitFile(path, out.Bytes(), error)) {
        Show("The drawing " + path + " cannot be written" +
             (error.empty() ? std::string() : ": " + error));
        return kMdlFailed;
    }
    CountLeftOut("not written");
    if (!g_state.lost.empty()) {
        Show("The drawing " + path + " was written in part: " + GfMdlJoined(g_state.lost));
        return kMdlPartial;
    }
    return kMdlDone;
}

bool GfMdlReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    return ReadWholeFile(path, bytes);
}

bool GfMdlWriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    std::string& error) {
    return CommitFile(path, bytes, error);
}

// The separator goes in only once there is text before it; an empty list gives an empty string.
std::string GfMdlJoined(const std::vector<std::string>& parts) {
    std::string all;
    for (const std::string& p : parts)
        all += (all.empty() ? "" : "; ") + p;
    return all;
}
