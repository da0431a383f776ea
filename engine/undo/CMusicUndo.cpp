// The song's undo stack and redo chain: taking chains, undoing and redoing them, and letting
// the history go. Dropping history is not a change to the song: nothing here marks it modified.

#include "seqcore/CMusic.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <new>

CUndoStack* CMusic::UndoStack() {
    if (m_undoStack == nullptr)
        m_undoStack = new (std::nothrow) CUndoStack;
    return m_undoStack;
}

void CMusic::ReplaceRedo(CMusicBackupData* chain) {
    delete m_redo;
    m_redo = chain;
}

int CMusic::Backup(CMusicBackupData* chain) {
    if (chain == nullptr)
        return 1;
    CUndoStack* stack = UndoStack();
    if (stack == nullptr) {
        delete chain;
        return -1;
    }
    if (stack->GetLevel() == 0) {
        delete chain;
        return 0;
    }
    const int top = stack->Push(chain);
    if (top < 0)
        delete chain;
    CallRegisterProcedures(MCB_BACKUP, MCBPARAM(long(top)), 0, 0);
    ReplaceRedo(nullptr);
    return top;
}

int CMusic::ClearUndoMemory() {
    ReplaceRedo(nullptr);
    if (m_undoStack != nullptr)
        m_undoStack->Clear();
    return 1;
}

int CMusic::DeleteUndo() {
    ReplaceRedo(nullptr);
    delete m_undoStack;
    m_undoStack = nullptr;
    return 1;
}

int CMusic::GetUndoLevel() const {
    return m_undoStack ? int(m_undoStack->GetLevel()) : -1;
}

int CMusic::SetUndoLevel(DWORD n) {
    CUndoStack* stack = UndoStack();
    if (stack == nullptr)
        return 0;
    stack->Clear();
    return stack->SetLevel(n);
}

int CMusic::GetUndoStackTop() const {
    return m_undoStack ? int(m_undoStack->GetTop()) : -1;
}

int CMusic::CreateRedo() {
    auto* record = new (std::nothrow) CMusicBackupData(this, DWORD(0));
    if (record == nullptr)
        return 0;
    ReplaceRedo(record);
    return 1;
}

int CMusic::DeleteRedo() {
    ReplaceRedo(nullptr);
    return 1;
}
