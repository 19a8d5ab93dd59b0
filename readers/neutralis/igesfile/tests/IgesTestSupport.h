#pragma once
// Writes small IGES texts for the tests: the caller gives the Global text and
// each entity's directory fields and parameter text, the writer lays out the
// columns, pointers and sequence numbers. Layout options make the variants
// other programs write: line ends, trimmed lines, no line ends at all.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace igestest {

struct Entity {
    Entity(int type = 110, std::string params = "") : type(type), params(std::move(params)) {}

    int type;
    // Parameter data as written, delimiters included. A text with line feeds
    // gives one parameter line per piece; otherwise it is cut every 64 columns.
    std::string params;
    int form = 0;
    int matrix = 0;
    std::string status = "00000000";
    int lineFont = 0;
    int level = 0;
    int color = 0;
    std::string label;
    int subscript = 0;
    // Overrides, for damaged entries: used when not empty.
    std::string pointerField; // columns 9-16 of the first line
    std::string countField;   // columns 25-32 of the second line
    std::string typeField2;   // columns 1-8 of the second line
    std::string levelField;   // columns 33-40 of the first line
    std::string backPointer;  // columns 65-72 of the first parameter line
};

enum class Layout {
    Plain,        // 80 columns, line feeds
    CrLf,         // 80 columns, carriage return and line feed
    Cr,           // 80 columns, lone carriage returns
    Unterminated, // line feeds, none after the last line
    TrimmedSeq,   // sequence numbers left-aligned and trailing blanks cut
    TrimmedData,  // blanks before the section letter cut
    Long,         // ten blanks past column 80
    Stream,       // 80-column records without any line end
};

struct File {
    std::string start = "A test file written by the reader's tests";
    std::string global = "1H,,1H;,4Htest,8Htest.igs,4Htest,3H1.0,32,38,6,308,15,4Htest,1.0,2,"
                         "2HMM,1,0.1,15H20240101.120000,1.0E-6,100.0,6Htester,4Htest,11,0;";
    std::vector<Entity> entities;
    Layout layout = Layout::Plain;
    bool terminate = true;
};

inline std::string Pad(std::string s, size_t n) {
    if (s.size() < n)
        s.append(n - s.size(), ' ');
    return s.substr(0, n);
}

inline std::string Right(const std::string& s, size_t n) {
    return s.size() >= n ? s.substr(0, n) : std::string(n - s.size(), ' ') + s;
}

inline std::string Num(long v, size_t n = 8) {
    return Right(std::to_string(v), n);
}

inline std::vector<std::string> Chunks(const std::string& text, size_t width) {
    std::vector<std::string> out;
    if (text.find('\n') != std::string::npos) {
        size_t a = 0;
        while (a <= text.size()) {
            const size_t b = text.find('\n', a);
            out.push_back(text.substr(a, b == std::string::npos ? std::string::npos : b - a));
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        return out;
    }
    for (size_t a = 0; a < text.size(); a += width)
        out.push_back(text.substr(a, width));
    if (out.empty())
        out.push_back("");
    return out;
}

// One line: data (columns 1-72), letter, sequence number, per layout.
inline std::string Line(const std::string& data, char letter, long seq, Layout layout) {
    const std::string padded = Pad(data, 72);
    switch (layout) {
    case Layout::TrimmedSeq:
        return padded + letter + std::to_string(seq);
    case Layout::TrimmedData: {
        std::string d = padded;
        while (!d.empty() && d.back() == ' ')
            d.pop_back();
        return d + letter + std::to_string(seq);
    }
    case Layout::Long:
        return padded + letter + Num(seq, 7) + std::string(10, ' ');
    default:
        return padded + letter + Num(seq, 7);
    }
}

inline std::string Write(const File& f) {
    std::vector<std::string> lines;
    long s = 0, g = 0, d = 0, p = 0;
    for (const std::string& c : Chunks(f.start, 72))
        lines.push_back(Line(c, 'S', ++s, f.layout));
    for (const std::string& c : Chunks(f.global, 72))
        lines.push_back(Line(c, 'G', ++g, f.layout));
    std::vector<std::string> dir, par;
    for (size_t i = 0; i < f.entities.size(); ++i) {
        const Entity& e = f.entities[i];
        const long de = 2 * static_cast<long>(i) + 1;
        const std::vector<std::string> pieces = Chunks(e.params, 64);
        const long first = p + 1;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const std::string back =
                (k == 0 && !e.backPointer.empty()) ? Right(e.backPointer, 8) : Num(de);
            par.push_back(Line(Pad(pieces[k], 64) + back, 'P', ++p, f.layout));
        }
        const std::string l1 = Num(e.type) +
                               (e.pointerField.empty() ? Num(first) : Right(e.pointerField, 8)) +
                               Num(0) + Num(e.lineFont) +
                               (e.levelField.empty() ? Num(e.level) : Right(e.levelField, 8)) +
                               Num(0) + Num(e.matrix) + Num(0) + Right(e.status, 8);
        const std::string l2 = (e.typeField2.empty() ? Num(e.type) : Right(e.typeField2, 8)) +
                               Num(0) + Num(e.color) +
                               (e.countField.empty() ? Num(static_cast<long>(pieces.size()))
                                                     : Right(e.countField, 8)) +
                               Num(e.form) + Pad("", 16) + Right(e.label, 8) + Num(e.subscript);
        dir.push_back(Line(l1, 'D', ++d, f.layout));
        dir.push_back(Line(l2, 'D', ++d, f.layout));
    }
    lines.insert(lines.end(), dir.begin(), dir.end());
    lines.insert(lines.end(), par.begin(), par.end());
    if (f.terminate)
        lines.push_back(Line("S" + Num(s, 7) + "G" + Num(g, 7) + "D" + Num(d, 7) + "P" + Num(p, 7),
                             'T', 1, f.layout));
    const char* end = f.layout == Layout::CrLf ? "\r\n" : f.layout == Layout::Cr ? "\r" : "\n";
    std::string out;
    for (size_t k = 0; k < lines.size(); ++k) {
        out += lines[k];
        const bool last = k + 1 == lines.size();
        if (f.layout == Layout::Stream || (last && f.layout == Layout::Unterminated))
            continue;
        out += end;
    }
    return out;
}

} // namespace igestest
