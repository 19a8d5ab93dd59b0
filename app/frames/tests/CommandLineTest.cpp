// The command line read as tokens: options, files, the batch fields, and the
// text form of "dravelin.tmp".
#include <gtest/gtest.h>

#include <cstring>

#include "corvane/VgGVariable.h"

#include "AppTestSupport.h"
#include "VcApp.h"
#include "VcCommandLine.h"

// Sanitizer builds: fontconfig keeps its caches until the process ends, and
// Mesa's driver leaks the selection stage of every context that picked.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:_dri.so\n";
}

namespace {

// The variable exists only so that the call runs before main; GoogleTest owns the environment and
// deletes it.
[[maybe_unused]] auto* gEnv = ::testing::AddGlobalTestEnvironment(new at::Environment);

TEST(CommandLine, FileNamesMayHoldBlanksOptionLettersAndSemicolons) {
    // Each element stands for one argument as the shell would pass it, so the "-p" and the
    // semicolon inside the first name must not split it.
    VcCommandLine cl = VgParseCommandLine({"/d/my -p drawing; v2.igs", "-e", "/d/b.igs"});
    EXPECT_EQ(cl.shellCommand, VcShellCommand::FileOpen) << "a name holding \"-p \" prints nothing";
    EXPECT_FALSE(cl.Has('p'));
    EXPECT_TRUE(cl.Has('e'));
    EXPECT_EQ(cl.files, (std::vector<std::string>{"/d/my -p drawing; v2.igs", "/d/b.igs"}));

    // Without "--", "-t.igs" would have the form of option t with the attached value ".igs".
    cl = VgParseCommandLine({"-p", "--", "-t.igs"});
    EXPECT_EQ(cl.shellCommand, VcShellCommand::FilePrint);
    EXPECT_EQ(cl.files, (std::vector<std::string>{"-t.igs"})) << "-- ends the options";
}

TEST(CommandLine, OptionsTakeTheirValueAttachedOrAsTheNextToken) {
    // Mixes both forms: "-t" and "-w" carry their values, "-h" and "-s" take the next token. "-p"
    // takes none, so "a.igs" after it stays a file.
    VcCommandLine cl = VgParseCommandLine(
        {"-tMy Printer", "-h", "Head &f", "-p", "a.igs", "-w10 20 5 0 100 Two words", "-s", "2.5"});
    EXPECT_EQ(cl.shellCommand, VcShellCommand::FilePrint);
    EXPECT_EQ(cl.files, (std::vector<std::string>{"a.igs"}));
    // The print switch has its own entry, at index 2, besides setting shellCommand; that is why
    // the value of "-w" is found at index 3.
    ASSERT_EQ(cl.options.size(), 5u);
    EXPECT_EQ(cl.options[0].letter, 't');
    EXPECT_EQ(cl.options[0].value, "My Printer");
    EXPECT_EQ(cl.options[1].value, "Head &f");
    EXPECT_EQ(cl.options[3].value, "10 20 5 0 100 Two words");
    EXPECT_EQ(cl.options[4].value, "2.5");

    // "-pt" takes three tokens, of which the first is the printer and the third the port; only
    // what follows them is a file.
    cl = VgParseCommandLine({"-pt", "Printer", "winspool", "LPT1:", "x.igs"});
    EXPECT_EQ(cl.shellCommand, VcShellCommand::FilePrintTo);
    EXPECT_EQ(cl.printerName, "Printer");
    EXPECT_EQ(cl.portName, "LPT1:");
    EXPECT_EQ(cl.files, (std::vector<std::string>{"x.igs"}));

    cl = VgParseCommandLine({"-p"});
    EXPECT_EQ(cl.shellCommand, VcShellCommand::FilePrint) << "a print without files stays one";
    EXPECT_TRUE(VgParseCommandLine({}).files.empty());
    // No arguments at all ask for a new document, unlike a lone "-p", which still asks for a
    // print.
    EXPECT_EQ(VgParseCommandLine({}).shellCommand, VcShellCommand::FileNew);
}

TEST(CommandLine, PaperNamesIgnoreCase) {
    struct Row {
        const char* name;
        short code;
    };
    // Zero is the answer for a name without a code, here "A6" and the empty string.
    const Row rows[] = {
        {"A4", 9}, {"a4", 9}, {"Letter", 1}, {"ENV_C65", 32}, {"FANFOLD_LGL_GERMAN", 41},
        {"A6", 0}, {"", 0}};
    for (const Row& r : rows)
        EXPECT_EQ(VgPaperCode(r.name), r.code) << r.name;
}

TEST(CommandLine, TheTextFormKeepsEveryToken) {
    // Each token is a case that plain joining with blanks would lose or change: a separator, a
    // quote, a backslash, a line break, and an empty token that must not vanish.
    const std::vector<std::string> tokens = {"plain",    "with blank",  "semi;colon",
                                             "quote\"d", "back\\slash", "new\nline",
                                             "",         "-tMy Printer"};
    std::string line = VgJoinCommandLine(tokens);
    EXPECT_EQ(line.find('\n'), std::string::npos) << "one line of the file";
    EXPECT_EQ(VgSplitCommandLine(line), tokens);
}

TEST(BatchOptions, FillTheFieldsTheViewTakes) {
    VcApp app;
    // The first overlay reads as four numbers, then 50 as the shade, then "first text". "-wnot
    // numbers" has no numbers, so two records are expected from three "-w" options.
    VcCommandLine cl = VgParseCommandLine({"-w", "1 2 3 4 50 first text", "-w5 6 7 8 100 second",
                                           "-wnot numbers", "-i1 2 3 4 /p/logo.png", "-aa4", "-r3",
                                           "-tTelvex Manager Printer", "-h", "Header", "-s0.5",
                                           "-n", "-vName", "-c12345", "-dPrint text", "-e"});
    // vgGVariable is shared by the whole process, so the flag is cleared before the check and
    // again after it, for the tests that follow.
    vgGVariable.reloadFlag = 0;
    EXPECT_EQ(app.ParseBatchOptions(cl), 1);
    ASSERT_TRUE(app.batchTexts);
    EXPECT_STREQ(app.batchTexts->text, "second") << "the later overlay comes first";
    ASSERT_TRUE(app.batchTexts->next);
    EXPECT_STREQ(app.batchTexts->next->text, "first text");
    EXPECT_DOUBLE_EQ(app.batchTexts->next->shade, 50.0);
    EXPECT_FALSE(app.batchTexts->next->next) << "no record without numbers";
    ASSERT_TRUE(app.batchImages);
    EXPECT_STREQ(app.batchImages->path, "/p/logo.png");
    EXPECT_EQ(app.batchPaper, 9);
    // "-r3" leaves the orientation at 0, whereas the "-r2" further down is stored as 2.
    EXPECT_EQ(app.batchOrientation, 0);
    EXPECT_EQ(app.batchFax, 1);
    EXPECT_EQ(app.batchHeaderSet, 1u);
    EXPECT_STREQ(app.batchHeader.GetString(), "Header");
    EXPECT_DOUBLE_EQ(app.batchScale, 0.5);
    EXPECT_EQ(app.batchNoFlag, 1u);
    EXPECT_STREQ(app.batchFaxName, "Name");
    EXPECT_STREQ(app.batchFaxNumber, "12345");
    EXPECT_STREQ(app.batchPrintText, "Print text");
    EXPECT_EQ(vgGVariable.reloadFlag, 1);
    vgGVariable.reloadFlag = 0;

    // One application object serves several parses here, so the reset has to drop the overlays and
    // bring back the defaults; for the scale that is -1, not 0.
    app.ResetBatchOptions();
    EXPECT_FALSE(app.batchTexts);
    EXPECT_EQ(app.batchPaper, 0);
    EXPECT_DOUBLE_EQ(app.batchScale, -1.0);
    EXPECT_EQ(app.batchPrinter[0], 0);

    // The scale is read whatever the locale (a decimal comma too); what is
    // no scale is refused and leaves "fit to page".
    struct Scale {
        const char* text;
        double value;
    };
    for (const Scale& s : {Scale{"-s0,5", 0.5}, Scale{"-s2.5", 2.5}, Scale{"-s1000", 1000.0},
                           Scale{"-s-1", -1.0}, Scale{"-snan", -1.0}, Scale{"-s1e300", -1.0},
                           Scale{"-s0", -1.0}, Scale{"-s1,5,5", -1.0}, Scale{"-sinf", -1.0}}) {
        // Clears the last row's scale and error, so that a refused text is seen to give -1 by
        // itself and not to keep, say, the 1000 before it.
        app.ResetBatchOptions();
        app.ParseBatchOptions(VgParseCommandLine({s.text}));
        EXPECT_DOUBLE_EQ(app.batchScale, s.value) << s.text;
        // The error text must be empty exactly for the accepted rows, which are those expecting a
        // positive scale.
        EXPECT_EQ(app.batchOptionError.empty(), s.value > 0.0) << s.text;
    }
    app.ResetBatchOptions();

    // 300 characters go in and 255 must come out, so an overlong name is shortened and not
    // refused.
    VcCommandLine longer = VgParseCommandLine({"-r2", "-t" + std::string(300, 'x')});
    app.ParseBatchOptions(longer);
    EXPECT_EQ(app.batchOrientation, 2);
    EXPECT_EQ(std::strlen(app.batchPrinter), 255u) << "option texts are cut at 255";
    EXPECT_EQ(app.batchFax, 0);
}

} // namespace
