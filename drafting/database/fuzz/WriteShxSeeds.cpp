// Writes the seed fonts of the SHX fuzz target into the folder named on the
// command line: the test fonts of the three kinds, compiled from their
// shape sources.
#include <fstream>
#include <string>

#include "PnShxSource.h"

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    const std::pair<const char*, std::string> seeds[] = {
        {"latin.shx", pntest::LatinShxSource()},
        {"big.shx", pntest::BigShxSource()},
        {"uni.shx", "*UNIFONT,6,uni\n10,2,2,0,0,0\n*0B0A2,3,b\n0x10,0\n*00041,6,a\n"
                    "7,041,5,0x20,6,0\n"},
        {"subshapes.shx", "*0,4,sub\n10,2,2,0\n*65,5,A\n7,66,0x10,0\n*66,9,B\n"
                          "13,(2,2,30),(1,-3,-90),(0,0),11,1,2,0,3,021,0\n"},
    };
    for (const auto& [name, source] : seeds) {
        std::ofstream out(folder + "/" + name, std::ios::binary);
        out << pntest::CompileShx(source);
        if (!out)
            return 1;
    }
    return 0;
}
