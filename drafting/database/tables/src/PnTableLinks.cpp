/*
 * Keeps the process-wide links through which the tables reach models, entities, pens and picks.
 * Each link starts null and is installed from outside; the lookups that need the model link give
 * null while it is absent.
 */
#include "pnstore/PnTableLinks.h"

#include <utility>

#include "pnstore/PnDbModelLink.h"

namespace {

PnTableModelLink* gvModelLink = nullptr;
PnTableEntityLink* gvEntityLink = nullptr;
PnTablePenLink* gvPenLink = nullptr;
PnTablePickLink* gvPickLink = nullptr;

} // namespace

PnTableModelLink* GfTableModelLink() {
    return gvModelLink;
}

// Hands back the link that was installed before, so that a temporary user can restore it
// afterwards. The other setters work the same way.
PnTableModelLink* GfSetTableModelLink(PnTableModelLink* link) {
    return std::exchange(gvModelLink, link);
}

PnTablePickLink* GfTablePickLink() {
    return gvPickLink;
}

PnTablePickLink* GfSetTablePickLink(PnTablePickLink* link) {
    return std::exchange(gvPickLink, link);
}

PnTableEntityLink* GfTableEntityLink() {
    return gvEntityLink;
}

PnTableEntityLink* GfSetTableEntityLink(PnTableEntityLink* link) {
    return std::exchange(gvEntityLink, link);
}

// Needs two separate links: GfModelLink supplies the current model, and gvModelLink finds the
// table in it.
PnDbSymbolTable* GfCurrentTable(PnTableModelLink::Table table) {
    PnDbModelLink* current = GfModelLink();
    PnDbModel* model = current ? current->Current() : nullptr;
    return model && gvModelLink ? gvModelLink->TableOf(model, table) : nullptr;
}

PnDbSymbolTable* GfTableOf(const PnDbModel* model, PnTableModelLink::Table table) {
    return model && gvModelLink ? gvModelLink->TableOf(model, table) : nullptr;
}

PnDbStubManager* GfStubsOf(const PnDbModel* model) {
    return model && gvModelLink ? gvModelLink->Stubs(model) : nullptr;
}

PnTablePenLink* GfTablePenLink() {
    return gvPenLink;
}

PnTablePenLink* GfSetTablePenLink(PnTablePenLink* link) {
    return std::exchange(gvPenLink, link);
}
