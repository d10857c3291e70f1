// The nesting scan of the XML reader against the parser it guards. For any text the scan lets
// through, the document TinyXML itself builds from it (unguarded, walked without recursion)
// must nest no deeper than the reader's bound; a text the scan refuses is never parsed. Inputs
// are bounded at 16 KiB so that TinyXML cannot run away on a finding (a text of that size
// nests at most some 5,500 levels).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <tinyxml.h>

#include "protocol/tinyxmlwrapper.h"

namespace {

constexpr size_t kMaxInput = 16 * 1024;

int DeepestElement(const TiXmlNode* top) {
    int deepest = 0;
    std::vector<std::pair<const TiXmlNode*, int>> todo{{top, 0}};
    while (!todo.empty()) {
        auto [node, depth] = todo.back();
        todo.pop_back();
        for (const TiXmlElement* e = node->FirstChildElement(); e != nullptr;
             e = e->NextSiblingElement()) {
            deepest = std::max(deepest, depth + 1);
            todo.emplace_back(e, depth + 1);
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) return 0;
    // The text as the reader gets it: up to its first zero, followed by zeros as long as a
    // UTF-8 sequence can be (TinyXML steps over a cut sequence's end).
    std::string text(reinterpret_cast<const char*>(data),
                     strnlen(reinterpret_cast<const char*>(data), size));
    const bool refused = CTinyXMLWrapper::RefusesText(text.c_str());
    text.append(4, '\0');
    if (refused) return 0;
    TiXmlDocument plain;
    plain.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (DeepestElement(&plain) > CTinyXMLWrapper::kMaxLoadDepth) std::abort();
    // The reader's own load parses the same text.
    CTinyXMLWrapper doc;
    if (doc.Load(text.c_str()) != (plain.RootElement() != nullptr)) std::abort();
    return 0;
}
