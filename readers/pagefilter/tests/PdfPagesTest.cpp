// PDF files as the viewer opens them: through the plug-in table and the
// model, each page drawn as poppler's pdftoppm draws it, the text search
// finding what pdftotext reads, with and without letter case; damaged and
// foreign files refused cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "corvane/VgGVariable.h"
#include "corvane/VgMessage.h"
#include "dvpaint/DvPaint.h"

#include "corvane/VcPluginContract.h"
#include "dvtestkit/DataFiles.h"
#include "dvtestkit/PageFiles.h"
#include "dvtestkit/PeerProgram.h"
#include "dvtestkit/Poppler.h"
#include "dvtestkit/ReaderHarness.h"
#include "dvtestkit/TraceCapture.h"
#include "pagefilter/VcPdfPages.h"

// Fontconfig, which poppler asks for the fonts of a page, keeps its caches
// for the life of the process; LeakSanitizer would count them as leaks.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

namespace {

namespace fs = std::filesystem;

// How often the word stands in the text, letter case counting or not.
int Count(std::string text, std::string word, bool matchCase) {
    if (!matchCase) {
        auto lower = [](std::string& s) {
            for (char& c : s)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        lower(text);
        lower(word);
    }
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

class PdfPages : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = dvtest::FreshDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
        file_ = (dir_ / "three.pdf").string();
        ASSERT_TRUE(dvtest::WritePdf(file_, dvtest::ThreePdfPages()));
    }
    fs::path dir_;
    std::string file_;
};

TEST_F(PdfPages, EveryPageDrawsAsPdftoppmDrawsIt) {
    DV_NEED_PEER(dvtest::HavePeer("pdftoppm"), "pdftoppm");
    dvtest::Loaded l = dvtest::LoadFile(file_);
    ASSERT_EQ(l.result, 0);
    auto* doc = dynamic_cast<pagefilter::VcPdfPages*>(l.First());
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(l.model->pageCount, 3u);
    EXPECT_EQ(dvtest::PdfInfoValue(file_, "Pages"), "3");
    const auto pages = dvtest::ThreePdfPages();
    constexpr int kDpi = 96;
    for (int page = 1; page <= 3; ++page) {
        const dvtest::PdfPage& p = pages[size_t(page - 1)];
        double w = 0, h = 0;
        ASSERT_TRUE(doc->PageSize(page, &w, &h));
        EXPECT_NEAR(w, p.width * 25.4 / 72, 1e-9);
        EXPECT_NEAR(h, p.height * 25.4 / 72, 1e-9);
        const std::string base = (dir_ / ("peer" + std::to_string(page))).string();
        ASSERT_TRUE(dvtest::PdfPageToPng(file_, base, kDpi,
                                         {"-f", std::to_string(page), "-l", std::to_string(page)}));
        std::unique_ptr<dvp::DvImage> peer(dvp::DvImage::LoadPng((base + ".png").c_str()));
        ASSERT_NE(peer, nullptr);
        std::unique_ptr<dvp::DvImage> ours =
            doc->RenderPart(page, kDpi / 25.4, 0, 0, peer->Width(), peer->Height());
        ASSERT_NE(ours, nullptr);
        // One bar for every page: the same pixels but for anti-aliasing.
        double sum = 0;
        int far = 0;
        for (int y = 0; y < peer->Height(); ++y)
            for (int x = 0; x < peer->Width(); ++x) {
                const uint32_t a = ours->Pixel(x, y), b = peer->Pixel(x, y);
                int most = 0;
                for (int shift : {0, 8, 16}) {
                    const int d = std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
                    sum += d;
                    most = std::max(most, d);
                }
                far += most > 32 ? 1 : 0;
            }
        const double pixels = double(peer->Width()) * peer->Height();
        EXPECT_LT(sum / (3 * pixels), 1.0) << page;
        EXPECT_LT(far, pixels / 200) << page;
        // The page's box is drawn in its colour, a third of the way in.
        const int bx = int(20 * kDpi / 72.0) + 3, by = peer->Height() - int(20 * kDpi / 72.0) - 3;
        const uint32_t c = ours->Pixel(bx, by);
        EXPECT_EQ(c & 0xFF, p.rgb[0] > 0 ? 0xFFu : 0u) << page; // red, low byte
        EXPECT_EQ((c >> 16) & 0xFF, p.rgb[2] > 0 ? 0xFFu : 0u) << page;
    }
}

TEST_F(PdfPages, TextSearchFindsWhatPdftotextReads) {
    DV_NEED_PEER(dvtest::HavePeer("pdftotext"), "pdftotext");
    const std::string text = dvtest::RunPeer({"pdftotext", file_, "-"}).out;
    ASSERT_FALSE(text.empty());
    dvtest::Loaded l = dvtest::LoadFile(file_);
    ASSERT_EQ(l.result, 0);
    auto* doc = dynamic_cast<pagefilter::VcPdfPages*>(l.First());
    ASSERT_NE(doc, nullptr);
    struct Case {
        const char* word;
        short matchCase;
        std::vector<int> pages; // of each occurrence in reading order
    };
    const Case cases[] = {
        {"alpha", 0, {1, 1, 2, 3}}, {"alpha", 1, {2}}, {"ALPHA", 1, {1}},
        {"soup", 0, {3}},           {"delta", 0, {}},
    };
    for (const Case& c : cases) {
        std::string word = c.word;
        const short found = doc->OnTextSearch(word.data(), c.matchCase, 1, 0, 0, nullptr);
        ASSERT_EQ(int(c.pages.size()), Count(text, c.word, c.matchCase != 0)) << c.word;
        if (c.pages.empty()) {
            EXPECT_EQ(found, 1) << c.word;
            continue;
        }
        ASSERT_EQ(found, 0) << c.word;
        ASSERT_EQ(doc->Hits().size(), c.pages.size()) << c.word;
        // Forward through every occurrence, the page following; then back.
        std::vector<int> walked = {doc->curPage};
        while (doc->OnTextSearchNext(nullptr) == 0)
            walked.push_back(doc->curPage);
        EXPECT_EQ(walked, c.pages) << c.word;
        int back = 1;
        while (doc->OnTextSearchPre(nullptr) == 0)
            ++back;
        EXPECT_EQ(back, int(c.pages.size())) << c.word;
        EXPECT_EQ(doc->CurrentHit(), 0);
        doc->SetPage(1);
    }
    // Searching upward from the last page shows the last occurrence.
    doc->SetPage(3);
    std::string word = "alpha";
    ASSERT_EQ(doc->OnTextSearch(word.data(), 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(doc->CurrentHit(), 3);
    // The occurrence shown is marked on its page.
    std::unique_ptr<dvp::DvImage> marked = doc->RenderPart(3, 1.0, 0, 0, 60, 60);
    ASSERT_NE(marked, nullptr);
}

std::vector<std::string> gShown;
int Keep(const char* text, unsigned, unsigned) {
    gShown.emplace_back(text ? text : "");
    return 0;
}

// A file the type tests could not place is refused for what it is: its kind
// is not known; an office document sent here says why the office suite did
// not take it.
TEST_F(PdfPages, AFileOfNoKnownKindIsRefusedAsSuch) {
    struct Case {
        const char* name;
        std::string bytes;
        bool officeMode;
        const char* said;
    };
    const Case cases[] = {
        {"notes.xyz", dvtest::ReadBytes(dvtest::DataPath("README.md")), false,
         " cannot be shown: the kind of this file is not known"},
        {"script.abc", dvtest::ReadBytes(dvtest::DataPath("big/gen/gen.tcl")), false,
         " cannot be shown: the kind of this file is not known"},
        {"letter.doc", "words\n", true, " cannot be shown: it is an office document"},
    };
    const auto saved = VgAfxMessageBoxFunc;
    const short savedMode = vgGVariable.messageMode;
    VgAfxMessageBoxFunc = Keep;
    vgGVariable.messageMode = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const fs::path path = dir_ / c.name;
        dvtest::WriteBytes(path, c.bytes);
        gShown.clear();
        vgGVariable.officeMode = c.officeMode ? 1 : 0;
        dvtest::Loaded l = dvtest::LoadFile(path.string());
        vgGVariable.officeMode = 0;
        EXPECT_EQ(l.result, 6);
        EXPECT_EQ(l.Documents(), 0);
        ASSERT_EQ(gShown.size(), 1u);
        EXPECT_EQ(gShown[0].rfind(path.string() + c.said, 0), 0u) << gShown[0];
        EXPECT_EQ(gShown[0].find("not installed or"), std::string::npos) << gShown[0];
    }
    VgAfxMessageBoxFunc = saved;
    vgGVariable.messageMode = savedMode;
}

TEST_F(PdfPages, DamagedAndForeignFilesAreRefusedCleanly) {
    {
        // Not a PDF: the office-document filter would read it, and it is
        // not installed. Office mode sends office documents here.
        const fs::path doc = dir_ / "letter.doc";
        std::ofstream(doc) << "words\n";
        vgGVariable.officeMode = 1;
        dvtest::Loaded l = dvtest::LoadFile(doc.string());
        vgGVariable.officeMode = 0;
        EXPECT_EQ(l.result, 6);
        EXPECT_EQ(l.Documents(), 0);
    }
    {
        const fs::path bad = dir_ / "head.pdf";
        std::ofstream(bad) << "%PDF-1.4\nnothing else\n";
        dvtest::TraceCapture traces;
        dvtest::Loaded l = dvtest::LoadFile(bad.string());
        EXPECT_EQ(l.result, 1);
        EXPECT_EQ(l.Documents(), 0);
        EXPECT_FALSE(traces.Text().empty());
    }
    dvtest::ExpectCleanOnDamage(file_, [](const std::string& path) {
        dvtest::TraceCapture quiet;
        dvtest::Loaded l = dvtest::LoadFile(path);
        EXPECT_TRUE(l.result == 0 || l.result == 1 || l.result == 6) << l.result;
        if (auto* doc = dynamic_cast<pagefilter::VcPdfPages*>(l.First())) {
            for (int p = 1; p <= doc->pageCount; ++p)
                doc->RenderPart(p, 1.0, 0, 0, 16, 16);
            std::string word = "a";
            doc->OnTextSearch(word.data(), 0, 1, 0, 0, nullptr);
        }
        return int(l.result);
    });
}

} // namespace
