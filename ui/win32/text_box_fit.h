#pragma once

#include <windows.h>

#include "ui/win32/screen_scale.h"

namespace qinghe::win32 {

// Whether a multi-line edit box shows the whole of its text from the first line: the line of its
// last character other than a line break ends inside the box's formatting rectangle.
bool textBoxShowsWholeText(HWND box);

// Gives box the font of description; when its text does not show whole at that size, the same
// face at the largest smaller size at which it does (no smaller than minimumPixels; the smallest
// when even that is too large). The font goes with the box: keep it as long as the box.
OwnedFont fitTextBoxFont(HWND box, const LOGFONTW& description, int minimumPixels);

}  // namespace qinghe::win32
