// The control's members and events on a D-Bus daemon the test starts,
// driven from a second process (gdbus) as a script drives a running
// control.
#include <gtest/gtest.h>

#include <QtCore/QProcess>

#include "dravelin_control/DravelinX.h"
#include "dravelin_control/VcControlBus.h"
#include "dravelin_control/VcControlModule.h"
#include "dvui/DvControls.h"
#include "dvui/DvMessageBox.h"
#include "VcControlFrame.h"
#include "BusDaemon.h"
#include "ControlFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kData = DV_DATA_DIR;

class Bus : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        ASSERT_FALSE(daemon_.Address().empty()) << "dbus-daemon did not start";
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
        bus_ = std::make_unique<VcControlBus>(*x_);
        ASSERT_TRUE(bus_->Start(daemon_.Address(), "org.dravelin.DravelinX.Test")) << bus_->Error();
    }
    void TearDown() override {
        bus_.reset();
        x_.reset();
        ControlFixture::TearDown();
    }
    // gdbus in a process of its own; its output. The control answers from
    // this loop meanwhile.
    std::string Gdbus(const QStringList& args) {
        QProcess p;
        p.start("gdbus", args);
        EXPECT_TRUE(p.waitForStarted(30000));
        EXPECT_TRUE(at::PumpUntil([&p] { return p.state() == QProcess::NotRunning; }, 60000));
        return (p.readAllStandardOutput() + p.readAllStandardError()).toStdString();
    }
    std::string Call(const QString& method, const QStringList& args) {
        QStringList all{"call",
                        "--address",
                        QString::fromStdString(daemon_.Address()),
                        "--dest",
                        "org.dravelin.DravelinX.Test",
                        "--object-path",
                        kControlBusPath,
                        "--method",
                        QString(kControlBusInterface) + "." + method};
        return Gdbus(all + args);
    }

    at::BusDaemon daemon_;
    std::unique_ptr<DravelinX> x_;
    std::unique_ptr<VcControlBus> bus_;
};

TEST_F(Bus, MembersByNameAndNumberAndTheEventsFromAnotherProcess) {
    // A listener of the control's signals, in a process of its own.
    QProcess monitor;
    monitor.start("gdbus", {"monitor", "--address", QString::fromStdString(daemon_.Address()),
                            "--dest", "org.dravelin.DravelinX.Test"});
    ASSERT_TRUE(monitor.waitForStarted(30000));
    std::string heard;
    ASSERT_TRUE(at::PumpUntil(
        [&] {
            heard += monitor.readAllStandardOutput().toStdString();
            return heard.find("Monitoring") != std::string::npos;
        },
        30000))
        << heard;

    const std::string dgn = (kData / "dgn" / "gdal_lines_2d.dgn").string();
    const std::string step = (kData / "step" / "screw.step").string();
    // By name: LoadFile's 0 comes back with the code S_OK.
    EXPECT_EQ(Call("Invoke", {"LoadFile", "1", QString::fromStdString("[<'" + dgn + "'>]")}),
              "(<int16 0>, 0, [<'" + dgn + "'>])\n");
    // By number: LoadFileEx (106) in a new window.
    EXPECT_EQ(Call("InvokeById",
                   {"106", "1", QString::fromStdString("[<'" + step + "'>, <true>, <int16 0>]")}),
              "(<int16 0>, 0, [<'" + step + "'>, <true>, <int16 0>])\n");
    EXPECT_EQ(x_->Frames().size(), 2u);
    EXPECT_EQ(x_->Tabs().GetItemCount(), 2);
    // A property read and written; the number of a name.
    EXPECT_EQ(Call("InvokeById", {"1", "4", "[<false>]"}), "(<''>, 0, [<false>])\n");
    EXPECT_EQ(Call("Invoke", {"ToolBar", "2", "@av []"}), "(<false>, 0, @av [])\n");
    EXPECT_EQ(x_->CurrentFrame()->GetWindowRect().top, 0);
    EXPECT_EQ(Call("GetIDOfName", {"SaveAsDVM"}), "(0, 76)\n");
    // Refusals reach the caller as the layer's codes.
    EXPECT_EQ(Call("Invoke", {"NoSuchMember", "1", "@av []"}), "(<''>, -2147352570, @av [])\n");
    EXPECT_EQ(Call("Invoke", {"SetMatrixMode", "1", "[<1>, <2>, <3>]"}),
              "(<''>, -2147467263, [<1>, <2>, <3>])\n");

    // A tab change is heard on the bus.
    x_->SelectTab(0);
    EXPECT_TRUE(at::PumpUntil(
        [&] {
            heard += monitor.readAllStandardOutput().toStdString();
            return heard.find("org.dravelin.DravelinX.Event (12, 'tabChange'") != std::string::npos;
        },
        30000))
        << heard;
    monitor.kill();
    monitor.waitForFinished(10000);
}

} // namespace
