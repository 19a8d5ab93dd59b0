// The part table, the part data blocks and the entity lists of a model
// file: the part tree with its sharing rings and external parts.
#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>
#include <vector>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

// Bytes of one table entry: five 4-byte numbers, six matrix doubles, four 4-byte links and a
// double, so 20 + 48 + 16 + 8 = 92. ReadEntry and the entry loop of GfWriteParts must both keep to
// this layout, since the table is addressed by multiples of it.
constexpr std::uint32_t kEntrySize = 92;
constexpr std::uint8_t kMark = 0xF6;
constexpr std::int32_t kNone = -1;
// Deeper trees are no drawing file's: its writers refuse them.
constexpr std::int32_t kMaxDepth = kPnMaxFilePartDepth;
// Marks for the depth pass of GfReadParts; they must differ from -1 and -2, which that pass uses
// as results.
constexpr std::int32_t kUnknown = -3;
constexpr std::int32_t kWalking = -4;

// The files whose parts are being read, outermost first: an external part
// that leads back to one of them would load without end.
std::vector<std::string> g_loading;

// Brings different spellings of one file to the same text so that they compare equal. If the path
// cannot be resolved, it is compared as given.
std::string Canonical(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
}

// Keeps a file on g_loading for as long as its parts are being read, whichever return is taken. It
// cannot be copied, because a second destructor would pop an outer file's entry.
class Loading {
public:
    explicit Loading(const std::string& path) { g_loading.push_back(Canonical(path)); }
    ~Loading() { g_loading.pop_back(); }
    Loading(const Loading&) = delete;
    Loading& operator=(const Loading&) = delete;
};

bool BeingLoaded(const std::string& path) {
    const std::string c = Canonical(path);
    for (const std::string& p : g_loading)
        if (p == c)
            return true;
    return false;
}

// Writes the upper two rows, row by row, which is the order ReadEntry takes them back in. The
// third row is not stored.
void PutMatrix(PsMdlBuffer& b, const PnGeMatrix& m) {
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            b.PutDouble(m(r, c));
}

// Overwrites four bytes already written, high byte first, so 92 becomes 00 00 00 5C. This lets the
// table go out before the offsets it holds are known.
void PatchLong(PsMdlWriter& out, std::uint32_t at, std::uint32_t v) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(v >> 24),
                                   static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
    out.Patch(at, bytes, 4);
}

// What is kept of a table entry. An offset of 0 in dataAt or listAt means there is no such block
// or list.
struct Entry {
    std::uint32_t dataAt = 0;
    std::uint32_t listAt = 0;
    std::uint32_t records = 0;
    std::int32_t index = 0;
    // The part's place in its parent's drawing order, plus 1: the records
    // and parts before it there (0: not stored, as by older writers).
    std::uint32_t place = 0;
    PnGeMatrix matrix;
    std::int32_t parent = kNone;
    std::int32_t share = kNone;
    double detailScale = 1.0;
};

// Reads one entry at the reader's position. The sibling and child links are read just to get past
// them: the tree is rebuilt from the parent and share links.
bool ReadEntry(PsMdlReader& in, Entry& e) {
    std::int32_t sibling = 0;
    std::int32_t child = 0;
    bool ok = in.Fetch(kEntrySize, "the part table") && in.ULong(e.dataAt) && in.ULong(e.listAt) &&
              in.ULong(e.records) && in.Long(e.index) && in.ULong(e.place);
    for (int r = 0; r < 2 && ok; ++r)
        for (int c = 0; c < 3 && ok; ++c)
            ok = in.Double(e.matrix(r, c));
    return ok && in.Long(e.parent) && in.Long(sibling) && in.Long(child) && in.Long(e.share) &&
           in.Double(e.detailScale);
}

// A part's colour as the file holds it: 0 to 9, or -1 for the colour of
// its layer (older readers take that as 0, as older writers stored it).
std::int16_t PartColour(std::int16_t colour) {
    // Anything outside the range becomes 0, so 12 is stored and read as 0 while -1 passes through.
    return colour == -1 || (colour >= 0 && colour <= 9) ? colour : std::int16_t{0};
}

// A part data block as read. The words count is not used here but handed on to GfReadEntityRecord
// for the part's entities.
struct Block {
    std::int32_t words = 1;
    std::string name;
    std::string property;
    std::string path;
    PnGePoint origin;
    PsAttrib attrib;
    PnDbLayerTableRecord* layer = nullptr;
};

// False when the block has no mark (the reader holds no failure then).
bool ReadBlock(PsMdlReader& in, std::uint32_t at, Block& b) {
    std::uint8_t mark = 0;
    if (!in.Seek(at, "a part data block") || !in.Fetch(1, "a part data block") ||
        !in.Bytes(&mark, 1) || mark != kMark)
        return false;
    // Ten bytes: the 4-byte word count and three 2-byte text lengths.
    std::uint32_t words = 0;
    std::int16_t lengths[3] = {};
    if (!in.Fetch(10, "a part data block") || !in.ULong(words) || !in.Short(lengths[0]) ||
        !in.Short(lengths[1]) || !in.Short(lengths[2]))
        return false;
    // A count above 65535 fails the reader itself, so the caller stops the load instead of passing
    // over this block.
    if (words > 0xFFFF)
        return in.Fail("a part's header of " + std::to_string(words) + " words");
    b.words = static_cast<std::int32_t>(words);
    // A negative length adds nothing, so it cannot make the size asked for below too small for the
    // other texts.
    std::int64_t text = 0;
    for (std::int16_t n : lengths)
        text += n > 0 ? n : 0;
    std::int16_t linetype = 0;
    std::uint32_t layer = 0;
    double xy[2];
    // The 32 bytes after the texts are two origin doubles, colour and line type of 2 bytes each,
    // the width double and the 4-byte layer: 16 + 4 + 8 + 4.
    if (!in.Fetch(text + 32, "a part data block") || !in.Text(lengths[0], b.name) ||
        !in.Text(lengths[1], b.property) || !in.Text(lengths[2], b.path) || !in.Double(xy[0]) ||
        !in.Double(xy[1]) || !in.Short(b.attrib.color) || !in.Short(linetype) ||
        !in.Double(b.attrib.width) || !in.ULong(layer))
        return false;
    b.origin = PnGePoint(xy[0], xy[1], 0.0);
    b.attrib.color = PartColour(b.attrib.color);
    b.attrib.linetype = GfLinetypeFromCode(linetype < 0 || linetype > 4 ? 0 : linetype);
    b.attrib.scale = 1.0;
    // The top bit is cleared so that the index handed over is never negative.
    b.layer = GfLayerFromIndex(static_cast<std::int32_t>(layer & 0x7FFFFFFF));
    return true;
}

// The part has no owner yet. GfReadParts places it in its parent's definition once the whole table
// is read, and deletes it if it finds no place.
PnDbPart* NewPart(PnDbPartData* data, const PnGeMatrix& m, double scale) {
    auto* part = new PnDbPart(nullptr, data, m);
    part->SetDetailScale(scale);
    return part;
}

void Dress(PnDbPart* part, const Block& b) {
    part->SetAttrib(b.attrib, 0);
    if (b.layer)
        part->SetLayer(b.layer, 0);
}

// True when placing `data` inside `into` would put a part inside itself.
bool Encloses(const PnDbPartData* data, const PnDbPartData* into) {
    // Walks the definitions below `data` with its own stack instead of recursion, so deep nesting
    // does not use up the call stack. Equal definitions count as enclosing.
    std::vector<const PnDbPartData*> todo{data};
    std::set<const PnDbPartData*> seen;
    while (!todo.empty()) {
        const PnDbPartData* d = todo.back();
        todo.pop_back();
        if (d == into)
            return true;
        // A definition shared by several parts is searched once, which also ends the walk should
        // the tree already hold a loop.
        if (!seen.insert(d).second)
            continue;
        const PnDbEntList* children = d->EntList(13);
        for (POSITION p = children ? children->GetHeadPosition() : nullptr; p;)
            if (const auto* child = static_cast<PnDbPart*>(children->GetNext(p)); child->PartData())
                todo.push_back(child->PartData());
    }
    return false;
}

// The parts placed go where their parents' drawing orders held them: a
// part whose place is stored goes right beneath the entity of the record
// that followed it there, or to the top; parts of one parent in the order
// of their places, which count the parts before them too.
void PlaceInOrder(const std::vector<PnDbPart*>& parts,
                  const std::vector<std::array<std::int32_t, 2>>& links,
                  const std::vector<std::uint32_t>& places,
                  const std::vector<std::vector<PnDbEntity*>>& anchors,
                  const std::vector<bool>& placed) {
    std::unordered_map<std::size_t, std::vector<std::size_t>> children;
    // A placed part is known to have a valid parent number, so its link can serve as an index
    // without another check.
    for (std::size_t k = 0; k < parts.size(); ++k)
        if (placed[k] && places[k] > 0)
            children[static_cast<std::size_t>(links[k][0])].push_back(k);
    for (auto& [parent, kids] : children) {
        // After sorting, a part's rank is the number of its sibling parts with stored places that
        // come before it. Equal places keep their table order.
        std::stable_sort(kids.begin(), kids.end(),
                         [&](std::size_t a, std::size_t b) { return places[a] < places[b]; });
        PnDbPartData* data = parts[parent]->PartData();
        const std::vector<PnDbEntity*>& made = anchors[parent];
        for (std::size_t rank = 0; rank < kids.size(); ++rank) {
            PnDbPart* part = parts[kids[rank]];
            if (part->Owner() != data)
                continue;
            // Take the order R0, P, R1, Q, R2 with parts P and Q. Q has place 4, so 3 things come
            // before it; its rank is 1, which leaves 2 records, and made[2] is R2. Q therefore
            // goes right beneath R2.
            const std::uint32_t before = places[kids[rank]] - 1;
            // Repeated places can make the rank larger than the count before it; without the test
            // the unsigned subtraction would wrap.
            const std::size_t records = before >= rank ? before - rank : 0;
            // Null when no entity came from that record or a later one; the part then goes to the
            // top.
            PnDbEntity* next = records < made.size() ? made[records] : nullptr;
            if (next && next->Owner() == data)
                data->SendUnderObject(part, next);
            else
                data->AddEntToOrderList(part);
        }
    }
}

// Loads an external part's file into a model of its own; null when it
// cannot be opened or read.
PnDbModel* LoadExternal(const std::string& file, bool& missing) {
    // `missing` is set only when there is no file to open. A file that places itself or fails to
    // read gives other messages, and the caller must not list it as not found.
    missing = false;
    std::error_code ec;
    std::ifstream probe(file, std::ios::binary);
    if (file.empty() || !std::filesystem::is_regular_file(file, ec) || !probe) {
        missing = true;
        return nullptr;
    }
    probe.close();
    if (BeingLoaded(file)) {
        GfMdlLost("an external part " + file + " that places itself not loaded");
        return nullptr;
    }
    // The library's own file interface reads compound drawings only.
    if (!gpFileIO || gpFileIO == GfProxyFileIO()) {
        // A file read in part still gives its model, with a warning, so the caller can use what
        // was read.
        short result = kMdlFailed;
        PnDbModel* model = GfLoadExternalModel(file, result);
        if (result != kMdlDone)
            GfMdlLost("the external part " + file +
                      (result == kMdlPartial ? " read in part" : " could not be read"));
        return model;
    }
    return static_cast<PnDbModel*>(gpFileIO->LoadPart(file, 0));
}

} // namespace

// Writes the table first with empty offsets, then the data blocks, then the entity lists, patching
// each entry as its block or list gets a position. The writer must therefore allow changes to
// bytes already written.
bool GfWriteParts(PsMdlWriter& out, const PsMdlPartLinks& links) {
    PsMdlBuffer& b = GfMdlBuffer();
    const std::uint32_t tableAt = out.Tell();
    const std::size_t n = links.parts.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PnDbPart* part = links.parts[i];
        const PsMdlPartLink& l = links.links[i];
        b.Reset();
        // Room for the data offset, list offset and record count at bytes 0, 4 and 8. The place at
        // byte 16 also starts as 0, meaning not stored.
        b.PutZeros(12);
        b.PutLong(static_cast<std::int32_t>(i));
        b.PutULong(0);
        PutMatrix(b, part->Matrix());
        b.PutLong(l.parent);
        b.PutLong(l.nextSibling);
        b.PutLong(l.firstChild);
        b.PutLong(l.shareLink);
        b.PutDouble(part->DetailScale());
        out.Write(b);
    }
    // A shared part data is stored once, with its first part in the table.
    std::set<const PnDbPartData*> done;
    // One part may stand at several table entries, so its place has to be found by part and then
    // by parent.
    std::unordered_map<const PnDbPart*, std::vector<std::size_t>> entriesOf;
    for (std::size_t i = 0; i < n; ++i)
        entriesOf[links.parts[i]].push_back(i);
    for (std::size_t i = 0; i < n; ++i) {
        const PnDbPart* part = links.parts[i];
        const PnDbPartData* data = part->PartData();
        // Later sharers keep a data offset of 0. On reading, they take their definition from
        // another part along the share links.
        if (!data || !done.insert(data).second)
            continue;
        const std::string path =
            part->IsExternal() ? GfExternPartStoredPath(data->Path()) : data->Path();
        const std::int16_t colour = PartColour(part->Color());
        b.Reset();
        const std::uint8_t mark = kMark;
        b.PutBytes(&mark, 1);
        b.PutULong(1);
        b.PutShort(static_cast<std::int16_t>(data->Name().size()));
        b.PutShort(static_cast<std::int16_t>(data->Property().size()));
        b.PutShort(static_cast<std::int16_t>(path.size()));
        b.PutBytes(data->Name().data(), static_cast<std::uint32_t>(data->Name().size()));
        b.PutBytes(data->Property().data(), static_cast<std::uint32_t>(data->Property().size()));
        b.PutBytes(path.data(), static_cast<std::uint32_t>(path.size()));
        b.PutDouble(data->Origin().x);
        b.PutDouble(data->Origin().y);
        b.PutShort(colour);
        b.PutShort(0);
        b.PutDouble(part->LineWidth());
        b.PutULong(static_cast<std::uint32_t>(GfLayerIndex(part->Layer())));
        // The offset is taken before the block goes out, so it points at the mark. For entry 2 it
        // is patched in at tableAt + 184.
        PatchLong(out, tableAt + kEntrySize * static_cast<std::uint32_t>(i), out.Tell());
        out.Write(b);
    }
    // The same set now tracks which definitions have had their entities written.
    done.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const PnDbPart* part = links.parts[i];
        const PnDbPartData* data = part->PartData();
        // An external part's entities stay in its own file, so its entry gets no list.
        if (!data || part->IsExternal() || !done.insert(data).second)
            continue;
        const std::uint32_t at = out.Tell();
        std::uint32_t written = 0;
        std::vector<std::pair<const PnDbPart*, std::int32_t>> places;
        const std::int32_t records = GfWritePartEntities(out, data, written, &places);
        // Each sub-part's place in this drawing order, in its own entry.
        for (const auto& [sub, place] : places)
            for (const std::size_t j : entriesOf[sub])
                if (links.links[j].parent == static_cast<std::int32_t>(i))
                    PatchLong(out, tableAt + kEntrySize * static_cast<std::uint32_t>(j) + 16,
                              static_cast<std::uint32_t>(place) + 1);
        // Without records the list offset stays 0, and the reader then looks for no list.
        if (records == 0)
            continue;
        const std::uint32_t entry = tableAt + kEntrySize * static_cast<std::uint32_t>(i);
        PatchLong(out, entry + 4, at);
        PatchLong(out, entry + 8, static_cast<std::uint32_t>(records));
    }
    return true;
}

// Works in two steps: each entry is turned into a part with its entities, then the parts are
// linked into the tree. Linking waits for the end because a parent or sharer may come later in the
// table. Losses are reported through GfMdlLost and do not make the result false; a failed read
// does.
bool GfReadParts(PsMdlReader& in, PnDbModel& model, std::int32_t n, const std::string& file) {
    Loading loading(file);
    GfClearDimTables();
    const PsMdlLoadState& state = GfMdlState();
    // The table follows five sections whose sizes are in the load state, which must be filled in
    // before this call.
    std::uint64_t tableAt = kMdlSection1At;
    for (int i = 0; i < 5; ++i)
        tableAt += state.sizes[i];
    if (n == 0)
        return true;
    // The count is checked against the bytes left before the vectors below are sized from it, so a
    // damaged count cannot ask for huge amounts of memory.
    if (!in.Seek(tableAt, "the part table") ||
        !in.Count(n, kEntrySize, "parts", in.Size() - static_cast<std::uint32_t>(tableAt)))
        return false;
    const auto count = static_cast<std::size_t>(n);
    std::vector<PnDbPart*> parts(count, nullptr);
    std::vector<std::array<std::int32_t, 2>> links(count, {kNone, kNone});
    std::vector<bool> placed(count, false);
    // Each part's stored place in its parent's drawing order, and for each
    // entry's list the entity the r-th record made or the first one after.
    std::vector<std::uint32_t> places(count, 0);
    std::vector<std::vector<PnDbEntity*>> anchors(count);
    // Instances that place a definition stored with another instance, and
    // what the table repeats below them (already in that definition).
    std::vector<bool> fed(count, false);
    std::vector<bool> repeat(count, false);
    PnDbPart* top = model.TopPart();
    std::int32_t topIndex = kNone;
    PnDbLayerTableRecord* current = gpDbSystem ? gpDbSystem->CurLayer() : nullptr;
    std::vector<std::string> missing;
    long unread = 0;
    bool ok = true;
    std::size_t read = 0;
    for (; read < count && ok; ++read) {
        Entry e;
        ok = in.Seek(tableAt + std::uint64_t{kEntrySize} * read, "the part table") &&
             ReadEntry(in, e);
        if (!ok)
            break;
        // A number out of range or already used ends the table with `ok` still true. Since `read`
        // is then below `count`, no linking is done and the parts made so far, other than the top
        // one, are deleted.
        if (e.index < 0 || e.index >= n || parts[static_cast<std::size_t>(e.index)]) {
            GfMdlLost("the part table from entry " + std::to_string(read) +
                      " on (a bad part number)");
            break;
        }
        // Everything is filed under the entry's own number, not its position, because the links
        // name parts by that number.
        const auto k = static_cast<std::size_t>(e.index);
        links[k] = {e.parent, e.share};
        places[k] = e.place;
        // The unsigned comparison catches negative parents and those past the end at once: with 5
        // parts, -1 becomes 4294967295 and counts as a root.
        const bool root = static_cast<std::uint32_t>(e.parent) >= static_cast<std::uint32_t>(n);
        std::int32_t words = 1;
        PnDbPart* part = nullptr;
        // The first root entry fills the model's existing top part instead of making a new one.
        // Later roots become ordinary parts without a parent and are dropped at the end.
        if (e.dataAt == 0 && root && topIndex == kNone && top) {
            part = top;
            topIndex = e.index;
            part->SetDetailScale(e.detailScale);
        } else if (e.dataAt == 0) {
            part = NewPart(nullptr, e.matrix, e.detailScale);
            if (current)
                part->SetLayer(current, 0);
        } else {
            Block b;
            if (!ReadBlock(in, e.dataAt, b)) {
                if (in.Failed()) {
                    ok = false;
                    break;
                }
                // A block without its mark costs just this part. Its slot stays null until linking
                // puts an empty part there, so that links to it still lead somewhere.
                ++unread;
                continue;
            }
            words = b.words;
            if (root && topIndex == kNone && top) {
                part = top;
                topIndex = e.index;
                part->SetDetailScale(e.detailScale);
                part->SetMatrix(e.matrix);
                part->SetAttrib(b.attrib, 0);
                if (part->PartData())
                    part->PartData()->SetName(b.name);
            } else if (b.path.empty()) {
                auto* data = new PnDbPartData(nullptr, b.name, b.property);
                data->SetOrigin(b.origin);
                part = NewPart(data, e.matrix, e.detailScale);
                data->SetOwner(part);
                Dress(part, b);
            } else {
                part = NewPart(nullptr, e.matrix, e.detailScale);
                Dress(part, b);
                const std::string file = GfExternPartFile(b.path);
                bool gone = false;
                PnDbModel* loaded = LoadExternal(file, gone);
                if (loaded && loaded->TopPart() && loaded->TopPart()->PartData()) {
                    model.AddExternPart(loaded);
                    part->SetPartData(loaded->TopPart()->PartData());
                    // The top part is owner only during the DeclareExternPart call. The owner is
                    // cleared again because linking gives the part its real parent.
                    part->SetOwner(model.TopPart());
                    part->DeclareExternPart(file);
                    part->SetOwner(nullptr);
                } else {
                    if (gone) {
                        GfShowHostMessage(5008, file.empty() ? b.path : file);
                        missing.push_back(file.empty() ? b.path : file);
                    }
                    // An external part that could not be loaded keeps its name, property and
                    // stored path in an empty definition, so its reference is not lost.
                    auto* data = new PnDbPartData(part, b.name, b.property, b.path);
                    data->SetOrigin(b.origin);
                    part->SetPartData(data);
                }
            }
        }
        parts[k] = part;
        if (e.listAt != 0 && !part->PartData())
            ++unread;
        if (e.listAt != 0 && part->PartData()) {
            PnDbPartData* data = part->PartData();
            // The count is passed without its top bit because Count takes a signed number; the
            // last test then rejects counts that had the bit set.
            ok = in.Seek(e.listAt, "an entity list") &&
                 in.Count(static_cast<std::int32_t>(e.records & 0x7FFFFFFF), 19u,
                          "entity records") &&
                 e.records <= 0x7FFFFFFF;
            // When just the top bit was wrong, Count has not failed the reader, so the failure is
            // recorded here.
            if (!ok && !in.Failed())
                in.Fail("an entity list too long for the file");
            // Ordinate entries name coordinate tables of their own list only.
            GfClearDimTables();
            std::vector<PnDbEntity*>& made = anchors[k];
            for (std::uint32_t r = 0; r < e.records && ok; ++r) {
                std::int32_t consumed = 0;
                PnDbEntity* entity = GfReadEntityRecord(in, consumed, words);
                ok = !in.Failed();
                // A load is not an edit: nothing goes into the undo journal.
                if (entity)
                    data->_AddEntity(entity);
                // Nulls are kept too, so that the position in `made` equals the record number
                // PlaceInOrder works with.
                made.push_back(entity);
            }
            // Goes backwards so that each gap takes the next entity made: A, null, null, B becomes
            // A, B, B, B. Nulls at the end stay null.
            for (std::size_t r = made.size(); r-- > 1;)
                if (!made[r - 1])
                    made[r - 1] = made[r];
            GfJoinAwaitingEntries();
        }
    }
    if (unread)
        GfMdlLost(GfCounted(unread, "part data block or entity list",
                            "part data blocks or entity lists") +
                  " not read");
    if (!missing.empty()) {
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        GfMdlLost(GfCounted(static_cast<long long>(missing.size()), "external part not found",
                            "external parts not found") +
                  " (" + names + ")");
    }

    const bool linking = ok && read == count;
    if (linking) {
        for (std::size_t k = 0; k < count; ++k)
            if (!parts[k]) {
                parts[k] = NewPart(nullptr, PnGeMatrix(), 1.0);
                if (current)
                    parts[k]->SetLayer(current, 0);
            }
        // A parent out of range or equal to the part itself counts as none, so callers can use the
        // result as an index once it is not kNone.
        const auto parentOf = [&](std::size_t k) -> std::int32_t {
            const std::int32_t p = links[k][0];
            return p >= 0 && p < n && static_cast<std::size_t>(p) != k ? p : kNone;
        };
        long madeUp = 0;
        // Definitions from the sharing rings first, so that every parent
        // has its definition before anything is placed in it.
        for (std::size_t k = 0; k < count; ++k) {
            PnDbPart* part = parts[k];
            const std::int32_t p = parentOf(k);
            // Below a part that borrowed its definition, the children are already in that
            // definition; placing them again would double them. The mark passes down in number
            // order, so a parent hands it on to children with higher numbers.
            if (p != kNone &&
                (fed[static_cast<std::size_t>(p)] || repeat[static_cast<std::size_t>(p)])) {
                repeat[k] = true;
                continue;
            }
            const std::int32_t s = links[k][1];
            if (p == kNone || s < 1 || s >= n)
                continue;
            if (!part->PartData()) {
                // The ring is walked at most once round.
                std::int32_t at = s;
                // Follows the share links to the first part with a definition. With 2 to 5 to 7 to
                // 2 and just 5 holding one, part 2 takes it from 5, and part 7 then takes it from
                // 2.
                for (std::int32_t steps = 0; steps < n && at >= 0 && at < n; ++steps) {
                    PnDbPart* other = parts[static_cast<std::size_t>(at)];
                    if (other != part && other->PartData()) {
                        part->SetPartData(other->PartData());
                        fed[k] = true;
                        break;
                    }
                    at = links[static_cast<std::size_t>(at)][1];
                }
                if (!part->PartData()) {
                    part->SetPartData(new PnDbPartData(part));
                    ++madeUp;
                }
            }
            part->DeclareShare();
        }
        // Covers parents outside any sharing ring. It has to finish before placing starts, as
        // Encloses and _AddEntity need the parent's definition.
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t p = parentOf(k);
            PnDbPart* parent = p == kNone ? nullptr : parts[static_cast<std::size_t>(p)];
            if (!repeat[k] && parent && !parent->PartData()) {
                parent->SetPartData(new PnDbPartData(parent, "tarPart"));
                ++madeUp;
            }
        }
        if (madeUp)
            GfMdlLost(GfCounted(madeUp, "part", "parts") +
                      " without a definition given an empty one");
        // Depth below the top part along the parent links; -1 for a part
        // whose links end elsewhere or run in a circle.
        std::vector<std::int32_t> depth(count, kUnknown);
        std::vector<std::size_t> path;
        for (std::size_t k = 0; k < count; ++k) {
            path.clear();
            std::int32_t at = static_cast<std::int32_t>(k);
            // Climbs until it meets the end of the links, a part of known depth or one on this
            // same walk. The walk is then unwound from its upper end, so no part is climbed
            // through twice.
            while (at != kNone && depth[static_cast<std::size_t>(at)] == kUnknown) {
                depth[static_cast<std::size_t>(at)] = kWalking;
                path.push_back(static_cast<std::size_t>(at));
                at = parentOf(static_cast<std::size_t>(at));
            }
            std::int32_t d = at == kNone ? -1 : depth[static_cast<std::size_t>(at)];
            // With the chain 2, 1, 0 and part 0 the top, d starts at -1 and the unwinding gives 0,
            // 1 and 2. Under another root the whole chain gets -2.
            if (at == kNone && !path.empty())
                d = parts[path.back()] == top ? -1 : -2;
            // d: the depth of `at` (-1: above the top), or -2 unrooted.
            for (std::size_t i = path.size(); i-- > 0;) {
                // Meeting a part still marked as walking means the links run in a circle, so the
                // chain counts as unrooted.
                if (d == kWalking || d < -1)
                    d = -2;
                else
                    ++d;
                depth[path[i]] = d;
            }
        }
        long looped = 0;
        long deep = 0;
        for (std::size_t k = 0; k < count; ++k) {
            PnDbPart* part = parts[k];
            const std::int32_t p = parentOf(k);
            if (p == kNone && part == top)
                part->SetMatrix(PnGeMatrix());
            PnDbPart* parent = p == kNone ? nullptr : parts[static_cast<std::size_t>(p)];
            if (repeat[k] || !parent || !part->PartData() || part == top)
                continue;
            // This breaks circles: if 3 and 4 name each other as parent, 3 is placed in 4, and 4
            // is then refused because it encloses 3.
            if (Encloses(part->PartData(), parent->PartData())) {
                ++looped;
                continue;
            }
            // Unrooted parts have depth -2 and pass this test; they are placed in their parents
            // and go when their root is deleted.
            if (depth[k] > kMaxDepth) {
                // Counted here, not again as hanging from nothing.
                repeat[k] = true;
                ++deep;
                continue;
            }
            parent->PartData()->_AddEntity(part);
            placed[k] = true;
        }
        // Runs after all placing, because a part can be moved only within a definition that
        // already owns it.
        PlaceInOrder(parts, links, places, anchors, placed);
        if (deep)
            GfMdlLost("parts nested too deeply for the stack: " + GfCounted(deep, "part", "parts") +
                      " nested deeper than " + std::to_string(kMaxDepth) + " levels dropped");
        if (looped)
            GfMdlLost(
                GfCounted(looped, "part placed inside itself", "parts placed inside themselves") +
                " dropped");
    }
    // Parts that hang from no part of the tree go with their subtrees.
    long dropped = 0;
    for (std::size_t k = 0; k < count; ++k)
        if (parts[k] && parts[k] != top && !placed[k]) {
            // Repeats are deleted without being counted, since their content lives on in the
            // shared definition or they were reported as too deep.
            dropped += repeat[k] ? 0 : 1;
            delete parts[k];
        }
    if (linking && dropped)
        GfMdlLost(GfCounted(dropped, "part outside the part tree", "parts outside the part tree") +
                  " dropped");
    return ok;
}
