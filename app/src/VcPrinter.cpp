#include "VcPrinter.h"

#include <QtWidgets/QFileDialog>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "dvplatform/DvPaths.h"

#include "corvane/VcFile.h"
#include "corvane/VgUtil.h"

#include "dvui/DvApp.h"
#include "dvui/DvQt.h"
#include "VcView.h"

namespace {

struct PaperSize {
    short code;
    double width;
    double height;
};

constexpr PaperSize kPapers[] = {
    {1, 215.9, 279.4},   {2, 215.9, 279.4},   {3, 279.4, 431.8},  {4, 431.8, 279.4},
    {5, 215.9, 355.6},   {6, 139.7, 215.9},   {7, 184.15, 266.7}, {8, 297.0, 420.0},
    {9, 210.0, 297.0},   {10, 210.0, 297.0},  {11, 148.0, 210.0}, {12, 257.0, 364.0},
    {13, 182.0, 257.0},  {14, 215.9, 330.2},  {15, 215.0, 275.0}, {16, 254.0, 355.6},
    {17, 279.4, 431.8},  {18, 215.9, 279.4},  {19, 98.4, 225.4},  {20, 104.8, 241.3},
    {21, 114.3, 263.5},  {22, 120.65, 279.4}, {23, 127.0, 292.1}, {24, 431.8, 558.8},
    {25, 558.8, 863.6},  {26, 863.6, 1117.6}, {27, 110.0, 220.0}, {28, 162.0, 229.0},
    {29, 324.0, 458.0},  {30, 229.0, 324.0},  {31, 114.0, 162.0}, {32, 114.0, 229.0},
    {33, 250.0, 353.0},  {34, 176.0, 250.0},  {35, 176.0, 125.0}, {36, 110.0, 230.0},
    {37, 98.425, 190.5}, {38, 92.075, 165.1}, {39, 377.8, 279.4}, {40, 215.9, 304.8},
    {41, 215.9, 330.2},
};

bool EndsWithPdf(const char* name) {
    size_t n = std::strlen(name);
    if (n < 5)
        return false;
    const char* ext = name + n - 4;
    return ext[0] == '.' && std::tolower(static_cast<unsigned char>(ext[1])) == 'p' &&
           std::tolower(static_cast<unsigned char>(ext[2])) == 'd' &&
           std::tolower(static_cast<unsigned char>(ext[3])) == 'f';
}

// "<document name>.pdf" in the current folder.
std::string DefaultOutput(const VcView& view) {
    return VgDefaultPrintFile(view, dvp::CurrentDirectory());
}

std::string ErrnoText() {
    return std::strerror(errno);
}

} // namespace

std::string VgDefaultPrintFile(const VcView& view, const std::string& folder) {
    std::string name = "dravelin";
    if (auto* doc = static_cast<VcFile*>(view.model.files.GetHead())) {
        char base[VD_FILENAME_SIZE] = {};
        char stem[VD_FILENAME_SIZE] = {};
        if (VgGetFileName(doc->path.GetString(), base) == 0 && base[0]) {
            VgGetFileNameExceptExtension(base, stem);
            if (stem[0])
                name = stem;
        }
    }
    return folder + "/" + name + ".pdf";
}

bool VgPrinterNamesFile(const std::string& name) {
    return EndsWithPdf(name.c_str()) || name.find('/') != std::string::npos;
}

VgReplacement::~VgReplacement() {
    if (!temp_.empty())
        ::unlink(temp_.c_str());
}

bool VgReplacement::Begin(const std::string& target, std::string* why) {
    std::error_code ec;
    std::filesystem::path place(target);
    // Through a link to the file it names.
    if (std::filesystem::is_symlink(place, ec)) {
        std::filesystem::path named = std::filesystem::read_symlink(place, ec);
        if (!ec)
            place = named.is_absolute() ? named : place.parent_path() / named;
    }
    struct stat st {};
    const bool exists = ::stat(place.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        *why = "it is not a file";
        return false;
    }
    // Read-only for everyone counts even for a user the system lets write.
    if (exists && (::access(place.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)) {
        *why = "it may not be written (read-only)";
        return false;
    }
    std::filesystem::path folder = place.parent_path();
    if (folder.empty())
        folder = ".";
    std::string name = (folder / ("." + place.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        *why = "its folder cannot be written: " + ErrnoText();
        return false;
    }
    // A new file gets the permissions files get here; a replaced one keeps
    // its own.
    mode_t mode = 0;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    ::close(fd);
    target_ = place.string();
    temp_ = name;
    return true;
}

bool VgReplacement::Commit(std::string* why) {
    if (temp_.empty()) {
        *why = "nothing was written";
        return false;
    }
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        *why = ErrnoText();
        return false;
    }
    temp_.clear();
    return true;
}

void VgPaperSize(short code, double* widthMM, double* heightMM) {
    *widthMM = 210.0;
    *heightMM = 297.0;
    for (const PaperSize& p : kPapers)
        if (p.code == code) {
            *widthMM = p.width;
            *heightMM = p.height;
        }
}

bool VgChoosePrintOutput(const VcView& view, bool direct, VgPrintJob* job) {
    VgPaperSize(view.printPaper, &job->widthMM, &job->heightMM);
    bool landscape = view.printOrientation != 0 && view.printOrientation != 1;
    if (landscape != (job->widthMM > job->heightMM))
        std::swap(job->widthMM, job->heightMM);
    if (view.printOutputPath[0]) {
        job->path = view.printOutputPath;
        return true;
    }
    if (direct) {
        job->path = VgPrinterNamesFile(view.printerName) ? view.printerName : DefaultOutput(view);
        return true;
    }
    if (dvui::DvIsHeadless())
        return false;
    QString chosen = QFileDialog::getSaveFileName(
        dvui::DvFrameWidget(&view), QStringLiteral("Print"),
        QString::fromStdString(DefaultOutput(view)), QStringLiteral("PDF (*.pdf)"));
    if (chosen.isEmpty())
        return false;
    job->path = chosen.toStdString();
    return true;
}
