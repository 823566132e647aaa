/*
 * Shrinks a multi-line edit box's font one pixel at a time until its text fits.
 * textBoxShowsWholeText finds where the last character other than a line break lands and compares
 * that line, using lineHeightOf for its height, with the box's formatting rectangle.
 * fitTextBoxFont sets each candidate font on the box before asking, so each check measures the
 * layout at that size.
 */
#include "ui/win32/text_box_fit.h"

#include <cstdlib>
#include <string>

#include "ui/win32/message_value.h"

namespace qinghe::win32 {

namespace {

// Measures a line of the box's current font by selecting that font into the box's device context,
// then selects the previous object back before releasing it.
int lineHeightOf(HWND box) {
  HDC dc = GetDC(box);
  const HGDIOBJ previous =
      SelectObject(dc, fromMessageValue<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(box, dc);
  return metrics.tmHeight;
}

}  // namespace

bool textBoxShowsWholeText(HWND box) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
  // Trailing line breaks are skipped so an empty last line does not count; empty text, or text of
  // breaks only, counts as shown whole.
  const std::size_t last = text.find_last_not_of(L"\r\n");
  if (last == std::wstring::npos) {
    return true;
  }
  RECT format{};
  SendMessageW(box, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  const auto position = static_cast<DWORD>(SendMessageW(box, EM_POSFROMCHAR, last, 0));
  // The y coordinate is read as signed so a line scrolled above the box gives a negative top and
  // fails the check.
  const int top = static_cast<short>(HIWORD(position));
  return top >= format.top && top + lineHeightOf(box) <= format.bottom;
}

OwnedFont fitTextBoxFont(HWND box, const LOGFONTW& description, int minimumPixels) {
  LOGFONTW sized = description;
  // The sign of lfHeight is kept while the size shrinks: -16 with a minimum of 10 tries -16, -15
  // and so on, down to -10 at most.
  const int sign = description.lfHeight < 0 ? -1 : 1;
  OwnedFont font;
  // The first size is always tried, even when it is below minimumPixels, so the box ends with some
  // font; after that the loop stops at the minimum.
  for (int pixels = std::abs(description.lfHeight); pixels >= minimumPixels || !font.handle();
       --pixels) {
    sized.lfHeight = sign * pixels;
    OwnedFont candidate(CreateFontIndirectW(&sized));
    if (candidate.handle() == nullptr) {
      break;
    }
    // The box lays its text out again for the new font at once.
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(candidate.handle()), FALSE);
    // The previous candidate is deleted here, only after the box has the new font, so the box
    // never holds a deleted font.
    font = std::move(candidate);
    // Stopping at 1 keeps lfHeight from reaching 0, which asks for a default size instead.
    if (pixels <= 1 || textBoxShowsWholeText(box)) {
      break;
    }
  }
  // The fonts were set without redrawing, so the whole box is repainted once at the end.
  InvalidateRect(box, nullptr, TRUE);
  return font;
}

}  // namespace qinghe::win32
