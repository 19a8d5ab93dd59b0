// Writes the seed inputs of the filer's fuzz target into a folder: the
// sample record set (every class and encoding), and the same without its
// class table's entries.
#include <cstdio>
#include <fstream>
#include <string>

#include "PnRecordSet.h"

namespace {

bool Save(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    {
        pntest::RecordModel m;
        m.model.ClassManager()->Init();
        pntest::RecordSet set = pntest::MakeSampleRecordSet(m);
        ok &= Save(dir + "/records.mdb", pntest::WriteRecordSet(m, set));
    }
    {
        pntest::RecordModel m;
        pntest::RecordSet set = pntest::MakeSampleRecordSet(m);
        ok &= Save(dir + "/no-class-table.mdb", pntest::WriteRecordSet(m, set));
    }
    if (!ok)
        std::fprintf(stderr, "%s: seeds not written\n", dir.c_str());
    return ok ? 0 : 1;
}
