#pragma once
// The markup of one document: its layers, the current one, and the markup
// text file (.mrk) that lies beside the document. The kernel writes and reads
// the file's frame (header, current layer, one block per layer); the entity
// records inside each layer block are the markup library's (plug-in 3,
// entries SaveMarkupEntity and LoadMarkupEntity).
//
// The file, one item per line, each line ended by a single line feed:
//     Dravelin Markup File
//     Version 0.0 40
//     MODEL_BEGIN
//     CURRENT_LAYER
//     <current layer name, or two blanks>
//     LAYER_BEGIN / name / user / date / colour / visible / colour by layer
//     ENTITY_BEGIN ... ENTITY_END   (per visible entity, the library's)
//     LAYER_END                     (the layer block repeats per layer)
//     MODEL_END
//     END OF FILE
#include <cstdint>
#include <cstdio>
#include <string>

#include "corvane/VcEntity.h"
#include "corvane/VcList.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcPoint3D.h"
#include "corvane/VcString.h"
#include "corvane/VcWindowControl.h"
#include "corvane/corvane_export.h"

class VcEntity;
class VcFile;
class VcGL;
class VcMarkupLayer;

// The markup file format version written.
inline constexpr int VD_MARKUP_VERSION = 40;

class CORVANE_EXPORT VcMarkupFile {
public:
    // No document, not shown.
    VcMarkupFile();
    // The markup of the document, shown, loaded at once (LoadMarkupFile).
    VcMarkupFile(VcFile* document, VcGL* gl);
    // Deletes the layers.
    ~VcMarkupFile();
    VcMarkupFile(const VcMarkupFile&) = delete;
    VcMarkupFile& operator=(const VcMarkupFile&) = delete;

    // Writes the markup file at VgGetMarkupPath. A file without layers
    // leaves no file behind: the markup file this one read or wrote there is
    // deleted, but not one it never read or wrote, nor the document's own
    // file. A line break in a layer's name, user or date is written as a
    // blank, and reported. The saved flag becomes 1, the changed flag 0,
    // and a document without a markup path of its own keeps the path used.
    // 0; 1 without a document, or when the file cannot be written (message
    // 62734; an existing file is then left as it was).
    short SaveMarkupFile();
    // Reads the markup file (VgFindMarkupPath) through the markup library's
    // LoadMarkupEntity. 1 without a document or a file to read, or when the
    // library reports the file unreadable (nothing is loaded then); 0 when
    // read, and when the library or its entry is missing (nothing loaded).
    short LoadMarkupFile(VcGL* gl);

    // Appends the layer (the file owns it from then on); its box joins the
    // file's box. 0, or 1 for null.
    short AddLayer(VcMarkupLayer* layer);
    // A new layer with those values appended; 0.
    short AddPropertyLayer(const char* name, const char* user, const char* date, uint32_t color,
                           short visible, short colorByLayer);
    // The values given to the layer called name; 1 when there is none.
    short SetPropertyLayer(const char* name, const char* newName, const char* user,
                           const char* date, uint32_t color, short visible, short colorByLayer);
    // Deletes the layer called name (clearing the current layer when it is
    // that one); 1 when there is none.
    short DeleteLayerByName(const char* name);
    // 1 when no layer has that name or user.
    short SetCurrentLayerByName(const char* name);
    short SetCurrentLayerByUser(const char* user);
    // The first layer of that name or user (letter case ignored), with its
    // list position in *out when out is not null; null when none.
    VcMarkupLayer* FindLayer(const char* name, unsigned int** out);
    VcMarkupLayer* FindLayerByUser(const char* user, unsigned int** out);
    // The current layer; else the first layer, which becomes current; else a
    // new "Default" layer, appended and made current.
    VcMarkupLayer* GetCurLayer();
    // The first layer whose protect flag is 0, else the first layer (null
    // when there is none).
    VcMarkupLayer* GetCurrentLayer();

    // The visible layers; 0.
    short Draw(VcGL* gl);
    // Each layer under its index in the list on the name stack; the visible
    // current layer, or every visible layer while pickAllLayers is set,
    // draws its entities for picking. 0.
    short DrawForPicking(VcGL* gl);
    // The box of the visible layers' entities on that page; 0.
    short SetMBox(int page);
    // Copies the box out; 0, or 1 for null.
    short GetMBox(VcMinMax* box);
    // 1 when a layer holds the entity, else 0.
    short IsEntity(VcEntity* entity);

    VcMinMax mbox;
    int version = VD_MARKUP_VERSION;   // the file's format version
    short shown = 0;                   // only shown files are drawn and picked
    VcFile* document = nullptr;        // not owned; it points back here
    VcMarkupLayer* curLayer = nullptr; // one of the list's, null until chosen
    VcList layers;                     // of VcMarkupLayer*, owned
    short pickAllLayers = 1;           // 0: only the current layer is picked
    short changed = 0;
    short saved = 0;

private:
    friend class VcMarkupReader;
    std::string ownPath_; // the markup file last read or written, if any
};

// Texts of the markup library's entity records. Numbers are separated by
// single blanks; doubles carry 20 significant digits (so they read back
// exactly) with a decimal point whatever the locale, integers are decimal.
// The point's x, y and z:
CORVANE_EXPORT VcString VgGetStringFromPoint3D(VcPoint3D p);
// Line type, width and colour:
CORVANE_EXPORT VcString VgGetStringFromAttrib(VS_ATTRIB attrib);
// The fifteen values of a view record: page, tolerance, the clip distance,
// scale, initial and fit scale, window width and height, eye factor, and
// the eye, target, up vector, box minimum, maximum and centre (three
// numbers each).
CORVANE_EXPORT VcString VgGetStringFromDBINFO(int page, double tolerance, VcWindowControl view);

// The path of a document's markup file, for writing and reading alike: the
// document's markup path when it has one (its extension made ".mrk"); else,
// when the settings block names a markup folder, the document's file name
// in that folder with the extension ".mrk"; else the document's path with
// the extension ".mrk". 0, or 1 for a null document or one without a path.
CORVANE_EXPORT short VgGetMarkupPath(VcFile* document, VcString* path);
// The markup file to read: the path above when it can be opened, else the
// document's path with the extension ".mrk" when that can. 0, or 1 when
// neither opens (path is then left as it was).
CORVANE_EXPORT short VgFindMarkupPath(VcFile* document, VcString* path);

// Reads the markup file of a markup file's document. The frame is read here,
// each entity record by the record function of the markup library, which
// reads its lines through the reader. A file is taken whole or not at all:
// one that ends before "MODEL_END" loads nothing and is reported. Lines may
// end in a line feed or a carriage return and line feed.
class CORVANE_EXPORT VcMarkupReader {
public:
    // Called with a line of a layer block that is not part of the frame:
    // when the line starts a record the function knows, it reads the rest
    // of the record up to (not including) "ENTITY_END" and gives the new
    // entity; otherwise null (the line is skipped). A record that ends the
    // file early is harmless: the whole file is then dropped.
    using RecordFunc = VcEntity* (*)(VcMarkupReader& reader, const char* line, VcGL* gl);

    // Reads the file at VgFindMarkupPath into the markup file: its version,
    // its layers (added through AddLayer) and its current layer (the layer of
    // the stored name, else the first). Versions below 40 have a header
    // block that is skipped; a number of 2.0 or more in the version line
    // means version 22. 0 when read; 1 when nothing is loaded: no document
    // or no file, a version above 40, or a file that is not complete (the
    // last two are reported through VgMessageBox).
    static short Load(VcMarkupFile* file, VcGL* gl, RecordFunc record);

    // The next line without its line end; null at the end of the file. The
    // text stays valid until the next read.
    const char* ReadLine();
    // Exactly n bytes; false when the file ends first.
    bool ReadBytes(void* out, size_t n);
    // The read position, and a return to one that Tell gave.
    int64_t Tell() const;
    bool Seek(int64_t position);
    // The version of the file being read.
    int Version() const { return version_; }

    VcMarkupReader(const VcMarkupReader&) = delete;
    VcMarkupReader& operator=(const VcMarkupReader&) = delete;

private:
    explicit VcMarkupReader(FILE* stream) : stream_(stream) {}
    // The number (from 1) of the line that begins at the byte position.
    int LineAt(int64_t position);
    FILE* stream_;
    std::string line_;
    bool lineEnded_ = false; // the last line read had its line feed
    int version_ = VD_MARKUP_VERSION;
};
