/*
 * Turns files in a resource bundle into Qt pictures, cursors, icons and dialog pages. Numeric ids
 * are looked up as decimal names, so id 12 becomes "12", and Find is given the folder and the
 * extensions. A missing file gives a null image or icon, no cursor, a null page or an empty title.
 * Dialog pages go through TemplateLoader, which tries the registered widget classes first.
 */
#include "platform/ResourceBundle.h"

#include "platform/WidgetFactory.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QUiLoader>
#include <QWidget>
#include <QXmlStreamReader>

namespace platform {
namespace {

// Makes controls of registered classes through their factories, everything else as Qt does.
class TemplateLoader final : public QUiLoader {
public:
    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override {
        if (QWidget* widget = CreateRegisteredWidget(className, parent)) {
            // The factory receives no name, so it is set here for code that looks widgets up by
            // object name.
            widget->setObjectName(name);
            return widget;
        }
        return QUiLoader::createWidget(className, parent, name);
    }
};

} // namespace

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
    // The hot spot file holds two numbers: "4 7", with any spacing or line end, gives x 4 and y 7.
    // A missing file or another count of parts leaves 0, 0.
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
    // Relative paths inside the template are resolved against this folder.
    loader.setWorkingDirectory(QDir(PathOf(QStringLiteral("dialogs"))));
    return loader.load(&file, parent);
}

QString ResourceBundle::DialogTitle(UINT id) const {
    QFile file(Find(QStringLiteral("dialogs"), QString::number(id), {"ui"}));
    if (file.fileName().isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // The top widget's properties come before its children, so the first title is its own.
    QXmlStreamReader xml(&file);
    // Reading stops at the first title, and no widgets are built. Malformed XML before it ends the
    // loop as well and gives an empty title.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"property" &&
            xml.attributes().value(QStringLiteral("name")) == u"windowTitle")
            return xml.readNextStartElement() && xml.name() == u"string" ? xml.readElementText()
                                                                         : QString();
    }
    return {};
}

} // namespace platform
