#pragma once
// A module's resources in a binary Qt resource bundle "<name>.rcc" beside the program, registered
// under its own root ":/<name>" for as long as the bundle object lives.
//
// Layout inside a bundle (velotta_bundle() in cmake/Velotta.cmake compiles a folder of it):
//   strings.txt                 the string table: "<number> <text>" per line, "#" comment lines;
//                               the text may be quoted ("...") to keep outer blanks, and knows
//                               the escapes \n \t \" and \\ (UTF-8)
//   bitmaps/<number|NAME>.png   bitmaps by number or by name (.png or .bmp)
//   cursors/<number>.png        cursors, with cursors/<number>.hotspot holding "x y" (else 0 0)
//   icons/<number>.png          icons (.png or .ico)
//   dialogs/<number|NAME>.ui    dialog templates; each control carries its number in "ctrlId"
//   menus/<number>.menu         menus in the text form of MenuTemplate.h
//   data/<TYPE>/<number>        raw data resources ("MAP" 192)
// Lookups return a null or empty result for what the bundle does not hold.
//
// Strings, menus and data are read by the core library (platform); pictures, cursors, icons and
// dialog templates by the GUI library (platform_gui), which a caller of those links.

#include "platform/MenuTemplate.h"

#include <records/WinTypes.h>

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class QCursor;
class QIcon;
class QImage;
class QWidget;

namespace platform {

class ResourceBundle {
public:
    // Registers "<folder>/<name>.rcc" (folder: the program folder when empty). Returns null when
    // the bundle cannot be used, with error set to a message that names the file, such as
    // "rOstra.rcc not found".
    static std::unique_ptr<ResourceBundle> Open(const QString& name, QString* error = nullptr,
                                                const QString& folder = {});
    ~ResourceBundle();
    ResourceBundle(const ResourceBundle&) = delete;
    ResourceBundle& operator=(const ResourceBundle&) = delete;

    const QString& Name() const { return m_name; }
    // The resource path of a file inside the bundle: ":/<name>/<relative>".
    QString PathOf(const QString& relative) const;

    // The string by number; a null QString when the table has none.
    QString LoadString(UINT id) const;
    std::optional<MenuTemplate> LoadMenu(UINT id) const;
    std::optional<QByteArray> LoadData(const QString& type, UINT id) const;

    // In platform_gui:
    QImage LoadBitmap(UINT id) const;
    QImage LoadBitmap(const QString& name) const;
    std::optional<QCursor> LoadCursor(UINT id) const;
    QIcon LoadIcon(UINT id) const;
    // The dialog template as a new widget tree under parent (the caller owns it when parent is
    // null); controls of registered classes (WidgetFactory.h) are made by their factories.
    // Null when the bundle has no such template or it cannot be read.
    QWidget* LoadDialog(UINT id, QWidget* parent) const;
    QWidget* LoadDialog(const QString& name, QWidget* parent) const;
    // The title of the dialog template, read without making its controls; empty when the
    // bundle has no such template or it names none.
    QString DialogTitle(UINT id) const;

private:
    ResourceBundle(QString name, QString file, QHash<UINT, QString> strings);
    // The first file "<folder>/<base>.<ext>" that exists, by the order of extensions.
    QString Find(const QString& folder, const QString& base,
                 std::initializer_list<const char*> extensions) const;
    // The bytes of a file in the bundle; nothing when path is empty or cannot be read.
    static std::optional<QByteArray> ReadAll(const QString& path);

    QString m_name;
    QString m_file;
    QHash<UINT, QString> m_strings;
};

} // namespace platform
