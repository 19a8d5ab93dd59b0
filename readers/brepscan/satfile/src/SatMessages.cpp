#include "satfile/SatMessages.h"

namespace brepscan::detail {

void SatMessages::Add(std::string text) {
    if (lines_.size() < kLimit)
        lines_.push_back(std::move(text));
    else
        ++dropped_;
}

bool SatMessages::Holds(const std::string& part) const {
    for (const std::string& l : lines_)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace brepscan::detail
