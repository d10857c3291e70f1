/*
 * Finds the uid behind the far end of a TCP connection by searching the kernel's socket table as
 * text. GetTcpPeerOwner reads the whole table and hands it to FindTcpPeerOwner, which splits each
 * line into fields, parses both endpoints and compares them crosswise with the caller's.
 */
#include "win32/sockowner.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace win32 {

namespace {

bool ParseHex(std::string_view text, uint32_t& out) {
    // Eight digits are the most a uint32_t holds.
    if (text.empty() || text.size() > 8) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
    // Trailing characters that are not hex digits fail the whole text.
    return ec == std::errc() && end == text.data() + text.size();
}

// "0100007F:EDD8": the address as the kernel prints its 32-bit memory word, then the port.
bool ParseEndpoint(std::string_view text, TcpEndpoint& out) {
    std::size_t colon = text.find(':');
    // Also turns away text with no colon and addresses of any other length.
    if (colon != 8) return false;
    uint32_t ip = 0;
    uint32_t port = 0;
    // The port may parse as up to 32 bits, so its range is checked before the narrowing; EDD8
    // becomes 60888.
    if (!ParseHex(text.substr(0, 8), ip) || !ParseHex(text.substr(9), port) || port > 0xFFFF)
        return false;
    out = TcpEndpoint{ip, static_cast<uint16_t>(port)};
    return true;
}

// Runs of blanks count as one separator. The views point into line, so its text must outlive them.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) fields.push_back(line.substr(start, i - start));
    }
    return fields;
}

}  // namespace

std::optional<uint32_t> FindTcpPeerOwner(std::string_view table, TcpEndpoint self,
                                         TcpEndpoint peer) {
    std::size_t pos = table.find('\n');  // the heading line
    while (pos != std::string_view::npos && pos < table.size()) {
        std::size_t next = table.find('\n', pos + 1);
        std::string_view line = table.substr(
            pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
        // Advance before the checks, since each continue below relies on it to reach the next
        // line.
        pos = next;
        // sl local rem st tx:rx tr:when retrnsmt uid ...
        std::vector<std::string_view> f = Fields(line);
        if (f.size() < 8) continue;
        TcpEndpoint local{};
        TcpEndpoint remote{};
        if (!ParseEndpoint(f[1], local) || !ParseEndpoint(f[2], remote)) continue;
        if (local.ip != peer.ip || local.port != peer.port || remote.ip != self.ip ||
            remote.port != self.port)
            continue;
        uint32_t uid = 0;
        auto [end, ec] = std::from_chars(f[7].data(), f[7].data() + f[7].size(), uid, 10);
        // The matching line settles the search, so a bad uid here ends it with nothing.
        if (ec != std::errc() || end != f[7].data() + f[7].size()) return std::nullopt;
        return uid;
    }
    return std::nullopt;
}

std::optional<uint32_t> GetTcpPeerOwner(TcpEndpoint self, TcpEndpoint peer) {
    std::ifstream in("/proc/net/tcp");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // The temporary string lives until the call returns, and the result holds no view into it.
    return FindTcpPeerOwner(text.str(), self, peer);
}

uint32_t GetCurrentUserId() {
    return static_cast<uint32_t>(::getuid());
}

}  // namespace win32
