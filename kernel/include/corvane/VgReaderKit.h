#pragma once
// What the readers share: how a file is read, what their inner steps give,
// and how a load tells the user what it could not use. Entries keep the
// contract's integer results; inside a reader these names keep "could not
// parse" apart from "parsed, nothing made", and a load's messages go to the
// trace function the program installs, never to the standard output.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corvane/corvane_export.h"

enum class VdReadResult {
    Made,        // entities were made (a fault of one entity stays with it)
    NotParsed,   // the bytes cannot be read as the reader's format
    NothingMade, // read, but no entity was made of them
};

// Traces the messages of one load, a line each as "<plugin>: <path>: <text>":
// the first `limit` of them, then one line that counts the rest and the
// `dropped` ones the reader counted without keeping.
CORVANE_EXPORT void VgTraceLoad(const char* plugin, const char* path,
                                const std::vector<std::string>& messages, std::size_t limit = 100,
                                std::size_t dropped = 0);
// One message of a load, as above.
CORVANE_EXPORT void VgTraceLoad(const char* plugin, const char* path, const std::string& message);

// Why a file could not be read whole.
enum class VdFileRead {
    Ok,
    CannotOpen, // no such file, or no permission
    NotRegular, // a folder, a FIFO, a device: nothing a reader waits on
    TooLarge,   // larger than the reader's limit
    ReadError,  // the system failed part way
};

// Reads the regular file at path whole into bytes (replacing what they
// held); anything else is refused without waiting for a writer.
CORVANE_EXPORT VdFileRead VgReadWholeFile(const char* path, std::string& bytes,
                                          std::uint64_t limit = UINT64_MAX);
// The user's words for a result that is not Ok ("the file cannot be opened").
CORVANE_EXPORT const char* VgFileReadText(VdFileRead result);

// A folder of one load's own for the files an outside kit writes on the
// way (mode 0700, "<prefix>-XXXXXX" in the temporary folder), removed with
// what it holds when it goes. Its path is empty when none could be made.
class CORVANE_EXPORT VgScratchFolder {
public:
    explicit VgScratchFolder(const char* prefix);
    ~VgScratchFolder();
    VgScratchFolder(const VgScratchFolder&) = delete;
    VgScratchFolder& operator=(const VgScratchFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};
