// The frames of the About window's animation: a penguin walking, one step of
// each foot in sixteen frames, drawn by the program itself (no image files)
// and named "PenguinWalkAbout00" to "PenguinWalkAbout15".
#pragma once

#include <QImage>
#include <QString>

namespace folivo::PenguinWalkFrames {

inline constexpr int frameCount = 16;
// The side of the square frames, in pixels.
inline constexpr int frameSide = 256;

// "PenguinWalkAbout" and the index in two digits.
QString name(int index);
// The frame of that name, drawn on first use and kept; a null image for any
// other name. GUI thread only.
QImage image(const QString& name);

}  // namespace folivo::PenguinWalkFrames
