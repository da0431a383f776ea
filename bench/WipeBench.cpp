// One step of the lyric display's wipe at 1920 x 1080: the step moves the wipe on by one frame
// of the clock and the frame paints the newly sung columns (the ground, the lines and the wipe
// picture combined by XOR) into a picture of the whole screen.

#include "GuiBenchMain.h"

#include "frame/CTuno32Frame.h"
#include "link/CLyricController.h"
#include "panes/CTuno32Word.h"

#include "platform/testing/FakeClock.h"

#include <records/tagEVENT.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

// The record carries the code, the byte count without a terminator, and a pointer into the
// caller's string. The cast is there only because the structure's pointer is not const.
void SendRecord(CTuno32Frame& frame, std::uintptr_t code, const std::string& bytes) {
    COPYDATASTRUCT record{code, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
    platform::SendMessage(frame.Handle(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

// The low 16 bits of msg hold the offset and the high 16 the length, so offset 0 and length 38
// give 0x260000. An offset above 65535 would run into the length.
std::string Event(std::uint8_t type, int offset, int length, int durationMs) {
    tagEVENT event{};
    event.durationMsec = durationMs;
    event.type = type;
    event.msg = std::uint32_t(offset) | std::uint32_t(length) << 16;
    std::string bytes(sizeof event, '\0');
    std::memcpy(bytes.data(), &event, sizeof event);
    return bytes;
}

void BM_WipeStep(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wipe-bench";
    std::filesystem::create_directories(folder);
    platform::testing::FakeClock clock;
    FrameSetup setup;
    setup.programFolder = folder;
    setup.configPath = folder / "config.ini";
    setup.clock = &clock;
    CTuno32Frame frame(setup);
    // Qt does not shrink a widget below its minimum size, so the minimum is lifted before the
    // resize.
    frame.setMinimumSize(0, 0);
    frame.resize(kWidth, kHeight);
    // The words pane as a 1080-line screen places it.
    frame.Word().LayoutInFrame(QSize(kWidth, kHeight), kHeight, false);

    // The first line, up to the line break, is 38 characters long, which is the length both events
    // below give.
    const std::string lyric = "Somewhere over the rainbow way up high\nAnd the dreams";
    SendRecord(frame, LCD_LYRIC_TEXT, lyric);
    SendRecord(frame, LCD_EVENT, Event(17, 0, 38, 0));
    const int durationMs = 4000;
    SendRecord(frame, LCD_EVENT, Event(16, 0, 38, durationMs));

    QImage screen(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    CTuno32Word& word = frame.Word();
    const QPoint paneAt = word.pos();
    for (auto _ : state) {
        // At 16 ms a step, the 4000 ms wipe spans 250 steps. The fake clock makes this independent
        // of how fast the machine runs.
        clock.Advance(16);
        // The painted position has to be read on both sides of the timer call, since the
        // difference is the strip to draw.
        const int before = word.WipeState().painted;
        frame.Controller().OnWipeTimer();
        const int after = word.WipeState().painted;
        const LyricLine& line = word.Line(frame.State().lineState == LINES_LINE2_SUNG ? 2 : 1);
        const int o = word.OutlineWidth();
        // The strip starts one outline width before the old position and ends at the new one:
        // before 100, after 104 and outline 3 give 7 columns, 97 to 103.
        const QRect dirty(paneAt.x() + line.x + before - o, paneAt.y() + line.y - o,
                          after - before + o, line.textHeight + 4 * o);
        frame.render(&screen, dirty.topLeft(), QRegion(dirty), QWidget::DrawChildren);
        // A duration of 0 means no wipe is left to move, so the same two events are sent again
        // outside the timing.
        if (word.WipeState().duration == 0) {
            state.PauseTiming();
            SendRecord(frame, LCD_EVENT, Event(17, 0, 38, 0));
            SendRecord(frame, LCD_EVENT, Event(16, 0, 38, durationMs));
            state.ResumeTiming();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WipeStep)->Unit(benchmark::kMicrosecond);

} // namespace

VELOTTA_GUI_BENCHMARK_MAIN()
