// Copy, cut and paste through the engine's clipboard song: the selected events of the selected
// tracks and the map entries over the range, pasted once or repeatedly, mixed, replacing or
// inserted.

#include "seqcore/CMusic.h"

#include "seqcore/CEngine.h"
#include "seqcore/CTrack.h"

#include "song/EditChain.h"
#include "song/SongMapKinds.h"
#include "song/TrackRange.h"

#include <algorithm>
#include <vector>

namespace {

// Ticks of the clipboard's timebase in the destination's. The clipboard itself keeps its own
// timebase, so repeated pastes into songs of other timebases never round it twice.
class TickScale {
public:
    TickScale(WORD from, WORD to) : m_from(from), m_to(to) {}
    bool IsValid() const { return m_from != 0 && m_to != 0; }
    // The tick at or before the same musical position, so that an inclusive range end stays
    // inside its measure.
    long operator()(long tick) const {
        return m_from == m_to ? tick : long(static_cast<long long>(tick) * m_to / m_from);
    }

private:
    WORD m_from;
    WORD m_to;
};

// The index of the first event of the track at or after tick (the count when none is).
DWORD FirstEventAtOrAfter(CTrack& track, long tick) {
    const tagEVENT* events = track.GetEvents(1);
    const long count = track.GetNumEvents();
    if (count == 0 || events == nullptr) {
        return 0;
    }
    return DWORD(std::lower_bound(events, events + count, tick,
                                  [](const tagEVENT& e, long t) { return e.tick < t; }) -
                 events);
}

} // namespace

int CMusic::Copy(DWORD flags) {
    CMusic* clip = GetEngine()->GetClipBoard();
    if (GetThru() < GetFrom() || clip == nullptr || clip == this || !m_data || !clip->Create()) {
        return 0;
    }
    clip->SetFlags(0);
    if (!clip->SetTimebase(GetTimebase(), 0)) {
        return 0;
    }
    clip->SetFromThru(GetFrom(), GetThru(), 1);
    clip->SetSelectRegion(GetFrom(), GetThru());
    for (const SongMapKind* map : SONG_MAPS) {
        if (!(flags & map->contentFlag)) {
            continue;
        }
        // From the entry in force at From: the first may start before the range.
        const DWORD first = (this->*map->indexAt)(GetFrom());
        const DWORD last = (this->*map->indexAt)(GetThru());
        if (!map->copyRange(*clip, *this, first, last)) {
            return 0;
        }
        clip->SetFlag(map->contentFlag);
    }
    if ((flags & CLIP_EVENTS) && GetNumTracks() != 0) {
        for (int pos = 0; pos < GetNumTracks(); ++pos) {
            CTrack* source = GetUseTrack(pos);
            if (source == nullptr || !source->IsSelected()) {
                continue;
            }
            const BYTE number = BYTE(source->GetNumber());
            if (!clip->InsertTrack(number, 0, 0)) {
                return 0;
            }
            CTrack* copy = clip->GetTrack(short(number));
            if (!copy->CopyTrackSet(source) || !copy->CopyEvents(source, 0, 1, nullptr, nullptr)) {
                return 0;
            }
        }
        clip->SetFlag(CLIP_EVENTS);
    }
    return 1;
}

int CMusic::Cut(DWORD flags, int backup) {
    return Copy(flags) && DeleteSelectEvents(flags, backup, UNDO_CUT);
}

int CMusic::Paste(BYTE track, long tick, int times, int shift, DWORD flags, int backup) {
    CMusic* clip = GetEngine()->GetClipBoard();
    if (clip == nullptr || clip == this || !m_data) {
        return 0;
    }
    const TickScale scale(clip->GetTimebase(), GetTimebase());
    if (!scale.IsValid() || !DeselectAll(1)) {
        return 0;
    }
    const long from = scale(clip->GetFrom());
    const long length = scale(clip->GetThru()) - from;
    EditChain chain(*this, UNDO_PASTE);
    bool tempos = false;
    bool meters = false;
    for (int round = 0; round < times; ++round) {
        const long p = tick + long(round) * shift;
        for (const SongMapKind* map : SONG_MAPS) {
            const DWORD flag = map->contentFlag;
            if (!(flags & flag) || !clip->GetFlag(flag)) {
                continue;
            }
            tempos |= flag == CLIP_TEMPOS;
            meters |= flag == CLIP_METERS;
            if (round == 0 &&
                !chain.Pack([map](CMusicBackupData& r) { return (r.*map->packWhole)(); })) {
                return chain.Rollback();
            }
            const DWORD count = (this->*map->count)();
            DWORD first = (this->*map->indexAt)(p);
            if (map->tickOf(*this, first) < p) {
                ++first;
            }
            const DWORD last = (this->*map->indexAt)(p + length);
            if (flags & PASTE_REPLACE) {
                // The entry at tick 0 stays; a pasted entry of tick 0 overwrites it.
                const DWORD start = std::max<DWORD>(first, 1);
                if (start <= last && !(this->*map->deleteMulti)(start, last, 1)) {
                    return chain.Rollback();
                }
            } else if ((flags & PASTE_INSERT) && first < count) {
                if (first == 0) {
                    // The map keeps an entry at tick 0: the first entry's values move on as
                    // a copy.
                    if ((count > 1 && !(this->*map->slide)(1, count - 1, shift)) ||
                        !map->insert(*this, shift, *this, 0)) {
                        return chain.Rollback();
                    }
                } else if (!(this->*map->slide)(first, count - 1, shift)) {
                    return chain.Rollback();
                }
            }
            const DWORD entries = (clip->*map->count)();
            DWORD k = 0;
            if (entries != 0 && scale(map->tickOf(*clip, 0)) < from) {
                // The entry in force when the range began: in the first round the entry in
                // force at p takes its values, in later rounds it starts at p.
                const int done = round == 0 ? map->assign(*this, (this->*map->indexAt)(p), *clip, 0)
                                            : map->insert(*this, p, *clip, 0);
                if (!done) {
                    return chain.Rollback();
                }
                k = 1;
            }
            for (; k < entries; ++k) {
                if (!map->insert(*this, p + scale(map->tickOf(*clip, k)) - from, *clip, k)) {
                    return chain.Rollback();
                }
            }
        }
        if ((flags & CLIP_EVENTS) && clip->GetFlag(CLIP_EVENTS) && clip->GetNumTracks() != 0) {
            int number = track;
            for (int pos = 0; pos < clip->GetNumTracks() && number < MAX_TRACKS; ++pos) {
                CTrack* source = clip->GetUseTrack(pos);
                CTrack* target = GetTrack(short(number));
                const BYTE n = BYTE(number);
                if (target == nullptr) {
                    if (!InsertTrack(n, 0, 0) ||
                        !chain.Pack([n](CMusicBackupData& r) { return r.PackAddTrack(n); }) ||
                        !(target = GetTrack(short(number))) || !target->CopyTrackSet(source)) {
                        return chain.Rollback();
                    }
                } else if (round == 0 && !chain.Pack([target](CMusicBackupData& r) {
                               return r.PackChangeTrack(target);
                           })) {
                    return chain.Rollback();
                }
                if (target->GetNumEvents() != 0) {
                    if (flags & PASTE_REPLACE) {
                        if (!DeleteEventsInRange(*target, p, p + length)) {
                            return chain.Rollback();
                        }
                    } else if (flags & PASTE_INSERT) {
                        const DWORD first = FirstEventAtOrAfter(*target, p);
                        const DWORD count = DWORD(target->GetNumEvents());
                        if (first < count && !target->SlideEvents(first, count - 1, shift)) {
                            return chain.Rollback();
                        }
                    }
                }
                std::vector<tagEVENT> events;
                const tagEVENT* all = source->GetEvents(1);
                for (long i = 0; i < source->GetNumEvents(); ++i) {
                    if (all[i].flags & EVENT_SELECTED) {
                        tagEVENT e = all[i];
                        e.tick = std::int32_t(scale(e.tick));
                        e.duration = std::int32_t(scale(e.duration));
                        events.push_back(e);
                    }
                }
                if (!target->MergeEvents(source, DWORD(events.size()), events.data(),
                                         int(p - from))) {
                    return chain.Rollback();
                }
                if (pos + 1 < clip->GetNumTracks()) {
                    number += clip->GetUseTrackNumber(pos + 1) - source->GetNumber();
                }
            }
        }
    }
    if (meters) {
        if (!UpdateMeasure() || !GenerateMetaTrack()) {
            return chain.Rollback();
        }
    } else if (tempos && !GenerateMetaTrack()) {
        return chain.Rollback();
    }
    if (!UpdateTempoMSec(0)) {
        return chain.Rollback();
    }
    chain.Commit(backup);
    return 1;
}

namespace {

// The measure containing the clipboard's selection start or end, in the song's measures.
DWORD ClipMeasure(const CMusic& song, bool end) {
    const CMusic* clip = GetEngine()->GetClipBoard();
    if (clip == nullptr) {
        return 0;
    }
    const TickScale scale(clip->GetTimebase(), song.GetTimebase());
    if (!scale.IsValid()) {
        return 0;
    }
    const long tick = scale(end ? clip->GetSelectEnd() : clip->GetSelectStart());
    return song.TickToMeasure(tick) + (end ? 1 : 0);
}

} // namespace

DWORD CMusic::GetClipStartMeasure() {
    return ClipMeasure(*this, false);
}

DWORD CMusic::GetClipEndMeasure() {
    return ClipMeasure(*this, true);
}

long CMusic::GetClipStartTick() {
    return GetEngine()->GetClipBoard() ? MeasureToTick(GetClipStartMeasure()) : 0;
}

long CMusic::GetClipEndTick() {
    return GetEngine()->GetClipBoard() ? MeasureToTick(GetClipEndMeasure()) : 0;
}
