#pragma once
// The input filter sheet: which channels and which kinds of incoming MIDI messages the song
// records and echoes. Each page that was opened stores its checks in the song on OK.
//
// GUI thread.

#include "platform/PropertySheet.h"

class CMusic;

class CFilterChannelPage : public platform::PropertyPage {
public:
    CFilterChannelPage(const platform::ResourceBundle& bundle, CMusic* song);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
};

class CFilterTypePage : public platform::PropertyPage {
public:
    CFilterTypePage(const platform::ResourceBundle& bundle, CMusic* song);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CMusic* m_song;
};

class CEventFilterDlg : public platform::PropertySheet {
public:
    CEventFilterDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent,
                    int firstPage = 0);
};
