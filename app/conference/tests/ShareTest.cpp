// Sharing the caller's window: only in a call the user placed or took and
// only when they agree; the watcher's picture is the window's.
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>

#include "ConfTestSupport.h"

namespace {

using ct::PumpUntil;
using ct::Viewer;

// A window with something to see.
std::unique_ptr<QLabel> Window() {
    QImage art(320, 200, QImage::Format_RGB32);
    QPainter p(&art);
    // Each column gets its own colour, so a shifted or mirrored picture differs from the window.
    // Column 300, for example, is (44, 132, 100).
    for (int x = 0; x < 320; ++x)
        p.fillRect(x, 0, 1, 200, QColor(x % 256, (x * 3) % 256, 200 - x % 200));
    p.setPen(Qt::white);
    p.drawText(20, 100, QStringLiteral("Section A-A"));
    // Painting has to be finished before the image is turned into a pixmap.
    p.end();
    auto w = std::make_unique<QLabel>();
    w->setWindowTitle(QStringLiteral("Drawing"));
    w->setPixmap(QPixmap::fromImage(art));
    w->setFixedSize(320, 200);
    w->show();
    return w;
}

// Gives the largest gap in any colour channel of any pixel; (10, 20, 30) against (12, 20, 25)
// gives 5. Pictures of different size give 256, more than two channels can differ by, so no
// tolerance lets them pass. That covers a picture not yet received, too.
int Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 256;
    int worst = 0;

    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    return worst;
}

TEST(Share, TheWatcherSeesTheSharedWindowUntilSharingStops) {
    Viewer alice("alice"), bob("bob");
    alice.user.share = true;
    auto window = Window();
    ct::Listen(bob);
    ASSERT_EQ(alice.C().PlaceCall(window.get(), bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil([&] { return alice.C().IsSharing(); }));
    EXPECT_EQ(alice.user.shareQuestions, 1);
    EXPECT_EQ(alice.user.statuses.back(), "The window is shared with the conference.");
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage seen;
    // The picture may arrive in steps, so the comparison is repeated until it fits, with up to 2
    // levels of difference allowed per channel.
    ASSERT_TRUE(PumpUntil([&] {
        return bob.C().WatchedPicture(&seen) &&
               Difference(seen.convertToFormat(QImage::Format_RGB32), shot) <= 2;
    })) << "difference "
        << Difference(seen.convertToFormat(QImage::Format_RGB32), shot);
    // The callee shares nothing of its own.
    EXPECT_FALSE(bob.C().IsSharing());
    EXPECT_EQ(bob.user.shareQuestions, 0);
    alice.C().StopSharing();
    EXPECT_EQ(alice.user.statuses.back(), "The window is no longer shared.");
    // Alice's own status changes at once, but bob learns of the stop over the connection, so his
    // side has to be waited for.
    ASSERT_TRUE(PumpUntil([&] { return !bob.C().WatchedPicture(&seen); }));
    EXPECT_TRUE(bob.C().InConference());
}

// The share answer is left at its default, so the user is asked once and does not agree, yet the
// call itself still comes about.
TEST(Share, NothingIsSharedWithoutTheUsersYes) {
    Viewer alice("alice"), bob("bob");
    auto window = Window();
    ct::Listen(bob);
    ASSERT_EQ(alice.C().PlaceCall(window.get(), bob.Address(), 0, 0), vc::kCallPlaced);
    ASSERT_TRUE(PumpUntil([&] { return alice.Remote() == 1 && bob.Remote() == 1; }));
    EXPECT_EQ(alice.user.shareQuestions, 1);
    EXPECT_FALSE(alice.C().IsSharing());
    QImage seen;
    EXPECT_FALSE(bob.C().WatchedPicture(&seen));
}

} // namespace
