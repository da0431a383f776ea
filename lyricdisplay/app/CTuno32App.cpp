/*
 * Brings the display program up in steps and takes it down in an order that keeps its callbacks
 * valid. InitInstance gives up with exit code 1 when the bundle cannot be opened and 0 when the
 * single-instance claim fails. Otherwise each object it makes stays in a member, because the frame
 * is handed a raw pointer to the bundle and two callbacks capture this.
 */
#include "app/CTuno32App.h"

#include "rTuno32Ids.h"

#include "frame/CTuno32Frame.h"

#include "platform/BusBridge.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/ResourceBundle.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignal.h"

#include <QString>

#include <cstdlib>
#include <ctime>

namespace {

constexpr const char* kBundle = "rTuno32";

} // namespace

CTuno32App::CTuno32App() = default;

CTuno32App::~CTuno32App() {
    // The termination callback uses m_frame without a test, so it has to go before the frame does.
    m_terminate.reset();
    m_frame.reset(); // before the bridge, which carries its last message to the engine
}

bool CTuno32App::InitInstance(const std::filesystem::path& programFolder,
                              const QString& busFolder) {
    QString error;
    m_bundle = platform::ResourceBundle::Open(kBundle, &error,
                                              QString::fromStdString(programFolder.string()));
    if (!m_bundle) {
        platform::MessageBox(nullptr, QStringLiteral("%1.rcc is not found!").arg(kBundle),
                             QStringLiteral("Error"), MB_OK | MB_ICONWARNING);
        m_exitCode = 1;
        return false;
    }
    std::srand(unsigned(std::time(nullptr))); // the picture lists pick at random

    m_instance = std::make_unique<platform::SingleInstance>("Tuno32", busFolder);
    // The callback tests m_frame because the claim is made before the frame exists.
    if (!m_instance->Claim([this] {
            if (m_frame) {
                m_frame->showNormal();
                m_frame->raise();
                m_frame->activateWindow();
            }
        })) {
        m_exitCode = 0;
        return false;
    }
    m_bridge = std::make_unique<platform::BusBridge>(busFolder);

    FrameSetup setup;
    setup.programFolder = programFolder;
    setup.configPath = platform::SettingsFolderFor(programFolder) / "config.ini";
    setup.bundle = m_bundle.get();
    m_frame = std::make_unique<CTuno32Frame>(setup);
    m_frame->show();
    m_terminate =
        std::make_unique<platform::TerminationSignal>([this] { m_frame->CloseDisplay(); });
    // A link that does not start only brings up a message; the function still returns true and the
    // frame stays open.
    if (!m_frame->StartLink())
        platform::MessageBox(m_frame.get(), *m_bundle, str::NoTimer);
    return true;
}
