// The Global section: its own two delimiters first, then the fields that
// describe the model's units and precision.
#include <cctype>
#include <cmath>

#include "IgesText.h"
#include "igesfile/VcIgesSections.h"

namespace neutralis::detail {

namespace {

// Characters the format forbids as delimiters: they would read as part of a
// number or a string.
bool UsableDelimiter(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u >= 0x7f)
        return false;
    if (std::isdigit(u) || c == '+' || c == '-' || c == '.')
        return false;
    const char upper = static_cast<char>(std::toupper(u));
    return upper != 'D' && upper != 'E' && upper != 'H';
}

} // namespace

double IgesUnitScale(int flag, const std::string& name) {
    switch (flag) {
    case 1:
        return 25.4;
    case 2:
        return 1.0;
    case 4:
        return 304.8;
    case 5:
        return 1609344.0;
    case 6:
        return 1000.0;
    case 7:
        return 1.0e6;
    case 8:
        return 0.0254;
    case 9:
        return 0.001;
    case 10:
        return 10.0;
    case 11:
        return 0.0000254;
    default:
        break;
    }
    std::string upper;
    for (char c : IgesTrim(name))
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const struct {
        const char* name;
        double scale;
    } kNames[] = {{"IN", 25.4},      {"INCH", 25.4}, {"MM", 1.0},       {"FT", 304.8},
                  {"MI", 1609344.0}, {"M", 1000.0},  {"KM", 1.0e6},     {"MIL", 0.0254},
                  {"UM", 0.001},     {"CM", 10.0},   {"UIN", 0.0000254}};
    for (const auto& n : kNames)
        if (upper == n.name)
            return n.scale;
    return 0.0;
}

void VcIgesSections::ReadGlobal() {
    const std::vector<VcIgesRecord>& g = sections_[1];
    if (g.empty()) {
        Report(IgesProblem::GlobalSyntax, 0, 0,
               "the file has no Global section: the format's defaults are used");
        return;
    }
    std::string text;
    text.reserve(g.size() * 72);
    for (const VcIgesRecord& r : g)
        AppendData(text, r, 72);
    const long line = g.front().line;
    auto syntax = [&](const std::string& why) {
        Report(IgesProblem::GlobalSyntax, 0, line, "Global section: " + why);
    };

    // Parameters 1 and 2 name the delimiters, each as 1Hx or left empty for
    // "," and ";". Until parameter 1 is known, the delimiter after it is the
    // one it names.
    char pd = ',', rd = ';';
    size_t pos = 0;
    const size_t n = text.size();
    auto skipBlanks = [&] {
        while (pos < n && IgesIsBlank(text[pos]))
            ++pos;
    };
    auto readDelimiter = [&](char& out) {
        skipBlanks();
        if (pos + 2 < n && text[pos] == '1' && (text[pos + 1] == 'H' || text[pos + 1] == 'h')) {
            out = text[pos + 2];
            pos += 3;
        }
        skipBlanks();
    };
    readDelimiter(pd);
    if (!UsableDelimiter(pd)) {
        syntax(std::string("'") + pd + "' cannot be a parameter delimiter: defaults used");
        return;
    }
    if (pos >= n || text[pos] == rd) {
        global_.parameterDelimiter = pd;
        return;
    }
    if (text[pos] != pd) {
        syntax("it does not start with its parameter delimiter: defaults used");
        return;
    }
    ++pos;
    readDelimiter(rd);
    if (!UsableDelimiter(rd) || rd == pd) {
        syntax(std::string("'") + rd + "' cannot be a record delimiter: defaults used");
        return;
    }
    global_.parameterDelimiter = pd;
    global_.recordDelimiter = rd;
    if (pos >= n || text[pos] == rd)
        return;
    if (text[pos] != pd) {
        syntax("the record delimiter is not followed by a delimiter");
        return;
    }
    ++pos;

    std::vector<IgesToken> tokens;
    const std::string_view rest = std::string_view(text).substr(pos);
    const IgesTokenised t = IgesTokenise(rest, pd, rd, tokens);
    if (!t.ok)
        syntax(t.error);

    // Token k is parameter k + 3.
    auto field = [&](int number) -> const IgesToken* {
        const size_t k = static_cast<size_t>(number - 3);
        return k < tokens.size() && tokens[k].kind != IgesTokenKind::Empty ? &tokens[k] : nullptr;
    };
    auto wrong = [&](int number, const char* kind) {
        Report(IgesProblem::GlobalField, 0, line,
               "Global parameter " + std::to_string(number) + " is not " + kind +
                   ": its default is kept");
    };
    auto str = [&](int number, std::string& out) {
        if (const IgesToken* tk = field(number)) {
            if (tk->kind == IgesTokenKind::String)
                out.assign(rest.substr(tk->offset, tk->length));
            else
                wrong(number, "a string");
        }
    };
    auto integer = [&](int number, int& out) {
        if (const IgesToken* tk = field(number)) {
            if (tk->kind == IgesTokenKind::Integer && tk->integer >= INT32_MIN &&
                tk->integer <= INT32_MAX)
                out = static_cast<int>(tk->integer);
            else
                wrong(number, "an integer");
        }
    };
    auto real = [&](int number, double& out) {
        if (const IgesToken* tk = field(number)) {
            if (tk->kind == IgesTokenKind::Integer || tk->kind == IgesTokenKind::Real)
                out = tk->real;
            else
                wrong(number, "a number");
        }
    };
    VS_IGES_GLOBAL& gl = global_;
    str(3, gl.senderProductId);
    str(4, gl.fileName);
    str(5, gl.nativeSystemId);
    str(6, gl.preprocessorVersion);
    integer(7, gl.integerBits);
    integer(8, gl.singleMaxPower);
    integer(9, gl.singleDigits);
    integer(10, gl.doubleMaxPower);
    integer(11, gl.doubleDigits);
    gl.receiverProductId = gl.senderProductId;
    str(12, gl.receiverProductId);
    real(13, gl.modelScale);
    if (!(gl.modelScale > 0.0 && std::isfinite(gl.modelScale))) {
        wrong(13, "a positive scale");
        gl.modelScale = 1.0;
    }
    integer(14, gl.unitsFlag);
    str(15, gl.unitsName);
    integer(16, gl.lineWeightGradations);
    real(17, gl.maxLineWeight);
    str(18, gl.fileDate);
    real(19, gl.minResolution);
    real(20, gl.maxCoordinate);
    str(21, gl.author);
    str(22, gl.organisation);
    integer(23, gl.versionFlag);
    integer(24, gl.draftingStandard);
    str(25, gl.modelDate);
    str(26, gl.applicationProtocol);

    unitScale_ = IgesUnitScale(gl.unitsFlag, gl.unitsName);
    if (!field(14) && IgesTrim(gl.unitsName).empty())
        Report(IgesProblem::GlobalUnits, 0, line,
               "the Global section names no units: inches assumed, the standard's default");
    if (unitScale_ == 0.0) {
        Report(IgesProblem::GlobalUnits, 0, line,
               "units flag " + std::to_string(gl.unitsFlag) + " and units name '" + gl.unitsName +
                   "' are not known: inches assumed");
        unitScale_ = 25.4;
    }
}

} // namespace neutralis::detail
