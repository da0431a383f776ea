// Plays a karaoke song through the engine to the lyric display, for screens and trials by hand
// until the sequencer program plays songs itself. It starts the engine with its message windows
// and the bus bridge, makes a song with a title, a melody and a lyric track, starts Tuno32 from
// the program folder, waits until the display has registered, and plays the song. It prints
// "registered", "playing" and "stopped" as it goes, and ends after the song (the display is
// told that the engine closed, so it ends too, unless --keep is given).
//
// --lyric-page has the engine send the lyric page once the song plays; --controller asks the
// display to open its controller window; --style-notice-ms N tells the display N ms after the
// song started that its text styles changed, as the settings sheet's Apply does.
//
//   karaoke_driver [--idle-ms N] [--keep] [--lyric-page] [--controller] [--style-notice-ms N]

#include "rTuno32Ids.h"

#include "seqcore/CEngine.h"
#include "seqcore/CMusic.h"
#include "seqcore/CTrack.h"
#include "seqcore/LyricDisplay.h"
#include "seqcore/LyricProtocol.h"

#include "platform/BusBridge.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <string>

namespace {

// The message that carries the display's commands.
constexpr UINT kCommandMessage = 0x0111;

// Runs the event loop for ms milliseconds, or until done() holds.
template <typename Done>
bool RunFor(int ms, Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

CMusic* MakeSong(CEngine& engine) {
    CMusic* song = engine.CreateMusic(0);
    if (!song || !song->SetNumOutPorts(1) || !song->SetOutPortDevice(0, -1))
        return nullptr;
    song->SetText(0, "Twinkle Twinkle");
    if (!song->InsertTrack(0, 0, 0) || !song->InsertTrack(1, 0, 0))
        return nullptr;
    CTrack* melody = song->GetTrack(0);
    melody->SetPort(0);
    melody->SetChannel(0);
    const long beat = song->GetData()->timebase;
    const BYTE keys[] = {60, 60, 67, 67, 69, 69, 67, 65, 65, 64, 64, 62, 62, 60};
    long tick = 0;
    for (int verse = 0; verse < 2; ++verse) {
        for (BYTE key : keys) {
            melody->InsertEvent(tick, beat * 9 / 10, 0, 0x640090u | DWORD(key) << 8, 0, 0, nullptr,
                                0);
            tick += beat;
        }
    }
    CTrack* lyrics = song->GetTrack(1);
    std::string text = "Twin/kle /twin/kle /lit/tle /star\nHow /I /won/der /what /you /are\n"
                       "Up /a/bove /the /world /so /high\nLike /a /dia/mond /in /the /sky\n";
    if (lyrics->ConvertTextToEvent(0, tick, text.data()) != 1 || !lyrics->ReconstructLyric(1) ||
        !song->SetLyricTrack(1) || !song->UpdateMaxLength(1, 0))
        return nullptr;
    return song;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int idleMs = 1000;
    bool keep = false;
    bool lyricPage = false;
    bool controller = false;
    int styleNoticeMs = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--idle-ms" && i + 1 < argc)
            idleMs = std::stoi(argv[++i]);
        else if (arg == "--keep")
            keep = true;
        else if (arg == "--lyric-page")
            lyricPage = true;
        else if (arg == "--controller")
            controller = true;
        else if (arg == "--style-notice-ms" && i + 1 < argc)
            styleNoticeMs = std::stoi(argv[++i]);
    }
    CEngine& engine = *GetEngine();
    if (!engine.ConnectSubModule() || !engine.Create(32) || !engine.CreateMessageControlWindow()) {
        std::fprintf(stderr, "the engine cannot start\n");
        return 1;
    }
    platform::BusBridge bridge;
    CMusic* song = MakeSong(engine);
    if (!song) {
        std::fprintf(stderr, "the song cannot be made\n");
        return 1;
    }
    seqcore::StartLyricDisplay();
    if (!RunFor(20000, [&] { return engine.GetLyricWindow() != nullptr; })) {
        std::fprintf(stderr, "the display did not register\n");
        return 1;
    }
    std::printf("registered\n");
    std::fflush(stdout);
    if (controller)
        platform::PostMessage(engine.GetLyricWindow(), kCommandMessage, cmd::Controller, 0);
    RunFor(idleMs, [] { return false; });
    if (!engine.SetActiveMusic(0) || !engine.Play(1)) {
        std::fprintf(stderr, "the song cannot play\n");
        return 1;
    }
    if (lyricPage) {
        RunFor(300, [] { return false; });
        engine.LyricTextTransmit(engine.GetLyricWindow());
    }
    std::printf("playing\n");
    std::fflush(stdout);
    if (styleNoticeMs >= 0) {
        RunFor(styleNoticeMs, [] { return false; });
        platform::PostMessage(engine.GetLyricWindow(), WM_USER, LCMD_STYLE_CHANGED,
                              LYRIC_STYLE_FONTS);
        std::printf("style changed\n");
        std::fflush(stdout);
    }
    RunFor(60000, [&] { return !song->IsPlay(); });
    std::printf("stopped\n");
    std::fflush(stdout);
    RunFor(500, [] { return false; });
    // The engine tells the display that it goes while the bus still carries it (its own notice
    // at unloading comes after this program's bridge is gone).
    if (!keep)
        platform::PostMessage(engine.GetLyricWindow(), WM_USER, LCMD_ENGINE_CLOSED, 0);
    engine.SetLyricWindow(nullptr);
    RunFor(300, [] { return false; });
    engine.DeleteMessageControlWindow();
    engine.TerminateSubModule();
    return 0;
}
