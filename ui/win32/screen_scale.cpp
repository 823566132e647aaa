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

namespace {

// Latin letters, digits and the signs of the texts beside Chinese ones: a face for the Chinese
// character set must have them all of its own, for the controls do not all borrow glyphs from
// linked faces (under Wine in an English locale the first such face has Chinese only).
constexpr wchar_t kNeededCharacters[] =
    L"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz+.:@密码生成位数个类型结束关于";

bool hasAllNeededGlyphs(const LOGFONTW& description) {
  HFONT font = CreateFontIndirectW(&description);
  if (font == nullptr) {
    return false;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font);
  constexpr int kCount = static_cast<int>(std::size(kNeededCharacters)) - 1;
  WORD glyphs[kCount] = {};
  const bool all =
      GetGlyphIndicesW(dc, kNeededCharacters, kCount, glyphs, GGI_MARK_NONEXISTING_GLYPHS) ==
          kCount &&
      std::find(std::begin(glyphs), std::end(glyphs), WORD{0xFFFF}) == std::end(glyphs);
  SelectObject(dc, previous);
  DeleteDC(dc);
  DeleteObject(font);
  return all;
}

struct FaceSearch {
  LOGFONTW description;
  bool found = false;
};

int CALLBACK tryFace(const LOGFONTW* face, const TEXTMETRICW* /*metrics*/, DWORD /*type*/,
                     LPARAM search) {
  auto* state = reinterpret_cast<FaceSearch*>(search);  // NOLINT(performance-no-int-to-ptr)
  // Vertical faces ("@name") lie on their side.
  if (face->lfFaceName[0] == L'@') {
    return 1;
  }
  LOGFONTW candidate = state->description;
  std::copy(std::begin(face->lfFaceName), std::end(face->lfFaceName), candidate.lfFaceName);
  if (!hasAllNeededGlyphs(candidate)) {
    return 1;
  }
  state->description = candidate;
  state->found = true;
  return 0;
}

// The description with a face of the Chinese character set that has every needed glyph; as it
// was when its own face has them or none has.
LOGFONTW withCompleteFace(const LOGFONTW& description) {
  if (hasAllNeededGlyphs(description)) {
    return description;
  }
  FaceSearch search{description};
  LOGFONTW wanted{};
  wanted.lfCharSet = GB2312_CHARSET;
  HDC dc = CreateCompatibleDC(nullptr);
  EnumFontFamiliesExW(dc, &wanted, &tryFace, reinterpret_cast<LPARAM>(&search), 0);
  DeleteDC(dc);
  return search.found ? search.description : description;
}

}  // namespace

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
  return withCompleteFace(description);
}

GuiFont::GuiFont(const ScreenScale& scale)
    : description_(guiFontDescription(scale)), made_(CreateFontIndirectW(&description_)) {}

POINT centredOnScreen(int outerWidth, int outerHeight) {
  return {(GetSystemMetrics(SM_CXSCREEN) - outerWidth) / 2,
          (GetSystemMetrics(SM_CYSCREEN) - outerHeight) / 2};
}

}  // namespace qinghe::win32
