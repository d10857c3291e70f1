// Replays a fuzz target's corpus (seeds and every input that once found a fault) through
// the target's entry function as one plain test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(Corpus, EveryInputRunsClean) {
    namespace fs = std::filesystem;
    std::vector<fs::path> inputs;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(ZEL_FUZZ_CORPUS)) {
        if (e.is_regular_file()) inputs.push_back(e.path());
    }
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no corpus in " << ZEL_FUZZ_CORPUS;
    for (const fs::path& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        // Named before it runs: a crash ends the process and its log then names the input.
        std::fprintf(stderr, "input %s (%zu bytes)\n", path.c_str(), bytes.size());
        EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0) << path;
    }
}
