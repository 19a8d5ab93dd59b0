// Every command the view and the frames build is one a user can reach: an
// entry of a menu, a tool bar, a child frame's strip (with the palettes of
// its drop-down buttons) or a context menu of the resource library, or the
// command table says why it has none.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dvplatform/DvModule.h"
#include "dvplatform/DvResource.h"
#include "dvui/DvApp.h"
#include "dvui/DvFrame.h"
#include "AppFixture.h"
#include "dravelin_docframe/VcDropDownButton.h"
#include "dravelin_docframe/VcToolItem.h"
#include "dravelin_view/VcView.h"

namespace {

class CommandReach : public at::AppFixture {
protected:
    // The commands of the resource library's menus and of the program's tool
    // bars (the embeddable control's own bar is not the program's).
    static void AddResources(std::set<unsigned>& out) {
        dvp::DvModule texts = dvui::DvGetResourceModule();
        std::uint32_t count = 0;
        auto table =
            reinterpret_cast<dvp::MenuTableFunc>(dvp::ModuleSymbol(texts, dvp::kMenuTableEntry));
        const dvp::MenuResource* rows = table ? table(&count) : nullptr;
        for (std::uint32_t i = 0; rows && i < count; ++i)
            if (rows[i].command)
                out.insert(rows[i].command);
        for (unsigned id : {128u, 147u}) {
            dvp::ToolBarResource bar{};
            if (dvp::LoadToolBar(texts, id, &bar))
                for (std::uint32_t i = 0; i < bar.count; ++i)
                    if (bar.commands[i])
                        out.insert(bar.commands[i]);
        }
    }
    // The buttons a child frame's strips get for a document of each type,
    // with the commands of the palettes of its drop-down buttons.
    static void AddButtons(VcChildFrame* child, std::set<unsigned>& out) {
        const short shown = child->view->model.fileType;
        for (short type = 0; type < 128; ++type) {
            child->CreateToolButtons(type, 0);
            for (VcList* list : {&child->bottomButtons, &child->rightButtons}) {
                unsigned int* pos = list->GetHeadPosition();
                while (pos) {
                    auto* item = static_cast<VcToolItem*>(list->GetNext(pos));
                    out.insert(item->commandId);
                    if (const VcPaletteGroup* group = VgPaletteGroup(item->kind))
                        for (const auto& entry : group->items)
                            out.insert(entry.first);
                }
            }
        }
        child->CreateToolButtons(shown, 0);
    }
};

TEST_F(CommandReach, EveryCommandOfTheViewAndTheFramesHasAnEntryOrAReason) {
    ASSERT_TRUE(Start({Model("model.igs", "line -50 -30 -10 50 30 10\n")}));
    at::PumpUntil([this] { return !Children().empty(); });
    ASSERT_FALSE(Children().empty());
    VcChildFrame* child = Children().front();
    ASSERT_TRUE(child->view);

    std::set<unsigned> reached;
    AddResources(reached);
    AddButtons(child, reached);
    ASSERT_GT(reached.size(), 100u) << "the menus and bars were read";

    struct Table {
        const char* owner;
        const dvui::DvCommandTable* table;
    };
    const Table tables[] = {{"the view", &child->view->CommandTable()},
                            {"the child frame", &child->CommandTable()},
                            {"the main frame", &Frame()->CommandTable()},
                            {"the application", &app_->CommandTable()}};
    std::ostringstream unreached;
    int commands = 0;
    for (const Table& t : tables) {
        for (const auto& [first, last] : t.table->Commands()) {
            ++commands;
            bool found = false;
            for (unsigned id = first; id <= last && !found; ++id)
                found = reached.count(id) != 0;
            const char* why = t.table->WhyNoEntry(first);
            if (!found && !why)
                unreached << t.owner << ": " << first
                          << (first != last ? "-" + std::to_string(last) : "") << "\n";
            // A reason for a command that has an entry is out of date.
            if (found && why)
                unreached << t.owner << ": " << first << " has an entry but says: " << why << "\n";
        }
    }
    EXPECT_GT(commands, 100) << "the tables were read";
    EXPECT_EQ(unreached.str(), "") << "commands no menu, tool bar or context menu reaches";
}

} // namespace
