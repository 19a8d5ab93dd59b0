#pragma once
// Compiles shape sources into SHX font files for the font tests and the
// fuzz seeds. A source is lines of "*number,length,name" followed by the
// shape's drawing codes (decimal, or hexadecimal when written with a leading
// 0; brackets are ignored). A first line "*BIGFONT count,ranges,a,b,..."
// makes a big font, "*UNIFONT,length,name" a Unicode font (its bytes the
// font information), else a shape font. In big fonts a shape written with
// length 0 and no bytes is an empty index entry; the records of Unicode
// fonts keep the source's order.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace pntest {

struct ShxShape {
    unsigned code = 0;
    bool empty = false;
    std::string bytes; // name, zero, drawing codes
};

inline unsigned ShxNumber(std::string t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '(' || t.front() == '\t'))
        t.erase(t.begin());
    while (!t.empty() && (t.back() == ' ' || t.back() == ')' || t.back() == '\r'))
        t.pop_back();
    if (t.empty())
        return 0;
    const bool negative = t.front() == '-';
    if (negative || t.front() == '+')
        t.erase(t.begin());
    const long v = t.size() > 1 && t.front() == '0' ? std::stol(t, nullptr, 16) : std::stol(t);
    return static_cast<unsigned>(negative ? -v : v);
}

inline std::vector<std::string> ShxFields(const std::string& line) {
    std::vector<std::string> out;
    std::stringstream ss(line);
    for (std::string f; std::getline(ss, f, ',');)
        out.push_back(f);
    return out;
}

inline std::string CompileShx(const std::string& source) {
    std::vector<ShxShape> shapes;
    std::vector<unsigned> ranges;
    int kind = 0;
    std::stringstream in(source);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line.rfind("*BIGFONT", 0) == 0) {
            kind = 1;
            const std::vector<std::string> f = ShxFields(line.substr(8));
            for (std::size_t i = 2; i < f.size(); ++i)
                ranges.push_back(ShxNumber(f[i]));
            continue;
        }
        if (line[0] == '*') {
            std::vector<std::string> f = ShxFields(line.substr(1));
            ShxShape s;
            if (f[0] == "UNIFONT") {
                kind = 2;
                s.code = 0;
            } else {
                s.code = ShxNumber(f[0]);
            }
            s.empty = f.size() > 1 && ShxNumber(f[1]) == 0;
            if (!s.empty)
                s.bytes = (f.size() > 2 ? f[2] : std::string()) + '\0';
            shapes.push_back(s);
            continue;
        }
        for (const std::string& f : ShxFields(line))
            if (!shapes.empty() && f.find_first_not_of(" \t\r") != std::string::npos)
                shapes.back().bytes += static_cast<char>(ShxNumber(f) & 0xFF);
    }
    std::string d;
    auto word = [&d](unsigned v) {
        d += static_cast<char>(v & 0xFF);
        d += static_cast<char>((v >> 8) & 0xFF);
    };
    auto header = [&d](const char* text, std::size_t length) {
        d = text;
        d += "\r\n\x1a";
        d.resize(length, '\0');
    };
    if (kind == 0) {
        header("AutoCAD-86 shapes 1.0", 24);
        word(shapes.empty() ? 0 : shapes.front().code);
        word(shapes.empty() ? 0 : shapes.back().code);
        word(static_cast<unsigned>(shapes.size()));
        for (const ShxShape& s : shapes) {
            word(s.code);
            word(static_cast<unsigned>(s.bytes.size()));
        }
        for (const ShxShape& s : shapes)
            d += s.bytes;
    } else if (kind == 1) {
        header("AutoCAD-86 bigfont 1.0", 25);
        word(static_cast<unsigned>(shapes.size()));
        word(static_cast<unsigned>(shapes.size()));
        word(static_cast<unsigned>(ranges.size() / 2));
        for (unsigned r : ranges)
            word(r);
        std::size_t at = d.size() + 8 * shapes.size();
        for (const ShxShape& s : shapes) {
            word(s.code);
            word(static_cast<unsigned>(s.bytes.size()));
            word(static_cast<unsigned>(at & 0xFFFF));
            word(static_cast<unsigned>(at >> 16));
            at += s.bytes.size();
        }
        for (const ShxShape& s : shapes)
            d += s.bytes;
    } else {
        header("AutoCAD-86 unifont 1.0", 25);
        word(static_cast<unsigned>(shapes.size()));
        word(0);
        const std::string info = shapes.empty() ? std::string() : shapes.front().bytes;
        word(static_cast<unsigned>(info.size()));
        d += info;
        for (std::size_t i = 1; i < shapes.size(); ++i) {
            word(shapes[i].code);
            word(static_cast<unsigned>(shapes[i].bytes.size()));
            d += shapes[i].bytes;
        }
    }
    return d;
}

// A Latin shape font with capitals 10 units high: "L" (a corner), "O" (a
// circle), "V" of two bulges, and the information shape.
inline std::string LatinShxSource() {
    return "*0,4,test\n10,2,2,0\n"
           "*76,8,L\n2,0A4,1,0AC,060,2,020,0\n"
           "*79,12,O\n2,8,(10,5),1,10,5,0,2,8,(2,-5),0\n"
           "*86,16,V\n2,8,(0,10),1,12,(5,-10,40),12,(5,10,-40),2,8,(2,-10),0\n";
}

// A big font of two Hangul syllables and an empty entry.
inline std::string BigShxSource() {
    return "*BIGFONT 3,1,0A1,0FE\n"
           "*0,4,kor\n10,2,2,0\n"
           "*0B0A1,6,ga\n1,0A4,2,8,(8,-10),0\n"
           "*0B0A5,0,\n"
           "*0B0A2,6,gak\n1,0A0,2,8,(2,0),0\n";
}

} // namespace pntest
