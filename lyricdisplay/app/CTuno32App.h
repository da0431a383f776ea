#pragma once
// The display program's start: its resource bundle, one running copy per user, the message bus
// bridge, the frame and its link with the engine. The frame is the main window; closing it ends
// the program, as SIGTERM and SIGINT do (a session that ends), which keep the frame's settings.
// Thread: the user-interface thread.

#include <QString>

#include <filesystem>
#include <memory>

class CTuno32Frame;
namespace platform {
class BusBridge;
class ResourceBundle;
class SingleInstance;
class TerminationSignal;
} // namespace platform

class CTuno32App {
public:
    CTuno32App();
    ~CTuno32App();

    // programFolder: where the bundle lies; busFolder: the bus's folder (the user's when empty).
    // False when the program is to end at once, with ExitCode().
    bool InitInstance(const std::filesystem::path& programFolder, const QString& busFolder = {});
    int ExitCode() const { return m_exitCode; }
    CTuno32Frame* Frame() const { return m_frame.get(); }

private:
    std::unique_ptr<platform::ResourceBundle> m_bundle;
    std::unique_ptr<platform::SingleInstance> m_instance;
    std::unique_ptr<platform::BusBridge> m_bridge;
    std::unique_ptr<CTuno32Frame> m_frame;
    std::unique_ptr<platform::TerminationSignal> m_terminate;
    int m_exitCode = 0;
};
