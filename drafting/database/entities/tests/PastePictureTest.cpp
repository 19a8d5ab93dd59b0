// Pastes of the clipboard's picture, in an application of their own.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "pnstore/PnDbImage.h"

// Qt's own words stay out of the library's headers above.
#define QT_NO_KEYWORDS
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>

namespace {

// In an application of its own (offscreen): an empty clipboard pastes
// nothing; a picture put there pastes as an image of its pixel size.
int PasteInAnApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = 1;
    char name[] = "paste";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    QGuiApplication::clipboard()->clear();
    if (PnDbImage::PasteFromClipboard()) {
        std::fprintf(stderr, "an empty clipboard pasted a picture\n");
        return 1;
    }
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(255, 0, 0));
    QGuiApplication::clipboard()->setImage(picture);
    std::unique_ptr<PnDbImage> pasted(PnDbImage::PasteFromClipboard());
    if (!pasted) {
        std::fprintf(stderr, "the picture was not pasted\n");
        return 2;
    }
    int w = 0, h = 0;
    GfImageSize(pasted->ImageHandle(), w, h);
    PnGePoint lo, hi;
    pasted->GetMBox(lo, hi);
    if (w != 40 || h != 20 || lo.x != 0 || lo.y != 0 || hi.x != 40 || hi.y != 20) {
        std::fprintf(stderr, "pasted %dx%d in (%g %g)-(%g %g)\n", w, h, lo.x, lo.y, hi.x, hi.y);
        return 3;
    }
    return 0;
}

} // namespace

TEST(PastedPicture, IsTheClipboardsPicture) {
    // No application, no clipboard.
    EXPECT_EQ(PnDbImage::PasteFromClipboard(), nullptr);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(PasteInAnApplication()), ::testing::ExitedWithCode(0), "");
}
