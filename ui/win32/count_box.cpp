#include "ui/win32/count_box.h"

#include <commctrl.h>

#include "ui/window_layout.h"

namespace qinghe::win32 {

namespace {

constexpr UINT_PTR kCountBoxSubclassId = 1;

// Drops the typed characters the box does not take; everything else goes on to the edit
// control (DefSubclassProc).
LRESULT CALLBACK countBoxProcedure(HWND edit, UINT message, WPARAM wParam, LPARAM lParam,
                                   UINT_PTR /*id*/, DWORD_PTR /*data*/) {
  if (message == WM_CHAR && !countBoxTakesTypedCharacter(static_cast<wchar_t>(wParam))) {
    return 0;
  }
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(edit, &countBoxProcedure, kCountBoxSubclassId);
  }
  return DefSubclassProc(edit, message, wParam, lParam);
}

}  // namespace

bool countBoxTakesTypedCharacter(wchar_t character) {
  const bool control = character < L' ' || character == 0x7F;
  return control || isTypeableCountCharacter(static_cast<char32_t>(character));
}

void makeCountBox(HWND edit) {
  SendMessageW(edit, EM_SETLIMITTEXT, kCountMaxCharacters, 0);
  SetWindowSubclass(edit, &countBoxProcedure, kCountBoxSubclassId, 0);
}

}  // namespace qinghe::win32
