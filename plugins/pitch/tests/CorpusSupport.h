#pragma once
// A small corpus of sung and played melodies for the recogniser, made at test time: the melodies
// are written as Standard MIDI Files, rendered by FluidSynth with the GM SoundFont, and put in a
// room (reverb and noise) by sox. A note F-measure compares what was heard with the MIDI notes.

#include "ScratchFolder.h"
#include "ToneSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace corpus {

inline constexpr const char* kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";
// An onset within this of the MIDI note's counts, once the constant delay is taken away.
inline constexpr long kOnsetWindowMs = 50;

// One note of a melody: semitones above the tonic, length in beats, detached (sounding a little
// over half its length) or legato (sounding to the next note).
struct Step {
    int interval;
    double beats;
    bool detached = false;
};

struct Melody {
    const char* name;
    double bpm;
    std::vector<Step> steps;
};

// The notes of the melody on the tonic from startMs on; the time after its last note in *endMs.
inline std::vector<HeardNote> Notes(const Melody& melody, int tonic, long startMs, long* endMs) {
    std::vector<HeardNote> notes;
    const double beatMs = 60000.0 / melody.bpm;
    double at = double(startMs);
    for (const Step& s : melody.steps) {
        const double length = s.beats * beatMs;
        notes.push_back({tonic + s.interval, long(at), long(s.detached ? length * 0.55 : length)});
        at += length;
    }
    *endMs = long(at);
    return notes;
}

inline void AppendVariable(std::vector<unsigned char>& out, std::uint32_t value) {
    unsigned char bytes[5];
    int n = 0;
    do {
        bytes[n++] = value & 0x7F;
        value >>= 7;
    } while (value);
    while (n > 1)
        out.push_back(bytes[--n] | 0x80);
    out.push_back(bytes[0]);
}

// One instrument's notes; each part plays on a channel of its own.
struct Part {
    int program;
    std::vector<HeardNote> notes;
};

// A format-0 file of the parts, at one tick per millisecond.
inline std::vector<unsigned char> MidiFile(const std::vector<Part>& parts) {
    struct Message {
        long ms;
        unsigned char status;
        unsigned char data1;
        unsigned char data2;
    };
    std::vector<unsigned char> track = {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}; // 60 BPM
    std::vector<Message> messages;
    for (size_t i = 0; i < parts.size(); ++i) {
        const unsigned char channel = (unsigned char)(i < 9 ? i : i + 1); // 10 is the drums'
        track.insert(track.end(),
                     {0x00, (unsigned char)(0xC0 + channel), (unsigned char)parts[i].program});
        for (const HeardNote& n : parts[i].notes) {
            messages.push_back({n.onsetMs + n.durationMs, (unsigned char)(0x80 + channel),
                                (unsigned char)n.note, 64});
            messages.push_back(
                {n.onsetMs, (unsigned char)(0x90 + channel), (unsigned char)n.note, 96});
        }
    }
    // Note-offs go first at a shared time, so that a legato repeat sounds again.
    std::stable_sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) {
        return a.ms != b.ms ? a.ms < b.ms : a.status < b.status;
    });
    long last = 0;
    for (const Message& m : messages) {
        AppendVariable(track, std::uint32_t(m.ms - last));
        track.insert(track.end(), {m.status, m.data1, m.data2});
        last = m.ms;
    }
    AppendVariable(track, 500);
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                                       0,   0,   1,   0x03, 0xE8, 'M', 'T', 'r', 'k'};
    for (int shift = 24; shift >= 0; shift -= 8)
        file.push_back((unsigned char)(track.size() >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// Renders the parts with FluidSynth (one load of the SoundFont) into name.wav: mono, rate Hz,
// 16 bits, dry; empty on failure.
inline std::string Render(const ScratchFolder& folder, const std::string& name,
                          const std::vector<Part>& parts, int rate) {
    const std::string midi = folder.File(name + ".mid");
    const std::string stereo = folder.File(name + "-stereo.wav");
    const std::string wave = folder.File(name + ".wav");
    ScratchFolder::WriteBytes(midi, MidiFile(parts));
    const std::string synth = "fluidsynth -ni -q -R 0 -C 0 -g 0.5 -r " + std::to_string(rate) +
                              " -F " + stereo + " " + kSoundFont + " " + midi + " >/dev/null 2>&1";
    if (std::system(synth.c_str()) != 0 || !Sox(stereo + " -c 1 -b 16 " + wave))
        return {};
    return wave;
}

// The stretch of the file from fromMs, lengthMs long, as name.wav at a level 6 dB under full
// scale; empty on failure.
inline std::string Cut(const ScratchFolder& folder, const std::string& file,
                       const std::string& name, long fromMs, long lengthMs) {
    const std::string part = folder.File(name + ".wav");
    const bool made = Sox(file + " " + part + " trim " + std::to_string(fromMs / 1000.0) + " " +
                          std::to_string(lengthMs / 1000.0) + " gain -n -6");
    return made ? part : std::string();
}

// The dry take in a room: reverb, then noise 40 dB under full scale.
inline std::string InRoom(const std::string& dry, int rate) {
    const std::string wet = dry.substr(0, dry.size() - 4) + "-wet.wav";
    const std::string noise = dry.substr(0, dry.size() - 4) + "-noise.wav";
    const std::string room = dry.substr(0, dry.size() - 4) + "-room.wav";
    if (!Sox(dry + " " + wet + " reverb 60 50 80 gain -n -6") ||
        !Sox("-n -r " + std::to_string(rate) + " -c 1 -b 16 " + noise +
             " synth 30 pinknoise vol 0.01") ||
        !Sox("-m " + wet + " " + noise + " " + room + " trim 0 `soxi -D " + wet + "`"))
        return {};
    return room;
}

// What was heard against the notes played, with onsets compared after the constant delay.
struct Score {
    int played = 0;
    int heard = 0;
    int correct = 0;
    int octaveErrors = 0; // played notes heard an octave, a twelfth or two octaves off
    long delayMs = 0;     // the median onset error of the notes heard right
    double F() const { return played + heard > 0 ? 2.0 * correct / (played + heard) : 0.0; }
    // Adds the counts of another take; the delay stays.
    Score& operator+=(const Score& other) {
        played += other.played;
        heard += other.heard;
        correct += other.correct;
        octaveErrors += other.octaveErrors;
        return *this;
    }
};

inline long Median(std::vector<long> values) {
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

inline Score Compare(const std::vector<HeardNote>& played, const std::vector<HeardNote>& heard) {
    Score score;
    score.played = int(played.size());
    score.heard = int(heard.size());
    // The constant delay: the median onset error of the same notes heard near where played.
    std::vector<long> errors;
    for (const HeardNote& p : played) {
        long best = 1000;
        for (const HeardNote& h : heard) {
            if (h.note == p.note && std::abs(h.onsetMs - p.onsetMs) < std::abs(best))
                best = h.onsetMs - p.onsetMs;
        }
        if (std::abs(best) <= 150)
            errors.push_back(best);
    }
    score.delayMs = Median(errors);

    std::vector<bool> used(heard.size());
    for (const HeardNote& p : played) {
        long bestDistance = kOnsetWindowMs + 1;
        size_t best = heard.size();
        for (size_t i = 0; i < heard.size(); ++i) {
            const long distance = std::abs(heard[i].onsetMs - score.delayMs - p.onsetMs);
            if (!used[i] && heard[i].note == p.note && distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        if (best < heard.size()) {
            used[best] = true;
            ++score.correct;
        }
        // An octave error: a note of the wrong octave that lasts through the played note's middle.
        const long middle = p.onsetMs + p.durationMs / 2 + score.delayMs;
        for (const HeardNote& h : heard) {
            const int off = std::abs(h.note - p.note);
            if ((off == 12 || off == 19 || off == 24) && h.onsetMs <= middle &&
                middle < h.onsetMs + h.durationMs) {
                ++score.octaveErrors;
                break;
            }
        }
    }
    return score;
}

} // namespace corpus
