// Undo records of a song: packing the old state of tracks, events, map entries, whole maps, the
// system-exclusive bank and the timebase.

#include "seqcore/CMusicBackupData.h"

#include "seqcore/CIndependentTrack.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Size 0 still yields a block of one byte, so null can only mean that memory ran out; an empty map
// can therefore be saved like a full one.
void* CopyOf(const void* source, std::size_t size) {
    void* copy = std::malloc(size == 0 ? 1 : size);
    if (copy != nullptr && size != 0)
        std::memcpy(copy, source, size);
    return copy;
}

// Copies exactly length bytes and adds a terminator, which the sizes kept by the callers do not
// count.
char* CopyText(const char* text, std::size_t length) {
    auto* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr) {
        std::memcpy(copy, text, length);
        copy[length] = '\0';
    }
    return copy;
}

// The song's number of a track, or -1 for the meta track and tracks of no song.
int TrackNumber(CTrack* track) {
    if (track == nullptr)
        return -1;
    // Callers narrow the result to a BYTE, so they must test for a negative number first: -1 would
    // turn into 255.
    const short number = track->GetNumber();
    return number >= 0 && number < MAX_TRACKS ? number : -1;
}

} // namespace

// A whole copy of a track, with what Copy leaves out: the lyric and language category, the
// melody flag, the reserved byte, and an emptied change-line list (the lyric rebuild works
// only on a track that has one).
int CMusicBackupData::CopyWholeTrack(CTrack* to, CTrack* from) {
    if (!to->Copy(from))
        return 0;
    to->SetCategory(from->GetCategory());
    to->SetMelody(from->IsMelody());
    to->SetReserved(from->GetReserved());
    if (from->GetChangeLines() != nullptr && to->GetChangeLines() == nullptr &&
        (!to->AddNumChangeLines(1) || !to->DeleteChangeLine(0, 0)))
        return 0;
    return 1;
}

// The song is borrowed, never deleted here. Null is accepted; the packing methods that need the
// song then fail.
CMusicBackupData::CMusicBackupData(CMusic* music, DWORD label)
    : CBackupData(label), m_music(music) {}

CMusicBackupData::CMusicBackupData(CMusic* music, const char* text)
    : CBackupData(text), m_music(music) {}

// Has to run before the base's destructor, while m_kind and m_action still tell how m_data must be
// released; the base then finds it null.
CMusicBackupData::~CMusicBackupData() {
    // The base's destructor cannot reach this override.
    CMusicBackupData::ClearData();
}

// Tells whether m_data is a track object made with new or a plain malloc block. A record of an
// added track has neither, since the track's number is enough to take it out again.
bool CMusicBackupData::OwnsTrackCopy() const {
    return m_kind == BK_TRACK_SET || (m_kind == BK_TRACK && m_action != BA_ADD);
}

void CMusicBackupData::ClearData() {
    // The track copy must be deleted and its pointer cleared before the base's ClearData runs,
    // which would hand the object to free.
    if (OwnsTrackCopy()) {
        delete static_cast<CIndependentTrack*>(m_data);
        m_data = nullptr;
    }
    CBackupData::ClearData();
    std::free(m_bytes);
    m_bytes = nullptr;
    // The record owns the message bytes as well as the struct, so the bytes go first, while the
    // struct can still be read.
    if (m_sysEx != nullptr) {
        std::free(m_sysEx->data);
        std::free(m_sysEx);
        m_sysEx = nullptr;
    }
    m_slotSaved = false;
    m_slotKind = 0;
}

// Starts each packing: drops the old contents and sets the new identity. Callers store their data
// after it, since data stored before would be freed here.
void CMusicBackupData::Begin(DWORD action, DWORD kind, BYTE track, DWORD index) {
    // Must come before m_action and m_kind change, because ClearData reads the old ones. If a
    // record holding a track copy were marked as a tempo first, the copy would be passed to free
    // instead of deleted.
    ClearData();
    m_action = action;
    m_kind = kind;
    m_track = track;
    m_index = index;
    m_newIndex = 0;
}

// Leaves an empty record and returns 0, so that a caller can end with it. What the record held
// before the failed call is lost too.
int CMusicBackupData::Fail() {
    // Here too the data goes before the kind is reset, for the same reason as in Begin.
    ClearData();
    m_action = m_kind = 0;
    m_track = 0;
    m_index = m_newIndex = 0;
    return 0;
}

// Expects Begin to have run, as it overwrites m_data without freeing it. m_size is set in bytes
// here.
int CMusicBackupData::SaveBlock(const void* source, std::size_t size) {
    m_data = CopyOf(source, size);
    if (m_data == nullptr)
        return Fail();
    m_size = DWORD(size);
    return 1;
}

// ---- Adds ----

int CMusicBackupData::PackAddTrack(BYTE track) {
    // An added item has no old state to keep, so this record and the other adds store only what
    // was added and its place.
    Begin(BA_ADD, BK_TRACK, track, 0);
    return 1;
}

int CMusicBackupData::PackAddTrack(CTrack* track) {
    const int number = TrackNumber(track);
    return number < 0 ? Fail() : PackAddTrack(BYTE(number));
}

int CMusicBackupData::PackAddEvent(BYTE track, DWORD index) {
    Begin(BA_ADD, BK_EVENT, track, index);
    return 1;
}

int CMusicBackupData::PackAddEvent(CTrack* track, DWORD index) {
    const int number = TrackNumber(track);
    return number < 0 ? Fail() : PackAddEvent(BYTE(number), index);
}

int CMusicBackupData::PackAddTempo(DWORD index) {
    Begin(BA_ADD, BK_TEMPO, 0, index);
    return 1;
}

int CMusicBackupData::PackAddMeter(DWORD index) {
    Begin(BA_ADD, BK_METER, 0, index);
    return 1;
}

int CMusicBackupData::PackAddKey(DWORD index) {
    Begin(BA_ADD, BK_KEY, 0, index);
    return 1;
}

int CMusicBackupData::PackAddMarker(DWORD index) {
    Begin(BA_ADD, BK_MARKER, 0, index);
    return 1;
}

int CMusicBackupData::PackAddSysEx(WORD entry) {
    Begin(BA_ADD, BK_SYSEX, 0, entry);
    return 1;
}

// ---- Tracks ----

int CMusicBackupData::SaveTrack(DWORD action, DWORD kind, CTrack* track) {
    const int number = TrackNumber(track);
    if (number < 0 || m_music == nullptr)
        return Fail();
    Begin(action, kind, BYTE(number), 0);
    // The nothrow form gives null when memory runs out, which becomes an ordinary failure instead
    // of an exception.
    auto* copy = new (std::nothrow) CIndependentTrack;
    if (copy == nullptr)
        return Fail();
    // Stored before it is filled: Begin has already set a kind that owns a track copy, so each
    // Fail below deletes the copy.
    m_data = copy;
    // The copy joins the song only once filled: filling it must neither mark the song modified
    // nor touch the song's length.
    if (!copy->Create(nullptr, short(number)))
        return Fail();
    // A track-set record holds only what CopyTrackSet takes over; the other kind goes through
    // CopyWholeTrack.
    const int copied =
        kind == BK_TRACK_SET ? copy->CopyTrackSet(track) : CopyWholeTrack(copy, track);
    if (!copied)
        return Fail();
    copy->SetMusic(m_music);
    return 1;
}

int CMusicBackupData::PackChangeTrack(CTrack* track) {
    return SaveTrack(BA_CHANGE, BK_TRACK, track);
}

int CMusicBackupData::PackChangeTrackSet(CTrack* track) {
    return SaveTrack(BA_CHANGE, BK_TRACK_SET, track);
}

int CMusicBackupData::PackDeleteTrack(CTrack* track) {
    return SaveTrack(BA_DELETE, BK_TRACK, track);
}

// ---- Events ----

int CMusicBackupData::SaveEvent(DWORD action, CTrack* track, DWORD index, const tagEVENT* event,
                                DWORD newIndex) {
    const int number = TrackNumber(track);
    if (number < 0 || event == nullptr)
        return Fail();
    // Copied before Begin, which frees the record's old blocks; an event that points into one of
    // them would be gone.
    const tagEVENT e = *event;
    Begin(action, BK_EVENT, BYTE(number), index);
    // Set after Begin, which resets it to 0.
    m_newIndex = newIndex;
    m_data = CopyOf(&e, sizeof e);
    if (m_data == nullptr)
        return Fail();
    if (CTrack::OwnsTextSlot(e.type)) {
        // The event's msg leads to its slot, whose contents are not part of the event and need a
        // copy of their own.
        const tagTEXTBUFFER* slot = track->GetTextBuffer(e.msg, nullptr);
        if (slot != nullptr) {
            // Tells a slot without text from no slot at all, as m_bytes is null in both cases.
            m_slotSaved = true;
            m_slotKind = slot->kind;
            if (slot->text != nullptr) {
                m_bytes = CopyText(slot->text, slot->length);
                if (m_bytes == nullptr)
                    return Fail();
                // For events m_size is the length of m_bytes, not of the event in m_data, and
                // stays 0 when there is no text or data.
                m_size = slot->length;
            }
        }
    } else if (e.type == EVT_UNKNOWN_DATA) {
        const tagUNKNOWDATA* slot = track->GetUnknowData(e.msg);
        if (slot != nullptr) {
            m_slotSaved = true;
            m_slotKind = slot->kind;
            if (slot->data != nullptr) {
                m_bytes = CopyOf(slot->data, slot->size);
                if (m_bytes == nullptr)
                    return Fail();
                m_size = slot->size;
            }
        }
    } else if (e.type == EVT_LYRIC) {
        char text[256];
        const long length = track->GetLyric(&e, text);
        // A length of 0 or less is accepted for a change, which then keeps the event alone, but
        // not for a delete.
        if (length > 0) {
            m_bytes = CopyText(text, std::size_t(length));
            if (m_bytes == nullptr)
                return Fail();
            m_size = DWORD(length);
        } else if (action == BA_DELETE) {
            // A syllable comes back only with a text to point at.
            return Fail();
        }
    }
    return 1;
}

// Takes the old event from the caller, so it also works after the event was edited; newIndex is
// kept beside index as its second position.
int CMusicBackupData::PackChangeEvent(CTrack* track, DWORD index, tagEVENT* old, DWORD newIndex) {
    return SaveEvent(BA_CHANGE, track, index, old, newIndex);
}

// Reads the event as it stands in the track, so it must be called before the edit. A null track or
// event makes the packing fail.
int CMusicBackupData::PackChangeEvent(CTrack* track, DWORD index) {
    return PackChangeEvent(track, index, track ? track->GetEvent(index, 1) : nullptr,
                           BACKUP_NOT_MOVED);
}

int CMusicBackupData::PackDeleteEvent(CTrack* track, DWORD index, tagEVENT* event) {
    return SaveEvent(BA_DELETE, track, index, event, 0);
}

int CMusicBackupData::PackDeleteEvent(CTrack* track, DWORD index) {
    // Also reads from the track, so it has to run while the event is still there.
    return PackDeleteEvent(track, index, track ? track->GetEvent(index, 1) : nullptr);
}

// ---- Map entries and whole maps ----

template <class T>
int CMusicBackupData::SaveEntry(DWORD kind, DWORD action, DWORD index, const T* entry) {
    if (entry == nullptr)
        return Fail();
    // A copy for the same reason as in SaveEvent: entry could point into the data that Begin
    // frees.
    const T copy = *entry;
    Begin(action, kind, 0, index);
    return SaveBlock(&copy, sizeof copy);
}

template <class T>
int CMusicBackupData::SaveMap(DWORD kind, const T* entries, DWORD count) {
    // A null list is accepted only with a count of 0, which is how a map without entries is saved.
    if (m_music == nullptr || (count != 0 && entries == nullptr))
        return Fail();
    Begin(BA_CHANGE, kind, 0, 0);
    // SaveBlock has already emptied the record when it fails.
    if (!SaveBlock(entries, std::size_t(count) * sizeof(T)))
        return 0;
    // Replaces the byte size by the number of entries: three tempos take 3 * sizeof(tagTEMPO)
    // bytes but give m_size 3. A single entry keeps its size in bytes, so m_size must be read
    // together with m_kind.
    m_size = count;
    return 1;
}

int CMusicBackupData::PackChangeTempo(DWORD index, tagTEMPO* entry) {
    return SaveEntry(BK_TEMPO, BA_CHANGE, index, entry);
}

int CMusicBackupData::PackChangeTempo(DWORD index) {
    // Packs the entry's present value, so this form belongs before the change; the form with an
    // entry takes an old value the caller kept.
    return PackChangeTempo(index, m_music ? m_music->GetTempo(index) : nullptr);
}

int CMusicBackupData::PackChangeMeter(DWORD index, tagMETERSIGNATURE* entry) {
    return SaveEntry(BK_METER, BA_CHANGE, index, entry);
}

int CMusicBackupData::PackChangeMeter(DWORD index) {
    return PackChangeMeter(index, m_music ? m_music->GetMeter(index) : nullptr);
}

int CMusicBackupData::PackChangeKey(DWORD index, tagKEYSIGNATURE* entry) {
    return SaveEntry(BK_KEY, BA_CHANGE, index, entry);
}

int CMusicBackupData::PackChangeKey(DWORD index) {
    return PackChangeKey(index, m_music ? m_music->GetKey(index) : nullptr);
}

int CMusicBackupData::PackChangeMarker(DWORD index, tagMARKER* entry, DWORD newIndex) {
    if (!SaveEntry(BK_MARKER, BA_CHANGE, index, entry))
        return 0;
    // Only after SaveEntry, whose Begin would set it back to 0.
    m_newIndex = newIndex;
    return 1;
}

int CMusicBackupData::PackDeleteTempo(DWORD index, tagTEMPO* entry) {
    return SaveEntry(BK_TEMPO, BA_DELETE, index, entry);
}

int CMusicBackupData::PackDeleteTempo(DWORD index) {
    return PackDeleteTempo(index, m_music ? m_music->GetTempo(index) : nullptr);
}

int CMusicBackupData::PackDeleteMeter(DWORD index, tagMETERSIGNATURE* entry) {
    return SaveEntry(BK_METER, BA_DELETE, index, entry);
}

int CMusicBackupData::PackDeleteMeter(DWORD index) {
    return PackDeleteMeter(index, m_music ? m_music->GetMeter(index) : nullptr);
}

int CMusicBackupData::PackDeleteKey(DWORD index, tagKEYSIGNATURE* entry) {
    return SaveEntry(BK_KEY, BA_DELETE, index, entry);
}

int CMusicBackupData::PackDeleteKey(DWORD index) {
    return PackDeleteKey(index, m_music ? m_music->GetKey(index) : nullptr);
}

int CMusicBackupData::PackDeleteMarker(DWORD index, tagMARKER* entry) {
    return SaveEntry(BK_MARKER, BA_DELETE, index, entry);
}

int CMusicBackupData::PackChangeTimebase(WORD old) {
    // The old timebase itself travels in m_index, so 480 is stored as index 480 and no memory is
    // needed.
    Begin(BA_CHANGE, BK_TIMEBASE, 0, old);
    return 1;
}

int CMusicBackupData::PackChangeTempos() {
    // Saves the whole map as it is now, so it must be called before the map is edited.
    return m_music ? SaveMap(BK_TEMPO_MAP, m_music->GetTempos(), m_music->GetNumTempos()) : Fail();
}

int CMusicBackupData::PackChangeMeters() {
    return m_music ? SaveMap(BK_METER_MAP, m_music->GetMeters(), m_music->GetNumMeters()) : Fail();
}

int CMusicBackupData::PackChangeKeys() {
    return m_music ? SaveMap(BK_KEY_MAP, m_music->GetKeys(), m_music->GetNumKeys()) : Fail();
}

// ---- System-exclusive entries ----

int CMusicBackupData::SaveSysEx(DWORD action, WORD entry, const tagSYSEX* player,
                                const tagSYSEXSUBSET* editor) {
    if (player == nullptr || editor == nullptr)
        return Fail();
    // Both structs are copied before Begin can free anything they might stand in.
    const tagSYSEX playerCopy = *player;
    const tagSYSEXSUBSET editorCopy = *editor;
    Begin(action, BK_SYSEX, 0, entry);
    m_bytes = CopyOf(&editorCopy, sizeof editorCopy);
    m_sysEx = static_cast<tagSYSEX*>(CopyOf(&playerCopy, sizeof playerCopy));
    if (m_bytes == nullptr || m_sysEx == nullptr)
        return Fail();
    // The message bytes as the engine sees them, owned by the record.
    m_sysEx->data = nullptr;
    // The bytes come from the editor's entry but their number from the player's, so the editor's
    // block must hold at least that many.
    if (editorCopy.data != nullptr && playerCopy.size != 0) {
        m_sysEx->data = static_cast<std::uint8_t*>(CopyOf(editorCopy.data, playerCopy.size));
        if (m_sysEx->data == nullptr)
            return Fail();
    } else {
        // Without bytes the size becomes 0, so that the saved size never promises data that is
        // absent.
        m_sysEx->size = 0;
    }
    // The copied pointer still leads to the caller's block; the record keeps the bytes in m_sysEx
    // and no pointer to memory it does not own.
    static_cast<tagSYSEXSUBSET*>(m_bytes)->data = nullptr;
    // The size of the editor's struct in m_bytes; the length of the message is in m_sysEx->size.
    m_size = sizeof(tagSYSEXSUBSET);
    return 1;
}

int CMusicBackupData::PackChangeSysEx(WORD entry, tagSYSEX* player, tagSYSEXSUBSET* editor) {
    return SaveSysEx(BA_CHANGE, entry, player, editor);
}

int CMusicBackupData::PackChangeSysEx(WORD entry) {
    if (m_music == nullptr)
        return Fail();
    // Reads both halves of the entry as they are now, so call it before the change; if either is
    // null, SaveSysEx fails.
    return PackChangeSysEx(entry, m_music->GetSysEx(entry), m_music->GetSysExSubset(entry));
}

int CMusicBackupData::PackDeleteSysEx(WORD entry, tagSYSEX* player, tagSYSEXSUBSET* editor) {
    return SaveSysEx(BA_DELETE, entry, player, editor);
}

int CMusicBackupData::PackDeleteSysEx(WORD entry) {
    if (m_music == nullptr)
        return Fail();
    // Must run before the entry is removed, while the song can still supply both halves.
    return PackDeleteSysEx(entry, m_music->GetSysEx(entry), m_music->GetSysExSubset(entry));
}
