/*
 * Serves memory blocks from one free list per size, backed by malloc. A request is rounded up to
 * the smallest class that fits and popped from that class's list, or taken from the heap if the
 * list is empty; the tag in the header then leads BexFreeMem back to the same list. A block that
 * was returned goes back to the heap only when Destroy runs. Each pool has its own mutex, so the
 * classes do not hold each other up, and the allocation counters are atomics outside these locks.
 */
#include "platform/bexmem.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/bexlog.h"
#include "platform/bextimer_private.h"

// The header in front of every payload. Its size keeps the payload 16-byte aligned.
struct alignas(16) TBexBlockHead {
    uint32_t tag;
    uint32_t freeMark;  // 1 while the block is on the free list
    TBexBlockHead* prev;
    TBexBlockHead* next;
};
// With 8-byte pointers the fields take 24 bytes and alignas rounds the struct up to 32, so a
// malloc result aligned to 16 gives a payload aligned to 16.
static_assert(sizeof(TBexBlockHead) % 16 == 0);

namespace {

TBexBlockHead* HeadOf(void* payload) {
    return static_cast<TBexBlockHead*>(payload) - 1;
}
void* PayloadOf(TBexBlockHead* head) {
    return head + 1;
}

std::atomic<uint32_t> g_allocCount{0};
std::atomic<uint32_t> g_freeCount{0};

// Entry i must belong to the pool of 64 << i bytes built in Classes, because BexFreeMem turns the
// tag it finds here into a pool index. The values must differ from one another and from the two
// timer tags, or a block would go back to a pool of another size.
constexpr uint32_t kClassTags[BEX_MEM_CLASS_NUM] = {
    0x1FFD1FFD, 0x2FFD2FFD, 0x3FFD3FFD, 0x4FFD4FFD, 0x5FFD5FFD, 0x6FFD6FFD, 0x7FFD7FFD,
    0x8FFD8FFD, 0x9FFD9FFD, 0xAFFDAFFD, 0xBFFDBFFD, 0xCFFDCFFD, 0xDFFDDFFD, 0xEFFDEFFD,
    0xFFFDFFFD, 0x1DDF1DDF, 0x2DDF2DDF, 0x3DDF3DDF, 0x4DDF4DDF, 0x5DDF5DDF};

// The pools live as long as the process; they are never destroyed, so a thread still running
// at exit never touches a destroyed pool.
CBexStack* const* Classes() {
    static CBexStack* const* classes = [] {
        auto** c = new CBexStack*[BEX_MEM_CLASS_NUM];
        // Sizes double with the index: 0 gives 64 bytes, 4 gives 1024 and 19 gives 33554432, which
        // equals BEX_MEM_MAX_BLOCK.
        for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i)
            c[i] = new CBexStack(64u << i, kClassTags[i]);
        return c;
    }();
    return classes;
}

}  // namespace

void* CBexStack::GetStack() {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_top == nullptr) {
        auto* head =
            static_cast<TBexBlockHead*>(std::malloc(sizeof(TBexBlockHead) + m_payloadSize));
        if (head == nullptr) {
            BexLog(1, "GetStack() malloc failure\n");
            return nullptr;
        }
        head->tag = m_tag;
        head->freeMark = 0;
        head->prev = head->next = nullptr;
        // Only a block fresh from the heap is cleared. One popped from the free list keeps the
        // bytes of its last use, so callers must set every field they read.
        std::memset(PayloadOf(head), 0, m_payloadSize);
        ++m_totalCount;
        return PayloadOf(head);
    }
    TBexBlockHead* top = m_top;
    if (top->tag != m_tag) {
        // The top is damaged: keep what is sound from the bottom upwards and fail this request.
        uint32_t sound = 0;
        TBexBlockHead* newTop = nullptr;
        for (TBexBlockHead* b = m_bottom; b != nullptr && b->tag == m_tag; b = b->prev) {
            ++sound;
            newTop = b;
            if (b->prev == nullptr || b->prev == top) break;
        }
        if (newTop == nullptr) {
            m_top = m_bottom = nullptr;
        } else {
            m_top = newTop;
            newTop->next = nullptr;
        }
        m_freeCount = sound;
        BexLog(1, "GetStack() TopNode's header.flag is illegal\n");
        return nullptr;
    }
    // The free list is a stack: `next` points down towards the bottom, `prev` up.
    m_top = top->next;
    // Both ends must become null together when the last block leaves, because ReturnStack sets
    // m_bottom only if it is null.
    if (m_top != nullptr)
        m_top->prev = nullptr;
    else
        m_bottom = nullptr;
    top->next = top->prev = nullptr;
    top->freeMark = 0;
    --m_freeCount;
    return PayloadOf(top);
}

void CBexStack::ReturnStack(void* payload) {
    if (payload == nullptr) return;
    TBexBlockHead* head = HeadOf(payload);
    std::lock_guard<std::mutex> g(m_lock);
    if (head->tag != m_tag) {
        BexLog(1, "ReturnStack() header.flag is illegal\n");
        return;
    }
    // GetStack clears freeMark when it hands the block out. Linking a block twice would make the
    // list loop and give the same block to two owners.
    if (head->freeMark == 1) return;  // a second free of the same block
    head->freeMark = 1;
    head->prev = nullptr;
    head->next = m_top;
    if (m_top != nullptr) m_top->prev = head;
    m_top = head;
    if (m_bottom == nullptr) m_bottom = head;
    ++m_freeCount;
}

int CBexStack::CreateStack(uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        auto* head =
            static_cast<TBexBlockHead*>(std::malloc(sizeof(TBexBlockHead) + m_payloadSize));
        if (head == nullptr) {
            BexLog(1, "CBexStack::CreateStack malloc error!\n");
            // Gives up all free blocks of the pool, not just those added by this call.
            Destroy();
            return 0;
        }
        head->tag = m_tag;
        head->freeMark = 0;
        head->prev = head->next = nullptr;
        std::memset(PayloadOf(head), 0, m_payloadSize);
        {
            std::lock_guard<std::mutex> g(m_lock);
            ++m_totalCount;
        }
        // The block enters the list the same way as a used one, which also raises m_freeCount. The
        // lock above must be released by now, because ReturnStack takes it.
        ReturnStack(PayloadOf(head));
    }
    return 1;
}

void CBexStack::Destroy() {
    std::lock_guard<std::mutex> g(m_lock);
    TBexBlockHead* b = m_top;
    while (b != nullptr && b->tag == m_tag) {
        TBexBlockHead* next = b->next;
        std::free(b);
        b = next;
    }
    m_top = m_bottom = nullptr;
    m_freeCount = 0;
    m_totalCount = 0;
}

uint32_t CBexStack::FreeCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_freeCount;
}

uint32_t CBexStack::TotalCount() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_totalCount;
}

CBexStack& BexMemClass(uint32_t index) {
    // An index past the last class falls back to the 64-byte class instead of reading beyond the
    // table.
    return *Classes()[index < BEX_MEM_CLASS_NUM ? index : 0];
}

CBexStack* BexMemClassFor(uint32_t length) {
    if (length > BEX_MEM_MAX_BLOCK) return nullptr;
    // Sizes rise with i, so the first fit is the smallest: 100 bytes passes over the 64-byte class
    // and takes 128, and 0 bytes takes 64.
    for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i)
        if (Classes()[i]->PayloadSize() >= length) return Classes()[i];
    return nullptr;
}

CBexStack& BexTimerStack() {
    static auto* s = new CBexStack(sizeof(TmBlk), BEX_TAG_TIMER);
    return *s;
}

CBexStack& BexTimerInfoStack() {
    static auto* s = new CBexStack(sizeof(TInstTimerInfo), BEX_TAG_TIMERINFO);
    return *s;
}

void* BexAllocMem(uint32_t length) {
    CBexStack* pool = BexMemClassFor(length);
    if (pool == nullptr) return nullptr;
    void* p = pool->GetStack();
    if (p != nullptr) ++g_allocCount;
    return p;
}

int BexFreeMem(void* payload) {
    if (payload == nullptr) return 0;
    // The header is read before anything is checked, so payload must be a pool block. Timer blocks
    // carry tags that are not in kClassTags and have to go back through ReturnStack of their own
    // pool.
    uint32_t tag = HeadOf(payload)->tag;
    for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i) {
        if (kClassTags[i] == tag) {
            Classes()[i]->ReturnStack(payload);
            ++g_freeCount;
            return 0;
        }
    }
    BexTrcPrintf(1, 1, "MemError : BexFreeMem Find no stack !");
    return 0;
}

uint32_t BexMemTagOf(const void* payload) {
    return (static_cast<const TBexBlockHead*>(payload) - 1)->tag;
}
uint32_t BexMemAllocCount() {
    return g_allocCount.load();
}
uint32_t BexMemFreeCount() {
    return g_freeCount.load();
}

void BexMemPrepare() {
    // A count of 0 allocates no block; the calls make the function-local statics construct the
    // pools now and not at the first request.
    for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i) Classes()[i]->CreateStack(0);
    BexTimerStack().CreateStack(0);
    BexTimerInfoStack().CreateStack(0);
}

void BexMemRelease() {
    for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i) Classes()[i]->Destroy();
    BexTimerStack().Destroy();
    BexTimerInfoStack().Destroy();
}

void BexMemShow() {
    static const char* const kLabels[BEX_MEM_CLASS_NUM] = {
        "64BYTE", "128BYTE", "256BYTE", "512BYTE", "1KBYTE",   "2KBYTE",   "4KBYTE",
        "8KBYTE", "16KBYTE", "32KBYTE", "64KBYTE", "128KBYTE", "256KBYTE", "512KBYTE",
        "1MBYTE", "2MBYTE",  "4MBYTE",  "8MBYTE",  "16MBYTE",  "32MBYTE"};
    BexPrintf(1, 0, "Bex System Stack Info\n");
    BexPrintf(1, 0, "  TimerStackNum Free %d, Total %d\n", BexTimerStack().FreeCount(),
              BexTimerStack().TotalCount());
    BexPrintf(1, 0, "  InstTimeStackNum Free %d, Total %d\n", BexTimerInfoStack().FreeCount(),
              BexTimerInfoStack().TotalCount());
    BexPrintf(1, 0, "Bex: call <BexAllocMem> times %d <BexFreeMem> times %d\n", g_allocCount.load(),
              g_freeCount.load());
    for (uint32_t i = 0; i < BEX_MEM_CLASS_NUM; ++i)
        BexPrintf(1, 0, "  %sStackNum Free %d, Total %d\n", kLabels[i], Classes()[i]->FreeCount(),
                  Classes()[i]->TotalCount());
}
