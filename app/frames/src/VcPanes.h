#pragma once
// The panes of the workspace tabs, in the small form the bars need: the
// file pane of the child frame's "Workspace" tab, the markup and
// user-defined view panes, and the main frame's file explorer and FTP
// panes. Each is a tree in a window.
#include "VcProgramOnly.h"

#include <string>
#include <vector>

#include "dvui/DvWnd.h"
#include "VcFtp.h" // the main frame's "FTP" tab

class VcFile;
class VcMarkupFile;
class QTreeWidget;

// A window holding one tree that fills it.
class VcTreePane : public dvui::DvWnd {
public:
    int OnCreate() override;
    void OnSize(unsigned type, int cx, int cy) override;
    QTreeWidget* Tree() const;
    // The texts under the tree's first root, in order.
    std::vector<std::string> RootItems() const;
    std::string RootText() const;
};

// The "Workspace" tab: the view's documents under the root "Workspace".
class VcFileView : public VcTreePane {
public:
    int OnCreate() override;
    void AddFile(VcFile* document);
    // The entries of the documents (not the entities under them).
    void ClearFiles();
    std::vector<std::string> Files() const { return RootItems(); }
};

// The "Markup" tab: the markup files with their layers under "Markup Space".
class VcMarkupFileView : public VcTreePane {
public:
    // The root on the first call; the file's items under it, earlier files
    // kept only when `append` is set. 1.
    short AddMarkupFile(VcMarkupFile* file, int append);
    int addCount = 0;
};

// The "View" tab: the documents' saved views under "Defined View Space".
class VcUserDefinedView : public VcTreePane {
public:
    // The root and the document's views on the first call; later calls
    // only count. 1.
    short AddView(VcFile* document);
    int viewCount = 0;
};
