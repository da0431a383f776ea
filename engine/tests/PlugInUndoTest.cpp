// Undo records made through the engine's functions for plug-ins, and a plug-in that edits a song
// as one undo step.

#include "ScratchFolder.h"
#include "SongFixture.h"

#include "seqcore/CMusicBackupData.h"
#include "seqcore/CPlugIn.h"
#include "seqcore/CPlugInManager.h"
#include "seqcore/PlugInApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// One callback notice cut down to what the undo test checks: which kind of notice came, and its
// first parameter. The order in the vector is the order of arrival.
struct HeardNotice {
    DWORD mask;
    MCBPARAM p1;
};

// The user pointer has to be the address of a std::vector<HeardNotice>, as given to
// RegisterCallback, because the cast cannot check it.
BOOL KeepNotice(int, DWORD mask, void* user, MCBPARAM p1, MCBPARAM, MCBPARAM) {
    static_cast<std::vector<HeardNotice>*>(user)->push_back({mask, p1});
    return TRUE;
}

} // namespace

class PlugInUndo : public SongTest {
protected:
    // The base SetUp has to run first, since the undo level is set on the song it provides.
    void SetUp() override {
        SongTest::SetUp();
        ASSERT_TRUE(song->SetUndoLevel(5));
    }

    // The message is packed with the status in the low byte: 0x90 is a note-on on channel 0, 0x3C
    // is key 60 and 0x64 is velocity 100.
    void AddNote(CTrack* track, long tick) {
        ASSERT_TRUE(track->InsertEvent(tick, 10, 0, 0x643C90u, EVT_CHANNEL, 0, nullptr, 0));
    }

    // Ticks come back in stored order, unsorted, so comparing them with a sorted list also checks
    // the order of events in the track.
    static std::vector<long> Ticks(CTrack* track) {
        std::vector<long> ticks;
        for (long i = 0; i < track->GetNumEvents(); ++i)
            ticks.push_back(track->GetEvent(DWORD(i), 1)->tick);
        return ticks;
    }
};

TEST_F(PlugInUndo, EditingPlugInMakesOneUndoStepOverTwoTracks) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.Path() / "PlugIns");
    std::filesystem::copy_file(std::filesystem::path(TEST_PLUGINS) / "editor.so",
                               folder.Path() / "PlugIns" / "editor.so");
    CPlugInManager manager;
    ASSERT_TRUE(manager.LoadPlugIns(folder.Path().c_str()));
    CPlugIn* editor = manager.GetPlugIn(0);
    ASSERT_NE(editor, nullptr);

    // Tracks 0 and 2 leave number 1 unused, so the touched array can later show that undo marks
    // just the tracks that changed.
    CTrack* bass = AddTrack(0);
    CTrack* melody = AddTrack(2);
    AddNote(melody, 1000);
    ASSERT_TRUE(song->SetActiveTrack(BYTE(2), 0));
    std::vector<HeardNotice> heard;
    // Registered after the song is set up, so the list holds what the plug-in's run causes and
    // nothing from building the tracks.
    song->RegisterCallback(MCB_DATA_UPDATE | MCB_BACKUP, KeepNotice, &heard);

    const long beat = song->TickPerBeat(0);
    EXPECT_EQ(editor->Run(song, nullptr), 1); // the new top of the undo stack
    // Sorting places the melody's own note at 1000 wherever the beat length puts it: with a beat
    // of 480 the order would be 0, 480, 960, 1000, 1440.
    std::vector<long> edited{0, beat, 2 * beat, 3 * beat, 1000};
    std::sort(edited.begin(), edited.end());
    EXPECT_EQ(Ticks(melody), edited);
    EXPECT_EQ(Ticks(bass), std::vector<long>{0});
    EXPECT_EQ(song->GetUndoStackTop(), 1);
    // The song told of the new undo step, then the plug-in told the views.
    auto backup = std::find_if(heard.begin(), heard.end(),
                               [](const HeardNotice& h) { return h.mask == MCB_BACKUP; });
    ASSERT_NE(backup, heard.end());
    EXPECT_EQ(backup->p1, 1u);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().mask, DWORD(MCB_DATA_UPDATE));
    EXPECT_EQ(long(heard.back().p1), long(MDH_ALL));

    int touched[MAX_TRACKS] = {};
    // Undo and Redo return the new top of the stack, 0 and then 1. The same two track pointers are
    // read after each, so the contents have to change inside the existing track objects.
    EXPECT_EQ(song->Undo(touched), 0);
    EXPECT_EQ(Ticks(melody), std::vector<long>{1000});
    EXPECT_TRUE(Ticks(bass).empty());
    EXPECT_EQ(touched[0] + touched[2], 2);
    EXPECT_EQ(touched[1], 0);

    EXPECT_EQ(song->Redo(nullptr), 1);
    EXPECT_EQ(Ticks(melody), edited);
    EXPECT_EQ(Ticks(bass), std::vector<long>{0});
}

TEST_F(PlugInUndo, PackCodesOfTheTrackFamilyOnly) {
    CTrack* track = AddTrack(3);
    AddNote(track, 100);
    struct Case {
        DWORD code;
        int result;
    };
    const Case cases[] = {
        {VLX_PACK_DELETE_TRACK, 1},
        {VLX_PACK_CHANGE_TRACK, 1},
        {0x10003, 0},
        {0x20002, 0},
        {0x00002, 0},
        {0x20000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each code gets a fresh record, so GetData tells about this one pack and not about an
        // earlier accepted one.
        CMusicBackupData* record = VLX_CreateMusicBackupData(song, const_cast<char*>("Plug-in"));
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->GetText(), "Plug-in");
        EXPECT_EQ(VLX_BackupDataPack(record, c.code, track), c.result);
        // A refused code saves no copy of the track.
        EXPECT_EQ(record->GetData() != nullptr, c.result == 1);
        // The record was never handed to VLX_Backup, so the test still owns it and has to delete
        // it.
        VLX_DeleteMusicBackupData(record);
    }
    EXPECT_EQ(VLX_BackupDataPack(nullptr, VLX_PACK_CHANGE_TRACK, track), 0);
    EXPECT_EQ(VLX_CreateMusicBackupData(nullptr, const_cast<char*>("x")), nullptr);
}

TEST_F(PlugInUndo, AddedTrackGivenByNumberIsRemovedByUndo) {
    AddTrack(3);
    CMusicBackupData* record = VLX_CreateMusicBackupData(song, nullptr);
    ASSERT_NE(record, nullptr);
    // For an added track the pointer parameter carries the track number itself, here 3, and must
    // not be dereferenced.
    ASSERT_EQ(VLX_BackupDataPack(record, VLX_PACK_ADD_TRACK, reinterpret_cast<CTrack*>(3)), 1);
    // VLX_Backup takes over the record, which is why no delete follows here, unlike for the
    // refused record below.
    EXPECT_EQ(VLX_Backup(song, record), 1);
    EXPECT_EQ(song->Undo(nullptr), 0);
    EXPECT_EQ(song->GetTrack(3), nullptr);

    // A number that is no track is refused.
    record = VLX_CreateMusicBackupData(song, nullptr);
    EXPECT_EQ(VLX_BackupDataPack(record, VLX_PACK_ADD_TRACK, reinterpret_cast<CTrack*>(256)), 0);
    VLX_DeleteMusicBackupData(record);
    // A chain handed over without a song is let go, not leaked.
    EXPECT_EQ(VLX_Backup(nullptr, VLX_CreateMusicBackupData(song, nullptr)), 0);
}
