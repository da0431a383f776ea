/*
 * Opens a .rcc file as a named bundle and serves its strings, menus and raw data. Open mounts the
 * file in Qt's resource tree under the bundle's name and parses the string table once; the object
 * then owns the mount, and its destructor removes it. Menus and data are read afresh at each call
 * through ReadAll, which turns a missing resource into nullopt.
 */
#include "platform/ResourceBundle.h"

#include "StringTable.h"
#include "platform/SharedLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QResource>

namespace platform {
namespace {

// Registering and unregistering must name the same root, or the mount stays behind.
QString Root(const QString& name) {
    return u'/' + name;
}

} // namespace

std::unique_ptr<ResourceBundle> ResourceBundle::Open(const QString& name, QString* error,
                                                     const QString& folder) {
    const QString dir =
        folder.isEmpty() ? QString::fromStdString(ProgramFolder().string()) : folder;
    const QString fileName = name + QStringLiteral(".rcc");
    const QString file = QDir(dir).filePath(fileName);
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return nullptr;
    };
    if (!QFileInfo(file).isFile())
        return fail(fileName + QStringLiteral(" not found"));
    if (!QResource::registerResource(file, Root(name)))
        return fail(fileName + QStringLiteral(" is damaged"));

    QHash<UINT, QString> strings;
    const QString table = QStringLiteral(":/%1/strings.txt").arg(name);
    // A bundle without strings.txt still opens, with an empty table.
    if (auto text = ReadAll(table)) {
        QString problem;
        if (!ParseStringTable(QString::fromUtf8(*text), strings, problem)) {
            // No ResourceBundle exists yet whose destructor would undo the registration, so a
            // failure here has to do it.
            QResource::unregisterResource(file, Root(name));
            return fail(fileName + QStringLiteral(": ") + problem);
        }
    }
    return std::unique_ptr<ResourceBundle>(new ResourceBundle(name, file, std::move(strings)));
}

ResourceBundle::ResourceBundle(QString name, QString file, QHash<UINT, QString> strings)
    : m_name(std::move(name)), m_file(std::move(file)), m_strings(std::move(strings)) {}

ResourceBundle::~ResourceBundle() {
    QResource::unregisterResource(m_file, Root(m_name));
}

QString ResourceBundle::PathOf(const QString& relative) const {
    return QStringLiteral(":/%1/%2").arg(m_name, relative);
}

// The order of extensions is the order of preference; an empty result means that none exists, and
// ReadAll accepts it as a missing file.
QString ResourceBundle::Find(const QString& folder, const QString& base,
                             std::initializer_list<const char*> extensions) const {
    for (const char* extension : extensions) {
        const QString path = PathOf(QStringLiteral("%1/%2.%3").arg(folder, base, extension));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

std::optional<QByteArray> ResourceBundle::ReadAll(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// An unknown id gives a null string, while an entry with empty text gives an empty string that is
// not null.
QString ResourceBundle::LoadString(UINT id) const {
    return m_strings.value(id);
}

// A missing menu and a malformed one both come back as nullopt.
std::optional<MenuTemplate> ResourceBundle::LoadMenu(UINT id) const {
    auto text = ReadAll(Find(QStringLiteral("menus"), QString::number(id), {"menu"}));
    if (!text)
        return std::nullopt;
    return ParseMenuTemplate(QString::fromUtf8(*text));
}

std::optional<QByteArray> ResourceBundle::LoadData(const QString& type, UINT id) const {
    return ReadAll(PathOf(QStringLiteral("data/%1/%2").arg(type).arg(id)));
}

} // namespace platform
