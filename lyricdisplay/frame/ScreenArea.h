#pragma once
// Rectangles that other programs or "config.ini" give the display, made to fit its screens:
// their edges may be any 32-bit values, so they are taken as 64-bit numbers and cut to the
// area that the screens cover.

#include <QRect>

#include <cstdint>

// The screens' area (the primary screen's virtual desktop); 800 x 600 without a screen.
QRect ScreensArea();

// The part of the rectangle left, top, right, bottom that lies on the screens; an empty
// rectangle when nothing of it does.
QRect ClampToScreens(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);
