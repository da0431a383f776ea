#pragma once
// The record settings sheet and its one page, the song's record channel table: whether a take
// is split by channel, and into which track (shown from 1) each MIDI channel records.
//
// GUI thread.

#include "platform/PropertySheet.h"

class CMusic;

class CRecordChannelTablePage : public platform::PropertyPage {
public:
    CRecordChannelTablePage(const platform::ResourceBundle& bundle, CMusic* song);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void EnableTable(bool on);
    void Fill();

    CMusic* m_song;
};

class CRecordSettingSheet : public platform::PropertySheet {
public:
    CRecordSettingSheet(const platform::ResourceBundle& bundle, CMusic* song, UINT captionId,
                        QWidget* parent, int firstPage = 0);
};
