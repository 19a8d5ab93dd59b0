// The fuzz target of the markup command receiver: the input is one command
// line from a peer, applied to a view whose current markup file holds a line,
// a rectangle, a circle and a text (ids 12 to 15). A crash, a hang or a
// sanitizer report is a finding; every result is fine.
#include <cstddef>
#include <cstdint>
#include <string>

#include "corvane/VcGL.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"
#include "corvane/VcMinMax.h"
#include "corvane/VcModel.h"
#include "corvane/VcPluginContract.h"
#include "corvane/VcString.h"
#include "corvane/VgGVariable.h"
#include "handlerkit/VcEHDB.h"
#include "redpen/VcMarkupCloud.h"
#include "redpen/VcMarkupPolyLine.h"
#include "redpen/VcMarkupText.h"

namespace {

void Put(VcMarkupLayer* layer, VcEntity* e, unsigned id) {
    e->id = id;
    layer->AddEntity(e);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vgGVariable.messageMode = 2;
    VcModel model;
    VcGL gl;
    model.gl = &gl;
    gl.model = &model;
    gl.ReSize(200, 100);
    VcMinMax box;
    box.AddToMinMax(-100.0, -50.0, 0.0);
    box.AddToMinMax(100.0, 50.0, 0.0);
    gl.view.InitData(box);
    VcEHDB table;
    table.InitData(nullptr, &model, nullptr, 0);

    auto* file = new VcMarkupFile;
    model.markup->files.AddTail(file);
    model.markup->SetCurMarkupFile(file);
    VcMarkupLayer* layer = file->GetCurLayer();
    const VS_ATTRIB a{0, 1.0, 0xFF};
    VcPoint3D p0(0, 0, 0), p1(10, 5, 0);
    Put(layer, new VcMarkupPolyLine(&p0, &p1, a, VD_MRK_LINE), 12);
    VcPoint3D corners[5] = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}, {0, 0, 0}};
    VS_3DPOLYLINE rect{5, corners};
    Put(layer, new VcMarkupPolyLine(&rect, a, VD_MRK_RECT), 13);
    Put(layer,
        new VcMarkupCircle(4, 0, 6.283185307179586, VcPoint3D(20, 0, 0), VcPoint3D(1, 0, 0),
                           VcPoint3D(0, 1, 0), a),
        14);
    VS_FONTINFO font{};
    Put(layer, new VcMarkupText("note", corners, font, 2.0, a, 0), 15);

    // The line as the host hands it over: its first word, then the rest.
    const std::string line(reinterpret_cast<const char*>(data), size);
    const size_t blank = line.find(' ');
    const std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? std::string() : line.substr(blank);
    ReceiveComInMarkup(&gl, VcString(word.c_str()), rest.data(), &table);

    model.gl = nullptr;
    gl.model = nullptr;
    return 0;
}
