/*
 * Turns a whole drawing into one string, so that two drawings can be compared by comparing text.
 * The header, fonts and symbol tables go first, then the dictionaries and global user data, and
 * last a recursive walk from the top part. Single objects are printed by one Describer, whose
 * numbers match the precision set here. Part data is numbered in the order it is first met, so the
 * text does not depend on memory addresses.
 */
#pragma once
// A drawing as text for comparing drawings object for object: header, fonts,
// every table's records, dictionaries, user data and the part tree with each
// part data described once.
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "PnRecordSet.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnDbHatchPatternTable.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbMlineStyleTable.h"
#include "pnstore/PnDbRegAppTable.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbPart.h"
#include "pnstore/PnDbViewTables.h"
#include "pnstore/PnDbXtdp.h"

namespace pntest {

// The drawing as text: header, every table's records, dictionaries, and the
// part tree with each part data described once.
inline std::string DescribeModel(PnDbModel& m) {
    pntest::Describer d;
    std::ostringstream s;
    // Seventeen significant digits tell any two different doubles apart, so a change in the last
    // bit shows in the text.
    s.precision(17);
    PnGePoint lo;
    PnGePoint hi;
    m.GetMBox(lo, hi);
    PnGePoint lmin;
    PnGePoint lmax;
    m.GetLimits(lmin, lmax);
    s << "v" << m.Version() << " 3d" << m.Is3DFlag() << " ds" << m.DrawScale() << " u" << m.Unit()
      << " o" << m.Origin().x << "," << m.Origin().y << "," << m.Origin().z << " " << m.Owner()
      << "|" << m.Project() << "|" << m.Description() << " c" << m.Color() << " w" << m.Width()
      << " s" << m.Scale() << " bk" << m.BkColor() << " lt" << m.LtScale() << " box" << lo.x << ","
      << lo.y << ".." << hi.x << "," << hi.y << " lim" << lmin.x << "," << lmin.y << ".." << lmax.x
      << "," << lmax.y << " host" << m.HostWord() << "," << m.HostValue() << " lib" << m.IsSymLib()
      << " date" << m.Date() << "\n";
    // Empty slots are skipped but the slot number is kept: "a", "", "b" gives font0=a and font2=b,
    // so a font that moved to another slot shows as a difference.
    for (std::size_t i = 0; i < m.FontTable().size(); ++i)
        if (!m.FontTable()[i].empty())
            s << "font" << i << "=" << m.FontTable()[i] << "\n";
    const PnDbSymbolTable* tables[] = {m.LineTypeTable(),  m.LayerTable(),    m.HatchPatternTable(),
                                       m.TextStyleTable(), m.DimStyleTable(), m.MlineStyleTable(),
                                       m.RegAppTable()};
    for (const PnDbSymbolTable* t : tables) {
        const PnDbSymbolTableRecord* cur = t->CurRecord();
        // The current line type may be one of the marker values instead of a record of the table.
        // The marker test therefore comes first, and Name() is asked only of the rest.
        const auto* lt = dynamic_cast<const PnDbLinetypeTable*>(t)
                             ? reinterpret_cast<const PnDbLinetypeTableRecord*>(cur)
                             : nullptr;
        s << d.Of(t) << " cur:"
          << (lt && GfIsLtypeMarker(lt) ? (lt == GfLtypeByLayer() ? "BYLAYER" : "BYOWNER")
              : cur                     ? cur->Name()
                                        : std::string("-"))
          << "\n";
        for (POSITION p = t->RecordList()->GetHeadPosition(); p;)
            s << "  " << d.Of(static_cast<PnDbObject*>(t->RecordList()->GetNext(p))) << "\n";
    }
    // The casts give the three tables one common type, which the braced list needs. Only their
    // record counts are printed.
    if (m.Is3DFlag())
        for (const PnDbSymbolTable* t : {static_cast<const PnDbSymbolTable*>(m.UCSTable()),
                                         static_cast<const PnDbSymbolTable*>(m.ViewTable()),
                                         static_cast<const PnDbSymbolTable*>(m.VPortTable())})
            s << d.Of(t) << " records:" << t->RecordList()->GetCount() << "\n";
    for (PnDbDictionary* dict : m.DictionaryList())
        s << d.Of(dict) << "\n";
    if (m.XtdpGlobal())
        s << d.Of(m.XtdpGlobal()) << "\n";
    std::map<const PnDbPartData*, int> seen;
    std::function<void(PnDbPart*, int)> walk = [&](PnDbPart* part, int depth) {
        const PnGeMatrix& mx = part->Matrix();
        s << std::string(depth * 2, ' ') << d.Of(part) << " m";
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                s << " " << mx(r, c);
        PnDbPartData* data = part->PartData();
        s << " disp" << part->Disp() << " ds" << part->DetailScale();
        // Part data met before is printed as a back reference and not entered again. This also
        // ends the walk if part data contains itself.
        if (seen.count(data)) {
            s << " places#" << seen[data] << "\n";
            return;
        }
        // The number is stored before the children are walked, so a nested placement of the same
        // data finds it.
        seen[data] = static_cast<int>(seen.size());
        s << " data#" << seen[data] << " " << d.Of(data) << " shared" << data->IsShared()
          << " path:" << data->Path() << " prop:" << data->Property() << " parts"
          << data->SharedPart().size() << "\n"
          << std::string(depth * 2 + 2, ' ') << d.Of(*data->OrderList()) << "\n";
        // External part data gets its own line, but its child parts are left out.
        if (data->IsExternal())
            return;
        PnDbEntList* parts = data->EntList(13);
        for (POSITION p = parts->GetHeadPosition(); p;)
            walk(static_cast<PnDbPart*>(parts->GetNext(p)), depth + 1);
    };
    walk(m.TopPart(), 0);
    return s.str();
}

} // namespace pntest
