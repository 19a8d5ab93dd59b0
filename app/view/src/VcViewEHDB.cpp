/*
 * Makes the view's tool objects by type number and passes the tools' requests for device contexts,
 * cursor, refresh and links on to the view. Methods that need the view test its pointer first, and
 * without one fall back to the base class, a fixed result or nothing. Links for the desktop take
 * one path: DesktopTarget decides what may open, VgOpenOnDesktop asks the user, and the current
 * opener gets the encoded address. The opener and the tick source are file-wide function pointers
 * that callers can replace; setting null brings the default back.
 */
#include "dravelin_view/VcViewEHDB.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QUrl>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dvplatform/DvMessageBox.h"

#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"

#include "dvui/DvApp.h"
#include "dvui/DvMessageBox.h"
#include "dravelin_view/VcCommandStates.h"
#include "VcEHMeasure.h"
#include "VcEHNavigate.h"
#include "VcEntityCompareDlg.h"
#include "VcOverviewDlg.h"
#include "VcEHPickTools.h"
#include "dravelin_view/VcView.h"

namespace {

// Question before a markup's link opens outside the viewer.
constexpr unsigned kOpenLinkQuestion = 62990;

// Milliseconds of a clock that never runs backwards, cut to 32 bits, so the count wraps to 0 after
// about 49.7 days. Take differences in uint32_t: from 4294967290 to 4 still gives 10.
uint32_t SteadyTicks() {
    using namespace std::chrono;
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

VgTickSource theTickSource = SteadyTicks;

bool DesktopOpen(const char* url) {
    return QDesktopServices::openUrl(QUrl(QString::fromUtf8(url)));
}

VgDesktopOpener theOpener = DesktopOpen;

// A null VcString and a null buffer both count as empty text. Inner blanks stay: in "  a b " the
// first kept index is 2 and the last 4, so 4 - 2 + 1 = 3 characters, "a b", are returned.
std::string Trimmed(const VcString* s) {
    std::string t = s && s->GetString() ? s->GetString() : "";
    const auto first = t.find_first_not_of(" \t\r\n");
    // Text of blanks only has no first character to keep; substr with npos as its start would
    // throw.
    if (first == std::string::npos)
        return {};
    return t.substr(first, t.find_last_not_of(" \t\r\n") - first + 1);
}

// Files the desktop would run (or install) rather than show: anything with
// an execute bit, and by name and by content whatever runs here or
// elsewhere (programs, scripts, launchers, shortcuts, archives of programs,
// packages).
bool IsProgram(const QFileInfo& file) {
    if (file.isExecutable())
        return true;
    static const char* const kExtensions[] = {
        "exe",        "com",         "bat",  "cmd", "msi", "msp", "msc",      "pif",
        "scr",        "cpl",         "lnk",  "url", "reg", "hta", "vbs",      "vbe",
        "js",         "jse",         "mjs",  "wsf", "wsh", "ps1", "psm1",     "jar",
        "jnlp",       "sh",          "bash", "zsh", "csh", "ksh", "fish",     "command",
        "tool",       "desktop",     "run",  "bin", "elf", "so",  "appimage", "flatpak",
        "flatpakref", "snap",        "deb",  "rpm", "py",  "pyw", "pyc",      "pl",
        "rb",         "php",         "lua",  "tcl", "apk", "app", "action",   "workflow",
        "scpt",       "applescript", "xpi",  "crx"};
    // suffix() gives what follows the last dot, so "plan.pdf.EXE" is compared as "exe". The table
    // must stay in lower case to match.
    const QString suffix = file.suffix().toLower();
    for (const char* ext : kExtensions)
        if (suffix == QLatin1String(ext))
            return true;
    static const char* const kPrograms[] = {"application/x-executable",
                                            "application/x-pie-executable",
                                            "application/x-sharedlib",
                                            "application/x-shellscript",
                                            "application/x-desktop",
                                            "application/x-ms-dos-executable",
                                            "application/vnd.microsoft.portable-executable",
                                            "application/x-msdownload",
                                            "application/x-msi",
                                            "application/x-ms-shortcut",
                                            "application/x-java-archive",
                                            "application/x-java-jnlp-file",
                                            "application/x-perl",
                                            "text/x-python",
                                            "application/x-ruby",
                                            "application/javascript",
                                            "application/x-php",
                                            "application/vnd.debian.binary-package",
                                            "application/x-rpm",
                                            "application/vnd.appimage",
                                            "application/x-csh",
                                            "text/x-tcl"};
    const QMimeDatabase db;
    // The type is looked up twice because name and content can disagree: a script named as a
    // picture is found by its content. inherits() also matches types derived from a listed one.
    for (const QMimeType& type : {db.mimeTypeForFile(file, QMimeDatabase::MatchExtension),
                                  db.mimeTypeForFile(file, QMimeDatabase::MatchContent)})
        for (const char* name : kPrograms)
            if (type.inherits(QString::fromLatin1(name)))
                return true;
    return false;
}

// What the desktop may open: a web or mail address, or a document that
// exists (an empty URL otherwise, with *missing set for a file that is not
// there).
QUrl DesktopTarget(const std::string& target, bool* missing) {
    *missing = false;
    if (target.empty())
        return {};
    // A plain path such as /tmp/a.pdf has no scheme, and one like c:/a.pdf has the scheme "c";
    // both fall through to the file branch below.
    QUrl url(QString::fromStdString(target), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = scheme == "http" || scheme == "https" || scheme == "ftp";
    // A web address needs a host. "http:plan" has none, so it is tried as a file name and normally
    // ends as missing.
    if (url.isValid() && ((web && !url.host().isEmpty()) || scheme == "mailto"))
        return url;
    QString path =
        url.isValid() && scheme == "file" ? url.toLocalFile() : QString::fromStdString(target);
    QFileInfo file(path);
    if (!file.exists()) {
        *missing = true;
        return {};
    }
    // A directory, an unreadable file or a program gives an empty URL with *missing still false,
    // which the caller reports as 1 instead of 3.
    if (!file.isFile() || !file.isReadable() || IsProgram(file))
        return {};
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

} // namespace

// Returns 0 when the opener accepted the target, 1 when the target is empty or not allowed, 2 when
// the opener failed, 3 for a file that does not exist and 4 when the user did not answer yes. A
// question of 0 opens without asking.
short VgOpenOnDesktop(const std::string& target, unsigned question) {
    bool missing = false;
    QUrl url = DesktopTarget(target, &missing);
    if (url.isEmpty())
        return missing ? 3 : 1;
    if (question) {
        std::string text;
        // The message text is allocated for the caller and must be given back with free. Without a
        // text the box still shows the target.
        if (char* asked = VgMsg2Char(question)) {
            text = asked;
            std::free(asked);
        }
        // The user sees the resolved target, with a local file as its absolute path, not the link
        // text as it was written.
        text += "\n" + (url.isLocalFile() ? url.toLocalFile() : url.toString()).toStdString();
        // No is the default: nothing opens where nobody answers.
        if (VgAfxMessageBox(text.c_str(), dvp::MB_YESNO | dvp::MB_ICONQUESTION |
                                              dvui::MB_DEFBUTTON2) != dvp::IDYES)
            return 4;
    }
    // The fully encoded form is plain ASCII, so DesktopOpen can read it back as UTF-8 unchanged.
    // The pointer is valid only during the call, so an opener that keeps the address must copy it.
    return theOpener(url.toString(QUrl::FullyEncoded).toUtf8().constData()) ? 0 : 2;
}

void VgSetDesktopOpener(VgDesktopOpener opener) {
    theOpener = opener ? opener : DesktopOpen;
}

uint32_t VgGetTickCount() {
    return theTickSource();
}

void VgSetTickSource(VgTickSource source) {
    theTickSource = source ? source : SteadyTicks;
}

VcViewEHDB::VcViewEHDB() = default;

VcViewEHDB::~VcViewEHDB() = default;

// The markup range is tested first and is served by the plug-in alone; the waiting test and the
// switch see the other types. Null means no tool could be made, so callers must test for it.
VcEH* VcViewEHDB::CreateEH(short type, int flag) {
    const auto t = static_cast<unsigned short>(type);
    if (t >= VD_EH_MARKUP_FIRST && t <= VD_EH_MARKUP_LAST) {
        dvp::DvModule module = vgGVariable.library.GetInstance(VD_PLUGIN_REDPEN, 0);
        auto create = module ? DV_FIND_ENTRY(module, CreateMarkupEH) : nullptr;
        return create ? create(this, t, flag) : nullptr;
    }
    // A tool not in the program yet is none: the tool in force stays.
    if (VgToolWaits(type))
        return nullptr;
    switch (t) {
    case VD_EH_DYNAMIC:
        return new VcEHDynamic(this);
    case VD_EH_ZOOM:
        return new VcEHZoom(this);
    case VD_EH_ROTATE:
        return new VcEHRotate(this);
    case VD_EH_PAN:
        return new VcEHPan(this);
    case VD_EH_ZOOMWINDOW:
        return new VcEHZoomWindow(this);
    case VD_EH_MAGNIFIER:
        return new VcEHMagnifier(this);
    case VD_EH_OVERVIEW:
        return new VcEHOverview(this);
    case VD_EH_ENTITY_PICK:
        return new VcEHEntityPick(this);
    case VD_EH_DYNAMICLITE:
        return new VcEHDynamicLite(this);
    case VD_EH_PICKHIDE:
        return new VcEHPickHide(this);
    case VD_EH_COORDINATE:
        return new VcEHCoordinate(this);
    case VD_EH_SECTION:
        return new VcEHSection(this);
    case VD_EH_SECTION_POINT:
        return new VcEHSectionPoint(this);
    case VD_EH_FACET_POINT:
        return new VcEHFacetPoint(this);
    case VD_EH_FACET_EDGE:
        return new VcEHFacetEdge(this);
    case VD_EH_FACET_ARC:
        return new VcEHFacetArc(this);
    case VD_EH_FACET_AREA:
        return new VcEHFacetArea(this);
    case VD_EH_FACET_DISTANCE:
        return new VcEHFacetDistance(this);
    case VD_EH_FACET_ANGLE:
        return new VcEHFacetAngle(this);
    case VD_EH_MEASURE_DISTANCE:
        return new VcEHMeasureDistance(this);
    case VD_EH_MEASURE_POINT:
        return new VcEHMeasurePoint(this);
    case VD_EH_MEASURE_CURVATURE:
        return new VcEHMeasureCurvature(this);
    case VD_EH_MEASURE_POLYLINE:
        return new VcEHMeasurePolyline(this);
    case VD_EH_MEASURE_LENGTH:
        return new VcEHMeasureLength(this);
    // An unlisted number gets the basic tool, not null. A new tool type therefore needs its own
    // case, or it will quietly behave as VcEHBasic.
    default:
        return new VcEHBasic(this);
    }
}

// The cast gives null for a null table or one of another class. These, and a table without a view,
// share one empty static object, so the returned reference is valid in every case.
const VcToolWindows& VgToolWindowsOf(const VcEHDB* table) {
    static const VcToolWindows none;
    const auto* own = dynamic_cast<const VcViewEHDB*>(table);
    return own && own->view ? own->view->ToolWindows() : none;
}

short VcViewEHDB::Refresh(short mode) {
    if (!view)
        return 1;
    return view->RefreshFromBuffer(mode);
}

// The device context is released before the prompt is shown, and on failure too. Only a result of
// 0 shows the prompt; without a view 0 is returned as well, though no tool was set.
short VcViewEHDB::ActivateEH(short type, short reserve, short activate, short flag) {
    if (!view)
        return 0;
    dvp::DvDC* dc = GetDC();
    short result = SetActiveEH(dc, type, reserve, activate, flag);
    ReleaseDC(dc);
    if (result == 0)
        view->ShowEHPrompt();
    return result;
}

dvp::DvDC* VcViewEHDB::GetDC() {
    return view ? view->GetWindowDC() : VcEHDB::GetDC();
}

// Null means there is no usable copy: no view, no back buffer, or a view changed since the buffer
// was taken. Callers must be ready for it.
dvp::DvDC* VcViewEHDB::GetCleanDC() {
    // Only a clean copy taken with the current view parameters.
    return view && view->backDC && view->bufferView == view->gl.view ? view->backDC : nullptr;
}

void VcViewEHDB::ReleaseDC(dvp::DvDC* dc) {
    if (view)
        view->ReleaseWindowDC(dc);
}

// The base class gets the id first and even without a view; the view is then told the same id.
void VcViewEHDB::SetCursor(unsigned id) {
    VcEHDB::SetCursor(id);
    if (view)
        view->SetToolCursor(id);
}

// Kind 0 opens the target in the host, any other kind on the desktop. A return of 0 means only
// that the host opened a document: the desktop branch returns 1 even when the link was opened.
short VcViewEHDB::OpenHyperLink(int kind, VcString* target, VcString* /*parameters*/) {
    const std::string path = Trimmed(target);
    if (kind != 0) {
        // Parameters are never passed on and nothing runs through a shell: a
        // link may only show an address or a document, and only after the
        // user agreed.
        const short result = VgOpenOnDesktop(path, kOpenLinkQuestion);
        // Opened (0) and declined (4) stay silent, since the user already knows the outcome; 1, 2
        // and 3 beep.
        if (result != 0 && result != 4)
            QApplication::beep();
        return 1;
    }
    // The temporary stream only tests that the file can be opened for reading, and closes at the
    // end of the condition, before the host opens the file itself.
    if (path.empty() || !std::ifstream(path, std::ios::binary)) {
        VgMessageBox(61658);
        return 1;
    }
    return view && view->Host().OpenDocument(VcString(path.c_str())) ? 0 : 1;
}
