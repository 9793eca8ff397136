// The fuzz target's check with the compiler of this tree (and its sanitizers): the seeds, then
// inputs from a seeded generator, mutated from the seeds as the fuzzer would.
#include <gtest/gtest.h>

#include <random>

#include "logo_fuzz.h"
#include "logo_fuzz_seeds.h"

namespace {

TEST(fuzz_replay, seeds) {
    for (const std::string &seed : logo_fuzz_seeds())
        EXPECT_EQ(logo_fuzz_check((const uint8_t *)seed.data(), seed.size()), "")
            << "seed of " << seed.size() << " bytes, select " << +(uint8_t)seed[0];
}

TEST(fuzz_replay, seeded_mutations) {
    std::vector<std::string> seeds = logo_fuzz_seeds();
    std::mt19937 random(7);
    for (int i = 0; i < 300; i++) {
        std::string in = seeds[random() % seeds.size()];
        int changes = 1 + (int)(random() % 8);
        for (int c = 0; c < changes; c++) {
            size_t at = random() % in.size();
            switch (random() % 4) {
            case 0:
                in[at] = (char)random();
                break;
            case 1:
                in.insert(at, 1 + random() % 16, (char)random());
                break;
            case 2:
                in.erase(at, std::min<size_t>(in.size() - 1, 1 + random() % 16));
                break;
            default:
                in[0] = (char)random();
                break;
            }
        }
        ASSERT_EQ(logo_fuzz_check((const uint8_t *)in.data(), in.size()), "") << "input " << i;
    }
}

} // namespace
