/*
 * Runs a task that takes pointers from its own mailbox. Start makes the mailbox before the task,
 * so that the entry finds it, and closes it again if the task cannot be created. Stop queues an
 * end item, waits for the task to end and then drains and closes the mailbox.
 */
#include "platform/bex_private.h"
#include "platform/bexmem.h"
#include "platform/bexverify.h"

bool TBexMailboxTask::Start(const char* mailboxName, uint32_t depth, BexTaskEntry entry,
                            const char* taskName, uint8_t priority, uint32_t stackSize) {
    if (!BexCreateMailbox(mailboxName, depth, sizeof(void*), &mailbox, &mailbox)) return false;
    task = BexTaskCreate(entry, taskName, priority, stackSize, nullptr, 0, &taskId);
    if (task == nullptr) {
        BexCloseMailbox(mailbox, mailbox);
        mailbox = nullptr;
        return false;
    }
    // Task names are the platform's own constants, all shorter than the registry's limit.
    ZEL_VERIFY(BexTaskRegist(task, taskId, taskName));
    return true;
}

bool TBexMailboxTask::Stop(void* endItem, uint32_t waitMs) {
    if (mailbox == nullptr || !BexSndMsg(mailbox, &endItem, sizeof(endItem), 2000)) {
        BexFreeMem(endItem);
        return false;
    }
    // On a timeout the mailbox and the task handle stay as they are, since the task may still be
    // reading.
    if (!BexTaskWait(task, waitMs)) return false;
    BexTaskUnRegist(taskId);
    BexTaskClose(task);
    task = nullptr;
    void* left = nullptr;
    uint32_t got = 0;
    while (BexMBAvailMsgs(mailbox, sizeof(left)) > 0 &&
           BexRcvMsg(mailbox, 0, &left, sizeof(left), &got))
        BexFreeMem(left);
    BexCloseMailbox(mailbox, mailbox);
    mailbox = nullptr;
    return true;
}
