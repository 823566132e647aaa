#pragma once

#include <windows.h>

#include "ui/window_layout.h"

namespace qinghe::win32 {

// The layout is given in pixels at 96 DPI; on a denser screen every size grows in proportion
// (the program declares itself DPI-aware, so Windows does not blur it by stretching).
class ScreenScale {
 public:
  explicit ScreenScale(int dpi) : dpi_(dpi > 0 ? dpi : kBaseDpi) {}
  static ScreenScale ofScreen();

  [[nodiscard]] int pixels(int atBaseDpi) const { return MulDiv(atBaseDpi, dpi_, kBaseDpi); }
  [[nodiscard]] Rect rect(const Rect& atBaseDpi) const {
    return {pixels(atBaseDpi.left), pixels(atBaseDpi.top), pixels(atBaseDpi.width),
            pixels(atBaseDpi.height)};
  }
  [[nodiscard]] int dpi() const { return dpi_; }

 private:
  static constexpr int kBaseDpi = 96;
  int dpi_;
};

// A font the program made, deleted with its owner; may hold none.
class OwnedFont {
 public:
  OwnedFont() = default;
  explicit OwnedFont(HFONT font) : font_(font) {}
  OwnedFont(const OwnedFont&) = delete;
  OwnedFont& operator=(const OwnedFont&) = delete;
  OwnedFont(OwnedFont&& other) noexcept : font_(other.font_) { other.font_ = nullptr; }
  OwnedFont& operator=(OwnedFont&& other) noexcept;
  ~OwnedFont();

  [[nodiscard]] HFONT handle() const { return font_; }

 private:
  HFONT font_ = nullptr;
};

// The default GUI font (DEFAULT_GUI_FONT)'s face at 8 points for the screen's DPI, asked for
// with the Chinese character set: the texts are Chinese whatever the system's language, and on
// a system of another language the default character set would give a face without Chinese
// (every character a box). Falls back to the stock font when no font can be made.
class GuiFont {
 public:
  explicit GuiFont(const ScreenScale& scale);

  [[nodiscard]] HFONT handle() const {
    return made_.handle() != nullptr ? made_.handle()
                                     : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  // What the font was asked for with; the same face at another height is this with lfHeight set.
  [[nodiscard]] const LOGFONTW& description() const { return description_; }

 private:
  LOGFONTW description_{};
  OwnedFont made_;
};

// The description of the GUI font for the screen: DEFAULT_GUI_FONT's face, 8 points at the
// screen's DPI, the Chinese character set; when the face the system gives for that has no Latin
// letters and digits of its own, the first face of the set that has them and the Chinese ones.
LOGFONTW guiFontDescription(const ScreenScale& scale);

// Left and top that centre a window of the given outer size on the screen.
POINT centredOnScreen(int outerWidth, int outerHeight);

}  // namespace qinghe::win32
