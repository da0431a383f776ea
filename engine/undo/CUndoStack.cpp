// The song's bounded stack of undo chains.

#include "seqcore/CUndoStack.h"

#include "seqcore/CMusicBackupData.h"

#include <algorithm>
#include <new>

CUndoStack::~CUndoStack() {
    DeleteAll();
}

// Covers all slots, not just those below top, because undone chains stay in their slots.
void CUndoStack::DeleteChains() {
    for (DWORD i = 0; i < m_level; ++i) {
        delete m_chains[i];
        m_chains[i] = nullptr;
    }
    m_top = 0;
}

int CUndoStack::SetLevel(DWORD n) {
    DeleteAll();
    if (n == 0)
        return 1;
    // The parentheses set the slots to null, so deleting an unused one does nothing.
    m_chains = new (std::nothrow) CMusicBackupData*[n]();
    if (m_chains == nullptr)
        return 0;
    m_level = n;
    return 1;
}

int CUndoStack::DeleteAll() {
    DeleteChains();
    delete[] m_chains;
    m_chains = nullptr;
    m_level = 0;
    return 1;
}

int CUndoStack::Clear() {
    DeleteChains();
    return 1;
}

int CUndoStack::RemoveAt(DWORD i) {
    if (i >= m_level)
        return 0;
    delete m_chains[i];
    m_chains[i] = nullptr;
    if (i <= m_top) {
        // Level 4, top 3, removing slot 0: slots 1 to 3 move to 0 to 2, top becomes 2. The last
        // slot is then cleared, or two slots would own one chain.
        std::move(m_chains + i + 1, m_chains + m_level, m_chains + i);
        m_chains[m_level - 1] = nullptr;
        // The chain at top itself was never undoable: the ones below keep their place.
        if (i < m_top)
            --m_top;
    }
    return 1;
}

int CUndoStack::Push(CMusicBackupData* chain) {
    if (m_level == 0)
        return -1;
    // When full, the oldest chain goes to make room.
    if (m_top == m_level && !RemoveAt(0))
        return -1;
    // This slot may still hold an undone chain, which the new one replaces. On -1 the caller keeps
    // its chain.
    delete m_chains[m_top];
    m_chains[m_top] = chain;
    return int(++m_top);
}

CMusicBackupData* CUndoStack::Pop() {
    if (m_top == 0)
        return nullptr;
    return m_chains[--m_top];
}

// Reverses a Pop, whose chain must still be in its slot.
int CUndoStack::StepForward() {
    if (m_top >= m_level)
        return 0;
    ++m_top;
    return 1;
}

CMusicBackupData* CUndoStack::GetTopData() {
    return m_top == 0 ? nullptr : m_chains[m_top - 1];
}
