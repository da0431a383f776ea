/*
 * Chooses the folder that programs of one user share as their bus, and makes window handles. The
 * runtime directory comes first, then a folder in /tmp named after the user's id, made if none is
 * usable; an empty string means that both failed.
 */
#include "platform/MessageBus.h"

#include "platform/Folders.h"

#include <QDir>

#include <unistd.h>

#include <atomic>

namespace platform {
namespace {

// The first private folder "<prefix>*" in /tmp, by name, so that programs that start together
// settle on the same one.
QString FirstPrivateTempFolder(const QString& prefix) {
    QDir tmp(QStringLiteral("/tmp"));
    const QStringList names =
        tmp.entryList({prefix + QLatin1Char('*')},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        QString path = tmp.filePath(name);
        if (platform::UsePrivateFolder(QFile::encodeName(path).toStdString()))
            return path;
    }
    return {};
}

} // namespace

bool MessageBus::UsePrivateFolder(const QString& folder) {
    return platform::UsePrivateFolder(QFile::encodeName(folder).toStdString());
}

QString MessageBus::DefaultFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        QString folder = QDir(runtime).filePath(QStringLiteral("velotta-bus"));
        if (UsePrivateFolder(folder))
            return folder;
    }
    QString prefix = QStringLiteral("velotta-bus-%1-").arg(geteuid());
    QString found = FirstPrivateTempFolder(prefix);
    if (!found.isEmpty())
        return found;
    QByteArray pattern = QFile::encodeName(QStringLiteral("/tmp/") + prefix + "XXXXXX");
    if (!mkdtemp(pattern.data()))
        return {};
    // Searched again instead of returning the new folder: once two programs have each made one,
    // both searches give the first by name.
    return FirstPrivateTempFolder(prefix);
}

HWND MessageBus::NewHandle() {
    static std::atomic<std::uint32_t> counter{0};
    // The process id fills the upper half and an odd number the lower: process 1000 gets
    // 0x3E800000003, then 0x3E800000005. The low bit is set, so no handle is null.
    std::uint64_t value =
        (std::uint64_t(getpid()) << 32) | (std::uint64_t(++counter & 0x7FFFFFFFu) << 1) | 1;
    return reinterpret_cast<HWND>(std::uintptr_t(value));
}

} // namespace platform
