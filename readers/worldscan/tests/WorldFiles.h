/*
 * Writes scratch files for tests and walks a loaded document from groups through facet lists to
 * triangle sets. The walkers pass on references to the document's own objects, and Count uses two
 * of them to total what the groups hold directly.
 */
#pragma once
// What the worldscan tests share: scratch worlds and what a document holds.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "massform/Vc3DPolyline.h"
#include "tessaline/VcFacetList.h"
#include "tessaline/VcTriSet.h"

namespace worlds {

namespace fs = std::filesystem;

inline fs::path Scratch(const std::string& name, const std::string& text) {
    const fs::path dir = fs::path(DV_TEST_TMP) / "worldscan worlds";
    fs::create_directories(dir);
    const fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    // The temporary stream closes at the end of this statement, so the text is flushed before the
    // path is returned. An earlier file of the same name is overwritten.
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

struct Counts {
    int groups = 0, triangles = 0, polylines = 0;
};

template <class F> void EachGroup(VcFile& doc, F f) {
    // GetNext also moves pos on, hence no loop step; entities of other types are skipped.
    for (unsigned int* pos = doc.entList->GetHeadPosition(); pos;)
        if (auto* g = dynamic_cast<VcGroup*>(static_cast<VcEntity*>(doc.entList->GetNext(pos))))
            f(*g);
}

template <class F> void EachFacetList(VcGroup& g, F f) {
    for (unsigned int* cp = g.children.GetHeadPosition(); cp;)
        if (auto* l = dynamic_cast<VcFacetList*>(static_cast<VcEntity*>(g.children.GetNext(cp))))
            f(*l);
}

template <class F> void EachTriSet(VcFacetList& list, F f) {
    // Unchecked cast: triSets must hold nothing but VcTriSet.
    for (unsigned int* sp = list.triSets.GetHeadPosition(); sp;)
        f(*static_cast<VcTriSet*>(list.triSets.GetNext(sp)));
}

inline Counts Count(VcFile& doc) {
    Counts c;
    EachGroup(doc, [&](VcGroup& g) {
        ++c.groups;
        // Groups nested in g are not entered. Facet lists with sets of 12 and 4 triangles add 16.
        for (unsigned int* cp = g.children.GetHeadPosition(); cp;) {
            auto* e = static_cast<VcEntity*>(g.children.GetNext(cp));
            if (auto* list = dynamic_cast<VcFacetList*>(e))
                EachTriSet(*list, [&](VcTriSet& s) { c.triangles += int(s.triangleCount); });
            else if (dynamic_cast<Vc3DPolyline*>(e))
                ++c.polylines;
        }
    });
    return c;
}

// A test name from a file name.
inline std::string Identifier(std::string n) {
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
}

} // namespace worlds
