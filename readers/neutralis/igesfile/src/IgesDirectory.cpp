// Directory entries (two lines of ten eight-column fields each) and the
// parameter records they point to.
#include "IgesText.h"
#include "igesfile/VcIgesSections.h"

namespace neutralis::detail {

namespace {

const char* const kFieldNames[20] = {
    "entity type", "parameter pointer", "structure",     "line font",       "level",
    "view",        "matrix pointer",    "label display", "status number",   "sequence number",
    "entity type", "line weight",       "color number",  "parameter lines", "form number",
    "reserved",    "reserved",          "entity label",  "subscript",       "sequence number"};

std::string Shown(std::string_view s) {
    std::string out;
    for (char c : s)
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

} // namespace

int VcIgesSections::EntityIndex(int pointer) const {
    const int64_t p = pointer < 0 ? -static_cast<int64_t>(pointer) : pointer;
    if (p <= 0 || p % 2 == 0 || p > 2 * static_cast<int64_t>(entries_.size()) - 1)
        return -1;
    return static_cast<int>((p - 1) / 2);
}

const VS_IGES_DE& VcIgesSections::GetEntry(int i) const {
    static const VS_IGES_DE none;
    return i >= 0 && static_cast<size_t>(i) < entries_.size() ? entries_[i] : none;
}

void VcIgesSections::ReadDirectory() {
    const std::vector<VcIgesRecord>& d = sections_[2];
    if (d.size() % 2 != 0)
        Report(IgesProblem::DirectoryOdd, 0, d.back().line,
               "the directory has an odd number of lines: its last line is dropped");
    entries_.resize(d.size() / 2);
    for (size_t i = 0; i < entries_.size(); ++i)
        ReadEntry(static_cast<int>(i));
}

void VcIgesSections::ReadEntry(int i) {
    const std::vector<VcIgesRecord>& d = sections_[2];
    const std::string one = Data(d[2 * i], 72);
    const std::string two = Data(d[2 * i + 1], 72);
    VS_IGES_DE& e = entries_[i];
    e.sequence = 2 * i + 1;
    const int de = e.sequence;
    bool valid = true;

    // Field n (1 to 20) as eight columns of one of the two lines.
    auto columns = [&](int n) {
        const std::string& line = n <= 10 ? one : two;
        return std::string_view(line).substr(8 * ((n - 1) % 10), 8);
    };
    auto read = [&](int n, int& out, bool decides) {
        const std::string_view text = IgesTrim(columns(n));
        int64_t v = 0;
        if (text.empty()) {
            out = 0;
            return true;
        }
        if (IgesParseInteger(text, v) && v >= INT32_MIN && v <= INT32_MAX) {
            out = static_cast<int>(v);
            return true;
        }
        out = 0;
        const long line = d[2 * i + (n <= 10 ? 0 : 1)].line;
        if (decides) {
            Report(IgesProblem::EntryField, de, line,
                   "DE " + std::to_string(de) + ": " + kFieldNames[n - 1] + " '" +
                       Shown(columns(n)) + "' is not a number: entry skipped");
            valid = false;
        } else {
            Report(IgesProblem::EntryDefaulted, de, line,
                   "DE " + std::to_string(de) + ": " + kFieldNames[n - 1] + " '" +
                       Shown(columns(n)) + "' is not a number: read as 0");
        }
        return false;
    };
    read(1, e.type, true);
    read(2, e.parameter, true);
    read(3, e.structure, false);
    read(4, e.lineFont, false);
    read(5, e.level, false);
    read(6, e.view, false);
    read(7, e.matrix, true);
    read(8, e.labelDisplay, false);
    // The status number: four pairs of digits, blanks read as zeros.
    const std::string_view status = columns(9);
    int* digits[4] = {&e.blank, &e.subordinate, &e.use, &e.hierarchy};
    for (int k = 0; k < 4; ++k) {
        int v = 0;
        bool ok = true;
        for (char c : status.substr(2 * k, 2)) {
            if (c >= '0' && c <= '9')
                v = 10 * v + (c - '0');
            else if (c != ' ')
                ok = false;
        }
        if (!ok) {
            Report(IgesProblem::EntryField, de, d[2 * i].line,
                   "DE " + std::to_string(de) + ": status number '" + Shown(status) +
                       "' is not a number: entry skipped");
            valid = false;
            break;
        }
        *digits[k] = v;
    }
    int type2 = 0;
    const bool typed = read(11, type2, true);
    read(12, e.lineWeight, false);
    read(13, e.color, false);
    read(14, e.lineCount, true);
    read(15, e.form, true);
    e.label.assign(IgesTrim(columns(18)));
    read(19, e.subscript, false);

    if (valid && typed && !IgesTrim(columns(11)).empty() && type2 != e.type) {
        Report(IgesProblem::EntryMismatch, de, d[2 * i + 1].line,
               "DE " + std::to_string(de) + ": its lines name types " + std::to_string(e.type) +
                   " and " + std::to_string(type2) + ": entry skipped");
        valid = false;
    }
    // The null entity (type 0) is ignored whatever its pointers hold.
    const int64_t last = static_cast<int64_t>(e.parameter) + e.lineCount - 1;
    if (valid && e.type != 0 &&
        (e.parameter < 1 || e.lineCount < 1 || last > static_cast<int64_t>(sections_[3].size()))) {
        Report(IgesProblem::ParameterRange, de, d[2 * i].line,
               "DE " + std::to_string(de) + ": parameter lines " + std::to_string(e.parameter) +
                   " to " + std::to_string(last) + " lie outside the parameter section (" +
                   std::to_string(sections_[3].size()) + " lines): entry skipped");
        valid = false;
    }
    e.valid = valid;
}

bool VcIgesSections::GetParameters(int i, VcIgesParams& out) {
    out.Clear();
    out.entity_ = i;
    out.entityCount_ = EntityCount();
    if (i < 0 || static_cast<size_t>(i) >= entries_.size() || !entries_[i].valid)
        return false;
    const VS_IGES_DE& e = entries_[i];
    const int de = e.sequence;
    const std::vector<VcIgesRecord>& p = sections_[3];
    const int64_t last = static_cast<int64_t>(e.parameter) + e.lineCount - 1;
    if (e.parameter < 1 || e.lineCount < 1 || last > static_cast<int64_t>(p.size()))
        return false; // the null entity: no record to read
    const VcIgesRecord& first = p[e.parameter - 1];

    // Columns 65 to 72 of each parameter line point back to the entry.
    const std::string head = Data(first, 72);
    int64_t owner = 0;
    const std::string_view back = IgesTrim(std::string_view(head).substr(64, 8));
    if (!back.empty() && (!IgesParseInteger(back, owner) || owner != de))
        Report(IgesProblem::ParameterOwner, de, first.line,
               "DE " + std::to_string(de) + ": its first parameter line names DE '" +
                   std::string(back) + "'");

    std::string& text = out.text_;
    text.reserve(static_cast<size_t>(e.lineCount) * 64);
    for (int64_t k = e.parameter - 1; k < last; ++k)
        AppendData(text, p[k], 64);
    const IgesTokenised t =
        IgesTokenise(text, global_.parameterDelimiter, global_.recordDelimiter, out.tokens_);
    if (!t.ok) {
        Report(IgesProblem::ParameterSyntax, de, first.line,
               "DE " + std::to_string(de) + ": " + t.error + ": entity skipped");
        out.Clear();
        return false;
    }
    if (out.tokens_.empty() || out.tokens_[0].kind != IgesTokenKind::Integer ||
        out.tokens_[0].integer != e.type) {
        Report(IgesProblem::ParameterType, de, first.line,
               "DE " + std::to_string(de) + ": its parameter record does not start with type " +
                   std::to_string(e.type) + ": entity skipped");
        out.Clear();
        return false;
    }
    if (!t.terminated)
        Report(IgesProblem::ParameterOpen, de, first.line,
               "DE " + std::to_string(de) + ": no record delimiter in its " +
                   std::to_string(e.lineCount) + " parameter lines");
    out.terminated_ = t.terminated;
    out.entity_ = i;
    out.entityCount_ = EntityCount();
    text.resize(t.end);
    return true;
}

} // namespace neutralis::detail
