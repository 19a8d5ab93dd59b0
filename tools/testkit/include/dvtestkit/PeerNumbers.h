#pragma once
// Numbers in the reports of peer programs, read in the C form whatever the
// locale the test runs under.
#include <charconv>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace dvtest {

// Open CASCADE reads and writes numbers through the C library, in the
// process's numeric locale, which Qt sets to the user's (a draw test in the
// same process): an in-process peer runs in the C form on this thread while
// this lives. The thread's own locale, never the process's: other threads
// may be reading theirs meanwhile.
class CNumbers {
public:
    CNumbers() {
        if (locale_t base = duplocale(uselocale(nullptr))) {
            mine_ = newlocale(LC_NUMERIC_MASK, "C", base);
            if (!mine_)
                freelocale(base);
        }
        if (mine_)
            saved_ = uselocale(mine_);
    }
    ~CNumbers() {
        if (mine_) {
            uselocale(saved_);
            freelocale(mine_);
        }
    }
    CNumbers(const CNumbers&) = delete;
    CNumbers& operator=(const CNumbers&) = delete;

private:
    locale_t mine_ = nullptr;
    locale_t saved_ = nullptr;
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
