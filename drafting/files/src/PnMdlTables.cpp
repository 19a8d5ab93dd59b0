/*
 * Writes and reads three sections of a drawing file (layers, vector fonts, symbol libraries) and
 * rescales a model's styles by its draw scale. The writers add up the bytes they put out in the
 * sizes of the shared load state. The font and library readers seek by those sizes, so these must
 * be set before reading starts. While reading, numbers in the file are tied to live layers, font
 * positions and libraries, and the resulting tables stay in the same state. The lookups by layer
 * or font number depend on those tables, so the matching section has to be handled before the
 * entities that use it.
 */
#include <cstring>
#include <strings.h>

#include "PnMdlSections.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFont.h"

namespace {

// Limit for one kind of font, Latin or Korean. In the combined numbering the Korean rows follow
// the Latin ones, so Korean row 4 is number 34.
constexpr int kFontRow = 30;

PnDbModel* CurrentModel() {
    return gpDbSystem ? gpDbSystem->CurModel() : nullptr;
}

// Lengths are stored in 16 signed bits, so a longer string is clamped: 40000 characters give
// 32767, not a negative number.
std::int16_t TextLength(const std::string& s) {
    return static_cast<std::int16_t>(std::min<std::size_t>(s.size(), INT16_MAX));
}

// Puts out exactly as many bytes as TextLength reports, so the stored length and the bytes after
// it agree even for a clamped string.
void PutText(PsMdlBuffer& b, const std::string& s) {
    b.PutBytes(s.data(), static_cast<std::uint32_t>(TextLength(s)));
}

// Counts up to the first empty name, so the loaded fonts are taken to stand without gaps from
// position 0.
int LoadedFonts(short korean) {
    int n = 0;
    while (n < kFontRow && !GfVectorFontName(korean, n).empty())
        ++n;
    return n;
}

bool EndsWithVf(const std::string& name) {
    return name.size() >= 3 && strcasecmp(name.c_str() + name.size() - 3, ".vf") == 0;
}

// The position of a font named in the file within the loaded fonts of its kind.
std::int16_t FontPosition(const std::string& name, short korean) {
    // A name without the .vf ending is neither searched for nor loaded; it takes position 0.
    if (!EndsWithVf(name))
        return 0;
    // A font that is already loaded is matched first, ignoring case, so a load is tried just for a
    // name not found.
    const int loaded = LoadedFonts(korean);
    for (int j = 0; j < loaded; ++j)
        if (strcasecmp(GfVectorFontName(korean, j).c_str(), name.c_str()) == 0)
            return static_cast<std::int16_t>(j);
    const int combined = GfLoadVectorFont(name, 0);
    // The loader answers with a combined number, which is brought back to a row of its own kind:
    // 34 for a Korean font is row 4. A Latin request answered with 34 fails the range test below,
    // as does a Korean one answered with 5 (row -25).
    const int row = korean ? combined - kFontRow : combined;
    if (combined < 0 || row < 0 || row >= kFontRow)
        return static_cast<std::int16_t>(LoadedFonts(korean));
    return static_cast<std::int16_t>(row);
}

} // namespace

// Linear search for the number an entity stores for its layer. A layer that is not in the table
// yields 0, so the result is a usable number but no proof that the layer was found.
std::int32_t GfLayerIndex(const PnDbLayerTableRecord* layer) {
    const auto& index = GfMdlState().layerIndex;
    for (std::size_t i = 0; i < index.size(); ++i)
        if (index[i] == layer)
            return static_cast<std::int32_t>(i);
    return 0;
}

// Null has two sources: a number outside the table, and a slot inside it that no layer record
// filled. Callers have to expect it in both cases.
PnDbLayerTableRecord* GfLayerFromIndex(std::int32_t index) {
    const auto& table = GfMdlState().layerIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= table.size())
        return nullptr;
    return static_cast<PnDbLayerTableRecord*>(table[static_cast<std::size_t>(index)]);
}

// Translates a font number of the file into a position among the loaded fonts. Numbers at or past
// the count read from the file give -1, which GfMdlFont turns into 0.
std::int16_t GfFontFromFile(short korean, std::int32_t index) {
    if (korean < 0 || korean > 1 || index < 0 || index >= kFontRow ||
        index >= GfMdlState().fontCount[korean])
        return -1;
    return GfMdlState().fontMap[korean][index];
}

// Numbers the layers by their order in the record list and fills layerIndex alongside, so
// GfLayerIndex gives the same numbers to entities written afterwards. A model without a layer
// table still gets a section, with a count of 0.
void GfWriteLayers(PsMdlWriter& out, PnDbModel& model) {
    PsMdlLoadState& state = GfMdlState();
    PsMdlBuffer& b = GfMdlBuffer();
    PnObList* records = model.LayerTable() ? model.LayerTable()->RecordList() : nullptr;
    const std::int32_t n = records ? records->GetCount() : 0;
    b.Reset();
    b.PutLong(n);
    state.sizes[1] = out.Write(b);
    state.layerIndex.assign(static_cast<std::size_t>(n), nullptr);
    std::int32_t i = 0;
    for (POSITION p = records ? records->GetHeadPosition() : nullptr; p; ++i) {
        auto* layer = static_cast<PnDbLayerTableRecord*>(records->GetNext(p));
        b.Reset();
        b.PutLong(i);
        // The number goes out twice; GfReadLayers fetches both but uses the first.
        b.PutLong(i);
        b.PutShort(TextLength(layer->Name()));
        b.PutShort(TextLength(layer->Property()));
        PutText(b, layer->Name());
        PutText(b, layer->Property());
        state.sizes[1] += out.Write(b);
        state.layerIndex[static_cast<std::size_t>(i)] = layer;
    }
}

// Reads from where the reader stands, without a seek, so the caller must have placed it at the
// layer count. False means the data could not be read; size mismatches and bad layer numbers are
// reported but still return true.
bool GfReadLayers(PsMdlReader& in) {
    PsMdlLoadState& state = GfMdlState();
    PnDbModel* model = CurrentModel();
    PnDbLayerTable* table = model ? model->LayerTable() : nullptr;
    std::int32_t n = 0;
    // The 12 is the fixed part of a layer record: two 4-byte numbers and two 2-byte lengths. The
    // count is checked before it sizes the index.
    if (!in.Fetch(4, "the layer section") || !in.Long(n) || !in.Count(n, 12, "layers"))
        return false;
    state.layerIndex.assign(static_cast<std::size_t>(n), nullptr);
    std::uint32_t consumed = 4;
    int outOfRange = 0;
    for (std::int32_t r = 0; r < n; ++r) {
        std::int32_t number = 0;
        std::int32_t again = 0;
        std::int16_t nameLength = 0;
        std::int16_t propertyLength = 0;
        if (!in.Fetch(12, "a layer record") || !in.Long(number) || !in.Long(again) ||
            !in.Short(nameLength) || !in.Short(propertyLength))
            return false;
        std::string name;
        std::string property;
        // A negative length counts as no text. Lengths of 4 and -1 fetch 4 bytes, and the record
        // adds 12 + 4 = 16 to the consumed total.
        const std::int64_t texts =
            std::max<std::int16_t>(nameLength, 0) + std::max<std::int16_t>(propertyLength, 0);
        if (!in.Fetch(texts, "a layer record") || !in.Text(nameLength, name) ||
            !in.Text(propertyLength, property))
            return false;
        consumed += 12 + static_cast<std::uint32_t>(texts);
        // Without a table the records are still stepped through, so the byte total stays right;
        // their slots stay null.
        if (!table)
            continue;
        PnDbLayerTableRecord* layer = nullptr;
        // Number 0 is tied to the layer named "0" whatever name the record carries. That layer is
        // created if absent, and only its color and property are set.
        if (number == 0) {
            layer = static_cast<PnDbLayerTableRecord*>(table->GetAt("0"));
            if (!layer) {
                table->Init("0");
                layer = static_cast<PnDbLayerTableRecord*>(table->GetAt("0"));
            }
            if (layer) {
                layer->SetColor(0);
                layer->SetProperty(property);
            }
        } else {
            layer = new PnDbLayerTableRecord(table, name, 0, nullptr, 0.0, property, 7);
            // When the table does not take the new layer, the object is deleted here and the
            // existing layer of that name fills the slot. Two records of one name can thus share a
            // layer.
            if (!table->AddLayer(layer)) {
                delete layer;
                layer = static_cast<PnDbLayerTableRecord*>(table->GetAt(name));
            }
        }
        // Entities name their layer by this number: one outside the table
        // would reach past it.
        if (number >= 0 && number < n)
            state.layerIndex[static_cast<std::size_t>(number)] = layer;
        else
            ++outOfRange;
    }
    state.consumed[0] = consumed;
    if (outOfRange)
        GfMdlLost(GfCounted(outOfRange, "layer number", "layer numbers") +
                  " outside the layer table");
    // The total includes the 4-byte count, so it compares directly with the section size. A
    // difference is only reported, because the next section is found by the stored size and not by
    // the bytes read here.
    if (consumed != state.sizes[1])
        GfMdlLost("Layer Table CheckSum error: the layer section holds " +
                  std::to_string(consumed) + " bytes, its size says " +
                  std::to_string(state.sizes[1]));
    return true;
}

// Puts out the Latin list and then the Korean one, each with its own count; the reader relies on
// this order to tell them apart.
void GfWriteVectorFonts(PsMdlWriter& out) {
    PsMdlLoadState& state = GfMdlState();
    PsMdlBuffer& b = GfMdlBuffer();
    state.sizes[2] = 0;
    for (short korean = 0; korean < 2; ++korean) {
        const int n = LoadedFonts(korean);
        b.Reset();
        b.PutLong(n);
        state.sizes[2] += out.Write(b);
        for (int i = 0; i < n; ++i) {
            const std::string name = GfVectorFontName(korean, i);
            b.Reset();
            // The three words of a font entry mean nothing to a reader.
            b.PutLong(0);
            b.PutLong(0);
            b.PutLong(0);
            b.PutShort(TextLength(name));
            PutText(b, name);
            state.sizes[2] += out.Write(b);
        }
    }
}

bool GfReadVectorFonts(PsMdlReader& in) {
    PsMdlLoadState& state = GfMdlState();
    // The 64-bit start value keeps the sum from wrapping in 32 bits. Seeking by stored sizes makes
    // the start independent of how many bytes the layer reader used.
    if (!in.Seek(std::uint64_t{kMdlSection1At} + state.sizes[0] + state.sizes[1],
                 "the font section"))
        return false;
    std::uint32_t consumed = 0;
    for (short korean = 0; korean < 2; ++korean) {
        std::int32_t n = 0;
        if (!in.Fetch(4, "the font section") || !in.Long(n) || !in.Count(n, 14, "fonts"))
            return false;
        consumed += 4;
        // Clears entries left by an earlier read, so that none of them survives a shorter list.
        for (auto& entry : state.fontMap[korean])
            entry = 0;
        for (std::int32_t i = 0; i < n; ++i) {
            std::int32_t words[3];
            std::int16_t length = 0;
            std::string name;
            if (!in.Fetch(14, "a font record") || !in.Long(words[0]) || !in.Long(words[1]) ||
                !in.Long(words[2]) || !in.Short(length) ||
                !in.Fetch(std::max<std::int16_t>(length, 0), "a font record") ||
                !in.Text(length, name))
                return false;
            consumed += 14 + static_cast<std::uint32_t>(std::max<std::int16_t>(length, 0));
            // Entries past the limit are read to keep the position in the file but are not loaded
            // or mapped. With 32 fonts, 30 are mapped and 2 reported.
            if (i < kFontRow)
                state.fontMap[korean][i] = FontPosition(name, korean);
        }
        state.fontCount[korean] = std::min<std::int32_t>(n, kFontRow);
        if (n > kFontRow)
            GfMdlLost(GfCounted(n - kFontRow, "font", "fonts") +
                      (korean ? " of Korean" : " of Latin") +
                      " list beyond the 30 a drawing can name");
    }
    state.consumed[1] = consumed;
    return true;
}

// Entry 0 has an empty name and stands for the drawing itself; libraries follow from 1. With
// keepLibSymbols set, only entry 0 is written and the section is 4 + 6 = 10 bytes.
void GfWriteSymLibList(PsMdlWriter& out, PnDbModel& model) {
    PsMdlLoadState& state = GfMdlState();
    PsMdlBuffer& b = GfMdlBuffer();
    const bool keep = GfMdlHost().keepLibSymbols != 0;
    const auto& libs = model.SymLibraryList();
    const std::int32_t m = 1 + (keep ? 0 : static_cast<std::int32_t>(libs.size()));
    b.Reset();
    b.PutLong(m);
    state.sizes[3] = out.Write(b);
    b.Reset();
    b.PutLong(0);
    b.PutShort(0);
    state.sizes[3] += out.Write(b);
    if (keep)
        return;
    std::int32_t number = 1;
    for (PnDbModel* lib : libs) {
        std::string name = lib ? lib->FileName() : std::string();
        GfSymLibStoredName(name);
        b.Reset();
        b.PutLong(number++);
        b.PutShort(TextLength(name));
        PutText(b, name);
        state.sizes[3] += out.Write(b);
    }
}

// Rebuilds the library list so that symLibs[number] is the model meant by that number. A library
// that is refused or not found leaves null in its slot and is reported, but does not stop the
// read.
bool GfReadSymLibList(PsMdlReader& in) {
    PsMdlLoadState& state = GfMdlState();
    if (!in.Seek(std::uint64_t{kMdlSection1At} + state.sizes[0] + state.sizes[1] + state.sizes[2],
                 "the symbol library section"))
        return false;
    std::int32_t m = 0;
    if (!in.Fetch(4, "the symbol library section") || !in.Long(m) ||
        !in.Count(m, 6, "symbol libraries"))
        return false;
    PnDbModel* current = CurrentModel();
    state.symLibs.assign(static_cast<std::size_t>(m), nullptr);
    std::uint32_t consumed = 4;
    int refused = 0;
    int missing = 0;
    int outOfRange = 0;
    for (std::int32_t i = 0; i < m; ++i) {
        std::int32_t number = 0;
        std::int16_t length = 0;
        std::string name;
        if (!in.Fetch(6, "a symbol library entry") || !in.Long(number) || !in.Short(length) ||
            !in.Fetch(std::max<std::int16_t>(length, 0), "a symbol library entry") ||
            !in.Text(length, name))
            return false;
        consumed += 6 + static_cast<std::uint32_t>(std::max<std::int16_t>(length, 0));
        PnDbModel* lib = nullptr;
        if (name.empty()) {
            lib = current;
        } else {
            // An empty path marks a refused name, so nothing is loaded for it. Otherwise a library
            // the system already holds is used before the disk is tried, which avoids a second
            // copy.
            const std::string path = GfSymLibFile(name);
            if (path.empty()) {
                ++refused;
            } else if ((lib = gpDbSystem->SymLibPtr(path)) != nullptr) {
                if (current)
                    current->AddSymLibrary(lib);
            } else {
                // The loader is given a writable copy, because path is const.
                std::string arg = path;
                lib = gpFileIO ? static_cast<PnDbModel*>(gpFileIO->LoadSymLib(arg.data(), 0))
                               : nullptr;
                if (lib) {
                    gpDbSystem->AddSymLib(lib);
                    if (current)
                        current->AddSymLibrary(lib);
                } else {
                    ++missing;
                }
            }
        }
        // The vector has m slots, so only numbers 0 to m - 1 may index it.
        if (number >= m)
            ++outOfRange;
        else if (number >= 0)
            state.symLibs[static_cast<std::size_t>(number)] = lib;
    }
    state.consumed[2] = consumed;
    if (refused)
        GfMdlLost(GfCounted(refused, "symbol library name", "symbol library names") +
                  " refused (they lead out of the symbol folder)");
    if (missing)
        GfMdlLost(GfCounted(missing, "symbol library", "symbol libraries") + " not found");
    if (outOfRange)
        GfMdlLost(GfCounted(outOfRange, "symbol library number", "symbol library numbers") +
                  " outside the list");
    return true;
}

// Hands the inverse of the draw scale to each dimension and text style: a scale of 50 gives a
// factor of 0.02.
void GfRescaleStyles(PnDbModel* model) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales, before the division.
    if (!model || !(model->DrawScale() > 0.0))
        return;
    const double factor = 1.0 / model->DrawScale();
    if (PnDbDimStyleTable* dims = model->DimStyleTable(); dims && dims->RecordList())
        for (POSITION p = dims->RecordList()->GetHeadPosition(); p;)
            static_cast<PnDbDimStyleTableRecord*>(dims->RecordList()->GetNext(p))
                ->UpdateDataWithDrawScale(factor);
    if (PnDbTextStyleTable* texts = model->TextStyleTable(); texts && texts->RecordList())
        for (POSITION p = texts->RecordList()->GetHeadPosition(); p;)
            static_cast<PnDbTextStyleTableRecord*>(texts->RecordList()->GetNext(p))
                ->UpdateDataWithDrawScale(factor);
}
