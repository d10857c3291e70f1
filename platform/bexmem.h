// Memory pools: every block the platform hands between tasks comes from a size-class pool
// and goes back to it. A freed block is kept on its class's free list and serves the next
// request of that class; the system heap is used only when a free list is empty. Each block
// carries a header with its class tag, so that one free operation finds the right pool and
// detects foreign pointers and double frees.
#pragma once

#include <cstdint>
#include <mutex>

struct TBexBlockHead;

class CBexStack {
public:
    CBexStack(uint32_t payloadSize, uint32_t tag) : m_payloadSize(payloadSize), m_tag(tag) {}
    ~CBexStack() { Destroy(); }
    CBexStack(const CBexStack&) = delete;
    CBexStack& operator=(const CBexStack&) = delete;

    void* GetStack();
    void ReturnStack(void* payload);
    int CreateStack(uint32_t count);
    void Destroy();  // frees the blocks on the free list; blocks in use are left alone

    uint32_t FreeCount() const;
    uint32_t TotalCount() const;
    uint32_t PayloadSize() const { return m_payloadSize; }
    uint32_t Tag() const { return m_tag; }

private:
    mutable std::mutex m_lock;
    uint32_t m_freeCount = 0;   // guarded by m_lock
    uint32_t m_totalCount = 0;  // guarded by m_lock
    const uint32_t m_payloadSize;
    const uint32_t m_tag;
    TBexBlockHead* m_top = nullptr;     // guarded by m_lock
    TBexBlockHead* m_bottom = nullptr;  // guarded by m_lock
};

constexpr uint32_t BEX_MEM_MAX_BLOCK = 33554432;  // 32 MB
constexpr uint32_t BEX_TAG_TIMER = 0xAEEFAEEF;
constexpr uint32_t BEX_TAG_TIMERINFO = 0xDEEFDEEF;
constexpr uint32_t BEX_MEM_CLASS_NUM = 20;  // the general classes, 64 B .. 32 MB

void* BexAllocMem(uint32_t length);
int BexFreeMem(void* payload);
void BexMemShow();
void BexMemPrepare();  // every pool with no blocks (start-up)
void BexMemRelease();  // frees the free blocks of every pool (shut-down)

// The general class that serves length (null above 32 MB), and the class of index 0..19.
CBexStack* BexMemClassFor(uint32_t length);
CBexStack& BexMemClass(uint32_t index);
// The pools of timer blocks and timer-info entries; their payload sizes are those records' sizes.
CBexStack& BexTimerStack();
CBexStack& BexTimerInfoStack();
// The tag in the header of a block (for checks and tests).
uint32_t BexMemTagOf(const void* payload);
uint32_t BexMemAllocCount();
uint32_t BexMemFreeCount();
