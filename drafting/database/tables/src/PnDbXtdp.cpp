/*
 * Stores tables made of a field list and a record list, where a record is one packed byte buffer
 * laid out by the field types. Both lists hang from their newest node and are walked through
 * older, so the first value of a row belongs to the field at the head. Values arrive as text, are
 * packed through a global scratch buffer, and are unpacked to text again for copying out.
 * PnDbXtdpTBL owns its nodes and numbers new records from m_nCursor, while PnDbXtdpGlobal finds,
 * counts and stores the tables as dictionary entries. Fields must be added before the first
 * record, because AddField refuses afterwards.
 */
#include "pnstore/PnDbXtdp.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "dvplatform/DvBytes.h"
#include "dvplatform/DvNumbers.h"
#include "pnstore/PnArchive.h"
#include "pnstore/PnMdbFiler.h"
#include "pnstore/PnSystem.h"

PN_IMPLEMENT_SERIAL(PnDbXtdpTBL, PnDbDictionary, 0)
PN_IMPLEMENT_SERIAL(PnDbXtdpGlobal, PnDbDictionary, 0)

char* _IOBuffer = nullptr;
// Kept at _IOBuffer + _IOsize, the next free byte, so it has to be worked out again whenever the
// block moves.
char* _IOptr = nullptr;
// Bytes in use, while _IObufsize is the number allocated. These are plain globals with no lock, so
// packing and unpacking must stay on one thread at a time.
std::int32_t _IOsize = 0;
std::int32_t _IObufsize = 0;

// Frees the old block and starts an empty one of 2048 bytes, so a pointer kept from an earlier use
// of the buffer is dead after this. If malloc fails the capacity is 0, and the next IoAppend tries
// to allocate again.
void GfResetIOBuffer() {
    std::free(_IOBuffer);
    _IOBuffer = static_cast<char*>(std::malloc(2048));
    _IOptr = _IOBuffer;
    _IOsize = 0;
    _IObufsize = _IOBuffer ? 2048 : 0;
}

namespace {

// Bounds both the length prefix and the characters copied, in GetBufSize, TransferDatToBuf and
// WriteText alike, so sizes and contents agree for overlong text.
constexpr std::size_t kMaxString = PnDbXtdpTBL::kMaxString;

void IoAppend(const void* bytes, std::size_t n) {
    // The sum is taken in 64 bits so that a large n cannot wrap the comparison.
    if (_IOsize + static_cast<std::int64_t>(n) > _IObufsize) {
        std::int64_t want = std::max<std::int64_t>(_IObufsize, 2048);
        // Capacity doubles until the data fits: 2000 bytes in use plus 100 more need 2100, so 2048
        // becomes 4096.
        while (want < _IOsize + static_cast<std::int64_t>(n))
            want *= 2;
        // The result goes into a separate pointer because a failed realloc leaves the old block
        // allocated, and _IOBuffer must still point to it. A null _IOBuffer is fine here, since
        // realloc then acts as malloc.
        auto* grown = static_cast<char*>(std::realloc(_IOBuffer, static_cast<std::size_t>(want)));
        if (!grown)
            throw std::bad_alloc();
        _IOBuffer = grown;
        _IObufsize = static_cast<std::int32_t>(want);
    }
    std::memcpy(_IOBuffer + _IOsize, bytes, n);
    _IOsize += static_cast<std::int32_t>(n);
    _IOptr = _IOBuffer + _IOsize;
}

void Reverse(char* p, int n) {
    std::reverse(p, p + n);
}

std::uint16_t LoadU16(const char* p) {
    return dvp::LoadLE<std::uint16_t>(reinterpret_cast<const unsigned char*>(p));
}

// "%lf" without the locale.
std::string Fixed6(double v) {
    char b[400];
    // 400 characters hold any finite double in this form: the largest has 309 digits before the
    // point, plus a sign, the point and six decimals.
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(b, r.ptr) : std::string("0.000000");
}

void Trace(const char* text) {
    GfTrace(text);
}

void TraceCount(int origin, int input) {
    GfTrace("<PL2> not match quantity of field(origin=" + std::to_string(origin) +
            ",input=" + std::to_string(input) + ")\n");
}

// Digits after the mark, saturated (atoi's answer for sane texts).
std::uint32_t ReadNumber(const std::string& text, std::size_t at) {
    std::uint64_t v = 0;
    // Stops at the first character that is not a digit, so "12!7" read from 0 gives 12, and no
    // digits at all give 0. Capping at every step keeps v * 10 + 9 well inside 64 bits however
    // long the text is.
    for (std::size_t i = at; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = std::min<std::uint64_t>(v * 10 + static_cast<unsigned>(text[i] - '0'), 0xFFFFFFFFu);
    return static_cast<std::uint32_t>(v);
}

void WriteText(PnArchive& ar, const std::string& s) {
    // Text beyond kMaxString is cut, and the length written is the cut one, so ReadText takes
    // exactly the bytes that follow.
    const std::size_t n = std::min(s.size(), kMaxString);
    ar << static_cast<std::uint16_t>(n);
    ar.Write(s.data(), static_cast<std::uint32_t>(n));
}

std::string ReadText(PnArchive& ar) {
    std::uint16_t n = 0;
    ar >> n;
    // The count is checked before the string is allocated, so a damaged length is dealt with
    // before it decides how much memory to take.
    ar.CheckCount(n, 1, "XTDP text");
    std::string s(n, '\0');
    ar.ReadExact(s.data(), n);
    return s;
}

} // namespace

// ---- free functions ----------------------------------------------------------

std::string GfXtdpReference(std::uint32_t tableId, std::uint32_t recordId) {
    return "#" + std::to_string(static_cast<std::int32_t>(tableId)) + "!" +
           std::to_string(static_cast<std::int32_t>(recordId));
}

// Needs '#' as the first character and a '!' somewhere in the text; otherwise it returns 0 and
// leaves both outputs untouched. Either output may be null when the caller wants just the other id
// or only the test. "#12!7" gives 12 and 7.
short ChangeValueToId(const std::string& text, std::uint32_t* tableId, std::uint32_t* recordId) {
    const std::size_t bang = text.find('!');
    if (text.empty() || text[0] != '#' || bang == std::string::npos)
        return 0;
    if (tableId)
        *tableId = ReadNumber(text, 1);
    if (recordId)
        *recordId = ReadNumber(text, bang + 1);
    return 1;
}

// ---- tables --------------------------------------------------------------------

PnDbXtdpTBL::PnDbXtdpTBL(const PnDbObject* owner, std::uint32_t id, const std::string& name,
                         _XTDP_FLD* fields, _XTDP_RCD* records)
    : PnDbDictionary(owner, name), m_nId(id), m_pFields(fields), m_pRecords(records) {}

// The lists passed to the constructor, SetFld or SetRcd belong to the table and are deleted here,
// so they must come from new and have no other owner.
PnDbXtdpTBL::~PnDbXtdpTBL() {
    DeleteFLD();
    DeleteRcdAll();
}

void PnDbXtdpTBL::SetFld(_XTDP_FLD* fields) {
    // Setting the list that is already held must not delete it. A different list must share no
    // node with the old one, which is freed here.
    if (fields != m_pFields)
        DeleteFLD();
    m_pFields = fields;
}

void PnDbXtdpTBL::SetRcd(_XTDP_RCD* records) {
    if (records != m_pRecords)
        DeleteRcdAll();
    m_pRecords = records;
}

int PnDbXtdpTBL::GetQuanOfField() const {
    int n = 0;
    for (const _XTDP_FLD* f = m_pFields; f; f = f->older)
        ++n;
    return n;
}

int PnDbXtdpTBL::GetQuanOfRecord() const {
    int n = 0;
    for (const _XTDP_RCD* r = m_pRecords; r; r = r->older)
        ++n;
    return n;
}

_XTDP_RCD* PnDbXtdpTBL::GetRcdAddress(std::uint32_t id) const {
    for (_XTDP_RCD* r = m_pRecords; r; r = r->older)
        if (r->id == id)
            return r;
    return nullptr;
}

// The field added first, from which Copy and SerializeBody walk through newer to replay the fields
// in the order they were added.
_XTDP_FLD* PnDbXtdpTBL::LastField() const {
    _XTDP_FLD* f = m_pFields;
    while (f && f->older)
        f = f->older;
    return f;
}

short PnDbXtdpTBL::AddField(const std::string& name, std::int16_t type, const std::string& text) {
    // Existing buffers are laid out by the current fields, and another field at the head would
    // shift how their bytes are read.
    if (m_pRecords)
        return 0;
    auto* f = new _XTDP_FLD;
    f->name = name;
    f->type = type;
    f->text = text;
    // The new field becomes the head: adding A and then B gives the list B, A, so values[0] of a
    // row is for B and values[1] for A.
    f->older = m_pFields;
    if (m_pFields)
        m_pFields->newer = f;
    m_pFields = f;
    return 1;
}

// Takes ownership of r and links it in at the head; both of its links are overwritten, so r must
// not be in a list already.
void PnDbXtdpTBL::PushRecord(_XTDP_RCD* r) {
    r->newer = nullptr;
    r->older = m_pRecords;
    if (m_pRecords)
        m_pRecords->newer = r;
    m_pRecords = r;
}

// Counts the bytes TransferDatToBuf would produce for the same values. Fields of types 0, 1 and 2
// with "abc" for the last give 4 + 8 + (2 + 3) = 17. An unknown type adds nothing but still uses
// up its value.
int PnDbXtdpTBL::GetBufSize(const std::vector<std::string>& values) const {
    int size = 0;
    std::size_t i = 0;
    for (const _XTDP_FLD* f = m_pFields; f && i < values.size(); f = f->older, ++i) {
        switch (f->type) {
        case 0:
            size += 4;
            break;
        case 1:
            size += 8;
            break;
        case 2:
            size += static_cast<int>(std::min(values[i].size(), kMaxString)) + 2;
            break;
        default:
            Trace("<PL2> unknown xtdp type:\n");
        }
    }
    return size;
}

// Packs the values in list order, with no padding or type marks between them, so the bytes can be
// read back only with the same field list. The walk ends at the shorter of fields and values;
// CreateRecord and EditRecord check beforehand that the counts match.
std::vector<char> PnDbXtdpTBL::TransferDatToBuf(const std::vector<std::string>& values) {
    GfResetIOBuffer();
    std::size_t i = 0;
    for (const _XTDP_FLD* f = m_pFields; f && i < values.size(); f = f->older, ++i) {
        unsigned char b[8];
        switch (f->type) {
        case 0: {
            // strtol takes the leading number, so "12abc" packs 12 and a text without digits packs
            // 0.
            const auto v = static_cast<std::int32_t>(std::strtol(values[i].c_str(), nullptr, 10));
            dvp::StoreLE(b, v);
            IoAppend(b, 4);
            break;
        }
        case 1: {
            // atof's reading: the leading number, whatever the locale.
            double v = 0.0;
            const std::string& t = values[i];
            dvp::ReadNumber(t.data(), t.data() + t.size(), v);
            dvp::StoreLE(b, v);
            IoAppend(b, 8);
            break;
        }
        case 2: {
            const std::size_t n = std::min(values[i].size(), kMaxString);
            // The length goes in front as two little-endian bytes, with no terminating zero after
            // the text, so "abc" becomes 03 00 61 62 63.
            dvp::StoreLE(b, static_cast<std::uint16_t>(n));
            IoAppend(b, 2);
            IoAppend(values[i].data(), n);
            break;
        }
        default:
            Trace("<PL2> unknown xtdp type:\n");
        }
    }
    // The result is a copy, since the next reset frees the scratch block.
    return std::vector<char>(_IOBuffer, _IOBuffer + _IOsize);
}

// Unpacks a record into one text per field and returns how many it got. It stops at the first
// field whose bytes are not all there, so out may be shorter than the field list and callers must
// bound their walk by its size. A 10-byte buffer for types 0 and 1 yields just the integer, as 6
// bytes remain where 8 are needed.
int PnDbXtdpTBL::TransferBufToDat(const char* buffer, std::int32_t size,
                                  std::vector<std::string>& out, int* total) const {
    GfResetIOBuffer();
    out.clear();
    int sum = 0;
    std::int32_t at = 0;
    // A null buffer or a negative size counts as empty, so buffer is not read.
    const std::int32_t end = buffer ? std::max(size, 0) : 0;
    for (const _XTDP_FLD* f = m_pFields; f; f = f->older) {
        std::string text;
        if (f->type == 0) {
            if (end - at < 4)
                break;
            text = std::to_string(
                dvp::LoadLE<std::int32_t>(reinterpret_cast<const unsigned char*>(buffer + at)));
            at += 4;
        } else if (f->type == 1) {
            if (end - at < 8)
                break;
            text = Fixed6(dvp::LoadLE<double>(reinterpret_cast<const unsigned char*>(buffer + at)));
            at += 8;
        } else if (f->type == 2) {
            if (end - at < 2)
                break;
            const std::uint16_t n = LoadU16(buffer + at);
            // The stored length is held against the bytes left after the prefix before the text is
            // copied.
            if (end - at - 2 < n)
                break;
            text.assign(buffer + at + 2, n);
            at += 2 + n;
        } else {
            // An unknown type uses no bytes but still yields an empty text, which keeps the values
            // lined up with the fields.
            Trace("<PL2> unknown xtdp type:\n");
        }
        // The total counts characters of the texts alone, without separators or terminators: "12"
        // and "1.500000" make 10.
        sum += static_cast<int>(text.size());
        out.push_back(std::move(text));
    }
    if (total)
        *total = sum;
    return static_cast<int>(out.size());
}

// Returns the id of the new record, or 0 when there are no values, no fields or the counts differ.
// The number must match exactly because the packed bytes do not say which field they belong to.
std::uint32_t PnDbXtdpTBL::CreateRecord(const std::vector<std::string>& values) {
    const int n = static_cast<int>(values.size());
    const int fields = GetQuanOfField();
    if (n == 0 || fields == 0)
        return 0;
    if (n != fields) {
        TraceCount(fields, n);
        return 0;
    }
    auto* r = new _XTDP_RCD;
    r->buffer = TransferDatToBuf(values);
    r->id = m_nCursor++;
    PushRecord(r);
    return r->id;
}

short PnDbXtdpTBL::AddRecord(std::vector<char> data) {
    return AddRecord(std::move(data), m_nCursor++);
}

// Takes the id and the bytes as given: it neither looks for a duplicate nor moves m_nCursor, so
// the caller must see to both. GetRcdAddress would find only the newest of two records with one
// id.
short PnDbXtdpTBL::AddRecord(std::vector<char> data, std::uint32_t id) {
    auto* r = new _XTDP_RCD;
    r->id = id;
    r->buffer = std::move(data);
    PushRecord(r);
    return 1;
}

short PnDbXtdpTBL::EditRecord(std::uint32_t id, const std::vector<std::string>& values) {
    const int fields = GetQuanOfField();
    _XTDP_RCD* r = GetRcdAddress(id);
    if (fields == 0 || !r)
        return 0;
    if (static_cast<int>(values.size()) != fields) {
        TraceCount(fields, static_cast<int>(values.size()));
        return 0;
    }
    // Only the bytes are replaced; the node keeps its id and place, so references to it still
    // hold.
    r->buffer = TransferDatToBuf(values);
    return 1;
}

short PnDbXtdpTBL::CopyRecord(std::uint32_t id, std::string& out) {
    const _XTDP_RCD* r = GetRcdAddress(id);
    if (!r)
        return 0;
    const std::uint32_t newId = m_nCursor++;
    // The buffer is passed by value, so the new record gets its own bytes and later edits to one
    // leave the other alone.
    AddRecord(r->buffer, newId);
    out = GfXtdpReference(m_nId, newId);
    return 1;
}

short PnDbXtdpTBL::DeleteRcd(std::uint32_t id) {
    _XTDP_RCD* r = GetRcdAddress(id);
    if (!r)
        return 0;
    // A record without a newer neighbour is the head, so m_pRecords has to move on instead. The
    // cursor is not lowered, so deleting does not free the id for reuse.
    if (r->newer)
        r->newer->older = r->older;
    else
        m_pRecords = r->older;
    if (r->older)
        r->older->newer = r->newer;
    delete r;
    return 1;
}

void PnDbXtdpTBL::DeleteRcdAll() {
    while (m_pRecords) {
        _XTDP_RCD* next = m_pRecords->older;
        delete m_pRecords;
        m_pRecords = next;
    }
}

void PnDbXtdpTBL::DeleteFLD() {
    while (m_pFields) {
        _XTDP_FLD* next = m_pFields->older;
        delete m_pFields;
        m_pFields = next;
    }
}

// Gives the table name in brackets and then one line per unpacked field, such as a tab followed by
// "Width:12", each ended by CR LF. An unknown id gives an empty string.
std::string PnDbXtdpTBL::CopyRecordData(std::uint32_t id) const {
    const _XTDP_RCD* r = GetRcdAddress(id);
    if (!r)
        return std::string();
    std::string out = "(" + Name() + ")\r\n";
    std::vector<std::string> values;
    TransferBufToDat(r->buffer.data(), r->Size(), values, nullptr);
    std::size_t i = 0;
    for (const _XTDP_FLD* f = m_pFields; f && i < values.size(); f = f->older, ++i)
        out += "\t" + f->name + ":" + values[i] + "\r\n";
    return out;
}

// Turns a buffer from reversed byte order into native order in place. It is not its own inverse:
// run on a native buffer, it would reverse a text length first and then step by the wrong amount.
void PnDbXtdpTBL::SwapRecordBuf(std::int32_t size, char* buffer) const {
    GfResetIOBuffer();
    std::int32_t at = 0;
    for (const _XTDP_FLD* f = m_pFields; f && buffer; f = f->older) {
        const int n = f->type == 0 ? 4 : f->type == 1 ? 8 : f->type == 2 ? 2 : 0;
        if (n == 0 || size - at < n)
            break;
        Reverse(buffer + at, n);
        at += n;
        if (f->type == 2) {
            // The length is read after its two bytes were reversed: 00 03 has become 03 00 and
            // reads as 3. The characters are single bytes and stay as they are.
            const std::uint16_t len = LoadU16(buffer + at - 2);
            if (size - at < len)
                break;
            at += len;
        }
    }
}

// Goes the other way, from a native buffer into a reversed copy, and leaves the source unchanged.
// The target needs room for size bytes and must not overlap the source. Nothing to convert also
// answers 1.
short PnDbXtdpTBL::SwapRecordBuf(std::int32_t size, const char* from, char* to) const {
    GfResetIOBuffer();
    if (!from || !to || size <= 0)
        return 1;
    // Everything is copied first, so text characters and whatever lies beyond the point where the
    // walk stops arrive unchanged.
    std::memcpy(to, from, static_cast<std::size_t>(size));
    std::int32_t at = 0;
    for (const _XTDP_FLD* f = m_pFields; f; f = f->older) {
        const int n = f->type == 0 ? 4 : f->type == 1 ? 8 : f->type == 2 ? 2 : 0;
        if (n == 0 || size - at < n)
            break;
        // The native length steps over the bytes.
        const std::uint16_t len = f->type == 2 ? LoadU16(from + at) : 0;
        Reverse(to + at, n);
        at += n;
        if (size - at < len)
            break;
        at += len;
    }
    return 1;
}

void PnDbXtdpTBL::SwapRecord() {
    for (_XTDP_RCD* r = m_pRecords; r; r = r->older)
        SwapRecordBuf(r->Size(), r->buffer.data());
}

// Compares layouts only: the same number of fields with equal names and types in the same order.
// The field texts, the table ids and the records play no part.
short PnDbXtdpTBL::IsSame(const PnDbXtdpTBL* other) const {
    if (!other || other->GetQuanOfField() != GetQuanOfField())
        return 0;
    for (const _XTDP_FLD *a = m_pFields, *b = other->m_pFields; a && b; a = a->older, b = b->older)
        if (a->name != b->name || a->type != b->type)
            return 0;
    return 1;
}

PnDbXtdpTBL* PnDbXtdpTBL::Copy() const {
    // Fields are added before records here, because AddField would refuse them the other way
    // round.
    auto* copy = new PnDbXtdpTBL(Owner(), m_nId, Name());
    // The copy holds the same ids, so its new records start where ours do.
    copy->m_nCursor = m_nCursor;
    for (const _XTDP_FLD* f = LastField(); f; f = f->newer)
        copy->AddField(f->name, f->type, f->text);
    // Oldest first, so the copy keeps the order.
    const _XTDP_RCD* last = m_pRecords;
    while (last && last->older)
        last = last->older;
    for (const _XTDP_RCD* r = last; r; r = r->newer)
        copy->AddRecord(r->buffer, r->id);
    return copy;
}

// Turns the list round by swapping both links of every node; the last node visited becomes the
// head, so B, A becomes A, B. Record buffers are not repacked and are read by the new order
// afterwards.
void PnDbXtdpTBL::ReverseField() {
    _XTDP_FLD* front = nullptr;
    for (_XTDP_FLD* f = m_pFields; f;) {
        // Taken before the swap, after which older points back to where the walk came from.
        _XTDP_FLD* next = f->older;
        std::swap(f->older, f->newer);
        front = f;
        f = next;
    }
    m_pFields = front;
}

void PnDbXtdpTBL::SerializeBody(PnArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_nId << m_nCursor;
        ar << static_cast<std::uint16_t>(GetQuanOfField());
        // Fields are written oldest first, because AddField puts each one at the head on loading
        // and so rebuilds the same list.
        for (const _XTDP_FLD* f = LastField(); f; f = f->newer) {
            WriteText(ar, f->name);
            ar << static_cast<std::uint16_t>(f->type);
            WriteText(ar, f->text);
        }
        ar << static_cast<std::uint32_t>(GetQuanOfRecord());
        for (const _XTDP_RCD* r = m_pRecords; r; r = r->older) {
            ar << r->id << static_cast<std::uint32_t>(r->buffer.size());
            // An empty record has no bytes, and no buffer to copy from.
            if (!r->buffer.empty())
                ar.Write(r->buffer.data(), static_cast<std::uint32_t>(r->buffer.size()));
        }
        return;
    }
    // The old records must be gone before fields are read, or AddField would refuse them all. An
    // exception later on leaves the table with what was read so far.
    DeleteFLD();
    DeleteRcdAll();
    std::uint16_t fields = 0;
    ar >> m_nId >> m_nCursor >> fields;
    // Six bytes is the least a field takes: two for the name length, two for the type and two for
    // the text length.
    ar.CheckCount(fields, 6, "XTDP fields");
    for (int i = 0; i < fields; ++i) {
        std::string name = ReadText(ar);
        std::uint16_t type = 0;
        ar >> type;
        AddField(name, static_cast<std::int16_t>(type), ReadText(ar));
    }
    std::uint32_t records = 0;
    ar >> records;
    // A record takes at least eight bytes, four for its id and four for its size.
    ar.CheckCount(records, 8, "XTDP records");
    std::uint32_t highest = 0;
    for (std::uint32_t i = 0; i < records; ++i) {
        std::uint32_t id = 0;
        std::uint32_t size = 0;
        ar >> id >> size;
        ar.CheckCount(size, 1, "XTDP record");
        // A reference names one record; a second of the same id is damage.
        if (GetRcdAddress(id))
            throw PnArchiveException(PnArchiveException::badData, "XTDP record id repeated");
        std::vector<char> data(size);
        if (size > 0)
            ar.ReadExact(data.data(), size);
        AddRecord(std::move(data), id);
        // With ids up to 9 and a stored cursor of 5, the cursor ends at 10. An id of 0xFFFFFFFF
        // does not raise it, as adding 1 would wrap to 0.
        highest = std::max(highest, id);
    }
    // New records never take an id that is in use.
    if (records > 0 && m_nCursor <= highest && highest < 0xFFFFFFFFu)
        m_nCursor = highest + 1;
}

void PnDbXtdpTBL::Serialize(PnArchive& ar) {
    PnDbDictionary::Serialize(ar);
    SerializeBody(ar);
}

// The filer is passed on as a PnArchive, so both ways of storing share one layout for the table's
// own data. It must not be null.
Pelor::ErrorStatus PnDbXtdpTBL::MdbSerialize(PnMdbFiler* filer) {
    PnDbDictionary::MdbSerialize(filer);
    SerializeBody(*filer);
    return Pelor::eOk;
}

// ---- the global ------------------------------------------------------------------

PnDbXtdpGlobal::PnDbXtdpGlobal(const PnDbObject* owner, const std::string& name,
                               std::uint32_t defPart, std::uint32_t defSym, std::uint32_t defLayer,
                               std::uint32_t lastId)
    : PnDbDictionary(owner, name), m_nDefPart(defPart), m_nDefSym(defSym), m_nDefLayer(defLayer),
      m_nLastId(lastId) {}

// Collects the entries that really are PnDbXtdpTBL and passes over others. The list is built anew
// on each call, and the pointers in it are borrowed from the dictionary.
std::vector<PnDbXtdpTBL*> PnDbXtdpGlobal::Tables() const {
    std::vector<PnDbXtdpTBL*> out;
    for (POSITION p = Elements().GetHeadPosition(); p;)
        if (auto* t = dynamic_cast<PnDbXtdpTBL*>(ObjectOf(Elements().GetNext(p))))
            out.push_back(t);
    return out;
}

// Refuses a null table, an empty name or a name already taken, and leaves the table untouched in
// those cases.
short PnDbXtdpGlobal::AddTable(PnDbXtdpTBL* table) {
    if (!table || table->Name().empty() || IsEntry(table->Name()))
        return 0;
    table->SetOwner(this);
    return Add(table->Name(), table);
}

PnDbXtdpTBL* PnDbXtdpGlobal::GetByName(const std::string& name) const {
    return dynamic_cast<PnDbXtdpTBL*>(GetAt(name));
}

// A linear search that answers the first table with the id; AddTable checks names, not ids.
PnDbXtdpTBL* PnDbXtdpGlobal::GetTBLPointer(std::uint32_t id) const {
    for (PnDbXtdpTBL* t : Tables())
        if (t->GetId() == id)
            return t;
    return nullptr;
}

short PnDbXtdpGlobal::DeleteTable(std::uint32_t id) {
    PnDbXtdpTBL* t = GetTBLPointer(id);
    return t ? Remove(t) : 0;
}

int PnDbXtdpGlobal::GetNumofTable() const {
    return static_cast<int>(Tables().size());
}

int PnDbXtdpGlobal::GetNumofField() const {
    int n = 0;
    for (const PnDbXtdpTBL* t : Tables())
        n += t->GetQuanOfField();
    return n;
}

int PnDbXtdpGlobal::GetNumofRecord() const {
    int n = 0;
    for (const PnDbXtdpTBL* t : Tables())
        n += t->GetQuanOfRecord();
    return n;
}

// A star marks a table that has records: table 3 with records and table 5 without add "*3  5  ]"
// to the leading text. Without gp the leading text is empty.
std::string PnDbXtdpGlobal::GetTblIdList() const {
    std::string out = gp ? gp->GetString(29) : std::string();
    for (const PnDbXtdpTBL* t : Tables())
        out += (t->RcdList() ? "*" : "") + std::to_string(static_cast<std::int32_t>(t->GetId())) +
               "  ";
    return out + "]";
}

// An unknown table gives an empty string, whereas an unknown record in a known table still gives
// the TABLE line. Names and values are split by tabs and lines end in a bare LF, unlike in
// CopyRecordData.
std::string PnDbXtdpGlobal::CopyRecordData1(std::uint32_t tableId, std::uint32_t recordId) const {
    const PnDbXtdpTBL* t = GetTBLPointer(tableId);
    if (!t)
        return std::string();
    std::string out = "TABLE\t" + t->Name() + "\n";
    if (const _XTDP_RCD* r = t->GetRcdAddress(recordId)) {
        std::vector<std::string> values;
        t->TransferBufToDat(r->buffer.data(), r->Size(), values, nullptr);
        std::size_t i = 0;
        for (const _XTDP_FLD* f = t->FldList(); f && i < values.size(); f = f->older, ++i)
            out += f->name + "\t" + values[i] + "\n";
    }
    return out;
}

void PnDbXtdpGlobal::ReverseFieldAll() {
    for (PnDbXtdpTBL* t : Tables())
        t->ReverseField();
}

// The four values follow the dictionary's own data and must be read in the order they are written;
// MdbSerialize keeps the same order.
void PnDbXtdpGlobal::Serialize(PnArchive& ar) {
    PnDbDictionary::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nDefPart << m_nDefSym << m_nDefLayer << m_nLastId;
    else
        ar >> m_nDefPart >> m_nDefSym >> m_nDefLayer >> m_nLastId;
}

Pelor::ErrorStatus PnDbXtdpGlobal::MdbSerialize(PnMdbFiler* filer) {
    PnDbDictionary::MdbSerialize(filer);
    if (filer->IsStoring())
        *filer << m_nDefPart << m_nDefSym << m_nDefLayer << m_nLastId;
    else
        *filer >> m_nDefPart >> m_nDefSym >> m_nDefLayer >> m_nLastId;
    return Pelor::eOk;
}
