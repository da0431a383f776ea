#pragma once
// Quantisation of one event toward a grid of ticks: the start (and optionally the end) of a
// selected note or syllable moves toward the nearest grid line when it lies within the capture
// window, by a share of the way (the strength).

#include <records/tagEVENT.h>

struct QuantizeRule {
    long grid = 120;      // ticks between grid lines
    long origin = 0;      // a grid line; the others lie every grid ticks before and after it
    long halfWindow = 60; // capture distance on each side of a line
    float startStrength = 1.0f;
    float lengthStrength = 1.0f;
    bool starts = true;
    bool lengths = false;

    // grid from the song's timebase and notes per quarter; halfWindow from a window in percent
    // of the grid (taken as at most 100).
    static long GridOf(long timebase, float notesPerQuarter);
    static long HalfWindowOf(long grid, unsigned window);
};

// Moves the event's start and end by the rule; 1 when the event qualified (a selected note or
// syllable), else 0 and the event is left alone. A start never goes before tick 0.
int QuantizeEvent(tagEVENT& event, const QuantizeRule& rule);
