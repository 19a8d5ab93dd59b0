#pragma once
// Small helpers the view's export, package, CATIA and image commands and its
// dialogs share, and the control's exports and dialogs with them.
#include <sys/stat.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcModel.h"

#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"

class QBoxLayout;

namespace dravelin::detail {

inline VcFile* FirstDocument(const VcModel& model) {
    return static_cast<VcFile*>(model.files.GetHead());
}

// The model's documents in model order.
inline std::vector<VcFile*> Documents(const VcModel& model) {
    std::vector<VcFile*> out;
    VgForEach<VcFile>(model.files, [&out](VcFile& doc) { out.push_back(&doc); });
    return out;
}

inline bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Asks the Yes/No question 62872 (the target exists); true for Yes. The
// help context does not change the question here.
bool ConfirmReplace();

// The resource string of the number.
std::string ResourceText(unsigned id);

// The chosen path checked as the commands check it: 1 to 255 characters,
// else message 62862 and false.
bool PathLengthOk(const std::string& path);

// False when another program holds the file locked for writing, or it
// cannot be written at all (the file is opened for writing to find out, and
// nothing is written).
bool FreeForWriting(const std::string& path);

// The text as the whole content of the file, written beside it and put in
// its place only when complete; a failure says why (62706, or the reason a
// target is refused) and leaves an earlier file as it was.
void WriteWholeFile(const std::string& path, const std::string& text);

// OK and Cancel side by side at the foot of the dialog's layout.
void AddOkCancel(dvui::DvDialog* dialog, dvui::DvButton* ok, dvui::DvButton* cancel,
                 QBoxLayout* layout);

} // namespace dravelin::detail
