// Every module of the application directory loads (all its symbols
// resolve); each plug-in of them exports every entry the plug-in contract
// names for the ids it serves, under the name the plug-in table gives them;
// no other module exports an entry of the contract, and none of the tests'
// own modules is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

// The module files of a folder ("libname.so"), by name.
std::vector<std::string> ModuleFiles(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        const std::string file = e.path().filename().string();
        if (file.size() > 6 && file.rfind("lib", 0) == 0 && file.ends_with(".so"))
            names.push_back(file.substr(3, file.size() - 6));
    }
    std::sort(names.begin(), names.end());
    return names;
}

const PluginModule* Declared(const std::string& name) {
    static const std::vector<PluginModule> modules = Modules();
    for (const PluginModule& m : modules)
        if (m.name == name)
            return &m;
    return nullptr;
}

class ApplicationModules : public ::testing::TestWithParam<std::string> {};

TEST_P(ApplicationModules, LoadsAndKeepsTheContract) {
    const std::string& name = GetParam();
    const std::string library = name + ".dll";
    dvp::DvModule module = dvp::LoadModule(library.c_str());
    ASSERT_NE(module, nullptr) << dvp::ModuleLoadError();
    const PluginModule* m = Declared(name);
    if (!m) {
        // A library of the program: it exports no entry of the contract.
        for (const VdPluginEntry& e : vdPluginEntries)
            EXPECT_EQ(dvp::ModuleSymbol(module, e.name), nullptr)
                << name << " exports " << e.name
                << " but is no plug-in: declare it as one, or build it as a test module";
        dvp::FreeModule(module);
        return;
    }

    std::set<std::string> named;
    for (const VdPluginEntry& e : vdPluginEntries) {
        if (!m->ids.count(e.pluginId))
            continue;
        named.insert(e.name);
        if (m->pending.count(e.name)) {
            EXPECT_EQ(dvp::ModuleSymbol(module, e.name), nullptr)
                << e.name << " is exported: it is no longer pending";
        } else {
            EXPECT_NE(dvp::ModuleSymbol(module, e.name), nullptr)
                << name << " does not export " << e.name;
        }
    }
    for (const std::string& e : m->pending) {
        EXPECT_TRUE(named.count(e)) << e << " is pending but no entry of the module's ids";
    }

    // A module of the plug-in table serves exactly the ids the table gives it.
    std::set<short> table = TableIds(library);
    if (!table.empty() && !m->ids.empty()) {
        EXPECT_EQ(m->ids, table) << "the ids declared for " << name << " differ from the table's";
    }
    dvp::FreeModule(module);
}

std::string ModuleName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

INSTANTIATE_TEST_SUITE_P(ApplicationDirectory, ApplicationModules,
                         ::testing::ValuesIn(ModuleFiles(DV_APP_DIR)), ModuleName);

// Every declared plug-in is built into the application directory, and no
// module of the tests is.
TEST(PluginModuleList, HoldsTheBuiltPluginsAndNoTestModule) {
    const std::vector<std::string> built = ModuleFiles(DV_APP_DIR);
    std::vector<std::string> names;
    for (const PluginModule& m : Modules()) {
        names.push_back(m.name);
        EXPECT_NE(std::find(built.begin(), built.end(), m.name), built.end())
            << m.name << " is not in the application directory " << DV_APP_DIR;
    }
    for (const char* known : {"textpack", "neutralis", "partcourier"})
        EXPECT_NE(std::find(names.begin(), names.end(), known), names.end()) << known;
    const std::vector<std::string> tests = ModuleFiles(DV_TEST_MODULE_DIR);
    EXPECT_FALSE(tests.empty()) << "no test module in " << DV_TEST_MODULE_DIR;
    for (const std::string& t : tests) {
        EXPECT_EQ(std::find(built.begin(), built.end(), t), built.end())
            << "the tests' module " << t << " is in the application directory";
        EXPECT_EQ(std::find(names.begin(), names.end(), t), names.end())
            << "the tests' module " << t << " is declared a plug-in";
    }
}

} // namespace
