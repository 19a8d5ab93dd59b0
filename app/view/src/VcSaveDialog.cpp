/*
 * Asks the user for a file to save or for files to open, through Qt's dialog or through a hook
 * that answers instead. An installed hook is tried first, so it also works without a display; with
 * neither hook nor display the question counts as cancelled. Filter lists are split into text and
 * pattern pairs and rewritten the way Qt wants them. Both ways of choosing a save name end in the
 * same step, which settles the extension.
 */
#include "VcSaveDialog.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGridLayout>

#include "dvui/DvApp.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"

namespace {

// The extension of the typed name, and the default one added when the name
// has none (what the system's dialog does with its default extension).
void Finish(const std::string& defaultExt, VcSaveChoice* choice) {
    // With default "dxf", "part" and "part." both become "part.dxf", because a trailing dot counts
    // as no extension and is not doubled. "part.txt" keeps what was typed.
    choice->extension = VgPathExtension(choice->path);
    if (choice->extension.empty() && !defaultExt.empty() && !choice->path.empty()) {
        if (choice->path.back() != '.')
            choice->path += '.';
        choice->path += defaultExt;
        choice->extension = defaultExt;
    }
}

QStringList NameFilters(const std::string& filter) {
    QStringList names;
    for (const auto& [text, patterns] : VgFilterEntries(filter)) {
        // Qt separates patterns by spaces where the filter list uses semicolons:
        // "Meshes|*.stl;*.obj" becomes "Meshes (*.stl *.obj)".
        QString pattern = QString::fromStdString(patterns).replace(';', ' ');
        QString name = QString::fromStdString(text);
        // Qt reads the patterns from the parentheses of the text.
        if (!name.contains('('))
            name += " (" + pattern + ")";
        names << name;
    }
    if (names.isEmpty())
        names << QStringLiteral("All Files (*)");
    return names;
}

} // namespace

std::vector<std::pair<std::string, std::string>> VgFilterEntries(const std::string& filter) {
    std::vector<std::string> parts;
    size_t at = 0;
    // A closing bar adds no empty part, as the loop ends once it is passed. Empty parts in the
    // middle are kept, or the texts and patterns after them would change places.
    while (at < filter.size()) {
        size_t bar = filter.find('|', at);
        if (bar == std::string::npos)
            bar = filter.size();
        parts.push_back(filter.substr(at, bar - at));
        at = bar + 1;
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (size_t i = 0; i < parts.size(); i += 2) {
        // An entry without text is dropped with its pattern, so filter indexes count only the
        // entries that remain.
        if (parts[i].empty())
            continue;
        // A last text with no pattern after it serves as its own pattern, so "*.dxf" alone gives
        // the pair "*.dxf", "*.dxf".
        entries.emplace_back(parts[i], i + 1 < parts.size() ? parts[i + 1] : parts[i]);
    }
    return entries;
}

std::string VgPathExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "/a.b/c" has no extension, while
    // "/a/c.tar.gz" has "gz".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    return path.substr(dot + 1);
}

// The hooks are kept in the window layer, once in the process: this file is
// linked into the program and into the control's library.
void VgSetSaveFileHook(VcSaveFileHook hook) {
    if (!hook) {
        dvui::DvSaveFileHookSlot() = nullptr;
        return;
    }
    // Only the path and the filter index pass through the slot. An extension set by the hook is
    // dropped, and VgAskSaveFile works it out from the path.
    dvui::DvSaveFileHookSlot() = [hook = std::move(hook)](const std::string& filter,
                                                          std::string* path, int* index) {
        VcSaveChoice choice;
        if (!hook(filter, &choice))
            return false;
        *path = choice.path;
        *index = choice.filterIndex;
        return true;
    };
}

bool VgAskSaveFile(dvui::DvWnd* parent, const std::string& filter, const std::string& defaultExt,
                   VcSaveChoice* choice, const std::string& folder) {
    if (!choice)
        return false;
    *choice = VcSaveChoice{};
    if (const dvui::DvSaveFileHook& hook = dvui::DvSaveFileHookSlot()) {
        // An empty path counts as cancelled, even if the hook answered true.
        if (!hook(filter, &choice->path, &choice->filterIndex) || choice->path.empty())
            return false;
        Finish(defaultExt, choice);
        return true;
    }
    if (dvui::DvIsHeadless())
        return false;
    QFileDialog dialog(parent ? dvui::DvFrameWidget(parent) : nullptr, QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList names = NameFilters(filter);
    dialog.setNameFilters(names);
    if (!folder.empty())
        dialog.setDirectory(QString::fromStdString(folder));
    // Qt adds this suffix before it asks about an existing file, so the question is about the
    // final name.
    if (!defaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(defaultExt));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    choice->path = dialog.selectedFiles().first().toStdString();
    // The position in the list, made to count from 1: the third filter is found at 2 and gives 3.
    // A filter that is not found gives -1 and so 0, which is raised to 1.
    choice->filterIndex = static_cast<int>(names.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice->filterIndex < 1)
        choice->filterIndex = 1;
    Finish(defaultExt, choice);
    return true;
}

void VgSetOpenFilesHook(VcOpenFilesHook hook) {
    if (!hook) {
        dvui::DvOpenFilesHookSlot() = nullptr;
        return;
    }
    dvui::DvOpenFilesHookSlot() = [hook = std::move(hook)](const std::string& filter,
                                                           std::vector<std::string>* paths,
                                                           bool* separate) {
        VcOpenChoice choice;
        if (!hook(filter, &choice))
            return false;
        *paths = std::move(choice.paths);
        *separate = choice.separateWindows;
        return true;
    };
}

bool VgAskOpenFiles(dvui::DvWnd* parent, const std::string& filter, const std::string& title,
                    VcOpenChoice* choice) {
    if (!choice)
        return false;
    *choice = VcOpenChoice{};
    if (const dvui::DvOpenFilesHook& hook = dvui::DvOpenFilesHookSlot())
        return hook(filter, &choice->paths, &choice->separateWindows) && !choice->paths.empty();
    if (dvui::DvIsHeadless())
        return false;
    QFileDialog dialog(parent ? dvui::DvFrameWidget(parent) : nullptr,
                       QString::fromStdString(title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(NameFilters(filter));
    auto* box = new QCheckBox(QStringLiteral("Open in new window"), &dialog);
    // The tick goes straight into the caller's choice, which therefore has to outlive the dialog.
    QObject::connect(box, &QCheckBox::toggled, [choice](bool on) { choice->separateWindows = on; });
    // The box goes in a new last row across all columns of Qt's own layout. The native dialog has
    // no such layout, hence the option above.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(box, grid->rowCount(), 0, 1, -1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (const QString& f : dialog.selectedFiles())
        choice->paths.push_back(f.toStdString());
    return !choice->paths.empty();
}
