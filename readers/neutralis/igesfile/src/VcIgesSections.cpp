#include "igesfile/VcIgesSections.h"

#include <algorithm>
#include <cstring>

#include "IgesText.h"

namespace neutralis::detail {

namespace {

constexpr char kLetters[] = "SGDPT";
// A garbage file could name a problem on every line: past this many
// messages only their number grows.
constexpr size_t kMessageLimit = 10000;

int SectionRank(char c) {
    const char* p = c ? std::strchr(kLetters, c) : nullptr;
    return p ? static_cast<int>(p - kLetters) : -1;
}

} // namespace

const char* IgesStatusText(IgesStatus status) {
    switch (status) {
    case IgesStatus::Ok:
        return "read";
    case IgesStatus::CannotOpen:
        return "the file cannot be opened or read";
    case IgesStatus::Empty:
        return "no line of the file has a section letter in column 73: not an IGES file";
    case IgesStatus::Compressed:
        return "the file is in the compressed ASCII form, which is not read";
    case IgesStatus::Binary:
        return "the file is in the binary form, which is not read";
    }
    return "unknown";
}

const char* IgesProblemKey(IgesProblem problem) {
    switch (problem) {
    case IgesProblem::LineSection:
        return "iges.line.section";
    case IgesProblem::SectionOrder:
        return "iges.line.order";
    case IgesProblem::TerminateMissing:
        return "iges.terminate.missing";
    case IgesProblem::TerminateCounts:
        return "iges.terminate.counts";
    case IgesProblem::GlobalSyntax:
        return "iges.global.syntax";
    case IgesProblem::GlobalField:
        return "iges.global.field";
    case IgesProblem::GlobalUnits:
        return "iges.global.units";
    case IgesProblem::DirectoryOdd:
        return "iges.directory.odd";
    case IgesProblem::EntryField:
        return "iges.entry.field";
    case IgesProblem::EntryMismatch:
        return "iges.entry.mismatch";
    case IgesProblem::EntryDefaulted:
        return "iges.entry.defaulted";
    case IgesProblem::ParameterRange:
        return "iges.parameter.range";
    case IgesProblem::ParameterOwner:
        return "iges.parameter.owner";
    case IgesProblem::ParameterSyntax:
        return "iges.parameter.syntax";
    case IgesProblem::ParameterType:
        return "iges.parameter.type";
    case IgesProblem::ParameterOpen:
        return "iges.parameter.open";
    case IgesProblem::MatrixPointer:
        return "iges.matrix.pointer";
    case IgesProblem::MatrixValues:
        return "iges.matrix.values";
    case IgesProblem::MatrixCycle:
        return "iges.matrix.cycle";
    }
    return "iges.unknown";
}

void VcIgesSections::Reset() {
    source_.Close();
    for (auto& section : sections_)
        section.clear();
    std::fill(std::begin(terminate_), std::end(terminate_), -1);
    lastSection_ = -1;
    orderReported_ = false;
    global_ = VS_IGES_GLOBAL();
    unitScale_ = 25.4;
    entries_.clear();
    matrixSlot_.clear();
    matrices_.clear();
    composed_.clear();
    messages_.clear();
}

IgesStatus VcIgesSections::Load(const std::string& path, bool stream) {
    Reset();
    const IgesStatus opened = source_.Open(path, stream);
    if (opened != IgesStatus::Ok)
        return opened;
    return Index();
}

IgesStatus VcIgesSections::LoadBytes(std::string bytes) {
    Reset();
    source_.OpenBytes(std::move(bytes));
    return Index();
}

void VcIgesSections::Report(IgesProblem problem, int de, long line, std::string text) {
    if (messages_.size() < kMessageLimit) {
        messages_.push_back({problem, de, line, std::move(text)});
    } else if (messages_.size() == kMessageLimit) {
        messages_.push_back({problem, 0, 0, "further problems not listed"});
    }
}

const std::vector<VcIgesRecord>& VcIgesSections::Section(char letter) const {
    static const std::vector<VcIgesRecord> none;
    const int rank = SectionRank(letter);
    return rank < 0 ? none : sections_[rank];
}

void VcIgesSections::AppendData(std::string& out, const VcIgesRecord& record, size_t columns) {
    const std::string_view data =
        source_.Read(record.offset, std::min<uint32_t>(record.length, columns));
    out.append(data);
    out.append(columns - data.size(), ' ');
}

std::string VcIgesSections::Data(const VcIgesRecord& record, size_t columns) {
    std::string out;
    out.reserve(columns);
    AppendData(out, record, columns);
    return out;
}

void VcIgesSections::AddRecord(char letter, uint64_t offset, uint32_t length, uint32_t line) {
    const int rank = SectionRank(letter);
    if (rank < lastSection_ && !orderReported_) {
        orderReported_ = true;
        Report(IgesProblem::SectionOrder, 0, line,
               std::string("line ") + std::to_string(line) + ": a " + letter + " line after the " +
                   kLetters[lastSection_] + " section");
    }
    lastSection_ = std::max(lastSection_, rank);
    sections_[rank].push_back({offset, std::min<uint32_t>(length, 72), line});
}

void VcIgesSections::IndexRecord(uint64_t offset, uint32_t length, uint32_t number) {
    const std::string_view head = source_.Read(offset, std::min<uint32_t>(length, 73));
    if (head.size() >= 73 && SectionRank(head[72]) >= 0) {
        AddRecord(head[72], offset, 72, number);
        return;
    }
    // A line whose blanks were trimmed, or whose columns shifted: the section
    // letter is the last letter, before the sequence number.
    const uint32_t tailLength = std::min<uint32_t>(length, 96);
    const std::string tail(source_.Read(offset + length - tailLength, tailLength));
    size_t j = tail.size();
    while (j > 0 && static_cast<unsigned char>(tail[j - 1]) <= ' ')
        --j;
    if (j == 0 && length <= tailLength)
        return; // a blank line
    while (j > 0 && tail[j - 1] >= '0' && tail[j - 1] <= '9')
        --j;
    while (j > 0 && tail[j - 1] == ' ')
        --j;
    if (j > 0 && SectionRank(tail[j - 1]) >= 0) {
        const uint64_t letterAt = length - tailLength + j - 1;
        AddRecord(tail[j - 1], offset, static_cast<uint32_t>(std::min<uint64_t>(letterAt, 72)),
                  number);
        return;
    }
    Report(IgesProblem::LineSection, 0, number,
           "line " + std::to_string(number) + " has no section letter: skipped");
}

void VcIgesSections::IndexLine(const VcIgesLine& line, uint32_t number) {
    if (line.length == 0)
        return;
    // Records written one after the other without line ends: every 80th
    // column holds a section letter.
    if (line.length >= 153) {
        const std::string_view head = source_.Read(line.offset, 153);
        if (head.size() == 153 && SectionRank(head[72]) >= 0 && SectionRank(head[152]) >= 0) {
            for (uint64_t at = 0; at < line.length; at += 80)
                IndexRecord(line.offset + at,
                            static_cast<uint32_t>(std::min<uint64_t>(80, line.length - at)),
                            number);
            return;
        }
    }
    IndexRecord(line.offset, line.length, number);
}

IgesStatus VcIgesSections::Index() {
    const std::string_view first = source_.Read(0, 80);
    if (first.size() >= 73 && first[72] == 'B')
        return IgesStatus::Binary;
    const std::vector<VcIgesLine>& lines = source_.Lines();
    for (const VcIgesLine& line : lines) {
        if (line.length == 0)
            continue;
        const std::string_view head =
            source_.Read(line.offset, std::min<uint32_t>(line.length, 73));
        if (head.size() >= 73 && head[72] == 'C')
            return IgesStatus::Compressed;
        break;
    }
    for (size_t k = 0; k < lines.size(); ++k)
        IndexLine(lines[k], static_cast<uint32_t>(std::min<size_t>(k + 1, UINT32_MAX)));
    bool any = false;
    for (const auto& section : sections_)
        any = any || !section.empty();
    if (!any)
        return IgesStatus::Empty;
    ReadTerminate();
    ReadGlobal();
    ReadDirectory();
    ReadMatrices();
    return IgesStatus::Ok;
}

void VcIgesSections::ReadTerminate() {
    const std::vector<VcIgesRecord>& t = sections_[4];
    if (t.empty()) {
        Report(IgesProblem::TerminateMissing, 0, 0, "the file has no Terminate record");
        return;
    }
    const std::string d = Data(t.front(), 32);
    int counts[4];
    for (int k = 0; k < 4; ++k) {
        int64_t v = 0;
        if (d[8 * k] != kLetters[k] ||
            !IgesParseInteger(IgesTrim(std::string_view(d).substr(8 * k + 1, 7)), v) || v < 0) {
            Report(IgesProblem::TerminateMissing, 0, t.front().line,
                   "the Terminate record cannot be read");
            return;
        }
        counts[k] = static_cast<int>(v);
    }
    std::string differ;
    for (int k = 0; k < 4; ++k) {
        terminate_[k] = counts[k];
        if (static_cast<size_t>(counts[k]) != sections_[k].size())
            differ += std::string(differ.empty() ? "" : ", ") + kLetters[k] + " " +
                      std::to_string(counts[k]) + " (found " + std::to_string(sections_[k].size()) +
                      ")";
    }
    if (!differ.empty())
        Report(IgesProblem::TerminateCounts, 0, t.front().line,
               "the Terminate record counts " + differ + " lines");
}

std::map<int, int> VcIgesSections::CountByType() const {
    std::map<int, int> counts;
    for (const VS_IGES_DE& e : entries_)
        ++counts[e.type];
    return counts;
}

} // namespace neutralis::detail
