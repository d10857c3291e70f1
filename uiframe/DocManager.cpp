/*
 * Serves nodes and attribute values from XML documents: Load finds or parses the document, then
 * Walk follows the path from its root. The inherited map holds the documents as raw pointers,
 * which this manager owns and deletes.
 */
#include "uiframe/DocManager.h"

#include <vector>

#include "uiframe/ControlFunctions.h"

namespace AppFrame {

namespace {

// Walks the "/"-separated path from the root; empty pieces are skipped. Stops at the first
// missing step with an invalid node.
DuiLib::CMarkupNode Walk(DuiLib::CMarkup* doc, std::wstring_view path) {
    DuiLib::CMarkupNode node = doc->GetRoot();
    std::vector<std::wstring> pieces;
    // An empty path splits into one empty piece and so yields the root itself; "a//b" leads where
    // "a/b" does.
    SplitString(path, kPathSeparator, pieces);
    for (const std::wstring& piece : pieces) {
        if (piece.empty()) continue;
        if (!node.IsValid()) break;
        node = node.GetChild(piece);
    }
    return node;
}

}  // namespace

CDocManager::~CDocManager() {
    for (const auto& [name, doc] : Items()) delete doc;
    Clear();
}

DuiLib::CMarkup* CDocManager::Load(std::wstring_view file) {
    if (DuiLib::CMarkup* doc = Find(file)) return doc;
    // The unique_ptr frees the document when loading fails and gives it up only once the map holds
    // the pointer.
    auto doc = std::make_unique<DuiLib::CMarkup>();
    if (!doc->LoadFromFile(file, DuiLib::XMLFILE_ENCODING_UTF8) || !doc->IsValid()) return nullptr;
    Add(file, doc.get());
    return doc.release();
}

bool CDocManager::GetAttribute(std::wstring_view file, std::wstring_view attr, std::wstring& value,
                               std::wstring_view path) {
    DuiLib::CMarkup* doc = Load(file);
    if (doc == nullptr) return false;
    DuiLib::CMarkupNode node = Walk(doc, path);
    if (!node.IsValid()) return false;
    // From here value is overwritten even when the answer is false; the earlier exits leave it as
    // it was.
    value = node.GetAttributeValue(attr);
    return !value.empty();
}

DuiLib::CMarkupNode CDocManager::GetNode(std::wstring_view file, std::wstring_view path) {
    DuiLib::CMarkup* doc = Load(file);
    if (doc == nullptr) return DuiLib::CMarkupNode();
    return Walk(doc, path);
}

}  // namespace AppFrame
