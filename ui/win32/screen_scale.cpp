#include "ui/win32/screen_scale.h"

#include <algorithm>
#include <iterator>

namespace qinghe::win32 {

ScreenScale ScreenScale::ofScreen() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return ScreenScale(dpi);
}

OwnedFont& OwnedFont::operator=(OwnedFont&& other) noexcept {
  if (this != &other) {
    if (font_ != nullptr) {
      DeleteObject(font_);
    }
    font_ = other.font_;
    other.font_ = nullptr;
  }
  return *this;
}

OwnedFont::~OwnedFont() {
  if (font_ != nullptr) {
    DeleteObject(font_);
  }
}

LOGFONTW guiFontDescription(const ScreenScale& scale) {
  LOGFONTW description{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description) == 0) {
    // No stock font to copy: the face the dialogs use.
    constexpr wchar_t kDialogFace[] = L"MS Shell Dlg";
    static_assert(sizeof(kDialogFace) <= sizeof(description.lfFaceName));
    std::copy(std::begin(kDialogFace), std::end(kDialogFace), description.lfFaceName);
    description.lfWeight = FW_NORMAL;
  }
  // The default GUI font is 8 points. Some systems give it at its 96-DPI size whatever the
  // screen, others (Wine) already at the screen's: ask for 8 points at the screen's DPI.
  constexpr int kPoints = 8;
  constexpr int kPointsPerInch = 72;
  description.lfHeight = -MulDiv(kPoints, scale.dpi(), kPointsPerInch);
  description.lfWidth = 0;
  // The face asked for in the Chinese character set: where that face has no Chinese, the font
  // mapper takes the face the system has for it.
  description.lfCharSet = GB2312_CHARSET;
  return description;
}

GuiFont::GuiFont(const ScreenScale& scale)
    : description_(guiFontDescription(scale)), made_(CreateFontIndirectW(&description_)) {}

POINT centredOnScreen(int outerWidth, int outerHeight) {
  return {(GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
          (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2};
}

}  // namespace qinghe::win32
