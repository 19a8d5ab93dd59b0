#pragma once
// The text markup (605): lines of text along the baseline of a four-corner
// box in model space in a font of its own, or, as a label, a short text
// centred on its first corner in a filled box in the markup dimension font;
// and the symbol markup (606), a private copy of a picture (document type
// 80) or HP-GL plot (19) drawn with its box's minimum corner at the
// insertion point, at a scale.
#include <cstdio>
#include <string>

#include "corvane/VgGVariable.h"
#include "redpen/VcMarkupEnt.h"

class VcFile;

class REDPEN_EXPORT VcMarkupText : public VcMarkupEnt {
public:
    // Empty text, zero corners, label flag 0.
    VcMarkupText();
    VcMarkupText(VS_ATTRIB attrib, short label);
    // A face name that begins with "DIM" is stored without it and makes the
    // text a label; otherwise the label flag is as given.
    VcMarkupText(const char* text, const VcPoint3D* corners, const VS_FONTINFO& font, double height,
                 VS_ATTRIB attrib, short label);
    ~VcMarkupText() override;

    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // 1 (nothing drawn) when the pixel height comes to 0 or has the wrong
    // sign; else the lines, the grips, 0.
    short Draw(VcGL* gl) override;
    short Transform(VcTMat& m) override;
    short HighLightPoint(VcGL* gl) override;
    short DrawBox(VcGL* gl) override;
    // "3D_TTF_TEXT"; a label's face name gets its "DIM" back.
    short SaveEntity(FILE* f) override;

    // The screen angle of the baseline (corner 0 to 1), tenths of a degree.
    int Escapement(VcGL* gl);

    std::string text; // lines joined by CR LF
    VcPoint3D corners[4];
    VS_FONTINFO font{};
    double textHeight = 0.0; // model units; negative from a negative font height
    short label = 0;
};

class REDPEN_EXPORT VcMarkupSymbol : public VcMarkupEnt {
public:
    VcMarkupSymbol();
    // Keeps a copy of the document (the caller keeps its own).
    VcMarkupSymbol(VcPoint3D* insertion, double scale, VcFile* document, VS_ATTRIB attrib);
    ~VcMarkupSymbol() override;

    // The insertion point.
    short SetMBox() override;
    short GetMBox(VcMinMax* box) override;
    // GDI: the document under the placed camera. Otherwise its outline.
    short Draw(VcGL* gl) override;
    short Transform(VcTMat& m) override;
    short HighLightPoint(VcGL* gl) override;
    short DrawBox(VcGL* gl) override;
    // "SYMBOL": 0 with nothing written without a document; 1 with nothing
    // written for a document that is neither a picture nor a plot, or a
    // picture that cannot be encoded.
    short SaveEntity(FILE* f) override;

    // The four device corners (min x, min y), (min x, max y), (max x, max y),
    // (max x, min y) of the document's box under the placed camera, and
    // their model points under the view's own camera.
    bool PlacedCorners(VcGL* gl, VcPoint2D device[4], VcPoint3D model[4]);

    VcPoint3D insertion;
    VcFile* document = nullptr; // owned copy
    double scale = 1.0;

private:
    // Changes the camera so that the document's box minimum lands on the
    // insertion point at the symbol's scale.
    void Place(VcGL* gl);
};
