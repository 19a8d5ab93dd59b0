/*
 * Sorts record types into kinds and looks up views and records by number.
 */
#include "ideasfile/IdeasDrawing.h"

namespace ravelport::detail {

int IdeasRecordKind(int type) {
    if (type >= 1 && type <= 8)
        return type;
    if (type <= -1 && type >= -8)
        return -type;
    // -53 gives 3, an arc.
    if (type <= -51 && type >= -58)
        return -type - 50;
    return 0;
}

const IdeasView* IdeasDrawing::View(int number) const {
    auto it = views.find(number);
    return it == views.end() ? nullptr : &it->second;
}

const IdeasRecord* IdeasDrawing::Record(int id) const {
    auto it = byId_.find(id);
    // Null for every number until Index has run; changing records afterwards makes the stored
    // positions stale.
    return it == byId_.end() ? nullptr : &records[it->second];
}

void IdeasDrawing::Index() {
    byId_.clear();
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].type >= -8) // -51 to -58 are never members
            byId_.emplace(records[i].id, i);
}

std::string IdeasDrawing::Where(std::size_t where) const {
    return (form == IdeasForm::Ascii ? "line " : "byte ") + std::to_string(where);
}

} // namespace ravelport::detail
