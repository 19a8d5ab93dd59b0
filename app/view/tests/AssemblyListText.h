#pragma once
// The assembly list the view writes for two documents: the first hidden,
// the second green and moved by (5, 6, 7.5) with its first matrix entry
// nearly 0. The view's tests check that the view writes it, the program's
// that it opens again as it was.
#include <string>

namespace at {

inline std::string TwoDocumentAssemblyList(const std::string& a, const std::string& b) {
    return "ASSEMBLY_FILE VER 4.0\n[FILE]\n" + a +
           "\n0 0 0\n1.000000 0.000000 0.000000 0.000000\n0.000000 1.000000 0.000000 0.000000\n"
           "0.000000 0.000000 1.000000 0.000000\n0.000000 0.000000 0.000000 1.000000\n[FILE]\n" +
           b +
           "\n1 0 -16711936\n0.000000 0.000000 0.000000 0.000000\n0.000000 1.000000 0.000000 "
           "0.000000\n0.000000 0.000000 1.000000 0.000000\n5.000000 6.000000 7.500000 1.000000\n";
}

} // namespace at
