// A random walk of song edits made through the song's public operations, each chain of edits
// recorded as an editor records it. Every undo must bring back the song as it was before the
// chain, every redo the song as it was after it, compared through a dump of everything an edit
// can reach: maps, meta-track twins, tracks with their set-up, events, slots, lyric and change
// lines, and the system-exclusive bank.

#include "SongFixture.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CUndoStack.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Tempos whose microseconds per quarter are whole numbers, so that every way of making a twin
// event gives the same message.
constexpr float TEMPOS[] = {60, 75, 80, 96, 100, 120, 125, 150, 160, 200, 240};

// Turns the song into text, so that two states can be compared as strings and a mismatch shows the
// lines that differ. Times in milliseconds and measure numbers are part of it, so they must be
// brought up to date before a dump is taken.
std::string Dump(CMusic& song) {
    std::ostringstream out;
    out << "timebase " << song.GetTimebase() << " end " << song.GetTotalTS() << "\n";
    for (DWORD i = 0; i < song.GetNumTempos(); ++i) {
        const tagTEMPO t = *song.GetTempo(i);
        out << "tempo " << t.tick << " " << t.msec << " " << t.bpm << "\n";
    }
    for (DWORD i = 0; i < song.GetNumMeters(); ++i) {
        const tagMETERSIGNATURE m = *song.GetMeter(i);
        // The casts matter here and below: byte-sized fields would otherwise be written as
        // characters.
        out << "meter " << m.tick << " " << m.measure << " " << int(m.numerator) << "/"
            << int(m.denominator) << " " << int(m.clocksPerClick) << " " << int(m.n32ndsPerQuarter)
            << "\n";
    }
    for (DWORD i = 0; i < song.GetNumKeys(); ++i) {
        const tagKEYSIGNATURE k = *song.GetKey(i);
        out << "key " << k.tick << " " << k.measure << " " << int(k.sharpsFlats) << " " << k.minor
            << "\n";
    }
    for (DWORD i = 0; i < song.GetNumMarkers(); ++i) {
        const tagMARKER& m = *song.GetMarker(i);
        out << "marker " << V(m.tick) << " " << V(m.value) << " " << m.text << "\n";
    }
    // Twins of one tick may stand in either order.
    std::vector<std::tuple<long, int, DWORD>> twins;
    CTrack* meta = song.GetMetaTrack();
    for (long i = 0; i < meta->GetNumEvents(); ++i) {
        const tagEVENT e = *meta->GetEvent(DWORD(i), 1);
        twins.emplace_back(e.tick, e.type, e.msg);
    }
    // Sorts by tick, then type, then message. A tempo twin and a key twin that share a tick thus
    // give the same lines whichever of them was put back first.
    std::sort(twins.begin(), twins.end());
    for (const auto& [tick, type, msg] : twins)
        out << "twin " << tick << " " << type << " " << msg << "\n";
    // Goes through the track numbers and not a list of tracks, so a track that came back under
    // another number shows up as a difference.
    for (int n = 0; n < MAX_TRACKS; ++n) {
        CTrack* t = song.GetTrack(short(n));
        if (t == nullptr)
            continue;
        out << "track " << n << " '" << t->GetName(nullptr) << "' port " << t->GetPort() << " ch "
            << int(t->GetChannel()) << " bank " << t->GetBank() << " prog "
            << int(t->GetInstrument()) << " vol " << int(t->GetVolume()) << " pan "
            << int(t->GetPan()) << " rev " << int(t->GetReverb()) << " cho " << int(t->GetChorus())
            << " key " << int(t->GetKey()) << " vel " << int(t->GetVelocity()) << " mute "
            << t->IsMute() << " cat " << t->GetCategory() << " melody " << t->IsMelody() << " end "
            << t->GetTotalTS() << " selected " << t->GetNumSelectEvents() << "\n";
        for (long i = 0; i < t->GetNumEvents(); ++i) {
            const tagEVENT e = *t->GetEvent(DWORD(i), 1);
            // Line numbers of line marks are the lyric's; without a lyric nothing keeps them.
            const bool lineMark = e.type == EVT_LINE_BREAK || e.type == EVT_PREPARE_LINE;
            out << "  " << e.tick << " " << e.msec << " " << e.duration << " " << int(e.type) << " "
                << int(e.flags) << " " << (lineMark && !t->HasLyric() ? 0 : e.msg0) << " ";
            // Prints what the slot holds and not its number. An undo may put the text back in
            // another slot without that counting as a difference, while a lost slot shows as kind
            // -1.
            if (CTrack::OwnsTextSlot(e.type)) {
                const tagTEXTBUFFER* slot = t->GetTextBuffer(e.msg, nullptr);
                out << "text " << (slot ? int(slot->kind) : -1) << " '"
                    << (slot && slot->text ? slot->text : "") << "'";
            } else if (e.type == EVT_UNKNOWN_DATA) {
                // The string is built with the slot's size because the walk stores data with a
                // zero inside, where a plain string would end.
                const tagUNKNOWDATA* slot = t->GetUnknowData(e.msg);
                out << "data " << (slot ? int(slot->kind) : -1) << " '"
                    << (slot && slot->data
                            ? std::string(reinterpret_cast<char*>(slot->data), slot->size)
                            : std::string())
                    << "'";
            } else if (e.type == EVT_LYRIC) {
                char text[256] = {};
                t->GetLyric(&e, text);
                out << "syllable '" << text << "'";
            } else if (e.type != EVT_LINE_BREAK && e.type != EVT_PREPARE_LINE) {
                // Other events carry their content in the message, so it is printed as it is. For
                // line marks the message is left out.
                out << e.msg;
            }
            out << "\n";
        }
        // Change lines mean something only beside a lyric; without one a track keeps whatever
        // its line marks left behind.
        out << "  lyric '" << std::string(t->GetLyric() ? t->GetLyric() : "", t->GetLyricSize())
            << "' lines";
        // The lyric test stands in the loop condition, so a track without a lyric prints an empty
        // list of lines.
        for (DWORD i = 0; t->HasLyric() && i < t->GetNumChangeLines(); ++i)
            out << " " << t->GetChangeLine(i);
        out << "\n";
    }
    // Unused slots are skipped, so a deleted entry shows by its missing line.
    for (WORD i = 0; i < SYSEX_SLOTS; ++i) {
        if (!song.IsSysExUsed(i))
            continue;
        const BYTE* bytes = song.GetSysExData(i, 1);
        out << "sysex " << i << " '" << song.GetSysExName(i, nullptr) << "' port "
            << song.GetSysExPort(i) << " dev " << song.GetSysExOutDevice(i) << " auto "
            << song.IsSysExAuto(i) << " '"
            << (bytes ? std::string(reinterpret_cast<const char*>(bytes), song.GetSysExSize(i))
                      : std::string())
            << "'\n";
    }
    return out.str();
}

// Makes random edits on a song it does not own and records each one. The test draws its own
// choices from the same generator, so one seed fixes the whole walk, and adding or removing a
// single draw changes everything after it.
class Walk {
public:
    Walk(CMusic& song, unsigned seed) : m_song(song), m_random(seed) {}

    // Gives 0 to n - 1, so Below(2) is a coin toss. For an empty range it gives 0 without drawing;
    // such a 0 is no valid index, and the callers must check their count themselves.
    int Below(int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    // Makes one edit and puts its record in front of the chain; false when the edit did not
    // apply (nothing changed, nothing recorded).
    bool Edit(CMusicBackupData*& chain) {
        auto* r = new CMusicBackupData(&m_song, DWORD(4));
        // The record may already be packed when the edit itself fails, so on false it is deleted
        // with whatever it saved.
        const bool done = Apply(*r);
        if (!done) {
            delete r;
            return false;
        }
        // As an editor does after its edits: times and measures follow the maps.
        EXPECT_TRUE(m_song.UpdateTempoMSec(0));
        EXPECT_TRUE(m_song.UpdateMeasure());
        // The newest record becomes the head. After edits A, B and C the chain runs C, B, A, so
        // going through it from the head meets the last edit first, which is the order an undo
        // needs.
        r->Link(chain, 0);
        chain = r;
        return true;
    }

private:
    // Looks at numbers 0 to 7, the same range in which the walk adds and deletes tracks. Null when
    // all of them are gone, which the cases that use a track have to allow for.
    CTrack* AnyTrack() {
        std::vector<CTrack*> tracks;
        for (int n = 0; n < 8; ++n)
            if (CTrack* t = m_song.GetTrack(short(n)))
                tracks.push_back(t);
        return tracks.empty() ? nullptr : tracks[std::size_t(Below(int(tracks.size())))];
    }

    // Ticks from 0 to 2340 in steps of 60. With only 40 places, events often share a tick, which
    // tries the order of events at one tick.
    long Tick() { return Below(40) * 60; }

    // Meters and keys stand further apart than the longest measure (6/4), so that recounting
    // the measures never removes one as standing inside the measure of the one before.
    long MeasureTick() { return Below(8) * 12L * m_song.GetTimebase(); }

    float Tempo() { return TEMPOS[Below(std::size(TEMPOS))]; }

    // Returns a string of its own, which gives the lyric calls a buffer they may write to.
    std::string Word() {
        static const char* words[] = {"la", "love", "me", "do", "sing", "a", "song", "tonight"};
        return words[Below(8)];
    }

    // Makes one random edit on the song and packs its record; true means both worked. Additions
    // are packed after the edit, since the index is known only then. Changes and deletes are
    // packed before it, because the old state must be copied while it is still there. Moving an
    // event is the exception and keeps its own copy.
    bool Apply(CMusicBackupData& r) {
        CTrack* t = AnyTrack();
        const long count = t ? t->GetNumEvents() : 0;
        // With no events this is 0 and names nothing, so the cases that use it check the count
        // first. A missing track has a count of 0 too, so that one check also guards the track
        // pointer.
        const DWORD some = DWORD(Below(int(count)));
        // Values 0 to 22 have their own labels and 23 falls to the default. Deleting an event has
        // two labels and so comes up twice as often as the others.
        switch (Below(24)) {
        case 0: { // a note
            DWORD index = 0;
            // Lengths run from 30 to 229 and keys from 40 to 79, with a fixed velocity of 90. The
            // shifts bind tighter than the ors, so status, key and velocity each get their own
            // byte.
            if (!t || !t->InsertEvent(Tick(), 30 + Below(200), 0,
                                      0x90 | DWORD(40 + Below(40)) << 8 | 90 << 16, EVT_CHANNEL,
                                      BYTE(Below(2)), &index, 1))
                return false;
            return r.PackAddEvent(t, index);
        }
        case 1: { // a text event with its slot
            if (!t)
                return false;
            const long slot = t->AddTextBuffer(Word().c_str(), BYTE(1 + Below(7)));
            DWORD index = 0;
            // A negative slot means that no text was stored. It is tested first, so no event is
            // inserted that names a slot which does not exist.
            if (slot < 0 || !t->InsertEvent(Tick(), 0, 0, DWORD(slot),
                                            Below(2) ? EVT_SMF_TEXT : EVT_MCI, 0, &index, 1))
                return false;
            return r.PackAddEvent(t, index);
        }
        case 2: { // file data
            if (!t)
                return false;
            // Joins two words with a zero byte between them: "la" and "me" give five bytes. The
            // length is passed along, as the zero would cut the data short if they were taken as a
            // string.
            const std::string bytes = Word() + std::string(1, '\0') + Word();
            const long slot = t->AddUnknowData(bytes.data(), DWORD(bytes.size()), 9);
            DWORD index = 0;
            if (slot < 0 ||
                !t->InsertEvent(Tick(), 0, 0, DWORD(slot), EVT_UNKNOWN_DATA, 0, &index, 1))
                return false;
            return r.PackAddEvent(t, index);
        }
        case 3: { // a syllable
            if (!t)
                return false;
            std::string word = Word();
            DWORD index = 0;
            if (!t->InsertLyric(Tick(), 60, word.data(), &index, 1))
                return false;
            return r.PackAddEvent(t, index);
        }
        case 4:
        case 5: { // delete any event
            // Any event may be hit, line marks included. The record has to be packed while the
            // event and its text are still in the track.
            if (count == 0 || !r.PackDeleteEvent(t, some))
                return false;
            return t->DeleteEvent(some, 1);
        }
        case 6: { // change a note's length or velocity in place
            const tagEVENT* e = count ? t->GetEvent(some, 1) : nullptr;
            if (e == nullptr || !CTrack::IsNote(*e) || !r.PackChangeEvent(t, some))
                return false;
            // The new length lies between 10 and 309 and the new velocity between 1 and 126. A
            // velocity of 0 is avoided because in MIDI it turns a note-on into a note-off.
            return Below(2) ? t->ChangeEventDuration(some, 10 + Below(300))
                            : t->ChangeEventData2(some, BYTE(1 + Below(126)));
        }
        case 7: { // move an event
            if (count == 0 || t->GetEvent(some, 1)->type == EVT_LINE_BREAK ||
                t->GetEvent(some, 1)->type == EVT_PREPARE_LINE)
                return false;
            // Copied by value, because after the move another event may stand at the old index.
            tagEVENT old = *t->GetEvent(some, 1);
            DWORD moved = 0;
            if (!t->ChangeEventPosition(some, Tick(), &moved))
                return false;
            // Packed after the move, when the new index is known, with the old event taken from
            // the copy. An event can change its tick and still keep its index, and that is
            // recorded as not moved.
            return r.PackChangeEvent(t, some, &old, moved == some ? BACKUP_NOT_MOVED : moved);
        }
        case 8: { // a new text for a text event
            const tagEVENT* e = count ? t->GetEvent(some, 1) : nullptr;
            if (e == nullptr || !CTrack::OwnsTextSlot(e->type) || !r.PackChangeEvent(t, some))
                return false;
            // The event keeps its slot number while the text and the kind behind it change. A
            // saved event without its saved text could not undo this.
            return t->SetTextBuffer(e->msg, Word().c_str()) &&
                   t->SetTextBufferType(e->msg, BYTE(Below(8)));
        }
        case 9: { // a new text for a syllable
            const tagEVENT* e = count ? t->GetEvent(some, 1) : nullptr;
            if (e == nullptr || e->type != EVT_LYRIC || !r.PackChangeEvent(t, some))
                return false;
            std::string word = Word();
            return t->ChangeEventLyricText(some, word.data());
        }
        case 10: { // tempo entries
            const long tick = Tick();
            // The lookup gives the entry in force at the tick, so an equal tick means the place is
            // taken. With tempos at 0 and 480, tick 600 finds the one at 480 and is free. Tick 0
            // is left to the first entry.
            if (tick == 0 || m_song.GetTempo(m_song.TickToTempoIndex(tick))->tick == tick)
                return false;
            if (!m_song.InsertTempo(tick, Tempo(), 1))
                return false;
            // The same lookup now finds the new entry itself: index 2 in a map of 0, 480 and 600.
            return r.PackAddTempo(m_song.TickToTempoIndex(tick));
        }
        case 11: {
            const DWORD i = DWORD(Below(int(m_song.GetNumTempos())));
            if (!r.PackChangeTempo(i))
                return false;
            return m_song.SetTempo(i, Tempo());
        }
        case 12: {
            const DWORD i = DWORD(Below(int(m_song.GetNumTempos())));
            // The first entry is never deleted, so there is a tempo in force from tick 0 and the
            // random index always has an entry to pick from.
            if (i == 0 || !r.PackDeleteTempo(i))
                return false;
            return m_song.DeleteTempo(i, 1);
        }
        case 13: { // meters
            const long tick = MeasureTick();
            if (tick == 0 || m_song.GetMeter(m_song.TickToMeterIndex(tick))->tick == tick)
                return false;
            // The denominator is 4 or 8 and the numerator 2 to 6, which makes 6/4 the longest
            // measure. Wider ranges here would need a wider spacing in MeasureTick.
            if (!m_song.InsertMeter(tick, BYTE(4 << Below(2)), BYTE(2 + Below(5)), 24, 8, 1))
                return false;
            return r.PackAddMeter(m_song.TickToMeterIndex(tick));
        }
        case 14: {
            const DWORD i = DWORD(Below(int(m_song.GetNumMeters())));
            // Half the draws try a delete, which the first meter refuses; the others change the
            // meter in place, always to quarters.
            if (Below(2)) {
                if (i == 0 || !r.PackDeleteMeter(i))
                    return false;
                return m_song.DeleteMeter(i, 1);
            }
            if (!r.PackChangeMeter(i))
                return false;
            return m_song.SetMeter(i, 4, BYTE(2 + Below(5)), 24, 8) && m_song.UpdateMeasure();
        }
        case 15: { // keys
            const long tick = MeasureTick();
            // When the tick is 0 or already has a key, a random key other than the first is
            // deleted instead. The one deleted need not be the one found at the tick.
            if (tick == 0 || m_song.GetKey(m_song.TickToKeyIndex(tick))->tick == tick) {
                const DWORD i = DWORD(Below(int(m_song.GetNumKeys())));
                if (i == 0 || !r.PackDeleteKey(i))
                    return false;
                return m_song.DeleteKey(i, 1);
            }
            // From seven flats (-7) to seven sharps (7), major or minor.
            if (!m_song.InsertKey(tick, char(Below(15) - 7), Below(2), 1))
                return false;
            return r.PackAddKey(m_song.TickToKeyIndex(tick));
        }
        case 16: { // markers
            const DWORD n = m_song.GetNumMarkers();
            // With markers present, half the draws delete one, a quarter change one and a quarter
            // add one. Without markers the case always tries to add.
            if (n != 0 && Below(2)) {
                const DWORD i = DWORD(Below(int(n)));
                if (!r.PackDeleteMarker(i, m_song.GetMarker(i)))
                    return false;
                return m_song.DeleteMarker(i);
            }
            if (n != 0 && Below(2)) {
                const DWORD i = DWORD(Below(int(n)));
                if (!r.PackChangeMarker(i, m_song.GetMarker(i), BACKUP_NOT_MOVED))
                    return false;
                return m_song.SetMarker(i, Word().c_str(), Below(100));
            }
            const long tick = Tick() + 1;
            const DWORD at = m_song.GetNumMarkers() ? m_song.GetNumMarkers() : 0;
            // Two markers on one tick are refused, so the place found below does not depend on how
            // equal ticks are ordered.
            for (DWORD i = 0; i < at; ++i)
                if (m_song.GetMarker(i)->tick == tick)
                    return false;
            DWORD index = 0;
            // InsertMarker takes the index from its caller, so the place that keeps the ticks
            // rising is looked up here. With markers at 61 and 241, a new one at 121 gets index 1.
            while (index < at && m_song.GetMarker(index)->tick < tick)
                ++index;
            if (!m_song.InsertMarker(index, tick, Word().c_str(), Below(100)))
                return false;
            return r.PackAddMarker(index);
        }
        case 17: { // whole maps
            // A shift can move many entries at once, so the record saves the whole map and not one
            // entry.
            if (Below(2)) {
                if (!r.PackChangeTempos())
                    return false;
                return m_song.ShiftTempos(60);
            }
            if (!r.PackChangeKeys())
                return false;
            return m_song.ShiftKeys(120);
        }
        case 18: { // a new track or a track gone
            // A free number gets a new track and a used one loses its track, so tracks keep coming
            // and going within the numbers AnyTrack looks at.
            const BYTE n = BYTE(Below(8));
            if (m_song.GetTrack(short(n)) == nullptr) {
                if (!m_song.InsertTrack(n, 0, 1))
                    return false;
                // The name gets no record of its own. Redoing the added track must therefore bring
                // back the name as well, and the dump checks it.
                m_song.GetTrack(short(n))->SetName(Word().c_str());
                return r.PackAddTrack(n);
            }
            if (!r.PackDeleteTrack(m_song.GetTrack(short(n))))
                return false;
            return m_song.DeleteTrack(n, 1);
        }
        case 19: { // a whole track changed
            if (!t || !r.PackChangeTrack(t))
                return false;
            // Emptied as the editors empty a track: its events and its lyric.
            return Below(2) ? t->DeleteEvents() && t->DeleteLyric() : t->SetName(Word().c_str());
        }
        case 20: { // a track's set-up
            // The set-up record must cover volume, channel and name together, since this single
            // record stands for all three calls.
            if (!t || !r.PackChangeTrackSet(t))
                return false;
            return t->SetVolume(BYTE(Below(128))) && t->SetChannel(BYTE(Below(16))) &&
                   t->SetName(Word().c_str());
        }
        case 21: { // system-exclusive entries
            // Six slots are few enough for the walk to meet the same entry again and both add,
            // change and delete it.
            const WORD i = WORD(Below(6));
            if (!m_song.IsSysExUsed(i)) {
                if (!m_song.InsertSysEx(i, 0))
                    return false;
                // In MIDI a system-exclusive message starts with 0xF0 and ends with 0xF7. The word
                // "la" gives four bytes.
                const std::string bytes = "\xF0" + Word() + "\xF7";
                m_song.SetSysExData(i, reinterpret_cast<const BYTE*>(bytes.data()),
                                    DWORD(bytes.size()));
                m_song.SetSysExName(i, Word().c_str());
                // Packed after bytes and name are set. Neither has its own record, so a redo of
                // this addition must restore both.
                return r.PackAddSysEx(i);
            }
            if (Below(2)) {
                if (!r.PackDeleteSysEx(i))
                    return false;
                return m_song.DeleteSysEx(i);
            }
            if (!r.PackChangeSysEx(i))
                return false;
            const std::string bytes = "\xF0" + Word() + "\xF7";
            // Four setters under one record: bytes, name, port and the automatic flag must all
            // return with a single undo.
            return m_song.SetSysExData(i, reinterpret_cast<const BYTE*>(bytes.data()),
                                       DWORD(bytes.size())) &&
                   m_song.SetSysExName(i, Word().c_str()) &&
                   m_song.SetSysExPort(i, WORD(Below(4))) && m_song.SetSysExAuto(i, Below(2));
        }
        case 22: { // a line break between syllables
            if (!t)
                return false;
            DWORD index = 0;
            // A line break has no text and no length; what matters is where it falls among the
            // syllables of the track's lyric.
            if (!t->InsertEvent(Tick(), 0, 0, 0, EVT_LINE_BREAK, 0, &index, 1))
                return false;
            return r.PackAddEvent(t, index);
        }
        default: { // the timebase, doubled and back
            const WORD old = m_song.GetTimebase();
            // From 120 the walk goes to 240 and then to 480. At 480 the halved value is refused
            // below, so the timebase gets smaller again only through an undo.
            const WORD timebase = old <= 240 ? WORD(old * 2) : WORD(old / 2);
            if (timebase < old)
                return false; // halving loses ticks: only ever doubled
            // The record is given the timebase about to be replaced, as that is the value an undo
            // has to set.
            if (!r.PackChangeTimebase(old))
                return false;
            return m_song.SetTimebase(timebase, 1);
        }
        }
    }

    CMusic& m_song;
    std::mt19937 m_random;
};

} // namespace

class SongUndoRandomTest : public SongTest {};

// Six seeds of 150 steps each. Six steps in ten back up a new chain, two undo and two redo. The
// two lists of dumps are a plain model of the undo stack, and each undo or redo is checked against
// them.
TEST_F(SongUndoRandomTest, UndoAndRedoBringBackEachStateOfARandomWalk) {
    // Small enough for the stack to fill up, so the walk also covers chains that drop off the
    // bottom.
    constexpr DWORD LEVEL = 6;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        // Each seed starts from an empty song without history, so the chains of the seed before
        // cannot be undone into this one.
        ASSERT_TRUE(song->New());
        ASSERT_TRUE(song->SetUndoLevel(LEVEL));
        for (BYTE n = 0; n < 3; ++n)
            ASSERT_TRUE(song->InsertTrack(n, 0, 0));
        Walk walk(*song, seed);
        // before[i] and after[i]: the song around the chain at stack entry i.
        std::vector<std::string> before;
        std::vector<std::string> after;
        std::string state = Dump(*song);
        for (int step = 0; step < 150; ++step) {
            const int what = walk.Below(10);
            if (what < 6) {
                CMusicBackupData* chain = nullptr;
                const std::string was = Dump(*song);
                // Counts only edits that applied and tries again after a refusal. A chain thus
                // holds one to three records and is never null when it reaches Backup.
                for (int edits = 1 + walk.Below(3); edits > 0;)
                    edits -= walk.Edit(chain) ? 1 : 0;
                const DWORD top = DWORD(song->GetUndoStackTop());
                // Entries from the top upwards belong to undone chains, which a new backup makes
                // impossible to redo. With five chains of which two were undone, the top is 3 and
                // both lists are cut from five to three.
                before.resize(top);
                after.resize(top);
                // On a full stack Backup drops the oldest chain. Removing the first dump of each
                // list keeps entry i of the lists in step with entry i of the stack.
                if (top == LEVEL) {
                    before.erase(before.begin());
                    after.erase(after.begin());
                }
                ASSERT_EQ(song->Backup(chain), int(std::min(top + 1, LEVEL)));
                before.push_back(was);
                after.push_back(Dump(*song));
            } else if (what < 8) {
                // Read before the call, because Undo lowers it.
                const int top = song->GetUndoStackTop();
                int touched[MAX_TRACKS] = {};
                const int result = song->Undo(touched);
                // With nothing to undo the answer is -1, and there is no earlier state to compare
                // with.
                if (top == 0) {
                    ASSERT_EQ(result, -1);
                    continue;
                }
                ASSERT_EQ(result, top - 1) << "seed " << seed << " step " << step;
                // The chain just undone stood at entry top - 1, so the song must look as it did
                // before that chain. The lists are not shortened here, since a redo may still need
                // the later dumps.
                ASSERT_EQ(Dump(*song), before[std::size_t(top - 1)])
                    << "seed " << seed << " step " << step;
            } else {
                const int top = song->GetUndoStackTop();
                // Asked before the call, because Redo uses up or replaces the data it finds.
                const bool can = song->GetRedoData() != nullptr;
                const int result = song->Redo(nullptr);
                ASSERT_EQ(result, can ? 1 : 0) << "seed " << seed << " step " << step;
                if (can) {
                    // The redone chain returns to the entry at the old top. After an undo from 3
                    // to 2, for example, the song is compared with after[2].
                    ASSERT_EQ(Dump(*song), after[std::size_t(top)])
                        << "seed " << seed << " step " << step;
                }
            }
        }
    }
}
