#include "pnstore/PnDbDocument.h"

#include <cstdio>
#include <string>

#include "PnModelFiles.h"
#include "pnstore/PnDbModel.h"
#include "pnstore/PnDbSystem.h"
#include "pnstore/PnFileSniff.h"
#include "pnstore/PnGL.h"
#include "pnstore/PnSystem.h"

PnDocument* PnDocument::m_pCurDocument = nullptr;

PnDocument::PnDocument(int symbolLibrary, int createModel) : m_bSymLib(symbolLibrary) {
    if (createModel) {
        PnDbRegistrationOff off;
        m_pModel = new PnDbModel(nullptr, "3.00");
        m_pModel->SetDocument(this);
    }
    if (!m_bSymLib && m_pModel && gpDbSystem) {
        gpDbSystem->AddModel(m_pModel);
        gpDbSystem->SetCurModel(m_pModel);
    }
}

PnDocument::~PnDocument() {
    if (m_pCurDocument == this)
        m_pCurDocument = nullptr;
    if (!m_pModel)
        return;
    // A model that outlives the document no longer names it.
    if (m_pModel->Document() == this)
        m_pModel->SetDocument(nullptr);
    if (!(m_bSymLib & 0xFFFF) && gpDbSystem)
        gpDbSystem->DeleteModel(m_pModel);
}

void PnDocument::SetModel(PnDbModel* model) {
    m_pModel = model;
    // A model shown in a document of its own keeps it: its items and views
    // are there.
    if (model && !model->Document())
        model->SetDocument(this);
}

void PnDocument::SetModifiedFlag(bool modified) {
    m_bModified = modified;
}

int PnDocument::OnNewDocument() {
    if (!m_pModel)
        return 0;
    if (gp && gp->m_bNewModel)
        m_pModel->InitModel(1, 1);
    m_bModified = false;
    return 1;
}

int PnDocument::OnOpenDocument(const char* path) {
    if (!m_pModel || !path)
        return 0;
    const std::string name = m_pModel->FileName();
    const std::string version = m_pModel->Version();
    // The model's reader gives the items it reads to this document.
    m_pModel->SetDocument(this);
    // A file the family's compressor packed is read from a private plain
    // copy (the user's file is never written).
    std::string plain;
    GfIsCompressedFile(path, &plain);
    const char* source = plain.empty() ? path : plain.c_str();
    const short read =
        pnmodel::IsMdbFile(source) ? m_pModel->ReadMdbFile(source) : m_pModel->ReadMdwFile(source);
    if (!plain.empty())
        std::remove(plain.c_str());
    if (!read) {
        m_pModel->SetFileName(name);
        m_pModel->SetVersion(version);
        return 0;
    }
    if (!(m_bSymLib & 0xFFFF))
        m_pModel->InitUndoManager();
    // The version stays the one the file has: a later save writes the
    // drawing in the form it was read in.
    m_pModel->SetFileName(path);
    m_bModified = false;
    return 1;
}

int PnDocument::OnSaveDocument(const char* path) {
    if (!m_pModel || !path)
        return 0;
    std::string preview;
    const PnHostDocument* shown = m_pModel->Document() ? m_pModel->Document() : this;
    if (shown->ViewCount() > 0) {
        m_pCurDocument = this;
        if (auto bmp = PnTNBitmap::CreateTNBitmap(kThumbSize, kThumbSize, &PnDocument::_DrawTN))
            preview = bmp->Write();
        m_pCurDocument = nullptr;
    }
    const std::int16_t lib = m_pModel->IsSymLib();
    // The stream says what the document holds.
    if (m_bSymLib & 0xFFFF)
        m_pModel->SetIsSymLib(lib ? lib : static_cast<std::int16_t>(m_bSymLib & 0x7FFF));
    else
        m_pModel->SetIsSymLib(0);
    const short saved =
        m_pModel->SaveMdwFile(path, gp ? gp->m_nSaveMode : 0, preview.empty() ? nullptr : &preview);
    m_pModel->SetIsSymLib(lib);
    if (saved)
        m_bModified = false;
    return saved;
}

bool PnDocument::ThumbnailExtent(PnDbModel& model, PnGePoint& min, PnGePoint& max) {
    model.SetMBox();
    model.GetMBox(min, max);
    if (min.x > max.x || min.y > max.y)
        return false;
    const double dx = (max.x - min.x) * 0.02;
    const double dy = (max.y - min.y) * 0.02;
    min.x -= dx;
    max.x += dx;
    min.y -= dy;
    max.y += dy;
    return true;
}

void PnDocument::DrawTN(dvp::DvDC* dc) {
    const std::int16_t saved = gp ? gp->m_bThumbNailing : 0;
    if (gp)
        gp->m_bThumbNailing = 1;
    PnGePoint lo;
    PnGePoint hi;
    if (dc && m_pModel && ThumbnailExtent(*m_pModel, lo, hi)) {
        PnGL gl(-100.0, -100.0, 100.0, 100.0, 1280, 1024);
        gl.Init(lo.x, lo.y, hi.x, hi.y, kThumbSize, kThumbSize);
        gl.OpenDisplay(dc, 0);
        gl.InitFlag(0, PnGeMatrix(), 10, 3, 1);
        gl.m_bGdiPass = 0;
        m_pModel->Draw(&gl);
        gl.m_bGdiPass = 1;
        gl.CloseDisplay(dc, 0);
    }
    if (gp)
        gp->m_bThumbNailing = saved;
}

void PnDocument::_DrawTN(dvp::DvDC* dc) {
    if (m_pCurDocument)
        m_pCurDocument->DrawTN(dc);
}
