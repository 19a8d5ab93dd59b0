// Worlds and models nested deeper than a reader's stack, loaded by dvhost as
// a user's script would: each is read whole or refused with a message that
// says why, and the program never dies of it. Run in the optimised build
// too, whose frames differ from this one's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dvtestkit/DataFiles.h"
#include "dvtestkit/Deep.h"
#include "dvtestkit/HostRun.h"

namespace {

struct DeepCase {
    const char* name;
    const char* extension;
    std::string head, open, inner, close, tail;
    int levels; // 0: more than the stack holds
    const char* refusal;
    const char* whole; // what dvhost says of a whole load
};

void PrintTo(const DeepCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Repeated(const std::string& s, int n) {
    std::string out;
    out.reserve(s.size() * size_t(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

class DeepNesting : public testing::TestWithParam<DeepCase> {};

TEST_P(DeepNesting, IsReadWholeOrRefusedWithAMessageAndNeverCrashes) {
    const DeepCase& c = GetParam();
    const int levels = c.levels ? c.levels : dvtest::LevelsBeyondTheStack();
    const std::filesystem::path file =
        dvtest::FreshDir(std::string("deep-") + c.name) / (std::string("deep.") + c.extension);
    dvtest::WriteBytes(file, c.head + Repeated(c.open, levels) + c.inner +
                                 Repeated(c.close, levels) + c.tail);
    const dvtest::HostRun run = dvtest::RunHost({"load", file.string()});
    ASSERT_GE(run.exitCode, 0) << "dvhost died of " << levels << " levels:\n" << run.output;
    const bool refused = run.output.find(c.refusal) != std::string::npos;
    // More levels than the stack has room for even at the least a call
    // can take must be refused.
    if (size_t(levels) * 16 > dvp::Stack().size)
        EXPECT_TRUE(refused) << run.output;
    if (!refused)
        EXPECT_NE(run.output.find(c.whole), std::string::npos) << run.output;
    else
        EXPECT_NE(run.exitCode, 0) << run.output;
    std::filesystem::remove_all(file.parent_path());
}

const std::string kVrml97 = "#VRML V2.0 utf8\n";
const std::string kBox = "Shape { geometry Box { } }\n";
const std::string kStep = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                          "FILE_NAME('','',(''),(''),'','','');\n"
                          "FILE_SCHEMA(('AUTOMOTIVE_DESIGN'));\nENDSEC;\nDATA;\n#1=X(";
const std::string kStepEnd = ");\nENDSEC;\nEND-ISO-10303-21;\n";

INSTANTIATE_TEST_SUITE_P(
    Worlds, DeepNesting,
    testing::Values(DeepCase{"vrml97_groups_990", "wrl", kVrml97, "Group { children [\n", kBox,
                             "] }\n", "", 990, "nested too deeply", "entities=1 "},
                    DeepCase{"vrml97_groups_100000", "wrl", kVrml97, "Group { children [\n", kBox,
                             "] }\n", "", 100000, "nested too deeply", "entities=1 "},
                    DeepCase{"vrml97_groups_beyond_the_stack", "wrl", kVrml97, "Group{children[",
                             kBox, "]}", "", 0, "nested too deeply", "entities=1 "},
                    DeepCase{"vrml97_prototypes_beyond_the_stack", "wrl", kVrml97, "PROTO P [ ] { ",
                             "Group { }", " }", kBox, 0, "nested too deeply", "entities=1 "},
                    DeepCase{"vrml1_separators_beyond_the_stack", "wrl", "#VRML V1.0 ascii\n",
                             "Separator {", "Cube { }", "}", "", 0, "nested too deeply",
                             "entities=1 "},
                    // The record is refused (the details log says why), and with it
                    // the only one.
                    DeepCase{"step_parameters_beyond_the_stack", "stp", kStep, "(", "1", ")",
                             kStepEnd, 0, "nothing to show", "entities="}),
    [](const testing::TestParamInfo<DeepCase>& i) { return std::string(i.param.name); });

} // namespace
