#include "VcPanes.h"

#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "corvane/VcFile.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgUtil.h"

#include "dvui/DvQt.h"

namespace {

std::string FileNameOf(const VcString& path) {
    char name[VD_FILENAME_SIZE] = {};
    if (path.GetLength() >= VD_FILENAME_SIZE || VgGetFileName(path.GetString(), name) != 0)
        return path.GetString();
    return name;
}

QTreeWidgetItem* Root(QTreeWidget* tree, const char* text) {
    if (!tree)
        return nullptr;
    if (tree->topLevelItemCount() == 0)
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromUtf8(text))));
    return tree->topLevelItem(0);
}

} // namespace

int VcTreePane::OnCreate() {
    QWidget* host = dvui::DvClientWidget(this);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new QTreeWidget(host);
    tree->setObjectName(QStringLiteral("paneTree"));
    tree->setHeaderHidden(true);
    layout->addWidget(tree);
    return 0;
}

void VcTreePane::OnSize(unsigned, int, int) {}

QTreeWidget* VcTreePane::Tree() const {
    QWidget* w = dvui::DvClientWidget(this);
    return w ? w->findChild<QTreeWidget*>(QStringLiteral("paneTree")) : nullptr;
}

std::vector<std::string> VcTreePane::RootItems() const {
    std::vector<std::string> out;
    QTreeWidget* tree = Tree();
    if (!tree || tree->topLevelItemCount() == 0)
        return out;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i)
        out.push_back(root->child(i)->text(0).toStdString());
    return out;
}

std::string VcTreePane::RootText() const {
    QTreeWidget* tree = Tree();
    return tree && tree->topLevelItemCount() ? tree->topLevelItem(0)->text(0).toStdString()
                                             : std::string();
}

int VcFileView::OnCreate() {
    if (VcTreePane::OnCreate() == -1)
        return -1;
    Root(Tree(), "Workspace");
    return 0;
}

void VcFileView::AddFile(VcFile* document) {
    QTreeWidgetItem* root = Root(Tree(), "Workspace");
    if (!root || !document)
        return;
    root->addChild(
        new QTreeWidgetItem(QStringList(QString::fromStdString(FileNameOf(document->path)))));
    root->setExpanded(true);
}

void VcFileView::ClearFiles() {
    if (QTreeWidgetItem* root = Root(Tree(), "Workspace"))
        qDeleteAll(root->takeChildren());
}

short VcMarkupFileView::AddMarkupFile(VcMarkupFile* file, int append) {
    QTreeWidgetItem* root = Root(Tree(), "Markup Space");
    ++addCount;
    if (!root || !file)
        return 1;
    if (!append)
        qDeleteAll(root->takeChildren());
    std::string name = file->document ? FileNameOf(file->document->path) : std::string("Markup");
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(name)));
    unsigned int* pos = file->layers.GetHeadPosition();
    while (pos) {
        auto* layer = static_cast<VcMarkupLayer*>(file->layers.GetNext(pos));
        item->addChild(new QTreeWidgetItem(QStringList(QString::fromUtf8(layer->name))));
    }
    root->addChild(item);
    root->setExpanded(true);
    item->setExpanded(true);
    return 1;
}

short VcUserDefinedView::AddView(VcFile*) {
    if (viewCount++ == 0)
        Root(Tree(), "Defined View Space");
    return 1;
}
