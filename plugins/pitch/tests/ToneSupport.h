#pragma once
// Test tones made by sox, aubionotes run on the same files for comparison, and the notes a track
// holds.

#include "ScratchFolder.h"

#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

struct HeardNote {
    int note;
    long onsetMs;
    long durationMs;
};

// Runs sox with args (after "sox"); false when it failed. Its noise and dither come from a fixed
// seed, so that a file made twice is the same.
inline bool Sox(const std::string& args) {
    return std::system(("sox -R " + args + " 2>/dev/null").c_str()) == 0;
}

// A mono wave file of the synth arguments, with silence before and after.
inline std::string MakeTone(const ScratchFolder& folder, const std::string& name,
                            const std::string& synth, int bits = 16, int rate = 11025) {
    const std::string file = folder.File(name + ".wav");
    const std::string args = "-n -r " + std::to_string(rate) + " -b " + std::to_string(bits) +
                             " -c 1 " + file + " " + synth;
    return Sox(args) ? file : std::string();
}

// The notes aubionotes finds in the file, with onsets and lengths in ms of the file.
inline std::vector<HeardNote> Aubionotes(const std::string& file) {
    std::vector<HeardNote> notes;
    FILE* out = popen(("aubionotes -i " + file + " 2>/dev/null").c_str(), "r");
    if (!out)
        return notes;
    char line[256];
    while (std::fgets(line, sizeof line, out)) {
        std::istringstream fields(line);
        double note = 0;
        double onset = 0;
        double offset = 0;
        if (fields >> note >> onset >> offset)
            notes.push_back({int(note + 0.5), long(onset * 1000), long((offset - onset) * 1000)});
    }
    pclose(out);
    return notes;
}

// The note-ons of the track, onsets and lengths in ms of the song.
inline std::vector<HeardNote> TrackNotes(CMusic* song, int number) {
    std::vector<HeardNote> notes;
    CTrack* track = song->GetTrack(number);
    for (long i = 0; track && i < track->GetNumEvents(); ++i) {
        const tagEVENT* e = track->GetEvent(DWORD(i), 1);
        if (e->type != EVT_CHANNEL || (e->msg & 0xF0) != 0x90)
            continue;
        const long start = song->TickToMSec(e->tick);
        notes.push_back(
            {int((e->msg >> 8) & 0x7F), start, song->TickToMSec(e->tick + e->duration) - start});
    }
    return notes;
}

inline std::string Describe(const std::vector<HeardNote>& notes, long shiftMs = 0) {
    std::string text;
    for (const HeardNote& n : notes)
        text += std::to_string(n.note) + "@" + std::to_string(n.onsetMs + shiftMs) + "ms+" +
                std::to_string(n.durationMs) + " ";
    return text.empty() ? "none" : text;
}
