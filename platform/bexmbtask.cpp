#include <errno.h>
#include <sys/socket.h>

#include "platform/bex_private.h"
#include "platform/bexmem.h"

bool TBexMailboxTask::Start(const char* mailboxName, uint32_t depth, BexTaskEntry entry,
                            const char* taskName, uint8_t priority, uint32_t stackSize) {
    if (!BexCreateMailbox(mailboxName, depth, sizeof(void*), &mailbox, &mailbox)) return false;
    task = BexTaskCreate(entry, taskName, priority, stackSize, nullptr, 0, &taskId);
    if (task == nullptr) {
        BexCloseMailbox(mailbox, mailbox);
        mailbox = nullptr;
        return false;
    }
    BexTaskRegist(task, taskId, taskName);
    return true;
}

bool TBexMailboxTask::Stop(void* endItem, uint32_t waitMs) {
    if (mailbox == nullptr || !BexSndMsg(mailbox, &endItem, sizeof(endItem), 2000)) {
        BexFreeMem(endItem);
        return false;
    }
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

int BexSendAll(SOCKHANDLE sock, const void* data, uint32_t length, int* lastError) {
    if (lastError != nullptr) *lastError = 0;
    if (sock == INVALID_SOCKET || (data == nullptr && length != 0)) return 0;
    const auto* p = static_cast<const uint8_t*>(data);
    int attempts = 0;
    while (length > 0) {
        ssize_t n = send(sock, p, length, MSG_NOSIGNAL);
        if (n > 0) {
            p += n;
            length -= static_cast<uint32_t>(n);
            attempts = 0;
            continue;
        }
        int err = n < 0 ? errno : EPIPE;
        if (err == EINTR) continue;
        if ((err == EAGAIN || err == EWOULDBLOCK || err == ENOBUFS) && ++attempts < 3) {
            BexTaskDelay(50);
            continue;
        }
        if (lastError != nullptr) *lastError = err;
        return 0;
    }
    return 1;
}
