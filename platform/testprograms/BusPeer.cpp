// A window of another program for the message bus tests. It listens as "ZENT3LYRIC" in the
// folder given as its argument, registers with the window "MSG_ZQCORE" as the lyric display
// does, and answers:
//   WM_COPYDATA                 the sum of the record's bytes plus its code, and posts WM_USER
//                               0x500 with the byte count back to the registered window
//   WM_USER 0x777, lParam ms    sleeps that long, then answers 1 (a window that hangs)
//   WM_USER 0x603               ends the program after unregistering

#include "platform/MessageBus.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    platform::MessageBus bus(QString::fromLocal8Bit(argv[1]));
    HWND self = platform::MessageBus::NewHandle();
    HWND engine = nullptr;
    bool listening =
        bus.Listen(self, "ZENT3LYRIC", "Lyrics", nullptr,
                   [&](UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
                       if (msg == WM_COPYDATA) {
                           const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                           LRESULT sum = LRESULT(record->dwData);
                           for (DWORD i = 0; i < record->cbData; ++i)
                               sum += static_cast<const unsigned char*>(record->lpData)[i];
                           bus.PostMessage(engine, WM_USER, 0x500, LPARAM(record->cbData));
                           return sum;
                       }
                       if (msg == WM_USER && wParam == 0x777) {
                           QThread::msleep(unsigned(lParam));
                           return 1;
                       }
                       if (msg == WM_USER && wParam == 0x603)
                           app.quit();
                       return 0;
                   });
    if (!listening)
        return 3;
    for (int attempt = 0; attempt < 200 && !engine; ++attempt) {
        engine = bus.FindWindow("MSG_ZQCORE", "MESSAGE");
        if (!engine)
            QThread::msleep(25);
    }
    if (!engine || !bus.SendMessage(engine, WM_USER, 517, reinterpret_cast<LPARAM>(self)))
        return 4;
    int rc = app.exec();
    bus.SendMessage(engine, WM_USER, 517, 0, 1000);
    return rc;
}
