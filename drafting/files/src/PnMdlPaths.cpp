/*
 * Turns the paths stored in model files into files on this system and back, and does the same for
 * line types and their stored codes. Going out, folders are replaced by a fixed prefix and the
 * extension is changed; coming in, the name is checked and put under the folder the GUI manager
 * gives. GfLoadExternalModel loads such a file into its own model, which it makes current
 * meanwhile because the line type lookup goes through the current model.
 */
#include <algorithm>

#include "PnMdlSections.h"
#include "pnfiling/PnMdlFile.h"
#include "pnstore/PnDbLinetypeTable.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnSystem.h"

namespace {

const std::string kPartPrefix = "/Pelorian2/mdl/";
const std::string kLibPrefix = "/Pelorian2/lib/";

// Files written on other systems separate folders with backslashes.
std::string AfterLastSeparator(const std::string& path) {
    const std::size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// A name from a file stays inside the folder it is put under: no "..",
// no "." and no empty component (which would make it absolute).
bool StaysInside(const std::string& relative) {
    // Splits at forward slashes alone, so callers turn backslashes round or cut the folders off
    // first.
    if (relative.empty())
        return false;
    std::size_t start = 0;
    // Running up to and including the size makes a trailing slash count as an empty last
    // component, so "a/" is refused just as "a//b" is.
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string::npos)
            end = relative.size();
        const std::string part = relative.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

// With an empty folder the name is returned alone, as a relative path.
std::string JoinFolder(std::string folder, const std::string& name) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder + name;
}

} // namespace

std::string GfExternPartStoredPath(const std::string& definitionPath) {
    std::string stored = kPartPrefix + AfterLastSeparator(definitionPath);
    // "/w/bolt.mdw" is stored as the prefix plus "bolt.mdl". What follows the first ".mdw" is cut
    // off, and a name with neither extension gets ".mdl" added.
    if (const std::size_t at = stored.find(".mdw"); at != std::string::npos)
        stored = stored.substr(0, at) + ".mdl";
    else if (stored.find(".mdl") == std::string::npos)
        stored += ".mdl";
    return stored;
}

std::string GfExternPartFile(const std::string& storedPath) {
    const std::string name = AfterLastSeparator(storedPath);
    // The empty result is what LoadExternal treats as a missing file.
    if (!StaysInside(name))
        return std::string();
    return JoinFolder(gpGUIManager ? gpGUIManager->GetMdwPath() : std::string(), name);
}

// Rewrites the path in place. Under a symbol folder "/s", "/s/el/a.sym" keeps its subfolder and
// becomes the prefix plus "el/a.lib"; a path elsewhere keeps just its file name.
void GfSymLibStoredName(std::string& libraryPath) {
    std::string stored = kLibPrefix;
    const std::string folder = gpGUIManager ? gpGUIManager->GetSymPath() : std::string();
    if (!folder.empty() && libraryPath.find(folder) != std::string::npos &&
        libraryPath.size() > folder.size()) {
        std::string rest = libraryPath.substr(libraryPath.find(folder) + folder.size());
        if (!rest.empty() && (rest.front() == '/' || rest.front() == '\\'))
            rest.erase(0, 1);
        std::replace(rest.begin(), rest.end(), '\\', '/');
        stored += rest;
    } else {
        stored += AfterLastSeparator(libraryPath);
    }
    if (const std::size_t at = stored.find(".sym"); at != std::string::npos)
        stored = stored.substr(0, at) + ".lib";
    else if (stored.find(".lib") == std::string::npos)
        stored += ".lib";
    libraryPath = stored;
}

std::string GfSymLibFile(const std::string& storedName) {
    std::string relative;
    // 15 is the length of kLibPrefix, so what is left is the path relative to the symbol folder.
    // Other names are cut down to their last component.
    if (storedName.find("/Pelorian2/lib") != std::string::npos && storedName.size() > 15) {
        relative = storedName.substr(15);
        std::replace(relative.begin(), relative.end(), '\\', '/');
    } else {
        relative = AfterLastSeparator(storedName);
    }
    if (!StaysInside(relative))
        return std::string();
    std::string path =
        JoinFolder(gpGUIManager ? gpGUIManager->GetSymPath() : std::string(), relative);
    // For file kind 110 the name stays as stored; otherwise "el/a.lib" is looked for as
    // "el/a.sym".
    if (GfMdlHost().fileKind != 110) {
        if (const std::size_t at = path.find(".lib"); at != std::string::npos)
            path = path.substr(0, at);
        path += ".sym";
    }
    return path;
}

PnDbModel* GfLoadExternalModel(const std::string& file, short& result) {
    result = kMdlFailed;
    PnDbModel* part = gpDbSystem->CreateExternalPart(file, 1);
    if (!part)
        return nullptr;
    // The nested load has to see the new model as current, or GfLinetypeFromCode would hand it
    // line types of the outer model. The earlier one is put back whatever the result.
    PnDbModel* remembered = gpDbSystem->CurModel();
    gpDbSystem->SetCurModel(part);
    result = GfLoadModel(file, part);
    gpDbSystem->SetCurModel(remembered);
    return part;
}

extern "C" PnDbModel* GfLoadExternalPart(const char* path) {
    // A file that does not read still gives its (empty) model.
    short result = kMdlFailed;
    return GfLoadExternalModel(path ? path : "", result);
}

PnDbLinetypeTableRecord* GfLinetypeFromCode(std::int16_t code) {
    PnDbModel* model = gpDbSystem ? gpDbSystem->CurModel() : nullptr;
    PnDbLinetypeTable* table = model ? model->LineTypeTable() : nullptr;
    if (!table)
        return nullptr;
    // Codes without a name of their own, 0 and 4 among them, give the solid line.
    const char* name = code == 1   ? "_DASH"
                       : code == 2 ? "_DOTCENTER"
                       : code == 3 ? "_PHANTOM"
                                   : "SOLID";
    return static_cast<PnDbLinetypeTableRecord*>(table->GetAt(name));
}

std::int16_t GfCodeFromLinetype(const PnDbLinetypeTableRecord* linetype) {
    // Entity attributes put the markers -1 and -2 where a line type would be.
    const auto marker = reinterpret_cast<std::intptr_t>(linetype);
    // The markers are not real addresses, so they must be sorted out before the name is read.
    if (!linetype || marker == -1 || marker == -2)
        return 0;
    const std::string& name = linetype->Name();
    if (name == "_DASH")
        return 1;
    if (name == "_DOTCENTER")
        return 2;
    if (name == "_PHANTOM")
        return 3;
    const int dashes = linetype->Dashes() ? linetype->Dashes()->GetSize() : 0;
    // A line type under another name is matched by its number of dash entries: 2, 4 or 6 give
    // codes 1, 2 or 3, and other counts are stored as solid.
    return dashes == 2 ? 1 : dashes == 4 ? 2 : dashes == 6 ? 3 : 0;
}
