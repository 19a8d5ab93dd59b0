#pragma once
#include "VcViewPrivate.h"
// The find-text dialog of the view's text search: the text, and two options
// whose states last for the program's run (match case, off at start; search
// down, on at start). The program keeps one, made on first use.
#include <string>

#include "dvui/DvDialog.h"

class VcTextDlg : public dvui::DvDialog {
public:
    static constexpr unsigned kTextEdit = 1219;
    static constexpr unsigned kMatchCase = 1216;
    static constexpr unsigned kSearchDown = 1218;

    // The program's one dialog.
    static VcTextDlg& Instance();

    // 1 after OK, else 0.
    int Run();
    const std::string& Text() const { return text_; }
    static short MatchCase() { return matchCase_; }
    static short SearchDown() { return searchDown_; }

    // What the user typed and ticked, for the dialog on the screen.
    void SetText(const std::string& text);
    void SetOptions(bool matchCase, bool down);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string text_;
    std::string typed_;
    bool caseBox_ = false;
    bool downBox_ = true;
    static short matchCase_;
    static short searchDown_;
};
