#pragma once
// The frame's MPEG device, driven by command strings on the device type "mpegvideo". It is used
// only when the probe finds a device answering the product the display is made for. Every
// operation returns 1 when its command succeeded and 0 otherwise; no failure is shown.
//
// Thread: the user-interface thread.

#include <records/WinTypes.h>

#include <string>

class CMpegPlayer {
public:
    // Opens the device type once to ask its product, and closes it again.
    int Probe();
    int IsAvailable() const { return m_available; }
    int IsLoaded() const { return m_loaded; }

    // Opens the device for the window (its pictures shown there), titled title.
    int Open(HWND window, const std::string& title);
    int Close();
    int Load(const std::string& path);
    int Play();
    int Stop();
    int SeekStart();
    int SeekEnd();
    int SeekForward(int ms);
    int SeekBackward(int ms);
    int Resume();
    int PlaySlow(int speed);
    int Pause();
    int Configure();
    // The pictures cover the whole window again (after the window moved or changed size).
    int PutDestination();
    int VideoOff();
    int VideoOn();
    int SetAudio(bool on);

    int IsPlaying() { return Mode() == "playing"; }
    int IsPaused() { return Mode() == "paused"; }
    int IsStopped() { return Mode() == "stopped"; }

private:
    int Send(const std::string& command);
    std::string Mode();

    int m_available = 0;
    int m_loaded = 0;
    HWND m_window = nullptr; // told when a clip has played (notify)
};
