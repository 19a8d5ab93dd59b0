#include "VcCommandLine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

constexpr const char kFlagOptions[] = "gen";
constexpr const char kValueOptions[] = "hfwivcdtsra";

struct Paper {
    const char* name;
    short code;
};

constexpr Paper kPapers[] = {
    {"LETTER", 1},
    {"LETTERSMAL", 2},
    {"TABLOID", 3},
    {"LEDGER", 4},
    {"LEGAL", 5},
    {"STATEMENT", 6},
    {"EXECUTIVE", 7},
    {"A3", 8},
    {"A4", 9},
    {"A4SMALL", 10},
    {"A5", 11},
    {"B4", 12},
    {"B5", 13},
    {"FOLIO", 14},
    {"QUARTO", 15},
    {"10X14", 16},
    {"11X17", 17},
    {"NOTE", 18},
    {"ENV_9", 19},
    {"ENV_10", 20},
    {"ENV_12", 22},
    {"ENV_14", 23},
    {"CSHEET", 24},
    {"DSHEET", 25},
    {"ESHEET", 26},
    {"ENV_DL", 27},
    {"ENV_C5", 28},
    {"ENV_C3", 29},
    {"ENV_C6", 31},
    {"ENV_C65", 32},
    {"ENV_B4", 33},
    {"ENV_B5", 34},
    {"ENV_B6", 35},
    {"ENV_ITALY", 36},
    {"ENV_MONARCH", 37},
    {"ENV_PERSONAL", 38},
    {"FANFOLD_US", 39},
    {"FANFOLD_STD_GERMAN", 40},
    {"FANFOLD_LGL_GERMAN", 41},
};

} // namespace

bool VcCommandLine::Has(char letter) const {
    return std::any_of(options.begin(), options.end(),
                       [letter](const VcOption& o) { return o.letter == letter; });
}

VcCommandLine VgParseCommandLine(const std::vector<std::string>& args) {
    VcCommandLine cl;
    cl.args = args;
    bool optionsEnded = false;
    auto addFile = [&cl](const std::string& f) {
        cl.files.push_back(f);
        if (cl.shellCommand == VcShellCommand::FileNew)
            cl.shellCommand = VcShellCommand::FileOpen;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& t = args[i];
        if (optionsEnded || t.size() < 2 || t[0] != '-') {
            if (!t.empty())
                addFile(t);
            continue;
        }
        if (t == "--") {
            optionsEnded = true;
            continue;
        }
        if (t.rfind("--test-", 0) == 0) {
            cl.testSwitches.push_back(t);
            continue;
        }
        std::string name = Lower(t.substr(1));
        if (name == "p") {
            cl.shellCommand = VcShellCommand::FilePrint;
            cl.options.push_back({'p', ""});
        } else if (name == "pt") {
            cl.shellCommand = VcShellCommand::FilePrintTo;
            cl.options.push_back({'p', ""});
            std::string* parts[] = {&cl.printerName, &cl.driverName, &cl.portName};
            for (std::string* part : parts)
                if (i + 1 < args.size())
                    *part = args[++i];
        } else if (name == "dde") {
            cl.shellCommand = VcShellCommand::FileDDE;
        } else if (name == "embedding") {
            cl.embedding = true;
        } else if (name == "automation") {
            cl.automation = true;
        } else if (name == "unregister" || name == "unregserver") {
            cl.shellCommand = VcShellCommand::AppUnregister;
        } else if (t.size() == 2 && std::strchr(kFlagOptions, t[1])) {
            cl.options.push_back({t[1], ""});
        } else if (std::strchr(kValueOptions, t[1])) {
            std::string value;
            if (t.size() > 2)
                value = t.substr(2);
            else if (i + 1 < args.size())
                value = args[++i];
            cl.options.push_back({t[1], value});
        }
        // Other switches are not ours: left alone, as the framework does.
    }
    return cl;
}

short VgPaperCode(const std::string& name) {
    std::string upper = name;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Paper& p : kPapers)
        if (upper == p.name)
            return p.code;
    return 0;
}

std::string VgJoinCommandLine(const std::vector<std::string>& tokens) {
    std::string line;
    for (const std::string& t : tokens) {
        if (!line.empty())
            line += ' ';
        bool plain = !t.empty() && t.find_first_of(" \t\"\\\n\r") == std::string::npos;
        if (plain) {
            line += t;
            continue;
        }
        line += '"';
        for (char c : t) {
            if (c == '"' || c == '\\')
                line += '\\';
            if (c == '\n')
                line += "\\n";
            else if (c == '\r')
                line += "\\r";
            else
                line += c;
        }
        line += '"';
    }
    return line;
}

std::vector<std::string> VgSplitCommandLine(const std::string& line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        std::string t;
        if (line[i] == '"') {
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char n = line[++i];
                    t += n == 'n' ? '\n' : n == 'r' ? '\r' : n;
                } else {
                    t += line[i];
                }
            }
            ++i; // the closing quote
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                t += line[i++];
        }
        tokens.push_back(t);
    }
    return tokens;
}
