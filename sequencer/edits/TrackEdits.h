#pragma once
// The track list's edits of whole tracks: an empty track inserted, a track deleted, a track's
// set-up values (name, port, channel, ...) changed. Each is one undo step.
//
// GUI thread; safe while the song plays.

#include <functional>

class CMusic;
class CTrack;

// Inserts an empty track at number; false when it could not be recorded or made.
bool InsertTrackEdit(CMusic* song, int number);
// Deletes the track at number; false when there is none or it could not be recorded or deleted.
bool DeleteTrackEdit(CMusic* song, int number);
// Calls change on the track at number, its set-up values recorded first; a change that could
// not be recorded is made all the same, without an undo step. False when there is no track.
bool ChangeTrackSetEdit(CMusic* song, int number, const std::function<void(CTrack*)>& change);
