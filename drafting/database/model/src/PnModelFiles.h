#pragma once
// What the model's file procedures share.
#include <string>

namespace pnmodel {

// The local time as the files store it: "%04d/%02d/%02d %02d:%02d".
std::string SaveTime();
// Shows a text through the host's message channel (nothing for "").
void Tell(const std::string& text);
// Moves the host's progress display.
void Progress(int at);
// True when the file starts with the MDB signature.
bool IsMdbFile(const std::string& path);

} // namespace pnmodel
