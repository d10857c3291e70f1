// Things other than a regular file, made at a path for a writer to meet: a character device
// (the numbers of /dev/null, made in the test's own folder, never in the machine's /dev), a
// link to a file, a link to nothing and a folder. A writer must refuse them and leave each as
// it was; Intact tells whether it did.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>
#include <string>

namespace testcommon {

enum class NotAFile { kDevice, kLinkToFile, kDanglingLink, kFolder };

inline const char* NameOf(NotAFile kind) {
    switch (kind) {
        case NotAFile::kDevice:
            return "Device";
        case NotAFile::kLinkToFile:
            return "LinkToFile";
        case NotAFile::kDanglingLink:
            return "DanglingLink";
        case NotAFile::kFolder:
            return "Folder";
    }
    return "?";
}
inline void PrintTo(NotAFile kind, std::ostream* os) {
    *os << NameOf(kind);
}

// The cases of a table over them:
//   INSTANTIATE_TEST_SUITE_P(Table, X, ::testing::ValuesIn(kNotAFiles), NotAFileCaseName);
inline std::string NotAFileCaseName(const ::testing::TestParamInfo<NotAFile>& info) {
    return NameOf(info.param);
}

constexpr NotAFile kNotAFiles[] = {NotAFile::kDevice, NotAFile::kLinkToFile,
                                   NotAFile::kDanglingLink, NotAFile::kFolder};

// What a link points at, or what a folder holds: path + ".target", path + "/inside".
inline std::string NotAFileTarget(const std::string& path) {
    return path + ".target";
}

inline std::string ContentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Makes the thing at path; "" when it is there, else why not (a device needs the right to
// make one, which a test run without it lacks: the test skips then).
inline std::string MakeNotAFile(NotAFile kind, const std::string& path) {
    int rc = 0;
    switch (kind) {
        case NotAFile::kDevice:
            rc = mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3));
            break;
        case NotAFile::kLinkToFile:
            std::ofstream(NotAFileTarget(path), std::ios::binary) << "kept";
            rc = symlink(NotAFileTarget(path).c_str(), path.c_str());
            break;
        case NotAFile::kDanglingLink:
            rc = symlink(NotAFileTarget(path).c_str(), path.c_str());
            break;
        case NotAFile::kFolder:
            rc = mkdir(path.c_str(), 0700);
            if (rc == 0) std::ofstream(path + "/inside", std::ios::binary) << "kept";
            break;
    }
    return rc == 0 ? std::string() : std::string(NameOf(kind)) + ": " + std::strerror(errno);
}

// True when path still is what MakeNotAFile made there, and what it pointed at or held is
// unchanged (a link to nothing still points at nothing).
inline bool NotAFileIntact(NotAFile kind, const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return false;
    char link[4096];
    ssize_t n = 0;
    switch (kind) {
        case NotAFile::kDevice:
            return S_ISCHR(st.st_mode) && st.st_rdev == makedev(1, 3);
        case NotAFile::kLinkToFile:
        case NotAFile::kDanglingLink:
            n = readlink(path.c_str(), link, sizeof link);
            if (!S_ISLNK(st.st_mode) || n <= 0 ||
                std::string(link, static_cast<size_t>(n)) != NotAFileTarget(path))
                return false;
            return kind == NotAFile::kLinkToFile
                       ? ContentOf(NotAFileTarget(path)) == "kept"
                       : lstat(NotAFileTarget(path).c_str(), &st) != 0 && errno == ENOENT;
        case NotAFile::kFolder: {
            if (!S_ISDIR(st.st_mode) || ContentOf(path + "/inside") != "kept") return false;
            size_t entries = 0;
            for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path))
                ++entries;
            return entries == 1;
        }
    }
    return false;
}

// The names in a folder: a writer that was refused leaves nothing of its own there.
inline std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// The names MakeNotAFile put in the folder of path.
inline std::set<std::string> NamesOfNotAFile(NotAFile kind, const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (kind == NotAFile::kLinkToFile) return {name, name + ".target"};
    return {name};
}

}  // namespace testcommon
