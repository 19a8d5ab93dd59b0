#include "massform/MfIges.h"

#include <cmath>
#include <cstring>

#include "corvane/VcEntity.h"
#include "corvane/VgIgesWriter.h"

namespace massform {

namespace {

constexpr size_t kColumns = VD_IGES_PARAM_COLUMNS;
constexpr size_t kTextChunk = 60;

} // namespace

void IgesLines::Line(std::initializer_list<std::string> items) {
    params_.Line(items);
}

void IgesLines::Pack(const std::string& item, size_t limit) {
    params_.Pack(item, limit);
}

void IgesLines::Text(const std::string& hollerith, char terminator) {
    std::string rest = hollerith + terminator;
    while (rest.size() > kColumns) {
        params_.Raw(rest.substr(0, kTextChunk));
        rest.erase(0, kTextChunk);
    }
    params_.Raw(rest);
}

IgesEntry EntryOf(VcEntity* entity, int type, const char* label, const char* status) {
    IgesEntry e;
    e.type = type;
    e.lineFont = VgGetEntType(entity);
    e.colour = VgGetEntColor(entity);
    e.status = status;
    e.label = label;
    return e;
}

uint32_t WriteIges(FILE* dir, FILE* param, uint32_t& dirSeq, uint32_t& paramSeq,
                   const IgesEntry& entry, const IgesLines& lines) {
    const uint32_t d = dirSeq, p = paramSeq;
    std::fprintf(dir, "%8d%8u%8d%8d%8d%8d%8u%8d%8.8sD%7u\n", entry.type, p, 0, entry.lineFont, 0, 0,
                 entry.matrix, 0, entry.status ? entry.status : kIgesStatus, d);
    const std::vector<std::string>& text = lines.Lines();
    for (size_t i = 0; i < text.size(); ++i)
        std::fprintf(param, "%-64s%8uP%7u\n", text[i].c_str(), d, p + uint32_t(i));
    std::fprintf(dir, "%8d%8d%8d%8zu%8d%24.24s%8dD%7u\n", entry.type, 0, entry.colour, text.size(),
                 entry.form, entry.label, 0, d + 1);
    dirSeq = d + 2;
    paramSeq = p + uint32_t(text.size());
    return d;
}

std::string Hollerith(const std::string& text) {
    std::string out(text);
    out.resize(text.size() + 24);
    if (VgMakeIgesString(out.data(), out.size()) != 0)
        return Int(static_cast<long long>(text.size())) + "H" + text;
    out.resize(std::strlen(out.c_str()));
    return out;
}

} // namespace massform
