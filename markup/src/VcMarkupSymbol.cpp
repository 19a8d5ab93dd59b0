/*
 * Shows a whole document as a symbol by changing the view's scale and offset while it is drawn and
 * putting the view back afterwards. The symbol owns a copy of the document, and insertion and
 * scale say where and how large it appears. Drawing and corner computation both go through Place,
 * which needs a document and a usable scale and has to run inside a CameraScope. The saved record
 * depends on the document type: raster documents are written as bytes, HPGL ones as polylines.
 */
#include "redpen/VcMarkupText.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcPluginContract.h"
#include "flatwork/VcFloatPoly.h"
#include "redpen/VcMarkupPicture.h"
#include "MarkupLines.h"
#include "MarkupText.h"

using namespace redpen::detail;

namespace {

// The view's camera for the length of a placed drawing.
class CameraScope {
public:
    // Copies the whole view on entry; the destructor writes it back on each way out of the block,
    // including an early return.
    explicit CameraScope(VcGL* gl) : gl_(gl), kept_(gl->view) {}
    ~CameraScope() { gl_->view = kept_; }
    // Copying is ruled out because a second object would restore the view a second time.
    CameraScope(const CameraScope&) = delete;
    CameraScope& operator=(const CameraScope&) = delete;
    const VcWindowControl& Kept() const { return kept_; }

private:
    VcGL* gl_;
    VcWindowControl kept_;
};

// Place divides by the scale, so zero, negative, extreme and non-finite values are refused
// beforehand.
bool Usable(double scale) {
    return std::isfinite(scale) && scale > 1e-12 && scale < 1e12;
}

} // namespace

VcMarkupSymbol::VcMarkupSymbol() : VcMarkupEnt(VD_MRK_SYMBOL) {}

VcMarkupSymbol::VcMarkupSymbol(VcPoint3D* at, double s, VcFile* doc, VS_ATTRIB attrib)
    : VcMarkupEnt(VD_MRK_SYMBOL, attrib), scale(s) {
    if (at)
        insertion = *at;
    // The symbol works on its own copy, which its destructor deletes; the caller keeps the
    // document passed in.
    if (doc)
        document = doc->Copy();
    SetMBox();
}

VcMarkupSymbol::~VcMarkupSymbol() {
    delete document;
}

short VcMarkupSymbol::SetMBox() {
    mbox.InitValue();
    // Only the insertion point is in the box, not the extent of the placed document.
    mbox.AddToMinMax(insertion);
    return 0;
}

short VcMarkupSymbol::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

// Changes the view so that the low corner of the document's box lands on the insertion. p0 has to
// be taken before the scale changes and p1 after it; their difference is the shift in pixels. With
// p0 at (300, 200) and p1 at (120, 350) the view moves by 180 and -150. A symbol scale of 2 halves
// SCALE.
void VcMarkupSymbol::Place(VcGL* gl) {
    VcPoint3D at = insertion;
    const VcPoint2D p0 = gl->view.GC2DC(at);
    gl->view.SCALE /= scale;
    VcMinMax box;
    document->GetMBox(&box);
    VcPoint3D low = box.min;
    const VcPoint2D p1 = gl->view.GC2DC(low);
    const double dx = std::clamp(std::round(p0.x - p1.x), -1e9, 1e9);
    const double dy = std::clamp(std::round(p0.y - p1.y), -1e9, 1e9);
    gl->view.Translate(static_cast<int>(dx), static_cast<int>(dy));
}

bool VcMarkupSymbol::PlacedCorners(VcGL* gl, VcPoint2D device[4], VcPoint3D model[4]) {
    if (!gl || !document || !Usable(scale))
        return false;
    VcMinMax box;
    document->GetMBox(&box);
    VcPoint2D lo, hi;
    {
        CameraScope camera(gl);
        Place(gl);
        lo = gl->view.GC2DC(box.min);
        hi = gl->view.GC2DC(box.max);
    }
    // Sorted because the model's low corner need not have the smaller device coordinates; y can
    // run the other way.
    const double minX = std::min(lo.x, hi.x), maxX = std::max(lo.x, hi.x);
    const double minY = std::min(lo.y, hi.y), maxY = std::max(lo.y, hi.y);
    device[0] = VcPoint2D(minX, minY);
    device[1] = VcPoint2D(minX, maxY);
    device[2] = VcPoint2D(maxX, maxY);
    device[3] = VcPoint2D(maxX, minY);
    // The camera is back to the caller's view here. Converting through that view gives model
    // points that land on the placed pixels when the outline is drawn later.
    for (int i = 0; i < 4; ++i)
        model[i] = gl->view.DC2GC(device[i]);
    return true;
}

short VcMarkupSymbol::Draw(VcGL* gl) {
    // A missing document or unusable scale counts as nothing to draw and returns 0; only a null gl
    // returns 1.
    if (!gl || !document || !Usable(scale))
        return gl ? 0 : 1;
    if (gl->displayType == 2) {
        CameraScope camera(gl);
        Place(gl);
        document->Draw(gl);
        // Has to stay inside the camera scope, because the grips are computed from the document's
        // own box through the current view.
        HighLightPoint(gl);
        return 0;
    }
    VcPoint2D device[4];
    VcPoint3D model[4];
    if (PlacedCorners(gl, device, model)) {
        VS_3DPOLYLINE outline{4, model};
        gl->Draw3DPolygon(outline, 0);
    }
    return 0;
}

short VcMarkupSymbol::DrawBox(VcGL* gl) {
    VcPoint2D device[4];
    VcPoint3D model[5];
    if (!PlacedCorners(gl, device, model))
        return 1;
    // The first corner is repeated because a polyline, unlike the polygon in Draw, is not closed
    // by itself.
    model[4] = model[0];
    VS_3DPOLYLINE outline{5, model};
    gl->Draw3DPolyline(outline);
    return 0;
}

short VcMarkupSymbol::Transform(VcTMat& m) {
    m.TransformPoint(&insertion);
    return SetMBox();
}

short VcMarkupSymbol::HighLightPoint(VcGL* gl) {
    if (!gl || !document || !IsSelected())
        return 0;
    // These are document coordinates, so they match the symbol on screen only while Place is in
    // effect.
    VcMinMax box;
    document->GetMBox(&box);
    const VcPoint2D lo = gl->view.GC2DC(box.min), hi = gl->view.GC2DC(box.max);
    VcPoint2D grips[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
    DrawGrips(gl, grips, 4, VD_MRK_GRIP_RED, true);
    return 0;
}

short VcMarkupSymbol::SaveEntity(FILE* f) {
    if (!document)
        return 0;
    const short kind = document->GetFileType();
    std::vector<uint8_t> bytes;
    if (kind == VD_DOC_RASTER) {
        // The bytes are produced before the header is written, so a failure here leaves nothing of
        // this symbol in the file. Types other than raster and HPGL are turned away at the same
        // point.
        if (SaveIMAGE(document, &bytes) != 0)
            return 1;
    } else if (kind != VD_DOC_HPGL) {
        return 1;
    }
    if (SaveHeader(f) == 1)
        return 1;
    const std::string name = OneLine(document->path.GetString() ? document->path.GetString() : "");
    std::fprintf(f, "NAME: %s\n", name.c_str());
    if (kind == VD_DOC_RASTER) {
        VcMinMax box;
        document->GetMBox(&box);
        PutReal(f, "MINMAX", scale);
        PutPoint(f, "PNT", insertion);
        PutPoint(f, "MAXPNT", box.max);
        std::fputs("TYPE: FILE_IMAGE\nSUBTYPE: WMF\n", f);
        // The size comes before the data because the bytes may contain line breaks or the text of
        // the end mark.
        PutInt(f, "SIZE", static_cast<long long>(bytes.size()));
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fputs("\nEOD\n", f);
        return 0;
    }
    PutReal(f, "SCALE", scale);
    PutPoint(f, "ORG", insertion);
    std::fputs("TYPE: FILE_HPGL\n", f);
    // Entities of other types are passed over, so only the polylines of the document reach the
    // record.
    VgForEach<VcEntity>(document->entList, [&](VcEntity* e) {
        if (auto* poly = dynamic_cast<VcFloatPolyLine*>(e))
            poly->SaveEntity(f);
    });
    return 0;
}
