// The members a page drives exports, pictures, markup layers and DWG
// queries with: each by name (and some by number) on real files, the files
// read back by other programs, and the refusals of protected documents and
// of folders the host did not approve.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corvane/VcFile.h"
#include "corvane/VcMarkupDB.h"
#include "corvane/VcMarkupFile.h"
#include "corvane/VcMarkupLayer.h"

#include "dvtestkit/ImageMagick.h"
#include "dvtestkit/OcctPeer.h"
#include "dvtestkit/PeerNumbers.h"
#include "dvtestkit/PeerProgram.h"
#include "ConfTestSupport.h"
#include "ExportsFixture.h"
#include "dravelin_docframe/VcScanOptionsDlg.h"
#include "VcSectionDlg.h"

namespace {

using namespace mt;

// Every member of the area answers by its number on a control without
// files, with its nothing-done value, and writes nothing.
TEST_F(Members, EveryMemberAnswersByNumberWithoutFiles) {
    ct::Viewer alone("alone");
    x_->exports.conference = &alone.C();
    // These are the dispatch numbers of the members under test. Both loops walk the whole member
    // table and skip what is not listed here.
    const std::vector<int> ours = {63,  64,  72,  73,  74,  75,  76,  77,  78,  79,  81,  82,
                                   83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,
                                   95,  96,  97,  98,  104, 111, 112, 117, 118, 119, 120, 121,
                                   123, 124, 125, 126, 127, 128, 129, 138, 139, 140, 141, 143};
    for (const VcDispatchMember& m : VgControlMembers()) {
        if (std::find(ours.begin(), ours.end(), m.dispid) == ours.end())
            continue;
        // The arguments follow the member's params text, one letter for one argument: s or S gives
        // a path in the output folder, d a zero double, l or L a zero long, any other letter a
        // zero short. Because the paths point into out_, a member that wrote a file would be
        // caught by the directory check below.
        std::vector<DvVariant> args;
        for (const char* p = m.params; *p; ++p)
            args.push_back(*p == 's' || *p == 'S'   ? S((out_ / "x").string())
                           : *p == 'd'              ? D(0)
                           : *p == 'l' || *p == 'L' ? L(0)
                                                    : I(0));
        DvVariant result;
        EXPECT_EQ(x_->Invoke(m.dispid, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << m.name;
    }
    for (const auto& e : fs::directory_iterator(out_))
        ADD_FAILURE() << "written: " << e.path();
    // The frame that was there from the start must still be the single one, and empty: no member
    // may open a document or a frame when there is nothing to work on.
    EXPECT_EQ(x_->Frames().size(), 1u);
    EXPECT_TRUE(x_->DocumentPaths(x_->CurrentFrame()).empty());

    // Texts of 100,000 characters, on a drawing with markup, are refused
    // or handled whole.
    ASSERT_TRUE(OpenDrawing("plan.igs", "type 8\nline 0 0 0 1 1 0\ndwgblock b 0 0 0 1 1 0\n"));
    // This one layer is the baseline for the count at the end of the test.
    ASSERT_EQ(Short("NewMarkupLayer", {S("Notes"), S("ann")}), 1);
    const std::string huge(100000, 'w');
    // The same table is walked again with extreme values: the huge text, 1e308 for doubles and 1
    // for everything else. Members 98, 121 and 79 are left out of this pass. Invoke must still
    // answer DV_S_OK; what the member itself returns is not checked.
    for (const VcDispatchMember& m : VgControlMembers()) {
        if (std::find(ours.begin(), ours.end(), m.dispid) == ours.end() || m.dispid == 98 ||
            m.dispid == 121 || m.dispid == 79)
            continue;
        std::vector<DvVariant> args;
        for (const char* p = m.params; *p; ++p)
            args.push_back(*p == 's' || *p == 'S' ? S(huge) : *p == 'd' ? D(1e308) : L(1));
        DvVariant result;
        EXPECT_EQ(x_->Invoke(m.dispid, DV_DISPATCH_METHOD, args, &result), DV_S_OK) << m.name;
    }
    // Still the one layer "Notes": the calls above may neither have added a layer named with the
    // huge text nor removed the existing one.
    EXPECT_EQ(Short("GetMarkupLayerCount"), 1) << "no layer of a name too long";
}

// ---- exports ----

TEST_F(Members, MeshExportsFollowTheirExtensionsAndResults) {
    // An empty view has nothing to export.
    EXPECT_EQ(Short("SaveAsSTL", {S((out_ / "empty.stl").string()), I(1)}), 1);
    EXPECT_EQ(Short("SaveAsDWF", {S((out_ / "empty.dwf").string())}), 3);
    // The members do not share one result convention. SaveAsSTL and SaveAsDWF answer 0 for success
    // and other values for failure, while SaveAsDVM answers 1 when it wrote and 0 when it did not,
    // as its row in the table below shows.
    EXPECT_EQ(Short("SaveAsDVM", {S((out_ / "empty.dvm").string())}), 0);
    EXPECT_TRUE(fs::is_empty(out_));
    VcView* v = Open(kData / "stl" / "shape.stl");
    ASSERT_TRUE(v);
    struct Row {
        const char* member;
        std::vector<DvVariant> extra;
        const char* typed;
        const char* written; // empty: nothing written
        short result;
    };
    // Typed names with an extension are kept, and names without one get the member's own: "part"
    // becomes part.stl and "world" becomes world.wrl. A kind or version of 3 is refused with 1.
    const std::vector<Row> rows = {
        {"SaveAsSTL", {I(1)}, "text.stl", "text.stl", 0},
        {"SaveAsSTL", {I(2)}, "part", "part.stl", 0},
        {"SaveAsSTL", {I(3)}, "kind3", "", 1},
        {"SaveAsVRML", {I(2)}, "world", "world.wrl", 0},
        {"SaveAsVRML", {I(3)}, "version3", "", 1},
        {"SaveAs3DS", {}, "studio", "studio.3ds", 0},
        {"SaveAsDVM", {}, "own.dvm", "own.dvm", 1},
    };
    for (const Row& row : rows) {
        std::vector<DvVariant> args{S((out_ / row.typed).string())};
        // The path is the first argument of each of these members, and the kind or version, where
        // there is one, follows it.
        args.insert(args.end(), row.extra.begin(), row.extra.end());
        EXPECT_EQ(Short(row.member, args), row.result) << row.member << " " << row.typed;
        if (*row.written)
            EXPECT_GT(fs::file_size(out_ / row.written), 80u) << row.written;
        else
            EXPECT_FALSE(fs::exists(out_ / row.typed)) << row.typed;
    }
    std::ifstream binary(out_ / "part.stl", std::ios::binary);
    // Five bytes go into a zeroed array of six, so the text is always terminated. An ASCII STL
    // file starts with the word "solid".
    char head[6] = {};
    binary.read(head, 5);
    EXPECT_NE(std::string(head), "solid") << "kind 2 writes binary STL";

    // A file already there is replaced only when the user says so, even
    // when the name was typed whole.
    const auto before = fs::file_size(out_ / "text.stl");
    // Declining still gives the result 0, so the result cannot tell whether the file was replaced.
    // The size can: part.stl was written above as kind 2, and its size differs from the text form
    // of the same model.
    Asked::Answer() = dvp::IDNO;
    at::Boxes::Seen().clear();
    EXPECT_EQ(Short("SaveAsSTL", {S((out_ / "part.stl").string()), I(1)}), 0);
    EXPECT_TRUE(Saw(Text(62872)));
    EXPECT_NE(fs::file_size(out_ / "part.stl"), before) << "still the binary file";
    Asked::Answer() = dvp::IDYES;
    EXPECT_EQ(Short("SaveAsSTL", {S((out_ / "part.stl").string()), I(1)}), 0);
    // After the yes the file holds kind 1 of the same model, so it has exactly the size of
    // text.stl.
    EXPECT_EQ(fs::file_size(out_ / "part.stl"), before);

    // Empty and over-long paths.
    at::Boxes::Seen().clear();
    // Both paths must fail with 1, the empty one and the file name of 300 characters. The messages
    // were cleared once before the pair, so the check that follows is met if either call raised
    // the text.
    EXPECT_EQ(Short("SaveAsVRML", {S(""), I(1)}), 1);
    EXPECT_EQ(Short("SaveAsIGES", {S((out_ / std::string(300, 'a')).string())}), 1);
    EXPECT_TRUE(Saw(Text(62862)));
}

TEST_F(Members, ExportsOnlyIntoApprovedFoldersAndNeverOfProtectedFiles) {
    const fs::path elsewhere = dir_ / "elsewhere";
    fs::create_directories(elsewhere);
    // The link's own path lies in the approved folder but leads outside it, so a check that
    // compared path texts alone would let c.stl through.
    fs::create_symlink(elsewhere, out_ / "link");
    VcView* v = Open(kData / "stl" / "shape.stl");
    ASSERT_TRUE(v);
    // Four ways out of the approved folder: a plain path elsewhere, a climb through "..", a link
    // inside the folder, and a relative path, which names no approved folder.
    const std::vector<std::string> refused = {(elsewhere / "a.stl").string(),
                                              (out_ / ".." / "elsewhere" / "b.stl").string(),
                                              (out_ / "link" / "c.stl").string(), "relative.stl"};
    for (const std::string& path : refused) {
        at::Boxes::Seen().clear();
        EXPECT_EQ(Short("SaveAsSTL", {S(path), I(1)}), 1) << path;
        EXPECT_TRUE(Saw("not in a folder the host lets")) << path;
    }
    EXPECT_TRUE(fs::is_empty(elsewhere));
    // The picture members count the other way from SaveAsSTL: 0 here means that no picture was
    // written, and 1 is success.
    EXPECT_EQ(Short("SnapToImage", {L(0), L(0), L(4), S((elsewhere / "s.png").string())}), 0);
    EXPECT_TRUE(fs::is_empty(elsewhere));

    // A protected document (any level) is not exported at all.
    const fs::path copy = dir_ / "protected.stl";
    // The model is copied to a path of its own and the copy is opened with protection level 1, so
    // the refusals below concern this document and not the shape.stl opened before.
    fs::copy_file(kData / "stl" / "shape.stl", copy);
    ASSERT_TRUE(Open(copy, 1));
    struct Row {
        const char* member;
        std::vector<DvVariant> args;
        short result;
    };
    // The target lies in the approved folder, so the folder rule cannot be what stops these
    // exports. The message checked for each row shows that protection was the reason.
    const std::string p = (out_ / "p").string();
    const std::vector<Row> rows = {
        {"SaveAsSTL", {S(p), I(1)}, 1},
        {"SaveAs3DS", {S(p)}, 1},
        {"SaveAsVRML", {S(p), I(1)}, 1},
        {"SaveAsIGES", {S(p)}, 1},
        {"SaveAsDVM", {S(p)}, 0},
        {"SaveToImage", {L(5), L(64), L(64), L(4), L(0), S(p + ".png")}, 0},
        {"SnapToImage", {L(0), L(0), L(5), S(p + ".png")}, 0},
    };
    for (const Row& row : rows) {
        // Cleared for each row, so that a message left by the row before cannot satisfy the check.
        at::Boxes::Seen().clear();
        EXPECT_EQ(Short(row.member, row.args), row.result) << row.member;
        EXPECT_TRUE(Saw(Text(62957))) << row.member;
    }
    // The link made at the start of the test is the one entry that may be in the folder.
    for (const auto& entry : fs::directory_iterator(out_))
        EXPECT_EQ(entry.path().filename(), "link") << "written: " << entry.path();
}

TEST_F(Members, IgesOfTheViewReadsBackInOpenCascade) {
    const std::string mesh = (kData / "stl" / "shape.stl").string();
    // The drawing holds the edges of the triangles of shape.stl, which gives the exported file a
    // structure that can be counted below.
    VcView* v = OpenDrawing("edges.igs", "edges " + mesh + "\n");
    ASSERT_TRUE(v);
    // The typed name has no IGES extension: ".igs" follows it.
    EXPECT_EQ(Short("SaveAsIGES", {S((out_ / "edges").string())}), 0);
    ASSERT_TRUE(fs::exists(out_ / "edges.igs"));
    EXPECT_EQ(Short("SaveAsIGES", {S((out_ / "kept.iges").string())}), 0);
    EXPECT_TRUE(fs::exists(out_ / "kept.iges"));
    EXPECT_EQ(Short("SaveAsDWF", {S((out_ / "sheet").string())}), 0);
    // rfind with a start of 0 can match at the beginning of the text and nowhere else, so this
    // tests for a prefix without searching the whole file.
    EXPECT_EQ(at::Read(out_ / "sheet.dwf").rfind("(DWF V06.00)", 0), 0u);
    // The checks above need no other program; from here on the peer must be installed.
    DV_NEED_PEER(!dvtest::OcctPeerPath().empty(), "occt-peer (Open CASCADE)");
    const dvtest::OcctPeerReport r = dvtest::RunOcctPeer((out_ / "edges.igs").string());
    ASSERT_EQ(r.status, 0) << r.text.substr(0, 500);
    EXPECT_GT(r.types.at("102"), 0) << r.first;
    // In IGES, entity type 102 is a composite curve and 110 a line. Each triangle's outline is one
    // curve of three lines, so a mesh of 12 triangles would give 12 curves and 36 lines. The check
    // before it makes sure that the comparison is not 0 with 0.
    EXPECT_EQ(r.types.at("110"), 3 * r.types.at("102")) << r.first;
}

// With no DWF plug-in installed the member fails, says which library is
// missing, and writes nothing.
TEST_F(Members, DwfWithoutItsPluginNamesWhatIsMissing) {
    ASSERT_TRUE(OpenDrawing("lines.igs", "type 8\nline 0 0 0 1 1 0\n"));
    Serve(VD_PLUGIN_NETSHEET, "netsheet.dll", false);
    at::Boxes::Seen().clear();
    // The result is a 16-bit short, so 61680 comes back as 61680 - 65536 = -3856. The cast brings
    // the expected value to the same form. The same number also names the message text checked
    // below.
    EXPECT_EQ(Short("SaveAsDWF", {S((out_ / "sheet.dwf").string())}), static_cast<short>(61680u));
    EXPECT_TRUE(Saw("[netsheet.dll]"));
    EXPECT_TRUE(Saw(Text(61680)));
    EXPECT_TRUE(fs::is_empty(out_));
}

TEST_F(Members, PicturesOfTheViewReadBackInImageMagick) {
    VcView* v = Open(kData / "stl" / "shape.stl");
    ASSERT_TRUE(v);
    // The size is taken before SaveToImage opens a further frame, because the snapped picture must
    // match the view as it was when it was taken.
    const dvui::DvRect client = v->GetClientRect();
    // The picture as shown, then one of a given size opened in a frame of
    // its own.
    EXPECT_EQ(Short("SnapToImage", {L(0), L(0), L(4), S((out_ / "snap.png").string())}), 1);
    // The recorded plug-in call must carry the 4 given to the member and the client area's width
    // and height, which shows that the picture was not scaled on the way.
    EXPECT_NE(StandInCalls().find("SaveBMPAsImage 4 " + std::to_string(client.Width()) + "x" +
                                  std::to_string(client.Height()) + " 960"),
              std::string::npos);
    EXPECT_EQ(
        Short("SaveToImage", {L(5), L(120), L(90), L(4), L(0), S((out_ / "sized.png").string())}),
        1);
    // SnapToImage opened nothing, while SaveToImage opened its result in a second frame, which is
    // now the current one and shows just that file.
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(x_->DocumentPaths(x_->CurrentFrame()),
              std::vector<std::string>{(out_ / "sized.png").string()});
    DV_NEED_PEER(dvtest::HavePeer("identify"), "ImageMagick's identify");
    // The format prints type, width and height, for example "PNG 120 90", so one comparison covers
    // all three.
    auto identify = [](const fs::path& p) {
        return dvtest::RunPeer({"identify", "-format", "%m %w %h", p.string()});
    };
    dvtest::PeerResult r = identify(out_ / "snap.png");
    EXPECT_EQ(r.out,
              "PNG " + std::to_string(client.Width()) + " " + std::to_string(client.Height()));
    r = identify(out_ / "sized.png");
    EXPECT_EQ(r.out, "PNG 120 90");
}

// SaveToImage through the raster plug-in as it ships, in every format of
// the save-image dialog, into the approved folder: ImageMagick reads each
// at the size asked, holding the picture the lossless one holds; the
// pictures the viewer reads are opened in a frame of their own.
TEST_F(Members, SaveToImageWritesEveryFormatOfTheRasterPlugin) {
    DV_NEED_PEER(dvtest::HaveImageMagick(), "ImageMagick");
    DV_NEED_PEER(dvtest::HavePeer("wmf2svg"), "libwmf's wmf2svg");
    Serve(50, "pictport.dll", false);
    struct Row {
        int code;
        const char* ext;
        const char* magick; // none for the metafile, which libwmf reads
        bool lossy;
    };
    // TGA and PCX are written though the viewer does not open them again.
    const Row rows[] = {{5, "bmp", "BMP3", false}, {0, "jpg", "JPEG", true},
                        {1, "tga", "TGA", false},  {2, "pcx", "PCX", false},
                        {3, "wmf", "", false},     {4, "gif", "GIF", false},
                        {7, "tif", "TIFF", false}};
    const std::string reference = (out_ / "view.bmp").string();
    for (const Row& row : rows) {
        const std::string path = (out_ / (std::string("view.") + row.ext)).string();
        // The picture opened last is the current view: the model again.
        ASSERT_TRUE(Open(kData / "stl" / "shape.stl"));
        EXPECT_EQ(Short("SaveToImage", {L(row.code), L(120), L(90), L(96), L(0), S(path)}), 1)
            << row.ext;
        // ImageMagick is not asked to read the metafile. It is turned into a PNG picture first,
        // which is why the expected type for code 3 is "PNG" and the row's own name stays empty.
        const std::string read = row.code == 3 ? dvtest::WmfPicture(path, dir_.string()) : path;
        EXPECT_EQ(dvtest::Identify(read),
                  std::string(row.code == 3 ? "PNG" : row.magick) + " 120 90")
            << row.ext;
        // The lossy flag lets the comparison treat JPEG differently from the formats that must
        // keep the picture. The count of pixels beyond the bar has to be 0 either way.
        EXPECT_EQ(dvtest::PixelsBeyondBar(reference, read, row.lossy, 120, 90), 0) << row.ext;
    }
    // Names that start with ".~dvx-" must not remain in the host's folder once the pictures are
    // written.
    for (const auto& entry : fs::directory_iterator(out_))
        EXPECT_NE(entry.path().filename().string().rfind(".~dvx-", 0), 0u) << entry.path();
}

TEST_F(Members, SectionDxfReadsBackInEzdxf) {
    // 3 is the answer when there is no section to save, both in an empty view and, below, with a
    // model open that has not been cut.
    EXPECT_EQ(Short("SaveSection2DXF", {I(3), S((out_ / "none.dxf").string())}), 3);
    VcView* v = Open(kData / "stl" / "sh1.stl");
    ASSERT_TRUE(v);
    EXPECT_EQ(Short("SaveSection2DXF", {I(3), S((out_ / "none.dxf").string())}), 3)
        << "no section yet";
    // The section is made the way a user makes it: open the tool window, then send its cut
    // command. sectionShown is asserted because the results below are about kinds, not about a
    // missing section.
    v->OnSectionWindow();
    auto* dlg = dynamic_cast<VcSectionDlg*>(v->ToolWindows().section);
    ASSERT_TRUE(dlg);
    dlg->SendCommand(VcSectionDlg::kCut);
    ASSERT_NE(v->model.sectionShown, 0);
    // With a section present the kind decides: 1 is refused with 2 and writes no file, while 3 and
    // 2 succeed with 0.
    EXPECT_EQ(Short("SaveSection2DXF", {I(1), S((out_ / "kind1.dxf").string())}), 2);
    EXPECT_EQ(Short("SaveSection2DXF", {I(3), S((out_ / "cut.dxf").string())}), 0);
    EXPECT_EQ(Short("SaveSection2DXF", {I(2), S((out_ / "flat.dxf").string())}), 0);
    EXPECT_FALSE(fs::exists(out_ / "kind1.dxf"));
    DV_NEED_PEER(dvtest::HavePythonModule("ezdxf"), "python3-ezdxf");
    for (const char* name : {"cut.dxf", "flat.dxf"}) {
        // The script prints two numbers: how many LINE entities the drawing holds and the largest
        // absolute z among their end points. A file without lines would make max fail and the
        // script end with an error, which the status check catches.
        const dvtest::PeerResult r = dvtest::RunPeer(
            {"/usr/bin/python3", "-c",
             "import sys, ezdxf\n"
             "ls = ezdxf.readfile(sys.argv[1]).modelspace().query('LINE')\n"
             "print(len(ls), max(abs(q.z) for l in ls for q in (l.dxf.start, l.dxf.end)))\n",
             (out_ / name).string()});
        ASSERT_EQ(r.status, 0) << r.out;
        const std::vector<double> n = dvtest::NumbersIn(r.out, 0, 2);
        ASSERT_EQ(n.size(), 2u) << r.out;
        EXPECT_GT(n[0], 20) << name;
        // The z test applies to kind 2 alone. Kind 3 may keep its place in space, so cut.dxf is
        // checked for its line count and not for its height.
        if (std::string(name) == "flat.dxf") {
            EXPECT_EQ(n[1], 0.0) << "the 2D form lies in its plane";
        }
    }
}

TEST_F(Members, ImageCommandsReachTheRasterDocument) {
    EXPECT_EQ(Short("OnIPSave"), 1) << "nothing to save";
    Serve(50, "dravelin_test_exports.dll");
    VcView* v = OpenDrawing("picture.bmp", "image 3 2 8\n10 20 30\n40 50 60\n");
    ASSERT_TRUE(v);
    // Reads the pixels from the plug-in's own copy of the picture through a test entry. The module
    // is looked up anew on each call, and a missing module or symbol gives an empty vector, which
    // the ASSERT below catches before anything is indexed.
    auto pixels = [v] {
        dvp::DvModule m = vgGVariable.library.GetInstance(VD_PLUGIN_PICTPORT, 0);
        auto* read = reinterpret_cast<int (*)(VcFile*, int*, int, int*)>(
            m ? dvp::ModuleSymbol(m, "TestImagePixels") : nullptr);
        int p[6] = {}, info[9] = {};
        const int n = read ? read(static_cast<VcFile*>(v->model.files.GetHead()), p, 6, info) : 0;
        // The count is held between 0 and 6, so a negative answer gives an empty vector and a
        // larger one cannot run past the array.
        return std::vector<int>(p, p + std::max(0, std::min(n, 6)));
    };
    ASSERT_EQ(pixels(), (std::vector<int>{10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(Short("ImageInvert"), 1);
    // Each 8-bit value v becomes 255 - v: 10 turns into 245 and 60 into 195.
    EXPECT_EQ(pixels(), (std::vector<int>{245, 235, 225, 215, 205, 195}));
    Call("OnIPUndo");
    EXPECT_EQ(pixels()[0], 10);
    Call("OnIPRedo");
    EXPECT_EQ(pixels()[0], 245);
    DvVariant result;
    std::vector<DvVariant> none;
    // Redo has put the inversion back before this call, so there is an edit to save. The member
    // answers 0 and the file's changed mark must be clear afterwards.
    ASSERT_EQ(x_->Invoke(126, DV_DISPATCH_METHOD, none, &result), DV_S_OK);
    EXPECT_EQ(result, DvVariant(std::int16_t{0}));
    EXPECT_EQ(static_cast<VcFile*>(v->model.files.GetHead())->changed, 0) << "saved";
}

// ---- markup ----

TEST_F(Members, MarkupLayersFilesAndUsers) {
    EXPECT_EQ(Short("GetMarkupLayerCount"), 0);
    // 1 is also the answer when there is no markup file, so callers cannot read it as proof of
    // unsaved layers. It becomes 0 further down, after SaveMarkup.
    EXPECT_EQ(Short("IsMarkupModified"), 1) << "no markup file at all";
    EXPECT_EQ(Short("SetMarkupUser", {S("reviewer")}), 1) << "also without a view";
    VcView* v = OpenDrawing("plan.igs", "line 0 0 0 100 100 0\n");
    ASSERT_TRUE(v);
    // The first look loads the documents' markup files.
    EXPECT_EQ(Short("GetMarkupLayerCount"), 0);
    // The count above had the side effect of creating the current markup file, which the rest of
    // the test works on.
    ASSERT_NE(v->model.markup->GetCurMarkupFile(), nullptr);
    EXPECT_EQ(Short("NewMarkupLayer", {S("Notes"), S("ann")}), 1);
    EXPECT_EQ(Short("NewMarkupLayer", {S("Checks"), S("bob")}), 1);
    EXPECT_EQ(Short("GetMarkupLayerCount"), 2);
    EXPECT_EQ(Short("IsMarkupModified"), 1);
    // A layer of a name there is already replaces it, and its markup.
    VcMarkupFile* file = v->model.markup->GetCurMarkupFile();
    // The entity goes into "Notes", the first layer, so that the replacement below has markup to
    // lose. The later check of markUpLayerNum being 0 rests on it.
    static_cast<VcMarkupLayer*>(file->layers.GetHead())->AddEntity(new VcEntity);
    // Layer names are compared without regard to case: "notes" replaces "Notes" and the count
    // stays 2. The new layer goes to the end, so "Checks" is now at index 0 and "notes" at index
    // 1.
    EXPECT_EQ(Short("NewMarkupLayer", {S("notes"), S("carol")}), 1);
    EXPECT_EQ(Short("GetMarkupLayerCount"), 2);

    struct Row {
        const char* member;
        std::vector<DvVariant> args;
        short result;
    };
    // The rows run in this order and build on one another. Once "Checks" has been renamed
    // "Review", later rows have to use the new name. A rename to "notes" fails because that name
    // is taken, and users and names of 256 characters or more are refused.
    const std::vector<Row> rows = {
        {"SetMarkupLayerColor", {S("Checks"), L(0x00FF00)}, 1},
        {"SetMarkupLayerColor", {S("Missing"), L(1)}, 0},
        {"SetMarkupLayerVisible", {S("Checks"), I(0)}, 1},
        {"SetMarkupLayerUser", {S("Checks"), S("dave")}, 1},
        {"SetMarkupLayerUser", {S("Checks"), S(std::string(256, 'u'))}, 0},
        {"SetMarkupLayerName", {S("Checks"), S("notes")}, 0},
        {"SetMarkupLayerName", {S("Checks"), S(std::string(300, 'n'))}, 0},
        {"SetMarkupLayerName", {S("Checks"), S("Review")}, 1},
        {"SetWorkingMarkupLayer", {S("Nothing")}, 0},
        {"SetWorkingMarkupLayer", {S("Review")}, 1},
        {"SetWorkingMarkupUser", {S("carol")}, 1},
        {"SetWorkingMarkupUser", {S("nobody")}, 0},
        {"DeleteMarkupLayer", {S("Nothing")}, 0},
        {"NewMarkupLayer", {S(std::string(256, 'x')), S("ann")}, 0},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Short(row.member, row.args), row.result) << row.member;
    // Choosing the working user "carol" moved the working layer to hers, in place of "Review" from
    // the row before. The failed rows after it left that choice alone.
    EXPECT_EQ(Str("GetWorkingMarkupLayer"), "notes");

    // The layers as the info member and the properties tell them; the
    // replacement came last.
    std::vector<DvVariant> info{L(0), S(""), S(""), L(0), S(""), I(0), L(0), I(0)};
    DvVariant result;
    ASSERT_EQ(x_->Invoke(82, DV_DISPATCH_METHOD, info, &result), DV_S_OK);
    EXPECT_EQ(result, DvVariant(std::int16_t{1}));
    EXPECT_EQ(info[1].ToString(), "Review");
    EXPECT_EQ(info[2].ToString(), "dave");
    EXPECT_EQ(info[3], DvVariant(std::int32_t{0x00FF00}));
    EXPECT_EQ(info[5], DvVariant(std::int16_t{0}));
    EXPECT_EQ(info[7], DvVariant(std::int16_t{0}));
    // With two layers the valid indices are 0 and 1, so 2 is the first one outside and is answered
    // with 0.
    std::vector<DvVariant> outside{L(2), S(""), S(""), L(0), S(""), I(0), L(0), I(0)};
    ASSERT_EQ(x_->Invoke(82, DV_DISPATCH_METHOD, outside, &result), DV_S_OK);
    EXPECT_EQ(result, DvVariant(std::int16_t{0}));
    // This member answers through the control's properties instead of its arguments. Index 1 is
    // "notes", the working layer.
    Call("AllocMarkupLayerInfo", {I(1)});
    EXPECT_EQ(x_->props.markUpLayerName, "notes");
    EXPECT_EQ(x_->props.markUpLayerUser, "carol");
    EXPECT_EQ(x_->props.markUpLayerNum, 0) << "the replaced layer's markup went with it";
    EXPECT_EQ(x_->props.markUpLayerWork, 1);

    // The markup file's name, and saving it.
    EXPECT_EQ(Short("SetMarkupFileName", {S("")}), 0);
    EXPECT_EQ(Str("GetMarkupFileName"), (dir_ / "plan.mrk").string());
    // The extension given is replaced, not added to: review.txt becomes review.mrk.
    EXPECT_EQ(Short("SetMarkupFileName", {S((out_ / "review.txt").string())}), 1);
    EXPECT_EQ(Str("GetMarkupFileName"), (out_ / "review.mrk").string());
    // A bare name lies beside the document; backslashes come doubled.
    EXPECT_EQ(Short("SetMarkupFileName", {S("C:\\notes\\r.mrk")}), 1);
    // The C++ text given is C:\notes\r.mrk, with single backslashes. It has no forward slash, so
    // it counts as a bare name under the document's folder, and each backslash appears twice in
    // the answer.
    EXPECT_EQ(Str("GetMarkupFileName"), dir_.string() + "/C:\\\\notes\\\\r.mrk");
    // Markup is saved only where the host lets pages write.
    EXPECT_EQ(Short("SetMarkupFileName", {S((dir_ / "elsewhere.mrk").string())}), 0);
    // A refused name must leave the earlier one in force.
    EXPECT_EQ(Str("GetMarkupFileName"), dir_.string() + "/C:\\\\notes\\\\r.mrk");
    EXPECT_EQ(Short("SetMarkupDir", {S(dir_.string())}), 0);
    // The name has to point into the approved folder again before SaveMarkup, or there would be no
    // file to read back below.
    EXPECT_EQ(Short("SetMarkupFileName", {S((out_ / "review.mrk").string())}), 1);
    int saved = 0;
    // The comparison adds 1 for event 8 and 0 for any other, so saved counts that event alone.
    x_->Advise([&saved](int dispid, const std::vector<DvVariant>&) { saved += dispid == 8; });
    Call("SaveMarkup");
    EXPECT_EQ(saved, 1);
    EXPECT_NE(at::Read(out_ / "review.mrk").find("Review"), std::string::npos);
    EXPECT_EQ(Short("IsMarkupModified"), 0);
    EXPECT_EQ(Short("DeleteMarkupLayer", {S("Review")}), 1);
    EXPECT_EQ(Short("GetMarkupLayerCount"), 1);
    EXPECT_EQ(Short("SetMarkupEdit", {I(2)}), 0);
    // The answers fit the setting that was in force before the call: 0 at first, then the 2 that
    // was just set.
    EXPECT_EQ(Short("SetMarkupEdit", {I(1)}), 2);
    EXPECT_EQ(Short("SetMarkupDir", {S(out_.string())}), 1);
    EXPECT_STREQ(vgGVariable.markupPath, out_.c_str());
    // markupPath is global and would outlive this test, so it is emptied by hand to keep later
    // tests from taking over the folder.
    vgGVariable.markupPath[0] = 0;
}

// ---- DWG and DGN ----

TEST_F(Members, DwgQueriesGoThroughThePlugin) {
    VcView* iges = OpenDrawing("model.igs", "line 0 0 0 1 1 0\n");
    ASSERT_TRUE(iges);
    // For a view that is not a drawing the queries answer with their empty values, 0 blocks and -1
    // for attributes, and do so without loading the plug-in, as the null module shows.
    EXPECT_EQ(Call("GetTotalNumOfBlockForDwg"), DvVariant(std::int32_t{0}));
    EXPECT_EQ(Short("GetAttributeForDwg", {S("0"), S((out_ / "iges.txt").string())}), -1);
    EXPECT_EQ(vgGVariable.library.FindDLL(VD_PLUGIN_ACADPORT)->module, nullptr)
        << "not loaded for a view that shows no drawing";

    // The "type 8" line is what makes this file count as a DWG drawing although it is named .igs;
    // the ASSERT on fileType below confirms it.
    VcView* v = OpenDrawing("plan.igs", "type 8\nline 0 0 0 100 100 0\n"
                                        "dwgblock door 10 10 0 20 30 0\n"
                                        "dwgblock window 50 50 0 60 55 0\n"
                                        "dwgattr walls colour=red\n"
                                        "dwgattr walls width=3\n"
                                        "dwgtext 15 15 0 entrance\n"
                                        "dwgtext 90 90 0 far corner\n");
    ASSERT_TRUE(v);
    ASSERT_EQ(v->model.fileType, VD_DOC_DWG);
    EXPECT_EQ(Call("GetTotalNumOfBlockForDwg"), DvVariant(std::int32_t{2}));
    // Block indices start at 0. With "door" and "window" present, 1 gives the second and 2 is past
    // the end, which gives an empty text and no error.
    EXPECT_EQ(Str("GetNameofBlockForDwg", {L(1)}), "window");
    EXPECT_EQ(Str("GetNameofBlockForDwg", {L(2)}), "");
    // The box runs from 0,0 to 40,40. "entrance" at 15,15 lies inside and "far corner" at 90,90
    // does not. A space follows the text found, so the expected value ends in one.
    EXPECT_EQ(Str("GetTextForDwg", {D(0), D(0), D(0), D(40), D(40), D(0)}), "entrance ");

    // The attributes pass through a private scratch file of a name of its
    // own, gone afterwards.
    StandInCalls();
    const fs::path attrs = out_ / "walls.txt";
    EXPECT_EQ(Short("GetAttributeForDwg", {S("walls"), S(attrs.string())}), 0);
    EXPECT_EQ(at::Read(attrs), "colour=red\nwidth=3\n");
    const std::string calls = StandInCalls();
    EXPECT_NE(calls.find(" private"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("stmp.txt"), std::string::npos) << calls;
    // The path starts at position 20 of the recorded call and ends before " private". If that word
    // were found at 50, the 30 characters between would be the path. The call's name and separator
    // must keep that length for this to work.
    const std::string scratch = calls.substr(20, calls.find(" private") - 20);
    EXPECT_FALSE(fs::exists(scratch)) << scratch;
    // The failures differ in what they leave behind: an empty name gives -1 and no file, an
    // unknown name gives -1 with an empty file, and a path outside the approved folder gives 2 and
    // no file.
    EXPECT_EQ(Short("GetAttributeForDwg", {S(""), S((out_ / "none.txt").string())}), -1);
    EXPECT_FALSE(fs::exists(out_ / "none.txt"));
    EXPECT_EQ(Short("GetAttributeForDwg", {S("roof"), S((out_ / "roof.txt").string())}), -1);
    EXPECT_EQ(fs::file_size(out_ / "roof.txt"), 0u);
    EXPECT_EQ(Short("GetAttributeForDwg", {S("walls"), S((dir_ / "outside.txt").string())}), 2);
    EXPECT_FALSE(fs::exists(dir_ / "outside.txt"));

    // Zooming to a block, and back.
    const VcWindowControl before = v->gl.view;
    EXPECT_EQ(Short("SeekBlockForDwg", {S("nothing")}), 0);
    EXPECT_EQ(v->gl.view.SCALE, before.SCALE) << "an unknown block leaves the view";
    EXPECT_EQ(Short("SeekBlockForDwg", {S("door")}), 1);
    EXPECT_NE(v->gl.view.SCALE, before.SCALE);
    int cx = 0, cy = 0;
    // "door" spans 10,10 to 20,30, so its centre is 15,20. After the seek that point must project
    // close to the middle of the client area, within a tenth of its size: in a view 800 wide,
    // between 320 and 480.
    VcPoint3D centre(15, 20, 0);
    v->gl.view.GC2DC(centre, &cx, &cy);
    const dvui::DvRect client = v->GetClientRect();
    EXPECT_NEAR(cx, client.Width() / 2, client.Width() / 10);
    EXPECT_NEAR(cy, client.Height() / 2, client.Height() / 10);
    EXPECT_EQ(Short("EndSeekBlockForDwg"), 0);
    EXPECT_NE(StandInCalls().find("DWGSetCurBlock 0 0"), std::string::npos);

    // Without the plug-in the queries give their empty answers.
    Serve(31, "dravelin_test_reader.dll");
    EXPECT_EQ(Call("GetTotalNumOfBlockForDwg"), DvVariant(std::int32_t{0}));
    EXPECT_EQ(Short("SeekBlockForDwg", {S("door")}), 0);
}

TEST_F(Members, DgnDimensionFromTheFirstByte) {
    // The two files differ in the first byte alone, C8 against 08, so the different answers must
    // come from that byte. A file that cannot be read gives 1, the same as a 2D file.
    const fs::path c8 = at::Write(dir_ / "c8.dgn", std::string("\xC8\x09\xFE\x02", 4));
    const fs::path eight = at::Write(dir_ / "08.dgn", std::string("\x08\x09\xFE\x02", 4));
    struct Row {
        fs::path path;
        short kind;
    };
    const std::vector<Row> rows = {{c8, 4},
                                   {eight, 1},
                                   {dir_ / "missing.dgn", 1},
                                   {kData / "dgn" / "gdal_lines_3d.dgn", 4},
                                   {kData / "dgn" / "seed_2d.dgn", 1}};
    for (const Row& row : rows) {
        std::vector<DvVariant> args{S(row.path.string())};
        DvVariant result;
        ASSERT_EQ(x_->Invoke(78, DV_DISPATCH_METHOD, args, &result), DV_S_OK);
        EXPECT_EQ(result, DvVariant(row.kind)) << row.path;
    }
}

// ---- scanning ----

TEST_F(Members, ScanningWithoutTheScannerEntriesSaysSo) {
    Call("ScanSelectSource");
    Call("ScanAcquire");
    // One message for each of the two calls: neither may fail silently or raise a second box.
    EXPECT_EQ(at::Boxes::Seen().size(), 2u);
    EXPECT_EQ(x_->DocumentPaths(x_->CurrentFrame()).size(), 0u) << "nothing opened";
}

// SANE's test scanner, the only device of a configuration of the test's.
class Scanning : public Members {
protected:
    void SetUp() override {
        Members::SetUp();
        // scanUi is a global that the tests below change, so its value is kept here and put back
        // in TearDown.
        kept_ = vgGVariable.scanUi;
        at::Write(dir_ / "sane" / "dll.conf", "test\n");
        // SANE looks for its configuration in this folder, and the dll.conf written there names
        // just the "test" backend. Scanners attached to the machine therefore cannot affect the
        // result.
        setenv("SANE_CONFIG_DIR", (dir_ / "sane").c_str(), 1);
        Serve(50, "pictport.dll", false);
    }
    void TearDown() override {
        // The hook set by the options test refers to a local of that test's body, which is gone by
        // now, so it must be cleared before anything else here can open a dialog.
        dvui::DvSetModalHook(nullptr);
        unsetenv("SANE_CONFIG_DIR");
        vgGVariable.scanUi = kept_;
        Members::TearDown();
    }
    static const VcFile* First(const VcView* v) {
        return v ? static_cast<const VcFile*>(v->model.files.GetHead()) : nullptr;
    }
    std::int32_t kept_ = 0;
};

TEST_F(Scanning, AScannedPageOpensAsAPicture) {
    vgGVariable.scanUi = 1;
    // With no scanner at all the user is told and nothing opens.
    at::Write(dir_ / "sane" / "dll.conf", "\n");
    // The configuration names no backend at this point. It is rewritten below within the same
    // process, so the test also relies on the scanner list being read again for the next scan.
    Call("ScanAcquire");
    EXPECT_EQ(at::Boxes::Seen().size(), 1u);
    EXPECT_TRUE(x_->DocumentPaths(x_->CurrentFrame()).empty());
    at::Boxes::Seen().clear();
    at::Write(dir_ / "sane" / "dll.conf", "test\n");
    Call("ScanSelectSource");
    Call("ScanAcquire");
    // The message part runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    const std::vector<std::string> paths = x_->DocumentPaths(x_->CurrentFrame());
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(fs::path(paths[0]).extension(), ".png");
    VcView* v = x_->CurrentFrame()->view;
    EXPECT_TRUE(v->model.IsImageFile());
    // A new picture with unsaved changes, saved only under a name.
    const VcFile* scanned = First(v);
    ASSERT_TRUE(scanned);
    // Both marks matter: changed says that there is something to save, and saveAsNew that the
    // picture has no name of the user's own yet.
    EXPECT_EQ(scanned->changed, 1);
    EXPECT_EQ(scanned->saveAsNew, 1);
    DV_NEED_PEER(dvtest::HavePeer("identify"), "ImageMagick's identify");
    // The test scanner's page: 80 by 100 millimetres at 75 dots per inch.
    const dvtest::PeerResult r = dvtest::RunPeer({"identify", "-format", "%m %w %h", paths[0]});
    // 80 mm is 80 / 25.4 * 75 = 236.2 dots and 100 mm is 295.3, both cut to whole pixels.
    EXPECT_EQ(r.out, "PNG 236 295");
}

// Without the scan source setting the options dialog asks first: its
// resolution and depth reach the scanner, and several pages go into one
// file.
TEST_F(Scanning, TheOptionsDialogChoosesHowAndHowManyPages) {
    vgGVariable.scanUi = 0;
    struct Answer {
        bool ok;
        std::int32_t dpi, bits;
        bool pages;
        std::string file;
    } answer{false, 0, 0, false, ""};
    // The hook holds answer by reference, so assigning a new value to it before a scan changes
    // what the next dialog is told without setting the hook again. Dialogs of other types are
    // turned down with false.
    dvui::DvSetModalHook([&answer](dvui::DvDialog* d) {
        auto* options = dynamic_cast<VcScanOptionsDlg*>(d);
        if (!options)
            return false;
        options->resolution = answer.dpi;
        options->colorBits = answer.bits;
        options->severalPages = answer.pages;
        options->fileName = answer.file;
        // The fields are filled in before the dialog ends, because the scan reads them once it has
        // returned. They are set on a cancel too, which must still open nothing.
        options->EndDialog(answer.ok ? dvp::IDOK : dvp::IDCANCEL);
        return true;
    });
    Call("ScanAcquire");
    EXPECT_TRUE(x_->DocumentPaths(x_->CurrentFrame()).empty()) << "cancelled";

    answer = {true, 127, 24, false, ""};
    Call("ScanAcquire");
    std::vector<std::string> paths = x_->DocumentPaths(x_->CurrentFrame());
    ASSERT_EQ(paths.size(), 1u);
    const fs::path tiff = out_ / "pages.tif";
    // Now several pages go into a file that the user names, inside the approved folder. The depth
    // changes to 8 bits and the resolution stays, so both results have the same size in pixels.
    answer = {true, 127, 8, true, tiff.string()};
    Call("ScanAcquire");
    EXPECT_TRUE(at::Boxes::Seen().empty()) << at::Boxes::Seen().front();
    // The picture from the scan before is still open in the first tab, with its mark, while the
    // pages file has a frame of its own.
    EXPECT_EQ(First(x_->GetTabFrame(0)->view)->saveAsNew, 1);
    paths = x_->DocumentPaths(x_->CurrentFrame());
    ASSERT_EQ(paths, std::vector<std::string>{tiff.string()});
    // The pages file is the user's own, as it was chosen: not marked.
    EXPECT_EQ(First(x_->CurrentFrame()->view)->saveAsNew, 0);
    EXPECT_GT(x_->CurrentFrame()->view->model.pageCount, 1u);
    DV_NEED_PEER(dvtest::HavePeer("identify"), "ImageMagick's identify");
    const std::string first = x_->DocumentPaths(x_->GetTabFrame(0)).at(0);
    // 80 by 100 millimetres at 127 dots per inch.
    EXPECT_EQ(dvtest::RunPeer({"identify", "-format", "%m %w %h", first}).out, "PNG 400 500");
    const dvtest::PeerResult r = dvtest::RunPeer({"identify", "-format", "%w %h\n", tiff.string()});
    // identify prints one line for each page of the file. The first eight characters are the first
    // page's whole line, newline included, and more than one newline in the output means more than
    // one page.
    EXPECT_EQ(r.out.substr(0, 8), "400 500\n");
    EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

} // namespace
