#include "dvtestkit/DataFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace dvtest {

namespace fs = std::filesystem;

fs::path DataDir() {
    return fs::path(DV_DATA_DIR);
}

fs::path DataPath(const std::string& relative) {
    return DataDir() / relative;
}

std::vector<std::string> DataFiles(const std::string& folder) {
    std::vector<std::string> files;
    const fs::path root = folder.empty() ? DataDir() : DataPath(folder);
    std::error_code ec;
    if (!fs::is_directory(root, ec))
        return files;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec))
            files.push_back(fs::relative(it->path(), DataDir()).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string Identifier(const std::string& text) {
    std::string name = text;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

void ExpectPathsCover(const std::string& folder, const std::vector<std::string>& paths) {
    const std::vector<std::string> files = DataFiles(folder);
    for (const std::string& f : files)
        EXPECT_NE(std::find(paths.begin(), paths.end(), f), paths.end())
            << f << " has no row in the table";
    for (const std::string& p : paths)
        EXPECT_NE(std::find(files.begin(), files.end(), p), files.end())
            << p << " has a row but is not in the data folder";
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<Damage> Damaged(const std::string& bytes, size_t count) {
    std::vector<Damage> out;
    const size_t n = bytes.size();
    std::vector<size_t> cuts = {0, 1};
    for (size_t i = 1; i <= count && n > 2; ++i)
        cuts.push_back(n * i / (count + 1));
    if (n > 1)
        cuts.push_back(n - 1);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (size_t cut : cuts)
        if (cut < n)
            out.push_back({"cut " + std::to_string(cut), bytes.substr(0, cut)});
    // Offsets spread over the file, the first bytes (where signatures and
    // headers lie) among them.
    std::vector<size_t> flips;
    for (size_t i = 0; i < count && n > 0; ++i)
        flips.push_back(i < count / 2 ? i * 7 % n : (n * (2 * i + 1)) / (2 * count) % n);
    std::sort(flips.begin(), flips.end());
    flips.erase(std::unique(flips.begin(), flips.end()), flips.end());
    for (size_t at : flips) {
        std::string b = bytes;
        b[at] = static_cast<char>(~static_cast<unsigned char>(b[at]));
        out.push_back({"flip " + std::to_string(at), b});
    }
    return out;
}

void ExpectCleanOnDamage(const fs::path& file, const std::function<int(const std::string&)>& load,
                         const std::function<void(const Damage&, int)>& check, size_t count) {
    const std::string bytes = ReadBytes(file);
    ASSERT_FALSE(bytes.empty()) << file << " is missing or empty";
    const fs::path dir = FreshDir("damaged");
    // The copy keeps the file's name, so detection by extension still finds
    // the reader.
    const fs::path copy = dir / file.filename();
    for (const Damage& d : Damaged(bytes, count)) {
        SCOPED_TRACE(file.filename().string() + ", " + d.label);
        WriteBytes(copy, d.bytes);
        const int status = load(copy.string());
        if (check)
            check(d, status);
    }
    fs::remove_all(dir);
}

fs::path FreshDir(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info ? std::string(info->test_suite_name()) + "-" + info->name() : "none";
    fs::path dir =
        fs::path(DV_TEST_TMP) / Identifier(test + "-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace dvtest
