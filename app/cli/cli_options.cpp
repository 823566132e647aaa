#include "app/cli/cli_options.h"

#include <getopt.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstddef>
#include <vector>

#include "app/cli/printable_text.h"
#include "version.h"

namespace qinghe::cli {

namespace {

constexpr std::string_view kProgram = "qinghe-passgen-cli";
constexpr std::int32_t kDefaultKindIndex = 3;  // 数字+字母
// More threads than this only wait for memory and the disk.
constexpr std::int32_t kMostThreads = 1024;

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

struct KnownOption {
  OptionId id;
  const char* longName;
  char shortName;  // 0 when there is none
  bool takesValue;
};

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

int getoptValue(std::size_t index) {
  const char letter = kOptions[index].shortName;
  return letter != 0 ? static_cast<unsigned char>(letter)
                     : kFirstLetterlessValue + static_cast<int>(index);
}

const KnownOption* findByGetoptValue(int value) {
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    if (getoptValue(i) == value) {
      return &kOptions[i];
    }
  }
  return nullptr;
}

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
  std::array<option, kOptions.size() + 1> table{};
  for (std::size_t i = 0; i < kOptions.size(); ++i) {
    table[i] = {kOptions[i].longName, kOptions[i].takesValue ? required_argument : no_argument,
                nullptr, getoptValue(i)};
  }
  return table;  // ends with the all-zero entry
}

struct LongMatch {
  const KnownOption* option = nullptr;
  std::vector<const KnownOption*> candidates;  // more than one when the abbreviation is ambiguous
};

// As GNU getopt_long matches: the exact name, else the only long name it begins.
LongMatch matchLongName(std::string_view name) {
  LongMatch match;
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
  if (match.candidates.size() == 1) {
    match.option = match.candidates.front();
  }
  return match;
}

// A value written as its own argument that would have been read as an option: "--", a long
// option (or an abbreviation of one) or a short option letter. "-" (standard output) and "-5"
// are values.
bool looksLikeOption(std::string_view value) {
  if (value == "--") {
    return true;
  }
  if (value.starts_with("--")) {
    const std::string_view name = value.substr(2, value.find('=') - 2);
    return matchLongName(name).option != nullptr;
  }
  return value.size() > 1 && value.front() == '-' && isShortName(value[1]);
}

// "-" and a short option's letter (or, unknown, the character), as written.
std::string dashed(std::string_view letter) {
  std::string name = "-";
  name += letter;
  return name;
}

std::string quoted(std::string_view text) {
  return "“" + printableText(text) + "”";
}

UsageError error(std::string message) {
  return {std::string(kProgram) + "：" + std::move(message) + "（用 --help 查看用法）"};
}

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
  if (negative) {
    outOfRange = digits.find_first_not_of('0') != std::string_view::npos;
    return outOfRange ? std::nullopt : std::optional<std::int32_t>(0);
  }
  std::int32_t value = 0;
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    outOfRange = true;
    return std::nullopt;
  }
  return value;
}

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
    case OptionId::count: {
      bool outOfRange = false;
      const auto number = parseWholeNumber(value, outOfRange);
      if (!number) {
        return error("选项 " + shown + " 的取值 " + quoted(value) +
                     (outOfRange ? " 超出范围（0 到 2147483647）" : " 不是整数"));
      }
      (id == OptionId::length ? options.length : options.count) = *number;
      options.countGiven = options.countGiven || id == OptionId::count;
      break;
    }
    case OptionId::format: {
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
        return error("选项 " + shown + " 的取值 " + quoted(value) +
                     " 无效，应为 numbered、plain、csv 或 jsonl");
      }
      break;
    }
    case OptionId::symbols:
      options.rules.symbols = std::string(value);
      break;
    case OptionId::exclude:
      options.rules.excluded = std::string(value);
      break;
    case OptionId::names:
      if (value.empty()) {
        return error("选项 " + shown + " 的取值为空，应为文件路径（标准输入写作 -）");
      }
      options.names = std::string(value);
      break;
    case OptionId::kind:
      options.kind = findKindByName(value);
      if (options.kind == nullptr) {
        return error("选项 " + shown + " 的取值 " + quoted(value) +
                     " 不是已知的密码类型，可选：数字、字母、符号、数字+字母、数字+字母+符号、"
                     "数字+符号、字母+符号，或 digits、letters、symbols、digits+letters、"
                     "digits+letters+symbols、digits+symbols、letters+symbols");
      }
      break;
    case OptionId::output:
      if (value.empty()) {
        return error("选项 " + shown + " 的取值为空，应为文件路径（标准输出写作 -）");
      }
      if (value == "-") {
        options.output.reset();
      } else {
        options.output = std::string(value);
      }
      break;
    case OptionId::threads: {
      bool outOfRange = false;
      const auto number = parseWholeNumber(value, outOfRange);
      if (!number || *number > kMostThreads) {
        return error("选项 " + shown + " 的取值 " + quoted(value) + " 无效，应为 0 到 " +
                     std::to_string(kMostThreads) + " 的整数（0 为本机的核数）");
      }
      options.threads = static_cast<unsigned>(*number);
      break;
    }
    case OptionId::encoding: {
      const std::string lower = asciiLower(value);
      if (lower == "gbk" || lower == "cp936") {
        options.encoding = TextEncoding::gbk;
      } else if (lower == "utf-8" || lower == "utf8") {
        options.encoding = TextEncoding::utf8;
      } else {
        return error("选项 " + shown + " 的取值 " + quoted(value) + " 无效，应为 gbk 或 utf-8");
      }
      break;
    }
    default:
      break;
  }
  return std::nullopt;
}

void applyFlag(CliOptions& options, OptionId id) {
  if (id == OptionId::plain) {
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
  while (at < arg.size() && isShortName(arg[at])) {
    ++at;
  }
  if (at >= arg.size()) {
    return error("无法识别的参数 " + quoted(arg));
  }
  const std::size_t length = utf8CharacterLength(arg.substr(at));
  const std::string option = dashed(arg.substr(at, length == 0 ? 1 : length));
  return error("未知选项 " + quoted(option) +
               (option == arg ? std::string() : "（在参数 " + quoted(arg) + " 中）"));
}

// What getopt_long refused in arg, worked out from the argument itself: glibc and the MinGW-w64
// runtime do not return the same code for every case ("--plain=yes": '?' and ':').
UsageError refusal(std::string_view arg, int returned, int letter) {
  if (!arg.starts_with("--")) {
    if (returned == ':') {
      return error("选项 " + printableText(dashed(std::string(1, static_cast<char>(letter)))) +
                   " 缺少取值");
    }
    return unknownShortOption(arg);
  }
  const std::size_t equals = arg.find('=');
  const std::string_view name =
      arg.substr(2, equals == std::string_view::npos ? arg.npos : equals - 2);
  const std::string shown = printableText(arg.substr(0, 2 + name.size()));
  const LongMatch match = matchLongName(name);
  if (match.candidates.size() > 1) {
    std::string names;
    for (const auto* candidate : match.candidates) {
      names += (names.empty() ? "--" : "、--") + std::string(candidate->longName);
    }
    return error("选项 “" + shown + "” 有歧义，可能是 " + names);
  }
  if (match.option == nullptr) {
    return error("未知选项 " + quoted(arg));
  }
  if (!match.option->takesValue && equals != std::string_view::npos) {
    return error("选项 " + shown + " 不带取值");
  }
  if (match.option->takesValue && equals == std::string_view::npos) {
    return error("选项 " + shown + " 缺少取值");
  }
  return error("无法识别的参数 " + quoted(arg));
}

std::string_view className(CharacterClass c) {
  switch (c) {
    case CharacterClass::digit:
      return "数字";
    case CharacterClass::letter:
      return "字母";
    default:
      return "符号";
  }
}

// The kind under the rules, or why the rules cannot be had; once every option is read, as the
// kind may come after them.
std::optional<UsageError> applyRules(CliOptions& options) {
  const std::string kindName = "“" + std::string(options.kind->utf8Text) + "”";
  auto made = PasswordPolicy::withRules(*options.kind, options.rules);
  if (const auto* failure = std::get_if<PolicyError>(&made)) {
    const std::string symbols = options.rules.symbols.value_or("");
    const std::string_view rest =
        std::string_view(symbols).substr(std::min(failure->at, symbols.size()));
    const std::size_t length = utf8CharacterLength(rest);
    const std::string character = quoted(rest.substr(0, length == 0 ? 1 : length));
    switch (failure->reason) {
      case PolicyError::Reason::symbolNotAllowed:
        return error("选项 --symbols 的取值 " + quoted(symbols) + " 中的字符 " + character +
                     " 不能作符号：只能是可打印的 ASCII 标点或空格，不能是字母或数字");
      case PolicyError::Reason::symbolRepeated:
        return error("选项 --symbols 的取值 " + quoted(symbols) + " 中的字符 " + character +
                     " 出现了不止一次");
      case PolicyError::Reason::kindHasNoSymbols:
        return error("选项 --symbols 只用于含符号的类型，类型 " + kindName + " 不含符号");
      case PolicyError::Reason::classEmptied:
        return error("类型 " + kindName + " 的" + std::string(className(failure->emptied)) +
                     "被 --symbols、--exclude 或 --no-look-alikes 全部去掉了，密码无从生成");
    }
  }
  options.policy.emplace(std::get<PasswordPolicy>(std::move(made)));
  const std::int32_t shortest = options.policy->shortestLength();
  if (options.length < shortest) {
    return error("选项 --each-class 要求每个密码至少有 " + std::to_string(shortest) +
                 " 个字符（类型 " + kindName + " 有 " + std::to_string(shortest) +
                 " 类字符），而长度是 " + std::to_string(options.length));
  }
  if (options.names && options.format != ListFormat::csv && options.format != ListFormat::jsonl) {
    return error("选项 --names 只用于 --format csv 或 --format jsonl");
  }
  return std::nullopt;
}

}  // namespace

const PasswordKind* findKindByName(std::string_view name) {
  const std::string lower = asciiLower(name);
  for (const auto& kind : passwordKinds()) {
    if (kind.utf8Text == name || kind.kindText == name || kind.asciiName == lower) {
      return &kind;
    }
  }
  return nullptr;
}

std::variant<CliOptions, UsageError> parseCliOptions(std::span<const std::string_view> args) {
  CliOptions options;
  options.kind = &passwordKinds()[kDefaultKindIndex];
  if (args.size() >= static_cast<std::size_t>(INT_MAX)) {
    return error("参数太多");
  }
  // getopt_long reads C strings: an argument with a NUL byte in it would be read cut short.
  for (const std::string_view arg : args) {
    if (arg.find('\0') != std::string_view::npos) {
      return error("参数 " + quoted(arg) + " 含有空字节");
    }
  }

  // getopt_long takes a writable argv; it gets copies, with the program's name in front.
  std::vector<std::string> copies;
  copies.reserve(args.size() + 1);
  copies.emplace_back(kProgram);
  copies.insert(copies.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(copies.size() + 1);
  for (auto& copy : copies) {
    argv.push_back(copy.data());
  }
  argv.push_back(nullptr);
  const int argc = static_cast<int>(copies.size());
  const auto argAt = [&](int index) { return args[static_cast<std::size_t>(index - 1)]; };

  const std::string letters = shortOptionString();
  const auto longOptions = longOptionTable();
  optind = 0;  // starts getopt_long afresh, in glibc and in the MinGW-w64 runtime
  opterr = 0;  // the messages are ours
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
        return unknownShortOption(argAt(current));
      }
      break;
    }
    if (current >= argc) {
      return error("无法识别的参数");
    }
    const std::string_view arg = argAt(current);
    const KnownOption* which = findByGetoptValue(returned);
    if (returned == '?' || returned == ':' || which == nullptr) {
      return refusal(arg, returned, optopt);
    }
    const bool isLong = arg.starts_with("--");
    inLetterGroup = !isLong && optind == current;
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
    if (separate && looksLikeOption(value)) {
      const std::string joined =
          isLong ? shown + "=" + printableText(value) : shown + printableText(value);
      return error("选项 " + shown + " 的取值 " + quoted(value) +
                   " 是一个选项，可能漏写了取值；确要这个值，请与选项连写：" + joined);
    }
    if (auto failure = applyValue(options, which->id, shown, value)) {
      return *failure;
    }
  }
  if (optind < argc) {
    return error("多余的参数 " + quoted(argAt(optind)));
  }
  if (options.action == Action::generate) {
    if (auto failure = applyRules(options)) {
      return *failure;
    }
  }
  return options;
}

std::string helpText() {
  return R"(用法：qinghe-passgen-cli [选项]
成批生成随机密码（取自操作系统的安全随机数），写到文件或标准输出。

  -l, --length N      每个密码的字符数，0 或更大（默认 30）
  -n, --count N       密码个数，0 到 2147483647（默认 1000）
  -k, --kind 类型     字符类型（默认 数字+字母）：
                        数字 / digits          字母 / letters
                        符号 / symbols         数字+字母 / digits+letters
                        数字+符号 / digits+symbols
                        字母+符号 / letters+symbols
                        数字+字母+符号 / digits+letters+symbols
  -p, --plain         只列密码，每行一个（即 --format plain）
  -f, --format 格式   numbered（默认：带表头、编号和 ● 标记的清单）、plain（只列密码）、
                      csv（id,password 两列，带表头行，RFC 4180 引号，CR LF）或
                      jsonl（每行一个 {"id":1,"password":"..."}）；csv 与 jsonl 边生成边写出
      --names 文件    每行一个账户名（UTF-8，空行跳过；- 为标准输入），只用于 csv 和 jsonl：
                      密码个数即账户名个数（--count 与之不符则报错），id 列换成 name 列
      --symbols 字符  所选类型的符号换成这些字符（可打印的 ASCII 标点或空格，各至多一次）
      --exclude 字符  从所选类型的字符中去掉这些字符
      --no-look-alikes
                      去掉易混的字符 O 0 o I l 1 |
      --each-class    每个密码都含所选类型的每一类字符（数字、字母、符号），
                      整个密码重抽直到满足，满足的密码个个等可能
  -u, --unique        同一批中没有两个相同的密码；个数超过规则下可能的密码数则报错，
                      超过一半时提醒会变慢
      --stats         在标准错误上列出字符数、每个密码的强度（位），以及
                      （无 --unique 时）整批出现重复密码的概率；不足 64 位时警告
  -o, --output 文件   写到文件（写完整、落盘后才以此名出现，权限 0600）；
                      默认标准输出，写作 -o - 也是标准输出
      --encoding 编码 表头的编码：gbk 或 utf-8（写文件或管道时，UTF-8 的区域设置
                      默认 utf-8，与 Linux 桌面程序保存的文件相同，其他默认 gbk；
                      写到终端时默认终端的编码）
  -j, --threads N     生成用的线程数（默认 0：本机的核数；小批量只用一个）
  -q, --quiet         不显示进度条
  -h, --help          显示本帮助
  -V, --version       显示版本
  --                  选项到此为止（其后不能再有参数）

取值可以另起一个参数（-n 5、--count 5），也可以连写（-n5、--count=5）；另起的取值若是
一个选项（如 -o --plain），视为漏写了取值而报错，确要这个值请连写（-o--plain）。
长选项可以缩写，只要不致混淆（--coun 5 即 --count 5）。
同一选项给出多次时，以最后一次为准。

例：qinghe-passgen-cli -n 5 -l 16 -k digits+letters+symbols --plain
    qinghe-passgen-cli --count 100000 --output 密码.txt
    qinghe-passgen-cli -p -n 5 -l 12 -k digits+letters+symbols --symbols '!@#-_' --each-class
    qinghe-passgen-cli -p -n 5 -l 10 --exclude abc --no-look-alikes
    qinghe-passgen-cli -p -n 1000 -l 3 -k digits --unique      （000 到 999 各一次）
    qinghe-passgen-cli -p -n 1000000 -l 10 --stats -o 密码.txt
    qinghe-passgen-cli --format csv -l 16 --names 账户.txt -o 密码.csv
    qinghe-passgen-cli --format jsonl -n 3 -l 12

退出码：
  0    成功
  1    无法写出文件或标准输出，或系统的安全随机数生成器出错
  2    选项或取值有误
  255  内存不足
读取输出的一方先行退出时（如 | head），与其他工具一样不声不响地结束
（被 SIGPIPE 终止，或退出码 141）。
)";
}

std::string versionText() {
  return "qinghe-passgen-cli " QH_VERSION_STRING "（青禾随机密码生成器Ver" QH_VERSION_SHORT_STRING
         "）\n";
}

}  // namespace qinghe::cli
