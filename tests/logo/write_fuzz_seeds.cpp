// Writes the seed inputs of the logo fuzz target into a folder, one file each.
#include <cstdio>
#include <string>

#include "logo_fuzz_seeds.h"

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write-logo-fuzz-seeds FOLDER\n");
        return 2;
    }
    std::vector<std::string> seeds = logo_fuzz_seeds();
    for (size_t i = 0; i < seeds.size(); i++) {
        std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i);
        FILE *out = std::fopen(path.c_str(), "wb");
        if (!out || std::fwrite(seeds[i].data(), 1, seeds[i].size(), out) != seeds[i].size() ||
            std::fclose(out) != 0) {
            std::fprintf(stderr, "write-logo-fuzz-seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
