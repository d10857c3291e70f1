/*
 * Stores u32 values under 32-bit name hashes in a fixed number of chained buckets. SetAt hashes
 * the name and writes through the slot that GetOrInsert finds or creates, while Lookup takes a
 * ready hash, so both sides must use the same hash kind. The blocks own the nodes; chains and free
 * list only link them.
 */
#include "protocol/qvxhashmap.h"

#include <cstdio>
#include <new>

CQvxHashMap::~CQvxHashMap() {
    RemoveAll();
}

// The count is fixed while the bucket array exists: BucketOf divides by it, so a change would send
// searches to the wrong chains, and 0 would divide by zero.
void CQvxHashMap::InitHashTable(uint32_t buckets) {
    if (m_ppBuckets == nullptr && buckets > 0) m_dwBuckets = buckets;
}

void CQvxHashMap::SetBlockSize(uint32_t nodes) {
    m_dwBlockSize = nodes > 0 ? nodes : 1;
}

int CQvxHashMap::Hash(const char* name, uint32_t& hash, int kind) {
    if (name == nullptr) {
        std::fputs("Hash NULL string, error!\n", stdout);
        return 0;
    }
    uint32_t h = 0;
    if (kind == HASH_65599) {
        // Arithmetic wraps at 32 bits. "AB" gives 65 * 65599 + 66 = 4264001; a byte of 0xFF counts
        // as -1.
        for (const char* p = name; *p != '\0'; ++p)
            h = h * 65599u +
                static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    } else if (kind == HASH_ELF) {
        for (const char* p = name; *p != '\0'; ++p) {
            h = (h << 4) +
                static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
            // The top four bits are folded into bits 4 to 7 and then cleared, so the next shift by
            // 4 pushes nothing out.
            const uint32_t g = h & 0xF0000000u;
            if (g != 0) h = (h ^ (g >> 24)) & ~g;
        }
        h &= 0x7FFFFFFFu;
    } else {
        return 0;
    }
    hash = h;
    return 1;
}

bool CQvxHashMap::SetAt(const char* name, uint32_t value, int kind) {
    uint32_t h = 0;
    if (!Hash(name, h, kind)) {
        std::fputs("SetAt::Hash error!\n", stdout);
        return false;
    }
    uint32_t* slot = GetOrInsert(h);
    if (slot == nullptr) return false;
    *slot = value;
    return true;
}

CQvxHashMap::CNode* CQvxHashMap::Find(uint32_t hash) const {
    if (m_ppBuckets == nullptr) return nullptr;
    for (CNode* node = m_ppBuckets[BucketOf(hash)]; node != nullptr; node = node->pNext) {
        if (node->dwKey == hash) return node;
    }
    return nullptr;
}

CQvxHashMap::CNode* CQvxHashMap::NewNode(uint32_t hash) {
    if (m_ppBuckets == nullptr) {
        m_ppBuckets = new (std::nothrow) CNode*[m_dwBuckets]();
        if (m_ppBuckets == nullptr) return nullptr;
    }
    if (m_pFree == nullptr) {
        // cppcheck-suppress unreadVariable ; read below (cppcheck loses it in the braces)
        auto* block = new (std::nothrow) CBlock{m_pBlocks, new (std::nothrow) CNode[m_dwBlockSize]};
        if (block == nullptr || block->pNodes == nullptr) {
            delete block;
            return nullptr;
        }
        m_pBlocks = block;
        for (uint32_t i = 0; i < m_dwBlockSize; ++i) {
            block->pNodes[i].pNext = m_pFree;
            m_pFree = &block->pNodes[i];
        }
    }
    CNode* node = m_pFree;
    m_pFree = node->pNext;
    ++m_dwCount;
    node->dwKey = hash;
    node->dwValue = 0;
    // The low four bits of the key do not affect the bucket: with 17 buckets, key 0x123 gives 18 %
    // 17 = 1.
    CNode*& head = m_ppBuckets[BucketOf(hash)];
    node->pNext = head;
    head = node;
    return node;
}

// The returned pointer stays valid until RemoveAll, since nodes never move.
uint32_t* CQvxHashMap::GetOrInsert(uint32_t hash) {
    CNode* node = Find(hash);
    if (node == nullptr) node = NewNode(hash);
    return node != nullptr ? &node->dwValue : nullptr;
}

bool CQvxHashMap::Lookup(uint32_t hash, uint32_t& value) const {
    const CNode* node = Find(hash);
    if (node == nullptr) return false;
    value = node->dwValue;
    return true;
}

// Nodes are freed with their blocks, so no chain is walked. The free list points into those blocks
// and must be dropped with them.
void CQvxHashMap::RemoveAll() {
    delete[] m_ppBuckets;
    m_ppBuckets = nullptr;
    while (m_pBlocks != nullptr) {
        CBlock* next = m_pBlocks->pNext;
        delete[] m_pBlocks->pNodes;
        delete m_pBlocks;
        m_pBlocks = next;
    }
    m_pFree = nullptr;
    m_dwCount = 0;
}

uint32_t CQvxHashMap::GetBucketSize(uint32_t bucket) const {
    uint32_t n = 0;
    if (m_ppBuckets != nullptr && bucket < m_dwBuckets) {
        for (const CNode* node = m_ppBuckets[bucket]; node != nullptr; node = node->pNext) ++n;
    }
    return n;
}
