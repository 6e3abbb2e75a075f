// Writes the fuzzers' seed corpora into the folder given: one subfolder per fuzzer kind, each
// with a few small, valid inputs that reach deep into its reader.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/fuzz/Seeds.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    ::mkdir(root.c_str(), 0755);
    int written = 0;
    for (const corvane::fuzz::Seed& seed : corvane::fuzz::AllSeeds()) {
        const std::string folder = root + "/" + seed.kind;
        ::mkdir(folder.c_str(), 0755);
        std::ofstream out(folder + "/" + seed.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), seed.name.c_str());
            return 1;
        }
        ++written;
    }
    std::printf("%d seeds written to %s\n", written, root.c_str());
    return 0;
}
