#pragma once
// One link of an undo chain. A record owns its follower: deleting a record deletes the rest of
// its chain, link by link, so that chains of any length go without deep recursion. The saved
// copy belongs to the record and goes with it.

#include "records/WinTypes.h"

#include <cstddef>

inline constexpr std::size_t BACKUP_LABEL_TEXT = 256; // at most 255 characters and the zero

class CBackupData {
public:
    // A record labelled by an action number (text empty) or by a text (number 0).
    explicit CBackupData(DWORD number);
    explicit CBackupData(const char* text);
    CBackupData(const CBackupData&) = delete;
    CBackupData& operator=(const CBackupData&) = delete;

    virtual ~CBackupData();
    // Keeps the first n followers and deletes the rest of the chain.
    virtual int DeleteFrom(int n);
    // Deletes every follower, one at a time, and clears the link.
    virtual int DeleteChain();
    // Links `next` as the follower; with a follower already there this fails (0) unless
    // `replace` is set, and then the old follower and its chain are deleted first.
    virtual int SetNext(CBackupData* next, int replace);
    // The record n + 1 links down the chain (0: the direct follower); null past the end.
    virtual CBackupData* GetNext(int n);
    // Deletes the follower and its chain; with a follower and without `force` it fails.
    virtual int DeleteNext(int force);
    virtual int Link(CBackupData* next, int replace);
    // Frees the saved copy.
    virtual void ClearData();

    DWORD GetNumber() const { return m_number; }
    const char* GetText() const { return m_text; }
    DWORD GetSize() const { return m_size; }
    void* GetData() const { return m_data; }

protected:
    // Deletes `first` and every record after it, iteratively.
    static void DeleteLinks(CBackupData* first);

    CBackupData* m_next = nullptr;
    DWORD m_action = 0; // used by the song's records as action and kind
    DWORD m_kind = 0;
    DWORD m_number = 0;
    char m_text[BACKUP_LABEL_TEXT] = {};
    DWORD m_size = 0;       // the saved data's size or the saved table's entry count
    void* m_data = nullptr; // the saved copy, from std::malloc in the base
};
