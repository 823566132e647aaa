/*
 * Tests fitting the about window's notes into its read-only edit box. fitTextBoxFont shrinks the
 * GUI font until textBoxShowsWholeText holds, never above the GUI size nor below the given
 * minimum, and sets the result on the box. Each test builds a real EDIT control on an unshown
 * popup through TextBox, which owns both windows. The whole-text check is also tested alone with
 * chosen heights, and GuiFont against the stock face, the 8-point height and the glyphs the
 * program's texts need.
 */
#include "ui/win32/text_box_fit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ui/win32/wide_text.h"
#include "ui/window_layout.h"

namespace qinghe::win32 {
namespace {

// A multi-line read-only box as the about window has, with text, on a window of its own.
class TextBox {
 public:
  // The parent is 20 pixels larger each way, so the box placed at 0,0 lies wholly inside it.
  TextBox(int width, int height, const std::wstring& text) {
    parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, width + 20, height + 20, nullptr,
                              nullptr, GetModuleHandleW(nullptr), nullptr);
    // Without WS_VSCROLL there is no scroll bar, so lines below the box stay out of view.
    box_ = CreateWindowExW(WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME, L"EDIT", nullptr,
                           WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0,
                           0, width, height, parent_, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetWindowTextW(box_, text.c_str());
  }
  TextBox(const TextBox&) = delete;
  TextBox& operator=(const TextBox&) = delete;
  // The box is a child of parent_, so destroying the parent takes the box with it.
  ~TextBox() { DestroyWindow(parent_); }
  [[nodiscard]] HWND box() const { return box_; }

 private:
  HWND parent_ = nullptr;
  HWND box_ = nullptr;
};

// Reads the height back from the font's LOGFONTW; abs drops the sign, so -11 and 11 both read as
// 11.
int pixelsOf(HFONT font) {
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  return std::abs(description.lfHeight);
}

TEST(TextBoxFit, TheNotesShowWholeAtTheLargestSizeThatHoldsThem) {
  // 96 to 192 DPI are 100% to 200%; the about rectangle and the GUI font both scale, so the fit is
  // checked at each.
  for (const int dpi : {96, 120, 144, 192}) {
    const ScreenScale scale(dpi);
    const Rect area = scale.rect(kAboutTextRect);
    TextBox text(area.width, area.height, wideFromGbk(aboutText()));
    const LOGFONTW gui = guiFontDescription(scale);
    // A floor of 1 pixel leaves the fit free to shrink as far as the notes need.
    const OwnedFont font = fitTextBoxFont(text.box(), gui, 1);
    ASSERT_NE(font.handle(), nullptr) << dpi;
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(text.box(), WM_GETFONT, 0, 0)), font.handle());
    EXPECT_TRUE(textBoxShowsWholeText(text.box())) << dpi << " DPI";
    const int pixels = pixelsOf(font.handle());
    EXPECT_LE(pixels, std::abs(gui.lfHeight)) << dpi;
    // At the full GUI size there is no larger size to try; only a shrunk font must be the largest
    // that fits.
    if (pixels < std::abs(gui.lfHeight)) {
      // One pixel more would cut the notes.
      LOGFONTW larger = gui;
      // A negative lfHeight asks for a character height of pixels + 1, the same measure pixelsOf
      // reads.
      larger.lfHeight = -(pixels + 1);
      const OwnedFont tooLarge(CreateFontIndirectW(&larger));
      SendMessageW(text.box(), WM_SETFONT, reinterpret_cast<WPARAM>(tooLarge.handle()), FALSE);
      EXPECT_FALSE(textBoxShowsWholeText(text.box())) << dpi << " DPI, " << pixels + 1 << " px";
      // Leaves the box holding the fitted font rather than tooLarge, which goes out of scope at
      // the end of the block.
      SendMessageW(text.box(), WM_SETFONT, reinterpret_cast<WPARAM>(font.handle()), FALSE);
    }
  }
}

TEST(TextBoxFit, ATextThatFitsKeepsItsSizeAndOneThatNeverFitsGetsTheSmallest) {
  const LOGFONTW gui = guiFontDescription(ScreenScale(96));
  // Two short lines in 360 by 216 fit at the GUI size, so the fit keeps that size despite a floor
  // of 8.
  TextBox roomy(360, 216, L"一行\r\n两行\r\n");
  EXPECT_EQ(pixelsOf(fitTextBoxFont(roomy.box(), gui, 8).handle()), std::abs(gui.lfHeight));

  std::wstring many;
  for (int line = 0; line < 60; ++line) {
    many += L"密码\r\n";
  }
  // Sixty lines never fit in 60 pixels at any size down to 8, so the fit stops at the floor and
  // the text stays cut.
  TextBox cramped(360, 60, many);
  const OwnedFont smallest = fitTextBoxFont(cramped.box(), gui, 8);
  EXPECT_EQ(pixelsOf(smallest.handle()), 8);
  EXPECT_FALSE(textBoxShowsWholeText(cramped.box()));
}

TEST(TextBoxFit, WholeTextIsJudgedByTheLastCharacterOtherThanALineBreak) {
  const LOGFONTW gui = guiFontDescription(ScreenScale(96));
  const OwnedFont font(CreateFontIndirectW(&gui));
  struct Case {
    const wchar_t* text;
    int height;
    bool whole;
  };
  // Trailing line breaks never count against a box, while six one-character lines are cut at 30
  // pixels and whole at 200.
  const Case cases[] = {
      {L"", 30, true},
      {L"一行\r\n", 30, true},                      // the empty line after the break may be cut
      {L"一行\r\n\r\n\r\n\r\n\r\n\r\n", 30, true},  // so may any number of them
      {L"一\r\n二\r\n三\r\n四\r\n五\r\n六", 30, false},  // the last line is below the box
      {L"一\r\n二\r\n三\r\n四\r\n五\r\n六", 200, true},
  };
  for (const Case& c : cases) {
    // A fresh box for each case, so no font or text carries over between cases.
    TextBox text(200, c.height, c.text);
    SendMessageW(text.box(), WM_SETFONT, reinterpret_cast<WPARAM>(font.handle()), FALSE);
    EXPECT_EQ(textBoxShowsWholeText(text.box()), c.whole)
        << testing::PrintToString(std::wstring(c.text));
  }
}

TEST(GuiFont, IsTheDefaultFaceAtEightPointsInTheChineseCharacterSet) {
  LOGFONTW stock{};
  ASSERT_NE(GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(stock), &stock), 0);
  for (const int dpi : {96, 144}) {
    const GuiFont font{ScreenScale(dpi)};
    EXPECT_EQ(font.description().lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(std::wstring(font.description().lfFaceName), std::wstring(stock.lfFaceName));
    // 8 points in pixels: MulDiv rounds 8 * 96 / 72 = 10.67 to 11, and 144 DPI gives 16.
    EXPECT_EQ(font.description().lfHeight, -MulDiv(8, dpi, 72));
    // What the font mapper made of it: a font of the Chinese set, with every character of the
    // windows' texts.
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(dc, font.handle());
    EXPECT_EQ(GetTextCharset(dc), GB2312_CHARSET);
    std::wstring text = wideFromGbk(aboutText()) + L"生成密码结束关于";
    // Only characters that are drawn are checked for glyphs.
    std::erase_if(text, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
    std::wstring glyphs(text.size(), L'\0');
    // GGI_MARK_NONEXISTING_GLYPHS writes 0xFFFF for each character the selected font lacks; the
    // WORD indices are the size of wchar_t on Windows, so a wstring serves as the buffer.
    GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()),
                     reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
    EXPECT_EQ(glyphs.find(static_cast<wchar_t>(0xFFFF)), std::wstring::npos);
    // The previous object goes back before DeleteDC, so the font is no longer selected into the
    // DC.
    SelectObject(dc, previous);
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace qinghe::win32
