// The CUPS backend of the file-writing printer driver (see TiffDriver.h).

#include "TiffDriver.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    std::vector<std::string> args(argv, argv + argc);
    return tiffdriver::RunBackend(args, stderr);
}
