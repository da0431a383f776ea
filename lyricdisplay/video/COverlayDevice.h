#pragma once
// The frame's video overlay card, driven by command strings on the device type "overlay". The
// probe opens the type and asks its product; a card answering OVERLAY_CARD_PRODUCT needs no
// settings dialog of the display. This system's video devices have no overlay card, so the
// probe finds none and the overlay kind stays unavailable.
//
// Thread: the user-interface thread.

#include <records/WinTypes.h>

class COverlayDevice {
public:
    int Probe();
    int IsAvailable() const { return m_available; }
    // 1 unless the card is there and is the named one.
    int NeedsSettingsDialog() const { return !(m_available && m_namedCard); }
    int VideoOff();
    int VideoOn();
    int Close();

private:
    int m_available = 0;
    int m_namedCard = 0;
};
