#pragma once
// A real song for the score: a melody with eighths, triplets (of eighths and of quarters) and
// ties, a chord track on a grand staff and a bass line, in G major with a change to C major
// halfway, over `measures` bars of 4/4 at timebase 120; with lyrics on track 3, a syllable
// under each note of the melody that starts a beat.

#include <seqcore/CMusic.h>
#include <seqcore/CTrack.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

inline void AddScoreNote(CMusic* song, BYTE track, long tick, long duration, int key) {
    DWORD index = 0;
    ASSERT_TRUE(song->InsertEvent(track, tick, duration, 0, 0x90u | DWORD(key) << 8 | 90u << 16,
                                  EVT_CHANNEL, 0, &index));
}

inline void AddScoreSyllable(CMusic* song, BYTE track, long tick, long duration, const char* text) {
    DWORD index = 0;
    std::string copy(text);
    ASSERT_TRUE(song->GetTrack(track)->InsertLyric(tick, duration, copy.data(), &index, 1));
}

inline void FillScoreSong(CMusic* song, int measures, bool lyrics = true) {
    for (BYTE t = 0; t < 3; ++t)
        ASSERT_TRUE(song->InsertTrack(t, 0, 0));
    ASSERT_TRUE(song->InsertKey(0L, 1, 0, 0));
    ASSERT_TRUE(song->InsertKey(480L * (measures / 2), 0, 0, 0));
    ASSERT_TRUE(song->UpdateMeasure());
    song->SetText(0, "Score Demo");
    song->SetText(2, "The Test Suite");
    const int melody[] = {67, 69, 71, 72, 74, 72, 71, 69, 67, 66, 64, 66, 67, 71, 74, 79};
    const int bass[] = {43, 38, 40, 36};
    for (int m = 0; m < measures; ++m) {
        const long bar = 480L * m;
        switch (m % 4) {
        case 0: // four quarters, or a quarter triplet and two quarters
            if (m % 8 == 4) {
                for (int q = 0; q < 3; ++q)
                    AddScoreNote(song, 0, bar + 80 * q, 80, melody[(m + q) % 16]);
                for (int b = 2; b < 4; ++b)
                    AddScoreNote(song, 0, bar + 120 * b, 120, melody[(m + b) % 16]);
                break;
            }
            for (int b = 0; b < 4; ++b)
                AddScoreNote(song, 0, bar + 120 * b, 120, melody[(m + b) % 16]);
            break;
        case 1: // eighths and a half note
            for (int e = 0; e < 4; ++e)
                AddScoreNote(song, 0, bar + 60 * e, 60, melody[(m + e * 3) % 16]);
            AddScoreNote(song, 0, bar + 240, 240, melody[(m + 5) % 16]);
            break;
        case 2: // a triplet, a dotted quarter and an eighth, a quarter
            for (int e = 0; e < 3; ++e)
                AddScoreNote(song, 0, bar + 40 * e, 40, melody[(m + e) % 16]);
            AddScoreNote(song, 0, bar + 120, 180, melody[(m + 7) % 16]);
            AddScoreNote(song, 0, bar + 300, 60, melody[(m + 8) % 16] + 1);
            AddScoreNote(song, 0, bar + 360, 120, melody[(m + 9) % 16]);
            break;
        default: // a note tied over the bar line
            AddScoreNote(song, 0, bar + 120, 120, melody[m % 16]);
            AddScoreNote(song, 0, bar + 240, 360, melody[(m + 2) % 16]);
            break;
        }
        // Chords of two halves over the middle C.
        for (int h = 0; h < 2; ++h)
            for (int key : {55, 59, 62})
                AddScoreNote(song, 1, bar + 240 * h, 240, key + (m % 2) * 2);
        AddScoreNote(song, 2, bar, 240, bass[m % 4]);
        AddScoreNote(song, 2, bar + 240, 240, bass[m % 4] + 7);
    }
    if (!lyrics)
        return;
    ASSERT_TRUE(song->InsertTrack(BYTE(3), 0, 0));
    ASSERT_TRUE(song->SetLyricTrack(3));
    static const char* const words[] = {"Sing", "a",    "song", "of",   "six", "pence,",
                                        "a",    "pock", "et",   "full", "of",  "rye;",
                                        "four", "and",  "twen", "ty"};
    CTrack* tune = song->GetTrack(0);
    int word = 0;
    long lastTick = -1;
    for (long i = 0; i < tune->GetNumEvents(); ++i) {
        const tagEVENT* e = tune->GetEvent(DWORD(i), 1);
        // A syllable on each note that starts a beat; the notes between carry it on.
        if (e->type != EVT_CHANNEL || e->tick == lastTick || e->tick % 120 != 0)
            continue;
        lastTick = e->tick;
        AddScoreSyllable(song, 3, e->tick, std::min<long>(e->duration, 60), words[word++ % 16]);
    }
}
