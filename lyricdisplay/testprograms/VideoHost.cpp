// A video host for the lyric display, for tests, screens and trials by hand: a window of its own
// (a moving test picture, as a video player shows) whose native id it prints as "window <id>".
// With --embed MODE it also joins the message bus, waits for the display and sends it the
// LCD_VIDEO record that puts the display (mode 2: with its text panes) into its window, printing
// "embedded"; every click the display reports (RCMD_CLICKED) prints "clicked". It ends after
// --seconds N, or without it when its standard input closes.
//
//   video_host [--embed MODE] [--seconds N]

#include "seqcore/LyricProtocol.h"

#include "platform/BusBridge.h"
#include "platform/MessageWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr int kWidth = 800, kHeight = 600;

// Colour bars drifting to the right.
class VideoPicture final : public QWidget {
public:
    VideoPicture() {
        setWindowTitle("Video host");
        resize(kWidth, kHeight);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_offset = (m_offset + 4) % kWidth;
            update();
        });
        m_timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        static const QColor bars[] = {Qt::white,   Qt::yellow, Qt::cyan, Qt::green,
                                      Qt::magenta, Qt::red,    Qt::blue};
        QPainter painter(this);
        const int bar = width() / 7 + 1;
        for (int i = -1; i < 7; ++i)
            painter.fillRect((i * bar + m_offset % bar), 0, bar, height() * 2 / 3,
                             bars[(i + 7 - m_offset / bar % 7) % 7].darker(130));
        painter.fillRect(0, height() * 2 / 3, width(), height() / 3, QColor(20, 20, 30));
    }

private:
    QTimer m_timer;
    int m_offset = 0;
};

// The host's message window: the display reports clicks here.
class HostMessages final : public platform::MessageWindow {
public:
    HostMessages() : MessageWindow("VIDEOHOST", "MESSAGE") {}
    ~HostMessages() override { DestroyWindow(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
        if (message == WM_USER && wParam == RCMD_CLICKED) {
            std::printf("clicked\n");
            std::fflush(stdout);
        }
        return 0;
    }
    bool AcceptsFromOtherPrograms(UINT message, WPARAM, LPARAM) const override {
        return message == WM_USER;
    }
};

void PutRect(std::array<char, LYRIC_VIDEO_BYTES>& record, std::size_t at,
             std::array<std::int32_t, 4> rect) {
    std::memcpy(record.data() + at, rect.data(), sizeof rect);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int mode = -1;
    int seconds = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--embed")
            mode = std::stoi(argv[++i]);
        else if (arg == "--seconds")
            seconds = std::stoi(argv[++i]);
    }
    VideoPicture picture;
    picture.show();
    std::printf("window %llu\n", static_cast<unsigned long long>(picture.winId()));
    std::fflush(stdout);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    if (seconds > 0) {
        input.setEnabled(false);
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
    } else {
        QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
            char byte;
            if (read(STDIN_FILENO, &byte, 1) <= 0)
                app.quit();
        });
    }

    platform::BusBridge bridge;
    HostMessages messages;
    if (mode >= 0) {
        QElapsedTimer waited;
        waited.start();
        HWND display = nullptr;
        while (!(display = platform::FindWindow(LYRIC_DISPLAY_CLASS, nullptr)) &&
               waited.elapsed() < 30000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            usleep(50000);
        }
        if (!display) {
            std::fprintf(stderr, "video_host: no display found\n");
            return 1;
        }
        std::array<char, LYRIC_VIDEO_BYTES> record{};
        const std::int32_t host = std::int32_t(picture.winId());
        std::memcpy(record.data(), &mode, 4);
        std::memcpy(record.data() + 4, &host, 4);
        PutRect(record, 8, {40, 40, kWidth - 80, kHeight * 2 / 3 - 40});   // frame
        PutRect(record, 24, {40, kHeight * 2 / 3 + 10, kWidth - 80, 150}); // words
        PutRect(record, 40, {40, 5, 300, 30});                             // song numbers
        PutRect(record, 56, {kWidth / 2, 5, kWidth / 2 - 40, 30});         // title
        COPYDATASTRUCT data{LCD_VIDEO, LYRIC_VIDEO_BYTES, record.data()};
        platform::SendMessage(display, WM_COPYDATA, WPARAM(messages.Handle()), LPARAM(&data));
        std::printf("embedded\n");
        std::fflush(stdout);
    }
    return app.exec();
}
