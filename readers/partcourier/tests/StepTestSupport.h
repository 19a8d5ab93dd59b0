#pragma once
// What the STEP reader's tests share: ISO 10303-21 texts around a few records,
// a load over a parsed design, the group tree of a document as text, and
// loads of files through the entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcGroup.h"
#include "corvane/VcPluginContract.h"
#include "dvtestkit/ReaderHarness.h"
#include "part21/part21.h"

#include "StepLoad.h"

namespace steptest {

namespace p21 = partcourier::p21;

// A whole exchange file around the records of a DATA section.
inline std::string Part21(const std::string& data,
                          const std::string& schema = "AUTOMOTIVE_DESIGN") {
    return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
           "FILE_NAME('t','',(''),(''),'','','');\nFILE_SCHEMA(('" +
           schema + "'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The geometric context #905 of millimetres, radians and an uncertainty of
// 1e-7 (records #901 to #905), for files that other readers read too.
inline const std::string kMillimetreContext =
    "#901=(LENGTH_UNIT()NAMED_UNIT(*)SI_UNIT(.MILLI.,.METRE.));\n"
    "#902=(NAMED_UNIT(*)PLANE_ANGLE_UNIT()SI_UNIT($,.RADIAN.));\n"
    "#903=(NAMED_UNIT(*)SI_UNIT($,.STERADIAN.)SOLID_ANGLE_UNIT());\n"
    "#904=UNCERTAINTY_MEASURE_WITH_UNIT(LENGTH_MEASURE(1.E-07),#901,'','');\n"
    "#905=(GEOMETRIC_REPRESENTATION_CONTEXT(3)GLOBAL_UNCERTAINTY_ASSIGNED_CONTEXT((#904))"
    "GLOBAL_UNIT_ASSIGNED_CONTEXT((#901,#902,#903))REPRESENTATION_CONTEXT('',''));\n";

// A parsed design with a load over it, into a document of its own.
struct Loaded {
    explicit Loaded(const std::string& data)
        : design(p21::Design::Parse(Part21(data))), document(new VcFile()),
          load(*design, document.get(), nullptr) {}
    const p21::Instance* At(std::uint64_t id) const { return design->Find(id); }

    std::unique_ptr<p21::Design> design;
    std::unique_ptr<VcFile> document;
    partcourier::detail::StepLoad load;
};

// A file written by the test, under a folder of its own.
inline std::filesystem::path WriteFile(const std::string& folder, const std::string& name,
                                       const std::string& bytes) {
    const std::filesystem::path dir = std::filesystem::path(DV_TEST_TMP) / folder;
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

inline std::string NameOf(VcEntity* e) {
    char name[VD_ENTNAME_SIZE] = {};
    e->GetEntName(name);
    return name;
}

inline std::vector<VcEntity*> Children(VcEntity* e) {
    std::vector<VcEntity*> out;
    VcList* list = e ? e->GetEntList() : nullptr;
    if (!list)
        return out;
    unsigned int* pos = list->GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(list->GetNext(pos)));
    return out;
}

inline std::vector<VcEntity*> Entities(VcFile* doc) {
    std::vector<VcEntity*> out;
    unsigned int* pos = doc->entList->GetHeadPosition();
    while (pos)
        out.push_back(static_cast<VcEntity*>(doc->entList->GetNext(pos)));
    return out;
}

// The groups of a document as text: "name(child child(...))", depth first.
inline std::string Tree(VcEntity* e) {
    std::string text = NameOf(e);
    const std::vector<VcEntity*> children = Children(e);
    std::vector<VcEntity*> groups;
    for (VcEntity* c : children)
        if (dynamic_cast<VcGroup*>(c))
            groups.push_back(c);
    if (!groups.empty()) {
        text += "(";
        for (std::size_t i = 0; i < groups.size(); ++i)
            text += (i ? " " : "") + Tree(groups[i]);
        text += ")";
    }
    return text;
}

inline std::string Tree(VcFile* doc) {
    std::string text;
    for (VcEntity* e : Entities(doc))
        text += (text.empty() ? "" : " ") + Tree(e);
    return text;
}

} // namespace steptest
