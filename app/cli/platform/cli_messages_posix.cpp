// Linux: the tool's words through gettext, from the catalogues installed beside the program.
#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <string>

#include "app/cli/messages.h"

namespace qinghe::cli {

namespace {

// <prefix>/share/locale, found from the program's own path so that a package, a prefix of the
// user's choice and the build tree (laid out alike) each use their own catalogue.
std::string catalogueFolder() {
  std::string path(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) {
    return QH_INSTALLED_LOCALE_DIR;  // no /proc: where the build would install it
  }
  path.resize(static_cast<std::size_t>(length));
  path.erase(path.rfind('/') + 1);
  return path + QH_LOCALE_DIR_FROM_BIN;
}

}  // namespace

void chooseMessageLanguage() {
  // The messages only (prepareConsole has set the character set): the report's numbers and
  // times must be the same bytes in every locale.
  std::setlocale(LC_MESSAGES, "");
  bindtextdomain(kTextDomain, catalogueFolder().c_str());
  // UTF-8 whatever the locale: a message is put together from the translation, names and the
  // system's reasons, and turned into the locale's character set as a whole when written.
  bind_textdomain_codeset(kTextDomain, "UTF-8");
  textdomain(kTextDomain);
}

const char* tr(const char* english) {
  return dgettext(kTextDomain, english);
}

}  // namespace qinghe::cli
