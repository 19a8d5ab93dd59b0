#pragma once
// The hyperlink markup (607): an icon placed at a point of the drawing with
// the link's name as a label under it. Following a link is the host's
// matter (its handler table's OpenHyperLink): it opens a data file in the
// viewer for kind 0, and for any other kind only a document or a web
// address through the desktop's opener, after the user saw the target in
// full; never a program, never with the stored parameters.
//
// Members, in this order: the icon (a VcImageEntity; missing when the icon
// could not be read) and the label (a VcMarkupText with the label flag).
#include <cstdio>
#include <string>

#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "redpen/VcMarkupGroup.h"

class REDPEN_EXPORT VcMarkupHyperLink : public VcMarkupGroup {
public:
    VcMarkupHyperLink();
    VcMarkupHyperLink(VcPoint3D insertion, VcString name, VcString note, int kind, VcString target,
                      VcString parameters, VcString iconPath, int iconWidth, int iconHeight,
                      double labelHeight, VS_FONTINFO& font, VS_ATTRIB attrib);

    // New texts and kind; both members are built again at the same place. 0.
    short Modify(VcString name, VcString note, int kind, VcString target, VcString parameters,
                 VcString iconPath, double labelHeight, VS_FONTINFO& font);

    // The insertion point while there are members, else empty.
    short SetMBox() override;
    short Draw(VcGL* gl) override;
    // The insertion point only; the members are placed from it when drawn.
    short Transform(VcTMat& m) override;
    short HighLightPoint(VcGL* gl) override;
    short DrawBox(VcGL* gl) override;
    // The icon's square: the label draws nothing the selection pass sees.
    short DrawForPicking(VcGL* gl) override;
    // "HYPERLINK" with the icon's bitmap bytes.
    short SaveEntity(FILE* f) override;

    // The target as the host should see it: a relative path taken from the
    // markup file's folder (kept as stored when folder is empty).
    std::string ResolvedTarget(const std::string& folder) const;
    // True when a relative target climbs out of the markup file's folder.
    bool LeavesFolder() const;

    VcString name;
    VcString note; // lines joined by CR LF
    int kind = 0;  // 0 a data file, else (as stored) an application
    VcString target;
    VcString parameters; // stored and written back, never passed on
    VcString iconPath;
    VcPoint3D insertion;
    int iconWidth = 0;
    int iconHeight = 0;

private:
    // The icon rectangle on the device: left, top, right, bottom.
    void IconRect(VcGL* gl, int rect[4]);
    void BuildMembers(double labelHeight, VS_FONTINFO& font);
};
