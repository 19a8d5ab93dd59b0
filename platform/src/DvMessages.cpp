/*
 * Gives each message name a number for the life of the process: the first gets 0xC000, the next
 * 0xC001, repeats their earlier one.
 */
#include "dvplatform/DvMessages.h"

#include <map>
#include <mutex>
#include <string>

namespace dvp {

unsigned RegisterWindowMessage(const char* name) {
    static std::mutex lock;
    static std::map<std::string, unsigned> numbers;
    std::lock_guard guard(lock);
    auto [it, added] = numbers.emplace(name ? name : "", 0);
    if (added)
        it->second = 0xC000 + static_cast<unsigned>(numbers.size() - 1);
    return it->second;
}

} // namespace dvp
