#include <cstdio>
#include <cstring>

static int Usage() {
    std::fprintf(stderr, "usage: dvhost type FILE\n");
    return 2;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return Usage();
    return Usage();
}
