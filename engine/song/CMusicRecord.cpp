// Recording: keeping what arrives on the input ports while the song records, and turning the
// take into selected events of the target tracks when recording ends.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMIDIInDeviceManager.h"
#include "seqcore/CTrack.h"

#include "records/EventFields.h"
#include "seqcore/BusyByte.h"
#include "song/CountInRunner.h"
#include "song/EditChain.h"
#include "song/RecordChain.h"
#include "song/RecordConverter.h"
#include "song/TrackRange.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

EngineBlock* Block() {
    return GetEngine()->GetEngineBlock();
}

} // namespace

// On the MIDI-input thread, for a message that passed the filters.
void CMusic::KeepRecorded(UINT kind, std::uintptr_t p1) {
    if (!m_recordChain->IsOpen()) {
        return;
    }
    RecordedMessage kept;
    {
        // The play tick moves the position under the busy byte.
        BusyHold hold(Block());
        if (!IsRecord()) {
            return;
        }
        kept.msec = m_data->msec;
        kept.tick = m_data->tick;
    }
    try {
        if (kind == MIM_DATA) {
            kept.message = DWORD(p1);
        } else {
            const auto* header = reinterpret_cast<const MIDIHDR*>(p1);
            kept.kind = RecordedMessage::LONG;
            kept.length = header->bytesRecorded;
            kept.data = std::make_unique<BYTE[]>(kept.length);
            std::memcpy(kept.data.get(), header->data, kept.length);
        }
        m_recordChain->Append(std::move(kept));
    } catch (const std::bad_alloc&) {
        // Out of memory on the input thread: this message is not recorded.
    }
}

BOOL CMusic::Record(int notify) {
    if (!m_data) {
        return FALSE;
    }
    if (IsRecord()) {
        return TRUE;
    }
    CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    if (!m_recordChain->IsOpen()) {
        if (!m_recordChain->Open()) {
            return FALSE;
        }
        for (WORD port = 0; port < GetNumInPorts(); ++port) {
            const WORD device = InPortToDevice(port);
            MIDIHDR* header = GetMIDIInHdr(port);
            if (!midm || !midm->Reset(device) ||
                !midm->PrepareHeader(device, header, sizeof(MIDIHDR)) ||
                !midm->AddBuffer(device, header, sizeof(MIDIHDR))) {
                return FALSE;
            }
        }
        {
            BusyHold hold(Block());
            SetStatus(MS_RECORD, 1, 0);
        }
        if (notify && !CallStatusChangeProcedures()) {
            return FALSE;
        }
        // Recording started while playing is a punch in by hand: no count-in. The count-in
        // runs on a thread of its own, which plays the song once it is over.
        if (!IsPlay() && GetRecordCountIn() > 0) {
            m_countIn->Start(notify);
        } else if (!IsPlay() && !Play(notify)) {
            return FALSE;
        }
    }
    for (WORD port = 0; port < GetNumInPorts(); ++port) {
        if (!midm || !midm->Start(InPortToDevice(port))) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CMusic::RecordStop(int notify, int backup) {
    if (!m_recordChain->IsOpen()) {
        return TRUE;
    }
    // Closed first: from here on the input thread keeps nothing, so the take is complete.
    RecordedMessages take = m_recordChain->Close();
    BOOL devices = TRUE;
    CMIDIInDeviceManager* midm = GetEngine()->GetMIDM();
    for (WORD port = 0; port < GetNumInPorts(); ++port) {
        const WORD device = InPortToDevice(port);
        // Input goes on afterwards for the echo and the input procedures.
        if (!midm || !midm->Reset(device) ||
            !midm->UnprepareHeader(device, GetMIDIInHdr(port), sizeof(MIDIHDR)) ||
            !midm->Start(device)) {
            devices = FALSE;
        }
    }
    std::vector<tagEVENT> events;
    try {
        RecordConverter converter(*this, GetRecordMode(RECORD_PUNCH) != 0, GetRecordStartRegion(),
                                  GetRecordEndRegion());
        events = converter.Convert(take);
    } catch (const std::bad_alloc&) {
        return FALSE;
    }
    take.clear();
    if (!events.empty() && !MergeRecorded(events, notify, backup)) {
        return FALSE;
    }
    if (!devices) {
        return FALSE; // the take is kept, but input did not restart everywhere
    }
    if (!notify) {
        return TRUE;
    }
    if (IsChannelTableUsed()) {
        CallDataUpdateProcedures(-1);
    } else {
        CallDataUpdateProcedures(-4);
        CallDataUpdateProcedures(GetActiveTrack());
    }
    return CallDataUpdateProcedures(-2);
}

// The take becomes one undo step; a take that cannot be merged whole is taken back whole.
BOOL CMusic::MergeRecorded(std::vector<tagEVENT>& events, int notify, int backup) {
    if (!DeselectAll(notify)) {
        return FALSE;
    }
    EditChain chain(*this, UNDO_RECORD);
    // The bank entries the take brought go with it.
    for (const tagEVENT& e : events) {
        const WORD entry = e.msg0;
        if (e.type == EVT_SYSEX &&
            !chain.Pack([entry](CMusicBackupData& r) { return r.PackAddSysEx(entry); })) {
            return chain.Rollback();
        }
    }
    const auto record = [&](BYTE track, std::vector<tagEVENT>& own) {
        return chain.Pack([&](CMusicBackupData& r) {
            CMusicBackupData* into = &r;
            return RecordTrack(track, DWORD(own.size()), own.data(), &into, notify) != FALSE;
        });
    };
    if (!IsChannelTableUsed()) {
        if (!record(GetActiveTrack(), events)) {
            return chain.Rollback();
        }
        chain.Commit(backup);
        return UpdateFromThru(1, notify);
    }
    // Split by channel (system exclusive, whose message is 0, goes with channel 0). Channels
    // that name one track are merged into it together, in arrival order, so that a replacing
    // take does not empty what another channel has just brought.
    std::array<bool, MAX_TRACKS> done{};
    for (int channel = 0; channel < 16; ++channel) {
        const BYTE track = GetChannelTable(channel);
        if (done[track]) {
            continue;
        }
        std::vector<tagEVENT> own;
        for (const tagEVENT& e : events) {
            if (GetChannelTable(MsgChannel(e.msg)) == track) {
                own.push_back(e);
            }
        }
        if (own.empty()) {
            continue;
        }
        done[track] = true;
        if (!record(track, own)) {
            return chain.Rollback();
        }
    }
    chain.Commit(backup);
    return UpdateFromThru(1, notify);
}

BOOL CMusic::RecordTrack(BYTE number, DWORD count, tagEVENT* events, CMusicBackupData** chain,
                         int notify) {
    if (count == 0 || events == nullptr) {
        return FALSE;
    }
    const bool punch = GetRecordMode(RECORD_PUNCH) != 0;
    const long punchIn = GetRecordStartRegion();
    const long punchOut = GetRecordEndRegion();
    std::vector<tagEVENT> kept;
    kept.reserve(count);
    std::copy_if(events, events + count, std::back_inserter(kept), [&](const tagEVENT& e) {
        return !punch || (e.tick >= punchIn && e.tick <= punchOut);
    });
    std::stable_sort(kept.begin(), kept.end(),
                     [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });

    CMusicBackupData* record = chain ? *chain : nullptr;
    CTrack* track = GetTrack(short(number));
    if (track) {
        if (record && !record->PackChangeTrack(track)) {
            return FALSE;
        }
        if (GetRecordMode(RECORD_REPLACE)) {
            const auto [first, last] = std::minmax_element(
                events, events + count,
                [](const tagEVENT& a, const tagEVENT& b) { return a.tick < b.tick; });
            const long start = punch ? punchIn : first->tick;
            const long end = punch ? punchOut : last->tick;
            if (!DeleteEventsInRange(*track, start, end)) {
                return FALSE;
            }
        }
    } else {
        if (!InsertTrack(number, 0, notify) || !(track = GetTrack(short(number))) ||
            (record && !record->PackAddTrack(number))) {
            return FALSE;
        }
    }
    return track->MergeEvents(DWORD(kept.size()), kept.data(), 0, 1);
}
