// Real VRML97 files through the parser and the scene: every file parses, and
// the nodes it holds by type agree with what view3dscene's converter writes
// back for the same file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <zlib.h>

#include "SceneTestSupport.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PeerProgram.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> WorldFiles() {
    std::vector<fs::path> files;
    for (const char* dir : {"vrml/vrml_2", "vrml/castle/old/vrml_2"})
        for (const auto& e : fs::recursive_directory_iterator(fs::path(DV_DATA_DIR) / dir))
            if (e.is_regular_file() &&
                (e.path().extension() == ".wrl" || e.path().string().ends_with(".wrl.gz")))
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Node statements of a VRML97 text by type: each name followed by "{",
// outside strings and comments, that is not a PROTO's body.
std::map<std::string, int> CountStatements(const std::string& s) {
    std::map<std::string, int> counts;
    std::string last;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '#') {
            while (i < s.size() && s[i] != '\n')
                ++i;
        } else if (c == '"') {
            for (++i; i < s.size() && s[i] != '"'; ++i)
                if (s[i] == '\\')
                    ++i;
            ++i;
            last.clear();
        } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t b = i;
            while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_' ||
                                    s[i] == '-' || s[i] == '+'))
                ++i;
            last = s.substr(b, i - b);
        } else if (c == '{') {
            if (!last.empty())
                ++counts[last];
            last.clear();
            ++i;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c)) && c != ',')
                last.clear();
            ++i;
        }
    }
    return counts;
}

std::string Show(const std::map<std::string, int>& m) {
    std::string s;
    for (const auto& [k, v] : m)
        s += k + "=" + std::to_string(v) + " ";
    return s;
}

// Files that use the nodes and fields the peer adds to VRML97 (its
// extensions): our parse ends there with an error naming the line.
const std::map<std::string, std::string> kExtended = {
    {"inline_load_control_test_1.wrl", "line 11: Unknown node type 'InlineLoadControl'"},
    {"logger_nodes.wrl", "line 18: Unknown node type 'InlineLoadControl'"},
    {"inline_test.wrl", "line 48: Unknown node type 'InlineLoadControl'"},
    {"collisions_final.wrl", "line 16: Unknown node type 'KambiNavigationInfo'"},
    {"collisions.wrl", "line 21795: Appearance nodes do not have blendMode"},
    {"kings_head.wrl", "line 24: ImageTexture nodes do not have alphaChannel"},
    {"kings_head_gif.wrl", "line 24: ImageTexture nodes do not have alphaChannel"},
};

// Files that put a node of the wrong kind in a node field: we refuse it
// (with the message), the peer keeps it.
const std::map<std::string, std::pair<std::string, std::string>> kRefused = {
    {"test_invalid_hierarchy.wrl",
     {"Invalid type (SFNode) for fontStyle field of Text node (expected FontStyle)", "Color"}},
    {"not_allowed_children.wrl",
     {"Invalid type (SFNode) for appearance field of Shape node (expected Appearance)",
      "Material"}},
};

} // namespace

TEST(WorldFiles, ParseAndAgreeWithThePeer) {
    const bool peer = dvtest::PeerAtHand(dvtest::HavePeer("/usr/bin/tovrmlx3d"), "tovrmlx3d");
    auto files = WorldFiles();
    ASSERT_GE(files.size(), 30u);
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.string());
        vst::Messages log;
        VrmlNameTable table;
        Doc doc(f.c_str());
        VrmlMFNode* nodes = readWRL(&doc, &table);
        auto ours = vst::CountByType(nodes, table);
        auto extended = kExtended.find(f.filename().string());
        if (extended != kExtended.end()) {
            EXPECT_TRUE(log.has("Error near " + extended->second)) << log.text;
            EXPECT_TRUE(log.has("parse error")) << log.text;
            delete nodes;
            continue;
        }
        EXPECT_FALSE(log.has("Error")) << log.text;
        if (peer) {
            auto theirs = CountStatements(dvtest::RunPeer({"tovrmlx3d", f.string()}).out);
            if (auto r = kRefused.find(f.filename().string()); r != kRefused.end()) {
                EXPECT_TRUE(log.has(r->second.first)) << log.text;
                if (--theirs[r->second.second] == 0)
                    theirs.erase(r->second.second);
            }
            EXPECT_EQ(Show(ours), Show(theirs));
        }
        delete nodes;
    }
}

namespace {

fs::path Data(const char* rel) {
    return fs::path(DV_DATA_DIR) / "vrml" / rel;
}

// The nodes of a scene, through Inline worlds, each once, by type.
void CountLoaded(const VrmlNode* n, std::map<std::string, int>& counts,
                 std::set<const VrmlNode*>& seen, int depth = 0) {
    ASSERT_LT(depth, 100);
    if (!seen.insert(n).second)
        return;
    ++counts[vst::TypeOf(n)];
    for (VrmlNode* c : vrmlscene::detail::NodeRefs(n))
        CountLoaded(c, counts, seen, depth + 1);
}

std::map<std::string, int> LoadScene(const fs::path& path, std::string* messages = nullptr) {
    vst::Messages log;
    VrmlScene scene(path.c_str());
    std::map<std::string, int> counts;
    std::set<const VrmlNode*> seen;
    CountLoaded(scene.root(), counts, seen);
    if (messages)
        *messages = log.text;
    return counts;
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

} // namespace

TEST(WorldFiles, GzipAndPlainLoadTheSameScene) {
    auto plain = LoadScene(Data("vrml_2/cones.wrl"));
    EXPECT_EQ(plain["Cone"], 2);
    EXPECT_EQ(plain, LoadScene(Data("vrml_2/cones.wrl.gz")));
    EXPECT_EQ(plain, LoadScene(Data("vrml_2/cones_gzipped_but_with_normal_extension.wrl")));
}

// A small compressed file that inflates a thousandfold is refused once it
// passes the bound, with a message, instead of being held whole.
TEST(WorldFiles, AGzipBombIsNotInflatedWhole) {
    fs::path root = dvtest::FreshDir("vrml bomb");
    const fs::path bomb = root / "bomb.wrl.gz";
    gzFile out = gzopen(bomb.c_str(), "wb9");
    ASSERT_TRUE(out);
    gzputs(out, "#VRML V2.0 utf8\nShape { geometry Box { } }\n");
    const std::string blanks(1 << 20, ' ');
    for (int i = 0; i < 80; ++i)
        ASSERT_EQ(gzwrite(out, blanks.data(), unsigned(blanks.size())), int(blanks.size()));
    gzclose(out);
    ASSERT_LT(fs::file_size(bomb), 1u << 20);
    std::string log;
    auto counts = LoadScene(bomb, &log);
    EXPECT_EQ(counts["Box"], 0);
    EXPECT_NE(log.find("inflates to more than 100 times its compressed size"), std::string::npos)
        << log;
}

// A compressed world cut short is refused with the reason, not read as the
// shorter world its first half happens to be.
TEST(WorldFiles, ACutGzipWorldSaysItEndsEarly) {
    fs::path root = dvtest::FreshDir("vrml cut");
    const fs::path whole = root / "whole.wrl.gz";
    gzFile out = gzopen(whole.c_str(), "wb9");
    ASSERT_TRUE(out);
    gzputs(out, "#VRML V2.0 utf8\n");
    for (int i = 0; i < 2000; ++i)
        gzprintf(out, "Transform { translation %d 0 0 children Shape { geometry Box { } } }\n", i);
    gzclose(out);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 200u);
    const fs::path cut = root / "cut.wrl.gz";
    WriteFile(cut, bytes.substr(0, bytes.size() / 2));
    std::string log;
    EXPECT_EQ(LoadScene(whole, &log)["Box"], 2000) << log;
    log.clear();
    EXPECT_EQ(LoadScene(cut, &log)["Box"], 0);
    EXPECT_NE(log.find("ends before its compressed stream does"), std::string::npos) << log;
}

TEST(WorldFiles, InlineReadsRelativeToItsDocument) {
    // relative_names.wrl → subdir1/relative_inline2.wrl → subdir2/texture_test.wrl
    std::string log;
    auto counts = LoadScene(Data("vrml_2/relative_names.wrl"), &log);
    EXPECT_EQ(counts["Inline"], 2) << log;
    EXPECT_EQ(counts["ImageTexture"], 1) << log;
    EXPECT_EQ(counts["Sphere"], 2) << log;
}

TEST(WorldFiles, AWorldThatInlinesItselfIsReadOnce) {
    std::string log;
    auto counts = LoadScene(Data("vrml_2/warnings/errors/recurse_inline.wrl"), &log);
    EXPECT_EQ(counts["Box"], 1);
    EXPECT_NE(log.find("already being read"), std::string::npos) << log;
}

TEST(WorldFiles, InlineUrlsOutsideTheOpenedFolderAreRefused) {
    fs::path root = dvtest::FreshDir("vrml inline");
    const std::string box = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
    WriteFile(root / "outside.wrl", box);
    WriteFile(root / "world" / "inside.wrl", box);
    WriteFile(root / "world" / "sub" / "deeper.wrl",
              "#VRML V2.0 utf8\nInline { url \"../inside.wrl\" }\n");
    struct Case {
        const char* url;
        int boxes;
        const char* message;
    } cases[] = {
        {"inside.wrl", 1, nullptr},
        {"./inside.wrl", 1, nullptr},
        {"sub/deeper.wrl", 1, nullptr}, // ".." that stays inside the opened folder
        {"../outside.wrl", 0, "outside the folder"},
        {"sub/../../outside.wrl", 0, "outside the folder"},
        {"-", 0, "standard input"},
        {"/etc/passwd", 0, "outside the folder"},
        {"file:///etc/passwd", 0, "outside the folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        WriteFile(root / "world" / "main.wrl",
                  std::string("#VRML V2.0 utf8\nInline { url \"") + c.url + "\" }\n");
        std::string log;
        auto counts = LoadScene(root / "world" / "main.wrl", &log);
        EXPECT_EQ(counts["Box"], c.boxes) << log;
        if (c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        }
    }
    // The user may open a file anywhere, and what it names beside it.
    auto counts = LoadScene(root / "outside.wrl");
    EXPECT_EQ(counts["Box"], 1);
}

TEST(WorldFiles, ExternProtoUrlsFollowTheSameRule) {
    fs::path root = dvtest::FreshDir("vrml externproto");
    const std::string lib = "#VRML V2.0 utf8\nPROTO Ball [ field SFFloat r 1 ] { Shape { geometry "
                            "Sphere { radius IS r } } }\n";
    WriteFile(root / "lib.wrl", lib);
    WriteFile(root / "world" / "lib.wrl", lib);
    for (const auto& [url, balls] : std::vector<std::pair<std::string, int>>{
             {"lib.wrl#Ball", 1}, {"../lib.wrl#Ball", 0}, {"-", 0}}) {
        SCOPED_TRACE(url);
        WriteFile(root / "world" / "main.wrl",
                  "#VRML V2.0 utf8\nEXTERNPROTO Ball [ field SFFloat r ] \"" + url +
                      "\"\nBall { r 2 }\n");
        vst::Messages log;
        VrmlScene scene((root / "world" / "main.wrl").c_str());
        ASSERT_EQ(scene.root()->childCount(), 1) << log.text;
        VrmlNodeProto* ball = scene.root()->childAt(0)->toProto();
        ASSERT_TRUE(ball);
        EXPECT_EQ(ball->size(), balls) << log.text;
        if (balls) {
            auto* sphere = vst::Value(ball->child(0), "geometry")->toSFNode()->get();
            EXPECT_FLOAT_EQ(vst::Value(sphere, "radius")->toSFFloat()->get(), 2.f);
        } else {
            EXPECT_TRUE(log.has("Refused to read")) << log.text;
        }
    }
}

TEST(WorldFiles, DamagedCopiesComeBack) {
    for (const char* f : {"vrml_2/cones.wrl", "vrml_2/cones.wrl.gz", "vrml_2/points.wrl",
                          "vrml_2/camera_rot.wrl", "castle/old/vrml_2/castle.wrl"}) {
        SCOPED_TRACE(f);
        dvtest::ExpectCleanOnDamage(
            Data(f),
            [](const std::string& path) {
                vst::Messages quiet;
                VrmlScene scene(path.c_str());
                return scene.root()->childCount();
            },
            {}, 16);
    }
}

TEST(WorldFiles, ProtoChainsThatLeadBackEnd) {
    fs::path root = dvtest::FreshDir("vrml proto loop");
    WriteFile(root / "b.wrl", "#VRML V2.0 utf8\nEXTERNPROTO Other [ ] \"b.wrl#Loop\"\n"
                              "PROTO Loop [ ] { Group { children Other { } } }\n");
    WriteFile(root / "a.wrl", "#VRML V2.0 utf8\nEXTERNPROTO Loop [ ] \"b.wrl#Loop\"\nLoop { }\n");
    vst::Messages log;
    VrmlScene scene((root / "a.wrl").c_str());
    EXPECT_EQ(scene.root()->childCount(), 1);
    EXPECT_TRUE(log.has("nested too deeply") || log.has("already being read")) << log.text;
}

TEST(WorldFiles, NodesSharedManyTimesOverJoinOnce) {
    // Each level USEs the one below twice: 2^60 paths, 61 nodes.
    std::string text = "DEF N0 Shape { geometry Box { } }\n";
    for (int i = 1; i <= 60; ++i)
        text += "DEF N" + std::to_string(i) + " Group { children [ USE N" + std::to_string(i - 1) +
                " USE N" + std::to_string(i - 1) + " ] }\n";
    std::string proto = "PROTO Deep [ ] { " + text + " }\nDeep { }\n";
    for (const std::string& world : {text, proto}) {
        vst::Messages log;
        VrmlScene scene;
        auto* table = new VrmlNameTable();
        std::unique_ptr<VrmlMFNode> nodes(readString(world.c_str(), table));
        ASSERT_TRUE(nodes);
        scene.replaceWorld(*nodes, table);
        EXPECT_EQ(log.text, "");
        EXPECT_GE(scene.root()->childCount(), 1);
    }
}
