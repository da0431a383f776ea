// The song's undo stack and redo chain: taking chains, undoing and redoing them, and letting
// the history go. Dropping history is not a change to the song: nothing here marks it modified.

#include "seqcore/CMusic.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <new>

// Creates the stack on first use; callers must handle nullptr, which means that the allocation
// failed.
CUndoStack* CMusic::UndoStack() {
    if (m_undoStack == nullptr)
        m_undoStack = new (std::nothrow) CUndoStack;
    return m_undoStack;
}

// Takes ownership of `chain`; nullptr simply drops the present redo.
void CMusic::ReplaceRedo(CMusicBackupData* chain) {
    delete m_redo;
    m_redo = chain;
}

// Takes ownership of the chain on every path: it ends up on the stack or is deleted. Returns the
// new top, 0 when the level is 0, -1 on failure, and 1 for a null chain.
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
    // A redo replays against the song as the last undo left it, so a new action makes it stale.
    ReplaceRedo(nullptr);
    return top;
}

// Empties the history but keeps the stack and its level, whereas DeleteUndo frees the stack too,
// after which GetUndoLevel returns -1 until a new one is made.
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

// Changing the level loses the stacked chains, because SetLevel builds a new array.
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
    // Allocated before the old redo is dropped, so a failure keeps that one.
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

namespace {

// An empty record with the label of `record`, for the record that undoes its replay.
CMusicBackupData* EmptyLike(CMusic* song, const CMusicBackupData& record) {
    // A text label is used only if the number is 0 and the text is not empty; otherwise the number
    // is the label.
    if (record.GetNumber() == 0 && record.GetText()[0] != '\0')
        return new (std::nothrow) CMusicBackupData(song, record.GetText());
    return new (std::nothrow) CMusicBackupData(song, record.GetNumber());
}

} // namespace

// Replays from the head and links each inverse in front: records A, B, C give C', B', A', the
// order that takes the song back. `touched`, if given, needs room for MAX_TRACKS entries.
int CMusic::ReplayChain(CMusicBackupData* chain, CMusicBackupData** inverseOut, int* touched) {
    bool pending[MAX_TRACKS] = {};
    CMusicBackupData* inverse = nullptr;
    int result = 1;
    for (CMusicBackupData* record = chain; record != nullptr; record = record->GetNextRecord()) {
        CMusicBackupData* undo = nullptr;
        if (inverseOut != nullptr && (undo = EmptyLike(this, *record)) == nullptr) {
            result = 0;
            break;
        }
        const int done = record->Replay(undo, pending);
        // The failed record's inverse is discarded; those of the earlier records stay linked for
        // the rollback.
        if (done == BTC_FAILED) {
            delete undo;
            result = 0;
            break;
        }
        if (done >= 0 && done < MAX_TRACKS && touched != nullptr)
            touched[done] = 1;
        if (undo != nullptr) {
            undo->Link(inverse, 0);
            inverse = undo;
        }
    }
    // Runs after a failure too, so the tracks changed until then are finished before a rollback
    // starts.
    for (int number = 0; number < MAX_TRACKS; ++number) {
        if (pending[number])
            CMusicBackupData::FinishTrack(this, BYTE(number));
    }
    if (inverseOut != nullptr)
        *inverseOut = inverse;
    return result;
}

// The caller keeps ownership of `chain` and receives the inverse through `redoOut`; without that
// pointer the inverse is deleted.
int CMusic::UndoAction(CMusicBackupData* chain, CMusicBackupData** redoOut, int* touched) {
    if (chain == nullptr)
        return 0;
    CMusicBackupData* inverse = nullptr;
    if (ReplayChain(chain, &inverse, touched)) {
        if (redoOut != nullptr)
            *redoOut = inverse;
        else
            delete inverse;
        return 1;
    }
    // Part of the chain was replayed: the records that undo those replays, last first, put the
    // song back as it was before the call.
    ReplayChain(inverse, nullptr, touched);
    delete inverse;
    return 0;
}

int CMusic::Undo(int* touched) {
    CUndoStack* stack = UndoStack();
    if (stack == nullptr)
        return -1;
    if (stack->GetLevel() == 0)
        return 0;
    // Only the latest undo can be redone. With top at 1, slot 1 can become undoable again through
    // a redo, but slot 2 no longer can, so its chain is freed.
    if (stack->GetTop() + 1 < stack->GetLevel())
        stack->RemoveAt(stack->GetTop() + 1);
    // Pop only lowers the top: the stack still owns the chain, so it is not deleted here.
    CMusicBackupData* chain = stack->Pop();
    if (chain == nullptr)
        return -1;
    CMusicBackupData* redo = nullptr;
    if (!UndoAction(chain, &redo, touched)) {
        // The song is as it was before: its chain can still be undone.
        stack->StepForward();
        return -1;
    }
    ReplaceRedo(redo);
    UpdateFromThru(0, 1);
    return int(stack->GetTop());
}

// Needs no inverse, because the chain that undoes the redone change still lies in the stack slot
// at top; StepForward makes it undoable again. On failure the redo is kept.
int CMusic::Redo(int* touched) {
    if (m_redo == nullptr || !UndoAction(m_redo, nullptr, touched))
        return 0;
    ReplaceRedo(nullptr);
    UpdateFromThru(0, 1);
    return m_undoStack != nullptr ? m_undoStack->StepForward() : 0;
}
