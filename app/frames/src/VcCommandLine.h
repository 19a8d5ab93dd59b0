#pragma once
// The command line of dravelin, read as the tokens the shell gave (never by
// searching the joined text, so a file name may hold blanks, quotes, ";" or
// option letters):
//
//   dravelin [options] FILE...
//
// Framework switches: -p print the files (batch print), -pt PRINTER DRIVER
// PORT print to that printer; the program's own options: -g print through the
// print dialog, -e reload a file that is already shown, -n, and options with
// a value, given as one token ("-tMy Printer", what the shell makes of
// -t"My Printer") or as the option followed by its value ("-t" "My Printer"):
// -h header, -f footer, -w "X Y HEIGHT ANGLE SHADE TEXT" text overlay,
// -i "X Y WIDTH HEIGHT PATH" image overlay, -v fax name, -c fax number,
// -d print text, -t printer, -s scale, -r orientation (1 portrait, 2
// landscape), -a paper name (A4, LETTER, ...). "--" ends the options.
#include "VcProgramOnly.h"

#include <string>
#include <vector>

enum class VcShellCommand {
    FileNew = 0,
    FileOpen = 1,
    FilePrint = 2,
    FilePrintTo = 3,
    FileDDE = 4,
    AppUnregister = 5,
};

// One program option as it stood on the command line.
struct VcOption {
    char letter;       // 'h', 't', 'w', ...
    std::string value; // empty for the options without a value
};

struct VcCommandLine {
    VcShellCommand shellCommand = VcShellCommand::FileNew;
    std::vector<std::string> files;
    std::string printerName; // -pt
    std::string driverName;
    std::string portName;
    bool embedding = false;
    bool automation = false;
    std::vector<VcOption> options; // in command-line order
    std::vector<std::string> args; // every token, as given
    // Switches for tests only (see VcTestOptions.h).
    std::vector<std::string> testSwitches;

    // True when the program option was given (the batch print "-p" included).
    bool Has(char letter) const;
};

// Reads the tokens after the program name.
VcCommandLine VgParseCommandLine(const std::vector<std::string>& args);

// The paper code (the Windows DMPAPER_ numbers) of a paper name, without
// regard to case; 0 for an unknown name.
short VgPaperCode(const std::string& name);

// A command line as one text line (the second line of "dravelin.tmp"):
// tokens joined by blanks, a token with blanks, quotes or backslashes in
// double quotes with \" and \\ escaped; VgSplitCommandLine reads it back.
std::string VgJoinCommandLine(const std::vector<std::string>& tokens);
std::vector<std::string> VgSplitCommandLine(const std::string& line);
