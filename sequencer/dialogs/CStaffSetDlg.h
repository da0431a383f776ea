#pragma once
// The score page of the view settings sheet: which tracks the score shows (a list with several
// selected entries) and each track's staff kind and split key. It edits a copy of the score's
// per-track records, taken when the page is made, so a page never shown hands back the score's
// own records. OK refuses (message 61220, the refused flag set) a choice that would show no
// track or only the lyric track; the opener then runs the sheet again.
//
// GUI thread.

#include "editors/score/CStaffView.h"

#include "platform/PropertySheet.h"

#include <array>
#include <vector>

class CMusic;

class CStaffSetDlg : public platform::PropertyPage {
public:
    CStaffSetDlg(const platform::ResourceBundle& bundle, CStaffView* view);

    // The page's copy of the 256 records, as the score keeps them (16 bytes per track).
    std::vector<BYTE> TrackSettingBytes() const;
    const tagSTAFFTRACK& StaffTrack(int track) const { return m_staffTracks[size_t(track & 0xFF)]; }
    bool IsRefused() const { return m_refused != 0; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The track of the entry chosen in list 1066; -1 with none.
    int ChosenTrack() const;
    void ShowChosenTrack();
    void SetSplitKey(const QString& text);

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    std::array<tagSTAFFTRACK, 256> m_staffTracks{};
    std::array<int, 256> m_trackTable{}; // list entry to track number, -1 for an empty slot
    int m_refused = 0;
};
