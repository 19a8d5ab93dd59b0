// The words of a script command line and the view's menu command they
// name, as a table of the first words and the second words of each.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dravelin_control/VcControlFilesPrint.h"

namespace {

// A second word and the menu command it stands for. Two words may share a command, as REGEN CURVE
// and REGEN FACET do.
struct Word {
    const char* word;
    unsigned command;
};

// How a group's first word is matched.
enum class Match { Exact, Prefix };

struct Group {
    const char* first;
    // Prefix lets the typed word run on past the group's: CATIAV5 2D is taken as CATIA 2D, while
    // ZOOMS matches no group.
    Match match;
    // Groups of one command take no second word.
    bool alone;
    // The list only refers to its array. The braces of the static table give that array static
    // lifetime; a Group filled from a temporary list elsewhere would be left dangling.
    std::initializer_list<Word> words;
};

// Zero marks the compare inside the table, so no entry that should be sent to the view may use it.
constexpr unsigned kCompare = 0; // FILE COMPARE runs the compare, sends nothing

// In the order the first words are tried: CATIADATA before CATIA.
const Group kGroups[] = {
    {"ZOOM",
     Match::Exact,
     false,
     {{"IN", 32779}, {"OUT", 32780}, {"FIT", 32778}, {"NEW", 32777}, {"ORIGIN", 32884}}},
    {"MODE",
     Match::Exact,
     false,
     {{"WIRE", 32784}, {"FACET", 32785}, {"HIDDENLINE", 32786}, {"RENDER", 32787}}},
    {"SNAP",
     Match::Exact,
     false,
     {{"ENTITY", 32818}, {"END", 32819}, {"MIDDLE", 32820}, {"CENTER", 32821}}},
    {"MARKUP",
     Match::Exact,
     false,
     {{"LINE", 32822},
      {"CIRCLE", 32823},
      {"LEADER", 32826},
      {"CLOUD", 32825},
      {"TEXT", 32827},
      {"RECTANGLE", 32824},
      {"COMPLEX", 32828},
      {"SYMBOL", 32912},
      {"LINEAR", 32831},
      {"ANGULAR", 32834},
      {"RADIUS", 32833},
      {"DIAMETER", 32832},
      {"SAVE", 32911},
      {"DELETE", 32910},
      {"SELECT", 32938},
      {"FREEHAND", 32952},
      {"DISPLAY", 32842},
      {"LAYER", 32906}}},
    {"HYPERLINK", Match::Exact, false, {{"NEW", 32829}, {"GO", 32830}}},
    {"REGEN", Match::Exact, false, {{"CURVE", 32901}, {"FACET", 32901}}},
    {"CATIADATA",
     Match::Prefix,
     false,
     {{"CHECK", 32904}, {"DELETE", 32958}, {"REPORT", 32959}, {"SAVE", 32911}}},
    {"CATIA",
     Match::Prefix,
     false,
     {{"2D", 32853}, {"3D", 32854}, {"DRAFT", 32855}, {"LAYERFILTER", 32856}}},
    {"NCPATH", Match::Prefix, false, {{"TRACE", 32872}}},
    {"VIEW",
     Match::Exact,
     false,
     {{"FRONT", 32793},
      {"BACK", 32794},
      {"LEFT", 32795},
      {"RIGHT", 32796},
      {"TOP", 32797},
      {"BOTTOM", 32798},
      {"XYZ", 32799}}},
    {"HIDE",
     Match::Exact,
     false,
     {{"SWAP", 32805}, {"ALL", 32806}, {"HIDE", 32804}, {"ENTITY", 32980}}},
    {"DYNAMIC",
     Match::Exact,
     false,
     {{"ON", 32773}, {"ZOOM", 32774}, {"PAN", 32775}, {"ROTATE", 32776}, {"FAST", 32789}}},
    {"ROTATE", Match::Exact, false, {{"90", 32836}, {"-90", 32835}, {"180", 32837}}},
    {"PAGE",
     Match::Exact,
     false,
     {{"FIRST", 32878}, {"NEXT", 32880}, {"LAST", 32881}, {"PREVIOUS", 32879}, {"GO", 32886}}},
    {"PRINT", Match::Exact, false, {{"FILE", 57607}, {"SETAREA", 32893}}},
    {"FILE",
     Match::Exact,
     false,
     {{"OPEN", 57601},
      {"ADD", 32864},
      {"SENDMAIL", 32896},
      {"COMPARE", kCompare},
      {"SAVEIMAGE", 32921},
      {"SAVESTL", 32923},
      {"SAVEASSEMBLY", 32898},
      {"SAVETEXT", 32972},
      {"SAVEIGES", 32895},
      {"SAVEDVZ", 32928},
      {"SAVERAW", 32937},
      {"SAVEVRML", 32924},
      {"SAVESTEP", 32931},
      {"SAVEDXF", 32922},
      {"SAVE3DS", 32981},
      {"SAVEDVM", 32995}}},
    {"SET",
     Match::Exact,
     false,
     {{"ENVIRONMENT", 32917}, {"GERBER", 32963}, {"AUTOCAD", 32852}, {"HPGL", 32851}}},
    {"EDIT", Match::Exact, false, {{"CLIPBOARD", 32868}, {"EDITOR", 32869}}},
    {"MEASURE",
     Match::Exact,
     false,
     {{"DISTANCE", 32810},
      {"POSITION", 32811},
      {"CURVATURE", 32813},
      {"PROPERTY", 32812},
      {"SURFACE", 32814},
      {"STL", 32815},
      {"LENGTH", 32816},
      {"ENTITY", 32817}}},
    {"MAGNIFY", Match::Exact, true, {{"", 32790}}},
    {"EAGLEEYE", Match::Exact, true, {{"", 32929}}},
    {"SECTION", Match::Exact, true, {{"", 32791}}},
    {"TRANSPARENCY", Match::Exact, true, {{"", 32792}}},
    {"AUTOCAD",
     Match::Exact,
     false,
     {{"MODELSPACE", 32844},
      {"PAPERSPACE", 32845},
      {"ZOOMEXTENT", 32846},
      {"LAYER", 32847},
      {"VIEW", 32848},
      {"BLOCK", 32849}}},
    {"DGN", Match::Exact, false, {{"LEVEL", 32994}}},
    {"SOLIDWORKS",
     Match::Exact,
     false,
     {{"FIRST", 32878}, {"PREVIOUS", 32879}, {"NEXT", 32880}, {"LAST", 32881}, {"SEARCH", 32886}}},
    {"COLLABORATION", Match::Exact, false, {{"START", 32939}, {"END", 32940}}},
};

// A fixed set of characters: the split does not change with the locale, and a negative char is no
// problem, as it would be for std::isspace.
bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The next word from `at`, upper-cased the same in every locale.
std::string NextWord(std::string_view line, size_t& at) {
    // at is left just past the word, so calling again yields the following one; at the end of the
    // line the word is empty. A line "  zoom in" gives ZOOM, then IN, then an empty word.
    while (at < line.size() && Blank(line[at]))
        ++at;
    std::string word;
    while (at < line.size() && !Blank(line[at])) {
        const char c = line[at++];
        // Only a to z change; digits, signs and other bytes are compared as given, which is how
        // -90 matches.
        word += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return word;
}

} // namespace

// Lists the lines the table knows, in table order, with a lone command as its first word only.
// Each of them parses back to its own entry's command through VgParseScriptCommand.
std::vector<std::string> VgScriptLines() {
    std::vector<std::string> lines;
    for (const Group& g : kGroups)
        for (const Word& w : g.words)
            lines.push_back(g.alone ? std::string(g.first) : std::string(g.first) + " " + w.word);
    return lines;
}

// The first group that matches decides, and no later group is tried: CATIADATA 2D is unknown,
// though CATIA has a 2D. Words past the second are ignored.
VcScriptCommand VgParseScriptCommand(const std::string& line) {
    // The words are copies: the caller's text stays as it was given.
    size_t at = 0;
    const std::string first = NextWord(line, at);
    const std::string second = NextWord(line, at);
    VcScriptCommand out;
    for (const Group& g : kGroups) {
        const bool matches =
            g.match == Match::Exact ? first == g.first : first.rfind(g.first, 0) == 0;
        if (!matches)
            continue;
        // An ordinary group needs its second word, so ZOOM by itself is unknown; MAGNIFY matches
        // whatever follows it.
        for (const Word& w : g.words)
            if (g.alone || second == w.word) {
                out.kind =
                    w.command == kCompare ? VcScriptCommand::COMPARE : VcScriptCommand::COMMAND;
                // For the compare this is 0, so a caller must look at kind before it sends
                // command.
                out.command = w.command;
                return out;
            }
        // The group matched but the second word did not: out is as constructed, the same answer as
        // for an unknown first word.
        return out;
    }
    return out;
}
