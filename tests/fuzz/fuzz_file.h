// A file of the fuzz input for the targets that read files: in a folder of the target's own,
// removed when the process ends, in memory where the system has it.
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
        for (std::string pattern : {std::string("/dev/shm/zel-fuzz-") + tag + "-XXXXXX",
                                    std::string("/tmp/zel-fuzz-") + tag + "-XXXXXX"}) {
            if (mkdtemp(pattern.data()) != nullptr) {
                m_dir = pattern;
                m_path = m_dir + "/" + name;
                return;
            }
        }
        std::abort();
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
