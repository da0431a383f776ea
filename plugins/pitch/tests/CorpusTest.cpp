// Sung and played melodies (voices, flute, clarinet, alto sax and violin of the GM SoundFont,
// rendered by FluidSynth, dry and in a noisy room) recognised through the dialog and compared
// with the MIDI notes they came from; aubionotes hears the same files and is printed beside.
// Each melody holds repeats (legato and detached), octave leaps and fast eighths.

#include "CorpusSupport.h"
#include "TonegrabFixture.h"

#include <cstdio>
#include <iostream>

namespace {

constexpr int kRate = 44100;
// The recogniser listens half a second before its clock starts: song time 0 is this far into
// the file.
constexpr long kPreRollMs = 500;
constexpr long kLeadMs = 700;
constexpr long kTailMs = 700;

// A quarter-note tune at 120 BPM with a detached and a legato repeat and octave leaps.
const corpus::Melody kSong = {
    "song", 120, {{0, 1, true}, {0, 1}, {2, 1}, {4, 1}, {4, 1}, {7, 2}, {12, 1, true}, {0, 1}}};
// Eighths at 140 BPM with repeats, a leap up an octave and back.
const corpus::Melody kEighths = {"eighths",
                                 140,
                                 {{4, 0.5},
                                  {2, 0.5},
                                  {0, 0.5},
                                  {2, 0.5},
                                  {4, 0.5},
                                  {4, 0.5},
                                  {4, 1},
                                  {12, 1, true},
                                  {0, 0.5},
                                  {2, 0.5, true},
                                  {2, 0.5},
                                  {7, 1}}};

constexpr int kViolin = 40;

struct Timbre {
    const char* name;
    int program;   // GM program, counted from 0
    int lowTonic;  // the tune's tonic: a male or low range
    int highTonic; // the eighths' tonic: a female or high range
    bool voice;
    double leastF; // of its two takes together
};

// Choir Aahs and Synth Voice fall short of 0.6: their slow attacks under the last note's long
// release let a slurred note outsound the last one 100 to 250 ms after it began, too late to be
// timed within 50 ms, and their repeats slurred in one breath are not split.
const Timbre kTimbres[] = {
    {"Voice Oohs", 53, 48, 65, true, 0.6},   {"Choir Aahs", 52, 50, 67, true, 0.2},
    {"Synth Voice", 54, 47, 64, true, 0.5},  {"Flute", 73, 72, 76, false, 0.6},
    {"Clarinet", 71, 55, 67, false, 0.6},    {"Alto Sax", 65, 51, 63, false, 0.6},
    {"Violin", kViolin, 57, 69, false, 0.6},
};

struct Take {
    std::string dry;
    std::string room;
    std::vector<HeardNote> notes; // in the take's time
    long lengthMs = 0;
};

// The two melodies one after the other with each timbre, dry and in a room: one rendering of
// all the takes in turn, cut into a file per take.
std::vector<Take> Record(const ScratchFolder& folder) {
    std::vector<Take> takes;
    std::vector<corpus::Part> parts;
    long offset = 0;
    for (const Timbre& timbre : kTimbres) {
        Take take;
        long end = 0;
        take.notes = corpus::Notes(kSong, timbre.lowTonic, kLeadMs, &end);
        const std::vector<HeardNote> eighths =
            corpus::Notes(kEighths, timbre.highTonic, end + 500, &end);
        take.notes.insert(take.notes.end(), eighths.begin(), eighths.end());
        take.lengthMs = end + kTailMs;
        corpus::Part part{timbre.program, take.notes};
        for (HeardNote& n : part.notes)
            n.onsetMs += offset;
        parts.push_back(part);
        offset += take.lengthMs;
        takes.push_back(take);
    }
    const std::string all = corpus::Render(folder, "all", parts, kRate);
    if (all.empty())
        return {};
    offset = 0;
    for (size_t i = 0; i < takes.size(); ++i) {
        const std::string name = std::to_string(i);
        takes[i].dry = corpus::Cut(folder, all, name, offset, takes[i].lengthMs);
        takes[i].room = corpus::InRoom(takes[i].dry, kRate);
        if (takes[i].dry.empty() || takes[i].room.empty())
            return {};
        offset += takes[i].lengthMs;
    }
    return takes;
}

std::string Row(const char* what, const corpus::Score& s) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "%s F %.2f (%d of %d right, %d heard, delay %+ld ms, %d octave)", what, s.F(),
                  s.correct, s.played, s.heard, s.delayMs, s.octaveErrors);
    return text;
}

} // namespace

class Corpus : public TonegrabTest {
protected:
    // The notes the dialog writes for the file, in file time.
    std::vector<HeardNote> Hear(const Take& take, const std::string& file) {
        ListenStepped(file);
        GetEngine()->DeleteMusic(song->GetNumber());
        song = GetEngine()->CreateMusic(-1);
        EXPECT_EQ(RunListening(take.lengthMs - kPreRollMs), IDOK);
        std::vector<HeardNote> notes = TrackNotes(song, 0);
        for (HeardNote& n : notes)
            n.onsetMs += kPreRollMs;
        return notes;
    }
};

TEST_F(Corpus, MelodiesOfVoicesAndInstrumentsDryAndInARoom) {
    ScratchFolder folder;
    const std::vector<Take> takes = Record(folder);
    ASSERT_EQ(takes.size(), std::size(kTimbres)) << "fluidsynth or sox failed";
    corpus::Score all;
    int voiceNotes = 0;
    int voiceOctaveErrors = 0;
    std::vector<long> delays;
    for (size_t i = 0; i < takes.size(); ++i) {
        const Timbre& timbre = kTimbres[i];
        SCOPED_TRACE(timbre.name);
        corpus::Score ours;
        corpus::Score aubio;
        for (const bool dry : {true, false}) {
            const std::string& file = dry ? takes[i].dry : takes[i].room;
            const corpus::Score take = corpus::Compare(takes[i].notes, Hear(takes[i], file));
            const corpus::Score aubioTake = corpus::Compare(takes[i].notes, Aubionotes(file));
            std::cout << "[corpus] " << timbre.name << (dry ? " dry: " : " room: ")
                      << Row("tonegrab", take) << " | " << Row("aubionotes", aubioTake) << "\n";
            // The winds are heard well; the voices and the violin swell into each note, so that
            // their takes' scores move with the phase of the analysis ticks.
            if (!timbre.voice && timbre.program != kViolin) {
                EXPECT_GE(take.F(), 0.6);
            }
            ours += take;
            aubio += aubioTake;
            delays.push_back(take.delayMs);
        }
        // The violin's takes swing with the phase of the ticks against its bow changes, the two
        // together much less.
        EXPECT_GE(ours.F(), timbre.leastF);
        EXPECT_GE(ours.F(), aubio.F());
        if (timbre.voice) {
            voiceNotes += ours.played;
            voiceOctaveErrors += ours.octaveErrors;
        }
        all += ours;
    }
    all.delayMs = corpus::Median(delays);
    std::cout << "[corpus] all: " << Row("tonegrab", all) << "; voices: " << voiceOctaveErrors
              << " octave errors in " << voiceNotes << " notes\n";
    EXPECT_GE(all.F(), 0.6);
    // Choir Aahs' detuned voices hold an octave of the last note into the next now and then.
    EXPECT_LT(voiceOctaveErrors * 50, voiceNotes); // under 2%
    // A note played legato is heard once it outsounds the last one's decay, some way into it: the
    // winds' and the violin's slurred notes 20 to 50 ms late, the voices' later.
    EXPECT_LE(std::abs(all.delayMs), 50);
}
