// The view's zip package and mail commands: the shown documents, and their
// markup files, packed into one archive that is saved where the user says
// or mailed from the temporary folder.
//
// Members are stored under the files' own names, without folders: the
// archive reads the same wherever it is unpacked, and no folder of the
// user's goes out with the mail. Two files of one name would overwrite one
// another in the archive, so such a package is refused. The archive is
// written beside its place and takes it only when complete: a failure
// leaves an earlier package as it was, and the user's files are only read.
#include "dravelin_view/VcView.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "dvplatform/DvMessageBox.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvProcess.h"

#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VgFileType.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMail.h"
#include "corvane/VgMessage.h"
#include "corvane/VgUtil.h"
#include "corvane/VgZip.h"

#include "dravelin_view/VcExportTarget.h"
#include "VcSaveDialog.h"
#include "VcViewDialogs.h"
#include "dravelin_view/VcViewKit.h"

using namespace dravelin::detail;

namespace {

// Info-ZIP's code for a file list it refuses.
constexpr short kRefusedList = 16;

std::string BaseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path abs = std::filesystem::absolute(path, ec);
    return ec ? path : abs.lexically_normal().string();
}

std::string MarkupPathOf(const VcFile* doc) {
    char stem[VD_FILENAME_SIZE] = {};
    const char* path = doc->path.GetString();
    if (!path || std::strlen(path) >= sizeof stem || VgGetFileNameExceptExtension(path, stem) != 0)
        return "";
    return std::string(stem) + ".mrk";
}

bool Readable(const std::string& path) {
    return !path.empty() && ::access(path.c_str(), R_OK) == 0;
}

// One file into the archive under its own name. The process's current
// folder is never changed for it: other threads (the plug-in loader among
// them) resolve relative paths against it while a package is made.
int Pack(const std::string& archive, const std::string& file, short append) {
    return VgMakeMailAs(archive.c_str(), file.c_str(), BaseName(file).c_str(), append);
}

// The desktop's mail client asks for the address itself; the sendmail
// program needs one from the view.
bool MailClientAsksAddress() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return ((x && *x) || (wayland && *wayland)) && !dvp::FindProgram("xdg-email").empty();
}

} // namespace

short VcView::SaveModifiedMarkups() {
    gl.WaitUntilDrawThread();
    if (!model.markup || model.markup->files.IsEmpty())
        return VD_MARKUP_KEPT;
    const std::string question = ResourceText(62716);
    std::vector<VcMarkupFile*> asked, declined;
    VgForEach<VcMarkupFile>(model.markup->files, [&](VcMarkupFile* file) {
        if (file && file->changed && file->document && !file->layers.IsEmpty())
            asked.push_back(file);
    });
    for (VcMarkupFile* file : asked) {
        std::string name;
        if (const char* path = file->document->path.GetString()) {
            char part[VD_FILENAME_SIZE] = {};
            name = std::strlen(path) < sizeof part && VgGetFileName(path, part) == 0 ? part : path;
        }
        const std::string text = "[" + name + "] " + question;
        // Each file is asked about in its turn; Cancel leaves everything.
        const int answer =
            VgAfxMessageBox(text.c_str(), dvp::MB_YESNOCANCEL | dvp::MB_ICONQUESTION);
        if (answer == dvp::IDCANCEL)
            return VD_MARKUP_CANCELLED;
        if (answer == dvp::IDYES) {
            file->SaveMarkupFile();
            file->changed = 0;
        } else {
            declined.push_back(file);
        }
    }
    for (VcMarkupFile* file : declined)
        DropMarkupFile(file);
    if (!declined.empty())
        Host().MarkupChanged();
    return declined.empty() ? VD_MARKUP_KEPT : VD_MARKUP_DROPPED;
}

short VcView::MakePackage(short includeMarkup, const char* zipPath) {
    if (!zipPath || !*zipPath)
        return 1;
    const std::string archive = Absolute(zipPath);
    // Each file once: a file shown twice is one member.
    std::vector<std::string> files;
    auto add = [&files](const std::string& f) {
        if (std::find(files.begin(), files.end(), f) == files.end())
            files.push_back(f);
    };
    for (const VcFile* doc : Documents(model))
        if ((doc->shown & 1) && doc->path.GetString())
            add(Absolute(doc->path.GetString()));
    const size_t documentCount = files.size();
    if (includeMarkup)
        for (const VcFile* doc : Documents(model))
            if (doc->shown & 1)
                if (std::string markup = MarkupPathOf(doc); Readable(markup))
                    add(Absolute(markup));
    if (documentCount == 0)
        return 0;
    // One name a member: a second file of the same name would replace the
    // first in the archive.
    std::map<std::string, std::string> byName;
    for (const std::string& f : files) {
        auto [at, added] = byName.emplace(BaseName(f), f);
        if (!added && at->second != f) {
            std::string text = "The package cannot hold both " + at->second + " and " + f +
                               ": the archive keeps one file of each name.";
            VgMessageBox(text.data());
            return kRefusedList;
        }
    }
    VcExportTarget target(archive, model);
    if (!target.Ready())
        return 15;
    const std::string temp = target.WriterPath();
    short append = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        const int code = Pack(temp, files[i], append);
        append = 1;
        // A markup file that cannot be packed does not stop the package.
        if (code != 0 && i < documentCount) {
            // The packer only answers for a file it cannot read.
            if (code == 12 || code == 18) {
                std::string text =
                    "The package was not made: the file " + files[i] + " cannot be read.";
                VgMessageBox(text.data());
            }
            return static_cast<short>(code);
        }
    }
    return target.Commit() ? 0 : 14;
}

void VcView::OnUpdateSendMail(dvui::DvCmdUI& ui) {
    ui.Enable(!model.files.IsEmpty() && linkedCount == 0);
}

void VcView::OnSaveZipPackage() {
    if (model.restricted) {
        VgMessageBox(62957u);
        return;
    }
    VcFile* first = FirstDocument(model);
    if (!first)
        return;
    VcSaveChoice choice;
    if (!VgAskSaveFile(this, vgSaveDVZType, "", &choice))
        return;
    std::string path = choice.path.substr(0, 259);
    bool named = false;
    if (!choice.extension.empty())
        for (const char* ext : {".dvz", ".DVZ", ".ZIP", ".zip"})
            named = named || path.find(ext) != std::string::npos;
    if (named) {
        if (FileExists(path) && !FreeForWriting(path)) {
            VgMessageBox(62896u);
            return;
        }
    } else {
        if (choice.filterIndex == 1)
            path += ".dvz";
        else if (choice.filterIndex == 2)
            path += ".zip";
        if (FileExists(path)) {
            if (!ConfirmReplace())
                return;
            if (!FreeForWriting(path)) {
                VgMessageBox(62896u);
                return;
            }
        }
    }
    if (!PathLengthOk(path))
        return;
    gl.WaitUntilDrawThread();
    // Cancel at the save prompt cancels the package.
    if (SaveModifiedMarkups() == VD_MARKUP_CANCELLED)
        return;
    if (MakePackage(1, path.c_str()) != 0)
        return;
    first->changed = 0;
    if (first->exportOnClose)
        if (dvui::DvWnd* frame = GetFrame())
            frame->PostMessage(dvui::WM_CLOSE);
}

void VcView::OnSendMail() {
    VcFile* first = FirstDocument(model);
    if (!first || !first->path.GetString())
        return;
    std::string name = BaseName(first->path.GetString());
    if (const size_t dot = name.rfind('.'); dot != std::string::npos)
        name.resize(dot);
    std::string folder = vgGVariable.tempDirectory;
    if (folder.empty())
        folder = dvp::TempDirectory();
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    const std::string archive = folder + name + ".dvz";
    const bool readable = Readable(first->path.GetString());
    const bool markupFile = Readable(MarkupPathOf(first));
    short include = 0;
    if ((readable && markupFile) || (model.markup && !model.markup->files.IsEmpty())) {
        char* question = VgMsg2Char(62729);
        const int answer =
            VgAfxMessageBox(question ? question : "", dvp::MB_YESNO | dvp::MB_ICONQUESTION);
        std::free(question);
        if (answer == dvp::IDYES) {
            if (SaveModifiedMarkups() == VD_MARKUP_CANCELLED)
                return;
            include = 1;
        }
    }
    if (MakePackage(include, archive.c_str()) == 0)
        MailPackage(this, archive.c_str());
}

short VcView::MailPackage(dvui::DvWnd* owner, const char* zipPath) {
    if (!zipPath || !*zipPath) {
        VgMessageBox(61666u);
        return 1;
    }
    std::string archive = zipPath;
    LHANDLE session = 0;
    if (VgOpenMail(owner, &session) == 0) {
        VgMessageBox(61665u);
        VgDeleteMail(archive.data());
        return 1;
    }
    std::string note = ResourceText(62730) + "\r\n" + ResourceText(62731);
    // Without a mail client of the desktop there is no compose window to
    // ask for the address: the view asks.
    const bool client = MailClientAsksAddress();
    std::string to;
    if (!client) {
        VcMailAddressDlg dialog;
        if (dialog.DoModal(owner) != dvp::IDOK) {
            VgCloseMail(owner, session);
            VgDeleteMail(archive.data());
            return 1;
        }
        to = dialog.address;
    }
    const bool failed = VgSendMail(owner, session, archive.data(), note.data(),
                                   to.empty() ? nullptr : to.data(), nullptr);
    VgCloseMail(owner, session);
    if (failed) {
        VgMessageBox(61664u);
        VgDeleteMail(archive.data());
        return 1;
    }
    // The desktop's client reads the attachment once the user sends the
    // mail, after this returns: the archive stays in the temporary folder.
    if (!client)
        VgDeleteMail(archive.data());
    return 0;
}

void VcView::RegisterPackageCommands() {
    OnCommand(ID_SAVE_ZIP_PACKAGE, [this] { OnSaveZipPackage(); });
    OnUpdate(ID_SAVE_ZIP_PACKAGE, [this](dvui::DvCmdUI& ui) { OnUpdateSaveZipPackage(ui); });
    OnCommand(ID_SEND_MAIL, [this] { OnSendMail(); });
    OnUpdate(ID_SEND_MAIL, [this](dvui::DvCmdUI& ui) { OnUpdateSendMail(ui); });
}
