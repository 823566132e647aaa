// Windows: the tool's words from the Chinese catalogue built into the program, for a user whose
// interface language is Chinese; English otherwise.
#include <windows.h>

#include <span>

#include "app/cli/messages.h"
#include "app/cli/mo_catalogue.h"

namespace qinghe::cli {

extern const std::span<const unsigned char> kChineseCatalogue;  // generated from zh_CN.po

namespace {

// Chosen once, before any other thread starts; read-only afterwards.
const MoCatalogue* chosenCatalogue = nullptr;

}  // namespace

void chooseMessageLanguage() {
  if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE) {
    static const MoCatalogue chinese(kChineseCatalogue);
    chosenCatalogue = &chinese;
  }
}

const char* tr(const char* english) {
  if (chosenCatalogue != nullptr) {
    if (const char* translated = chosenCatalogue->find(english)) {
      return translated;
    }
  }
  return english;
}

}  // namespace qinghe::cli
