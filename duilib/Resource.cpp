#include "duilib/Resource.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "duilib/UIUtils.h"

namespace DuiLib {

namespace {
// Written at start-up, read by the UI thread afterwards.
std::string g_resourcePath;
std::wstring g_resourceZip;
}  // namespace

void CResource::SetResourcePath(std::wstring_view path) {
    g_resourcePath = NormalizePath(path);
    if (!g_resourcePath.empty() && g_resourcePath.back() != '/') g_resourcePath += '/';
}

std::wstring CResource::GetResourcePath() {
    return Utf8ToWide(g_resourcePath);
}

// NOTE: skins are read from the folder; an archive name is remembered for callers that
// ask for it, but no archive reader exists on this platform.
void CResource::SetResourceZip(std::wstring_view name) {
    g_resourceZip = std::wstring(name);
}
std::wstring CResource::GetResourceZip() {
    return g_resourceZip;
}

std::string CResource::Resolve(std::wstring_view name) {
    std::string path = NormalizePath(name);
    if (!path.empty() && path.front() == '/') return path;
    return g_resourcePath + path;
}

uint64_t CResource::FileSize(std::wstring_view name) {
    std::error_code ec;
    const uintmax_t n = std::filesystem::file_size(Resolve(name), ec);
    return ec ? 0 : static_cast<uint64_t>(n);
}

bool CResource::ReadFile(std::wstring_view name, std::vector<unsigned char>& bytes) {
    std::ifstream in(Resolve(name), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace DuiLib
