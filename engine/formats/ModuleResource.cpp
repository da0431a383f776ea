#include "formats/ModuleResource.h"

#include "platform/ResourceBundle.h"

#include <QFile>

int ModuleResource::Find(ResourceModule module, const char* name, const char* type) {
    Release();
    if (!module || !name || !type || !*name || !*type)
        return 0;
    QString leaf = QString::fromUtf8(name);
    QString folder = QString::fromUtf8(type);
    // The names come from callers, but a path step would still leave the resource folder.
    if (leaf.contains(QLatin1Char('/')) || folder.contains(QLatin1Char('/')) ||
        leaf.startsWith(QLatin1Char('.')) || folder.startsWith(QLatin1Char('.')))
        return 0;
    QFile file(module->PathOf(QStringLiteral("data/%1/%2").arg(folder, leaf)));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    m_bytes = file.readAll();
    // A resource that exists is never a null view, even when it is empty.
    if (m_bytes.isNull())
        m_bytes = QByteArray("", 0);
    return 1;
}

void ModuleResource::Release() {
    m_bytes.clear();
}
