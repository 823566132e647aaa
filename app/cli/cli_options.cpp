/*
 * Parses the generator's command line with getopt_long, driven by the one table kOptions, from
 * which both the short-option string and the long-option table are built. parseCliOptions copies
 * the arguments into a writable argv and loops over getopt_long. For each result it finds the
 * table entry, then either sets a flag through applyFlag or checks and stores a value through
 * applyValue. When getopt_long refuses an argument, refusal works out the message again from the
 * argument's own text. Only after every argument is read, and only when generating, does
 * applyRules build the PasswordPolicy and check the length and the --names format, as these depend
 * on several options at once.
 */
#include "app/cli/cli_options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstddef>
#include <vector>

#include "app/cli/messages.h"
#include "app/cli/printable_text.h"
#include "version.h"

namespace qinghe::cli {

namespace {

constexpr std::string_view kProgram = "qinghe-passgen-cli";
// An index into passwordKinds(), so it depends on the order of that list.
constexpr std::int32_t kDefaultKindIndex = 3;  // digits+letters
// More threads than this only wait for memory and the disk.
constexpr std::int32_t kMostThreads = 1024;

// One value for each entry of kOptions; applyValue and applyFlag switch on it.
enum class OptionId {
  length,
  count,
  kind,
  plain,
  format,
  symbols,
  exclude,
  noLookAlikes,
  eachClass,
  unique,
  stats,
  names,
  output,
  encoding,
  threads,
  quiet,
  help,
  version
};

// takesValue decides required_argument or no_argument in the long table, a ':' after the letter,
// and whether applyValue or applyFlag handles the option.
struct KnownOption {
  OptionId id;
  const char* longName;
  char shortName;  // 0 when there is none
  bool takesValue;
};

// The single list of options: the short string, the long table, matchLongName and
// findByGetoptValue all read it. An entry's index also fixes the getopt value of an option without
// a letter.
constexpr std::array kOptions = {
    KnownOption{OptionId::length, "length", 'l', true},
    KnownOption{OptionId::count, "count", 'n', true},
    KnownOption{OptionId::kind, "kind", 'k', true},
    KnownOption{OptionId::plain, "plain", 'p', false},
    KnownOption{OptionId::format, "format", 'f', true},
    KnownOption{OptionId::symbols, "symbols", 0, true},
    KnownOption{OptionId::exclude, "exclude", 0, true},
    KnownOption{OptionId::noLookAlikes, "no-look-alikes", 0, false},
    KnownOption{OptionId::eachClass, "each-class", 0, false},
    KnownOption{OptionId::unique, "unique", 'u', false},
    KnownOption{OptionId::stats, "stats", 0, false},
    KnownOption{OptionId::names, "names", 0, true},
    KnownOption{OptionId::output, "output", 'o', true},
    KnownOption{OptionId::encoding, "encoding", 0, true},
    KnownOption{OptionId::threads, "threads", 'j', true},
    KnownOption{OptionId::quiet, "quiet", 'q', false},
    KnownOption{OptionId::help, "help", 'h', false},
    KnownOption{OptionId::version, "version", 'V', false},
};

// What getopt_long returns for an option: its letter, or for one without a letter a number past
// every letter.
constexpr int kFirstLetterlessValue = 0x100;

// For example --symbols, at index 5 with no letter, gets 0x105, while --length gets 'l';
// findByGetoptValue undoes this by scanning.
int getoptValue(std::size_t index) {
  const char letter = kOptions[index].shortName;
  return letter != 0 ? static_cast<unsigned char>(letter)
                     : kFirstLetterlessValue + static_cast<int>(index);
}

// No option has the letter '?' or ':', so those error returns of getopt_long give null here.
const KnownOption* findByGetoptValue(int value) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (getoptValue(i) == value) {
      return &kOptions[i];
    }
  }
  return nullptr;
}

// The first test keeps a zero entry from matching, so only real letters count; any byte, even one
// inside a multibyte character, is checked.
bool isShortName(char letter) {
  for (const auto& which : kOptions) {
    if (which.shortName != 0 && which.shortName == letter) {
      return true;
    }
  }
  return false;
}

// '+': stop at the first operand; ':' first: a missing value is told apart from an unknown option.
std::string shortOptionString() {
  // For the table as it stands this gives "+:l:n:k:pf:uo:j:qhV".
  std::string letters = "+:";
  for (const auto& which : kOptions) {
    if (which.shortName != 0) {
      letters += which.shortName;
      if (which.takesValue) {
        letters += ':';
      }
    }
  }
  return letters;
}

std::array<option, kOptions.size() + 1> longOptionTable() {
  // Value-initialized, so the extra last entry stays all zero, the end marker getopt_long needs;
  // with a null flag pointer getopt_long returns the entry's value itself.
  std::array<option, kOptions.size() + 1> table{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    table[i] = {kOptions[i].longName, kOptions[i].takesValue ? required_argument : no_argument,
                nullptr, getoptValue(i)};
  }
  return table;  // ends with the all-zero entry
}

struct LongMatch {
  // Set only for an exact name or a prefix of exactly one name.
  const KnownOption* option = nullptr;
  std::vector<const KnownOption*> candidates;  // more than one when the abbreviation is ambiguous
};

// As GNU getopt_long matches: the exact name, else the only long name it begins.
LongMatch matchLongName(std::string_view name) {
  LongMatch match;
  // An empty name ("--=x") would begin every long name, so it matches none.
  if (name.empty()) {
    return match;
  }
  for (const auto& which : kOptions) {
    const std::string_view longName = which.longName;
    if (longName == name) {
      match.option = &which;
      match.candidates = {&which};
      return match;
    }
    if (longName.starts_with(name)) {
      match.candidates.push_back(&which);
    }
  }
  // For example "e" begins exclude, each-class and encoding, so all three are candidates and no
  // option is chosen; "coun" begins only count and picks it.
  if (match.candidates.size() == 1) {
    match.option = match.candidates.front();
  }
  return match;
}

// A value written as its own argument that would have been read as an option: "--", a long
// option (or an abbreviation of one) or a short option letter. "-" (standard output) and "-5"
// are values.
bool looksLikeOption(std::string_view value) {
  // On its own, "--" would end the options, so a value spelled so is taken as a value left out.
  if (value == "--") {
    return true;
  }
  if (value.starts_with("--")) {
    // With no '=' the length npos - 2 still reaches the end, so "--plain" and "--plain=x" both
    // give "plain"; an unknown name such as "--foo" counts as a value.
    const std::string_view name = value.substr(2, value.find('=') - 2);
    return matchLongName(name).option != nullptr;
  }
  // Only the second character is checked, so "-px" counts as an option whatever follows.
  return value.size() > 1 && value.front() == '-' && isShortName(value[1]);
}

// "-" and a short option's letter (or, unknown, the character), as written.
std::string dashed(std::string_view letter) {
  std::string name = "-";
  name += letter;
  return name;
}

// Every usage message passes through here, so each one names the program and points to --help.
UsageError error(const std::string& message) {
  return {fillIn(tr("qinghe-passgen-cli: {0} (see --help for usage)"), {message})};
}

// Takes only ASCII digits after an optional '-', with no '+' or spaces. outOfRange tells a number
// that does not fit apart from text that is no number, so the message can name the range.
std::optional<std::int32_t> parseWholeNumber(std::string_view text, bool& outOfRange) {
  outOfRange = false;
  if (text.empty()) {
    return std::nullopt;
  }
  const bool negative = text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  // A negative value is kept only when it is zero: "-000" gives 0, while "-3" is out of range
  // rather than not a number.
  if (negative) {
    outOfRange = digits.find_first_not_of('0') != std::string_view::npos;
    return outOfRange ? std::nullopt : std::optional<std::int32_t>(0);
  }
  std::int32_t value = 0;
  // digits holds only digits here, so the only failure left is overflow, as for "2147483648".
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    outOfRange = true;
    return std::nullopt;
  }
  return value;
}

// Only A to Z change, so the bytes of a Chinese or GBK name pass through unchanged.
std::string asciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return lower;
}

// shown: the option as written ("-n", "--coun"), already printable.
std::optional<UsageError> applyValue(CliOptions& options, OptionId id, const std::string& shown,
                                     std::string_view value) {
  switch (id) {
    case OptionId::length:
    // Both take 0 to 2147483647 and share the parsing; the ternary picks the field to store in.
    case OptionId::count: {
      bool outOfRange = false;
      const auto number = parseWholeNumber(value, outOfRange);
      if (!number) {
        return error(fillIn(outOfRange ? tr("the value '{1}' of option {0} is out of range (0 to "
                                            "2147483647)")
                                       : tr("the value '{1}' of option {0} is not a whole number"),
                            {shown, printableText(value)}));
      }
      (id == OptionId::length ? options.length : options.count) = *number;
      // Once true it stays true, so a later --length cannot clear it, and an explicit --count
      // equal to the default still counts as given.
      options.countGiven = options.countGiven || id == OptionId::count;
      break;
    }
    case OptionId::format: {
      // Matched without case, so "CSV" works; -p reaches the same plain format through applyFlag.
      const std::string lower = asciiLower(value);
      if (lower == "numbered") {
        options.format = ListFormat::numbered;
      } else if (lower == "plain") {
        options.format = ListFormat::plain;
      } else if (lower == "csv") {
        options.format = ListFormat::csv;
      } else if (lower == "jsonl") {
        options.format = ListFormat::jsonl;
      } else {
        return error(fillIn(tr("the value '{1}' of option {0} is not valid: numbered, plain, csv "
                               "or jsonl"),
                            {shown, printableText(value)}));
      }
      break;
    }
    case OptionId::symbols:
      // Stored unchecked: applyRules checks the characters once the final kind is known.
      options.rules.symbols = std::string(value);
      break;
    case OptionId::exclude:
      options.rules.excluded = std::string(value);
      break;
    case OptionId::names:
      // An empty value, as in "--names=", is refused; "-" passes and means standard input.
      if (value.empty()) {
        return error(fillIn(tr("option {0} has an empty value; a file path is needed (- for "
                               "standard input)"),
                            {shown}));
      }
      options.names = std::string(value);
      break;
    case OptionId::kind:
      // On a failure the kind is null, but the error returns at once, so applyRules never sees a
      // null kind.
      options.kind = findKindByName(value);
      if (options.kind == nullptr) {
        return error(fillIn(tr("the value '{1}' of option {0} is not a password kind; the kinds "
                               "are digits, letters, symbols, digits+letters, "
                               "digits+letters+symbols, digits+symbols and letters+symbols "
                               "(their Chinese names too)"),
                            {shown, printableText(value)}));
      }
      break;
    case OptionId::output:
      if (value.empty()) {
        return error(fillIn(tr("option {0} has an empty value; a file path is needed (- for "
                               "standard output)"),
                            {shown}));
      }
      // Resetting makes a later "-o -" override an earlier file, so the last option still wins.
      if (value == "-") {
        options.output.reset();
      } else {
        options.output = std::string(value);
      }
      break;
    case OptionId::threads: {
      bool outOfRange = false;
      const auto number = parseWholeNumber(value, outOfRange);
      // 0 passes and means one thread per core; anything above kMostThreads gets the same message
      // as text that is not a number.
      if (!number || *number > kMostThreads) {
        return error(fillIn(tr("the value '{1}' of option {0} is not valid: a whole number from 0 "
                               "to {2} (0: as many as the processor has cores)"),
                            {shown, printableText(value), std::to_string(kMostThreads)}));
      }
      // Here the number is within 0 to kMostThreads, so the cast keeps its value.
      options.threads = static_cast<unsigned>(*number);
      break;
    }
    case OptionId::encoding: {
      const std::string lower = asciiLower(value);
      // cp936 is accepted as another name for gbk.
      if (lower == "gbk" || lower == "cp936") {
        options.encoding = TextEncoding::gbk;
      } else if (lower == "utf-8" || lower == "utf8") {
        options.encoding = TextEncoding::utf8;
      } else {
        return error(fillIn(tr("the value '{1}' of option {0} is not valid: gbk or utf-8"),
                            {shown, printableText(value)}));
      }
      break;
    }
    // Options without a value never get here, as parseCliOptions sends them to applyFlag.
    default:
      break;
  }
  return std::nullopt;
}

void applyFlag(CliOptions& options, OptionId id) {
  if (id == OptionId::plain) {
    // The same format as --format plain, so whichever of the two comes last wins.
    options.format = ListFormat::plain;
  } else if (id == OptionId::noLookAlikes) {
    options.rules.noLookAlikes = true;
  } else if (id == OptionId::eachClass) {
    options.rules.eachClass = true;
  } else if (id == OptionId::unique) {
    options.rules.unique = true;
  } else if (id == OptionId::stats) {
    options.stats = true;
  } else if (id == OptionId::quiet) {
    options.quiet = true;
  } else if (id == OptionId::help) {
    options.action = Action::help;
  } else if (id == OptionId::version && options.action != Action::help) {
    options.action = Action::version;
  }
}

// A short option letter that is not one of ours, named as the whole character it begins, so that
// "-数" is not cut inside the character. Every letter before it in the group was a flag.
UsageError unknownShortOption(std::string_view arg) {
  std::size_t at = 1;
  // Skips the group's known letters: in "-pqx" it stops at 'x', and the message names "-x" within
  // "-pqx".
  while (at < arg.size() && isShortName(arg[at])) {
    ++at;
  }
  // Every character after the dash is one of ours, so no single one can be named and the whole
  // argument is reported.
  if (at >= arg.size()) {
    return error(fillIn(tr("unrecognized argument '{0}'"), {printableText(arg)}));
  }
  const std::size_t length = utf8CharacterLength(arg.substr(at));
  // A byte that begins no well-formed character gives length 0 and is shown alone.
  const std::string option = dashed(arg.substr(at, length == 0 ? 1 : length));
  // For "-x" on its own the option is the whole argument, so it is not named twice.
  if (option == arg) {
    return error(fillIn(tr("unknown option '{0}'"), {printableText(option)}));
  }
  return error(fillIn(tr("unknown option '{0}' (in the argument '{1}')"),
                      {printableText(option), printableText(arg)}));
}

// What getopt_long refused in arg, worked out from the argument itself: glibc and the MinGW-w64
// runtime do not return the same code for every case ("--plain=yes": '?' and ':').
UsageError refusal(std::string_view arg, int returned, int letter) {
  if (!arg.starts_with("--")) {
    // The leading ':' of the short string makes getopt_long return ':' for a letter whose value is
    // missing, as for "-n" at the end; letter is optopt.
    if (returned == ':') {
      return error(fillIn(tr("option {0} needs a value"),
                          {printableText(dashed(std::string(1, static_cast<char>(letter))))}));
    }
    return unknownShortOption(arg);
  }
  const std::size_t equals = arg.find('=');
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const std::string shown = printableText(arg.substr(0, 2 + name.size()));
  const LongMatch match = matchLongName(name);
  // Ambiguity is reported first, with the candidates in table order: "--e" lists --exclude,
  // --each-class and --encoding.
  if (match.candidates.size() > 1) {
    std::string names;
    for (const auto* candidate : match.candidates) {
      // TRANSLATORS: between the names of options in a list.
      names += (names.empty() ? "--" : tr(", ") + std::string("--")) + candidate->longName;
    }
    return error(fillIn(tr("option '{0}' is ambiguous; it could be {1}"), {shown, names}));
  }
  if (match.option == nullptr) {
    return error(fillIn(tr("unknown option '{0}'"), {printableText(arg)}));
  }
  // As in "--plain=yes".
  if (!match.option->takesValue && equals != std::string_view::npos) {
    return error(fillIn(tr("option {0} takes no value"), {shown}));
  }
  if (match.option->takesValue && equals == std::string_view::npos) {
    return error(fillIn(tr("option {0} needs a value"), {shown}));
  }
  // Reached when the name and its value look right, yet getopt_long still refused the argument.
  return error(fillIn(tr("unrecognized argument '{0}'"), {printableText(arg)}));
}

// A class of characters in English and in Chinese, for a message to choose from.
struct ClassNames {
  std::string_view english;
  std::string_view chinese;
};

// Every class other than digit and letter is named as symbols.
ClassNames classNames(CharacterClass c) {
  switch (c) {
    case CharacterClass::digit:
      return {"digits", "数字"};
    case CharacterClass::letter:
      return {"letters", "字母"};
    default:
      return {"symbols", "符号"};
  }
}

// The kind under the rules, or why the rules cannot be had; once every option is read, as the
// kind may come after them.
std::optional<UsageError> applyRules(CliOptions& options) {
  // A message names the kind in English ({0} of its pattern) or in Chinese ({1}).
  const std::string_view kindEnglish = options.kind->asciiName;
  const std::string_view kindChinese = options.kind->utf8Text;
  auto made = PasswordPolicy::withRules(*options.kind, options.rules);
  if (const auto* failure = std::get_if<PolicyError>(&made)) {
    // failure->at is an offset into the --symbols text; it is clamped to the text's size, so with
    // no --symbols, or an offset past the end, rest is empty.
    const std::string symbols = options.rules.symbols.value_or("");
    const std::string_view rest =
        std::string_view(symbols).substr(std::min(failure->at, symbols.size()));
    const std::size_t length = utf8CharacterLength(rest);
    // Shows the whole UTF-8 character at the offset, or a single byte when none is well-formed
    // there.
    const std::string character = printableText(rest.substr(0, length == 0 ? 1 : length));
    switch (failure->reason) {
      case PolicyError::Reason::symbolNotAllowed:
        return error(fillIn(tr("the character '{1}' in the value '{0}' of option --symbols cannot "
                               "be a symbol: only printable ASCII punctuation or a space, not a "
                               "letter or a digit"),
                            {printableText(symbols), character}));
      case PolicyError::Reason::symbolRepeated:
        return error(fillIn(tr("the character '{1}' comes more than once in the value '{0}' of "
                               "option --symbols"),
                            {printableText(symbols), character}));
      case PolicyError::Reason::kindHasNoSymbols:
        // TRANSLATORS: {0} is the kind's English name, {1} its Chinese name.
        return error(fillIn(tr("option --symbols is only for kinds with symbols; the kind '{0}' "
                               "has none"),
                            {kindEnglish, kindChinese}));
      case PolicyError::Reason::classEmptied: {
        const ClassNames emptied = classNames(failure->emptied);
        // TRANSLATORS: {0} and {1} name the kind in English and Chinese, {2} and {3} the class.
        return error(fillIn(tr("--symbols, --exclude or --no-look-alikes take away all the {2} "
                               "of the kind '{0}': no password can be made"),
                            {kindEnglish, kindChinese, emptied.english, emptied.chinese}));
      }
    }
  }
  options.policy.emplace(std::get<PasswordPolicy>(std::move(made)));
  // Compared only after the policy exists, as the least length depends on the kind and its rules;
  // three classes under --each-class need at least 3.
  const std::int32_t shortest = options.policy->shortestLength();
  if (options.length < shortest) {
    // TRANSLATORS: {0} is the least length, which is also the number of classes of characters of
    // the kind, named by {1} in English and {2} in Chinese.
    return error(fillIn(
        tr("option --each-class needs a length of at least {0}, one character of "
           "each class of the kind '{1}', but the length is {3}"),
        {std::to_string(shortest), kindEnglish, kindChinese, std::to_string(options.length)}));
  }
  // Checked here rather than in applyValue because --format may come after --names.
  if (options.names && options.format != ListFormat::csv && options.format != ListFormat::jsonl) {
    return error(tr("option --names is only for --format csv or --format jsonl"));
  }
  return std::nullopt;
}

}  // namespace

const PasswordKind* findKindByName(std::string_view name) {
  const std::string lower = asciiLower(name);
  for (const auto& kind : passwordKinds()) {
    // The Chinese names are compared byte for byte in either stored form; only the ASCII name
    // ignores case, so "Digits" finds digits.
    if (kind.utf8Text == name || kind.kindText == name || kind.asciiName == lower) {
      return &kind;
    }
  }
  return nullptr;
}

std::variant<CliOptions, UsageError> parseCliOptions(std::span<const std::string_view> args) {
  CliOptions options;
  // Set before parsing, so a later --kind replaces it and applyRules always has a kind.
  options.kind = &passwordKinds()[kDefaultKindIndex];
  // argc is an int that also counts the program's name, so the number of arguments must stay below
  // INT_MAX.
  if (args.size() >= static_cast<std::size_t>(INT_MAX)) {
    return error(tr("too many arguments"));
  }
  // getopt_long reads C strings: an argument with a NUL byte in it would be read cut short.
  for (const std::string_view arg : args) {
    if (arg.find('\0') != std::string_view::npos) {
      return error(fillIn(tr("the argument '{0}' holds a NUL byte"), {printableText(arg)}));
    }
  }

  // getopt_long takes a writable argv; it gets copies, with the program's name in front.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back(kProgram);
  copies.insert(copies.end(), args.begin(), args.end());
  // Built only after copies is complete, because growing copies could move the strings and leave
  // these pointers dangling.
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (auto& copy : copies) {
    argv.push_back(copy.data());
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  // Maps a getopt index, which counts the program's name, back to args: index 1 is args[0]. It
  // reads the original arguments, not the copies getopt_long was given.
  const auto argAt = [&](int index) { return args[static_cast<std::size_t>(index - 1)]; };

  const std::string letters = shortOptionString();
  const auto longOptions = longOptionTable();
  optind = 0;  // starts getopt_long afresh, in glibc and in the MinGW-w64 runtime
  opterr = 0;  // the messages are ours
  // True when the last option came from a group of letters that getopt_long had not finished.
  bool inLetterGroup = false;
  for (;;) {
    // The argument getopt_long works on in this call (inside a group of letters it stays put).
    const int current = optind < 1 ? 1 : optind;
    const int returned =
        getopt_long(argc, argv.data(), letters.c_str(), longOptions.data(), nullptr);
    if (returned == -1) {
      // MinGW-w64 stops without a word at a '-' at the end of a group ("-p-"); glibc calls it
      // an unknown option, and so do we.
      if (inLetterGroup && current < argc) {
        // As for "-p-": the trailing '-' is named as an unknown option.
        return unknownShortOption(argAt(current));
      }
      break;
    }
    // current is past the last argument, where argAt would read outside args; the argument is
    // refused instead.
    if (current >= argc) {
      return error(tr("unrecognized argument"));
    }
    const std::string_view arg = argAt(current);
    const KnownOption* which = findByGetoptValue(returned);
    // which is null for any value not in our table, so everything unknown goes to refusal with the
    // argument's text.
    if (returned == '?' || returned == ':' || which == nullptr) {
      return refusal(arg, returned, optopt);
    }
    const bool isLong = arg.starts_with("--");
    // optind stays on the argument while letters of its group remain: after 'p' in "-pq" it stays,
    // after 'q' it moves on.
    inLetterGroup = !isLong && optind == current;
    // A long option is shown as written, so "--coun=5" shows as "--coun"; a short one shows its
    // table letter.
    const std::string shown = isLong ? printableText(arg.substr(0, arg.find('=')))
                                     : dashed(std::string_view(&which->shortName, 1));
    if (!which->takesValue) {
      applyFlag(options, which->id);
      continue;
    }
    // A value given as the next argument rather than written on to the option.
    const bool separate = optarg == argv[static_cast<std::size_t>(current) + 1];
    const std::string_view value =
        separate ? argAt(current + 1) : std::string_view(optarg == nullptr ? "" : optarg);
    // Only separate values are checked: "-o--plain" is joined on purpose and passes.
    if (separate && looksLikeOption(value)) {
      const std::string joined =
          isLong ? shown + "=" + printableText(value) : shown + printableText(value);
      return error(fillIn(tr("the value '{1}' of option {0} is an option itself: was the value "
                             "left out? If it is meant, join it to the option: {2}"),
                          {shown, printableText(value), joined}));
    }
    if (auto failure = applyValue(options, which->id, shown, value)) {
      return *failure;
    }
  }
  // The '+' makes getopt_long stop at the first operand, and after "--" optind points past it, so
  // "-n 5 foo" and "-- x" are both refused here.
  if (optind < argc) {
    return error(fillIn(tr("extra argument '{0}'"), {printableText(argAt(optind))}));
  }
  // Help and version skip the rules, so "--help" still shows help even beside a --symbols value
  // the kind cannot take.
  if (options.action == Action::generate) {
    if (auto failure = applyRules(options)) {
      return *failure;
    }
  }
  return options;
}

std::string helpText() {
  // In paragraphs, so that a change to one leaves the translations of the others standing.
  std::string text =
      tr("Usage: qinghe-passgen-cli [OPTION]...\n"
         "Makes a batch of random passwords (from the operating system's secure random numbers)\n"
         "and writes it to a file or to standard output.\n"
         "\n");
  text +=
      tr("  -l, --length N      characters in each password, 0 or more (default 30)\n"
         "  -n, --count N       number of passwords, 0 to 2147483647 (default 1000)\n"
         "  -k, --kind KIND     the kind of characters (default digits+letters):\n"
         "                        digits                 letters\n"
         "                        symbols                digits+letters\n"
         "                        digits+symbols\n"
         "                        letters+symbols\n"
         "                        digits+letters+symbols\n"
         "                      (the Chinese names are known too)\n"
         "  -p, --plain         the passwords alone, one a line (the same as --format plain)\n"
         "  -f, --format FORM   numbered (default: a list with a header, numbers and a mark on\n"
         "                      each side of a password), plain (the passwords alone), csv (the\n"
         "                      two columns id,password under a header row, RFC 4180 quoting,\n"
         "                      CR LF) or jsonl (one {\"id\":1,\"password\":\"...\"} a line);\n"
         "                      csv and jsonl are written while they are made\n"
         "      --names FILE    account names, one a line (UTF-8, blank lines skipped; - for\n"
         "                      standard input), for csv and jsonl only: one password for each\n"
         "                      name (--count, if given, must agree), a name column in place of\n"
         "                      the id\n"
         "      --symbols CHARS these characters as the kind's symbols (printable ASCII\n"
         "                      punctuation or a space, each at most once)\n"
         "      --exclude CHARS leave these characters out of the kind's characters\n"
         "      --no-look-alikes\n"
         "                      leave out the characters easily taken for others: O 0 o I l 1 |\n"
         "      --each-class    every password holds each class of characters of the kind\n"
         "                      (digits, letters, symbols), drawn again whole until it does, so\n"
         "                      that all such passwords are equally likely\n"
         "  -u, --unique        no two passwords of a batch alike; a count above the passwords\n"
         "                      the rules allow is refused, one above half of them is warned of\n"
         "                      as slow\n"
         "      --stats         tell on standard error the number of characters, the strength\n"
         "                      of a password in bits and (without --unique) the chance of a\n"
         "                      repeated password in the batch; warn below 64 bits\n"
         "  -o, --output FILE   write to FILE (it appears under that name only when complete and\n"
         "                      on the disk, with permissions 0600); standard output by default,\n"
         "                      and -o - is standard output too\n"
         "      --encoding ENC  the header's encoding: gbk or utf-8 (for a file or a pipe utf-8\n"
         "                      in a UTF-8 locale, as the Linux desktop program saves, gbk in\n"
         "                      any other; for a terminal, the terminal's encoding)\n"
         "  -j, --threads N     threads that generate (default 0: one per processor core; a\n"
         "                      small batch uses one)\n"
         "  -q, --quiet         no progress bar\n"
         "  -h, --help          show this help\n"
         "  -V, --version       show the version\n"
         "  --                  the end of the options (no argument may follow)\n"
         "\n");
  text +=
      tr("A value may come as an argument of its own (-n 5, --count 5) or joined to its option\n"
         "(-n5, --count=5); a separate value that is an option itself (as in -o --plain) is taken\n"
         "for a value left out and refused: to mean it, join it (-o--plain).\n"
         "A long option may be shortened while it stays unambiguous (--coun 5 is --count 5).\n"
         "When an option is given more than once, the last one counts.\n"
         "\n");
  text +=
      tr("Examples:\n"
         "    qinghe-passgen-cli -n 5 -l 16 -k digits+letters+symbols --plain\n"
         "    qinghe-passgen-cli --count 100000 --output passwords.txt\n"
         "    qinghe-passgen-cli -p -n 5 -l 12 -k digits+letters+symbols --symbols '!@#-_' "
         "--each-class\n"
         "    qinghe-passgen-cli -p -n 5 -l 10 --exclude abc --no-look-alikes\n"
         "    qinghe-passgen-cli -p -n 1000 -l 3 -k digits --unique      (000 to 999, each once)\n"
         "    qinghe-passgen-cli -p -n 1000000 -l 10 --stats -o passwords.txt\n"
         "    qinghe-passgen-cli --format csv -l 16 --names accounts.txt -o passwords.csv\n"
         "    qinghe-passgen-cli --format jsonl -n 3 -l 12\n"
         "\n");
  text +=
      tr("Exit status:\n"
         "  0    success\n"
         "  1    a file or standard output could not be written, or the secure random number\n"
         "       generator of the system failed\n"
         "  2    a wrong option or value\n"
         "  255  out of memory\n"
         "When the reader of the output ends first (as with | head), the tool ends quietly, as\n"
         "other tools do (ended by SIGPIPE, or with exit status 141).\n");
  return text;
}

std::string versionText() {
  // TRANSLATORS: {0} is the full version, {1} the short one the desktop program shows.
  return fillIn(tr("qinghe-passgen-cli {0} (Qinghe Random Password Generator Ver{1})\n"),
                {QH_VERSION_STRING, QH_VERSION_SHORT_STRING});
}

}  // namespace qinghe::cli
