// Markup files from elsewhere: hyperlinks to programs and out of the folder,
// endless lines, absurd counts and numbers, cut and flipped copies. Nothing
// runs, nothing crashes, the user is told, and the other markups stay.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "dvtestkit/DataFiles.h"

#include "MarkupTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Counts only what the layers hold directly: a group adds one, whatever members it has.
int CountEntities(VcMarkupFile& file) {
    int n = 0;
    unsigned int* pos = file.layers.GetHeadPosition();
    while (pos)
        n += static_cast<VcMarkupLayer*>(file.layers.GetNext(pos))->entList.GetSize();
    return n;
}

// Opens a model with one layer, A, and leaves both open. Entity records are appended after it, and
// kTail has to come last to close the layer and the model.
const char kHead[] = "Dravelin Markup File\nVersion 0.0 40\nMODEL_BEGIN\nCURRENT_LAYER\nA\n"
                     "LAYER_BEGIN\nA\nu\nd\n255\n1\n0\n";
const char kTail[] = "LAYER_END\nMODEL_END\nEND OF FILE\n";
const char kAttrib[] = "COLOR: 255\nWIDTH: 1.0\nTYPE: 0\n";

// A valid line from the origin to (x, 1, 0), put around the hostile records to show that reading
// went on. std::to_string gives six decimals, so Line(2) writes "PNT: 2.000000 1 0".
std::string Line(double x) {
    return std::string("ENTITY_BEGIN\n3D_LINE\n") + kAttrib +
           "PNT: 0 0 0\nPNT: " + std::to_string(x) + " 1 0\nENTITY_END\n";
}

// Each string goes in as it is and fills one line of the record, so a line break inside one would
// push the later fields out of place. DIBSize is 0, so no icon bytes follow.
std::string Link(const std::string& name, int kind, const std::string& target,
                 const std::string& parameters) {
    return std::string("ENTITY_BEGIN\nHYPERLINK\n") + kAttrib + "INPNT: 1 2 0\n" + name +
           "\nNUM: 1\n(null)\n(null)\nTYPE: " + std::to_string(kind) + "\n" + target + "\n" +
           parameters + "\nWIDTH-HEIGHT: 16 16\nDIBSize: 0\n\nENTITY_END\n";
}

TEST(Hostile, LinksToProgramsAndOutOfTheFolderAndEndlessLines) {
    const fs::path dir = dvtest::FreshDir("hostile");
    // The shell command in the first link would create this file, so its absence after the load
    // shows that the link was not started.
    const fs::path marker = dir / "ran";
    const std::string endless(100000, 'L');
    std::string text = std::string(kHead) + Line(1);
    text += Link("Setup", 1, "/bin/sh", "-c 'touch " + marker.string() + "'");
    text += Link("Secrets", 0, "../../../../etc/passwd", "(null)");
    text += Line(2);
    text += std::string("ENTITY_BEGIN\n3D_TTF_TEXT\n") + kAttrib + "LINENUM: 1\n" + endless +
            "\nPNT: 0 0 0\nPNT: 1 0 0\nPNT: 1 1 0\nPNT: 0 1 0\nFONTNAME: " + endless +
            "\nFontHeight: 12\nFontItalic: 0\nFontStrikeOut: 0\nFontCharSet: 0\n"
            "FontUnderLine: 0\nFontFontSize: 9\nTextHeight: 2\nTextWeight: 400\nENTITY_END\n";
    text += Link(endless, 0, endless, endless);
    text += Line(3);
    text += kTail;
    mt::Messages messages;
    mt::MarkupDocument m(dir);
    dvtest::WriteBytes(m.mrk, text);
    VcMarkupFile back;
    ASSERT_EQ(m.Load(back), 0) << messages.All();
    // Three lines, three links and one text make 7.
    EXPECT_EQ(CountEntities(back), 7) << "nothing lost of the other markups";
    EXPECT_FALSE(fs::exists(marker)) << "nothing runs";
    const std::string said = messages.All();
    EXPECT_NE(said.find("name a program: Setup (/bin/sh)"), std::string::npos) << said;
    EXPECT_NE(said.find("Secrets (../../../../etc/passwd)"), std::string::npos) << said;
    EXPECT_NE(said.find("cut to fit"), std::string::npos) << said;
    // The long text is kept whole; the face name fits its field.
    auto* layer = static_cast<VcMarkupLayer*>(back.layers.GetHead());
    unsigned int* pos = layer->entList.GetHeadPosition();
    // Four steps pass the first line, two links and the second line, which leaves pos at the fifth
    // entity, the long text.
    for (int i = 0; i < 4; ++i)
        layer->entList.GetNext(pos);
    auto* t = dynamic_cast<VcMarkupText*>(static_cast<VcEntity*>(layer->entList.GetAt(pos)));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->text.size(), endless.size());
    // A length of exactly sizeof - 1 means the name fills the field and still ends in a zero byte.
    EXPECT_EQ(std::strlen(t->font.faceName), sizeof t->font.faceName - 1);
}

TEST(Hostile, AbsurdCountsAndNumbers) {
    const fs::path dir = dvtest::FreshDir("absurd");
    std::string text = std::string(kHead) + Line(1);
    // Each entry is a record without its frame: the first line is the entity type, the rest are
    // the fields that follow the attributes. The loop below adds ENTITY_BEGIN, the attributes and
    // ENTITY_END.
    const char* records[] = {
        "3D_LEADER\nNUM: 999999999999\nTYPE: 9\nPNT: nan inf -inf\n",
        "3D_LEADER\nNUM: -5\nTYPE: 0\n",
        "SYMBOL\nNAME: x\nMINMAX: 0\nPNT: 1e308 1e308 0\nMAXPNT: 1e308 -1e308 0\n"
        "TYPE: FILE_IMAGE\nSUBTYPE: WMF\nSIZE: 99999999999\nabc\n",
        "SYMBOL\nNAME: x\nSCALE: -3\nORG: 0 0 0\nTYPE: FILE_IMAGE\nSUBTYPE: WMF\nSIZE: -20\n",
        "SYMBOL\nNAME: x\nSCALE: 1\nORG: 0 0 0\nTYPE: FILE_MOVIE\n",
        "HYPERLINK\nINPNT: 0 0 0\nn\nNUM: 1\nx\nicon\nTYPE: 0\nt\np\n"
        "WIDTH-HEIGHT: 2000000000 -7\nDIBSize: 4000000000\n",
        "HYPERLINK\nINPNT: 0 0 0\nn\nNUM: 1\nx\nicon\nNOT A TYPE LINE\n",
        "3D_TTF_TEXT\nLINENUM: -4\nPNT: 1e300 1e300 1e300\nPNT: -1e300 0 0\nPNT: 0 0 0\n"
        "PNT: 0 0 0\nFONTNAME: x\nFontHeight: 99999999999\nFontItalic: 300\n"
        "FontStrikeOut: 0\nFontCharSet: 0\nFontUnderLine: 0\nFontFontSize: 0\n"
        "TextHeight: 1e308\n",
        "CLOUD\nCP: 0 0 0\nSA: 1e300\nEA: -1e300\nR: 1e300\n",
        "3D_CIRCLE\nCP: 0 0 0\nNX: 0 0 0\nNY: 0 0 0\nR: -1e-300\n",
        "3D_DIM_ANGLE\nCP: 0 0 0\nELP: 0 0 0\nEP: 0 0 0\nEXP: 0 0 0\nSLP: 0 0 0\nSP: 0 0 0\n"
        "SXP: 0 0 0\nR: 1e300\n",
        "3D_COMPLEX\nNUM: 0\nMEMBERS: 5\n3D_COMPLEX\nNUM: 0\nMEMBERS: 5\n3D_COMPLEX\nNUM: 0\n"
        "MEMBERS: 5\nMEMBER_END\n",
    };
    for (const char* r : records) {
        const std::string record = r;
        // Splits after the type line so that kAttrib can go between. In the CLOUD record the line
        // break is at 5 and cut is 6, so the attributes land just before "CP:".
        const size_t cut = record.find('\n') + 1;
        text += "ENTITY_BEGIN\n" + record.substr(0, cut) + kAttrib + record.substr(cut) +
                "ENTITY_END\n";
    }
    text += Line(2) + kTail;
    mt::Messages messages;
    mt::MarkupDocument m(dir);
    dvtest::WriteBytes(m.mrk, text);
    VcMarkupFile back;
    ASSERT_EQ(m.Load(back), 0) << messages.All();
    // The symbols whose bytes are not there or of no known kind and the
    // hyperlink without its kind are left out, and the user is told.
    std::string types;
    unsigned int* lp = back.layers.GetHeadPosition();
    while (lp) {
        auto* layer = static_cast<VcMarkupLayer*>(back.layers.GetNext(lp));
        unsigned int* ep = layer->entList.GetHeadPosition();
        while (ep)
            types +=
                std::to_string(static_cast<VcEntity*>(layer->entList.GetNext(ep))->GetEntType()) +
                " ";
    }
    // Twelve records and two lines make 14 entities; four are dropped, so ten types remain, in
    // file order. The closing 601 is the plain line after the last bad record, so reading went on
    // to the end.
    EXPECT_EQ(types, "601 603 603 607 605 608 602 613 609 601 ") << messages.All();
    EXPECT_NE(messages.All().find("4 markup entities that could not be read"), std::string::npos)
        << messages.All();
    // Whatever came in draws without harm.
    VcGL gl;
    mt::PlanView(gl);
    dvp::DvPaintInit();
    dvp::DvImage image(400, 320);
    std::unique_ptr<dvp::DvDC> dc(dvp::DvDC::CreateForImage(&image));
    gl.SetHDC(dc.get());
    gl.markupMode = 1;
    back.shown = 1;
    for (VcEntity* e = nullptr; !e;) {
        unsigned int* pos = back.layers.GetHeadPosition();
        while (pos) {
            auto* layer = static_cast<VcMarkupLayer*>(back.layers.GetNext(pos));
            unsigned int* ep = layer->entList.GetHeadPosition();
            while (ep) {
                auto* entity = static_cast<VcEntity*>(layer->entList.GetNext(ep));
                entity->visible = 1 | VD_MRK_SELECTED;
                layer->DrawEntity(&gl, entity);
                if (auto* mark = dynamic_cast<VcMarkupEnt*>(entity))
                    mark->DrawBox(&gl);
                e = entity;
            }
        }
        break;
    }
    // gl was given a bare pointer to dc, and dc is destroyed before gl at the end of the test, so
    // the pointer is cleared first.
    gl.SetHDC(nullptr);
}

// Every kind saved in one file, then cut at sixteen points and flipped at
// sixteen places, and then at a few hundred places at random.
TEST(Hostile, DamagedCopiesComeBackWithAStatus) {
    const fs::path dir = dvtest::FreshDir("damage");
    mt::Messages messages;
    {
        mt::MarkupDocument m(dir);
        for (const mt::Kind& k : mt::AllKinds())
            m.Layer()->AddEntity(k.make(dir));
        m.Save();
    }
    const fs::path whole = dir / "drawing.mrk";
    auto load = [&](const std::string& path) {
        mt::MarkupDocument m(fs::path(path).parent_path());
        // The file to load is named through markupPath, because the copies have other names than
        // the drawing.mrk that goes with the document.
        m.doc.markupPath = strdup(path.c_str());
        VcMarkupFile back;
        const short result = m.Load(back);
        if (result == 0) {
            EXPECT_LE(CountEntities(back), static_cast<int>(mt::AllKinds().size()));
        }
        return static_cast<int>(result);
    };
    // The undamaged file has to load first: without this check a loader that refused everything
    // with 1 would pass all that follows.
    EXPECT_EQ(load(whole.string()), 0);
    dvtest::ExpectCleanOnDamage(
        whole, load,
        [](const dvtest::Damage&, int status) { EXPECT_TRUE(status == 0 || status == 1); }, 16);
    const std::string bytes = dvtest::ReadBytes(whole);
    // A fixed seed gives the same 300 copies for the same saved bytes, so the round number in a
    // failure is enough to find the copy again.
    std::mt19937 random(68);
    const fs::path copy = dir / "random.mrk";
    for (int round = 0; round < 300; ++round) {
        // Each round starts from the whole file, so damage does not pile up. One to eight bytes
        // are overwritten; a new byte may happen to equal the old one.
        std::string b = bytes;
        const int flips = 1 + static_cast<int>(random() % 8);
        for (int i = 0; i < flips; ++i)
            b[random() % b.size()] = static_cast<char>(random());
        dvtest::WriteBytes(copy, b);
        const int status = load(copy.string());
        EXPECT_TRUE(status == 0 || status == 1) << "round " << round;
    }
}

} // namespace
