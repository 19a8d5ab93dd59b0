// Placed pictures: metafiles written by LibreOffice, standard and enhanced,
// drawn into their rectangles, saved and read back with their kind.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PnDisplayFixture.h"
#include "PnCompoundFile.h"
#include "PnRoundTrip.h"
#include "PnSampleDrawing.h"
#include "PnTestModel.h"
#include "PnTextFiles.h"
#include "dvplatform/DvModule.h"
#include "dvtestkit/PeerProgram.h"
#include "pnstore/PnDbImage.h"
#include "pnstore/PnDbLine.h"
#include "pnstore/PnDbObjList.h"
#include "pnstore/PnDbProxyEntity.h"
#include "pnstore/PnUndo.h"
#include "pnstore/PnDbOleEnt.h"
#include "pnstore/PnDbWmf.h"
#include "pnstore/PnPickList.h"
#include "pnstore/PnPicturePrint.h"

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

// ---- raster images -------------------------------------------------------

namespace {

// Reads the MDB record into obj as a model's file does; its status, and
// the filer's report in report.
template <class T>
Pelor::ErrorStatus ReadMdbStatus(T& obj, const std::string& bytes, PnDbModel& model,
                                 std::string* report = nullptr) {
    PnMemFile in(bytes.data(), bytes.size());
    PnMdbFiler filer(&in, PnArchive::load);
    filer.SetModel(&model);
    PnDbStubManager handles(16);
    filer.SetStubManager(&handles);
    model.ClassManager()->Init();
    filer.SetClassManager(model.ClassManager());
    filer.InitLtypeTable(model.LineTypeTable());
    PnDbRegistrationOff off;
    const Pelor::ErrorStatus status = obj.MdbSerialize(&filer);
    if (report)
        *report = filer.ProblemReport();
    return status;
}

// 40 x 20 pixels: the left half red, the right half blue, a green pixel in
// the top left corner.
std::string PngPicture() {
    dvp::DvImage image(40, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            image.SetPixel(x, y, x < 20 ? dvp::DvRGB(255, 0, 0) : dvp::DvRGB(0, 0, 255));
    const std::string path = (pntest::TestFolder() / "halves.png").string();
    EXPECT_TRUE(image.SavePng(path.c_str()));
    return pntest::ReadBytes(path);
}

// The picture rewritten by ImageMagick as "jpg" or "tif".
std::string ConvertedPicture(const char* kind) {
    const fs::path png = pntest::TestFolder() / "halves.png";
    pntest::WriteBytes(png.string(), PngPicture());
    const fs::path out = pntest::TestFolder() / (std::string("halves.") + kind);
    const dvtest::PeerResult r =
        dvtest::RunPeer({"convert", png.string(), "-quality", "95", out.string()});
    EXPECT_TRUE(r.ran && r.status == 0) << r.out;
    return fs::exists(out) ? pntest::ReadBytes(out.string()) : std::string();
}

PnDbImage* Placed(const std::string& bytes, const PnGePoint& a, const PnGePoint& b) {
    std::string why;
    const std::uint32_t h =
        GfImageFromBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), &why);
    EXPECT_NE(h, 0u) << why;
    return h ? new PnDbImage(nullptr, 7, nullptr, 0.0, 1.0, nullptr, h, 1, 0, a, b) : nullptr;
}

// Red and blue told apart with room for a lossy coding.
bool Reddish(std::uint32_t c) {
    return (c & 0xFF) > 160 && ((c >> 16) & 0xFF) < 96;
}
bool Bluish(std::uint32_t c) {
    return ((c >> 16) & 0xFF) > 160 && (c & 0xFF) < 96;
}

} // namespace

TEST_F(PictureEntity, ImagesDrawWhereTheirCornersSayRotatedAndMasked) {
    DV_NEED_PEER(dvtest::HavePeer("convert"), "convert (ImageMagick)");
    const struct {
        const char* kind;
        std::string bytes;
    } files[] = {
        {"png", PngPicture()}, {"jpg", ConvertedPicture("jpg")}, {"tif", ConvertedPicture("tif")}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.kind);
        std::unique_ptr<PnDbImage> img(Placed(f.bytes, PnGePoint(10, 10, 0), PnGePoint(50, 30, 0)));
        ASSERT_NE(img, nullptr);
        // Unrotated: red from x 10 to 30, blue to 50, nothing beyond.
        auto pic = Drawn(*img);
        EXPECT_TRUE(Reddish(At(*pic, 11, 20)));
        EXPECT_TRUE(Reddish(At(*pic, 29, 29)));
        EXPECT_TRUE(Bluish(At(*pic, 31, 11)));
        EXPECT_TRUE(Bluish(At(*pic, 49, 20)));
        EXPECT_EQ(At(*pic, 9, 20), 0u);
        EXPECT_EQ(At(*pic, 51, 20), 0u);
        EXPECT_EQ(At(*pic, 30, 31), 0u);
        // A quarter turn about the first corner: the box from (-10, 10) to
        // (10, 50), red below y 30, blue above; no corners to mask.
        img->SetAngle(90);
        PnGePoint lo, hi;
        img->GetMBox(lo, hi);
        EXPECT_NEAR(lo.x, -10, 1e-9);
        EXPECT_NEAR(hi.y, 50, 1e-9);
        pic = Drawn(*img);
        EXPECT_TRUE(Reddish(At(*pic, 0, 20)));
        EXPECT_TRUE(Bluish(At(*pic, 0, 40)));
        EXPECT_EQ(At(*pic, 11, 40), 0u);
        // Turned by 30 degrees: the corners of the box outside the turned
        // picture are masked with the background, the picture's middle shows.
        img->SetAngle(30);
        EXPECT_EQ(img->MaskFlag(), 1);
        img->GetMBox(lo, hi);
        pic = Drawn(*img);
        const double cx = 10 + 20 * std::cos(M_PI / 6) - 10 * std::sin(M_PI / 6);
        const double cy = 10 + 20 * std::sin(M_PI / 6) + 10 * std::cos(M_PI / 6);
        const std::uint32_t middle = At(*pic, cx - 3, cy - 1);
        EXPECT_TRUE(Reddish(middle)) << std::hex << middle;
        EXPECT_EQ(At(*pic, lo.x + 1, lo.y + 1), 0u);
        EXPECT_EQ(At(*pic, hi.x - 1, hi.y - 1), 0u);
        EXPECT_EQ(At(*pic, hi.x - 1, lo.y + 1), 0u);
        // Below a degree the picture is not turned and not masked.
        img->SetAngle(0.5);
        EXPECT_EQ(img->MaskFlag(), 0);
    }
}

TEST_F(PictureEntity, ImagesSavedAndReadBackKeepTheirBytesAndPicture) {
    std::unique_ptr<PnDbImage> img(
        Placed(PngPicture(), PnGePoint(10, 10, 0), PnGePoint(50, 30, 0)));
    ASSERT_NE(img, nullptr);
    img->SetAngle(30);
    const auto first = Drawn(*img);
    // Through the drawing files of both kinds.
    auto* kept = static_cast<PnDbImage*>(img->_Copy());
    model.Top()->AddEntity(kept);
    for (const char* name : {"image.mdb", "image.mdw"}) {
        SCOPED_TRACE(name);
        const std::string path = (pntest::TestFolder() / name).string();
        const bool mdb = std::string(name).ends_with("mdb");
        ASSERT_EQ(mdb ? model.model.SaveMdbFile(path.c_str(), 0)
                      : model.model.SaveMdwFile(path.c_str(), 0),
                  1)
            << model.model.LastFileReport();
        pntest::TestModel again;
        ASSERT_EQ(
            mdb ? again.model.ReadMdbFile(path.c_str()) : again.model.ReadMdwFile(path.c_str()), 1)
            << again.model.LastFileReport();
        PnDbImage* back = nullptr;
        again.Top()->ForEachEntity([&](PnDbEntity* e) {
            if (e->_EntType() == 103)
                back = static_cast<PnDbImage*>(e);
        });
        ASSERT_NE(back, nullptr);
        EXPECT_DOUBLE_EQ(back->Angle(), 30.0);
        // Byte for byte but the handle, which the file gave it.
        EXPECT_EQ(pntest::WriteMdb(*back, &again.model).substr(4),
                  pntest::WriteMdb(*img, &again.model).substr(4));
        const auto picture = Drawn(*back);
        EXPECT_EQ(pntest::Overlap(pntest::InkMask::Of(first->image, false),
                                  pntest::InkMask::Of(picture->image, false), 0),
                  1.0);
    }
    // An older archive keeps the unrotated rectangle and no angle.
    model.model.SetVersion("2.2");
    const std::string old = pntest::WriteArchive(*img);
    PnDbImage unturned;
    pntest::ReadArchive(unturned, old);
    model.model.SetVersion("3.00");
    EXPECT_DOUBLE_EQ(unturned.Angle(), 0.0);
    PnGePoint lo, hi;
    unturned.GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(hi.x, 50.0);
    EXPECT_DOUBLE_EQ(hi.y, 30.0);
}

TEST_F(PictureEntity, HostileImageRecordsAreRefused) {
    std::unique_ptr<PnDbImage> img(Placed(PngPicture(), PnGePoint(0, 0, 0), PnGePoint(4, 2, 0)));
    ASSERT_NE(img, nullptr);
    const std::string good = pntest::WriteMdb(*img, &model.model);
    pntest::ExpectCutsRefused<PnDbImage>(good, true, &model.model, 97);
    // The image data's count stands just before the PNG signature.
    const std::size_t at = good.find("\x89PNG");
    ASSERT_NE(at, std::string::npos);
    for (std::uint32_t n : {0xFFFFFFFFu, 0x7FFFFFFFu, 0u, 9u}) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i)
            bad[at - 4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        PnDbImage back;
        EXPECT_THROW(pntest::ReadMdb(back, bad, &model.model), PnArchiveException) << n;
    }
    // Bytes that hold no picture.
    std::string junk = good;
    junk[at + 1] = 'X';
    PnDbImage back;
    EXPECT_THROW(pntest::ReadMdb(back, junk, &model.model), PnArchiveException);
}

namespace {

// A raster bridge of the test: an image object is a colour, drawn as a
// filled rectangle.
struct Swatch {
    std::uint32_t colour;
};
void* SwatchSerialize(void* image, PnArchive* ar) {
    if (ar->IsStoring()) {
        *ar << static_cast<Swatch*>(image)->colour;
        return image;
    }
    auto* s = new Swatch{0};
    *ar >> s->colour;
    return s;
}
int SwatchStretch(dvp::DvDC* dc, int x, int y, int w, int h, void* image) {
    dvp::DvBrush* brush = dvp::DvCreateSolidBrush(static_cast<Swatch*>(image)->colour);
    dc->FillRect(x, y, x + w, y + h, brush);
    dvp::DvDeleteObject(brush);
    return 1;
}
void* SwatchCopy(void*, void* image) {
    return new Swatch(*static_cast<Swatch*>(image));
}
void SwatchDelete(void* image) {
    delete static_cast<Swatch*>(image);
}
const PnRasterBridge kSwatches = {SwatchSerialize, SwatchStretch, SwatchCopy, SwatchDelete};

struct BridgeInstalled {
    BridgeInstalled() { GfSetRasterBridge(&kSwatches); }
    ~BridgeInstalled() { GfSetRasterBridge(nullptr); }
};

// No bridge, even where the program's folder holds the raster library.
const PnRasterBridge kNoBridge{};
struct BridgeAbsent {
    BridgeAbsent() { GfSetRasterBridge(&kNoBridge); }
    ~BridgeAbsent() { GfSetRasterBridge(nullptr); }
};

} // namespace

TEST_F(PictureEntity, PixelImagesWithoutTheBridgeFailAndKeepTheirBytes) {
    std::string bytes;
    {
        BridgeInstalled bridge;
        PnDbImage img(nullptr, 7, nullptr, 0.0, 1.0, nullptr, 0, 0, 0, PnGePoint(10, 10, 0),
                      PnGePoint(20, 20, 0));
        img.SetImage(new Swatch{0x00FF00});
        bytes = pntest::WriteMdb(img, &model.model);
        const auto pic = Drawn(img);
        EXPECT_EQ(At(*pic, 15, 15), 0x00FF00u);
    }
    // Without the bridge: the record fails with the message, keeps its
    // bytes and writes them back as they were.
    PnDbImage unread;
    auto absent = std::make_unique<BridgeAbsent>();
    std::string report;
    EXPECT_EQ(ReadMdbStatus(unread, bytes, model.model, &report), Pelor::eFailed);
    EXPECT_NE(report.find("raster"), std::string::npos) << report;
    ASSERT_FALSE(model.messages.shown.empty());
    EXPECT_EQ(model.messages.shown.back(), "Cannot load pnpixels.dll.");
    EXPECT_FALSE(unread.KeptBytes().empty());
    EXPECT_EQ(pntest::WriteMdb(unread, &model.model).substr(4), bytes.substr(4));
    short drawn = 1;
    Drawn(unread, &drawn);
    EXPECT_EQ(drawn, 0);
    // With the bridge back the kept bytes read as the picture again.
    absent.reset();
    BridgeInstalled bridge;
    PnDbImage again;
    pntest::ReadMdb(again, pntest::WriteMdb(unread, &model.model), &model.model);
    ASSERT_NE(again.Image(), nullptr);
    EXPECT_EQ(static_cast<Swatch*>(again.Image())->colour, 0x00FF00u);
}

// ---- embedded objects ----------------------------------------------------

namespace {

// An item whose bytes hold a picture, in the document.
PnOleClientItem* PictureItem(PnOleDocument* doc, const std::string& bytes) {
    auto* item = new PnOleClientItem(doc);
    item->m_flags[0] = 0x80;
    item->m_flags[1] = 0x01;
    for (std::size_t i = 0; i < item->m_header.size(); ++i)
        item->m_header[i] = static_cast<std::uint8_t>(i * 7);
    item->m_data.assign(bytes.begin(), bytes.end());
    item->ReadDWGOLEData();
    return item;
}

PnDbOleEnt* FirstObject(PnDbPartData* data) {
    PnDbOleEnt* found = nullptr;
    data->ForEachEntity([&](PnDbEntity* e) {
        if (!found)
            found = dynamic_cast<PnDbOleEnt*>(e);
    });
    return found;
}

} // namespace

TEST_F(PictureEntity, ObjectsKeepTheirBytesAndDrawTheirPicture) {
    PnOleDocument doc;
    model.model.SetDocument(&doc);
    auto* ole =
        new PnDbOleEnt(nullptr, 7, nullptr, 0.0, 1.0, nullptr, PictureItem(&doc, PngPicture()),
                       PnGePoint(10, 10, 0), PnGePoint(50, 30, 0));
    model.Top()->AddEntity(ole);
    const std::int32_t number = ole->ClientItem()->m_nItemNumber;
    auto pic = Drawn(*ole);
    EXPECT_TRUE(Reddish(At(*pic, 11, 20)));
    EXPECT_TRUE(Bluish(At(*pic, 49, 20)));
    EXPECT_EQ(At(*pic, 9, 20), 0u);
    // Active in place, the host shows it: not drawn here.
    ole->ClientItem()->m_nState = PnOleClientItem::kActiveInPlace;
    short drawn = 1;
    Drawn(*ole, &drawn);
    EXPECT_EQ(drawn, 0);
    ole->ClientItem()->m_nState = 0;
    // Bytes that hold no picture: a white rectangle.
    std::unique_ptr<PnDbOleEnt> opaque(new PnDbOleEnt(nullptr, 7, nullptr, 0.0, 1.0, nullptr,
                                                      PictureItem(&doc, std::string(64, 'x')),
                                                      PnGePoint(10, 10, 0), PnGePoint(50, 30, 0)));
    EXPECT_NE(opaque->ClientItem()->m_nItemNumber, number);
    EXPECT_EQ(At(*Drawn(*opaque), 30, 20), 0xFFFFFFu);
    // A new item frees the one it replaces.
    opaque->SetClientItem(PictureItem(&doc, std::string(20, 'y')));
    EXPECT_EQ(doc.Items().size(), 2u);

    const std::string path = (pntest::TestFolder() / "objects.mdb").string();
    ASSERT_EQ(model.model.SaveMdbFile(path.c_str(), 0), 1) << model.model.LastFileReport();
    {
        pntest::TestModel again;
        PnOleDocument doc2;
        again.model.SetDocument(&doc2);
        ASSERT_EQ(again.model.ReadMdbFile(path.c_str()), 1) << again.model.LastFileReport();
        PnDbOleEnt* back = FirstObject(again.Top());
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->ClientItem(), nullptr);
        EXPECT_EQ(back->ClientItem()->m_data, ole->ClientItem()->m_data);
        EXPECT_EQ(back->ClientItem()->m_header, ole->ClientItem()->m_header);
        EXPECT_EQ(back->ClientItem()->m_nItemNumber, number);
        EXPECT_EQ(pntest::WriteMdb(*back, &again.model).substr(4),
                  pntest::WriteMdb(*ole, &again.model).substr(4));
        EXPECT_EQ(pntest::Overlap(pntest::InkMask::Of(pic->image, false),
                                  pntest::InkMask::Of(Drawn(*back)->image, false), 0),
                  1.0);
        // The archive record finds its item by number in the document, but
        // not one that another entity holds.
        const std::string record = pntest::WriteArchive(*back);
        PnDbOleEnt byNumber;
        pntest::ReadArchive(byNumber, record);
        EXPECT_EQ(byNumber.ClientItem(), nullptr);
        back->SetClientItem(nullptr);
        auto* loose = new PnOleClientItem(&doc2, number);
        pntest::ReadArchive(byNumber, record);
        EXPECT_EQ(byNumber.ClientItem(), loose);
        // Without a document the record is refused, and a copy is nothing.
        again.model.SetDocument(nullptr);
        PnDbOleEnt none;
        EXPECT_EQ(ReadMdbStatus(none, pntest::WriteMdb(*ole, &again.model), again.model),
                  Pelor::eFailed);
        EXPECT_EQ(ole->_Copy(), nullptr);
    }
    model.model.SetDocument(nullptr);
    EXPECT_EQ(ole->_Copy(), nullptr);
    model.model.SetDocument(&doc);
    // Hostile sizes of the object's data.
    const std::string good = pntest::WriteMdb(*ole, &model.model);
    pntest::ExpectCutsRefused<PnDbOleEnt>(good, true, &model.model, 61);
    const std::size_t at = good.find("\x89PNG");
    ASSERT_NE(at, std::string::npos);
    for (std::uint32_t n : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u}) {
        std::string bad = good;
        for (int i = 0; i < 4; ++i)
            bad[at - 4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
        PnDbOleEnt back;
        EXPECT_THROW(pntest::ReadMdb(back, bad, &model.model), PnArchiveException) << n;
    }
    opaque.reset();
    // The document goes before the drawing here: its items leave their
    // entities first.
    model.model.SetDocument(nullptr);
}

TEST_F(PictureEntity, UndoPutsPicturesObjectsAndProxiesBack) {
    PnOleDocument doc;
    model.model.SetDocument(&doc);
    auto* image = Placed(PngPicture(), PnGePoint(0, 0, 0), PnGePoint(10, 10, 0));
    ASSERT_NE(image, nullptr);
    image->SetAngle(30);
    auto* graphics = new PnDbEntList();
    graphics->AddObject(new PnDbLine(nullptr, 3, nullptr, 0.0, 1.0, nullptr, PnGePoint(0, 0, 0),
                                     PnGePoint(10, 10, 0)));
    PnDbEntity* entities[] = {image,
                              new PnDbOleEnt(nullptr, 7, nullptr, 0.0, 1.0, nullptr,
                                             PictureItem(&doc, std::string(20, 'z')),
                                             PnGePoint(0, 0, 0), PnGePoint(10, 10, 0)),
                              new PnDbProxyEntity(nullptr, 7, nullptr, 0.0, 1.0, nullptr, 1, 2, "A",
                                                  "b", 0, nullptr, PnGeMatrix(), graphics),
                              new PnDbProxyEntity(nullptr, 7, nullptr, 0.0, 1.0, nullptr, 1, 1, "A",
                                                  "b", 0, nullptr, PnGeMatrix(), nullptr)};
    entities[3]->SetBox(PnGePoint(0, 0, 0), PnGePoint(10, 10, 0));
    for (PnDbEntity* e : entities) {
        model.Top()->AddEntity(e);
        PnGePoint lo0, hi0, lo, hi;
        e->GetMBox(lo0, hi0);
        model.model.Undo()->StartUndoWrite();
        e->Xform(PnGeMatrix::Translation(PnGeVector(5, 0, 0)));
        model.model.Undo()->EndUndoWrite();
        e->GetMBox(lo, hi);
        EXPECT_NEAR(lo.x, lo0.x + 5, 1e-9) << e->GetRuntimeClass()->m_lpszClassName;
        ASSERT_EQ(model.model.Undo()->PelorUndo(1), 1);
        e->GetMBox(lo, hi);
        EXPECT_NEAR(lo.x, lo0.x, 1e-9) << e->GetRuntimeClass()->m_lpszClassName;
        EXPECT_NEAR(hi.y, hi0.y, 1e-9) << e->GetRuntimeClass()->m_lpszClassName;
    }
    EXPECT_DOUBLE_EQ(image->Angle(), 30.0);
    model.model.SetDocument(nullptr);
}

namespace {

void Put32(std::string& s, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A device-independent bitmap of the halves picture (24 bits, rows from
// the bottom).
std::string HalvesDib() {
    std::string dib;
    Put32(dib, 40);
    Put32(dib, 40);
    Put32(dib, 20);
    dib += std::string("\x01\0\x18\0", 4);
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x)
            dib += x < 20 ? std::string("\0\0\xff", 3) : std::string("\xff\0\0", 3);
    return dib;
}

// An object's storage whose presentation stream holds the data in the
// clipboard format; size overrides the data's count when not 0.
std::string Storage(std::uint32_t format, const std::string& data, std::uint32_t size = 0) {
    std::string pres;
    Put32(pres, 0xFFFFFFFFu);
    Put32(pres, format);
    Put32(pres, 4); // no target device
    for (std::uint32_t v : {1u, 0xFFFFFFFFu, 0u, 0u, 40u, 20u})
        Put32(pres, v);
    Put32(pres, size ? size : static_cast<std::uint32_t>(data.size()));
    pres += data;
    return pntest::CompoundBytes("\x02OlePres000", pres);
}

} // namespace

TEST_F(PictureEntity, ObjectsShowThePresentationTheirStorageKeeps) {
    PnOleDocument doc;
    model.model.SetDocument(&doc);
    PnDbOleEnt ole(nullptr, 7, nullptr, 0.0, 1.0, nullptr,
                   PictureItem(&doc, Storage(8, HalvesDib())), PnGePoint(10, 10, 0),
                   PnGePoint(50, 30, 0));
    ASSERT_TRUE(ole.ClientItem()->HasPicture());
    const auto pic = Drawn(ole);
    EXPECT_TRUE(Reddish(At(*pic, 11, 20)));
    EXPECT_TRUE(Bluish(At(*pic, 49, 20)));
    // Presentations whose counts lie, or too short a bitmap, show nothing
    // but the white rectangle.
    for (const std::string& bad : {Storage(8, HalvesDib(), 1u << 30), Storage(8, "BM1234567"),
                                   Storage(8, HalvesDib().substr(0, 39))}) {
        ole.SetClientItem(PictureItem(&doc, bad));
        EXPECT_FALSE(ole.ClientItem()->HasPicture());
        EXPECT_EQ(At(*Drawn(ole), 30, 20), 0xFFFFFFu);
    }
    ole.SetClientItem(nullptr);
    model.model.SetDocument(nullptr);
}

TEST_F(PictureEntity, ImageTurnsAndTransformsKeepTheirGeometry) {
    std::unique_ptr<PnDbImage> img(Placed(PngPicture(), PnGePoint(0, 0, 0), PnGePoint(100, 50, 0)));
    ASSERT_NE(img, nullptr);
    // Rotate adds to the angle, keeps it in a turn, and drops one below a
    // degree.
    const struct {
        double start, by, angle;
    } turns[] = {{0, 359.6, 359.6}, {0, 0.4, 0}, {350, 20, 10}, {90, -90, 0}};
    for (const auto& t : turns) {
        img->SetAngle(t.start);
        img->Rotate(t.by);
        EXPECT_NEAR(img->Angle(), t.angle, 1e-9) << t.start << "+" << t.by;
    }
    // A quarter turn of 100 x 50 at the origin: the box from (-50, 0) to
    // (0, 100), its masks along the y axis.
    img->SetAngle(90);
    PnGePoint lo, hi;
    img->GetMBox(lo, hi);
    EXPECT_NEAR(lo.x, -50, 1e-9);
    EXPECT_NEAR(hi.y, 100, 1e-9);
    const PnGePoint* mask = img->MaskTriangles();
    EXPECT_NEAR(mask[1].x, mask[0].x, 1e-9);
    // A move and a uniform scale carry the base rectangle; a shear leaves it.
    img->SetAngle(0);
    img->_Xform(PnGeMatrix::Translation(PnGeVector(2e7, 0, 0)));
    img->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(lo.x, 2e7);
    EXPECT_DOUBLE_EQ(hi.x, 2e7 + 100);
    img->_Xform(PnGeMatrix(1, 0.5, 0, 0, 1, 0));
    PnGePoint lo2, hi2;
    img->GetMBox(lo2, hi2);
    EXPECT_EQ(lo2.x, lo.x);
    EXPECT_EQ(hi2.y, hi.y);
    img->_Xform(PnGeMatrix::Scaling(2, PnGePoint(2e7, 0, 0)));
    img->GetMBox(lo, hi);
    EXPECT_DOUBLE_EQ(hi.x, 2e7 + 200);
    EXPECT_DOUBLE_EQ(hi.y, 100);
}

TEST_F(PictureEntity, TheHostsRasterLibraryServesByItsEntriesNames) {
    dvp::DvModule saved = gp->m_hPnPixels;
    {
        BridgeAbsent absent;
        EXPECT_EQ(GfRasterBridge(), nullptr);
    }
    gp->m_hPnPixels = dvp::LoadModule(PNSTORE_TEST_ADDON);
    ASSERT_NE(gp->m_hPnPixels, nullptr) << dvp::ModuleLoadError();
    const PnRasterBridge* bridge = GfRasterBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(bridge->deleteImage),
              dvp::ModuleSymbol(gp->m_hPnPixels, "GfDeleteImage"));
    int object = 0;
    EXPECT_EQ(bridge->copyImage(nullptr, &object), &object);
    // An installed bridge comes first.
    {
        BridgeInstalled mine;
        EXPECT_EQ(GfRasterBridge(), &kSwatches);
    }
    dvp::FreeModule(gp->m_hPnPixels);
    gp->m_hPnPixels = saved;
}

TEST_F(PictureEntity, TransparentImagesLeaveTheirWhiteGroundOut) {
    // 40 x 20 pixels, white, with a blue block at (10, 5)-(30, 15).
    dvp::DvImage image(40, 20);
    image.Fill(dvp::DvRGB(255, 255, 255));
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            image.SetPixel(x, y, dvp::DvRGB(0, 0, 255));
    const std::string path = (pntest::TestFolder() / "block.png").string();
    ASSERT_TRUE(image.SavePng(path.c_str()));
    const std::uint32_t red = 0x0000FFu;
    // Placed at (30, 10)-(70, 30), the block spans (40, 15)-(60, 25). The
    // ground is left out, also when turned a quarter (the box then
    // (10, 10)-(30, 50), the block at x 15..25, y 20..40).
    const struct {
        std::int16_t transparent;
        double angle;
        PnGePoint ground, block;
        std::uint32_t groundColour;
    } cases[] = {
        {0, 0, PnGePoint(32, 12, 0), PnGePoint(50, 20, 0), 0xFFFFFFu},
        {1, 0, PnGePoint(32, 12, 0), PnGePoint(50, 20, 0), red},
        {1, 0, PnGePoint(65, 28, 0), PnGePoint(41, 16, 0), red},
        {0, 90, PnGePoint(12, 12, 0), PnGePoint(20, 30, 0), 0xFFFFFFu},
        {1, 90, PnGePoint(12, 12, 0), PnGePoint(20, 30, 0), red},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.transparent << " at " << c.angle);
        std::unique_ptr<PnDbImage> img(
            Placed(pntest::ReadBytes(path), PnGePoint(30, 10, 0), PnGePoint(70, 30, 0)));
        ASSERT_NE(img, nullptr);
        img->SetTransParent(c.transparent);
        img->SetAngle(c.angle);
        short drawn = 0;
        const auto pic = Drawn(*img, &drawn, red);
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(At(*pic, c.ground.x, c.ground.y), c.groundColour);
        EXPECT_EQ(At(*pic, c.block.x, c.block.y), 0xFF0000u);
        // Nothing outside the box is touched.
        EXPECT_EQ(At(*pic, 75, 55), red);
    }
}

TEST_F(PictureEntity, PrintedMetafilesTurnWithThePlot) {
    DV_NEED_PEER(dvtest::HavePeer("soffice"), "soffice (LibreOffice)");
    const std::string bytes = Converted("wmf");
    ASSERT_FALSE(bytes.empty());
    PnMetaFile* meta = MetaOf(bytes);
    ASSERT_NE(meta, nullptr);
    PnDbWmf w(nullptr, 7, nullptr, 0.0, 1.0, nullptr, static_cast<std::int32_t>(meta->Size()), meta,
              0, PnGePoint(0, 0, 0), PnGePoint(80, 40, 0), 200, 100);
    const PnPicturePrint saved = gvPicturePrint;
    // The plot window is the surface's; a turned plot draws with the
    // drawing turned about the origin, and the picture turns with it: its
    // red box, blue box and white ground where the turn carries them.
    gvPicturePrint.m_nAreaMode = 2;
    gvPicturePrint.m_windowMin = PnGePoint(0, 0, 0);
    gvPicturePrint.m_windowMax = PnGePoint(80, 60, 0);
    for (int quarters : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(quarters);
        gvPicturePrint.m_nRotation = static_cast<std::int16_t>(quarters);
        const PnGeMatrix turn = PnGeMatrix::Rotation(90.0 * quarters, PnGePoint(0, 0, 0));
        const struct {
            PnGePoint at;
            std::uint32_t colour;
        } marks[] = {{PnGePoint(20, 28, 0), 0x0000FFu},
                     {PnGePoint(60, 12, 0), 0xFF0000u},
                     {PnGePoint(40, 38, 0), 0xFFFFFFu}};
        PnGL gl(0, 0, 80, 60, kW, kH);
        pntest::Picture pic(kW, kH);
        pic.image.Fill(0);
        long before[2] = {0, 0};
        long after[2] = {0, 0};
        long device[3][2] = {};
        short drawn = 0;
        pntest::DrawOnGdi(gl, pic, [&](PnGL& g) {
            g.m_bPrinting = 1;
            g.m_nFlag |= PnGL::kMatrixOn;
            g.m_matrix = turn;
            g.VDCtoDC(PnGePoint(10, 10, 0), before[0], before[1]);
            drawn = w.Draw(&g);
            g.VDCtoDC(PnGePoint(10, 10, 0), after[0], after[1]);
            // Where the printed mapping puts the marks.
            w.ControlPrint(&g, 0);
            for (int i = 0; i < 3; ++i)
                g.VDCtoDC(turn * marks[i].at, device[i][0], device[i][1]);
            w.ControlPrint(&g, 1);
            g.m_bPrinting = 0;
        });
        EXPECT_EQ(drawn, 1);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(
                pic.image.Pixel(static_cast<int>(device[i][0]), static_cast<int>(device[i][1])) &
                    0xFFFFFFu,
                marks[i].colour)
                << i;
        // The surface maps as it did once the picture is printed.
        EXPECT_EQ(after[0], before[0]);
        EXPECT_EQ(after[1], before[1]);
    }
    gvPicturePrint = saved;
}
