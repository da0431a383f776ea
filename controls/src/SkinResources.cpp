/*
 * Reads strings and bitmaps from a skin module, with empty results for unusable arguments, and
 * draws skin images aligned to the bottom.
 */
#include "SkinResources.h"

#include "platform/ResourceBundle.h"

#include <QPainter>

namespace controls {

QString LoadModuleString(SkinModule module, int id) {
    if (module == nullptr || id < 0) {
        return {};
    }
    return module->LoadString(UINT(id));
}

QImage LoadModuleBitmap(SkinModule module, const char* name) {
    if (module == nullptr || name == nullptr) {
        return {};
    }
    return module->LoadBitmap(QString::fromLatin1(name));
}

void DrawSkinImage(QPainter& dc, const QImage& image, const QRect& client) {
    // A 30 pixel image on a 20 pixel client starts at y = -10.
    dc.drawImage(client.left(), client.bottom() + 1 - image.height(), image);
}

} // namespace controls
