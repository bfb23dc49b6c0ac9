// The colours that the panels, menus and screens share.
#pragma once

#include "draw/shapes.h"

inline constexpr Colour kMainText = rgba(246, 240, 222);
inline constexpr Colour kDimText = rgba(190, 186, 160);
inline constexpr Colour kAccent = rgba(246, 190, 80);
inline constexpr Colour kBorder = rgba(128, 124, 84);
inline constexpr Colour kPanelFill = rgba(30, 32, 22, 232);
inline constexpr Colour kDarkFill = rgba(42, 44, 31, 250);
// A button's face, which chosen cards and rows share, and its face under the pointer.
inline constexpr Colour kButtonFace = rgba(84, 94, 52);
inline constexpr Colour kButtonHover = rgba(118, 132, 70);
// A review's marks on a turn: a mistake ("?") and a blunder ("??").
inline constexpr Colour kMistakeMark = rgba(246, 190, 80);
inline constexpr Colour kBlunderMark = rgba(255, 110, 80);
