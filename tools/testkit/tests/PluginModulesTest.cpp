// Every plug-in module the build puts into the application directory loads
// (all its symbols resolve) and exports every entry the plug-in contract
// names for the ids it serves, under the name the plug-in table gives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dvplatform/DvModule.h"

#include "corvane/VcLibrary.h"
#include "corvane/VcPluginContract.h"

namespace {

struct PluginModule {
    std::string name;
    std::set<short> ids;
    std::set<std::string> pending;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string p; std::getline(in, p, ',');)
        if (!p.empty())
            parts.push_back(p);
    return parts;
}

std::vector<PluginModule> Modules() {
    std::vector<PluginModule> modules;
    std::ifstream in(DV_PLUGIN_LIST);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        PluginModule m;
        std::string ids, pending;
        words >> m.name >> ids >> pending;
        for (const std::string& id : Split(ids.substr(ids.find('=') + 1)))
            m.ids.insert(static_cast<short>(std::stoi(id)));
        for (const std::string& e : Split(pending.substr(pending.find('=') + 1)))
            m.pending.insert(e);
        modules.push_back(m);
    }
    return modules;
}

// The ids the viewer's own plug-in table gives a library.
std::set<short> TableIds(const std::string& library) {
    VcLibrary table;
    std::set<short> ids;
    for (short id = 0; id < 256; ++id)
        if (VcDLL* dll = table.FindDLL(id); dll && dll->name && library == dll->name)
            ids.insert(id);
    return ids;
}

class PluginModules : public ::testing::TestWithParam<PluginModule> {};

TEST_P(PluginModules, LoadsAndExportsItsContract) {
    const PluginModule& m = GetParam();
    const std::string library = m.name + ".dll";
    ASSERT_FALSE(dvp::ResolveModuleName(library.c_str()).empty())
        << m.name << " is not in the application directory " << DV_APP_DIR;
    dvp::DvModule module = dvp::LoadModule(library.c_str());
    ASSERT_NE(module, nullptr) << dvp::ModuleLoadError();

    std::set<std::string> named;
    for (const VdPluginEntry& e : vdPluginEntries) {
        if (!m.ids.count(e.pluginId))
            continue;
        named.insert(e.name);
        if (m.pending.count(e.name)) {
            EXPECT_EQ(dvp::ModuleSymbol(module, e.name), nullptr)
                << e.name << " is exported: it is no longer pending";
        } else {
            EXPECT_NE(dvp::ModuleSymbol(module, e.name), nullptr)
                << m.name << " does not export " << e.name;
        }
    }
    for (const std::string& e : m.pending) {
        EXPECT_TRUE(named.count(e)) << e << " is pending but no entry of the module's ids";
    }

    // A module of the plug-in table serves exactly the ids the table gives it.
    std::set<short> table = TableIds(library);
    if (!table.empty() && !m.ids.empty()) {
        EXPECT_EQ(m.ids, table) << "the ids declared for " << m.name << " differ from the table's";
    }
    dvp::FreeModule(module);
}

std::string ModuleName(const ::testing::TestParamInfo<PluginModule>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(ApplicationDirectory, PluginModules, ::testing::ValuesIn(Modules()),
                         ModuleName);

TEST(PluginModuleList, HoldsTheBuiltPlugins) {
    std::vector<std::string> names;
    for (const PluginModule& m : Modules())
        names.push_back(m.name);
    for (const char* known : {"textpack", "dvtest_reader", "dvtest_contract"})
        EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
}

} // namespace
