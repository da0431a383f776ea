// Selection over every track of the song at once.

#include "seqcore/CMusic.h"

#include "seqcore/CTrack.h"

namespace {

// True when some used track of the song answers yes.
template <class Test>
int AnyTrack(CMusic& song, Test test) {
    for (int pos = 0; pos < song.GetNumTracks(); ++pos) {
        CTrack* track = song.GetUseTrack(pos);
        if (track && test(*track)) {
            return 1;
        }
    }
    return 0;
}

// Runs the change on every used track; 0 at the first that fails.
int EachTrack(CMusic& song, int (CTrack::*change)()) {
    return !AnyTrack(song, [change](CTrack& track) { return !(track.*change)(); });
}

} // namespace

int CMusic::IsSelected() {
    return AnyTrack(*this, [](CTrack& track) { return track.IsSelected(); });
}

int CMusic::IsEventSelected() {
    return AnyTrack(*this, [](CTrack& track) { return track.IsEventSelected(); });
}

int CMusic::IsAllSelected() {
    return GetNumTracks() != 0 &&
           !AnyTrack(*this, [](CTrack& track) { return !track.IsAllSelected(); });
}

int CMusic::SelectAll() {
    return EachTrack(*this, &CTrack::SelectAll);
}

int CMusic::DeselectAll(int notify) {
    if (!EachTrack(*this, &CTrack::DeselectAll)) {
        return 0;
    }
    SetFromThru(0, 0, notify);
    return 1;
}

int CMusic::ReverseAll(int notify) {
    if (!EachTrack(*this, &CTrack::ReverseAll)) {
        return 0;
    }
    return UpdateFromThru(0, notify);
}
