#pragma once
// The dialog that captures one system-exclusive dump from the song's MIDI inputs. While it is
// open every input port of the song has its buffer lent to its device; each dump that arrives
// replaces the capture and enables OK.
//
// GUI thread; the dumps arrive through a MidiInputRelay.

#include "platform/TemplateDialog.h"

#include <memory>
#include <vector>

class CMusic;
class MidiInputRelay;
struct MidiInput;

class CSysExReceiveDlg : public platform::TemplateDialog {
public:
    CSysExReceiveDlg(const platform::ResourceBundle& bundle, CMusic* song, QWidget* parent);
    ~CSysExReceiveDlg() override;

    const std::vector<BYTE>& Captured() const { return m_captured; }

protected:
    bool OnInitDialog() override;
    void done(int result) override;

private:
    void OnInput(const MidiInput& input);
    void ReturnBuffers();

    const platform::ResourceBundle& m_bundle;
    CMusic* m_song;
    std::unique_ptr<MidiInputRelay> m_relay;
    std::vector<BYTE> m_captured;
};
