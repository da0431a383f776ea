// The track's two slot tables: texts of MCI, display and file-text events, and the bytes of
// file data no reader recognised. A slot lives and dies with the event that names it.

#include "seqcore/CTrack.h"

#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

// Manages two growing tables of heap-allocated payloads through one template, SlotTable, which
// works directly on a track's count, capacity and array members. The Payload and Size overloads
// let the template reach fields that are named differently in the two slot types. Events name a
// slot by its index, so a deleted slot is emptied in place and the others do not move; Add later
// takes the first unused one. Tables and payloads come from malloc or calloc and must be released
// with free.
char*& Payload(tagTEXTBUFFER& slot) {
    return slot.text;
}
std::uint8_t*& Payload(tagUNKNOWDATA& slot) {
    return slot.data;
}
std::uint32_t& Size(tagTEXTBUFFER& slot) {
    return slot.length;
}
std::uint32_t& Size(tagUNKNOWDATA& slot) {
    return slot.size;
}

// One slot table of a track: the count, capacity and array members it works on.
template <class Slot>
struct SlotTable {
    // These are references, so each change lands in the track's own members and the SlotTable
    // object can be a temporary.
    DWORD& count;
    DWORD& capacity;
    Slot*& table;

    static constexpr bool isText = std::is_same_v<Slot, tagTEXTBUFFER>;

    // Resetting the whole slot also drops its used mark, which makes the index available to Add
    // again.
    static void Clear(Slot& slot) {
        std::free(Payload(slot));
        slot = Slot{};
    }

    int DeleteAll() {
        for (DWORD i = 0; i < count; ++i)
            Clear(table[i]);
        std::free(table);
        table = nullptr;
        count = capacity = 0;
        return 1;
    }

    int SetCount(DWORD n) {
        if (n == 0)
            return DeleteAll();
        // Growing within the capacity needs no clearing: slots past the count are still zero from
        // calloc or were cleared when the table shrank. n equal to capacity takes the path below
        // and gains EVENT_BLOCK spare slots.
        if (n < capacity) {
            // Slots that drop out of the table take their payloads with them.
            for (DWORD i = n; i < count; ++i)
                Clear(table[i]);
            count = n;
            return 1;
        }
        auto* grown = static_cast<Slot*>(std::calloc(std::size_t(n) + EVENT_BLOCK, sizeof(Slot)));
        if (grown == nullptr)
            return 0;
        // Only the slots are copied, so the payload pointers pass to the new table. The old array
        // is freed without its payloads, and a failed calloc leaves the old table as it was.
        if (count != 0)
            std::memcpy(grown, table, count * sizeof(Slot));
        std::free(table);
        table = grown;
        capacity = n + EVENT_BLOCK;
        count = n;
        return 1;
    }

    // Marks the slot used and stores a private copy of `size` bytes (text: plus its zero).
    int Store(DWORD index, const void* bytes, std::uint32_t size) {
        if (index >= count)
            return 0;
        // The copy is made before the old payload is freed, so a failed allocation leaves the slot
        // unchanged and `bytes` may even point into the slot's own payload. Null `bytes` gives a
        // used slot with no payload and size 0.
        std::uint8_t* copy = nullptr;
        if (bytes != nullptr) {
            copy = static_cast<std::uint8_t*>(std::malloc(std::size_t(size) + (isText ? 1 : 0)));
            if (copy == nullptr)
                return 0;
            std::memcpy(copy, bytes, size);
            if constexpr (isText)
                copy[size] = 0;
        }
        Slot& slot = table[index];
        std::free(Payload(slot));
        Payload(slot) = reinterpret_cast<std::remove_reference_t<decltype(Payload(slot))>>(copy);
        Size(slot) = copy ? size : 0;
        slot.used = 1;
        return 1;
    }

    // With slots 0 and 2 used and 1 free, the new entry gets index 1. The table grows by one only
    // when no slot is free. Returns -1 on failure.
    long Add(const void* bytes, std::uint32_t size, BYTE kind) {
        DWORD index = 0;
        while (index < count && table[index].used)
            ++index;
        if (index == count && !SetCount(count + 1))
            return -1;
        if (!Store(index, bytes, size)) {
            // The table may already have grown; clearing leaves the slot unused, so that a later
            // Add can take it.
            Clear(table[index]);
            return -1;
        }
        table[index].kind = kind;
        return long(index);
    }

    int CopyFrom(const SlotTable& src) {
        if (!SetCount(src.count))
            return 0;
        for (DWORD i = 0; i < src.count; ++i) {
            Slot& from = src.table[i];
            if (!Store(i, Payload(from), Size(from)))
                return 0;
            // Store marks each slot used, so the source's mark has to be put back afterwards to
            // keep its free slots free here.
            table[i].used = from.used;
            table[i].kind = from.kind;
        }
        return 1;
    }
};

} // namespace

// ---- Text slots ----

int CTrack::SetNumTextBuffers(DWORD count) {
    const int result =
        SlotTable<tagTEXTBUFFER>{m_textCount, m_textCapacity, m_texts}.SetCount(count);
    MarkChanged();
    return result;
}

int CTrack::AddNumTextBuffers(DWORD count) {
    // Adds empty slots at the end; they stay unused until something is stored, and AddTextBuffer
    // may fill them.
    return SetNumTextBuffers(m_textCount + count);
}

long CTrack::AddTextBuffer(const char* text, BYTE kind) {
    SlotTable<tagTEXTBUFFER> slots{m_textCount, m_textCapacity, m_texts};
    const long index = slots.Add(text, text ? std::uint32_t(std::strlen(text)) : 0, kind);
    MarkChanged();
    return index;
}

int CTrack::SetTextBuffer(DWORD index, const char* text) {
    SlotTable<tagTEXTBUFFER> slots{m_textCount, m_textCapacity, m_texts};
    // The slot keeps its kind, and an unused slot becomes used. The stored length leaves out the
    // terminating zero.
    const int result = slots.Store(index, text, text ? std::uint32_t(std::strlen(text)) : 0);
    MarkChanged();
    return result;
}

int CTrack::SetTextBufferType(DWORD index, BYTE kind) {
    if (index >= m_textCount)
        return 0;
    m_texts[index].kind = kind;
    MarkChanged();
    return 1;
}

int CTrack::DeleteTextBuffer(DWORD index) {
    if (index >= m_textCount)
        return 0;
    // The count stays the same, so the indexes held by other events remain valid.
    SlotTable<tagTEXTBUFFER>::Clear(m_texts[index]);
    MarkChanged();
    return 1;
}

// The pointer returned leads into the table and goes stale when the table is reallocated or
// deleted. A slot without text writes an empty string to `out`.
tagTEXTBUFFER* CTrack::GetTextBuffer(DWORD index, char* out) {
    if (index >= m_textCount)
        return nullptr;
    tagTEXTBUFFER* slot = &m_texts[index];
    if (out != nullptr)
        std::strcpy(out, slot->text ? slot->text : "");
    return slot;
}

tagTEXTBUFFER* CTrack::GetTextBuffer(const tagEVENT* event, char* out) {
    // msg is taken as a slot index without a look at the event's type, so the caller must pass an
    // event that names a text slot.
    return event ? GetTextBuffer(event->msg, out) : nullptr;
}

long CTrack::GetTextBufferLength(DWORD index) {
    // -1 means no such slot, while 0 is a slot with no text or an empty one.
    return index < m_textCount ? long(m_texts[index].length) : -1;
}

int CTrack::DeleteTextBuffers() {
    // Unlike the setters, this does not mark the track changed.
    return SlotTable<tagTEXTBUFFER>{m_textCount, m_textCapacity, m_texts}.DeleteAll();
}

// ---- Unknown-data slots ----

int CTrack::SetNumUnknowDatas(DWORD count) {
    const int result =
        SlotTable<tagUNKNOWDATA>{m_dataCount, m_dataCapacity, m_datas}.SetCount(count);
    MarkChanged();
    return result;
}

int CTrack::AddNumUnknowDatas(DWORD count) {
    return SetNumUnknowDatas(m_dataCount + count);
}

long CTrack::AddUnknowData(const void* data, DWORD size, BYTE kind) {
    SlotTable<tagUNKNOWDATA> slots{m_dataCount, m_dataCapacity, m_datas};
    // Null data reserves a used slot of size 0, whatever size was passed.
    const long index = slots.Add(data, data ? size : 0, kind);
    MarkChanged();
    return index;
}

int CTrack::SetUnknowData(DWORD index, const void* data, DWORD size) {
    SlotTable<tagUNKNOWDATA> slots{m_dataCount, m_dataCapacity, m_datas};
    const int result = slots.Store(index, data, data ? size : 0);
    MarkChanged();
    return result;
}

int CTrack::SetUnknowDataType(DWORD index, BYTE kind) {
    if (index >= m_dataCount)
        return 0;
    m_datas[index].kind = kind;
    MarkChanged();
    return 1;
}

int CTrack::DeleteUnknowData(DWORD index) {
    if (index >= m_dataCount)
        return 0;
    SlotTable<tagUNKNOWDATA>::Clear(m_datas[index]);
    MarkChanged();
    return 1;
}

tagUNKNOWDATA* CTrack::GetUnknowData(DWORD index) {
    return index < m_dataCount ? &m_datas[index] : nullptr;
}

tagUNKNOWDATA* CTrack::GetUnknowData(const tagEVENT* event) {
    return event ? GetUnknowData(event->msg) : nullptr;
}

long CTrack::GetUnknowDataSize(DWORD index) {
    return index < m_dataCount ? long(m_datas[index].size) : -1;
}

int CTrack::DeleteUnknowDatas() {
    return SlotTable<tagUNKNOWDATA>{m_dataCount, m_dataCapacity, m_datas}.DeleteAll();
}

// Replaces both tables with copies that own their payloads. Slots keep their indexes, so events
// copied along with them can keep their msg values. If the texts fail the data table is not
// touched; if the data fails the texts have already been replaced.
int CTrack::CopySlots(CTrack* src) {
    SlotTable<tagTEXTBUFFER> texts{m_textCount, m_textCapacity, m_texts};
    SlotTable<tagUNKNOWDATA> datas{m_dataCount, m_dataCapacity, m_datas};
    return texts.CopyFrom({src->m_textCount, src->m_textCapacity, src->m_texts}) &&
           datas.CopyFrom({src->m_dataCount, src->m_dataCapacity, src->m_datas});
}
