#pragma once
// A song's bounded stack of undo chains. Entries 0 to top - 1 can be undone, oldest first; the
// entry at top is the chain undone last, kept so that a redo can expose it again; entries above
// it are stale. The stack owns every chain in its array.

#include "records/WinTypes.h"

class CMusicBackupData;

class CUndoStack {
public:
    CUndoStack() = default;
    ~CUndoStack();
    CUndoStack(const CUndoStack&) = delete;
    CUndoStack& operator=(const CUndoStack&) = delete;

    // Deletes everything and allocates n empty entries, top 0 (no array for 0); 0 when memory
    // runs out, leaving an empty stack of level 0.
    int SetLevel(DWORD n);
    // Deletes every chain and the array; level and top 0.
    int DeleteAll();
    // Deletes every chain and keeps the array; top 0.
    int Clear();
    // Deletes the chain at i; when i is not above top the entries above it move down and top
    // goes down by one. 0 for i at or above the level.
    int RemoveAt(DWORD i);
    // Stores the chain at top (the oldest chain is dropped when the stack is full) and returns
    // the new top, -1 when the drop fails.
    int Push(CMusicBackupData* chain);
    // Lowers top and returns the chain there, which stays in the array; null when top is 0.
    CMusicBackupData* Pop();
    // Raises top by one; 0 when top already equals the level.
    int StepForward();
    // The chain that an undo would take, or null.
    CMusicBackupData* GetTopData();

    DWORD GetTop() const { return m_top; }
    DWORD GetLevel() const { return m_level; }
    CMusicBackupData* GetAt(DWORD i) const { return i < m_level ? m_chains[i] : nullptr; }

private:
    void DeleteChains();

    DWORD m_top = 0;
    DWORD m_level = 0;
    CMusicBackupData** m_chains = nullptr;
};
