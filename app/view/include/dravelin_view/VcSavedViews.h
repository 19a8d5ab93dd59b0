#pragma once
// Named cameras of a view's model (VS_VIEW_RECORD in VcModel::views): the
// name dialog that saves the current one, restoring one, and keeping them
// in the program's profile under the first document's path, so that the
// document offers them again when it is opened later.
#include <memory>
#include <string>

#include "dravelin_view/VcViewToolWindows.h"

class VcModel;
class VcView;
struct VS_VIEW_RECORD;

// The saved-view name dialog (template 384) for the view.
std::unique_ptr<VcModalDialog> VgMakeViewTabDlg(VcView* view);
// Appends a record of the name (at most 63 characters) with the view's
// current camera to its model's list, keeps the list in the profile and
// tells the host; an empty name stores nothing but the host is told all
// the same. The record, null for an empty name.
VS_VIEW_RECORD* VgSaveCurrentView(VcView* view, const std::string& name);
// The record's camera becomes the view's, which shows it again.
void VgRestoreSavedView(VcView* view, const VS_VIEW_RECORD* record);

// The profile's section of the model's first document; empty without one.
std::string VgSavedViewsSection(const VcModel& model);
// The list written to the profile (false without a profile or document),
// and read back into an empty list: the number of records read.
bool VgStoreSavedViews(const VcModel& model);
int VgRestoreSavedViews(VcModel& model);
