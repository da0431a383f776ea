#pragma once
// A stand-in for the lyric display program on its own thread with its own bus, over the real
// socket: it registers its window "ZENT3LYRIC" with the engine's message window as the display
// does, asks for the title and the lyrics, and logs every record and notice it receives.

#include "platform/MessageBus.h"

#include <QThread>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class LyricDisplayPeer final : public QThread {
public:
    struct Got {
        UINT message;
        std::uintptr_t code; // wParam of WM_USER, dwData of WM_COPYDATA
        std::string bytes;   // the record's bytes
        WPARAM sender;       // wParam of WM_COPYDATA
        bool operator==(const Got&) const = default;
    };

    // hangMs: how long each record keeps the display busy before it returns.
    explicit LyricDisplayPeer(QString folder, unsigned hangMs = 0)
        : m_folder(std::move(folder)), m_hangMs(hangMs) {}
    ~LyricDisplayPeer() override {
        exit();
        wait();
    }

    HWND Window() const { return m_window.load(); }
    HWND Engine() const { return m_engine.load(); }
    std::vector<Got> Log() const {
        std::lock_guard lock(m_mutex);
        return m_log;
    }
    // Something for the display's bus to send from its own thread to the engine's window.
    void SendToEngine(UINT message, WPARAM wParam, LPARAM lParam) {
        QMetaObject::invokeMethod(
            m_context, [=, this] { m_bus->SendMessage(Engine(), message, wParam, lParam); },
            Qt::QueuedConnection);
    }

protected:
    void run() override {
        platform::MessageBus bus(m_folder);
        QObject context;
        m_bus = &bus;
        m_context = &context;
        const HWND self = platform::MessageBus::NewHandle();
        bus.Listen(self, "ZENT3LYRIC", "Lyrics", nullptr,
                   [this](UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                       Keep(message, wParam, lParam);
                       return 0;
                   });
        HWND engine = nullptr;
        for (int attempt = 0; attempt < 1000 && !engine; ++attempt) {
            if (HWND parent = bus.FindWindow("ZENT3REMOTE", "MESSAGE"))
                engine = bus.FindWindow("MSG_ZQCORE", "MESSAGE", parent);
            if (!engine)
                msleep(10);
        }
        m_engine = engine;
        m_window = self;
        if (engine) {
            bus.SendMessage(engine, WM_USER, 517, reinterpret_cast<LPARAM>(self));
            bus.PostMessage(engine, WM_USER, 513, reinterpret_cast<LPARAM>(self));
            bus.PostMessage(engine, WM_USER, 514, reinterpret_cast<LPARAM>(self));
        }
        exec();
        m_context = nullptr;
        m_bus = nullptr;
    }

private:
    void Keep(UINT message, WPARAM wParam, LPARAM lParam) {
        Got got{message, wParam, {}, 0};
        if (message == WM_COPYDATA) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            got.code = record->dwData;
            got.bytes.assign(static_cast<const char*>(record->lpData), record->cbData);
            got.sender = wParam;
        }
        {
            std::lock_guard lock(m_mutex);
            m_log.push_back(std::move(got));
        }
        if (m_hangMs)
            msleep(m_hangMs);
    }

    const QString m_folder;
    const unsigned m_hangMs;
    std::atomic<HWND> m_window{nullptr};
    std::atomic<HWND> m_engine{nullptr};
    platform::MessageBus* m_bus = nullptr;
    QObject* m_context = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Got> m_log;
};
