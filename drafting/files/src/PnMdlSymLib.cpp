// Symbol definitions: the definition section of model files and symbol
// library files (a header, directory blocks of 100 entries linked at their
// ends, and the definitions with their entity records).
//
// Directories and the section index are written from the list of what is
// written, so their counts always match it; a library's header starts
// fresh (nothing of a library read before is copied into it).
#include "pnfiling/PnMdlSymLib.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

constexpr char kLibSignature[] = "pEloRiAn sYmLiB";
// 20 bytes of signature, 128 + 20 + 2 of description and a 4-byte count make 174. The count
// therefore sits at 170, where the loader looks for it.
constexpr std::uint32_t kLibHeader = 174;
constexpr std::uint32_t kBlockEntries = 100;
// 100 entries of 8 bytes, then the 8-byte link to the next block at offset 800.
constexpr std::uint32_t kBlockSize = 808;
// Stands in the record count of a directory entry. The loader passes over such a slot, though it
// still takes up one of the counted entries.
constexpr std::uint32_t kEmptySlot = 0xFFFFFFFFu;

// Lengths are stored as signed 16-bit numbers, so a name of 40000 bytes is given as 32767. PutName
// cuts at the same length, which keeps the stored length and the bytes that follow in step.
std::int16_t Length16(const std::string& s) {
    return static_cast<std::int16_t>(std::min<std::size_t>(s.size(), INT16_MAX));
}

void PutName(PsMdlBuffer& b, const std::string& s) {
    b.PutBytes(s.data(), static_cast<std::uint32_t>(Length16(s)));
}

// Two 32-bit words written over what is at `at`.
void PatchPair(PsMdlWriter& out, std::uint32_t at, std::uint32_t a, std::uint32_t b) {
    // A buffer of its own leaves alone whatever the shared one holds at that moment.
    PsMdlBuffer pair;
    pair.Fresh();
    pair.PutULong(a);
    pair.PutULong(b);
    out.Patch(at, pair.Base(), pair.Used());
}

// The order is that of the table, and the definitions still belong to it. A model without a table
// gives an empty list.
std::vector<PnDbSymDefTableRecord*> Definitions(const PnDbModel& model) {
    std::vector<PnDbSymDefTableRecord*> out;
    const PnDbSymDefTable* table = model.SymDefTable();
    const PnObList* list = table ? table->RecordList() : nullptr;
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;)
        out.push_back(static_cast<PnDbSymDefTableRecord*>(list->GetNext(p)));
    return out;
}

// The definition's name and property, then its records; the records
// written.
std::int32_t WriteNamedDefinition(PsMdlWriter& out, const PnDbSymDefTableRecord* def,
                                  bool withLibrary) {
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    // With a library the fixed part is 2 + 2 + 4 + 4 = 12 bytes, as GfReadSymDefs fetches it;
    // without one it is the 4 bytes GfLoadSymDefofSymLib fetches.
    b.PutShort(Length16(def->Name()));
    b.PutShort(Length16(def->Property()));
    std::uint32_t countAt = 0;
    if (withLibrary) {
        // The library number is written as 0, so on reading the definition goes to the first entry
        // of the library list.
        b.PutLong(0);
        // The buffer is not written yet, so the place of the count is the file position plus what
        // the buffer holds: at 1000 with 8 bytes waiting, the count lies at 1008. Its value is
        // filled in later.
        countAt = out.Tell() + b.Used();
        b.PutLong(0);
    }
    PutName(b, def->Name());
    PutName(b, def->Property());
    // Has to happen before the entities are written, since each record head resets this same
    // buffer.
    out.Write(b);
    std::uint32_t written = 0;
    const std::int32_t records = GfWriteSymDefEntities(out, written, def);
    // The number of records is known only now. In a library file it goes into the directory entry
    // instead, which the caller fills from the returned value.
    if (withLibrary) {
        PsMdlBuffer count;
        count.Fresh();
        count.PutLong(records);
        out.Patch(countAt, count.Base(), count.Used());
    }
    return records;
}

// Instances nested in a definition get their boxes once the definitions
// they place have theirs, then the definition; each definition once.
void Settle(PnDbSymDefTableRecord* def, std::set<const PnDbSymDefTableRecord*>& done) {
    // The definition is marked before its entities are walked, so definitions that place each
    // other cannot recurse without end.
    if (!def || !done.insert(def).second)
        return;
    const PnDbEntList* list = def->EntListPtr();
    for (POSITION p = list ? list->GetHeadPosition() : nullptr; p;) {
        auto* e = static_cast<PnDbEntity*>(list->GetNext(p));
        if (auto* s = dynamic_cast<PnDbSymEnt*>(e)) {
            // If A places B, B is settled first, then the instance in A gets its box, and last A
            // itself, each box resting on finished ones.
            Settle(s->SymDef(), done);
            s->SetMBox();
        }
    }
    def->SetMBox();
}

// Reads `count` records into the definition. An instance that would place
// the definition inside itself is dropped and counted. False when the file
// is damaged.
bool ReadEntities(PsMdlReader& in, PnDbSymDefTableRecord* def, std::uint32_t count,
                  std::uint32_t& bytes, int& dropped) {
    // Ordinate entries name coordinate tables of their own definition only.
    GfClearDimTables();
    // `count` is the number of records, not of entities: a record that gives no entity still uses
    // up one turn.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t consumed = 0;
        // The 1 stands for the single header word that GfPutRecordHead writes.
        std::unique_ptr<PnDbEntity> e(GfReadEntityRecord(in, consumed, 1));
        // Asked before looking at `e`, because null alone may just mean a record without an
        // entity. On failure the coordinate tables gathered so far are forgotten, so they do not
        // reach the next definition.
        if (in.Failed()) {
            GfForgetXYTables();
            return false;
        }
        bytes += static_cast<std::uint32_t>(consumed);
        if (!e)
            continue;
        if (auto* s = dynamic_cast<PnDbSymEnt*>(e.get())) {
            const PnDbSymDefTableRecord* placed = s->SymDef();
            // A definition of the same name counts as the definition itself even if it is another
            // object. The dropped instance is freed by the unique_ptr.
            if (placed == def ||
                (placed && (placed->Name() == def->Name() || placed->IsInSymDef(def)))) {
                ++dropped;
                continue;
            }
        }
        def->AddEntity(e.release());
    }
    // Entries still waiting for their coordinate table are joined after the last record, when each
    // table of the definition has been read.
    GfJoinAwaitingEntries();
    return true;
}

// What GfInitLoadSymLib put aside.
struct LibLoad {
    // Tells a saved table that is empty from none saved at all.
    bool active = false;
    std::vector<void*> layerIndex;
};
LibLoad& SavedLoad() {
    static LibLoad saved;
    return saved;
}

} // namespace

void GfWriteSymDefs(PsMdlWriter& out, PnDbModel& model) {
    PsMdlLoadState& state = GfMdlState();
    const std::uint32_t start = out.Tell();
    // What is written, in order: the drawing's own definitions, then with
    // the option on the library definitions something uses.
    std::vector<PnDbSymDefTableRecord*> defs = Definitions(model);
    // Without the option, only the drawing's own definitions are written.
    if (GfMdlHost().keepLibSymbols) {
        const PnDbDimStyleTable* dims = model.DimStyleTable();
        for (PnDbModel* lib : model.SymLibraryList()) {
            if (!lib)
                continue;
            // A library definition counts as used when an instance of it exists or a dimension
            // style takes it as an arrow.
            for (PnDbSymDefTableRecord* def : Definitions(*lib))
                if (!def->SymEntListPtr()->IsEmpty() || (dims && dims->UseForArrow(def)))
                    defs.push_back(def);
        }
    }
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    // The section starts with the count and an index of 8 bytes per definition. The index goes out
    // as zeros first, because the offsets are known only as the definitions are written.
    b.PutULong(static_cast<std::uint32_t>(defs.size()));
    out.Write(b);
    b.Reset();
    b.PutZeros(8 * static_cast<std::uint32_t>(defs.size()));
    out.Write(b);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        // The position is taken before the definition is written, so it points at its start,
        // counted from the start of the file. Entry 2 lies at start + 4 + 16, behind the count and
        // two entries.
        PatchPair(out, start + 4 + 8 * static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(i),
                  out.Tell());
        WriteNamedDefinition(out, defs[i], true);
    }
    // The size of this section. The reader finds the section's start by adding up the four sizes
    // before it.
    state.sizes[4] = out.Tell() - start;
}

bool GfReadSymDefs(PsMdlReader& in) {
    PsMdlLoadState& state = GfMdlState();
    // Added in 64 bits, because sizes taken from a file could overflow 32 bits.
    const std::uint64_t at = std::uint64_t{kMdlSection1At} + state.sizes[0] + state.sizes[1] +
                             state.sizes[2] + state.sizes[3];
    std::int32_t k = 0;
    if (!in.Seek(at, "the symbol definition section") ||
        !in.Fetch(4, "the symbol definition section") || !in.Long(k) ||
        !in.Count(k, 8, "symbol definitions"))
        return false;
    // From here on the bytes read are added up: the count, the index, each definition's fixed part
    // and names, and later its records.
    state.consumed[3] = 4;
    if (k == 0)
        return true;
    // -1 marks a number the index has not named. If two entries both say 0, then offset 1 stays at
    // -1 and the loop over the offsets fails the file.
    std::vector<std::int32_t> offsets(static_cast<std::size_t>(k), -1);
    for (std::int32_t i = 0; i < k; ++i) {
        std::int32_t number = 0;
        std::int32_t offset = 0;
        if (!in.Fetch(8, "the symbol definition index") || !in.Long(number) || !in.Long(offset))
            return false;
        if (number < 0 || number >= k)
            return in.Fail("a symbol definition number (" + std::to_string(number) +
                           ") outside the definition index");
        // Entries may come in any order, since each is filed under its own number.
        offsets[static_cast<std::size_t>(number)] = offset;
    }
    state.consumed[3] += 8 * static_cast<std::uint32_t>(k);
    // First every definition by name, so that instances find the ones read
    // after them; then their entities.
    struct Entry {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        PnDbSymDefTableRecord* def = nullptr;
    };
    std::vector<Entry> entries;
    int clashes = 0;
    int missingLib = 0;
    for (std::int32_t offset : offsets) {
        std::int16_t nameLength = 0;
        std::int16_t propertyLength = 0;
        std::int32_t library = 0;
        std::int32_t count = 0;
        std::string name, property;
        if (offset < 0)
            return in.Fail("a symbol definition without its offset");
        if (!in.Seek(static_cast<std::uint32_t>(offset), "a symbol definition") ||
            !in.Fetch(12, "a symbol definition") || !in.Short(nameLength) ||
            !in.Short(propertyLength) || !in.Long(library) || !in.Long(count) ||
            !in.Count(count, 1, "a definition's entity records"))
            return false;
        if (nameLength < 0 || propertyLength < 0)
            return in.Fail("a symbol definition name of " + std::to_string(nameLength) + " bytes");
        // Both lengths are at most 32767 and are added as int, so the sum cannot overflow.
        if (!in.Fetch(nameLength + propertyLength, "a symbol definition") ||
            !in.Text(nameLength, name) || !in.Text(propertyLength, property))
            return false;
        if (library < 0 || static_cast<std::size_t>(library) >= state.symLibs.size())
            return in.Fail("a symbol definition of library " + std::to_string(library) +
                           ", outside the library list");
        state.consumed[3] += 12 + static_cast<std::uint32_t>(nameLength + propertyLength);
        Entry e;
        // The records start right after the names. The place is kept so that the second pass can
        // come back to it.
        e.first = in.Tell();
        e.count = static_cast<std::uint32_t>(count);
        PnDbModel* owner = state.symLibs[static_cast<std::size_t>(library)];
        PnDbSymDefTable* table = owner ? owner->SymDefTable() : nullptr;
        // A missing library does not fail the file. The entry is kept with a null definition,
        // which the later passes skip.
        if (!table) {
            ++missingLib;
        } else {
            auto def = std::make_unique<PnDbSymDefTableRecord>(table, name, PnGePoint::kOrigin,
                                                               property, nullptr);
            // The table takes the definition over only when Add accepts it. A refused one is freed
            // here, and its records are not read.
            if (table->Add(def.get()))
                e.def = def.release();
            else
                ++clashes;
        }
        entries.push_back(e);
    }
    int dropped = 0;
    std::set<const PnDbSymDefTableRecord*> done;
    for (const Entry& e : entries) {
        if (!e.def)
            continue;
        std::uint32_t bytes = 0;
        if (!in.Seek(e.first, "a symbol definition's records") ||
            !ReadEntities(in, e.def, e.count, bytes, dropped))
            return false;
        state.consumed[3] += bytes;
    }
    // Done after all the entities are read, since the box of an instance depends on the contents
    // of a definition that may come later in the file. The shared `done` set keeps each definition
    // to one turn.
    for (const Entry& e : entries)
        Settle(e.def, done);
    if (clashes)
        GfMdlLost(GfCounted(clashes, "symbol definition", "symbol definitions") +
                  " not read (a definition of that name is there already)");
    if (missingLib)
        GfMdlLost(GfCounted(missingLib, "symbol definition", "symbol definitions") +
                  " of a library that is not loaded not read");
    if (dropped)
        GfMdlLost(GfCounted(dropped, "symbol", "symbols") +
                  " left out (each placed the definition holding it)");
    return true;
}

short GfSymToLib(PnDbModel* library, std::string* fileName) {
    if (!library)
        return 0;
    std::string name = library->FileName();
    // For this file kind the name is cut at the first ".sym" and gets ".lib": "bolts.sym" and
    // plain "bolts" both become "bolts.lib".
    if (GfMdlHost().fileKind == 99) {
        const std::size_t sym = name.find(".sym");
        if (sym != std::string::npos)
            name.resize(sym);
        name += ".lib";
    }
    // Handed back before the tests below, so the caller has the name even when the save then
    // fails.
    if (fileName)
        *fileName = name;
    if (name.empty())
        return 0;
    GfMdlBuffer().Fresh();
    const std::vector<PnDbSymDefTableRecord*> defs = Definitions(*library);
    PsMdlWriter out;
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    char signature[20] = {};
    // The terminating zero is copied too, and the rest of the 20 bytes stays zero.
    std::memcpy(signature, kLibSignature, sizeof kLibSignature);
    b.PutBytes(signature, 20);
    // Description fields and word: a fresh library's are empty.
    b.PutZeros(128 + 20 + 2);
    b.PutULong(static_cast<std::uint32_t>(defs.size()));
    out.Write(b);
    // The first directory block follows the header at 174. It is written as zeros, and each entry
    // is filled in once its definition is out.
    std::uint32_t block = out.Tell();
    b.Reset();
    b.PutZeros(kBlockSize);
    out.Write(b);
    for (std::size_t j = 0; j < defs.size(); ++j) {
        // With 250 definitions this happens at 100 and 200 and gives three blocks. The old block's
        // link at offset 800 gets the word 1 and the new block's place. It must come before `at`
        // is taken, or the entry would point at the block.
        if (j && j % kBlockEntries == 0) {
            const std::uint32_t next = out.Tell();
            PatchPair(out, block + 800, 1, next);
            b.Reset();
            b.PutZeros(kBlockSize);
            out.Write(b);
            block = next;
        }
        const std::uint32_t at = out.Tell();
        const std::int32_t records = WriteNamedDefinition(out, defs[j], false);
        // The slot counts from 0 in each block, so definition 100 has slot 0 of the second one.
        // The entry can be filled only now, when the record count is known.
        PatchPair(out, block + 8 * static_cast<std::uint32_t>(j % kBlockEntries),
                  static_cast<std::uint32_t>(records), at);
    }
    std::string error;
    if (!GfMdlWriteFile(name, out.Bytes(), error)) {
        GfShowHostMessage(5008, name + ": " + error);
        return 0;
    }
    return 1;
}

void GfInitLoadSymLib() {
    LibLoad& saved = SavedLoad();
    // A second call before GfClearLoadSymLib must not save again, or the one-entry table would
    // replace the real one.
    if (!saved.active) {
        saved.layerIndex = GfMdlState().layerIndex;
        saved.active = true;
    }
    PnDbLayerTableRecord* current = gpDbSystem ? gpDbSystem->CurLayer() : nullptr;
    // With a table of one entry, the record reader turns each layer number into 0, so the entities
    // of the library come in on the current layer.
    GfMdlState().layerIndex.assign(1, current);
}

void GfClearLoadSymLib() {
    LibLoad& saved = SavedLoad();
    if (!saved.active)
        return;
    // Puts back the table set aside by GfInitLoadSymLib. Clearing the saved state afterwards lets
    // the next call save anew.
    GfMdlState().layerIndex = std::move(saved.layerIndex);
    saved = LibLoad();
}

short GfLoadSymDefofSymLib(const char* name, short inSymbolFolder) {
    std::string path = name ? name : "";
    if (inSymbolFolder && gpGUIManager) {
        // Only the last part of the path is kept, whichever slash it uses, and is looked up in the
        // symbol folder: "a/b/bolts.lib" becomes the folder plus "/bolts.lib".
        const std::size_t slash = path.find_last_of("/\\");
        const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
        path = gpGUIManager->GetSymPath() + "/" + base;
    }
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !GfMdlReadFile(path, bytes)) {
        GfShowHostMessage(5009, path);
        return 0;
    }
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbSymDefTable* table = model ? model->SymDefTable() : nullptr;
    if (!table)
        return 0;
    if (!GfMdlBuffer().HasBlock())
        GfMdlBuffer().Fresh();
    // The reader works through a buffer of its own, apart from the shared one.
    PsMdlBuffer buffer;
    buffer.Fresh();
    PsMdlReader in(bytes, buffer);
    std::uint32_t n = 0;
    // The size is tested first. That also keeps the subtraction below from wrapping round.
    if (bytes.size() < kLibHeader || !in.Seek(170, "the library header") ||
        !in.Fetch(4, "the library header") || !in.ULong(n))
        return GfShowHostMessage(5009, path + ": " + in.Reason()), 0;
    // Each definition needs at least its 8-byte entry. A file of 982 bytes has 808 after the
    // header, so a count above 101 is refused before the loop starts.
    if (n > (bytes.size() - kLibHeader) / 8)
        return GfShowHostMessage(5009, path + ": " + std::to_string(n) +
                                           " definitions do not fit the file"),
               0;
    std::uint32_t block = kLibHeader;
    int clashes = 0;
    int dropped = 0;
    // Holds what this call added to the table, so that a later failure takes back just that.
    std::vector<PnDbSymDefTableRecord*> read;
    bool ok = true;
    for (std::uint32_t j = 0; ok && j < n; ++j) {
        // At 100, 200 and so on, the link of the current block leads to the next one. As each link
        // must point further on, a damaged file cannot send the loop round in circles.
        if (j && j % kBlockEntries == 0) {
            std::uint32_t one = 0, next = 0;
            ok = in.Seek(block + 800, "a directory link") && in.Fetch(8, "a directory link") &&
                 in.ULong(one) && in.ULong(next);
            // Blocks follow one another through the file.
            if (ok && next <= block)
                ok = in.Fail("a directory block that points back");
            block = next;
        }
        std::uint32_t records = 0, at = 0;
        ok = ok && in.Seek(block + 8 * (j % kBlockEntries), "a directory entry") &&
             in.Fetch(8, "a directory entry") && in.ULong(records) && in.ULong(at);
        // After a failure, the loop condition ends the loop at the next test; an empty slot just
        // moves on to the next entry.
        if (!ok || records == kEmptySlot)
            continue;
        std::int16_t nameLength = 0, propertyLength = 0;
        std::string defName, property;
        ok = in.Seek(at, "a symbol definition") && in.Fetch(4, "a symbol definition") &&
             in.Short(nameLength) && in.Short(propertyLength);
        if (ok && (nameLength < 0 || propertyLength < 0))
            ok = in.Fail("a symbol definition name of " + std::to_string(nameLength) + " bytes");
        // The record count is unsigned in the file and Count takes a signed number, so it is
        // capped at INT32_MAX to keep it from turning negative.
        ok = ok && in.Fetch(nameLength + propertyLength, "a symbol definition") &&
             in.Text(nameLength, defName) && in.Text(propertyLength, property) &&
             in.Count(static_cast<std::int32_t>(std::min<std::uint32_t>(records, INT32_MAX)), 1,
                      "a definition's entity records");
        if (!ok)
            break;
        // Unlike in GfReadSymDefs, the definition joins the table only after its entities are
        // read, so a damaged one is simply freed.
        auto def = std::make_unique<PnDbSymDefTableRecord>(table, defName, PnGePoint::kOrigin,
                                                           property, nullptr);
        std::uint32_t bytesRead = 0;
        ok = ReadEntities(in, def.get(), records, bytesRead, dropped);
        if (!ok)
            break;
        GfMdlState().consumed[3] += bytesRead;
        // The set starts empty for each definition, so the definitions it places are settled again
        // along with it.
        std::set<const PnDbSymDefTableRecord*> done;
        Settle(def.get(), done);
        if (table->Add(def.get()))
            read.push_back(def.release());
        else
            ++clashes;
    }
    if (!ok) {
        // A damaged library adds nothing: what it added goes again.
        for (PnDbSymDefTableRecord* def : read)
            table->DeleteSymDef(def);
        GfShowHostMessage(5009, path + ": " + in.Reason());
        return 0;
    }
    std::vector<std::string> lost;
    if (clashes)
        lost.push_back(GfCounted(clashes, "definition", "definitions") +
                       " already in the drawing not read");
    if (dropped)
        lost.push_back(GfCounted(dropped, "symbol", "symbols") +
                       " left out (each placed the definition holding it)");
    if (in.NotFinite())
        lost.push_back("numbers that were not finite: " + std::to_string(in.NotFinite()) +
                       " read as 0");
    // The load still counts as done: losses are reported in one message, and the answer is 1.
    if (!lost.empty())
        GfShowHostMessage(5009, path + ": " + GfMdlJoined(lost));
    return 1;
}
