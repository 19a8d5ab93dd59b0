#pragma once
#include "PnModelLayer.h"
// The drafting document: one drawing model and the items embedded in it,
// stored as a compound file whose "Contents" stream starts with a preview.
// A document holds a drawing, which it registers with the system object as
// an open model and deletes through it, or a symbol library (or a model it
// only borrows), which it keeps to itself. The previews of drawing files are
// read and painted here too, for a host's file dialog.
#include <cstdint>
#include <memory>
#include <string>

#include "pnstore/PnDbOleItem.h"
#include "pnstore/PnTNBitmap.h"

class PnDbModel;

namespace dvp {
class DvDC;
} // namespace dvp

class PNSTORE_EXPORT PnDocument : public PnOleDocument {
public:
    static constexpr int kThumbSize = 300;

    // With createModel a new empty model (version "3.00", taking no handle)
    // becomes the document's; a drawing document's model is an open model
    // and made current.
    explicit PnDocument(int symbolLibrary = 0, int createModel = 1);
    // A drawing document's model is deleted through the system object.
    ~PnDocument() override;
    PnDocument(const PnDocument&) = delete;
    PnDocument& operator=(const PnDocument&) = delete;

    PnDbModel* Model() const { return m_pModel; }
    void SetModel(PnDbModel* model);

    // The model made usable when the host asks for new models whole; 1.
    int OnNewDocument();
    // Reads the drawing (a compound file, or a model database) into the
    // model; the model keeps the version the file has. 0 when it cannot be
    // read: the model's file name and version are then as they were.
    int OnOpenDocument(const char* path);
    // Writes the model as a compound file, with the items of the model's
    // document and a preview when that document has a view; 1 when
    // written.
    int OnSaveDocument(const char* path);
    // The document gives no server item of its own.
    PnOleClientItem* OnGetEmbeddedItem() { return nullptr; }
    // The view the preview is drawn for: true when the document has one.
    bool HasThumbNailView() const { return ViewCount() > 0; }

    void SetModifiedFlag(bool modified) override;
    bool IsModified() const { return m_bModified; }

    // The model drawn as a preview on the device context (nothing for an
    // empty drawing); the host's preview flag is set meanwhile.
    void DrawTN(dvp::DvDC* dc);
    static void _DrawTN(dvp::DvDC* dc);
    // The drawing's box widened by a fiftieth on each side; false for an
    // empty box.
    static bool ThumbnailExtent(PnDbModel& model, PnGePoint& min, PnGePoint& max);
    // The document whose preview is being drawn.
    static PnDocument* m_pCurDocument;

    // Non-zero: the model is a symbol library or borrowed (not registered,
    // not deleted with the document).
    int m_bSymLib = 0;
    int m_nSecondFlag = 1;

private:
    PnDbModel* m_pModel = nullptr;
    bool m_bModified = false;
};

// The preview a drawing file carries, read without opening the drawing: from
// the trailer of a model database or from the start of a compound file's
// "Contents" stream. Null (with the reason) when the file has none, cannot
// be read, or its lengths do not fit the file.
PNSTORE_EXPORT std::unique_ptr<PnTNBitmap> GfLoadThumbnail(const char* path,
                                                           std::string* why = nullptr);
// Where a w × h preview goes in a rectangle (left, top, right, bottom):
// unscaled and centred when smaller both ways, else stretched to the
// rectangle's width or height keeping its proportions, centred the other
// way. Out: left, top, width, height.
PNSTORE_EXPORT void GfThumbnailPlace(int w, int h, const int rect[4], int out[4]);
// Paints the preview into the rectangle.
PNSTORE_EXPORT void GfDisplayThumbnail(dvp::DvDC* dc, const int rect[4], const PnTNBitmap& bitmap);
// The rectangle blank (white).
PNSTORE_EXPORT void GfClearThumbnail(dvp::DvDC* dc, const int rect[4]);
// "No Preview..." centred in the rectangle.
PNSTORE_EXPORT void GfDisplayNoThumbnail(dvp::DvDC* dc, const int rect[4]);
