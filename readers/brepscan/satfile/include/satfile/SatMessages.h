#pragma once
// The messages of one load: what the reader could not use and why, each
// naming its line or record. Nothing here shows a dialog; the entry hands
// the lines to the application's trace function.
#include <cstddef>
#include <string>
#include <vector>

namespace brepscan::detail {

class SatMessages {
public:
    // A damaged file can give a message per record; past the limit they are
    // only counted.
    static constexpr std::size_t kLimit = 200;

    void Add(std::string text);
    const std::vector<std::string>& Lines() const { return lines_; }
    // Messages past the limit, not kept.
    std::size_t Dropped() const { return dropped_; }
    std::size_t Count() const { return lines_.size() + dropped_; }
    bool Empty() const { return Count() == 0; }
    // True when a kept line holds `part`.
    bool Holds(const std::string& part) const;

private:
    std::vector<std::string> lines_;
    std::size_t dropped_ = 0;
};

} // namespace brepscan::detail
