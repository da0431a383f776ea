#pragma once
// The metronome page of the song settings sheet: when the metronome clicks, and the beat and
// accent clicks (port, key as a note name, channel, velocity, duration), with the count-in
// before recording. It works on a copy of the song's metronome record; a key that is no note
// name keeps the page in front until it is mended.
//
// GUI thread.

#include "platform/PropertySheet.h"

#include <records/EngineBlock.h>

class CMusic;
class QLineEdit;

class CMetronomePage : public platform::PropertyPage {
public:
    CMetronomePage(const platform::ResourceBundle& bundle, CMusic* song);

    // Sends the accent (or beat) click and three beat clicks, each ended 600 ms later, to the
    // clicks' devices; nothing when a key is not a note name.
    void Test();

protected:
    bool OnInitDialog() override;
    bool OnKillActive() override;
    void OnOK() override;

private:
    struct Click;
    static const Click& Beat();
    static const Click& Accent();

    void InitClick(const Click& controls, const tagEVENT& click, int port);
    // Takes the controls into the copy; false (after saying so) when a key is no note name.
    bool ReadControls();
    bool ReadClick(const Click& controls, tagEVENT& click, std::int16_t& port,
                   std::int16_t& device);
    void EnableGroups();
    void Sound(std::int16_t device, const tagEVENT& click);

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    tagMETRONOME m_metronome{};
};
