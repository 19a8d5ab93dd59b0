#pragma once
#include "PnModelPrivate.h"
// What the model's file procedures share.
#include <string>

class PnDbModel;

namespace dvp {
class DvImage;
}

namespace pnmodel {

// The local time as the files store it: "%04d/%02d/%02d %02d:%02d".
std::string SaveTime();
// Shows a text through the host's message channel (nothing for "").
void Tell(const std::string& text);
// Why a drawing whose parts nest deeper than a file holds is not saved
// (empty when they do not): the words a read of such a file gives.
std::string TooDeepToSave(const PnDbModel& model);
// Moves the host's progress display.
void Progress(int at);
// True when the file starts with the MDB signature.
bool IsMdbFile(const std::string& path);
// True when a file's first bytes are those of a gzip file or of the
// family's packer (the drawing readers unpack both).
bool IsPackedFile(const std::string& head);
// Writes the picture in one of the model's image formats; false when the
// format is unknown or the file cannot be written.
bool WriteImage(const dvp::DvImage& image, const std::string& path, short format, long quality);

// The name a save writes into its header while it runs: the file it saves
// to, not the one the drawing was read from.
class SavingTo {
public:
    SavingTo(std::string& slot, const char* path) : m_slot(slot) { m_slot = path; }
    ~SavingTo() { m_slot.clear(); }
    SavingTo(const SavingTo&) = delete;
    SavingTo& operator=(const SavingTo&) = delete;

private:
    std::string& m_slot;
};

} // namespace pnmodel
