// A file of the fuzz input for the targets that read files: in a folder of the target's own in
// the temporary folder (TMPDIR: the test runner gives each run one of its own), removed when the
// process ends.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

class CFuzzFile {
public:
    CFuzzFile(const char* tag, const char* name) {
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) /
                               (std::string("zel-fuzz-") + tag + "-XXXXXX"))
                                  .string();
        if (error || mkdtemp(pattern.data()) == nullptr) std::abort();
        m_dir = pattern;
        m_path = m_dir + "/" + name;
    }
    ~CFuzzFile() { std::filesystem::remove_all(m_dir); }
    const std::string& Path() const { return m_path; }
    // Replaces the file's content with the input.
    void Write(const uint8_t* data, size_t size) const {
        std::FILE* out = std::fopen(m_path.c_str(), "wb");
        if (out == nullptr || std::fwrite(data, 1, size, out) != size || std::fclose(out) != 0)
            std::abort();
    }

private:
    std::string m_dir, m_path;
};
