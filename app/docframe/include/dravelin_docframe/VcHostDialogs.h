#pragma once
// The view's modal dialogs that the program makes (the view asks its
// host's factory by dialog resource): the markup layer and symbol file
// dialogs, the level display dialog of DGN views and the DWG list dialogs.
#include "VcDocFrameOnly.h"

#include <memory>

#include "dravelin_view/VcViewToolWindows.h"

std::unique_ptr<VcModalDialog> VgMakeHostDialog(unsigned resource, VcView* view);
bool VgHasHostDialog(unsigned resource);
