/*
 * Maps between font file names, typeface names and stroke font names. A typeface is looked for in
 * the font file's own name table first and in a fixed table after that; the reverse lookup uses
 * the fixed table alone. Both directions of that table are built together on first use, with
 * Korean names converted to Wansung, so callers must pass typefaces in that encoding. Stroke fonts
 * go by a full name or a short one, and separate functions turn each into the other.
 */
#include "pnstore/PnFontNames.h"

#include "pnstore/PnFontFiles.h"

#include <strings.h>

#include <cstdint>
#include <fstream>
#include <utility>
#include <vector>

#include "pnstore/PnDisplaySettings.h"
#include "pnstore/PnSystem.h"
#include "pnstore/PnVectorFont.h"

namespace {

// File name = typeface, as drawings name them; the Korean names are written
// here in UTF-8 and held in Wansung.
const std::pair<const char*, const char*> kTtfRows[] = {
    {"GNGT.ttf", "견고딕"},
    {"GNMJ.ttf", "견명조"},
    {"Gulim.ttf", "굴림"},
    {"GulimChe.ttf", "굴림체"},
    {"Gungsuh.ttf", "궁서"},
    {"GungsuhChe.ttf", "궁서체"},
    {"Dotum.ttf", "돋움"},
    {"DotumChe.ttf", "돋움체"},
    {"Batang.ttf", "바탕"},
    {"BatangChe.ttf", "바탕체"},
    {"SAMMUL.ttf", "샘물체"},
    {"SUMJ.ttf", "순명조"},
    {"SGRP.ttf", "신그래픽"},
    {"SYM003.ttf", "약물"},
    {"POST.ttf", "엽서체"},
    {"SYM004.ttf", "영문꾸미기(가)"},
    {"SYM005.ttf", "영문꾸미기(나)"},
    {"SYM006.ttf", "영문꾸미기(다)"},
    {"JEON.ttf", "옛체"},
    {"SYM002.ttf", "쪽자"},
    {"HEAD.ttf", "헤드라인"},
    {"SYM001.ttf", "화살표"},
    {"H_JAPAN.ttf", "훈민일어중고딕"},
    {"@GNGT.ttf", "@견고딕"},
    {"@GNMJ.ttf", "@견명조"},
    {"@Gulim.ttf", "@굴림"},
    {"@GulimChe.ttf", "@굴림체"},
    {"@Gungsuh.ttf", "@궁서"},
    {"@GungsuhChe.ttf", "@궁서체"},
    {"@Dotum.ttf", "@돋움"},
    {"@DotumChe.ttf", "@돋움체"},
    {"@Batang.ttf", "@바탕"},
    {"@BatangChe.ttf", "@바탕체"},
    {"@SAMMUL.ttf", "@샘물체"},
    {"@SUMJ.ttf", "@순명조"},
    {"@SGRP.ttf", "@신그래픽"},
    {"@SYM003.ttf", "@약물"},
    {"@POST.ttf", "@엽서체"},
    {"@SYM004.ttf", "@영문꾸미기(가)"},
    {"@SYM005.ttf", "@영문꾸미기(나)"},
    {"@SYM006.ttf", "@영문꾸미기(다)"},
    {"@JEON.ttf", "@옛체"},
    {"@SYM002.ttf", "@쪽자"},
    {"@HEAD.ttf", "@헤드라인"},
    {"@SYM001.ttf", "@화살표"},
    {"@H_JAPAN.ttf", "@훈민일어중고딕"},
    {"ARIBLK.ttf", "Arial Black"},
    {"Arialn.ttf", "Arial Narrow"},
    {"ARIAL.ttf", "Arial"},
    {"COUR.TTF", "CourierNew"},
    {"bgothm.ttf", "BankGothic Md BT"},
    {"Bookos.ttf", "Bookman Old Style"},
    {"cityb___.ttf", "CityBlueprint"},
    {"COMIC.TTF", "Comic Sans MS"},
    {"compi.ttf", "CommercialPi BT"},
    {"comsc.ttf", "CommercialScript BT"},
    {"counb___.ttf", "CountryBlueprint"},
    {"bgothl.ttf", "BankGothic Lt BT"},
    {"H_KEYBD.TTF", "H_KEYBD"},
    {"dutcheb.ttf", "Dutch801 XBd BT"},
    {"eurr____.ttf", "EuroRoman"},
    {"FENCES.TTF", "Fences"},
    {"Gara.ttf", "Garamond"},
    {"H_CIRNUM.TTF", "H_CIRNUM"},
    {"H_ENGMYN.TTF", "H_ENGMYUNGJO"},
    {"H_EQN1.TTF", "H_EQSYM1"},
    {"H_EQN2.TTF", "H_EQSYM2"},
    {"H_ESPERA.TTF", "H_ESPERANTO"},
    {"H_HEBREW.TTF", "H_HEBREW"},
    {"dutchi.ttf", "Dutch801 Rm BT"},
    {"dutch.ttf", "Dutch801 Rm BT"},
    {"stylu.ttf", "Stylus BT"},
    {"H_MULTI2.TTF", "H_MULTI2"},
    {"H_PROSYM.TTF", "H_PROSYM"},
    {"IMPACT.TTF", "Impact"},
    {"monosi.ttf", "Monospac821 BT"},
    {"Mtsorts.ttf", "Monotype Sorts"},
    {"outlook.ttf", "MS Outlook"},
    {"MTEXTRA.TTF", "MT Extra"},
    {"panroman.ttf", "PanRoman"},
    {"romantic.ttf", "Romantic"},
    {"sanss___.ttf", "SansSerif"},
    {"H_MULTI1.TTF", "H_MULTI1"},
    {"swissci.ttf", "Swis721 Cn BT"},
    {"swisscbo.ttf", "Swis721 BdCnOul BT"},
    {"swissbo.ttf", "Swis721 BdOul BT"},
    {"swissk.ttf", "Swis721 Blk BT"},
    {"swissck.ttf", "Swis721 BlkCn BT"},
    {"swissek.ttf", "Swis721 BlkEx BT"},
    {"swissko.ttf", "Swis721 BlkOul BT"},
    {"swissi.ttf", "Swis721 BT"},
    {"supef___.ttf", "SuperFrench"},
    {"WINGDING.TTF", "Wingdings"},
    {"swissl.ttf", "Swis721 Lt BT"},
    {"swisscl.ttf", "Swis721 LtCn BT"},
    {"swissel.ttf", "Swis721 LtEx BT"},
    {"SYMBOL.TTF", "Symbol"},
    {"technic_.ttf", "Technic"},
    {"techb___.ttf", "TechnicBold"},
    {"techl___.ttf", "TechnicLite"},
    {"TIMES.TTF", "Times New Roman"},
    {"umath.ttf", "UniversalMath1 BT"},
    {"VERDANA.TTF", "Verdana"},
    {"vinet.ttf", "Vineta BT"},
    {"WEBDINGS.TTF", "Webdings"},
    {"swisseb.ttf", "Swis721 Ex BT"},
};

constexpr const char* kTarFonts[] = {
    "userC",      "tromanV",     "stickV",     "stickC",      "simple",      "roundout",
    "romanout",   "outline",     "KORsimple",  "KORroundout", "KORoutline1", "KORoutline",
    "KORoldout",  "KORmyungjo1", "KORmyungjo", "KORmjout",    "KORheadline", "KORgraphic1",
    "KORgraphic", "KORgothic",   "KORfast",    "KORdouble",   "KORdansun",   "KORchamfer",
    "KORbox",     "JAPsjis",     "JAPdansun",  "fcsV",        "fastV",       "fastC",
    "double",     "CHNmyungjo1", "blockV",     "blockC"};

// A short name is the first six letters, a tilde and a number that tells apart names with the same
// start: KORgraphic is KORgra~1 and KORgraphic1 is KORgra~2. GfCheckTarFonts reads the pairs from
// short to full, GfGetShapeFileFromTarFont from full to short.
constexpr std::pair<const char*, const char*> kShortNames[] = {
    {"JAPdansun", "JAPdan~1"},  {"CHNmyungjo1", "CHNmyu~1"}, {"KORchamfer", "KORcha~1"},
    {"KORdansun", "KORdan~1"},  {"KORdouble", "KORdou~1"},   {"KORgothic", "KORgot~1"},
    {"KORgraphic", "KORgra~1"}, {"KORgraphic1", "KORgra~2"}, {"KORheadline", "KORhea~1"},
    {"KORmyungjo", "KORmyu~1"}, {"KORmyungjo1", "KORmyu~2"}, {"KORoldout", "KORold~1"},
    {"KORoutline", "KORout~1"}, {"KORoutline1", "KORout~2"}, {"KORroundout", "KORrou~1"},
    {"KORsimple", "KORsim~1"}};

// Plain ASCII comes back without a converter being opened. When the conversion fails the UTF-8
// bytes are returned, so the row stays in the tables but a Wansung name does not find it.
std::string ToWansung(const char* utf8) {
    std::string in(utf8);
    bool ascii = true;
    for (char c : in)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii)
        return in;
    std::string out;
    return pnfonts::Convert("CP949", "UTF-8", in, out) ? out : in;
}

struct Tables {
    std::map<std::string, std::string> names;
    std::map<std::string, std::string> files;
    Tables() {
        for (const auto& [file, face] : kTtfRows) {
            const std::string f = ToWansung(face);
            names[file] = f;
            // A typeface listed twice keeps its later file: "Dutch801 Rm BT" stands for dutchi.ttf
            // and then dutch.ttf, so looking it up gives dutch.ttf. In the other direction both
            // files are kept.
            files[f] = file;
        }
    }
};

const Tables& TheTables() {
    // Built at the first call and kept until the process ends, so the references handed out by the
    // two table functions stay valid.
    static const Tables tables;
    return tables;
}

bool Same(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// TrueType numbers are big-endian whatever the machine: the bytes 01 02 give 258.
unsigned Be16(const unsigned char* p) {
    return static_cast<unsigned>(p[0] << 8 | p[1]);
}
std::uint32_t Be32(const unsigned char* p) {
    // Each byte is widened before the shift; as an int, a first byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

} // namespace

const std::map<std::string, std::string>& GfTtfNameTable() {
    return TheTables().names;
}
const std::map<std::string, std::string>& GfTtfFileNameTable() {
    return TheTables().files;
}

// Walks the table directory to the "name" table and picks the family and style from its records.
// The result 1 means that the table was read, not that a name was found, so the caller still has
// to test family for being empty. Names not found leave the arguments as they were.
int GfReadTtfFamilyName(const std::string& file, std::string& family, std::string& style) {
    std::ifstream in(file, std::ios::binary);
    // A bare file name that does not open here is tried in the host's font folder; a name with a
    // slash is taken as a full answer and not looked for elsewhere.
    if (!in && gpGUIManager && file.find('/') == std::string::npos)
        in.open(gpGUIManager->GetFntPath() + "/" + file, std::ios::binary);
    if (!in)
        return 0;
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12))
        return 0;
    // The count comes from the file, so the walk is held to 40 entries; a "name" table listed
    // after them is not found.
    const unsigned tables = std::min(Be16(head + 4), 40u);
    for (unsigned t = 0; t < tables; ++t) {
        unsigned char rec[16];
        if (!in.read(reinterpret_cast<char*>(rec), 16))
            return 0;
        if (std::string(reinterpret_cast<char*>(rec), 4) != "name")
            continue;
        const std::uint32_t at = Be32(rec + 8);
        unsigned char nh[6];
        in.seekg(at);
        if (!in.read(reinterpret_cast<char*>(nh), 6))
            return 0;
        const unsigned count = Be16(nh + 2), storage = Be16(nh + 4);
        // The count is a 16-bit number, so this buffer stays below 800 KB even for a damaged file.
        std::vector<unsigned char> records(static_cast<std::size_t>(count) * 12);
        if (!in.read(reinterpret_cast<char*>(records.data()),
                     static_cast<std::streamsize>(records.size())))
            return 0;
        for (unsigned r = 0; r < count; ++r) {
            const unsigned char* p = records.data() + 12u * r;
            const unsigned platform = Be16(p), id = Be16(p + 6), length = Be16(p + 8);
            // In the name table id 1 is the family and id 2 the style. Platform 1 (Macintosh)
            // strings are not UTF-16, so their bytes can be kept as they stand. With several
            // matching records the last one read wins.
            if (platform != 1 || (id != 1 && id != 2))
                continue;
            std::string text(length, '\0');
            // A string's place is the sum of three offsets: a table at 1000 with its storage at 90
            // and a record offset of 12 puts the string at byte 1102.
            in.seekg(static_cast<std::streamoff>(at) + storage + Be16(p + 10));
            if (!in.read(text.data(), length))
                continue;
            // The buffers of the names: 255 bytes and 35.
            (id == 1 ? family : style) = text.substr(0, id == 1 ? 255 : 35);
        }
        return 1;
    }
    return 0;
}

// Returns 1 when the name came from the file or from the fixed table. Otherwise name is set to the
// host's string 98, or to nothing without a host, and the result is 0, so a caller that ignores
// the result still has something to show.
int GfGetTypefaceName(const std::string& file, std::string& name) {
    std::string family, style;
    if (GfReadTtfFamilyName(file, family, style) && !family.empty()) {
        name = family;
        return 1;
    }
    const auto& names = GfTtfNameTable();
    // The lookup minds letter case, unlike those of the stroke fonts: "ARIAL.ttf" is found and
    // "arial.ttf" is not.
    if (const auto it = names.find(file); it != names.end()) {
        name = it->second;
        return 1;
    }
    name = gp ? gp->GetString(98) : std::string();
    return 0;
}

std::string GfGetTtfFileName(const std::string& typeface) {
    const auto& files = GfTtfFileNameTable();
    const auto it = files.find(typeface);
    // An unknown typeface gets Gulim.ttf, so the result alone does not tell whether the name was
    // known; GfIsTrueTypeFont does.
    return it == files.end() ? std::string("Gulim.ttf") : it->second;
}

short GfIsTrueTypeFont(const std::string& name) {
    return GfTtfFileNameTable().count(name) ? 1 : 0;
}

// Codes are compared whole and without regard to case, so "shg" does not catch "shg1" and the
// order of the rows does not matter. A code that is not listed comes back unchanged.
std::string GfSehanTarFontNameMatch(const std::string& code, const std::string& text) {
    static constexpr std::pair<const char*, const char*> kCodes[] = {
        {"shb", "KORbox"},       {"shg1", "KORgraphic1"}, {"shg", "KORgraphic"},
        {"shd", "KORdouble"},    {"shc", "KORchamfer"},   {"shh", "KORheadline"},
        {"shm", "KORmyungjo1"},  {"shm1", "KORmyungjo1"}, {"shs", "KORsimple"},
        {"scs", "KORsimple"},    {"shro", "KORroundout"}, {"shoo", "KORoldout"},
        {"sho1", "KORoutline1"}, {"sho", "KORoutline"},   {"shmo", "KORmjout"},
        {"scm", "KORmjout"},     {"sht", "KORfast"},      {"sed", "double"},
        {"sero", "roundout"},    {"ser", "romanout"},     {"seo", "outline"},
        {"ses", "simple"}};
    for (const auto& [c, name] : kCodes)
        if (Same(code, c))
            return name;
    // This code depends on the text: Wansung has its Hanja from lead byte 0xCA on. A first byte of
    // 0xB0 or a Latin letter gives KORmyungjo1, while 0xCA or an empty text gives CHNmyungjo1.
    if (Same(code, "scm1"))
        return !text.empty() && static_cast<unsigned char>(text[0]) < 0xCA ? "KORmyungjo1"
                                                                           : "CHNmyungjo1";
    return code;
}

// Tells whether name is a known stroke font, given without its extension. A short name is replaced
// by the full one in the caller's string; a full name is accepted in the letter case it has and
// left alone.
short GfCheckTarFonts(std::string& name) {
    for (const auto& [full, brief] : kShortNames)
        if (Same(name, brief)) {
            name = full;
            return 1;
        }
    for (const char* f : kTarFonts)
        if (Same(name, f))
            return 1;
    return 0;
}

int GfGetShapeFileFromTarFont(int index, int table, std::string& name) {
    // Table 1 is the Korean row and any other value the Latin one; the index is then checked
    // against the size of that row. Outside it the result is 0 and name is not touched.
    const short korean = table == 1 ? 1 : 0;
    if (index < 0 || index >= (korean ? gvMaxKORFont : gvMaxENGFont))
        return 0;
    name = GfVectorFontName(korean, index);
    // The extension goes before the comparison below, because kShortNames holds names without one.
    const std::size_t cut = name.find(".vf");
    if (cut != std::string::npos)
        name.resize(cut);
    if (gvDisplay.m_bShortFontNames || gvDisplay.m_nHostSystemVersion < 4)
        for (const auto& [full, brief] : kShortNames)
            if (Same(name, full)) {
                name = brief;
                break;
            }
    return 1;
}
