/*
 * Stores a model's XTDP tables as one block and rebuilds them from it. The block runs in a fixed
 * order: mark, table count, tables, last id and default part, field count, fields, record count,
 * records; the reader takes the pieces in just that order. Writing goes through the one buffer of
 * GfMdlBuffer, so each piece is reset, filled and written out before the next is begun. Fields and
 * records carry the id of their table, which the reader looks up in a map of the tables it has
 * just added.
 */
#include "PnMdlXtdp.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PnMdlSections.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbXtdp.h"
#include "pnstore/PnSystem.h"

namespace {

// Stands both before the block's offset in the extension area and as the block's first byte, where
// the reader checks it.
constexpr char kMark = '#';
constexpr char kDictionary[] = "XTDP_INFORM";
// Texts are counted by a 16-bit length.
constexpr std::size_t kMaxText = 32767;

// The model's own XTDP object goes first, then the dictionary of that name. Null means no model,
// no such dictionary, or one of another type under the name.
PnDbXtdpGlobal* XtdpOf(const PnDbModel* model) {
    if (!model)
        return nullptr;
    if (PnDbXtdpGlobal* own = model->XtdpGlobal())
        return own;
    return dynamic_cast<PnDbXtdpGlobal*>(model->Dictionary(kDictionary));
}

// The tables in the order of the dictionary's element list.
std::vector<const PnDbXtdpTBL*> TablesOf(const PnDbXtdpGlobal& xtdp) {
    std::vector<const PnDbXtdpTBL*> out;
    const auto& list = xtdp.GetDictList();
    // Entries that are no tables are passed over, so the table count is written from this vector's
    // size and not from the list's.
    for (POSITION p = list.GetHeadPosition(); p;)
        if (const auto* t =
                dynamic_cast<const PnDbXtdpTBL*>(PnDbDictionary::ObjectOf(list.GetNext(p))))
            out.push_back(t);
    return out;
}

// A count on its own, as the block's counts are written.
void WriteCount(PsMdlWriter& out, std::size_t n) {
    // This is the buffer the callers fill too: whatever they have put in it must be written before
    // a count is.
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutULong(static_cast<std::uint32_t>(n));
    out.Write(b);
}

// Puts texts as a 16-bit length and their bytes into a buffer the caller resets and writes. Cut
// texts are counted and told once, when the writer goes.
class TextWriter {
public:
    explicit TextWriter(PsMdlBuffer& b) : m_b(b) {}
    ~TextWriter() {
        if (m_cut)
            GfMdlLost(GfCounted(m_cut, "XTDP text", "XTDP texts") + " cut to 32767 bytes");
    }
    TextWriter(const TextWriter&) = delete;
    TextWriter& operator=(const TextWriter&) = delete;
    void Put(const std::string& text) {
        const std::size_t n = std::min(text.size(), kMaxText);
        // Counts texts, not bytes: one of 40000 bytes is written as 32767 and adds 1.
        m_cut += n < text.size() ? 1 : 0;
        m_b.PutShort(static_cast<std::int16_t>(n));
        m_b.PutBytes(text.data(), static_cast<std::uint32_t>(n));
    }

private:
    PsMdlBuffer& m_b;
    long long m_cut = 0;
};

void GfWriteXtdpTables(PsMdlWriter& out, const PnDbXtdpGlobal& xtdp,
                       const std::vector<const PnDbXtdpTBL*>& tables, TextWriter& text) {
    PsMdlBuffer& b = GfMdlBuffer();
    for (const PnDbXtdpTBL* t : tables) {
        b.Reset();
        // A row takes at least 10 bytes: 4 for the id, 4 for the cursor, 2 for the length of the
        // name. The reader checks its table count with the same 10.
        b.PutLong(static_cast<std::int32_t>(t->GetId()));
        b.PutLong(static_cast<std::int32_t>(t->GetCursor()));
        text.Put(t->Name());
        out.Write(b);
    }
    b.Reset();
    b.PutULong(xtdp.GetLastId());
    b.PutULong(xtdp.GetDefPart());
    out.Write(b);
}

// Table by table, each table's fields from the end of its list, so that a
// reader putting each at the head gets the list back.
void GfWriteXtdpFields(PsMdlWriter& out, const std::vector<const PnDbXtdpTBL*>& tables,
                       TextWriter& text) {
    PsMdlBuffer& b = GfMdlBuffer();
    std::size_t count = 0;
    // The count comes from the tables' own figures, the rows below from walking the lists. The two
    // must agree, as the reader takes exactly `count` rows.
    for (const PnDbXtdpTBL* t : tables)
        count += static_cast<std::size_t>(t->GetQuanOfField());
    WriteCount(out, count);
    for (const PnDbXtdpTBL* t : tables) {
        std::vector<const _XTDP_FLD*> fields;
        for (const _XTDP_FLD* f = t->FldList(); f; f = f->older)
            fields.push_back(f);
        // A list C, B, A is written as A, B, C.
        for (auto it = fields.rbegin(); it != fields.rend(); ++it) {
            b.Reset();
            b.PutLong(static_cast<std::int32_t>(t->GetId()));
            text.Put((*it)->name);
            b.PutShort((*it)->type);
            text.Put((*it)->text);
            out.Write(b);
        }
    }
}

void GfWriteXtdpRecords(PsMdlWriter& out, const std::vector<const PnDbXtdpTBL*>& tables) {
    PsMdlBuffer& b = GfMdlBuffer();
    std::size_t count = 0;
    for (const PnDbXtdpTBL* t : tables)
        count += static_cast<std::size_t>(t->GetQuanOfRecord());
    WriteCount(out, count);
    std::vector<char> copy;
    for (const PnDbXtdpTBL* t : tables)
        for (const _XTDP_RCD* r = t->RcdList(); r; r = r->older) {
            b.Reset();
            b.PutLong(static_cast<std::int32_t>(t->GetId()));
            b.PutLong(static_cast<std::int32_t>(r->id));
            // The size stands before the data, so that the reader can take, or pass over, a record
            // of any length.
            b.PutULong(static_cast<std::uint32_t>(r->buffer.size()));
            out.Write(b);
            // The record is const here: its data is swapped into a zeroed copy of the same size,
            // and the model keeps its own as it was.
            copy.assign(r->buffer.size(), 0);
            t->SwapRecordBuf(r->Size(), r->buffer.data(), copy.data());
            out.Write(copy.data(), static_cast<std::uint32_t>(copy.size()));
        }
}

} // namespace

void GfWriteXtdp(PsMdlWriter& out, std::uint32_t extensionAt, PnDbModel* model) {
    const PnDbXtdpGlobal* xtdp = XtdpOf(model);
    // Every model of the database holds the dictionary: one without tables
    // counts as none.
    if (!xtdp || xtdp->GetNumofTable() == 0)
        return;
    PsMdlBuffer& b = GfMdlBuffer();
    b.Reset();
    b.PutBytes(&kMark, 1);
    // Taken before any byte of the block is written, so it is the block's start. With the block at
    // 5000, the extension area gets the mark and 5000, five bytes in all.
    b.PutULong(out.Tell());
    out.Patch(extensionAt, b.Base(), b.Used());
    const std::vector<const PnDbXtdpTBL*> tables = TablesOf(*xtdp);
    b.Reset();
    b.PutBytes(&kMark, 1);
    out.Write(b);
    WriteCount(out, tables.size());
    // Lives to the end of the function, so the texts cut in tables and in fields are told in one
    // message.
    TextWriter text(b);
    GfWriteXtdpTables(out, *xtdp, tables, text);
    GfWriteXtdpFields(out, tables, text);
    GfWriteXtdpRecords(out, tables);
}

namespace {

// What the reader keeps until the records are added: a table's records go
// to the front of its list, so they are added from the last one read.
struct ReadRecord {
    // Not owned: the table has joined the dictionary before any record is read.
    PnDbXtdpTBL* table;
    std::uint32_t id;
    std::vector<char> data;
};

// The common way out when a read fails: notes the reader's reason and gives the 0 that GfReadXtdp
// returns. Tables and fields added by then stay in the model.
short Damaged(PsMdlReader& in) {
    GfMdlLost("the XTDP block not read whole: " + in.Reason());
    return 0;
}

bool ReadText(PsMdlReader& in, std::string& out, const char* what) {
    std::int16_t n = 0;
    if (!in.Fetch(2, what) || !in.Short(n))
        return false;
    // The length is signed: two bytes of FF read as -1 and are refused before they are used as a
    // size.
    if (n < 0)
        return in.Fail(std::string("a negative length of ") + what);
    return in.Fetch(n, what) && in.Text(n, out);
}

} // namespace

short GfReadXtdp(PsMdlReader& in, PnDbModel* model, std::uint32_t offset) {
    char mark = 0;
    if (!in.Seek(offset, "the XTDP block") || !in.Fetch(1, "the XTDP block") || !in.Bytes(&mark, 1))
        return Damaged(in);
    if (mark != kMark) {
        GfTrace("<PL> unrecognized XTDP format");
        GfMdlLost("the XTDP tables not read: the block is of an unknown form");
        return 0;
    }
    if (!model)
        return 0;
    PnDbXtdpGlobal* xtdp = XtdpOf(model);
    if (!xtdp) {
        xtdp = new PnDbXtdpGlobal(nullptr, kDictionary, 0, 0, 0, 1);
        model->AddDictionary(xtdp);
    }
    std::uint32_t tables = 0;
    // The count is held to INT32_MAX for the cast: 0xFFFFFFFF would otherwise turn into -1.
    if (!in.Fetch(4, "the XTDP tables") || !in.ULong(tables) ||
        !in.Count(static_cast<std::int32_t>(std::min<std::uint32_t>(tables, INT32_MAX)), 10,
                  "XTDP tables"))
        return Damaged(in);
    // The tables of this block by id, with the cursor each had.
    std::map<std::uint32_t, std::pair<PnDbXtdpTBL*, std::uint32_t>> read;
    for (std::uint32_t i = 0; i < tables; ++i) {
        std::int32_t id = 0;
        std::int32_t cursor = 0;
        std::string name;
        if (!in.Fetch(8, "an XTDP table") || !in.Long(id) || !in.Long(cursor) ||
            !ReadText(in, name, "an XTDP table's name"))
            return Damaged(in);
        auto* table = new PnDbXtdpTBL(xtdp, static_cast<std::uint32_t>(id), name);
        // A second table of an id would take the first one's fields.
        if (xtdp->GetTBLPointer(table->GetId()) || !xtdp->AddTable(table)) {
            // The dictionary has not taken this table, so it is freed here. The tables before it
            // stay.
            delete table;
            GfShowHostMessage(13816, name);
            // The refused table is counted too: with five tables and the third refused, `i` is 2
            // and three are told.
            GfMdlLost("the XTDP table \"" + name +
                      "\" is there already: " + GfCounted(tables - i, "XTDP table", "XTDP tables") +
                      " and the block's fields and records not read");
            return 0;
        }
        // The cursor is only kept for now; it is set once the ids of the records are known.
        read[table->GetId()] = {table, static_cast<std::uint32_t>(cursor)};
    }
    std::uint32_t lastId = 0;
    std::uint32_t defPart = 0;
    std::uint32_t fields = 0;
    // Twelve bytes at once: the last id, the default part and the field count.
    if (!in.Fetch(12, "the XTDP fields") || !in.ULong(lastId) || !in.ULong(defPart) ||
        !in.ULong(fields) ||
        !in.Count(static_cast<std::int32_t>(std::min<std::uint32_t>(fields, INT32_MAX)), 10,
                  "XTDP fields"))
        return Damaged(in);
    xtdp->SetLastId(lastId);
    xtdp->SetDefPart(defPart);
    long long strays = 0;
    for (std::uint32_t i = 0; i < fields; ++i) {
        std::int32_t id = 0;
        std::int16_t type = 0;
        std::string name;
        std::string text;
        // Fetched piece by piece, since the two texts make each field's length its own.
        if (!in.Fetch(4, "an XTDP field") || !in.Long(id) ||
            !ReadText(in, name, "an XTDP field's name") || !in.Fetch(2, "an XTDP field") ||
            !in.Short(type) || !ReadText(in, text, "an XTDP field's text"))
            return Damaged(in);
        // Looked up only after the whole field is read, so a stray one leaves the reader at the
        // start of the next.
        const auto it = read.find(static_cast<std::uint32_t>(id));
        if (it == read.end())
            ++strays;
        else
            it->second.first->AddField(name, type, text);
    }
    std::uint32_t records = 0;
    if (!in.Fetch(4, "the XTDP records") || !in.ULong(records) ||
        !in.Count(static_cast<std::int32_t>(std::min<std::uint32_t>(records, INT32_MAX)), 12,
                  "XTDP records"))
        return Damaged(in);
    std::vector<ReadRecord> kept;
    long long strayRecords = 0;
    for (std::uint32_t i = 0; i < records; ++i) {
        std::int32_t table = 0;
        std::int32_t id = 0;
        std::uint32_t size = 0;
        // The data is fetched before `data` is sized, so a size that Fetch refuses never leads to
        // an allocation.
        if (!in.Fetch(12, "an XTDP record") || !in.Long(table) || !in.Long(id) || !in.ULong(size) ||
            !in.Fetch(size, "an XTDP record's data"))
            return Damaged(in);
        std::vector<char> data(size);
        if (size && !in.Bytes(data.data(), size))
            return Damaged(in);
        const auto it = read.find(static_cast<std::uint32_t>(table));
        if (it == read.end()) {
            ++strayRecords;
            continue;
        }
        // Swapped in place, undoing what the writer did to its copy.
        it->second.first->SwapRecordBuf(static_cast<std::int32_t>(size), data.data());
        kept.push_back({it->second.first, static_cast<std::uint32_t>(id), std::move(data)});
    }
    // Records 3, 2, 1 in the file are added as 1, 2, 3 and stand as 3, 2, 1 again.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        // Only the data is moved away; the table and the id are still needed below.
        it->table->AddRecord(std::move(it->data), it->id);
        // New records must not take an id a read one has.
        auto& cursor = read[it->table->GetId()].second;
        // A stored cursor of 4 and a record of id 9 give 10.
        cursor = std::max(cursor, it->id + 1);
    }
    // A table without records whose stored cursor was 0 gets 1.
    for (auto& [id, entry] : read)
        entry.first->SetCursor(std::max<std::uint32_t>(entry.second, 1));
    // Strays make the result 0, though all that had a table is in the model by now.
    if (strays || strayRecords) {
        GfMdlLost(GfCounted(strays, "XTDP field", "XTDP fields") + " and " +
                  GfCounted(strayRecords, "XTDP record", "XTDP records") +
                  " of no table in the block not read");
        return 0;
    }
    return 1;
}
