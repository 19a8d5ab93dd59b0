#pragma once
// The layer filter dialog (template 310) and the draft list dialog
// (template 291) of the view's documents that carry those tables.
#include <memory>

#include "dravelin_view/VcViewToolWindows.h"

class VcView;

std::unique_ptr<VcModalDialog> VgMakeLayerFilterDlg(VcView* view);
std::unique_ptr<VcModalDialog> VgMakeDraftListDlg(VcView* view);
