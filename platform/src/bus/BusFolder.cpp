#include "platform/MessageBus.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {
namespace {

// A folder that is ours, not a link, and open to nobody else.
bool IsPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

// The first private folder "<prefix>*" in /tmp, by name, so that programs that start together
// settle on the same one.
QString FirstPrivateTempFolder(const QString& prefix) {
    QDir tmp(QStringLiteral("/tmp"));
    const QStringList names =
        tmp.entryList({prefix + QLatin1Char('*')},
                      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& name : names) {
        QString path = tmp.filePath(name);
        if (IsPrivateFolder(QFile::encodeName(path)))
            return path;
    }
    return {};
}

} // namespace

bool MessageBus::UsePrivateFolder(const QString& folder) {
    if (folder.isEmpty())
        return false;
    QByteArray path = QFile::encodeName(folder);
    if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(path);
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
    return FirstPrivateTempFolder(prefix);
}

HWND MessageBus::NewHandle() {
    static std::atomic<std::uint32_t> counter{0};
    std::uint64_t value =
        (std::uint64_t(getpid()) << 32) | (std::uint64_t(++counter & 0x7FFFFFFFu) << 1) | 1;
    return reinterpret_cast<HWND>(std::uintptr_t(value));
}

} // namespace platform
