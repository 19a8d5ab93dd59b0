/*
 * Keeps the program's settings object, vgGVariable, and takes it through its life: defaults, then
 * the settings file, then saving and release. The colour lookup keeps a hash index beside the
 * colour table, published through an atomic pointer so that drawing threads can go on reading
 * while a new one is put in place; code that changes the table has to call VgColorTableChanged
 * afterwards. The rest looks up apertures in a list and asks the machine which viewers are
 * installed and what a registry value holds.
 */
#include "corvane/VgGVariable.h"
#include "corvane/VgSettingsSave.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <vector>
#include <mutex>
#include <memory>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dvplatform/DvKeyStore.h"
#include "dvplatform/DvModule.h"
#include "dvplatform/DvPaths.h"
#include "dvplatform/DvProcess.h"

#include "corvane/VgMessage.h"
#include "corvane/VgVectorFont.h"
#include "VgColorTable.h"
#include "VgInitFile.h"
#include "VgResource.h"

VS_GVARIABLE vgGVariable;

// The colour table starts as the default one, so that a host that never
// reads the settings (a test, a tool) gives colour indexes their colours.
VS_GVARIABLE::VS_GVARIABLE() {
    std::memcpy(colorTable, kAciColors, sizeof colorTable);
}

VS_GVARIABLE::~VS_GVARIABLE() {
    // Whatever WriteInitFile did not release goes now, so nothing is left
    // behind unreachable.
    VgReleaseSettingsLists(*this);
}

namespace {

std::string ResourceText(unsigned id) {
    char text[260];
    // A missing text becomes an empty string, which atoi turns into 0 for charSet, encodingHtml
    // and language below.
    return VgLoadResourceString(id, text, sizeof text) ? text : "";
}

void DefaultFont(VS_FONTINFO& font, const std::string& face, std::int16_t language,
                 DvColorRef color) {
    // Clears the whole structure, so fields not named below are zero; the name and numbers have to
    // be filled in after it.
    std::memset(&font, 0, sizeof font);
    VgCopyField(font.faceName, sizeof font.faceName, face);
    font.height = -13;
    font.charSet = language == 0 ? 129 : (language == 1 || language == 4) ? 0 : 128;
    font.color = color;
    font.size = 10;
}

} // namespace

short InitGlobalVar1(dvp::DvModule module) {
    VS_GVARIABLE& g = vgGVariable;
    // A repeated call may find lists from the last one in g, so they are released before the
    // defaults go in.
    VgReleaseSettingsLists(g);

    g.programValue[0] = g.programValue[1] = 0;
    g.officeMode = 0;
    g.programNumber = 0;
    g.backColor = 0x660000;
    g.entityColor = 0xFFFFFF;
    g.blackWhite = 2;
    g.messageMode = 0;
    g.zoomRatio[0] = 1.1;
    g.zoomRatio[1] = 0.9;
    g.zoomRatio[2] = 0.25;
    g.printBlack = 0;
    g.conference = 0;
    g.markupWidth = 1;
    g.markupPath[0] = '\0';
    g.programText[0] = '\0';
    g.hpglPenWidth = 0;
    g.usePenWidth = 0;
    for (auto& flag : g.programFlag)
        flag = 1;
    g.appPath[0] = '\0';
    g.vectorFontPath[0] = '\0';
    g.softwareBuffering = 1;
    g.igesReadByMemCopy = 0;
    g.igesWriteGroup = 1;
    g.eventRecursive = 0;
    g.regenAll = 0;
    g.tolerance = 1e-6;
    g.acisScale = 1000.0;
    g.gerberIntegers = 0;
    g.gerberDecimal = 0;
    g.animation = 1;
    g.printPenText[0] = '\0';
    g.printPensOn = 0;
    for (double& w : g.printPenWidth)
        w = 0.0;
    for (auto& used : g.colorUsed)
        used = 0;
    g.printerPixelsPerMM = 0.0;
    g.nextEntityId = 1;
    g.angularStep = M_PI / 9.0;
    g.userName[0] = '\0';
    // Office documents are shown by the office suite where one is installed
    // (the flags go when it is not); PDF files by the program's own reader.
    g.acrobat = 0;
    g.msWord = g.msExcel = g.msPowerPoint = 1;
    g.scanUi = 1;
    g.aliasSetting[0] = g.aliasSetting[1] = g.aliasSetting[2] = 0;
    g.render3D = 1;
    g.collaboration = 0;
    g.reloadFlag = 0;
    for (VcString& s : g.programString)
        s.Empty();

    // Paths: the module's folder is the application directory.
    std::string file = module ? dvp::ModuleFileName(module)
                              : dvp::ModuleFileNameOf(reinterpret_cast<const void*>(&InitGlobalVar1));
    VgCopyField(g.moduleFileName, sizeof g.moduleFileName, file);
    auto slash = file.rfind('/');
    // /opt/app/bin/k.so gives /opt/app/bin, /k.so gives / and a bare k.so gives a dot, so appDir
    // is never empty.
    std::string appDir = slash == std::string::npos ? std::string(".")
                         : slash == 0                ? std::string("/")
                                                     : file.substr(0, slash);
    VgCopyField(g.appDirectory, sizeof g.appDirectory, appDir);
    std::string temp = dvp::TempDirectory();
    VgCopyField(g.tempDirectory, sizeof g.tempDirectory, temp.empty() ? appDir + "/" : temp);
    auto parent = appDir.rfind('/');
    // The font folder stands beside the application folder: /opt/app/bin leads to /opt/app/font. A
    // lone dot has no slash and gives ./font.
    std::string fontDir =
        (parent == std::string::npos ? appDir : appDir.substr(0, parent)) + "/font";
    VgCopyField(g.fontDirectory, sizeof g.fontDirectory, fontDir);
    // The ending slash is needed, because the default font's name is put straight behind it.
    std::string acad = fontDir + "/acadfont/";
    VgCopyField(g.acadFontPath, sizeof g.acadFontPath, acad);
    VgCopyField(g.acadXrefPath, sizeof g.acadXrefPath, acad);

    // Defaults that come from the resource library.
    VgCopyField(g.acadDefaultFont, sizeof g.acadDefaultFont, acad + ResourceText(62879));
    g.charSet = static_cast<std::int16_t>(std::atoi(ResourceText(62881).c_str()));
    g.encodingHtml = static_cast<std::int16_t>(std::atoi(ResourceText(62882).c_str()));
    g.language = static_cast<std::int16_t>(std::atoi(ResourceText(62883).c_str()));
    std::string face = ResourceText(62884);
    g.docFont = face.c_str();

    std::memcpy(g.colorTable, kAciColors, sizeof g.colorTable);
    // Has to follow the copy, since the new index is built from the table as it stands.
    VgColorTableChanged();
    g.markupColor = g.colorTable[1];
    DefaultFont(g.markupTextFont, face, g.language, 0x0000FF);
    DefaultFont(g.markupDimFont, face, g.language, 0xFF00FF);

    static const DvColorRef kPens[17] = {0x00FF00, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x0080FF, 0xFF0000,
                                         0xFF00FF, 0x808080, 0x0000FF, 0x800080, 0xFFFFFF, 0x000000,
                                         0xFF8000, 0x804000, 0x800000, 0x008000, 0x008080};
    for (int i = 0; i < 17; ++i) {
        g.penColor[i] = kPens[i];
        g.penWidth[i] = 0.0;
    }
    VgInitVectorFont();
    return 0;
}

// VgSaveInitFile puts the same path together for itself, so a change here has to be made there
// too, or saved settings would not be found again.
VcString VgInitFilePath() { return VcString((dvp::ConfigDirectory() + "/dravelin.ini").c_str()); }

void LoadInitFile(dvp::DvModule module) {
    // Goes first for two reasons: it sets appDirectory, from which the shipped path is made, and
    // it would overwrite the file's values if it came later.
    InitGlobalVar1(module);
    // The user's copy wins; the application directory's file (which may lie
    // in a folder the user cannot write) serves until the user has one.
    std::string user = VgInitFilePath().GetString();
    std::string shipped = std::string(vgGVariable.appDirectory) + "/dravelin.ini";
    std::FILE* f = std::fopen(user.c_str(), "rb");
    if (!f)
        f = std::fopen(shipped.c_str(), "rb");
    if (!f) {
        VgClearUninstalledOffice(vgGVariable);
        return;
    }
    VgReadInitFile(vgGVariable, f);
    std::fclose(f);
}

std::int32_t vgDwgFontOption = 0;

short VgSaveInitFile() {
    std::string dir = dvp::ConfigDirectory();
    short result = 0;
    std::string error;
    // When the folder cannot be made, the write is not tried and error stays empty; the message
    // below uses that to choose its reason.
    if (!dvp::MakeDirectories(dir) ||
        !VgWriteInitFileTo(vgGVariable, dir + "/dravelin.ini", error)) {
        VcString text;
        text.Format("The settings file %s/dravelin.ini cannot be written: %s", dir.c_str(),
                    error.empty() ? "the folder cannot be created" : error.c_str());
        VgMessageBox(const_cast<char*>(text.GetString()));
        result = 1;
    }
    return result;
}

// Releases the lists even when the save failed, so it belongs where they are no longer needed.
// VgSaveInitFile alone saves and keeps them.
short WriteInitFile() {
    const short result = VgSaveInitFile();
    VgReleaseSettingsLists(vgGVariable);
    return result;
}

namespace {

// Colour to first index, open addressing over four times the table's
// entries, so a lookup probes a slot or two.
struct ColourIndex {
    // The 256 colours fill at most a quarter of the slots, so a probe is bound to reach a free
    // slot and end. The count is tied to the shift in Slot.
    static constexpr unsigned kSlots = 1024;
    DvColorRef colour[kSlots]{};
    // -1 marks a free slot. A colour value of 0 could not do so, as it is a colour too.
    std::int16_t id[kSlots];
    ColourIndex() { std::fill(std::begin(id), std::end(id), std::int16_t(-1)); }
    // Keeps the top 10 bits of a 32-bit product, a number from 0 to 1023 to match kSlots. Colour 0
    // goes to slot 0, colour 1 to 632 and colour 2 to 241, so neighbours are spread out.
    static unsigned Slot(DvColorRef c) { return (std::uint32_t(c) * 2654435761u) >> 22; }
};

// Every index made stays here to the end: a drawing thread may still be
// reading one that was replaced.
std::mutex keptIndicesLock;
std::vector<std::unique_ptr<ColourIndex>> keptIndices;

ColourIndex* BuildColourIndex() {
    auto made = std::make_unique<ColourIndex>();
    ColourIndex* index = made.get();
    {
        // The lock guards the vector alone. The index is filled outside it, since no other thread
        // has its address until the caller publishes it, and growth of the vector moves the
        // pointer, not the object.
        std::lock_guard<std::mutex> hold(keptIndicesLock);
        keptIndices.push_back(std::move(made));
    }
    for (int i = 0; i < 256; ++i) {
        const DvColorRef c = vgGVariable.colorTable[i];
        unsigned s = ColourIndex::Slot(c);
        // Passes slots held by other colours and stops at the same colour or a free slot. A colour
        // already there keeps its id, so one that stands at 7 and 15 gives 7, as in LinearColorID.
        while (index->id[s] >= 0 && index->colour[s] != c)
            s = (s + 1) % ColourIndex::kSlots;
        if (index->id[s] < 0) {
            index->colour[s] = c;
            index->id[s] = std::int16_t(i);
        }
    }
    return index;
}

std::atomic<ColourIndex*> colourIndex{nullptr};

int LinearColorID(DvColorRef c) {
    for (int i = 0; i < 256; ++i)
        if (vgGVariable.colorTable[i] == c)
            return i;
    return 254;
}

} // namespace

void VgColorTableChanged() {
    // The release store pairs with the acquire load in GetColorID: a thread that sees the new
    // pointer also sees its slots filled.
    colourIndex.store(BuildColourIndex(), std::memory_order_release);
}

int GetColorID(DvColorRef c) {
    ColourIndex* index = colourIndex.load(std::memory_order_acquire);
    if (!index) {
        ColourIndex* made = BuildColourIndex();
        // Two threads may both find null and build. For the later one the exchange fails and puts
        // the winner's pointer into index, while its own stays unused in keptIndices. On success
        // index still holds null, hence the assignment.
        if (colourIndex.compare_exchange_strong(index, made, std::memory_order_acq_rel))
            index = made;
    }
    for (unsigned s = ColourIndex::Slot(c);; s = (s + 1) % ColourIndex::kSlots) {
        if (index->id[s] < 0)
            return 254;
        if (index->colour[s] == c) {
            const int id = index->id[s];
            // A table changed without a new index: look it up the long way.
            return vgGVariable.colorTable[id] == c ? id : LinearColorID(c);
        }
    }
}

// Returns the first entry with the number, or null when there is none. The result points at the
// list's own entry, so it is good just as long as that entry is.
VS_GBR_APER* VgListLookUpGbrAper(VcList* list, int number) {
    if (!list)
        return nullptr;
    auto pos = list->GetHeadPosition();
    while (pos) {
        auto* aper = static_cast<VS_GBR_APER*>(list->GetNext(pos));
        if (aper && aper->number == number)
            return aper;
    }
    return nullptr;
}

namespace {

bool FileExists(const std::string& path) {
    struct stat st{};
    return stat(dvp::NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The office suite that shows word processor, spreadsheet and presentation
// files here: LibreOffice's program on the search path.
bool OfficeSuiteInstalled() {
    return !dvp::FindProgram("soffice", {}).empty();
}

bool ProgramIn(const char* key, const char* value, const char* program) {
    std::string dir;
    if (!dvp::ReadKeyString(dvp::KeyRoot::LocalMachine, key, value, dir) || dir.empty())
        return false;
    if (dir.back() == '\\' || dir.back() == '/')
        dir.pop_back();
    return FileExists(dir + "\\" + program);
}

} // namespace

int GetInstallInform(short application) {
    switch (application) {
    case 0: {
        std::string command;
        if (!dvp::ReadKeyString(dvp::KeyRoot::LocalMachine,
                                "SOFTWARE\\Classes\\Applications\\AcroRd32.exe\\shell\\open\\command",
                                "", command))
            return 0;
        if (!command.empty() && command[0] == '"')
            command.erase(0, 1);
        // The search runs on a lower-case copy so that .EXE is found too, while the path tested
        // keeps its letters. A command of "C:\Reader\AcroRd32.exe" "%1" loses its first quote, and
        // the cut after .exe leaves C:\Reader\AcroRd32.exe.
        std::string lower = command;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto exe = lower.find(".exe");
        if (exe == std::string::npos)
            return 0;
        return FileExists(command.substr(0, exe + 4)) ? 1 : 0;
    }
    case 1:
        // The tests stop at the first success, so the registry is not read when the office suite
        // is found.
        return OfficeSuiteInstalled() ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\9.0\\Word\\InstallRoot", "Path",
                         "winWord.EXE") ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\8.0\\Word\\InstallRoot", "Path",
                         "winWord.EXE") ||
               ProgramIn("Software\\Microsoft\\Word Viewer\\8.0\\Options", "PROGRAMDIR",
                         "WORDVIEW.EXE");
    case 2:
        return OfficeSuiteInstalled() ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\9.0\\Excel\\InstallRoot", "Path",
                         "EXCEL.EXE") ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\8.0\\Excel\\InstallRoot", "Path",
                         "EXCEL.EXE") ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\8.0\\Excel\\Viewer", "", "XLVIew.EXE");
    case 3:
        return OfficeSuiteInstalled() ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\9.0\\PowerPoint\\InstallRoot", "Path",
                         "PowerPnt.EXE") ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\8.0\\PowerPoint\\InstallRoot", "Path",
                         "PowerPnt.EXE") ||
               ProgramIn("SOFTWARE\\Microsoft\\Office\\8.0\\PowerPoint\\Viewer\\8.0", "",
                         "PPTVIEW.EXE");
    default:
        return 0;
    }
}

// Returns 0 on success and 1 on failure, with value then left as it was. The caller's buffer must
// have room for 256 bytes, the size passed on below.
short VgGetRegPath(const char* name, char* value) {
    std::string text;
    if (!name || !value ||
        !dvp::ReadKeyString(dvp::KeyRoot::LocalMachine, "SOFTWARE\\KVT\\Dravelin\\4.0\\EnvPath",
                            name, text))
        return 1;
    VgCopyField(value, 256, text);
    return 0;
}
