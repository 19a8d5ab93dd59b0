// Symbol entity record bodies: the placing matrix and the definition by
// the portable name of its library (empty: the drawing's own) and its name.
#include "PnMdlSections.h"
#include "pnfiling/PnMdlRecords.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSymDef.h"
#include "pnstore/PnDbSymEnt.h"
#include "pnstore/PnDbSystem.h"

namespace {

constexpr std::int32_t kFixed = 52;

} // namespace

std::int32_t GfReadSymEntBody(PsMdlReader& in, PnDbSymDefTableRecord*& def, PnGeMatrix& matrix) {
    def = nullptr;
    double m[6];
    std::int16_t libLength = 0, nameLength = 0;
    if (!in.Fetch(kFixed, "a symbol record"))
        return 0;
    for (double& v : m)
        if (!in.Double(v))
            return 0;
    if (!in.Short(libLength) || !in.Short(nameLength))
        return 0;
    if (libLength < 0 || nameLength < 0)
        return in.Fail("a symbol record with names of " + std::to_string(libLength) + " and " +
                       std::to_string(nameLength) + " bytes"),
               0;
    std::string lib, name;
    if (!in.Fetch(libLength + nameLength, "a symbol record") || !in.Text(libLength, lib) ||
        !in.Text(nameLength, name))
        return 0;
    const std::int32_t bytes = kFixed + libLength + nameLength;
    PnDbModel* owner = nullptr;
    if (lib.empty()) {
        owner = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    } else {
        const std::string path = GfSymLibFile(lib);
        owner = path.empty() || !gpDbSystem ? nullptr : gpDbSystem->SymLibPtr(path);
    }
    PnDbSymDefTable* table = owner ? owner->SymDefTable() : nullptr;
    def = table ? static_cast<PnDbSymDefTableRecord*>(table->GetAt(name)) : nullptr;
    if (!def) {
        // The bytes are taken; the symbol is counted as left out.
        GfMdlLeftOut(lib.empty() ? "symbol of a missing definition"
                                 : "symbol of a missing library");
        return 0;
    }
    matrix = PnGeMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    return bytes;
}

std::uint32_t GfWriteSymEnt(PsMdlWriter& out, const PnDbSymEnt* symbol) {
    const PnDbSymDefTableRecord* def = symbol ? symbol->SymDef() : nullptr;
    if (!def) {
        GfMdlLeftOut("symbol without its definition");
        return 0;
    }
    std::string lib;
    if (const auto* table = dynamic_cast<const PnDbSymDefTable*>(def->Owner()))
        lib = table->Path();
    if (GfMdlHost().keepLibSymbols)
        lib.clear();
    else if (!lib.empty())
        GfSymLibStoredName(lib);
    const std::string& name = def->Name();
    PsMdlBuffer& b = GfMdlBuffer();
    b.PutShort(kMdlSymEntRec);
    const PnGeMatrix& m = symbol->Matrix();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            b.PutDouble(m(r, c));
    b.PutShort(static_cast<std::int16_t>(lib.size()));
    b.PutShort(static_cast<std::int16_t>(name.size()));
    b.PutBytes(lib.data(), static_cast<std::uint32_t>(lib.size()));
    b.PutBytes(name.data(), static_cast<std::uint32_t>(name.size()));
    return out.Write(b);
}
