#pragma once
// A display frame made from a scratch "config.ini" with the display's bundle, on a hand-driven
// clock, and a stand-in for the engine's message windows that logs what the display posts.
// Records reach the frame as window messages, as they do from the engine.

#include "ScratchFolder.h"

#include "frame/CTuno32Frame.h"
#include "media/CImageEngine.h"
#include "panes/CTuno32Num.h"
#include "panes/CTuno32Title.h"
#include "panes/CTuno32Word.h"

#include "platform/MessageWindow.h"
#include "platform/ResourceBundle.h"
#include "platform/testing/EventLoop.h"
#include "platform/testing/FakeClock.h"

#include <records/tagEVENT.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// The engine's windows: "ZENT3REMOTE" with its child "MSG_ZQCORE", logging WM_USER requests.
class EngineStandIn {
public:
    struct Request {
        WPARAM code;
        LPARAM lParam;
        bool operator==(const Request&) const = default;
    };

    class Window final : public platform::MessageWindow {
    public:
        Window(const char* className, HWND parent, std::vector<Request>* log)
            : MessageWindow(className, "MESSAGE", parent), m_log(log) {}
        ~Window() override { DestroyWindow(); }

        // The WM_COPYDATA records it was sent: code and bytes.
        std::vector<std::pair<std::uintptr_t, std::string>> records;

    protected:
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (m_log && message == WM_USER)
                m_log->push_back({wParam, lParam});
            if (message == WM_COPYDATA && lParam) {
                const auto& record = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
                records.emplace_back(
                    record.dwData,
                    std::string(static_cast<const char*>(record.lpData), record.cbData));
            }
            return 0;
        }

    private:
        std::vector<Request>* m_log;
    };

    std::vector<Request> requests;
    Window top{"ZENT3REMOTE", nullptr, nullptr};
    Window message{"MSG_ZQCORE", top.Handle(), &requests};
};

class DisplayFixture : public ::testing::Test {
public:
    // A lyric record of the engine: type, line, the text's offset and length, duration in ms.
    static std::string Event(std::uint8_t type, int line, int offset, int length,
                             int durationMs = 0) {
        tagEVENT event{};
        event.tick = event.msec = -1;
        event.durationMsec = durationMs;
        event.type = type;
        event.msg0 = std::uint16_t(line);
        event.msg = std::uint32_t(offset) | std::uint32_t(length) << 16;
        std::string bytes(sizeof event, '\0');
        std::memcpy(bytes.data(), &event, sizeof event);
        return bytes;
    }

protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.Path().empty());
        bundle = platform::ResourceBundle::Open("rTuno32", nullptr, VELOTTA_BIN_DIR);
        ASSERT_NE(bundle, nullptr);
    }

    void TearDown() override { frame.reset(); }

    // Makes the frame (config.ini as the test left it) and links it with the stand-in engine;
    // its first picture, which the picture engine's worker decodes, is shown.
    void MakeFrame(QSize size = QSize(640, 480)) {
        FrameSetup setup;
        setup.programFolder = scratch.Path();
        setup.configPath = ConfigPath();
        setup.bundle = bundle.get();
        setup.clock = &clock;
        frame = std::make_unique<CTuno32Frame>(setup);
        frame->resize(size);
        frame->show();
        ASSERT_TRUE(frame->StartLink());
        ASSERT_TRUE(ProcessEventsUntil([&] { return !frame->ImageEngine().ShowPending(); }));
        engine.requests.clear();
    }

    std::filesystem::path ConfigPath() const { return scratch.Path() / "config.ini"; }

    void WriteConfig(const std::string& text) const {
        std::ofstream(ConfigPath(), std::ios::binary) << text;
    }
    std::string ReadConfig() const {
        std::ifstream in(ConfigPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Sends a record as the engine does.
    void Send(std::uintptr_t code, const std::string& bytes) {
        COPYDATASTRUCT record{code, DWORD(bytes.size()), const_cast<char*>(bytes.data())};
        platform::SendMessage(frame->Handle(), WM_COPYDATA,
                              reinterpret_cast<WPARAM>(engine.message.Handle()),
                              reinterpret_cast<LPARAM>(&record));
    }
    void Notice(WPARAM code, LPARAM lParam = 0) {
        platform::SendMessage(frame->Handle(), WM_USER, code, lParam);
    }

    // Title and lyric text, as a song starts.
    void StartSong(const std::string& title, const std::string& lyric) {
        std::string titleBytes(48, '\0');
        std::memcpy(titleBytes.data(), title.data(), std::min<std::size_t>(title.size(), 47));
        Send(LCD_TITLE, titleBytes);
        Send(LCD_LYRIC_TEXT, lyric);
        Notice(LCMD_PLAY_STARTED);
    }

    CTuno32Word& Word() { return frame->Word(); }
    int K() { return frame->State().lineState; }

    ScratchFolder scratch;
    std::unique_ptr<platform::ResourceBundle> bundle;
    platform::testing::FakeClock clock{1000};
    EngineStandIn engine;
    std::unique_ptr<CTuno32Frame> frame;
};
