// Placed pictures: metafiles written by LibreOffice, standard and enhanced,
// drawn into their rectangles, saved and read back with their kind.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../display/tests/DisplayFixture.h"
#include "PnRoundTrip.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnPickList.h"

namespace fs = std::filesystem;

namespace {

// Window 80 x 60 on 400 x 300 pixels: 5 pixels a unit.
constexpr int kW = 400;
constexpr int kH = 300;

// A 200 x 100 picture, white, with a red box at (20, 10)-(80, 50) and a
// blue one at (120, 50)-(180, 90), y downward.
constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200mm" height="100mm" )"
    R"(viewBox="0 0 200 100"><rect x="0" y="0" width="200" height="100" fill="#ffffff"/>)"
    R"(<rect x="20" y="10" width="60" height="40" fill="#ff0000"/>)"
    R"(<rect x="120" y="50" width="60" height="40" fill="#0000ff"/></svg>)";

// The picture converted by LibreOffice to "wmf" or "emf"; empty when it
// cannot be had.
std::string Converted(const char* kind) {
    const fs::path dir = pntest::TestFolder() / (std::string("office-") + kind);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path svg = dir / "pic.svg";
    std::ofstream(svg) << kSvg;
    const dvtest::PeerResult r =
        dvtest::RunPeer({"soffice", "--headless", "--norestore", "--nologo",
                         "-env:UserInstallation=file://" + (dir / "profile").string(),
                         "--convert-to", kind, "--outdir", dir.string(), svg.string()});
    const fs::path out = dir / (std::string("pic.") + kind);
    EXPECT_TRUE(r.ran && r.status == 0 && fs::exists(out)) << r.out;
    return fs::exists(out) ? pntest::ReadBytes(out.string()) : std::string();
}

// The metafile behind a placeable header, or the bits as they are.
PnMetaFile* MetaOf(const std::string& bytes) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    PsPlaceableMeta placed;
    if (GfReadPlaceableMeta(p, bytes.size(), placed))
        return placed.meta;
    return PnMetaFile::FromBits(p, bytes.size());
}

class PictureEntity : public pntest::DisplayTest {
protected:
    // The entity's picture on the window; its Draw's result in drawn.
    std::unique_ptr<pntest::Picture> Drawn(PnDbEntity& e, short* drawn = nullptr,
                                           std::uint32_t background = 0) {
        PnGL gl(0, 0, 80, 60, kW, kH);
        auto pic = std::make_unique<pntest::Picture>(kW, kH);
        pic->image.Fill(background);
        short r = 0;
        pntest::DrawOnGdi(gl, *pic, [&](PnGL& g) { r = e.Draw(&g); });
        if (drawn)
            *drawn = r;
        return pic;
    }
    pntest::TestModel model;
};

// The colour at a drawing point (red in the low byte).
std::uint32_t At(const pntest::Picture& pic, double x, double y) {
    return pic.image.Pixel(static_cast<int>(x * 5), kH - static_cast<int>(y * 5)) & 0xFFFFFFu;
}

// The picture placed at (0, 0)-(80, 40): the red box's middle at (20, 28),
// the blue one's at (60, 12), white at (40, 38), nothing above. The
// standard metafile's placeable box is the picture's own, so its red box
// begins at x = 8 within a pixel; the enhanced one's frame is LibreOffice's
// measure of its page, which places the boxes a little apart.
void ExpectPicture(const pntest::Picture& pic, bool exactEdges) {
    EXPECT_EQ(At(pic, 20, 28), 0x0000FFu);
    EXPECT_EQ(At(pic, 60, 12), 0xFF0000u);
    EXPECT_EQ(At(pic, 40, 38), 0xFFFFFFu);
    EXPECT_EQ(At(pic, 40, 50), 0u);
    if (!exactEdges)
        return;
    EXPECT_EQ(At(pic, 8.5, 28), 0x0000FFu);
    EXPECT_EQ(At(pic, 7.5, 28), 0xFFFFFFu);
    EXPECT_EQ(At(pic, 31.5, 28), 0x0000FFu);
    EXPECT_EQ(At(pic, 32.5, 28), 0xFFFFFFu);
}

} // namespace

TEST_F(PictureEntity, LibreOfficeMetafilesDrawInTheirRectangleAndKeepTheirKind) {
    DV_NEED_PEER(dvtest::HavePeer("soffice"), "soffice (LibreOffice)");
    for (const char* kind : {"wmf", "emf"}) {
        SCOPED_TRACE(kind);
        const std::string bytes = Converted(kind);
        ASSERT_FALSE(bytes.empty());
        PnMetaFile* meta = MetaOf(bytes);
        ASSERT_NE(meta, nullptr);
        const std::int16_t enhanced = meta->IsEnhanced() ? 1 : 0;
        EXPECT_EQ(enhanced, std::string(kind) == "emf" ? 1 : 0);
        const std::vector<std::uint8_t> bits = meta->Bits();
        PnDbWmf w(nullptr, 7, nullptr, 0.0, 1.0, nullptr, static_cast<std::int32_t>(meta->Size()),
                  meta, enhanced, PnGePoint(0, 0, 0), PnGePoint(80, 40, 0), 200, 100);
        short drawn = 0;
        const auto first = Drawn(w, &drawn);
        EXPECT_EQ(drawn, 1);
        ExpectPicture(*first, !enhanced);
        // Both records and a copy keep the bits and the kind, and draw the same.
        for (int form = 0; form < 3; ++form) {
            std::unique_ptr<PnDbWmf> back;
            if (form == 2) {
                back.reset(static_cast<PnDbWmf*>(w._Copy()));
            } else {
                back = std::make_unique<PnDbWmf>();
                if (form == 0)
                    pntest::ReadMdb(*back, pntest::WriteMdb(w, &model.model), &model.model);
                else
                    pntest::ReadArchive(*back, pntest::WriteArchive(w));
            }
            ASSERT_NE(back->MetaHandle(), nullptr) << form;
            EXPECT_EQ(back->MetaHandle()->Bits(), bits) << form;
            EXPECT_EQ(back->IsEnhanced(), enhanced) << form;
            const auto again = Drawn(*back);
            EXPECT_EQ(pntest::Overlap(pntest::InkMask::Of(first->image, false),
                                      pntest::InkMask::Of(again->image, false), 0),
                      1.0)
                << form;
        }
    }
}

TEST_F(PictureEntity, SpecialColoursEraseOutlineOrMarkTheBox) {
    // A standard metafile of one rectangle: the player's own white page.
    std::string m;
    auto put16 = [&](int v) {
        m += static_cast<char>(v & 0xFF);
        m += static_cast<char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](std::uint32_t v) {
        put16(static_cast<int>(v & 0xFFFF));
        put16(static_cast<int>(v >> 16));
    };
    for (int v : {1, 9, 0x300})
        put16(v);
    put32(0);
    put16(0);
    put32(7);
    put16(0);
    auto record = [&](int function, std::vector<int> params) {
        put32(static_cast<std::uint32_t>(3 + params.size()));
        put16(function);
        for (int p : params)
            put16(p);
    };
    record(0x020B, {0, 0});
    record(0x020C, {100, 100});
    // A white page over the whole window.
    record(0x041B, {100, 100, 0, 0});
    record(0, {});
    const std::uint32_t words = static_cast<std::uint32_t>(m.size() / 2);
    m[6] = static_cast<char>(words & 0xFF);
    m[7] = static_cast<char>((words >> 8) & 0xFF);
    PnMetaFile* meta =
        PnMetaFile::FromBits(reinterpret_cast<const std::uint8_t*>(m.data()), m.size());
    ASSERT_NE(meta, nullptr);
    PnDbWmf w(nullptr, 7, nullptr, 0.0, 1.0, nullptr, static_cast<std::int32_t>(m.size()), meta, 0,
              PnGePoint(20, 20, 0), PnGePoint(40, 40, 0), 100, 100);
    // Played, the page fills the box; -5 draws the outline alone with the
    // surface's pen (the default black, on white here); a selected one is
    // marked with the diagonals over its page.
    const auto grey = [](const pntest::Picture& p, int x, int y) {
        return p.image.Pixel(x, y) & 0xFFFFFFu;
    };
    w.SetColor(7, 0);
    auto pic = Drawn(w);
    EXPECT_EQ(grey(*pic, 150, 150), 0xFFFFFFu);
    EXPECT_EQ(grey(*pic, 90, 150), 0u);
    w.SetColor(-5, 0);
    pic = Drawn(w, nullptr, 0xFFFFFF);
    EXPECT_EQ(grey(*pic, 100, 150), 0u);
    EXPECT_EQ(grey(*pic, 150, 100), 0u);
    EXPECT_EQ(grey(*pic, 150, 150), 0xFFFFFFu);
    EXPECT_EQ(grey(*pic, 130, 170), 0xFFFFFFu);
    gvDisplay.m_nGLMode = 0;
    w.SetColor(7, 0);
    auto* pick = new PsPickEnt();
    w.SetPickEnt(pick);
    pic = Drawn(w);
    w.SetPickEnt(nullptr);
    delete pick;
    EXPECT_NE(grey(*pic, 150, 150), 0xFFFFFFu);
    EXPECT_EQ(grey(*pic, 170, 140), 0xFFFFFFu);
    // Erasing paints the background colour over the box grown by 2 pixels.
    {
        PnGL gl(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        pic.image.Fill(0x00FF00);
        w.SetColor(-8, 0);
        pntest::DrawOnGdi(gl, pic, [&](PnGL& g) { w.Draw(&g); });
        EXPECT_EQ(pic.image.Pixel(99, 150) & 0xFFFFFFu, gpDbSystem->CurBkColorRef() & 0xFFFFFFu);
        EXPECT_EQ(pic.image.Pixel(95, 150) & 0xFFFFFFu, 0x00FF00u);
    }
    // Without a picture nothing is drawn.
    PnDbWmf empty;
    short drawn = 1;
    Drawn(empty, &drawn);
    EXPECT_EQ(drawn, 0);
}

TEST_F(PictureEntity, HostileMetafilesAreRefusedOrDrawNothing) {
    // An enhanced header whose byte count runs past the bits, and records
    // whose lengths lie.
    std::string emf(88, '\0');
    auto set32 = [&](std::string& s, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    set32(emf, 0, 1);
    set32(emf, 4, 88);
    set32(emf, 40, 0x464D4520u);
    set32(emf, 16, 100);
    set32(emf, 20, 100);
    std::string longer = emf;
    set32(longer, 48, 1000);
    const auto* p = reinterpret_cast<const std::uint8_t*>(longer.data());
    EXPECT_EQ(PnMetaFile::FromBits(p, longer.size()), nullptr);
    // Records: a polygon claiming a million points, one of length 0.
    std::string lying = emf;
    lying += std::string(28, '\0');
    set32(lying, 88, 3);
    set32(lying, 92, 28);
    set32(lying, 88 + 24, 1000000);
    lying += std::string(8, '\0');
    set32(lying, 116, 54);
    set32(lying, 120, 0);
    set32(lying, 48, static_cast<std::uint32_t>(lying.size()));
    PnMetaFile* meta =
        PnMetaFile::FromBits(reinterpret_cast<const std::uint8_t*>(lying.data()), lying.size());
    ASSERT_NE(meta, nullptr);
    PnDbWmf w(nullptr, 7, nullptr, 0.0, 1.0, nullptr, static_cast<std::int32_t>(lying.size()), meta,
              1, PnGePoint(20, 20, 0), PnGePoint(40, 40, 0), 100, 100);
    short drawn = 0;
    const auto pic = Drawn(w, &drawn);
    // The white page alone.
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(At(*pic, 30, 30), 0xFFFFFFu);
}
