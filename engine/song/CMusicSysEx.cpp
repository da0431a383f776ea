// The song's system-exclusive bank: 256 slots, each a complete message with its name, port and
// an automatic-send flag. The player's entries and their bytes live in back-end memory, reached
// through the engine's transfer functions, so that the play timer reads them as they are; the
// names, ports and the engine's view of the bytes stay in the song.
//
// A slot is addressed by its index everywhere: an entry's id is always its index, which is what
// the play timer, the files and the editors take it for.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIOutDeviceManager.h"
#include "seqcore/CTrack.h"

#include "seqcore/BusyByte.h"

#include "platform/SongText.h"

#include <cstring>

namespace {

constexpr DWORD BANK_BLOCK = 128;
constexpr DWORD MAX_SYSEX_NAME = SYSEX_NAME - 1;

} // namespace

tagSYSEX* CMusic::GetSysExsPointer(int engineSide) {
    if (m_data == nullptr || m_data->sysExs == nullptr)
        return nullptr;
    if (!engineSide)
        return m_data->sysExs;
    return static_cast<tagSYSEX*>(GetEngine()->SubGetAddress(m_data->sysExs));
}

// Every track plays the slots of the bank it was given: after the array moves or goes, each
// track is given the song's array again (none when there is none).
void CMusic::LinkTracksToSysExs() {
    tagSYSEX* bank = m_data != nullptr ? m_data->sysExs : nullptr;
    auto link = [bank](CTrack* track) {
        if (track != nullptr && !track->SetSysExs(bank) && track->GetData() != nullptr)
            track->GetData()->bank = nullptr;
    };
    link(m_metaTrack);
    for (CTrack* track : m_tracks)
        link(track);
}

// Frees what the entry at `index` (within the capacity) holds and leaves it zeroed, with its
// index as id.
void CMusic::ClearSysExEntry(WORD index) {
    tagSYSEX* entry = GetSysExsPointer(1) + index;
    if (entry->data != nullptr)
        GetEngine()->SubMemoryFree(entry->data);
    m_usedSysExs = WORD(m_usedSysExs - (entry->used ? 1 : 0));
    *entry = tagSYSEX{};
    entry->id = index;
    if (index < SYSEX_SLOTS)
        m_sysExSubsets[index].data = nullptr;
}

int CMusic::SetNumSysExs(WORD count) {
    if (m_data == nullptr)
        return 0;
    const WORD old = m_data->sysExs != nullptr ? m_data->sysExCount : 0;
    if (m_data->sysExs != nullptr && count < m_data->sysExCapacity) {
        // Entries that leave the count give up their bytes; entries that come back are empty.
        for (WORD i = count; i < old; ++i)
            ClearSysExEntry(i);
        BusyHold hold;
        m_data->sysExCount = count;
        for (WORD i = old; i < count; ++i)
            ClearSysExEntry(i);
        return 1;
    }
    const DWORD capacity = DWORD(count) + BANK_BLOCK;
    if (capacity > 0xFFFF)
        return 0; // the capacity is a 16-bit field of the play record
    CEngine* engine = GetEngine();
    auto* grown =
        static_cast<tagSYSEX*>(engine->SubMemoryAlloc(DWORD(capacity * sizeof(tagSYSEX))));
    if (grown == nullptr)
        return 0;
    auto* view = static_cast<tagSYSEX*>(engine->SubGetAddress(grown));
    if (m_data->sysExs != nullptr)
        std::memcpy(view, GetSysExsPointer(1), old * sizeof(tagSYSEX));
    for (DWORD i = old; i < capacity; ++i)
        view[i].id = WORD(i);
    BusyHold hold;
    if (tagSYSEX* retired = m_data->sysExs)
        BusyHold::AfterRelease(nullptr, [retired] { GetEngine()->SubMemoryFree(retired); });
    m_data->sysExs = grown;
    m_data->sysExCapacity = WORD(capacity);
    m_data->sysExCount = count;
    LinkTracksToSysExs();
    return 1;
}

int CMusic::ResetSysExs() {
    if (!SetNumSysExs(SYSEX_SLOTS))
        return 0;
    for (WORD i = 0; i < SYSEX_SLOTS; ++i) {
        ClearSysExEntry(i);
        m_sysExSubsets[i] = tagSYSEXSUBSET{};
    }
    m_usedSysExs = 0;
    return 1;
}

tagSYSEX* CMusic::GetSysEx(WORD index) {
    tagSYSEX* entries = GetSysExsPointer(1);
    if (entries == nullptr || index >= SYSEX_SLOTS || index >= m_data->sysExCount)
        return nullptr;
    return entries + index;
}

int CMusic::AllocSysExData(WORD id, DWORD size) {
    tagSYSEX* entry = GetSysEx(id);
    if (entry == nullptr)
        return 0;
    FreeSysExData(id);
    CEngine* engine = GetEngine();
    auto* bytes = static_cast<std::uint8_t*>(engine->SubMemoryAlloc(size));
    if (bytes == nullptr)
        return 0;
    entry->data = bytes;
    entry->size = size;
    m_sysExSubsets[id].data = static_cast<std::uint8_t*>(engine->SubGetAddress(bytes));
    return 1;
}

int CMusic::FreeSysExData(WORD id) {
    tagSYSEX* entry = GetSysEx(id);
    if (entry == nullptr)
        return 0;
    if (entry->data != nullptr)
        GetEngine()->SubMemoryFree(entry->data);
    entry->data = nullptr;
    entry->size = 0;
    m_sysExSubsets[id].data = nullptr;
    return 1;
}

int CMusic::DeleteSysExs() {
    if (m_data == nullptr || m_data->sysExs == nullptr)
        return 1;
    for (WORD i = 0; i < m_data->sysExCount; ++i)
        ClearSysExEntry(i);
    // The names stay until the slots are set up again; addresses of freed bytes do not.
    for (tagSYSEXSUBSET& subset : m_sysExSubsets)
        subset.data = nullptr;
    BusyHold hold;
    tagSYSEX* retired = m_data->sysExs;
    BusyHold::AfterRelease(nullptr, [retired] { GetEngine()->SubMemoryFree(retired); });
    m_data->sysExs = nullptr;
    m_data->sysExCount = m_data->sysExCapacity = 0;
    m_usedSysExs = 0;
    LinkTracksToSysExs();
    SetDataChange(1);
    return 1;
}

int CMusic::SetSysExData(WORD index, const BYTE* data, DWORD size) {
    tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr || !entry->used || (size > 0 && data == nullptr))
        return 0;
    FreeSysExData(index);
    SetDataChange(1);
    if (size == 0)
        return 1;
    if (!AllocSysExData(index, size))
        return 0;
    std::memcpy(m_sysExSubsets[index].data, data, size);
    return 1;
}

int CMusic::IsSysExUsed(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr && entry->used;
}

BYTE* CMusic::GetSysExData(WORD index, int engineSide) {
    const tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr)
        return nullptr;
    if (engineSide)
        return m_sysExSubsets[index].data;
    return entry->data;
}

int CMusic::SetSysExID(WORD index, WORD id) {
    // The id is the slot's index; another id would make the slot unreachable by its number.
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr && id == index;
}

int CMusic::SetSysExAuto(WORD index, int on) {
    tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr)
        return 0;
    entry->autoSend = BYTE(on);
    SetDataChange(1);
    return 1;
}

int CMusic::SetSysExOutDevice(WORD index, short device) {
    tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr || device < CMIDIOutDeviceManager::NULL_DEVICE)
        return 0;
    entry->device = device;
    return 1;
}

DWORD CMusic::GetSysExSize(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr ? entry->size : 0;
}

WORD CMusic::GetSysExID(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr ? entry->id : 0;
}

short CMusic::GetSysExOutDevice(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr ? entry->device : CMIDIOutDeviceManager::NULL_DEVICE;
}

int CMusic::IsSysExAuto(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    return entry != nullptr ? int(entry->autoSend) : 0;
}

int CMusic::AddSysEx() {
    for (WORD i = 0; i < SYSEX_SLOTS; ++i) {
        const tagSYSEX* entry = GetSysEx(i);
        if (entry != nullptr && !entry->used)
            return InsertSysEx(i, 0) ? i : -1;
    }
    return -1;
}

int CMusic::InsertSysEx(WORD index, int replace) {
    tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr)
        return 0;
    if (entry->used && (!replace || !DeleteSysEx(index)))
        return 0;
    ClearSysExEntry(index);
    m_sysExSubsets[index] = tagSYSEXSUBSET{};
    entry->used = 1;
    entry->device = OutPortToDevice(0);
    ++m_usedSysExs;
    SetDataChange(1);
    return 1;
}

int CMusic::DeleteSysEx(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    if (entry == nullptr || !entry->used)
        return 0;
    ClearSysExEntry(index);
    m_sysExSubsets[index].name[0] = '\0';
    SetDataChange(1);
    return 1;
}

int CMusic::SendSysExMsg(WORD index) {
    const tagSYSEX* entry = GetSysEx(index);
    CMIDIOutDeviceManager* modm = GetEngine()->GetMODM();
    if (entry == nullptr || !entry->used || entry->data == nullptr || modm == nullptr)
        return 0;
    return modm->SendLongMsg(entry->device, m_sysExSubsets[index].data, entry->size);
}

int CMusic::SendAutoSysExs() {
    int result = 1;
    for (WORD i = 0; i < SYSEX_SLOTS; ++i) {
        const tagSYSEX* entry = GetSysEx(i);
        if (entry != nullptr && entry->used && entry->autoSend && entry->data != nullptr &&
            !SendSysExMsg(i))
            result = 0;
    }
    return result;
}

// ---- The editor's side ----

int CMusic::SetSysExName(WORD index, const char* name) {
    if (index >= SYSEX_SLOTS || name == nullptr)
        return 0;
    const std::size_t length = platform::CutToWidth(name, MAX_SYSEX_NAME);
    std::memcpy(m_sysExSubsets[index].name, name, length);
    m_sysExSubsets[index].name[length] = '\0';
    SetDataChange(1);
    return 1;
}

char* CMusic::GetSysExName(WORD index, char* out) {
    if (index >= SYSEX_SLOTS)
        return nullptr;
    if (out != nullptr)
        std::strcpy(out, m_sysExSubsets[index].name);
    return m_sysExSubsets[index].name;
}

int CMusic::SetSysExPort(WORD index, WORD port) {
    if (index >= SYSEX_SLOTS)
        return 0;
    m_sysExSubsets[index].port = port;
    if (tagSYSEX* entry = GetSysEx(index))
        entry->device = OutPortToDevice(port);
    SetDataChange(1);
    return 1;
}

WORD CMusic::GetSysExPort(WORD index) {
    return index < SYSEX_SLOTS ? m_sysExSubsets[index].port : 0;
}
