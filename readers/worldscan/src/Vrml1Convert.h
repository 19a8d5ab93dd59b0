#pragma once
// A VRML 1.0 node tree into the entities of a document: property nodes set
// state for the shapes after them; each shape becomes one VcGroup in world
// coordinates, lengths in millimetres.
#include <string>

#include "VrmlMesh.h"

class VcFile;

namespace qv {
class QvNode;
}

namespace worldscan::detail {

// A pipe or a device would hold the read up: only regular files are read.
bool IsRegularFile(const std::string& path);

// The whole file, unpacked when it is gzip-compressed; false with the reason.
bool ReadWorldText(const std::string& path, std::string& text, std::string& why);

// `path` is the world's file: WWWInline names are read from its folder. The
// walk stops when stop says so (the user stopped the load).
ConvertReport ConvertVrml1Tree(const qv::QvNode* root, const std::string& path, VcFile& doc,
                               std::function<bool()> stop = {});

} // namespace worldscan::detail
