// The bodies of the default interfaces that the database itself needs: the
// vector fonts, and the files a drawing names looked for and read. The
// default file interface, which reads symbol libraries and external parts
// into models, comes with the models.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>
#include <filesystem>
#include <system_error>

#include "dvplatform/DvPaths.h"
#include "pnstore/PnDbSymbolTable.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnDbSystemModelLink.h"
#include "pnstore/PnHostFiles.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFontNames.h"

namespace {

constexpr const char* kBuiltInFonts[] = {
    "KORdansun.vf", "KORgothic.vf", "KORmyungjo.vf", "JAPdansun.vf", "fastV.vf",
    "blockC.vf",    "blockV.vf",    "fastC.vf",      "stickC.vf",    "stickV.vf",
    "tromanV.vf",   "userC.vf",     "fcsV.vf"};

// Double-byte fonts (Korean and Japanese) go to the second row.
short IsDoubleByte(const std::string& name) {
    // A name shorter than three characters is taken whole by substr, so it needs no test of its
    // own.
    const std::string head = name.substr(0, 3);
    return GfSameRecordName(head, "KOR") || GfSameRecordName(head, "JAP") ? 1 : 0;
}

// Gives the index just after the last separator, or 0 if there is none: "C:\sym\a.vf" gives 7. A
// slash is looked for only when the path has no backslash.
std::size_t BaseNameAt(const std::string& path) {
    std::size_t cut = path.rfind('\\');
    if (cut == std::string::npos)
        cut = path.rfind('/');
    return cut == std::string::npos ? 0 : cut + 1;
}

// Directories are refused first, because access can grant reading on them too.
bool Readable(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return ::access(path.c_str(), R_OK) == 0;
}

// Stricter on the kind of file than Readable but silent on permission. The error code keeps a
// failed look-up from throwing.
bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_regular_file(p, ec);
}

} // namespace

// Enters the built-in names first and the folder's files after them, and returns how many were
// accepted. A negative answer from GfEnterVectorFont counts as a refusal.
int PnProxyGUIManager::InitFont() {
    int entered = 0;
    for (const char* name : kBuiltInFonts)
        if (GfEnterVectorFont(name, IsDoubleByte(name)) >= 0)
            ++entered;
    // The folder is listed by its path: the current folder stays as it is.
    const std::string folder = gpGUIManager ? gpGUIManager->GetFntPath() : std::string();
    std::vector<std::string> found;
    std::error_code ec;
    // A missing or unreadable folder sets ec, which ends the loop without an exception and leaves
    // only the built-in fonts.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        std::string ext = p.extension().string();
        if (GfSameRecordName(ext, ".vf") && IsFile(p))
            found.push_back(p.filename().string());
    }
    // Directory order is unspecified; sorting makes the order of entry the same on each run.
    std::sort(found.begin(), found.end());
    for (const std::string& name : found) {
        if (GfEnterVectorFont(name, IsDoubleByte(name)) >= 0)
            ++entered;
        else
            GfTrace("the vector font " + name + " is not loaded: the font table is full");
    }
    if (gp)
        gp->m_nMaxEngFont = gvMaxENGFont - 1;
    return entered;
}

// Rewrites fileName to the first readable candidate and leaves it untouched if none is found. The
// order is the referring folder, the current folder, the symbol path, then the folders of the user
// path.
void GfGetExistFileName(const std::string& referencePath, std::string& fileName) {
    if (Readable(fileName))
        return;
    const std::string base = fileName.substr(BaseNameAt(fileName));
    if (base.empty())
        return;
    std::vector<std::string> candidates;
    // The referring model's folder; a reference without one is the prefix.
    const std::size_t folderEnd = BaseNameAt(referencePath);
    if (folderEnd || !referencePath.empty())
        candidates.push_back(referencePath.substr(0, folderEnd ? folderEnd : std::string::npos) +
                             base);
    std::vector<std::string> folders{dvp::CurrentDirectory()};
    if (gpGUIManager) {
        folders.push_back(gpGUIManager->GetSymPath());
        std::string userPath;
        if (gpGUIManager->GetRegistryValue(&userPath, "userpath"))
            for (std::size_t from = 0;;) {
                const std::size_t to = userPath.find(';', from);
                // For the last piece the length is larger than what is left, and substr cuts it at
                // the end. "a;;b" gives a, an empty piece and b; the empty one is skipped below.
                folders.push_back(userPath.substr(from, to - from));
                if (to == std::string::npos)
                    break;
                from = to + 1;
            }
    }
    for (const std::string& folder : folders)
        if (!folder.empty())
            candidates.push_back((std::filesystem::path(folder) / base).string());
    for (const std::string& c : candidates)
        if (Readable(c)) {
            fileName = c;
            return;
        }
}

std::string GfGetExistFileName(const std::string& path) {
    if (path.empty())
        return std::string();
    // Looked for as a file the current model refers to.
    const PnDbModel* m = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbSystemModelLink* link = GfSystemModelLink();
    std::string found = path;
    GfGetExistFileName(m && link ? link->FileName(m) : std::string(), found);
    // An unchanged path means that it was readable already or that nothing was found, so IsFile
    // decides between the path and an empty string.
    return found != path || IsFile(path) ? found : std::string();
}

short GfReadCompoundDrawing(const std::string& path, PnDbModel* model) {
    if (!gpDbSystem || !model)
        return 0;
    const PnListTemplate<PsFtypeCallBack*>& readers = gpDbSystem->FtypeCallBacks();
    for (POSITION p = readers.GetHeadPosition(); p;) {
        const PsFtypeCallBack* r = readers.GetNext(p);
        if (r && r->fileType == kPnCompoundFileType && r->load) {
            // Only the first matching reader is called. The 1 says that a reader was run, not that
            // the drawing was read well.
            r->load(path.c_str(), model);
            return 1;
        }
    }
    GfTrace(path + " is not read: no reader of compound drawings is registered");
    return 0;
}
