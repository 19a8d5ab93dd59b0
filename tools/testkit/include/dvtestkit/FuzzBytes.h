#pragma once
// A fuzz target's input read as the fields of a model a kit of the tests
// serves: small counts, choices and numbers (plain ones mostly, any double
// now and then: NaN, infinities, huge). Past the end every field reads 0,
// so any input makes some model.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dvtest {

class FuzzBytes {
public:
    FuzzBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Empty() const { return at_ >= size_; }
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    bool Bool() { return Byte() & 1; }
    // 0 .. n - 1 (0 when n is 0).
    int Below(int n) { return n > 0 ? int(Word() % unsigned(n)) : 0; }
    // Counts up to most, small ones likelier.
    int Count(int most) { return Below(most + 1) & Below(most + 1); }
    // One of the items made so far, or now and then none (T's default).
    template <class T> T Pick(const std::vector<T>& made) {
        if (made.empty() || Below(8) == 0)
            return T();
        return made[std::size_t(Below(int(made.size())))];
    }
    // One of the values given.
    template <class T> T OneOf(const std::vector<T>& values) {
        return values[std::size_t(Below(int(values.size())))];
    }
    // Mostly a number between -100 and 100 in steps of 1/16; one time in
    // sixteen the next eight bytes as they are.
    double Number() {
        const std::uint8_t kind = Byte();
        if ((kind & 15) == 15) {
            double d = 0;
            std::uint8_t raw[8] = {};
            for (std::uint8_t& b : raw)
                b = Byte();
            std::memcpy(&d, raw, sizeof d);
            return d;
        }
        return (int(Word() % 3201) - 1600) / 16.0;
    }
    std::vector<double> Numbers(int most) {
        std::vector<double> v(std::size_t(Count(most)));
        for (double& d : v)
            d = Number();
        return v;
    }
    std::string Text(int most) {
        std::string s(std::size_t(Count(most)), ' ');
        for (char& c : s)
            c = char(' ' + Below(95));
        return s;
    }

private:
    unsigned Word() { return unsigned(Byte()) | unsigned(Byte()) << 8; }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace dvtest
