#pragma once
// Numbers that go to files and protocols are written and read the same in
// every locale. Qt takes the process's locale from the environment, so where
// the C library formats or scans numbers, it does so under the "C" locale of
// the calling thread while an object of this class lives.
#include <clocale>
#include <locale.h>

class VgCLocaleScope {
public:
    VgCLocaleScope() : previous_(uselocale(CLocale())) {}
    ~VgCLocaleScope() {
        if (previous_)
            uselocale(previous_);
    }
    VgCLocaleScope(const VgCLocaleScope&) = delete;
    VgCLocaleScope& operator=(const VgCLocaleScope&) = delete;

private:
    // Made once and kept for the life of the process. Should it fail,
    // uselocale of a null locale changes nothing.
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return c;
    }
    locale_t previous_;
};
