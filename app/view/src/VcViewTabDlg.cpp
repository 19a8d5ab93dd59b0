// The saved views of a model: the name dialog, restoring a camera, and
// the profile that keeps them between runs.
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcModel.h"

#include "dvplatform/DvMessageBox.h"

#include "dvui/DvApp.h"
#include "dvui/DvControls.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "VcSectionPlaneDlgs.h"
#include "dravelin_view/VcSavedViews.h"
#include "dravelin_view/VcView.h"

namespace {

// The edit field and both copies into a record's name share this limit, so the name array must
// hold at least this many bytes.
constexpr int kNameLimit = 63;
constexpr unsigned kNameEdit = 1352;

// The dialog of template 384: one name.
class VcViewTabDlg : public dvui::DvDialog, public VcModalDialog {
public:
    explicit VcViewTabDlg(VcView* view) : view_(view) {
        OnCommand(unsigned(dvp::IDOK), [this] { OnOK(); });
        OnCommand(unsigned(dvp::IDCANCEL), [this] { OnCancel(); });
    }
    int DoModal() override {
        dvui::DvWnd* parent = view_ ? view_->Host().MainWindow() : nullptr;
        return DvDialog::DoModal(parent ? parent : view_);
    }
    void OnOK() override {
        // A blank name saves no record, yet the dialog still closes with IDOK.
        VgSaveCurrentView(view_, name_.GetText(kNameLimit));
        EndDialog(dvp::IDOK);
    }

protected:
    bool OnInitDialog() override {
        QWidget* w = dvui::DvClientWidget(this);
        if (!w)
            return false;
        SetWindowText("Save View");
        auto* column = new QVBoxLayout(w);
        auto* form = new QFormLayout;
        column->addLayout(form);
        if (name_.Create(this, dvui::WS_BORDER, {0, 0, 200, 24}, kNameEdit)) {
            name_.SetLimitText(kNameLimit);
            form->addRow(QStringLiteral("View name"), dvui::DvFrameWidget(&name_));
        }
        dravelin::detail::AddOkCancel(this, &ok_, &cancel_, column);
        return true;
    }

private:
    // Not owned and may be null; DoModal and VgSaveCurrentView both test for that.
    VcView* view_;
    dvui::DvEdit name_;
    dvui::DvButton ok_, cancel_;
};

// The camera's doubles in a fixed order (its two sizes go before them).
constexpr int kCameraNumbers = 23;

// CameraText and ReadCamera both walk these pointers, so their order is the stored format:
// swapping two fields would load existing profiles into the wrong ones. Five scalars and six
// points of three coordinates make 23; a field added without raising kCameraNumbers would write
// past the array.
void CameraNumbers(VcWindowControl& c, double* out[kCameraNumbers]) {
    double* scalars[] = {&c.CLIPDIST, &c.SCALE, &c.INITSCALE, &c.FITSCALE, &c.EYEFACTOR};
    int n = 0;
    for (double* s : scalars)
        out[n++] = s;
    for (VcPoint3D* p : {&c.EYE, &c.ORG, &c.UPVEC, &c.BOXMIN, &c.BOXMAX, &c.BOXCENTER}) {
        out[n++] = &p->x;
        out[n++] = &p->y;
        out[n++] = &p->z;
    }
}

// The shortest text that reads back as the same double, in any locale.
std::string CameraText(const VcWindowControl& camera) {
    VcWindowControl c = camera;
    double* numbers[kCameraNumbers] = {};
    CameraNumbers(c, numbers);
    std::string text = std::to_string(c.WIDTH) + " " + std::to_string(c.HEIGHT);
    for (double* v : numbers) {
        // The longest shortest-form double takes 24 characters, such as -1.7976931348623157e+308,
        // so the conversion fits and its error code goes untested.
        char buffer[40];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, *v);
        text += ' ';
        text.append(buffer, r.ptr);
    }
    return text;
}

// Wants two integers and 23 doubles parted by blanks; a short, malformed or overlong text fails.
// The values go into a local first, so a failure leaves *camera as it was.
bool ReadCamera(std::string_view text, VcWindowControl* camera) {
    const char* p = text.data();
    const char* end = p + text.size();
    // from_chars does not skip leading blanks and would fail on the one CameraText puts between
    // numbers.
    auto skip = [&] {
        while (p < end && *p == ' ')
            ++p;
    };
    VcWindowControl c;
    for (int* v : {&c.WIDTH, &c.HEIGHT}) {
        skip();
        const auto r = std::from_chars(p, end, *v);
        if (r.ec != std::errc())
            return false;
        p = r.ptr;
    }
    double* numbers[kCameraNumbers] = {};
    CameraNumbers(c, numbers);
    for (double* v : numbers) {
        skip();
        const auto r = std::from_chars(p, end, *v);
        if (r.ec != std::errc())
            return false;
        p = r.ptr;
    }
    skip();
    if (p != end)
        return false;
    *camera = c;
    return true;
}

// Null when the model has no document or its path is empty; the pointer belongs to the document.
const char* FirstDocumentPath(const VcModel& model) {
    const auto* doc = static_cast<const VcFile*>(model.files.GetHead());
    const char* path = doc ? doc->path.GetString() : nullptr;
    return path && path[0] ? path : nullptr;
}

} // namespace

std::unique_ptr<VcModalDialog> VgMakeViewTabDlg(VcView* view) {
    return std::make_unique<VcViewTabDlg>(view);
}

VS_VIEW_RECORD* VgSaveCurrentView(VcView* view, const std::string& name) {
    if (!view)
        return nullptr;
    VS_VIEW_RECORD* record = nullptr;
    const std::string kept = name.substr(0, kNameLimit);
    // An empty name makes no record and tells the host nothing, but the view selection below still
    // runs.
    if (!kept.empty()) {
        record = new VS_VIEW_RECORD;
        std::memcpy(record->name, kept.data(), kept.size());
        record->camera = view->gl.view;
        view->model.views.AddTail(record);
        // Storing walks the whole list, so the new record has to be in it first.
        VgStoreSavedViews(view->model);
    }
    view->OnUserDefinedViewSelect();
    if (record)
        view->Host().UserViewAdded(kept);
    return record;
}

void VgRestoreSavedView(VcView* view, const VS_VIEW_RECORD* record) {
    if (!view || !record)
        return;
    // Drawing is stopped before the camera is replaced, so that no picture is drawn from a
    // half-copied one.
    view->gl.KillDrawThread();
    view->gl.view = record->camera;
    view->RefreshFromBuffer(1);
    view->Invalidate(true);
    VgOverviewViewChanged(view);
}

std::string VgSavedViewsSection(const VcModel& model) {
    const char* path = FirstDocumentPath(model);
    if (!path)
        return {};
    // FNV-1a: a section name of fixed length whatever the path holds.
    uint64_t hash = 1469598103934665603ull;
    // Without the cast, bytes above 127 would be sign-extended where char is signed, and the same
    // path could give another section there.
    for (const char* c = path; *c; ++c)
        hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    char name[40];
    std::snprintf(name, sizeof name, "Saved Views %016llx", static_cast<unsigned long long>(hash));
    return name;
}

bool VgStoreSavedViews(const VcModel& model) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    const std::string section = VgSavedViewsSection(model);
    // The section is empty exactly when FirstDocumentPath gives null, so this test also keeps a
    // null path out of the write below.
    if (!app || section.empty())
        return false;
    app->WriteProfileString(section.c_str(), "Path", FirstDocumentPath(model));
    unsigned count = 0;
    VgForEach<const VS_VIEW_RECORD>(model.views, [&](const VS_VIEW_RECORD& record) {
        // Unnamed records use up no number: a list of "Top", an unnamed one and "Side" is stored
        // as Name1 and Name2 with a Count of 2.
        if (!record.name[0])
            return;
        ++count;
        const std::string key = std::to_string(count);
        app->WriteProfileString(section.c_str(), ("Name" + key).c_str(), record.name);
        app->WriteProfileString(section.c_str(), ("Camera" + key).c_str(),
                                CameraText(record.camera).c_str());
    });
    return app->WriteProfileInt(section.c_str(), "Count", count);
}

int VgRestoreSavedViews(VcModel& model) {
    dvui::DvWinApp* app = dvui::DvGetApp();
    const std::string section = VgSavedViewsSection(model);
    // A model that already has views is left alone, so a second call cannot add the stored ones
    // twice.
    if (!app || section.empty() || !model.views.IsEmpty())
        return 0;
    // Another path that happens to give the same section keeps its own.
    if (app->GetProfileString(section.c_str(), "Path") != FirstDocumentPath(model))
        return 0;
    const unsigned count = app->GetProfileInt(section.c_str(), "Count", 0);
    int read = 0;
    // The upper bound keeps a damaged, huge Count from running the loop for long.
    for (unsigned i = 1; i <= count && i <= 10000; ++i) {
        const std::string key = std::to_string(i);
        const std::string name = app->GetProfileString(section.c_str(), ("Name" + key).c_str());
        VcWindowControl camera;
        // One unreadable entry does not end the loop: with a Count of 3 and a broken Camera2,
        // views 1 and 3 are added and the result is 2.
        if (name.empty() ||
            !ReadCamera(app->GetProfileString(section.c_str(), ("Camera" + key).c_str()), &camera))
            continue;
        auto* record = new VS_VIEW_RECORD;
        std::memcpy(record->name, name.data(), std::min<size_t>(name.size(), kNameLimit));
        record->camera = camera;
        model.views.AddTail(record);
        ++read;
    }
    return read;
}
