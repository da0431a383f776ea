// Plain exported functions that give another module the dialog's control over the recogniser.

#include "CHrkRecognizer.h"
#include "TonegrabModule.h"

#include <algorithm>
#include <cstring>

namespace {

// Device names are cut to fit the 32-byte name field callers give.
constexpr size_t kDeviceNameSize = 32;

CHrkRecognizer* Recognizer() {
    return CTonegrabApp::Recognizer();
}

} // namespace

extern "C" {

// The events the dialog built and has not recorded yet, with the dialog's track.
tagEVENT* Harka_GetEvents(void*, long* count, long* track) {
    std::vector<tagEVENT>& events = CTonegrabApp::Events();
    if (count)
        *count = long(events.size());
    if (track)
        *track = CTonegrabApp::Track();
    return events.empty() ? nullptr : events.data();
}

int Harka_GetStatus() {
    return Recognizer() ? Recognizer()->GetStatus() : 0;
}

int Harka_StartRecognition() {
    CHrkRecognizer* recognizer = Recognizer();
    if (!recognizer)
        return 0;
    recognizer->NotifyListeners();
    return recognizer->GetStatus() != 0 ? 0 : recognizer->Start();
}

int Harka_StopRecognition() {
    return Recognizer() ? Recognizer()->Stop() : 0;
}

int Harka_PauseRecognition(int pause) {
    return Recognizer() ? Recognizer()->Pause(pause) : 0;
}

int Harka_GetPausedStatus() {
    return Recognizer() ? Recognizer()->GetPaused() : 0;
}

short Harka_GetNumCheck() {
    return 0;
}

short Harka_wiGetNumWAVDevices() {
    return Recognizer() ? Recognizer()->WaveIn().GetNumDevices() : 0;
}

// The device count chooses the wave mapper; an index outside the list is refused. Returns the
// device chosen now.
short Harka_wiSetCurDev(short index) {
    return Recognizer() ? Recognizer()->WaveIn().SetCurrentDevice(index) : short(-1);
}

short Harka_wiGetCurDev() {
    return Recognizer() ? Recognizer()->WaveIn().GetCurrentDevice() : short(-1);
}

void Harka_wiCheckWaveInDev() {
    if (Recognizer())
        Recognizer()->CheckDevices();
}

// The device's name (at most 31 bytes and a NUL), an empty string outside the list.
char* Harka_wiGetWAVDevName(char* out, short index) {
    if (!out)
        return out;
    const std::string name = Recognizer() ? Recognizer()->WaveIn().GetDeviceName(index) : "";
    const size_t n = std::min(name.size(), kDeviceNameSize - 1);
    std::memcpy(out, name.data(), n);
    out[n] = '\0';
    return out;
}

} // extern "C"
