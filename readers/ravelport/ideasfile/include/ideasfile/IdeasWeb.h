#pragma once
// The file model and parser of I-DEAS Web Access model files (document type
// 98, "#SDRC_IDI_V8" or "#SDRC_IDI_V9"): text in tagged sections, each tag
// at the start of its own line and its values on the lines after it at
// fixed places.
//
//   <ExportPkg>     15 lines: the 14th gives the unit factor, the 15th the
//                   units (MM, or IN: the factor times 25.4)
//   <Ct>            the colour table: a count, then <CtColor> entries of a
//                   line "first id" and a line "red green blue" (0 to 1)
//   <PtPkg          a part: a header of lines (a file without assemblies:
//                   five, the fifth its name; an assembly's part package:
//                   line 2 "part-id number", line 4 its name, line 10 the
//                   transform kind, then for kind 1 a translation and for
//                   kind 2 three matrix rows and a translation), then its
//                   mesh up to </TsTr>: <Point3fs> and <Normalfs> lists (a
//                   count, then "x y z" lines), <FaSt> triangle strips and
//                   <FaFn> fans (a vertex count, the vertex indices, then
//                   normal indices up to the end tag) and <FaApp> (the
//                   colour id first on the line after)
//   <Assemblies>    the hierarchy: nested <AsHiIn> items (ids on their
//                   second line, the part id on the eighth, the name on the
//                   tenth; one line later when the item opens with CDATA)
//   <AsCfPkg>       the placements of instances: <AsCfXfInst> entries of
//                   "part-id instance-id n" and a transform
//   <NlPkg>         the placement of the annotations that follow
//   <Ai>            an annotation: <Attr2dFrame> (origin and two axis
//                   points), <AtId> (the name two lines on), <PmPl> (3D
//                   polylines) and <Pm2dPl> (polylines in the frame)
// Lines holding "CDATA" are passed over where a value is looked for. Every
// length is millimetres in the model: positions and translations are
// multiplied by the unit factor in force when they are read.
//
// Counts and indices are held to the lines and lists there are: a face
// with an index outside its point list, a polyline whose lines end before
// its count, an item outside levels 1 to 5 are left out with a problem.
#include <string>
#include <string_view>
#include <vector>

namespace ravelport::detail {

struct IdiPoint {
    double x = 0.0, y = 0.0, z = 0.0;
};

// Points are rows: p' = p R + t.
struct IdiTransform {
    double rows[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    IdiPoint translation;
};

// The triangles of one strip or fan: three corners each, with three
// normals each when the file gives normals.
struct IdiTriangles {
    std::vector<IdiPoint> corners;
    std::vector<IdiPoint> normals;
};

struct IdiPart {
    int index = 0; // of its part package, from 0
    int partId = 0;
    int second = 0;
    std::string name;
    IdiTransform transform; // of an assembly's part package
    std::vector<IdiTriangles> sets;
    int colourId = -1; // none: -1
};

struct IdiColour {
    int first = 0;
    int id = 0;
    double red = 0.0, green = 0.0, blue = 0.0;
};

struct IdiItem {
    int serial = 0;
    int level = 0; // 1 to 5
    int partId = 0;
    int instanceId = 0;
    std::string name;
};

struct IdiConfig {
    int partId = 0;
    int instanceId = 0;
    IdiTransform transform;
};

struct IdiPolyline {
    std::vector<IdiPoint> points;
};

struct IdiAnnotation {
    std::string name;
    std::vector<IdiPolyline> polylines;
    IdiTransform placement; // of the <NlPkg> before it
};

struct IdiModel {
    std::string version; // "8.0" or "9.0"
    double unit = 1.0;   // millimetres per file unit
    bool assemblies = false;
    int partCount = 0; // the part packages the first pass counted
    bool colourTable = false;
    std::vector<IdiColour> colours;
    std::vector<IdiPart> parts;
    std::vector<IdiItem> hierarchy;
    std::vector<IdiConfig> configs;
    std::vector<IdiAnnotation> annotations;
    std::vector<std::string> problems;
};

enum class IdiParseStatus {
    Ok,
    NotThisFormat, // no "#SDRC_IDI_V8" or "#SDRC_IDI_V9" at its head
};

struct IdiParse {
    IdiParseStatus status = IdiParseStatus::Ok;
    IdiModel model;
};

IdiParse ParseIdeasWeb(std::string_view bytes);

} // namespace ravelport::detail
