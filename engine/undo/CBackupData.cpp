// Links of an undo chain: linking, walking and deleting followers.

#include "seqcore/CBackupData.h"

#include <cstdlib>
#include <cstring>

CBackupData::CBackupData(DWORD number) : m_number(number) {}

CBackupData::CBackupData(const char* text) {
    if (text != nullptr) {
        // At most BACKUP_LABEL_TEXT - 1 characters are taken, which leaves room for the
        // terminator; a longer label is cut.
        const std::size_t length = strnlen(text, BACKUP_LABEL_TEXT - 1);
        std::memcpy(m_text, text, length);
        m_text[length] = '\0';
    }
}

CBackupData::~CBackupData() {
    CBackupData::ClearData();
    DeleteChain();
}

void CBackupData::DeleteLinks(CBackupData* first) {
    // A loop, so that a long chain is not deleted by destructors nested one inside the other.
    while (first != nullptr) {
        CBackupData* next = first->m_next;
        // Detached before the delete, so that the destructor finds no chain to follow.
        first->m_next = nullptr;
        delete first;
        first = next;
    }
}

// Keeps n followers and deletes the rest: 0 deletes all of them, 2 keeps two. An n past the end
// deletes nothing and still returns 1.
int CBackupData::DeleteFrom(int n) {
    if (n < 0)
        return 0;
    CBackupData* keep = this;
    for (int i = 0; i < n && keep != nullptr; ++i)
        keep = keep->m_next;
    if (keep != nullptr) {
        DeleteLinks(keep->m_next);
        keep->m_next = nullptr;
    }
    return 1;
}

int CBackupData::DeleteChain() {
    DeleteLinks(m_next);
    m_next = nullptr;
    return 1;
}

// The record takes ownership of next and deletes it with its chain. Linking to itself is refused,
// as the chain would never end.
int CBackupData::SetNext(CBackupData* next, int replace) {
    if (next == this)
        return 0;
    if (m_next != nullptr) {
        if (!replace)
            return 0;
        DeleteChain();
    }
    m_next = next;
    return 1;
}

// Counts from the direct follower, which is n = 0.
CBackupData* CBackupData::GetNext(int n) {
    CBackupData* at = m_next;
    for (int i = 0; i < n && at != nullptr; ++i)
        at = at->m_next;
    return n < 0 ? nullptr : at;
}

// Without force this succeeds only when there is nothing to delete.
int CBackupData::DeleteNext(int force) {
    if (m_next != nullptr && !force)
        return 0;
    return DeleteChain();
}

int CBackupData::Link(CBackupData* next, int replace) {
    return SetNext(next, replace);
}

void CBackupData::ClearData() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}
