// The filer's entity records: the record codes of the entity factory, and
// reading and writing an entity under its code.
#include "pnstore/PnMdbFiler.h"

#include <string>

#include "pnstore/PnDbClassManager.h"
#include "pnstore/PnDbEntity.h"

namespace {

// Reads and writes entities as records of a start mark, a 16-bit code and the entity's own data.
// The code leads to a class name, first through the fixed table of these rows, whose ranges
// include both ends, and then through the class manager. Records carry no length, so after an
// unknown or unreadable one the reader has to search for the next mark that is followed by a
// usable code.
struct FactoryRow {
    std::int16_t first;
    std::int16_t last;
    const char* className;
};

// The record codes of the entity factory: each makes an empty entity of its
// class, which then takes the kind the code carries and reads itself. A class
// of this table that this process does not provide makes no entity.
constexpr FactoryRow kFactory[] = {
    {0, 0, "PnDbPosition"},
    {2, 3, "PnDbArc"},
    {155, 155, "PnDbArc"},
    {4, 4, "PnDbSpline"},
    {5, 5, "PnDbEllipse"},
    {6, 6, "PnDbText"},
    {8, 8, "PnDbHatch"},
    {10, 10, "PnDbSymEnt"},
    {11, 11, "PnDbFCS"},
    {13, 13, "PnDbPart"},
    {14, 14, "PnDbMline"},
    {15, 15, "PnDbPolyline"},
    {16, 16, "PnDbSurf"},
    {18, 18, "PnDbAttdef"},
    {19, 19, "PnDbAttrib"},
    {101, 101, "PnDbOleEnt"},
    {102, 102, "PnDbProxyEntity"},
    {103, 103, "PnDbImage"},
    {104, 104, "PnDbWmf"},
    {150, 154, "PnDbLine"},
    {156, 156, "PnDbHatchLine"},
    {201, 204, "PnDbLinearDim"},
    {205, 205, "PnDbCoLinearDim"},
    {206, 207, "PnDbDiameterDim"},
    {208, 208, "PnDbAngularDim"},
    {209, 209, "PnDbArcLengthDim"},
    {210, 210, "PnDbBigRadiusDim"},
    {211, 211, "PnDbLabelDim"},
    {212, 212, "PnDbNcDim"},
    {213, 213, "PnDbXYTableDim"},
    {214, 214, "PnDbChamferDim"},
    {215, 215, "PnDbLeaderDim"},
};

// The ranges do not overlap, so the order of the rows does not matter: 152 gives PnDbLine, and 7
// falls in a gap and gives null. A new row has to keep clear of the others, as the first match
// wins.
const char* FactoryClass(std::int16_t code) {
    for (const FactoryRow& row : kFactory)
        if (code >= row.first && code <= row.last)
            return row.className;
    return nullptr;
}

} // namespace

void PnMdbFiler::WriteEntityRecord(PnDbEntity* entity, std::int16_t code) {
    *this << kStartMark << code;
    entity->MdbSerialize(this);
}

// Null alone does not mean the end: with more still true, a record was passed over and the caller
// should call again. Only more == false ends the reading. A returned entity belongs to the caller.
PnDbEntity* PnMdbFiler::ReadEntityRecord(bool& more) {
    more = true;
    std::uint8_t b = 0;
    if (Read(&b, 1) == 0) {
        more = false;
        return nullptr;
    }
    if (b != kStartMark) {
        NoteProblem("bytes outside entity records passed over");
        // On success the file stands just behind the mark it found, the same place as after
        // reading a mark directly, so both ways go on alike.
        if (!FindStartMark()) {
            more = false;
            return nullptr;
        }
    }
    const std::uint64_t afterMark = GetFile()->GetPosition();
    unsigned char raw[2];
    if (Read(raw, 2) < 2) {
        more = false;
        return nullptr;
    }
    // Low byte first: the bytes 103 and 0 give code 103, a PnDbImage.
    const auto code = static_cast<std::int16_t>(raw[0] | (raw[1] << 8));
    PnDbEntity* entity = NewEntity(code);
    // The file now stands in the unknown record's data. The next call will usually meet a byte
    // that is no mark there and start the search.
    if (!entity) {
        NoteProblem("entities of type code " + std::to_string(code) + " passed over");
        return nullptr;
    }
    try {
        entity->MdbSerialize(this);
    } catch (const PnArchiveException& e) {
        delete entity;
        NoteProblem("entities of type code " + std::to_string(code) + " that did not read");
        if (e.m_cause == PnArchiveException::endOfFile && Remaining() == 0) {
            more = false;
            return nullptr;
        }
        // The next record mark lies after this one.
        GetFile()->Seek(static_cast<std::int64_t>(afterMark), PnFile::begin);
        return nullptr;
    }
    return entity;
}

// Returns 1 with the file just behind a mark, or 0 at the end of the file. Entity data may hold
// the mark's byte value by chance, so a mark counts only if a usable entity code follows it.
short PnMdbFiler::FindStartMark() {
    for (;;) {
        std::uint8_t b = 0;
        if (Read(&b, 1) == 0)
            return 0;
        if (b != kStartMark)
            continue;
        const std::uint64_t afterMark = GetFile()->GetPosition();
        unsigned char code[2];
        if (Read(code, 2) < 2)
            return 0;
        const auto c = static_cast<std::int16_t>(code[0] | (code[1] << 8));
        // Going back serves both outcomes: the caller can read the code itself, and after a false
        // mark the two bytes just read are searched too, as the real mark may be one of them.
        GetFile()->Seek(static_cast<std::int64_t>(afterMark), PnFile::begin);
        if (IsEntityCode(c))
            return 1;
    }
}

// Finds the name the same way as NewEntity but makes no object, so the search can test many
// candidates. Keep the two lookups alike, or the search would stop at codes that NewEntity
// refuses.
bool PnMdbFiler::IsEntityCode(std::int16_t code) const {
    std::string name;
    if (const char* fixed = FactoryClass(code))
        name = fixed;
    else if (m_pClassManager)
        name = m_pClassManager->Name(code);
    if (name.empty())
        return false;
    const PnRuntimeClass* c = GfFindClassByName(name.c_str());
    // The class must be known here, able to create objects and derived from PnDbEntity; a table
    // row alone is not enough.
    return c && c->m_pfnCreateObject && c->IsDerivedFrom(PN_RUNTIME_CLASS(PnDbEntity));
}

PnDbEntity* PnMdbFiler::NewEntity(std::int16_t code) {
    std::string name;
    const char* fixed = FactoryClass(code);
    if (fixed)
        name = fixed;
    else if (m_pClassManager)
        name = m_pClassManager->Name(code);
    if (name.empty())
        return nullptr;
    PnObject* made = GfCreateObjectByName(name.c_str(), PN_RUNTIME_CLASS(PnDbEntity));
    if (!made)
        return nullptr;
    auto* entity = static_cast<PnDbEntity*>(made);
    // Several codes share a class, such as 150 to 154 for PnDbLine, so the entity is told which
    // one it was made for before it reads itself. Codes named by the class manager are not passed
    // on.
    if (fixed)
        entity->SetFileCode(code);
    return entity;
}
