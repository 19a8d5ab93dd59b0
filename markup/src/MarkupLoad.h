#pragma once
// What one read of a markup file noticed, told to the user once it is done.
#include <string>
#include <vector>

namespace redpen::detail {

struct LoadNotes {
    std::string folder;                    // of the markup file
    std::vector<std::string> programLinks; // hyperlink names
    std::vector<std::string> outsideLinks; // hyperlink names and targets
    std::vector<std::string> unshownPictures;
    int cutFields = 0;
    // The message, empty when there is nothing to tell.
    std::string Text(const std::string& path) const;
};

// The notes of the read running on this thread; null outside a read.
LoadNotes* CurrentNotes();

} // namespace redpen::detail
