/*
 * Decides whether an entity meets a list of filter items, and prunes a pick list down to the
 * entities that do. The items form a flat bracketed expression: begin and end markers for AND, OR,
 * XOR and NOT surround plain tests such as kind, layer or radius. FilterEntity puts m_cursor at
 * the head, and the group checks then call each other through NextOutcome, all moving that one
 * cursor, so reading and evaluating the expression are a single pass. Because the cursor is
 * shared, one object can judge only one entity at a time.
 */
#include "pnstore/PnSelectFilter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "pnshape/PnGeTol.h"
#include "pnstore/PnDbArc.h"
#include "pnstore/PnDbDimStyleTable.h"
#include "pnstore/PnModelDimLink.h"
#include "pnstore/PnDbEntity.h"
#include "pnstore/PnDbLayerTable.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbText.h"
#include "pnstore/PnDbTextStyleTable.h"
#include "pnstore/PnPickList.h"

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n\f\v");
    // Text of white space alone ends here, which also keeps npos out of the substr arithmetic
    // below.
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n\f\v");
    return s.substr(b, e - b + 1);
}

// ASCII letters fold; other bytes (multibyte names) compare as they are,
// whatever the locale.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](unsigned char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
        };
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A number as the C library's atof reads it, in any locale: the leading
// number of the text, 0 for none.
double ReadNumber(const std::string& s) {
    const char* p = s.data();
    const char* end = p + s.size();
    // std::from_chars refuses a leading plus sign that atof takes, so it is stepped over. It does
    // not skip white space either; CheckFilterItem trims the value before it comes here.
    if (p != end && *p == '+')
        ++p;
    double v = 0.0;
    // Text with no leading number and a number beyond the range of a double both give 0, while
    // "12mm" gives 12.
    if (std::from_chars(p, end, v).ec != std::errc())
        return 0.0;
    return v;
}

// Equality and the inclusive orders allow gvGeoTol of slack, the strict orders none. With a
// tolerance of 0.01, the value 5.005 passes both "<=" 5 and ">" 5. An empty operator means
// equality, and text that is none of the six operators accepts the value.
bool Compare(double a, const std::string& opText, double b) {
    const std::string op = Trim(opText);
    const double tol = gvGeoTol;
    if (op.empty() || op == "==")
        return std::fabs(a - b) < tol;
    if (op == "!=")
        return std::fabs(a - b) >= tol;
    if (op == "<")
        return a < b;
    if (op == "<=")
        return a < b + tol;
    if (op == ">")
        return a > b;
    if (op == ">=")
        return a + tol > b;
    return true;
}

// The answer is a usable name in the fallback cases too: an entity without a linetype record, and
// a BYLAYER that leads to no layer linetype, both count as SOLID.
std::string LinetypeName(const PnDbEntity* e) {
    const PnDbLinetypeTableRecord* lt = e->LineType();
    if (!lt)
        return "SOLID";
    std::string name;
    e->LineType(name);
    if (name == "BYLAYER") {
        const PnDbLayerTableRecord* layer = gpDbSystem ? gpDbSystem->CurLayer() : nullptr;
        const PnDbLinetypeTableRecord* own = layer ? layer->Linetype() : nullptr;
        return own ? own->Name() : "SOLID";
    }
    return name;
}

// NextOutcome returns verdicts and signals in one int: 0 and 1 are verdicts, negative numbers are
// signals. This one says the list has run out.
constexpr int kNone = -100;
constexpr int kBad = -101;
// The added 1 keeps a type numbered 0 negative as well; type 7 gives -8. The codes stay clear of
// kNone and kBad as long as the type numbers remain below 99.
int EndCode(PeFilterType t) {
    return -(static_cast<int>(t) + 1);
}

} // namespace

PnSelectFilter::~PnSelectFilter() {
    ClearFilterAll();
}

// Items are evaluated in the order they are added, so markers and tests must arrive in the order
// of the expression. The list owns each item until ClearFilterAll deletes it.
void PnSelectFilter::AddFilter(PeFilterType type, const std::string& value, const std::string& op) {
    auto* item = new PsSelectFilter;
    item->m_nType = type;
    item->m_strOperator = op;
    item->m_strValue = value;
    m_items.AddTail(item);
}

void PnSelectFilter::ClearFilterAll() {
    while (!m_items.IsEmpty())
        delete m_items.RemoveHead();
    // The cursor is a position in the list just emptied and must not outlive its nodes.
    m_cursor = nullptr;
}

const char* PnSelectFilter::KindName(const PnDbEntity* e) {
    if (!e)
        return "";
    switch (static_cast<int>(e->EntType())) {
    case 0:
        return "POINT";
    case 1:
        return "LINE";
    case 2: {
        const auto* arc = dynamic_cast<const PnDbArc*>(e);
        return arc && arc->IsCircle() ? "CIRCLE" : "ARC";
    }
    case 4:
        return "SPLINE";
    case 6:
        return "TEXT";
    case 7:
        return "DIMENSION";
    case 8:
        return "HATCH";
    case 9:
        return "GROUP";
    case 10:
        return "SYMBOL";
    case 11:
        return "FCS";
    case 13:
        return "PART";
    case 14:
        return "MLINE";
    case 15:
        return "POLYLINE";
    default:
        return "";
    }
}

// The whole list is treated as an AND group without a begin marker. An empty list therefore
// accepts: CheckANDFilter meets the end at once and answers 1.
int PnSelectFilter::FilterEntity(const PnDbEntity* entity) {
    m_cursor = m_items.GetHeadPosition();
    const int r = CheckANDFilter(entity);
    m_cursor = nullptr;
    return r;
}

void PnSelectFilter::FilterPickList(PnPickList* list) {
    if (!list || list->GetCount() == 0)
        return;
    // Collected first: removing unlinks the records being walked. Each goes
    // through the part and occurrence it was picked through, so records of
    // other parts are pruned too.
    struct Rejected {
        PnDbEntity* entity;
        PnDbPart* part;
        std::int16_t occurrence;
        PnGeMatrix matrix;
    };
    std::vector<Rejected> rejected;
    for (POSITION p = list->Records().GetHeadPosition(); p;) {
        const PsPickEnt* pick = list->Records().GetNext(p);
        // A record without an entity is not judged and stays in the pick list.
        if (pick->m_pEntity && !FilterEntity(pick->m_pEntity))
            rejected.push_back(
                {pick->m_pEntity, pick->m_pPart, pick->m_nOccurrence, pick->m_matrix});
    }
    for (const Rejected& r : rejected)
        list->SubPickEntity(r.entity, r.part, r.occurrence, r.matrix, 0, nullptr);
}

int PnSelectFilter::CheckFilterItem(const PnDbEntity* e, PsSelectFilter* item) const {
    if (!e || !item)
        return 0;
    // The trimmed text is written back into the item, so v has to be bound after this step; later
    // checks find the value already trimmed.
    item->m_strValue = Trim(item->m_strValue);
    const std::string& v = item->m_strValue;
    const int type = static_cast<int>(e->EntType());
    switch (item->m_nType) {
    case PeFilterType::Kind:
        return SameName(KindName(e), v) ? 1 : 0;
    case PeFilterType::Symbol: {
        // Instances and groups answer the definition they place.
        if (type != 9 && type != 10)
            return 0;
        const PnDbSymbolTableRecord* def = e->StyleOf(10);
        return def && SameName(def->Name(), v) ? 1 : 0;
    }
    case PeFilterType::Linetype:
        if (type != 1 && type != 2 && type != 4 && type != 15)
            return 0;
        return SameName(LinetypeName(e), v) ? 1 : 0;
    case PeFilterType::TextStyle: {
        const auto* text = dynamic_cast<const PnDbText*>(e);
        if (type != 6 || !text || !text->Style())
            return 0;
        return SameName(text->Style()->Name(), v) ? 1 : 0;
    }
    case PeFilterType::DimStyle: {
        PnModelDimLink* dims = GfModelDimLink();
        const PnDbSymbolTableRecord* style =
            type == 7 && dims && dims->IsDimension(e) ? dims->StyleOf(e, 7) : nullptr;
        if (!style)
            return 0;
        return SameName(style->Name(), v) ? 1 : 0;
    }
    case PeFilterType::Layer: {
        std::string name;
        e->Layer(name);
        return SameName(name, v) ? 1 : 0;
    }
    case PeFilterType::Color: {
        std::int16_t c = 0;
        e->_GetCurColor(c);
        // Colours are compared as decimal text and the operator is not read: colour 7 matches "7"
        // but not "07".
        return SameName(std::to_string(c), v) ? 1 : 0;
    }
    case PeFilterType::Width:
        return Compare(e->LineWidth(), item->m_strOperator, ReadNumber(v)) ? 1 : 0;
    case PeFilterType::Radius: {
        const auto* arc = dynamic_cast<const PnDbArc*>(e);
        if (type != 2 || !arc)
            return 0;
        return Compare(arc->Arc().Radius(), item->m_strOperator, ReadNumber(v)) ? 1 : 0;
    }
    case PeFilterType::X:
    case PeFilterType::Y:
    case PeFilterType::Z: {
        PnGePoint lo;
        PnGePoint hi;
        e->GetMBox(lo, hi);
        // Relies on X, Y and Z being consecutive in PeFilterType, giving 0, 1 and 2.
        const int axis = static_cast<int>(item->m_nType) - static_cast<int>(PeFilterType::X);
        const double b = ReadNumber(v);
        const double a0 = axis == 0 ? lo.x : axis == 1 ? lo.y : lo.z;
        const double a1 = axis == 0 ? hi.x : axis == 1 ? hi.y : hi.z;
        // Both ends of the box must satisfy the operator. For X ">=" 10, a box from 12 to 20
        // passes and one from 5 to 20 fails; "==" needs a box that is flat at the value.
        return Compare(a0, item->m_strOperator, b) && Compare(a1, item->m_strOperator, b) ? 1 : 0;
    }
    default:
        return 0;
    }
}

void PnSelectFilter::SkipPast(PeFilterType type) {
    while (m_cursor) {
        // GetNext moves m_cursor itself, so on return it stands after the matching item, or is
        // null when the list ran out.
        const PsSelectFilter* item = m_items.GetNext(m_cursor);
        if (item && item->m_nType == type)
            return;
    }
}

// Consumes one operand from the cursor, which may be a plain test, a whole group or a negated
// operand, and answers its verdict or a signal. For the items NotBegin, Kind LINE, NotEnd, a line
// gives v = 1, the NotEnd is consumed and the result is 0; a circle gives 1.
int PnSelectFilter::NextOutcome(const PnDbEntity* e, bool& bad) {
    bad = false;
    if (!m_cursor)
        return kNone;
    PsSelectFilter* item = m_items.GetNext(m_cursor);
    bool negate = false;
    if (item->m_nType == PeFilterType::NotBegin) {
        if (!m_cursor) {
            bad = true;
            return kBad;
        }
        negate = true;
        item = m_items.GetNext(m_cursor);
    }
    int v = 0;
    switch (item->m_nType) {
    case PeFilterType::AndBegin:
        v = CheckANDFilter(e);
        break;
    case PeFilterType::OrBegin:
        v = CheckORFilter(e);
        break;
    case PeFilterType::XorBegin:
        v = CheckXORFilter(e);
        break;
    case PeFilterType::AndEnd:
    case PeFilterType::OrEnd:
    case PeFilterType::XorEnd:
        if (!negate)
            return EndCode(item->m_nType);
        v = 0;
        break;
    default:
        v = CheckFilterItem(e, item);
        break;
    }
    if (!negate)
        return v;
    if (m_cursor) {
        // The closing marker is looked at before it is consumed, so a different item here is
        // reported as bad with the cursor still on it. A list that ends right after the operand is
        // accepted.
        if (m_items.GetAt(m_cursor)->m_nType != PeFilterType::NotEnd) {
            bad = true;
            return kBad;
        }
        m_items.GetNext(m_cursor);
    }
    return v ? 0 : 1;
}

// Runs until an operand fails or the group closes. Both its own end marker and the end of the list
// mean that nothing failed, hence 1; the end marker of another group gives 0.
int PnSelectFilter::CheckANDFilter(const PnDbEntity* e) {
    for (;;) {
        bool bad = false;
        const int r = NextOutcome(e, bad);
        if (r == kNone)
            return 1;
        if (bad)
            return 0;
        if (r == EndCode(PeFilterType::AndEnd))
            return 1;
        if (r < 0)
            return 0;
        if (r == 0) {
            // The remaining tests are not evaluated, but the cursor still has to move on, since
            // the enclosing group reads from where this one leaves it.
            SkipPast(PeFilterType::AndEnd);
            return 0;
        }
    }
}

int PnSelectFilter::CheckORFilter(const PnDbEntity* e) {
    for (;;) {
        bool bad = false;
        const int r = NextOutcome(e, bad);
        // Reaching the end without a match means no operand held, so an end marker of whatever
        // kind gives 0, unlike in the AND check.
        if (r == kNone || bad || r < 0)
            return 0;
        if (r == 1) {
            SkipPast(PeFilterType::OrEnd);
            return 1;
        }
    }
}

int PnSelectFilter::CheckXORFilter(const PnDbEntity* e) {
    // -1 means no operand seen yet, so an empty group answers 0.
    int value = -1;
    for (;;) {
        bool bad = false;
        const int r = NextOutcome(e, bad);
        if (r == kNone || r == EndCode(PeFilterType::XorEnd))
            return value > 0 ? 1 : 0;
        if (bad || r < 0)
            return 0;
        // Folds the operands pairwise, so the group holds for an odd number of matches: 1, 1, 1
        // goes 1, 0, 1. There is no early exit, because a later operand can still turn the result.
        value = value < 0 ? r : (value + r == 1 ? 1 : 0);
    }
}
