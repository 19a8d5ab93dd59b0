#include "pnstore/PnTableLinks.h"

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

PnTableModelLink* GfSetTableModelLink(PnTableModelLink* link) {
    PnTableModelLink* previous = gvModelLink;
    gvModelLink = link;
    return previous;
}

PnTablePickLink* GfTablePickLink() {
    return gvPickLink;
}

PnTablePickLink* GfSetTablePickLink(PnTablePickLink* link) {
    PnTablePickLink* previous = gvPickLink;
    gvPickLink = link;
    return previous;
}

PnTableEntityLink* GfTableEntityLink() {
    return gvEntityLink;
}

PnTableEntityLink* GfSetTableEntityLink(PnTableEntityLink* link) {
    PnTableEntityLink* previous = gvEntityLink;
    gvEntityLink = link;
    return previous;
}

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
    PnTablePenLink* previous = gvPenLink;
    gvPenLink = link;
    return previous;
}
