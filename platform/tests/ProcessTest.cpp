/*
 * Runs real system programs (printf, sh and cat) through the process functions and checks exit
 * code, collected text, environment, standard input and failure to start. Collecting() builds
 * options that keep standard output in the result's text; a test then adds an environment or an
 * input file to its own copy.
 */
#include "dvplatform/DvProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

dvp::RunOptions Collecting(dvp::Stream errors = dvp::Stream::Discarded) {
    dvp::RunOptions o;
    o.output = dvp::Stream::Collected;
    o.errors = errors;
    return o;
}

} // namespace

TEST(Process, CollectsOutputAndExitCodeWithoutAShell) {
    // The argument reaches the program as it stands: no shell expands it.
    dvp::RunResult r = dvp::RunProgramWith({"printf", "%s|", "$HOME; *"}, Collecting());
    EXPECT_TRUE(r.Succeeded());
    EXPECT_EQ(r.text, "$HOME; *|");

    // Exit code 3 tells a program that ran and failed from one that never started: started holds
    // while Succeeded() does not.
    r = dvp::RunProgramWith({"sh", "-c", "echo out; echo err >&2; exit 3"},
                            Collecting(dvp::Stream::Collected));
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_FALSE(r.Succeeded());
    EXPECT_EQ(r.text, "out\nerr\n");

    // Errors default to Discarded here, so "err" must be missing from the text.
    r = dvp::RunProgramWith({"sh", "-c", "echo out; echo err >&2"}, Collecting());
    EXPECT_EQ(r.text, "out\n");

    // A signal is no exit code.
    r = dvp::RunProgramWith({"sh", "-c", "kill -9 $$"}, Collecting());
    EXPECT_TRUE(r.started);
    EXPECT_EQ(r.exitCode, -1);
}

TEST(Process, EnvironmentAndInput) {
    dvp::RunOptions o = Collecting();
    o.environment = {"DV_PROCESS_TEST=one two", "PATH=/usr/bin:/bin"};
    dvp::RunResult r = dvp::RunProgramWith({"sh", "-c", "echo \"$DV_PROCESS_TEST|$PATH\""}, o);
    EXPECT_EQ(r.text, "one two|/usr/bin:/bin\n");

    const std::filesystem::path in = std::filesystem::path(DV_TEST_TMP) / "process-input.txt";
    std::filesystem::create_directories(in.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before cat
    // opens the file.
    std::ofstream(in) << "from the file\n";
    o = Collecting();
    o.stdinPath = in.string();
    EXPECT_EQ(dvp::RunProgramWith({"cat"}, o).text, "from the file\n");
    EXPECT_TRUE(dvp::RunProgram({"/bin/sh", "-c", "read line && test \"$line\" = 'from the file'"},
                                in.string()));
}

TEST(Process, MissingProgramsDoNotStart) {
    EXPECT_FALSE(dvp::RunProgramWith({"dv-no-such-program"}, {}).started);
    EXPECT_FALSE(dvp::RunProgramWith({"/no/such/program"}, {}).started);
    EXPECT_FALSE(dvp::RunProgramWith({}, {}).started);
    EXPECT_FALSE(dvp::RunProgram({"/no/such/program"}));
}
