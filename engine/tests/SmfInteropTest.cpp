// Our Standard MIDI Files as other programs read them: python3-mido and midicsv read what we
// write note for note, tempo for tempo and text for text; files made by csvmidi load with the
// same notes, and our milliseconds agree with mido's seconds.

#include "formats/CKaraokeWriter.h"
#include "formats/CSMFWriter.h"

#include "SmfTestSupport.h"

#include <fstream>
#include <map>

using namespace smftest;

namespace {

// The trailing space separates the script from the quoted path that ReadWithMido appends.
const std::string MIDO = std::string("/usr/bin/python3 ") + VELOTTA_TEST_DATA + "/mido_dump.py ";

// What an outside reader saw: notes, tempos as tick and microseconds, texts as track, tick,
// kind and text, and note starts in milliseconds.
struct Seen {
    std::vector<NoteRow> notes;
    std::vector<std::pair<long, DWORD>> tempos;
    // The kind is kept under the name each tool gives it, "lyrics" from mido and "Lyric_t" from
    // midicsv, so a comparison must know which tool filled the rows.
    std::vector<std::tuple<int, long, std::string, std::string>> texts;
    std::vector<std::tuple<int, int, double>> starts;
};

// Skips the blanks after the last field and takes what is left of the line, so a text with blanks
// inside it stays whole. A text that is empty comes back as an empty string.
std::string Rest(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    return rest;
}

// Each line of the script's output starts with a word that says which fields follow; lines with
// another first word are passed over. The exit status is checked with EXPECT because ASSERT can
// only be used in a function that returns void.
Seen ReadWithMido(const std::string& path) {
    int status = 0;
    const std::string out = RunCommand(MIDO + "'" + path + "'", &status);
    EXPECT_EQ(status, 0) << out;
    Seen seen;
    for (const std::string& line : Lines(out)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        int track = 0, channel = 0, key = 0, velocity = 0;
        long tick = 0, length = 0;
        if (kind == "note") {
            in >> track >> channel >> key >> velocity >> tick >> length;
            seen.notes.emplace_back(channel, key, velocity, tick, length);
        } else if (kind == "tempo") {
            DWORD tempo = 0;
            in >> track >> tick >> tempo;
            seen.tempos.emplace_back(tick, tempo);
        } else if (kind == "text") {
            std::string type;
            in >> track >> tick >> type;
            seen.texts.emplace_back(track, tick, type, Rest(in));
        } else if (kind == "ms") {
            double ms = 0;
            in >> channel >> key >> ms;
            seen.starts.emplace_back(channel, key, ms);
        }
    }
    // Both readers pass their notes through Sorted before they return, so the lists can be
    // compared element by element whatever order a tool reports them in.
    seen.notes = Sorted(seen.notes);
    return seen;
}

// The fields of one line of midicsv's output; quoted texts keep their quotes off.
std::vector<std::string> CsvFields(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    // While this is set, commas and leading blanks belong to the text: "a, b" in quotes stays one
    // field, and " la" in quotes keeps its first blank.
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            fields.push_back(field);
            field.clear();
        } else if (!(c == ' ' && field.empty() && !quoted)) {
            field += c;
        }
    }
    // No comma follows the last field, so it is added here. An empty line therefore gives one
    // empty field, which the size check in ReadCsv drops.
    fields.push_back(field);
    return fields;
}

// Notes, tempos and texts of midicsv's listing (or of a listing we give csvmidi).
Seen ReadCsv(const std::string& csv) {
    Seen seen;
    // Open notes by track, channel and key, each list oldest first as start tick and velocity.
    std::map<std::tuple<int, int, int>, std::vector<std::pair<long, int>>> pending;
    for (const std::string& line : Lines(csv)) {
        const std::vector<std::string> f = CsvFields(line);
        // This must come before the conversions below: std::stoi throws on a field that holds no
        // number.
        if (f.size() < 3)
            continue;
        const int track = std::stoi(f[0]) - 1; // midicsv counts tracks from 1
        const long tick = std::stol(f[1]);
        const std::string& type = f[2];
        if (type == "Note_on_c" || type == "Note_off_c") {
            const int channel = std::stoi(f[3]), key = std::stoi(f[4]), velocity = std::stoi(f[5]);
            // The lookup creates an empty list for a key not met before, so a note-off without an
            // open note finds nothing to close and is dropped.
            auto& open = pending[{track, channel, key}];
            if (type == "Note_on_c" && velocity > 0) {
                open.emplace_back(tick, velocity);
            } else if (!open.empty()) {
                // A note-off, in either form, closes the oldest open note of its key. In CSV_SONG
                // key 60 opens at tick 0 with velocity 100 and the note-on of velocity 0 at 384
                // closes it, which gives the row 0, 60, 100, 0, 384.
                seen.notes.emplace_back(channel, key, open.front().second, open.front().first,
                                        tick - open.front().first);
                open.erase(open.begin());
            }
        } else if (type == "Tempo") {
            seen.tempos.emplace_back(tick, DWORD(std::stoul(f[3])));
        } else if (type.size() > 2 && type.substr(type.size() - 2) == "_t") {
            seen.texts.emplace_back(track, tick, type, f.size() > 3 ? f[3] : "");
        }
    }
    seen.notes = Sorted(seen.notes);
    return seen;
}

class SmfInteropTest : public ::testing::Test {
protected:
    ScratchFolder folder;
    // Members are initialised in the order they are declared, so the folder has to stand before
    // the path made from it.
    std::string path = folder.File("out.mid");
    Song song;
};

// The texts of a song as both tools name their kinds: file track, tick, kind, text.
std::vector<std::tuple<int, long, std::string>> ExpectedTexts(CMusic& song, bool csv) {
    std::vector<std::tuple<int, long, std::string>> rows;
    for (const auto& [track, tick, kind, text] : TrackTexts(song)) {
        // SeenTexts takes no rows of this kind from either tool, so an expected row would have no
        // partner.
        if (kind == 0x7F)
            continue;
        const char* name = kind == 1   ? (csv ? "Text_t" : "text")
                           : kind == 5 ? (csv ? "Lyric_t" : "lyrics")
                                       : (csv ? "Cue_point_t" : "cue_marker");
        // The file's track 0 is the conductor, so song track 0 is expected in file track 1. The
        // markers below belong to the song as a whole and are expected in track 0.
        rows.emplace_back(track + 1, tick, std::string(name) + ":" + text);
    }
    for (DWORD i = 0; i < song.GetNumMarkers(); ++i)
        rows.emplace_back(0, long(song.GetMarker(i)->tick),
                          std::string(csv ? "Marker_t" : "marker") + ":" + song.GetMarker(i)->text);
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<std::tuple<int, long, std::string>> SeenTexts(const Seen& seen) {
    std::vector<std::tuple<int, long, std::string>> rows;
    for (const auto& [track, tick, kind, text] : seen.texts) {
        if (kind == "text" || kind == "lyrics" || kind == "cue_marker" || kind == "marker" ||
            kind == "Text_t" || kind == "Lyric_t" || kind == "Cue_point_t" || kind == "Marker_t")
            rows.emplace_back(track, tick, kind + ":" + text);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

TEST_F(SmfInteropTest, MidoAndMidicsvReadWhatWeWrite) {
    FillSampleSong(*song);
    for (short format : {short(1), short(0)}) {
        CSMFWriter writer;
        ASSERT_TRUE(writer.Save(song.get(), path.c_str(), format));
        int status = 0;
        const Seen mido = ReadWithMido(path);
        const Seen csv = ReadCsv(RunCommand("midicsv '" + path + "'", &status));
        ASSERT_EQ(status, 0);
        // The loop runs over addresses, so comparing the pointer tells which tool's names for the
        // text kinds to expect.
        for (const Seen* seen : {&mido, &csv}) {
            const char* tool = seen == &mido ? "mido" : "midicsv";
            EXPECT_EQ(seen->notes, SongNotes(*song)) << tool << " format " << format;
            EXPECT_EQ(seen->tempos, Tempos(*song)) << tool << " format " << format;
            // A format 0 file has one track only, so the track numbers that ExpectedTexts works
            // out would not fit it.
            if (format == 1) {
                EXPECT_EQ(SeenTexts(*seen), ExpectedTexts(*song, seen == &csv)) << tool;
            }
        }
    }
}

TEST_F(SmfInteropTest, MidoShowsTheSyllablesOfKaraokeFiles) {
    song->SetText(0, "Song");
    CTrack* lyric = song.Track(0);
    char one[] = "Twin", two[] = "kle", three[] = "little";
    ASSERT_TRUE(lyric->InsertLyric(0, 60, one, nullptr, 0));
    ASSERT_TRUE(lyric->InsertLyric(120, 60, two, nullptr, 0));
    // The break at tick 200 leaves no row of its own in the expected texts: it shows as the "/" in
    // front of "little", the next syllable, at tick 240.
    ASSERT_TRUE(lyric->InsertEvent(200, 0, 0, 0, EVT_LINE_BREAK, 0, nullptr, 0));
    ASSERT_TRUE(lyric->InsertLyric(240, 60, three, nullptr, 0));
    ASSERT_TRUE(song->SetLyricTrack(0));
    CKaraokeWriter writer;
    ASSERT_TRUE(writer.Save(song.get(), path.c_str(), 1));
    std::vector<std::tuple<int, long, std::string, std::string>> words;
    for (const auto& row : ReadWithMido(path).texts) {
        // File track 2 holds the words. The rows stay in the order mido gave them, so the two "@"
        // lines must come before the syllables on the same tick.
        if (std::get<0>(row) == 2)
            words.push_back(row);
    }
    const std::vector<std::tuple<int, long, std::string, std::string>> expected = {
        {2, 0, "text", "@LENGL"},
        {2, 0, "text", "@TSong"},
        {2, 0, "text", "Twin"},
        {2, 120, "text", "kle"},
        {2, 240, "text", "/little"}};
    EXPECT_EQ(words, expected);
}

namespace {

// A listing for csvmidi with two tracks of notes (running note-offs as note-ons of velocity
// 0, overlapping notes, a chord) and tempo changes.
const char CSV_SONG[] = R"(0, 0, Header, 1, 3, 384
1, 0, Start_track
1, 0, Tempo, 500000
1, 700, Tempo, 750000
1, 1500, Tempo, 400000
1, 2300, Tempo, 1000000
1, 2300, End_track
2, 0, Start_track
2, 0, Program_c, 0, 5
2, 0, Note_on_c, 0, 60, 100
2, 100, Note_on_c, 0, 64, 90
2, 384, Note_on_c, 0, 60, 0
2, 500, Note_off_c, 0, 64, 0
2, 768, Note_on_c, 0, 67, 80
2, 768, Note_on_c, 0, 71, 81
2, 768, Note_on_c, 0, 74, 82
2, 1536, Note_off_c, 0, 67, 0
2, 1600, Note_off_c, 0, 71, 0
2, 1700, Note_off_c, 0, 74, 0
2, 2000, Note_on_c, 0, 72, 10
2, 3000, Note_off_c, 0, 72, 64
2, 3000, End_track
3, 0, Start_track
3, 50, Note_on_c, 9, 36, 127
3, 60, Note_on_c, 9, 36, 0
3, 1234, Note_on_c, 9, 38, 100
3, 1300, Note_off_c, 9, 38, 0
3, 2999, Note_on_c, 9, 42, 70
3, 3100, Note_on_c, 9, 42, 0
3, 3100, End_track
0, 0, End_of_file
)";

} // namespace

TEST_F(SmfInteropTest, FilesMadeByCsvmidiLoadWithTheSameNotesAndTimes) {
    const std::string csv = folder.File("song.csv");
    {
        std::ofstream out(csv);
        out << CSV_SONG;
    }
    int status = 0;
    RunCommand("csvmidi '" + csv + "' '" + path + "'", &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(song->Load(path.c_str()), 1);
    EXPECT_EQ(SongNotes(*song), ReadCsv(CSV_SONG).notes);
    EXPECT_EQ(Tempos(*song), ReadCsv(CSV_SONG).tempos);

    // Each note's start in milliseconds through our tempo map against mido's seconds.
    std::map<std::pair<int, int>, std::vector<double>> theirs;
    for (const auto& [channel, key, ms] : ReadWithMido(path).starts)
        theirs[{channel, key}].push_back(ms);
    // Each key of CSV_SONG sounds once on its channel, so the first start listed for it belongs to
    // this note.
    for (const auto& [channel, key, velocity, tick, length] : SongNotes(*song)) {
        auto& starts = theirs[{channel, key}];
        ASSERT_FALSE(starts.empty()) << channel << " " << key;
        // A start can fall between two milliseconds. The note at tick 768 has 700 ticks at 500000
        // and 68 at 750000 microseconds, with 384 ticks a quarter: 911.46 + 132.81 = 1044.27 ms.
        EXPECT_NEAR(double(song->TickToMSec(tick)), starts.front(), 1.0) << "tick " << tick;
        starts.erase(starts.begin());
    }
}
