#include "ui/settings/SettingsText.h"

#include <cstdio>

#include "app/UIUtility.h"
#include "win32/codepage.h"

namespace {
// What the classic parser gives for text that is no address.
constexpr uint32_t kNoAddr = 0xFFFFFFFFu;
}  // namespace

std::wstring ShownAddrText(uint32_t dwIp) {
    const auto* b = reinterpret_cast<const unsigned char*>(&dwIp);
    if (dwIp == 0) return {};
    wchar_t buf[16];
    std::swprintf(buf, std::size(buf), L"%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return buf;
}

uint32_t TypedAddr(const std::wstring& text) {
    if (text.empty()) return 0;
    std::wstring norm = text;
    NormalizeIpText(norm);
    int parts[4] = {0, 0, 0, 0};
    if (std::swscanf(norm.c_str(), L"%d.%d.%d.%d", &parts[0], &parts[1], &parts[2], &parts[3]) != 4)
        return kNoAddr;
    uint32_t out = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&out);
    for (int i = 0; i < 4; ++i) {
        // A part outside a byte is no address, as for the classic parser.
        if (parts[i] < 0 || parts[i] > 255) return kNoAddr;
        bytes[i] = static_cast<unsigned char>(parts[i]);
    }
    return out;
}

std::string CutGbk(std::wstring_view text, size_t maxBytes) {
    std::string gbk = win32::WideToGbk(text);
    if (gbk.size() <= maxBytes) return gbk;
    size_t end = 0;
    while (end < gbk.size()) {
        // A byte from 0x81 up starts a two-byte character: with three of them and maxBytes 5, end
        // stops at 4.
        const size_t len = static_cast<unsigned char>(gbk[end]) >= 0x81 ? 2 : 1;
        if (end + len > maxBytes) break;
        end += len;
    }
    gbk.resize(end);
    return gbk;
}
