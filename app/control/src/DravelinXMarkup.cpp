// The markup members: layers of the shown view's current markup file, the
// markup file's name and folder, the markup user, and saving.
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <strings.h>

#include "corvane/VcListWalk.h"
#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"

#include "dravelin_view/VcView.h"
#include "VcExportMembers.h"

namespace vcx {

namespace {

// The kernel's layer texts are fixed fields: a longer text is refused
// rather than cut, so that two long names never end up the same.
bool Fits(const std::string& text, size_t size = VD_MARKUP_TEXT_SIZE) {
    // The size must exceed the text by at least one for the closing zero: a field of 8 takes 7
    // characters. A zero inside the text is refused, since the stored name would end there when
    // read back.
    return text.size() < size && text.find('\0') == std::string::npos;
}

void Store(char* field, size_t size, const std::string& text) {
    // Clearing the whole field first leaves nothing of a longer old text behind and makes sure
    // that the last byte is zero, as at most size - 1 bytes are copied.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// A text of the settings block: 1 stored, 0 refused as too long.
template <size_t N> short Setting(char (&field)[N], const std::string& text) {
    // N comes from the array itself, so each setting is measured against its own field and not
    // against the layer text size.
    if (!Fits(text, N))
        return 0;
    Store(field, N, text);
    return 1;
}

VcMarkupFile* CurrentFile(VcView* view) {
    return view && view->model.markup ? view->model.markup->GetCurMarkupFile() : nullptr;
}

// The current file; when there is none yet, the documents' markup files are
// read first, as the first look at the markup does in the program.
VcMarkupFile* LoadedFile(VcView* view) {
    if (!view || !view->model.markup)
        return nullptr;
    // Reading happens only while there is no current file, and documents that already have a
    // markup file are skipped, so none is read a second time.
    if (!view->model.markup->GetCurMarkupFile()) {
        VgForEach<VcFile>(view->model.files, [view](VcFile& doc) {
            if (!doc.markupFile)
                view->model.markup->LoadMarkupFile(&doc, &view->gl);
        });
    }
    // Asked again because the loading may have set it; it can still be null, and callers must test
    // for that.
    return view->model.markup->GetCurMarkupFile();
}

VcMarkupLayer* LayerAt(VcMarkupFile* file, std::int32_t index) {
    if (!file || index < 0 || index >= file->layers.GetSize())
        return nullptr;
    std::int32_t i = 0;
    // The predicate ignores the layer and counts calls: for index 2 it sees 0, 1 and 2 and stops
    // at the third layer.
    return VgFindIf<VcMarkupLayer>(file->layers, [&](VcMarkupLayer*) { return i++ == index; });
}

// A layer of exactly that name (FindLayer also matches users).
VcMarkupLayer* Named(VcMarkupFile* file, const std::string& name) {
    if (!file || name.empty())
        return nullptr;
    return VgFindIf<VcMarkupLayer>(file->layers, [&name](VcMarkupLayer* layer) {
        return layer && strcasecmp(layer->name, name.c_str()) == 0;
    });
}

std::int32_t EntityCount(const VcMarkupLayer* layer) {
    return static_cast<std::int32_t>(layer->entList.GetSize());
}

void Modified(VcView* view, VcMarkupFile* file) {
    // IS_MARKUP_MODIFIED reads this flag, so every change to a layer has to pass through here to
    // be reported and redrawn.
    file->changed = 1;
    view->Invalidate();
}

// The markup file's name as a script takes it: every backslash doubled.
std::string Doubled(const std::string& path) {
    std::string out;
    // For example C:\a\b.mrk becomes C:\\a\\b.mrk; forward slashes stay single.
    for (char c : path) {
        out += c;
        if (c == '\\')
            out += c;
    }
    return out;
}

// The members that make, change, remove and describe the markup layers.
bool LayerMembers(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = ShownView(x);
    // This is null until markup has been read. Only the new-layer and count members load it
    // themselves; the others report failure, an empty text or nothing in that case.
    VcMarkupFile* file = CurrentFile(view);
    auto text = [&](size_t i) { return args[i].ToString(); };
    switch (dispid) {
    case VD_MEMBER_NEW_MARKUP_LAYER: {
        file = LoadedFile(view);
        const std::string name = text(0), user = text(1);
        if (!file || name.empty() || !Fits(name) || !Fits(user)) {
            *result = VgI2(0);
            return true;
        }
        // A new layer replaces all those of its name, in whatever case they are written. The
        // layer's stored spelling is passed on, not the script's.
        while (Named(file, name))
            file->DeleteLayerByName(Named(file, name)->name);
        // The file takes over the new layer. An empty user is passed as null, which leaves the
        // choice of user to the layer.
        file->AddLayer(new VcMarkupLayer(name.c_str(), user.empty() ? nullptr : user.c_str()));
        Modified(view, file);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_GET_MARKUP_LAYER_COUNT:
        file = LoadedFile(view);
        *result = VgI2(file ? file->layers.GetSize() : 0);
        return true;
    case VD_MEMBER_GET_MARKUP_LAYER_INFO: {
        // Argument 0 is the index, and 1 to 7 are filled in for the caller, so eight must be
        // there. With a bad index they stay untouched and the result is 0.
        VcMarkupLayer* layer = LayerAt(file, VgArgLong(args[0]));
        if (!layer) {
            *result = VgI2(0);
            return true;
        }
        args[1] = DvVariant(layer->name);
        args[2] = DvVariant(layer->user);
        args[3] = DvVariant(static_cast<std::int32_t>(layer->color));
        args[4] = DvVariant(layer->date);
        args[5] = VgI2(layer->visible);
        args[6] = DvVariant(EntityCount(layer));
        args[7] = VgI2(layer == file->curLayer ? 1 : 0);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_GET_WORKING_MARKUP_LAYER:
        *result = DvVariant(file && file->curLayer ? std::string(file->curLayer->name) : "");
        return true;
    case VD_MEMBER_DELETE_MARKUP_LAYER:
        if (file && !text(0).empty() && file->DeleteLayerByName(text(0).c_str()) == 0) {
            Modified(view, file);
            *result = VgI2(1);
        } else {
            *result = VgI2(0);
        }
        return true;
    case VD_MEMBER_SET_MARKUP_LAYER_COLOR:
    case VD_MEMBER_SET_MARKUP_LAYER_VISIBLE:
    case VD_MEMBER_SET_MARKUP_LAYER_USER: {
        VcMarkupLayer* layer = Named(file, text(0));
        // The second text is measured only for the user member; for colour and visibility that
        // argument is a number.
        if (!layer || (dispid == VD_MEMBER_SET_MARKUP_LAYER_USER && !Fits(text(1)))) {
            *result = VgI2(0);
            return true;
        }
        if (dispid == VD_MEMBER_SET_MARKUP_LAYER_COLOR) {
            layer->color = static_cast<std::uint32_t>(VgArgLong(args[1]));
            layer->colorByLayer = 1;
        } else if (dispid == VD_MEMBER_SET_MARKUP_LAYER_VISIBLE) {
            // Any nonzero value is stored as 1, so the info members answer only 0 or 1 for a layer
            // set here.
            layer->visible = VgArgShort(args[1]) != 0 ? 1 : 0;
        } else {
            Store(layer->user, sizeof layer->user, text(1));
        }
        Modified(view, file);
        *result = VgI2(1);
        return true;
    }
    case VD_MEMBER_SET_MARKUP_LAYER_NAME: {
        VcMarkupLayer* layer = Named(file, text(0));
        const std::string to = text(1);
        // A name already in use is refused, because the members find a layer by name and would
        // reach only the first of two.
        if (!layer || to.empty() || !Fits(to) || Named(file, to)) {
            *result = VgI2(0);
            return true;
        }
        Store(layer->name, sizeof layer->name, to);
        Modified(view, file);
        *result = VgI2(1);
        return true;
    }
    // Named is asked first, so only the name of a layer is accepted. SetCurrentLayerByName answers
    // 0 on success, which the comparison turns into a result of 1.
    case VD_MEMBER_SET_WORKING_MARKUP_LAYER:
        *result =
            VgI2(file && Named(file, text(0)) && file->SetCurrentLayerByName(text(0).c_str()) == 0);
        return true;
    case VD_MEMBER_SET_WORKING_MARKUP_USER:
        *result =
            VgI2(file && !text(0).empty() && file->SetCurrentLayerByUser(text(0).c_str()) == 0);
        return true;
    case VD_MEMBER_ALLOC_MARKUP_LAYER_INFO: {
        // The values are left in the properties for the script to read afterwards. With an index
        // out of range nothing is written, and those of the previous call remain.
        if (VcMarkupLayer* layer = LayerAt(file, VgArgShort(args[0]))) {
            x.props.markUpLayerName = layer->name;
            x.props.markUpLayerUser = layer->user;
            x.props.markUpLayerDate = layer->date;
            x.props.markUpLayerColor = static_cast<std::int32_t>(layer->color);
            x.props.markUpLayerShow = layer->visible;
            x.props.markUpLayerNum = EntityCount(layer);
            x.props.markUpLayerWork = layer == file->curLayer ? 1 : 0;
        }
        return true;
    }
    default:
        return false;
    }
}

// The members of markup as a whole: its mode, user, file and saving.
bool MarkupFileMembers(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    VcView* view = ShownView(x);
    VcMarkupFile* file = CurrentFile(view);
    auto text = [&](size_t i) { return args[i].ToString(); };
    switch (dispid) {
    case VD_MEMBER_SET_MARKUP_EDIT: {
        const std::int16_t mode = VgArgShort(args[0]);
        // Normally the answer is the mode that was set before. Without a view nothing is stored
        // and the requested mode itself comes back.
        if (!view) {
            *result = VgI2(mode);
            return true;
        }
        *result = VgI2(x.exports.markupEditMode);
        x.exports.markupEditMode = mode;
        return true;
    }
    case VD_MEMBER_SET_MARKUP_USER:
        *result = VgI2(Setting(vgGVariable.userName, text(0)));
        return true;
    case VD_MEMBER_IS_MARKUP_MODIFIED:
        // 0 means no view or no change, 1 a changed current file or none at all, and 2 that only
        // the markup as a whole is marked changed. A changed file wins over 2.
        if (!view)
            *result = VgI2(0);
        else if (!file || file->changed)
            *result = VgI2(1);
        else
            *result = VgI2(view->model.markup && view->model.markup->changed ? 2 : 0);
        return true;
    case VD_MEMBER_SET_MARKUP_DIR: {
        // Markup is saved there: only into a folder the host approved.
        const std::string dir = text(0);
        std::error_code error;
        // The approval is asked for a file inside the folder, because a folder does not count as
        // lying inside itself. An empty text skips both tests and clears the setting.
        if (!dir.empty() && (!std::filesystem::is_directory(dir, error) ||
                             !Approved(x, (std::filesystem::path(dir) / "markup.mrk").string()))) {
            *result = VgI2(0);
            return true;
        }
        *result = VgI2(Setting(vgGVariable.markupPath, dir));
        return true;
    }
    case VD_MEMBER_SET_MARKUP_FILE_NAME: {
        VcFile* doc = FirstDocument(view);
        if (!doc) {
            *result = VgI2(0);
            return true;
        }
        std::string name = text(0);
        // The markup is saved under the name: a bare name lies beside the
        // document, one with folders only in a folder the host approved.
        const bool bare = name.find('/') == std::string::npos;
        if (!name.empty() && !bare && !Approved(x, name)) {
            *result = VgI2(0);
            return true;
        }
        // The path was made with strdup, so it is released with free. It is set to null at once
        // because an empty name returns early, which leaves the document without a markup path of
        // its own.
        std::free(doc->markupPath);
        doc->markupPath = nullptr;
        // The markup fetch of a download takes the name as the host gave it.
        x.markupFileName = name;
        if (name.empty()) {
            *result = VgI2(0);
            return true;
        }
        // For the document /d/plan.dwg the bare name notes becomes /d/notes, and /d/notes.mrk in
        // the end.
        if (bare && doc->path.GetString())
            name = (std::filesystem::path(doc->path.GetString()).parent_path() / name).string();
        const size_t slash = name.find_last_of("/\\");
        // A dot counts only behind the last slash: /a.b/notes has no extension, so nothing is cut
        // from the folder's name.
        const size_t dot = name.rfind('.');
        const bool hasExtension =
            dot != std::string::npos && (slash == std::string::npos || dot > slash);
        if (hasExtension && name.compare(dot, std::string::npos, ".mrk") != 0)
            name.erase(dot);
        // After the erase dot equals the length of the name, where compare is still allowed and
        // finds an empty rest. So plan.dwg is cut to plan and gets .mrk here, while plan.mrk
        // passes both tests unchanged.
        if (!hasExtension || name.compare(dot, std::string::npos, ".mrk") != 0)
            name += ".mrk";
        doc->markupPath = strdup(name.c_str());
        *result = VgI2(doc->markupPath ? 1 : 0);
        return true;
    }
    case VD_MEMBER_GET_MARKUP_FILE_NAME: {
        VcFile* doc = FirstDocument(view);
        // VgGetMarkupPath answers 0 on success; if it fails, or there is no document, the script
        // gets an empty text.
        VcString path;
        *result = DvVariant(doc && VgGetMarkupPath(doc, &path) == 0 && path.GetString()
                                ? Doubled(path.GetString())
                                : std::string());
        return true;
    }
    case VD_MEMBER_SAVE_MARKUP:
        if (view && view->IsCreated()) {
            // The view tells the host (MarkupIsSaved) once the file is written.
            view->SendCommand(ID_MARKUP_SAVE);
        }
        return true;
    default:
        return false;
    }
}

} // namespace

bool CallMarkupMember(DravelinX& x, int dispid, std::vector<DvVariant>& args, DvVariant* result) {
    // MarkupFileMembers is asked only when LayerMembers does not know the number; false from both
    // tells the caller that the member belongs elsewhere.
    return LayerMembers(x, dispid, args, result) || MarkupFileMembers(x, dispid, args, result);
}

} // namespace vcx
