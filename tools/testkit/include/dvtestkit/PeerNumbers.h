#pragma once
// Numbers in the reports of peer programs, read in the C form whatever the
// locale the test runs under.
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace dvtest {

// Open CASCADE reads and writes numbers through the C library, in the
// process's numeric locale, which Qt sets to the user's (a draw test in the
// same process): an in-process peer runs in the C form while this lives.
class CNumbers {
public:
    CNumbers() {
        if (const char* now = std::setlocale(LC_NUMERIC, nullptr))
            saved_ = now;
        std::setlocale(LC_NUMERIC, "C");
    }
    ~CNumbers() {
        if (!saved_.empty())
            std::setlocale(LC_NUMERIC, saved_.c_str());
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    std::string saved_;
};

// The numbers of text from `from` on, with blanks, commas, semicolons and
// parentheses between them, up to the first word that is not a number; at
// most `most`.
inline std::vector<double> NumbersIn(const std::string& text, size_t from = 0,
                                     size_t most = size_t(-1)) {
    std::vector<double> out;
    const char* p = text.c_str() + (from < text.size() ? from : text.size());
    const char* end = text.c_str() + text.size();
    while (out.size() < most) {
        while (p < end && std::strchr(" \t\r\n(),;", *p))
            ++p;
        double v = 0;
        const auto r = std::from_chars(p, end, v);
        if (r.ec != std::errc())
            break;
        out.push_back(v);
        p = r.ptr;
    }
    return out;
}

// The number after the first occurrence of key in text; NaN when absent.
inline double NumberAfter(const std::string& text, const std::string& key) {
    const size_t at = text.find(key);
    const std::vector<double> v =
        at == std::string::npos ? std::vector<double>() : NumbersIn(text, at + key.size(), 1);
    return v.empty() ? std::nan("") : v[0];
}

} // namespace dvtest
