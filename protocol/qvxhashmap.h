#pragma once
// CQvxHashMap: a chained hash table from the 32-bit hash of a name to a u32 value, used as the
// event name map of the catalogue. Only the hash is kept, not the name, so two names with the
// same hash would share one entry (QvxMsgInit refuses such a catalogue).
//
// The bucket array is created on the first insertion; nodes are allocated a block at a time,
// kept on a free list and released only with the map. Not thread-safe for writers: the map is
// filled once and then only read.

#include <cstdint>

class CQvxHashMap {
public:
    enum {
        HASH_65599 = 1,  // h = h * 65599 + c over the signed bytes of the name
        HASH_ELF = 2,    // the ELF hash, masked to 31 bits
    };

    CQvxHashMap() = default;
    ~CQvxHashMap();
    CQvxHashMap(const CQvxHashMap&) = delete;
    CQvxHashMap& operator=(const CQvxHashMap&) = delete;

    // Sets the bucket count; only before the first insertion (ignored afterwards or for 0).
    void InitHashTable(uint32_t buckets);
    // Sets how many nodes one allocation block holds (at least 1).
    void SetBlockSize(uint32_t nodes);

    // Enters or replaces the value for the name's hash. false when the name is missing, the
    // kind unknown or memory ran out (nothing stored).
    [[nodiscard]] bool SetAt(const char* name, uint32_t value, int kind);

    // 1 and the hash for a name and a kind of 1 or 2; 0 otherwise.
    [[nodiscard]] static int Hash(const char* name, uint32_t& hash, int kind);

    // The value of a key, inserting it with value 0 when absent; nullptr when memory ran out.
    [[nodiscard]] uint32_t* GetOrInsert(uint32_t hash);

    // true and the value when the key is present.
    bool Lookup(uint32_t hash, uint32_t& value) const;

    // Releases every node; the map is empty and keeps its bucket count.
    void RemoveAll();

    uint32_t GetCount() const { return m_dwCount; }
    uint32_t GetBucketCount() const { return m_dwBuckets; }
    // Number of keys in one bucket (0 for a bucket out of range).
    uint32_t GetBucketSize(uint32_t bucket) const;

private:
    struct CNode {
        CNode* pNext;
        uint32_t dwKey;
        uint32_t dwValue;
    };
    struct CBlock {
        CBlock* pNext;
        CNode* pNodes;
    };

    uint32_t BucketOf(uint32_t hash) const { return (hash >> 4) % m_dwBuckets; }
    CNode* Find(uint32_t hash) const;
    CNode* NewNode(uint32_t hash);

    CNode** m_ppBuckets = nullptr;  // created on the first insertion
    uint32_t m_dwBuckets = 17;
    uint32_t m_dwCount = 0;
    CNode* m_pFree = nullptr;
    CBlock* m_pBlocks = nullptr;
    uint32_t m_dwBlockSize = 10;
};
