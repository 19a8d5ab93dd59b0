// The control's About box and property page, as a host opens them.
#include <gtest/gtest.h>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include "dravelin_control/DravelinX.h"
#include "dvplatform/DvMessageBox.h"
#include "dvui/DvDialog.h"
#include "dvui/DvQt.h"
#include "ControlFixture.h"

namespace {

// What a dialog showed: its title and texts.
struct Seen {
    std::string title;
    std::vector<std::string> texts;
};

class Dialogs : public at::ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // Every modal dialog the control opens comes through here: its title and label texts are
        // copied, then it is ended with IDOK. That is why OnProperties answers IDOK below, and why
        // no user has to be there to close a dialog.
        dvui::DvSetModalHook([this](dvui::DvDialog* d) {
            QWidget* w = dvui::DvFrameWidget(d);
            Seen s{w->windowTitle().toStdString(), {}};
            for (const QLabel* label : w->findChildren<QLabel*>())
                s.texts.push_back(label->text().toStdString());
            seen_.push_back(s);
            d->EndDialog(dvp::IDOK);
            return true;
        });
        x_ = MakeControl();
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        // The control goes first, while the hook is still in place, and the hook is cleared before
        // the fixture goes, because the lambda holds this and appends to seen_.
        x_.reset();
        dvui::DvSetModalHook(nullptr);
        ControlFixture::TearDown();
    }
    std::vector<Seen> seen_;
    std::unique_ptr<DravelinX> x_;
};

TEST_F(Dialogs, TheAboutBoxAndThePropertyPageShow) {
    std::vector<DvVariant> none;
    DvVariant result;
    // Dispatch number -552 is the AboutBox member. It is called before the property page, so
    // seen_[0] is the About box and seen_[1] the page.
    ASSERT_EQ(x_->Invoke(-552, DV_DISPATCH_METHOD, none, &result), DV_S_OK);
    EXPECT_EQ(x_->OnProperties(), dvp::IDOK);
    // This is an ASSERT because the lines below index both entries.
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].title, "About DravelinX");
    EXPECT_EQ(seen_[0].texts,
              (std::vector<std::string>{"DravelinX Control", "Version 1, 0, 0, 1"}));
    EXPECT_EQ(seen_[1].title, "General");
    EXPECT_EQ(seen_[1].texts, (std::vector<std::string>{"TODO: Place controls to manipulate "
                                                        "properties of DravelinX Control on this "
                                                        "dialog."}));
}

} // namespace
