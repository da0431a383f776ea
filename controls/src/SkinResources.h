#pragma once
// What the controls read from a resource bundle: strings by number, bitmaps by name.

#include "Controls/CControlBase.h"

#include <QImage>

namespace controls {

// String id of module; empty when module or the entry is missing.
QString LoadModuleString(SkinModule module, int id);
// Bitmap name of module; a null image when module or the bitmap is missing.
QImage LoadModuleBitmap(SkinModule module, const char* name);

// Copies a skin image onto the control the way bitmaps are laid on it: left edges and bottom
// rows aligned, so an image taller than the control loses its top.
void DrawSkinImage(QPainter& dc, const QImage& image, const QRect& client);

} // namespace controls
