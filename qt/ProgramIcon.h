#pragma once

#include <QIcon>

class QWidget;

/// Resource paths of the program's icon: the largest image, and one per size
/// (16, 32, 48, 64, 128, 256 pixels) as ":/icons/zelkat-<size>.png".
inline constexpr char kProgramIconPath[] = ":/icons/zelkat.png";
inline constexpr char kProgramIcon64Path[] = ":/icons/zelkat-64.png";

/// The program's icon, with an image for each size it ships in.
QIcon ProgramIcon();

/// Makes the program's icon the icon of `window` (when given) and of the
/// application, so every window without an icon of its own shows it too.
void ApplyProgramIcon(QWidget* window);
