/*
 * Places, draws, picks and writes a markup link made of an icon image and a text label, both kept
 * as group members and built from the stored fields. The insertion point is in model space while
 * the icon size is in device pixels, so drawing and picking first convert the insertion to pixels
 * and work out the icon from there. Changing the fields means deleting the members, rebuilding
 * them and then recomputing the box. Saving writes the fields as text lines followed by the raw
 * icon bytes, and two path helpers interpret the stored target relative to a folder.
 */
#include "redpen/VcMarkupHyperLink.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "corvane/VcGL.h"
#include "corvane/VcListWalk.h"
#include "redpen/VcMarkupPicture.h"
#include "redpen/VcMarkupText.h"
#include "MarkupLines.h"
#include "MarkupText.h"

using namespace redpen::detail;

namespace {

// A null string pointer becomes an empty string, because std::string must not be built from null.
std::string Str(const VcString& s) {
    return s.GetString() ? s.GetString() : "";
}

// An empty field is written as "(null)".
void PutField(FILE* f, const VcString& s) {
    const std::string text = OneLine(Str(s));
    PutLine(f, text.empty() ? "(null)" : text);
}

// Rounds to the nearest pixel, so 2.6 gives 3. The clamp to plus or minus 1e9 keeps a huge or
// infinite coordinate from overflowing the cast to int.
int Pixel(double v) {
    return static_cast<int>(std::clamp(std::round(v), -1e9, 1e9));
}

} // namespace

VcMarkupHyperLink::VcMarkupHyperLink() {
    entType = VD_MRK_HYPERLINK;
}

VcMarkupHyperLink::VcMarkupHyperLink(VcPoint3D at, VcString n, VcString nt, int k, VcString t,
                                     VcString p, VcString icon, int w, int h, double labelHeight,
                                     VS_FONTINFO& font, VS_ATTRIB attrib)
    : VcMarkupGroup(attrib, VD_MRK_HYPERLINK), name(n), note(nt), kind(k), target(t), parameters(p),
      iconPath(icon), insertion(at), iconWidth(w), iconHeight(h) {
    // Runs after the fields are set because it reads iconPath, name and insertion; SetMBox comes
    // last because it depends on there being members.
    BuildMembers(labelHeight, font);
    SetMBox();
}

// Appends the image first and the label second without clearing the list, so a caller that
// rebuilds must empty it beforehand. All four label corners start at the insertion; Draw moves
// corner 0 to its place for the current view.
void VcMarkupHyperLink::BuildMembers(double labelHeight, VS_FONTINFO& font) {
    AddEntity(new VcImageEntity(Str(iconPath).c_str(), insertion, insertion));
    VcPoint3D corners[4] = {insertion, insertion, insertion, insertion};
    AddEntity(new VcMarkupText(Str(name).c_str(), corners, font, labelHeight, attrib, 1));
}

short VcMarkupHyperLink::Modify(VcString n, VcString nt, int k, VcString t, VcString p,
                                VcString icon, double labelHeight, VS_FONTINFO& font) {
    name = n;
    note = nt;
    kind = k;
    target = t;
    parameters = p;
    iconPath = icon;
    // The walk deletes the members and RemoveAll then drops the pointers left in the list. Both
    // must happen before BuildMembers appends the new pair. The insertion and the icon size stay
    // as they were.
    VgForEach<VcEntity>(members, [](VcEntity* member) { delete member; });
    members.RemoveAll();
    BuildMembers(labelHeight, font);
    SetMBox();
    return 0;
}

short VcMarkupHyperLink::SetMBox() {
    // Only the insertion enters the box, since the icon's extent in model space changes with the
    // view. Without members the box stays in its initial state.
    mbox.InitValue();
    if (!members.IsEmpty())
        mbox.AddToMinMax(insertion);
    return 0;
}

// Gives left, top, right and bottom in pixels. The insertion is the lower left corner and device y
// grows downwards: an insertion at pixel (100, 200) with a 32 by 32 icon gives 100, 168, 132, 200.
void VcMarkupHyperLink::IconRect(VcGL* gl, int rect[4]) {
    const VcPoint2D d = ToDevice(gl, insertion);
    const int x = Pixel(d.x), y = Pixel(d.y);
    rect[0] = x;
    rect[1] = y - iconHeight;
    rect[2] = x + iconWidth;
    rect[3] = y;
}

short VcMarkupHyperLink::DrawForPicking(VcGL* gl) {
    if (!gl)
        return 1;
    int r[4];
    IconRect(gl, r);
    // At least the size of a grip, so an icon that could not be read is found.
    if (r[2] - r[0] < 10)
        r[2] = r[0] + 10;
    // The height grows upwards so that the insertion stays a corner: with r[3] at 200 and an icon
    // 4 pixels high, r[1] goes from 196 to 190.
    if (r[3] - r[1] < 10)
        r[1] = r[3] - 10;
    // The polygon call takes model points, so the pixel corners are converted back through the
    // current view.
    VcPoint3D corners[4] = {gl->view.DC2GC(r[0], r[1]), gl->view.DC2GC(r[2], r[1]),
                            gl->view.DC2GC(r[2], r[3]), gl->view.DC2GC(r[0], r[3])};
    VS_3DPOLYLINE square{4, corners};
    return gl->Draw3DPolygon(square, 1);
}

short VcMarkupHyperLink::Draw(VcGL* gl) {
    if (!gl || members.IsEmpty())
        return 0;
    const VcPoint2D d = ToDevice(gl, insertion);
    const int x = Pixel(d.x), y = Pixel(d.y);
    const int w = iconWidth, h = iconHeight;
    // The label sits half an icon width to the right of the insertion and half an icon height
    // below it, under the icon. For a 32 by 32 icon at (100, 200) that is pixel (116, 216).
    const VcPoint3D labelPoint = gl->view.DC2GC(x + w / 2, y + h / 2);
    PenKeep pen(gl);
    VgForEach<VcEntity>(members, [&](VcEntity* member) {
        pen.Again();
        if (member->GetEntType() == VD_ENT_IMAGE) {
            auto* image = static_cast<VcImageEntity*>(member);
            if (gl->outputKind == 2 || gl->outputKind == 3) {
                // For output kinds 2 and 3 the icon is drawn ten times as large, centred across
                // the insertion and raised above it. A 32 by 32 icon at (100, 200) covers -60,
                // -280 to 260, 40.
                const int W = static_cast<int>(5.0 * w), H = static_cast<int>(5.0 * h);
                image->DrawRect(gl, x - W, y - 3 * H, x + W, y - H);
            } else {
                image->DrawRect(gl, x, y - h, x + w, y);
            }
        } else if (member->GetEntType() == VD_MRK_TEXT) {
            auto* label = static_cast<VcMarkupText*>(member);
            // This overwrites the label's stored corner, so after a draw it belongs to the view
            // drawn last. The label also takes over the link's visibility on each draw.
            label->corners[0] = labelPoint;
            label->visible = visible;
            label->Draw(gl);
        }
    });
    pen.Again();
    HighLightPoint(gl);
    return 0;
}

short VcMarkupHyperLink::Transform(VcTMat& m) {
    // Moving the insertion is enough: the icon is placed from it on each draw, and so is the
    // label's corner 0.
    m.TransformPoint(&insertion);
    return SetMBox();
}

short VcMarkupHyperLink::HighLightPoint(VcGL* gl) {
    if (!gl || !IsSelected())
        return 0;
    int r[4];
    IconRect(gl, r);
    VcPoint2D grips[4] = {{double(r[0]), double(r[3])},
                          {double(r[0]), double(r[1])},
                          {double(r[2]), double(r[1])},
                          {double(r[2]), double(r[3])}};
    DrawGrips(gl, grips, 4, VD_MRK_GRIP_YELLOW);
    return 0;
}

short VcMarkupHyperLink::DrawBox(VcGL* gl) {
    if (!gl)
        return 1;
    int r[4];
    IconRect(gl, r);
    // The outline starts and ends at the exact insertion instead of its rounded pixel, which
    // closes it on the same point.
    VcPoint3D outline[5] = {insertion, gl->view.DC2GC(r[0], r[1]), gl->view.DC2GC(r[2], r[1]),
                            gl->view.DC2GC(r[2], r[3]), insertion};
    VS_3DPOLYLINE line{5, outline};
    gl->Draw3DPolyline(line);
    return 0;
}

short VcMarkupHyperLink::SaveEntity(FILE* f) {
    if (SaveHeader(f) == 1)
        return 1;
    PutPoint(f, "INPNT", insertion);
    PutField(f, name);
    const std::vector<std::string> lines = SplitLines(Str(note));
    PutInt(f, "NUM", static_cast<long long>(lines.size()));
    // "(null)" is the form of an empty note; an empty line inside one stays.
    for (const std::string& line : lines)
        PutLine(f, lines.size() == 1 && line.empty() ? "(null)" : line);
    PutField(f, iconPath);
    PutInt(f, "TYPE", kind);
    PutField(f, target);
    PutField(f, parameters);
    std::fprintf(f, "WIDTH-HEIGHT: %d %d\n", iconWidth, iconHeight);
    std::vector<uint8_t> bytes;
    // The icon is the first image member.
    auto* image = VgFindIf<VcEntity>(
        members, [](VcEntity* member) { return member->GetEntType() == VD_ENT_IMAGE; });
    if (image) {
        auto* icon = static_cast<VcImageEntity*>(image);
        // The buffer is one byte larger than the image while SaveMemory fills it and is then cut
        // to the image size. An empty image or a failed copy leaves no bytes, and the record then
        // says DIBSize 0.
        bytes.resize(icon->GetImageSize() + 1);
        if (icon->GetImageSize() == 0 || icon->SaveMemory(bytes.data(), bytes.size()) != 0)
            bytes.clear();
        else
            bytes.resize(icon->GetImageSize());
    }
    // The icon bytes may contain line breaks, so they have to be read by this count and not line
    // by line.
    PutInt(f, "DIBSize", static_cast<long long>(bytes.size()));
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fputc('\n', f);
    return 0;
}

std::string VcMarkupHyperLink::ResolvedTarget(const std::string& folder) const {
    namespace fs = std::filesystem;
    const std::string stored = Str(target);
    // Empty targets, targets with a scheme and absolute paths come back as stored, as does any
    // target when no folder is given. Otherwise the two are joined and normalised: folder /a/b
    // with ../c.txt gives /a/c.txt.
    if (stored.empty() || folder.empty() || stored.find("://") != std::string::npos ||
        fs::path(stored).is_absolute())
        return stored;
    return (fs::path(folder) / stored).lexically_normal().string();
}

// Works on the text of the path alone and does not look at the disk. After normalising, a relative
// path can hold ".." only at its front, so testing the first part is enough: a/../../x becomes
// ../x and gives true, a/../b becomes b and gives false. Absolute and "://" targets are not
// relative to the folder and give false.
bool VcMarkupHyperLink::LeavesFolder() const {
    namespace fs = std::filesystem;
    const std::string stored = Str(target);
    if (stored.empty() || stored.find("://") != std::string::npos || fs::path(stored).is_absolute())
        return false;
    const fs::path normal = fs::path(stored).lexically_normal();
    return !normal.empty() && *normal.begin() == "..";
}
