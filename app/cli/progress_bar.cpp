/*
 * Draws and clears a one-line progress bar on standard error. update redraws only after the quiet
 * time and only when the whole percent changes, leading with a carriage return so each drawing
 * overwrites the last. finish, which the destructor also runs, covers the widest line drawn with
 * spaces.
 */
#include "app/cli/progress_bar.h"

#include <algorithm>

#include "app/cli/cli_platform.h"

namespace qinghe::cli {

namespace {
constexpr int kBarWidth = 30;
constexpr auto kQuietTime = std::chrono::milliseconds(500);

// The columns a line takes on a terminal: a Chinese character takes two. Any character past
// ASCII is counted as two, which at worst clears a little more than was drawn.
std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80U) {
      ++columns;
    } else if ((byte & 0xC0U) != 0x80U) {
      columns += 2;
    }
  }
  return columns;
}

}  // namespace

ProgressBar::ProgressBar(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() {
  finish();
}

std::string ProgressBar::render(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  const std::uint64_t shownDone = done > total ? total : done;
  const auto percent = static_cast<int>(total == 0 ? 100 : shownDone * 100 / total);
  // At 50%, 50 * 30 / 100 gives 15 '#' and 15 '.'; a total of 0 shows as 100%.
  const int filled = percent * kBarWidth / 100;
  std::string line(phase);
  line += " [";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  line += "] ";
  const std::string number = std::to_string(percent);
  // Pads the number to three columns: "5" gets two spaces, "100" none.
  line.append(3 - number.size(), ' ');
  line += number;
  line += '%';
  return line;
}

void ProgressBar::update(std::string_view phase, std::uint64_t done, std::uint64_t total) {
  if (!enabled_) {
    return;
  }
  if (!drawn_ && std::chrono::steady_clock::now() - start_ < kQuietTime) {
    return;
  }
  const auto percent = static_cast<int>(total == 0 ? 100 : done * 100 / total);
  if (drawn_ && percent == lastPercent_) {
    return;
  }
  lastPercent_ = percent;
  drawn_ = true;
  std::string line(1, '\r');
  line += render(phase, done, total);
  // The leading carriage return is counted as one column, hence the minus one.
  columns_ = std::max(columns_, columnsOf(line) - 1);
  writeStandardError(line);
}

void ProgressBar::finish() {
  if (drawn_) {
    // With columns_ at 40: a carriage return, 40 spaces and a carriage return, which leaves the
    // cursor at the start of the blanked line.
    std::string blank(columns_ + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    writeStandardError(blank);
    drawn_ = false;
  }
}

}  // namespace qinghe::cli
