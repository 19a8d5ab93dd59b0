/*
 * Asks for a folder with Qt's file dialog and stores the answer the way a file dialog would:
 * folder plus a dummy file name in a fixed buffer, with the offset where that name starts. DoModal
 * fills both and GetFolderPath cuts the buffer at the offset.
 */
#include "VcFolderDlg.h"

#include <QtWidgets/QFileDialog>

#include <cstring>

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"
#include "dvui/DvDraw.h"
#include "dvui/DvQt.h"

std::string vgFolderLabel;

namespace {
constexpr const char* kNoFile = "NOFILES.$$$";
} // namespace

VcFolderDlg::VcFolderDlg(const char* t, dvui::DvWnd* o, const char* folder)
    : owner(o), title(t ? t : ""), initialFolder(folder ? folder : "") {
    ofn.flags = (OFN_ENABLETEMPLATE | OFN_SHOWHELP | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT) &
                ~OFN_EXPLORER;
    ofn.file = result;
    ofn.maxFile = sizeof result;
}

int VcFolderDlg::DoModal() {
    if (dvui::DvIsHeadless())
        return dvp::IDCANCEL;
    vgFolderLabel = dvui::DvLoadString(61615);
    QFileDialog dialog(dvui::DvFrameWidget(owner), QString::fromStdString(title),
                       QString::fromStdString(initialFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::LookIn, QString::fromStdString(vgFolderLabel));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return dvp::IDCANCEL;
    // As the old dialog leaves it: the folder, then the file it pretends to
    // pick; a folder too long for the buffer is no answer.
    std::string folder = dialog.selectedFiles().front().toStdString();
    // "/home/a" becomes "/home/a/", and the buffer "/home/a/NOFILES.$$$" with offset 8.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    // The dummy name takes 11 characters and the end mark one, so a folder may have 248 with its
    // slash.
    if (folder.size() + std::strlen(kNoFile) >= sizeof result)
        return dvp::IDCANCEL;
    std::snprintf(result, sizeof result, "%s%s", folder.c_str(), kNoFile);
    ofn.fileOffset = static_cast<std::uint16_t>(folder.size());
    return dvp::IDOK;
}

void VcFolderDlg::GetFolderPath(std::string& out) const {
    // Before a successful DoModal the buffer is empty and the offset 65535, which yields an empty
    // path.
    size_t length = strnlen(result, sizeof result);
    out.assign(result, ofn.fileOffset < 0xFFFF ? std::min<size_t>(ofn.fileOffset, length) : length);
}
