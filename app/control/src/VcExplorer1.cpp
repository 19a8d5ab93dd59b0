/*
 * Adds the folder box and labels to the explorer view once the base view is created, places them
 * at fixed offsets on each resize, and copies the current folder into the read-only box when a
 * folder is selected.
 */
#include "VcExplorer1.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

#include <algorithm>

#include "dvui/DvQt.h"
#include "dravelin_docframe/VcDialogKit.h"

int VcExplorer1::OnCreate() {
    if (VcExplorerView::OnCreate() != 0)
        return -1;
    QWidget* host = dvui::DvClientWidget(this);
    folderCtl = vk::Named(folderTree.tree, 1018);
    folderEdit = vk::Named(new QLineEdit(host), 1017);
    folderEdit->setReadOnly(true);
    folderLabel = vk::Named(new QLabel(QStringLiteral("Folder:"), host), 1022);
    treeLabel = vk::Named(new QLabel(QStringLiteral("Look in:"), host), 1026);
    return 0;
}

void VcExplorer1::OnSize(unsigned type, int cx, int cy) {
    DvWnd::OnSize(type, cx, cy);
    const auto place = [](QWidget* w, int left, int top, int width, int height) {
        // Null covers a size that arrives before OnCreate has set the controls. The clamp covers a
        // form narrower than the margins: cx 50 would give a width of 50 - 70 = -20.
        if (w)
            w->setGeometry(left, top, std::max(0, width), std::max(0, height));
    };
    place(folderEdit, 65, 5, cx - 70, 20);
    place(folderLabel, 5, 10, 60, 20);
    place(folderCtl, 65, 35, cx - 70, 160);
    place(treeLabel, 5, 40, 60, 20);
    // The file list takes the rest below the tree.
    const int top = 35 + 160 + 5;
    place(fileList, 5, top, cx - 10, cy - top - 5);
}

dvui::LRESULT VcExplorer1::WindowProc(unsigned msg, dvui::WPARAM wParam, dvui::LPARAM lParam) {
    // The base runs first, so folder is read after it has handled the message.
    const dvui::LRESULT result = VcExplorerView::WindowProc(msg, wParam, lParam);
    if (msg == VD_WM_FOLDER_SELECTED && folderEdit)
        folderEdit->setText(QString::fromStdString(folder));
    return result;
}
