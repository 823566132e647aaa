#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qinghe::cli {

// The text domain: the catalogue is qinghe-passgen-cli.mo.
inline constexpr const char* kTextDomain = "qinghe-passgen-cli";

// Chooses the language of the tool's own words: on Linux from the locale (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG, as every GNU tool), on Windows from the user's interface language. Until it
// has run every text stays English, so that tests calling the tool's parts in-process read the
// texts of the code.
void chooseMessageLanguage();

// The translation of an English text of the code, in UTF-8 (the english text itself when there
// is none). Platform-specific: gettext on Linux, the built-in catalogue on Windows.
const char* tr(const char* english);

// pattern with {0}, {1}, ... replaced by the values; a translation may reorder them or leave one
// out (a kind's English or Chinese name). Anything else in braces is kept as written.
std::string fillIn(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace qinghe::cli
