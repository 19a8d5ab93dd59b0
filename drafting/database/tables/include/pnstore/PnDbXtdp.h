#pragma once
#include "PnTablesLayer.h"
// XTDP tables: user-defined records of typed fields that part definitions
// refer to by the text "#<table id>!<record id>" in their property. A model
// keeps its tables in a PnDbXtdpGlobal, the dictionary "XTDP_INFORM".
//
// A record is a byte buffer laid out field by field from the front of the
// field list (the newest field first), without padding: type 0 a 32-bit
// integer, type 1 a double, type 2 a u16 length and that many bytes. Numbers
// are little-endian here and in MDB files; the older model file keeps them
// big-endian and converts with the Swap operations.
//
// Everything that reads a buffer stays inside it: a string length that runs
// past the end stops the decoding, and file lengths are checked against the
// bytes left before anything is allocated.
#include <cstdint>
#include <string>
#include <vector>

#include "pnstore/PnDbDictionary.h"

class PnArchive;
class PnDbPart;

struct PNSTORE_EXPORT _XTDP_FLD {
    std::string name;
    // 0 32-bit integer, 1 double, 2 string.
    std::int16_t type = 0;
    std::string text;
    std::int32_t value = 0;
    _XTDP_FLD* older = nullptr;
    _XTDP_FLD* newer = nullptr;
};

struct PNSTORE_EXPORT _XTDP_RCD {
    std::uint32_t id = 0;
    std::vector<char> buffer;
    std::int32_t Size() const { return static_cast<std::int32_t>(buffer.size()); }
    // Towards the end of the list, and towards its front.
    _XTDP_RCD* older = nullptr;
    _XTDP_RCD* newer = nullptr;
};

// The shared output buffer of the conversions (pnfiling's loader reads it).
// Every conversion starts it afresh at 2048 bytes; the buffer it replaces is
// freed.
PNSTORE_EXPORT extern char* _IOBuffer;
PNSTORE_EXPORT extern char* _IOptr;
PNSTORE_EXPORT extern std::int32_t _IOsize;
PNSTORE_EXPORT extern std::int32_t _IObufsize;
PNSTORE_EXPORT void GfResetIOBuffer();

class PNSTORE_EXPORT PnDbXtdpTBL : public PnDbDictionary {
    PN_DECLARE_SERIAL(PnDbXtdpTBL)
public:
    // Strings longer than this are cut when a record is made from text.
    static constexpr std::size_t kMaxString = 65535;

    explicit PnDbXtdpTBL(const PnDbObject* owner = nullptr, std::uint32_t id = 1,
                         const std::string& name = std::string(), _XTDP_FLD* fields = nullptr,
                         _XTDP_RCD* records = nullptr);
    // Frees the fields and the records.
    ~PnDbXtdpTBL() override;
    PnDbXtdpTBL(const PnDbXtdpTBL&) = delete;
    PnDbXtdpTBL& operator=(const PnDbXtdpTBL&) = delete;

    void Serialize(PnArchive& ar) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;

    std::uint32_t GetId() const { return m_nId; }
    void SetId(std::uint32_t id) { m_nId = id; }
    std::uint32_t GetCursor() const { return m_nCursor; }
    void SetCursor(std::uint32_t c) { m_nCursor = c; }
    std::uint32_t CurSorPP() { return m_nCursor++; }
    _XTDP_FLD* FldList() const { return m_pFields; }
    void SetFld(_XTDP_FLD* fields);
    _XTDP_RCD* RcdList() const { return m_pRecords; }
    void SetRcd(_XTDP_RCD* records);
    int GetQuanOfField() const;
    int GetQuanOfRecord() const;
    _XTDP_RCD* GetRcdAddress(std::uint32_t id) const;

    // 0 once the table has records; else the field goes to the front (1).
    short AddField(const std::string& name, std::int16_t type, const std::string& text);
    // The new record's id, 0 when the values do not fit the fields.
    std::uint32_t CreateRecord(const std::vector<std::string>& values);
    // Takes the buffer as the new front record: the cursor's id (raising
    // it), or the given id (leaving it); 1.
    short AddRecord(std::vector<char> data);
    short AddRecord(std::vector<char> data, std::uint32_t id);
    short EditRecord(std::uint32_t id, const std::vector<std::string>& values);
    // Duplicates the record under the cursor's id; out gets its reference.
    short CopyRecord(std::uint32_t id, std::string& out);
    short DeleteRcd(std::uint32_t id);
    void DeleteRcdAll();
    void DeleteFLD();

    int GetBufSize(const std::vector<std::string>& values) const;
    // Encodes the value strings into the shared buffer, then copies it out.
    std::vector<char> TransferDatToBuf(const std::vector<std::string>& values);
    // One string per field decoded; total is the sum of their lengths. A
    // buffer that ends early gives fewer fields.
    int TransferBufToDat(const char* buffer, std::int32_t size, std::vector<std::string>& out,
                         int* total) const;
    // "(name)\r\n" and "\t<field>:<value>\r\n" per field; empty when there is
    // no such record.
    std::string CopyRecordData(std::uint32_t id) const;

    // Foreign order to native in place; native into foreign into `to`.
    void SwapRecord();
    void SwapRecordBuf(std::int32_t size, char* buffer) const;
    short SwapRecordBuf(std::int32_t size, const char* from, char* to) const;

    short IsSame(const PnDbXtdpTBL* other) const;
    // Same owner, id, name and fields, every record with its id, cursor 0.
    PnDbXtdpTBL* Copy() const;
    // Appends copies of the other table's records under new ids and points
    // the parts' references at them (built by the model, as the part walks
    // below are).
    void GetRecords(const PnDbXtdpTBL* from, PnDbPart* part);
    // Swaps the field order (and so the meaning of every buffer).
    void ReverseField();

private:
    void SerializeBody(PnArchive& ar);
    _XTDP_FLD* LastField() const;
    void PushRecord(_XTDP_RCD* r);

    std::uint32_t m_nId = 1;
    std::uint32_t m_nCursor = 1;
    _XTDP_FLD* m_pFields = nullptr;
    _XTDP_RCD* m_pRecords = nullptr;
};

class PNSTORE_EXPORT PnDbXtdpGlobal : public PnDbDictionary {
    PN_DECLARE_SERIAL(PnDbXtdpGlobal)
public:
    explicit PnDbXtdpGlobal(const PnDbObject* owner = nullptr,
                            const std::string& name = std::string("XTDP_INFORM"),
                            std::uint32_t defPart = 0, std::uint32_t defSym = 0,
                            std::uint32_t defLayer = 0, std::uint32_t lastId = 1);

    void Serialize(PnArchive& ar) override;
    Pelor::ErrorStatus MdbSerialize(PnMdbFiler* filer) override;

    std::uint32_t GetDefPart() const { return m_nDefPart; }
    void SetDefPart(std::uint32_t v) { m_nDefPart = v; }
    std::uint32_t GetDefSym() const { return m_nDefSym; }
    void SetDefSym(std::uint32_t v) { m_nDefSym = v; }
    std::uint32_t GetDefLayer() const { return m_nDefLayer; }
    void SetDefLayer(std::uint32_t v) { m_nDefLayer = v; }
    std::uint32_t GetLastId() const { return m_nLastId; }
    void SetLastId(std::uint32_t v) { m_nLastId = v; }
    std::uint32_t LastIdPP() { return m_nLastId++; }
    const std::string& GetXtdpFile() const { return m_file; }
    // At most 255 characters are kept.
    void SetXtdpFile(const std::string& f) { m_file = f.substr(0, 255); }
    const PnListTemplate<PsDbDictElement*>& GetDictList() const { return Elements(); }

    // Takes the table (this global becomes its owner); 0 when the name is
    // taken.
    short AddTable(PnDbXtdpTBL* table);
    PnDbXtdpTBL* GetByName(const std::string& name) const;
    PnDbXtdpTBL* GetTBLPointer(std::uint32_t id) const;
    short DeleteTable(std::uint32_t id);
    int GetNumofTable() const;
    int GetNumofField() const;
    int GetNumofRecord() const;
    // Host text 29, then "*<id>  " for a table with records or "<id>  ",
    // then "]".
    std::string GetTblIdList() const;
    // "TABLE\t<name>\n" and "<field>\t<value>\n" per field; empty when no
    // table has the id.
    std::string CopyRecordData1(std::uint32_t tableId, std::uint32_t recordId) const;
    // Takes over another model's tables; the part (the other model's parts,
    // now here) has its references renumbered with them.
    void Merge(const PnDbXtdpGlobal* other, PnDbPart* part);
    void ReverseFieldAll();

private:
    std::vector<PnDbXtdpTBL*> Tables() const;

    std::uint32_t m_nDefPart;
    std::uint32_t m_nDefSym;
    std::uint32_t m_nDefLayer;
    std::uint32_t m_nLastId;
    std::string m_file;
};

// "#12!7" gives 12 and 7 (1); any text not of that form 0.
PNSTORE_EXPORT short ChangeValueToId(const std::string& text, std::uint32_t* tableId,
                                     std::uint32_t* recordId);
// The reference text of a record.
PNSTORE_EXPORT std::string GfXtdpReference(std::uint32_t tableId, std::uint32_t recordId);
// The first part definition (the part's own, then depth first through its
// part instances) that refers to (table, old record) refers to the new
// record instead (1); 0 when none does.
PNSTORE_EXPORT short ChangeRcdIdInPart(PnDbPart* part, std::uint32_t tableId,
                                       std::uint32_t oldRecordId, std::uint32_t newRecordId);
