#include "corvane/VcMarkupFile.h"

#include <strings.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "corvane/VcFile.h"
#include "corvane/VcListWalk.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "VcGLBridge.h"
#include "VcMarkupLibrary.h"
#include "VgSafeFile.h"

namespace {

namespace fs = std::filesystem;

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// The path without the extension of its last part.
std::string WithoutExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return path;
    for (size_t i = dot + 1; i < path.size(); ++i)
        if (IsSeparator(path[i]))
            return path;
    if (IsSeparator(path[dot - 1]))
        return path;
    return path.substr(0, dot);
}

std::string FileNamePart(const std::string& path) {
    size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool EndsWith(const std::string& text, const char* tail) {
    size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

bool CanOpen(const std::string& path) {
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::fclose(f);
        return true;
    }
    return false;
}

// The document's path with the extension ".mrk".
std::string BesideDocument(const VcFile& doc) {
    return WithoutExtension(doc.path.GetString() ? doc.path.GetString() : "") + ".mrk";
}

char* Duplicate(const std::string& text) {
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

VcMarkupLayer* FindBy(const VcList& layers, const char* text, unsigned int** out,
                      const char* (*field)(const VcMarkupLayer*)) {
    if (!text)
        return nullptr;
    unsigned int* pos = layers.GetHeadPosition();
    while (pos) {
        unsigned int* at = pos;
        auto* layer = static_cast<VcMarkupLayer*>(layers.GetNext(pos));
        if (strcasecmp(field(layer), text) == 0) {
            if (out)
                *out = at;
            return layer;
        }
    }
    return nullptr;
}

void SetProperties(VcMarkupLayer& layer, const char* name, const char* user, const char* date,
                   uint32_t color, short visible, short colorByLayer) {
    std::snprintf(layer.name, sizeof layer.name, "%s", name ? name : "");
    std::snprintf(layer.user, sizeof layer.user, "%s", user ? user : "");
    std::snprintf(layer.date, sizeof layer.date, "%s", date ? date : "");
    layer.color = color;
    layer.visible = visible;
    layer.colorByLayer = colorByLayer;
}

} // namespace

short VgGetMarkupPath(VcFile* doc, VcString* out) {
    if (!doc || !out)
        return 1;
    std::string path;
    if (doc->markupPath && doc->markupPath[0]) {
        path = doc->markupPath;
        if (!EndsWith(path, ".mrk"))
            path = WithoutExtension(path) + ".mrk";
    } else {
        if (doc->path.IsEmpty())
            return 1;
        const char* folder = vgGVariable.markupPath;
        if (folder[0]) {
            // The document's file name in the markup folder: its whole path
            // after the folder would name no file.
            path = folder;
            if (!IsSeparator(path.back()))
                path += '/';
            path += WithoutExtension(FileNamePart(doc->path.GetString())) + ".mrk";
        } else {
            path = BesideDocument(*doc);
        }
    }
    *out = path.c_str();
    return 0;
}

short VgFindMarkupPath(VcFile* doc, VcString* out) {
    VcString path;
    if (VgGetMarkupPath(doc, &path) != 0 || !out)
        return 1;
    std::string first = path.GetString();
    if (CanOpen(first)) {
        *out = path;
        return 0;
    }
    std::string beside = BesideDocument(*doc);
    if (beside != first && CanOpen(beside)) {
        *out = beside.c_str();
        return 0;
    }
    return 1;
}

VcMarkupFile::VcMarkupFile() = default;

VcMarkupFile::VcMarkupFile(VcFile* doc, VcGL* gl) : shown(1), document(doc) {
    LoadMarkupFile(gl);
}

VcMarkupFile::~VcMarkupFile() {
    VgForEach<VcMarkupLayer>(layers, [](VcMarkupLayer* layer) { delete layer; });
    layers.RemoveAll();
}

short VcMarkupFile::SaveMarkupFile() {
    VcString target;
    if (VgGetMarkupPath(document, &target) != 0)
        return 1;
    const std::string path = target.GetString();
    if (layers.IsEmpty()) {
        // Only a markup file this one read or wrote for its document goes,
        // and never the document's own file (a .mrk opened as a document).
        std::error_code ec;
        if (!ownPath_.empty() && fs::equivalent(ownPath_, path, ec) &&
            !(document->path.GetString() && fs::equivalent(document->path.GetString(), path, ec)))
            std::remove(path.c_str());
        ownPath_.clear();
    } else {
        VgForEach<VcMarkupLayer>(layers, [&](VcMarkupLayer* layer) {
            if (corvane::detail::HasLineBreak(layer->name) ||
                corvane::detail::HasLineBreak(layer->user) ||
                corvane::detail::HasLineBreak(layer->date)) {
                std::string text = "The markup layer \"" + corvane::detail::OneLine(layer->name) +
                                   "\" holds a line break in its name, user or date; it was "
                                   "saved with a blank in its place.";
                VgMessageBox(text.data());
            }
        });
        // A failed save leaves the old markup as it was.
        VgSafeFile out(path.c_str());
        std::FILE* f = out.Stream();
        if (!f) {
            VgMessageBox(62734u);
            return 1;
        }
        std::fprintf(f, "Dravelin Markup File\nVersion 0.0 %d\nMODEL_BEGIN\nCURRENT_LAYER\n%s\n",
                     VD_MARKUP_VERSION,
                     curLayer ? corvane::detail::OneLine(curLayer->name).c_str() : "  ");
        corvane::detail::SaveEntityFunc writer = corvane::detail::SaveEntityEntry();
        VgForEach<VcMarkupLayer>(layers,
                                 [&](VcMarkupLayer* layer) { layer->SaveLayerBlock(f, writer); });
        std::fputs("MODEL_END\nEND OF FILE\n", f);
        if (!out.Commit()) {
            VgMessageBox(62734u);
            return 1;
        }
        ownPath_ = path;
    }
    saved = 1;
    changed = 0;
    pickAllLayers = 1;
    if (!document->markupPath || !document->markupPath[0]) {
        std::free(document->markupPath);
        document->markupPath = Duplicate(path);
    }
    return 0;
}

short VcMarkupFile::LoadMarkupFile(VcGL* gl) {
    VcString path;
    if (VgFindMarkupPath(document, &path) != 0)
        return 1;
    corvane::detail::LoadEntityFunc reader = corvane::detail::LoadEntityEntry();
    if (!reader)
        return 0;
    return reader(this, gl) == 0 ? 0 : 1;
}

short VcMarkupFile::AddLayer(VcMarkupLayer* layer) {
    if (!layer)
        return 1;
    layers.AddTail(layer);
    VcMinMax box;
    layer->GetMBox(&box);
    mbox.AddToMinMax(&box);
    return 0;
}

short VcMarkupFile::AddPropertyLayer(const char* name, const char* user, const char* date,
                                     uint32_t color, short visible, short colorByLayer) {
    auto* layer = new VcMarkupLayer(name, user);
    SetProperties(*layer, name, user, date, color, visible, colorByLayer);
    AddLayer(layer);
    return 0;
}

short VcMarkupFile::SetPropertyLayer(const char* name, const char* newName, const char* user,
                                     const char* date, uint32_t color, short visible,
                                     short colorByLayer) {
    VcMarkupLayer* layer = FindLayer(name, nullptr);
    if (!layer)
        return 1;
    SetProperties(*layer, newName, user, date, color, visible, colorByLayer);
    return 0;
}

short VcMarkupFile::DeleteLayerByName(const char* name) {
    unsigned int* pos = nullptr;
    VcMarkupLayer* layer = FindLayer(name, &pos);
    if (!layer)
        return 1;
    layers.RemoveAt(pos);
    if (curLayer == layer)
        curLayer = nullptr;
    delete layer;
    return 0;
}

short VcMarkupFile::SetCurrentLayerByName(const char* name) {
    VcMarkupLayer* layer = FindLayer(name, nullptr);
    if (!layer)
        return 1;
    curLayer = layer;
    return 0;
}

short VcMarkupFile::SetCurrentLayerByUser(const char* user) {
    VcMarkupLayer* layer = FindLayerByUser(user, nullptr);
    if (!layer)
        return 1;
    curLayer = layer;
    return 0;
}

VcMarkupLayer* VcMarkupFile::FindLayer(const char* name, unsigned int** out) {
    return FindBy(layers, name, out, [](const VcMarkupLayer* l) -> const char* { return l->name; });
}

VcMarkupLayer* VcMarkupFile::FindLayerByUser(const char* user, unsigned int** out) {
    return FindBy(layers, user, out, [](const VcMarkupLayer* l) -> const char* { return l->user; });
}

VcMarkupLayer* VcMarkupFile::GetCurLayer() {
    if (curLayer)
        return curLayer;
    curLayer = static_cast<VcMarkupLayer*>(layers.GetHead());
    if (!curLayer) {
        curLayer = new VcMarkupLayer();
        AddLayer(curLayer);
    }
    return curLayer;
}

VcMarkupLayer* VcMarkupFile::GetCurrentLayer() {
    VcMarkupLayer* open =
        VgFindIf<VcMarkupLayer>(layers, [](VcMarkupLayer* l) { return l->protectFlag == 0; });
    return open ? open : static_cast<VcMarkupLayer*>(layers.GetHead());
}

short VcMarkupFile::Draw(VcGL* gl) {
    VgForEach<VcMarkupLayer>(layers, [&](VcMarkupLayer* layer) {
        if (layer->visible)
            layer->Draw(gl);
    });
    return 0;
}

short VcMarkupFile::DrawForPicking(VcGL* gl) {
    uint32_t index = 0;
    VgForEach<VcMarkupLayer>(layers, [&](VcMarkupLayer* layer) {
        corvane::detail::LoadPushName(gl, index++);
        if (layer->visible && (layer == curLayer || pickAllLayers))
            layer->DrawForPicking(gl);
        corvane::detail::PopName(gl);
    });
    return 0;
}

short VcMarkupFile::SetMBox(int page) {
    mbox.InitValue();
    VgForEach<VcMarkupLayer>(layers, [&](VcMarkupLayer* layer) {
        if (!layer->visible)
            return;
        layer->SetMBox(static_cast<unsigned>(page));
        mbox.AddToMinMax(&layer->mbox);
    });
    return 0;
}

short VcMarkupFile::GetMBox(VcMinMax* box) {
    if (!box)
        return 1;
    *box = mbox;
    return 0;
}

short VcMarkupFile::IsEntity(VcEntity* entity) {
    return VgFindIf<VcMarkupLayer>(layers, [&](VcMarkupLayer* l) { return l->IsEntity(entity); })
               ? 1
               : 0;
}

namespace {

// A double with 20 significant digits, the same in every locale.
std::string Real(double v) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 20);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::string Point(const VcPoint3D& p) {
    return Real(p.x) + " " + Real(p.y) + " " + Real(p.z);
}

} // namespace

VcString VgGetStringFromPoint3D(VcPoint3D p) {
    return VcString(Point(p).c_str());
}

VcString VgGetStringFromAttrib(VS_ATTRIB attrib) {
    const std::string text = std::to_string(attrib.lineType) + " " + Real(attrib.width) + " " +
                             std::to_string(attrib.color);
    return VcString(text.c_str());
}

VcString VgGetStringFromDBINFO(int page, double tolerance, VcWindowControl view) {
    const std::string text = std::to_string(page) + " " + Real(tolerance) + " " +
                             Real(view.CLIPDIST) + " " + Real(view.SCALE) + " " +
                             Real(view.INITSCALE) + " " + Real(view.FITSCALE) + " " +
                             std::to_string(view.WIDTH) + " " + std::to_string(view.HEIGHT) + " " +
                             Real(view.EYEFACTOR) + " " + Point(view.EYE) + " " + Point(view.ORG) +
                             " " + Point(view.UPVEC) + " " + Point(view.BOXMIN) + " " +
                             Point(view.BOXMAX) + " " + Point(view.BOXCENTER);
    return VcString(text.c_str());
}
