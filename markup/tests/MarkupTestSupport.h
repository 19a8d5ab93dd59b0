#pragma once
// What the markup library's tests share: a document with its markup file in
// a folder of the test's own, the messages shown, one markup of every kind
// and a description of a markup that two equal markups share.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dvpaint/DvPaint.h"

#include "corvane/VcFile.h"
#include "corvane/VcGL.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "redpen/VcMarkupCloud.h"
#include "redpen/VcMarkupGroup.h"
#include "redpen/VcMarkupHyperLink.h"
#include "redpen/VcMarkupPicture.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"

namespace mt {

// The texts of the message boxes shown while one lives.
class Messages {
public:
    Messages();
    ~Messages();
    const std::vector<std::string>& Seen() const { return Log(); }
    std::string All() const;
    static std::vector<std::string>& Log();
};

// A camera looking down on the x-y plane: 100 x 80 model units in a 400 x 320
// window (0.25 units a pixel), the origin at the window's centre.
void PlanView(VcGL& gl, int width = 400, int height = 320);
// A view record of that camera.
void AttachPlanView(VcMarkupEnt* e, unsigned page = 1);

// One markup of each kind, with a name for the table.
struct Kind {
    const char* name;
    std::function<VcMarkupEnt*(const std::filesystem::path& dir)> make;
};
const std::vector<Kind>& AllKinds();

// Every field a record keeps, as text: two markups that describe the same
// are equal as far as the file goes.
std::string Describe(VcEntity* e);

// A small picture of four colour bands (red, green, blue, white), w x h.
dvp::DvImage* Bands(int w, int h);

// The markup file of a document at dir/drawing.dgn (which need not exist).
struct MarkupDocument {
    explicit MarkupDocument(const std::filesystem::path& dir);
    ~MarkupDocument();
    VcFile doc;
    VcMarkupFile file;
    std::string mrk; // the markup file's path
    VcMarkupLayer* Layer();
    // Saved through the kernel and the plug-in table, as the program saves.
    void Save();
    // A fresh markup file read from the same path; the kernel's result.
    short Load(VcMarkupFile& into, VcGL* gl = nullptr);
};

} // namespace mt

namespace mt {
inline void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}
} // namespace mt
