#pragma once
// The STEP writer: the model's documents as one ISO 10303-21 file in the
// AP203 schema (config_control_design). Each document's faces become one
// product whose shape is a solid per closed group of faces (faces joined by
// shared edges) or, when some group does not close, a surface model of
// shells.
#include <cstdio>
#include <ctime>
#include <map>
#include <string>

class VcModel;

namespace partcourier::detail {

// What the writer reports.
enum StepSaveResult : short {
    kStepSaved = 0,
    kStepNotWritten = 1, // the file could not be created, written or closed
    kStepNothing = 2,    // no entity wrote a record: no file is made
};
// Faces could not be written: no file is made.
constexpr short kStepFacesLeftOut = 3;

// What a save wrote and what it could not, by kind ("NURBS face").
struct StepSaveReport {
    int written = 0;
    std::map<std::string, int> leftOut;
    // "40 of 44 faces cannot be written as STEP (40 NURBS faces); the file
    // is not saved"; empty when nothing was left out.
    std::string Text() const;
};

// The file name the writer uses: the path, with ".stp" after it unless it
// holds ".stp" (lower case) somewhere.
std::string StepTargetName(const std::string& path);
// The header's name field: the base name (after the last '/' or '\'), cut at
// its last point, at most 255 bytes (a whole UTF-8 character last).
std::string StepNameField(const std::string& path);
// The time stamp of the header, e.g. "2004-3-5T9:7:3+09:00", with the zone
// offset in seconds east of UTC.
std::string StepTimeStamp(const std::tm& local, long offsetSeconds);

// The whole file into the stream (the header, the units, each document's
// records and product, the end); kStepNotWritten when the stream reported a
// write error, kStepFacesLeftOut when a face could not be written (the
// report says which), kStepNothing when no entity wrote a record.
short WriteStepFile(std::FILE* f, const std::string& nameField, const std::string& timeStamp,
                    VcModel* model, StepSaveReport* report = nullptr);

} // namespace partcourier::detail
