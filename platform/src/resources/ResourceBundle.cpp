#include "platform/ResourceBundle.h"

#include "StringTable.h"
#include "platform/SharedLibrary.h"
#include "platform/WidgetFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QResource>
#include <QUiLoader>
#include <QWidget>

namespace platform {
namespace {

// Makes controls of registered classes through their factories, everything else as Qt does.
class TemplateLoader final : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (QWidget* widget = CreateRegisteredWidget(className, parent)) {
            widget->setObjectName(name);
            return widget;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

std::optional<QByteArray> ReadAll(const QString& path) {
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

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
    if (auto text = ReadAll(table)) {
        int line = 0;
        if (!ParseStringTable(QString::fromUtf8(*text), strings, line)) {
            QResource::unregisterResource(file, Root(name));
            return fail(QStringLiteral("%1: line %2 of strings.txt is not \"<number> <text>\"")
                            .arg(fileName)
                            .arg(line));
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

QString ResourceBundle::Find(const QString& folder, const QString& base,
                             std::initializer_list<const char*> extensions) const {
    for (const char* extension : extensions) {
        const QString path = PathOf(QStringLiteral("%1/%2.%3").arg(folder, base, extension));
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QString ResourceBundle::LoadString(UINT id) const {
    return m_strings.value(id);
}

QImage ResourceBundle::LoadBitmap(UINT id) const {
    return LoadBitmap(QString::number(id));
}

QImage ResourceBundle::LoadBitmap(const QString& name) const {
    const QString path = Find(QStringLiteral("bitmaps"), name, {"png", "bmp"});
    return path.isEmpty() ? QImage() : QImage(path);
}

std::optional<QCursor> ResourceBundle::LoadCursor(UINT id) const {
    const QPixmap picture(Find(QStringLiteral("cursors"), QString::number(id), {"png"}));
    if (picture.isNull())
        return std::nullopt;
    int x = 0, y = 0;
    if (auto hotSpot = ReadAll(Find(QStringLiteral("cursors"), QString::number(id), {"hotspot"}))) {
        const auto parts = QString::fromLatin1(*hotSpot).simplified().split(u' ');
        if (parts.size() == 2) {
            x = parts[0].toInt();
            y = parts[1].toInt();
        }
    }
    return QCursor(picture, x, y);
}

QIcon ResourceBundle::LoadIcon(UINT id) const {
    const QString path = Find(QStringLiteral("icons"), QString::number(id), {"png", "ico"});
    return path.isEmpty() ? QIcon() : QIcon(path);
}

QWidget* ResourceBundle::LoadDialog(UINT id, QWidget* parent) const {
    return LoadDialog(QString::number(id), parent);
}

QWidget* ResourceBundle::LoadDialog(const QString& name, QWidget* parent) const {
    QFile file(Find(QStringLiteral("dialogs"), name, {"ui"}));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    TemplateLoader loader;
    loader.setWorkingDirectory(QDir(PathOf(QStringLiteral("dialogs"))));
    return loader.load(&file, parent);
}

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
