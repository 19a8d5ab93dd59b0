#pragma once
// The drafting family's older model files: a file of big-endian records
// holding one drawing (header, section sizes, section 1, layers, fonts,
// symbol libraries, symbol definitions, the part table with its entities,
// and an optional preview at the end).
//
// Every record is read through one bounded reader: a count, index or length
// taken from the file is used only once it fits what remains, and a file
// that ends too early fails the load. What a load or a save leaves out is
// said in its messages (kinds and counts) and the result is then partial.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pnfiling/pnfiling_export.h"

class PnDbLayerTableRecord;
class PnDbLinetypeTableRecord;
class PnDbModel;
class PnDbPart;

// Results of GfLoadModel and GfSaveModel.
enum PeMdlResult : short {
    kMdlFailed = 0,
    // Read or written whole.
    kMdlDone = 1,
    // Read or written, but something was left out (see the messages).
    kMdlPartial = 2,
};

// The byte buffer every record passes through: a writer resets it, appends
// its fields (big-endian) and hands Base() and Used() to the file; a reader
// fetches one record's bytes into it and parses them.
class PNFILING_EXPORT PsMdlBuffer {
public:
    static constexpr std::uint32_t kFreshSize = 2048;

    PsMdlBuffer() = default;
    PsMdlBuffer(const PsMdlBuffer&) = delete;
    PsMdlBuffer& operator=(const PsMdlBuffer&) = delete;

    bool HasBlock() const { return m_base != nullptr; }
    // Releases the block and starts from a fresh one of kFreshSize bytes.
    void Fresh();
    void Reset();
    void PutShort(std::int16_t v);
    void PutLong(std::int32_t v);
    void PutULong(std::uint32_t v);
    void PutDouble(double v);
    void PutBytes(const void* data, std::uint32_t n);
    void PutZeros(std::uint32_t n);
    // Replaces n bytes written earlier at that offset of the block.
    void Patch(std::uint32_t offset, const void* data, std::uint32_t n);

    // Reading: the block holds exactly these n bytes (it grows to n when
    // smaller; its old contents are not kept) and the cursor is at its start.
    void Load(const std::uint8_t* data, std::uint32_t n);
    // Bytes left between the cursor and the end of what was loaded.
    std::uint32_t Left() const { return m_loaded - static_cast<std::uint32_t>(m_cursor - m_base); }
    // Takes n bytes at the cursor; false (nothing taken) when fewer are left.
    bool Take(void* out, std::uint32_t n);

    const std::uint8_t* Base() const { return m_base; }
    std::uint32_t Used() const { return m_used; }
    std::uint32_t Capacity() const { return m_capacity; }

private:
    // Room for n more bytes; a block that must grow gets `extra` beyond
    // what is used.
    void Reserve(std::uint32_t n, std::uint32_t extra);
    template <class T> void PutNumber(T v, std::uint32_t extra);

    std::unique_ptr<std::uint8_t[]> m_block;
    std::uint8_t* m_base = nullptr;
    std::uint8_t* m_cursor = nullptr;
    std::uint32_t m_used = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_loaded = 0;
};

// The bounded reader of one load: the file's bytes, a position and the
// shared buffer. A failed read sets the failure (kept with its reason);
// every read after it fails too.
class PNFILING_EXPORT PsMdlReader {
public:
    PsMdlReader(const std::vector<std::uint8_t>& file, PsMdlBuffer& buffer)
        : m_file(file), m_buffer(buffer) {}

    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_file.size()); }
    std::uint32_t Tell() const { return m_pos; }
    std::uint32_t Remaining() const { return Size() - m_pos; }
    bool Seek(std::uint64_t pos, const char* what);
    // Fetches the next n bytes of the file into the buffer.
    bool Fetch(std::int64_t n, const char* what);
    // Fields of the fetched record.
    bool Short(std::int16_t& v);
    bool Long(std::int32_t& v);
    bool ULong(std::uint32_t& v);
    // A NaN or endless number is read as 0 and counted: nothing downstream
    // copes with them, and one damaged field need not cost the drawing.
    bool Double(double& v);
    bool Bytes(void* out, std::uint32_t n);
    // A text of that length from the fetched record (0 or less: empty).
    bool Text(std::int16_t length, std::string& out);
    // A count of records of at least `minSize` bytes each that must fit in
    // what remains of the file (or of `limit` bytes when smaller).
    bool Count(std::int32_t count, std::uint32_t minSize, const char* what,
               std::uint32_t limit = UINT32_MAX);
    // Sets the failure unless one is set; false.
    bool Fail(const std::string& reason);
    bool Failed() const { return m_failed; }
    const std::string& Reason() const { return m_reason; }
    std::uint32_t NotFinite() const { return m_notFinite; }

private:
    const std::vector<std::uint8_t>& m_file;
    PsMdlBuffer& m_buffer;
    std::uint32_t m_pos = 0;
    bool m_failed = false;
    std::uint32_t m_notFinite = 0;
    std::string m_reason;
};

// The model file as a save builds it, in memory until it goes to disk whole.
class PNFILING_EXPORT PsMdlWriter {
public:
    std::uint32_t Tell() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    // Appends the buffer's bytes; how many.
    std::uint32_t Write(const PsMdlBuffer& buffer);
    void Write(const void* data, std::uint32_t n);
    void Patch(std::uint32_t offset, const void* data, std::uint32_t n);
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Part numbering of a save: the parts in pre-order (0 the top part) and per
// part its parent, next sibling, first child (index + 1 as the file keeps
// it) and the next member of its sharing ring (-1 when not shared).
struct PsMdlPartLink {
    std::int32_t parent = -1;
    std::int32_t nextSibling = -1;
    std::int32_t firstChild = -1;
    std::int32_t shareLink = -1;
};

struct PNFILING_EXPORT PsMdlPartLinks {
    std::vector<PnDbPart*> parts;
    std::vector<PsMdlPartLink> links;

    // Numbers the top part and every part below it, then links the shared
    // ones.
    void Build(PnDbPart* top);
    // A part's index; 0 when it is not numbered.
    std::int32_t PartIndex(const PnDbPart* part) const;
};

// What the entity records of the load that runs name by number: the layer
// of a layer number (null outside the file's layer table) and the loaded
// font of a font number of the file's list of that kind (-1 outside it).
PNFILING_EXPORT PnDbLayerTableRecord* GfLayerFromIndex(std::int32_t index);
PNFILING_EXPORT std::int16_t GfFontFromFile(short korean, std::int32_t index);

// What the model files ask of the host beyond the database's settings.
struct PNFILING_EXPORT PsMdlHost {
    // The kind of file being opened (110 this format).
    std::int16_t fileKind = 0;
    // Load the template before a model file of this format.
    std::int16_t templateOn = 0;
    std::string templatePath;
    // 3 writes version "3.00" files, anything else "2.00".
    std::int16_t saveFormat = 3;
    // Set: library symbols are kept inside the drawing (no library list).
    std::int16_t keepLibSymbols = 0;
    // The preview of the drawing as a BMP file image; none when empty.
    std::function<std::vector<std::uint8_t>()> preview;
};
PNFILING_EXPORT PsMdlHost& GfMdlHost();

// The per-load state: a load started from inside another one (an external
// part) leaves the outer load's state as it was.
struct PNFILING_EXPORT PsMdlLoadState {
    std::uint32_t sizes[6] = {0, 0, 0, 0, 0, 0};
    std::uint32_t consumed[4] = {0, 0, 0, 0};
    std::int32_t partValues[3] = {0, 0, 0};
    std::vector<PnDbModel*> symLibs;
    std::vector<void*> layerIndex;
    std::int16_t fontMap[2][30] = {};
    std::int32_t fontCount[2] = {0, 0};
    std::vector<std::string> lost;
    // Records left out, by kind.
    std::map<std::string, long> leftOut;
};

// Reads the model file into `model`, which the caller has made the current
// model; kMdlFailed when it cannot be opened or is not a model file or is
// damaged.
PNFILING_EXPORT short GfLoadModel(std::string path, PnDbModel* model);
// Writes the model to a private file beside `path` and renames it over the
// old one, so that a failed save leaves the old file whole.
PNFILING_EXPORT short GfSaveModel(std::string path, PnDbModel* model);
// The model of an external part's file, loaded as a model of its own; the
// model current before the call is current after it.
extern "C" PNFILING_EXPORT PnDbModel* GfLoadExternalPart(const char* path);

// Portable path forms of external parts and symbol libraries. A stored name
// that would lead out of the host's folder ("..") gives an empty name.
PNFILING_EXPORT std::string GfExternPartStoredPath(const std::string& definitionPath);
PNFILING_EXPORT std::string GfExternPartFile(const std::string& storedPath);
PNFILING_EXPORT void GfSymLibStoredName(std::string& libraryPath);
PNFILING_EXPORT std::string GfSymLibFile(const std::string& storedName);

// Line-type codes 0..4 of entity headers and part data.
PNFILING_EXPORT PnDbLinetypeTableRecord* GfLinetypeFromCode(std::int16_t code);
PNFILING_EXPORT std::int16_t GfCodeFromLinetype(const PnDbLinetypeTableRecord* linetype);
