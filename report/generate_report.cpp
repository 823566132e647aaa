/*
 * Runs one generation: reads the clock, builds the list through PasswordListBuilder, reads the
 * clock again, and lets ReportBuilder put the header in front when the form is numbered.
 */
#include "report/generate_report.h"

#include <utility>

#include "generation/password_list_builder.h"
#include "report/report_builder.h"

namespace qinghe {

ReportText generateReport(const RunChoices& choices, RandomSource& source, Clock& clock,
                          TextEncoding encoding,
                          std::function<void(std::int64_t, std::int64_t)> progress) {
  const ReportBuilder reportBuilder(encoding);
  ListOptions options;
  options.encoding = encoding;
  // The reserved room lets buildReport write the header in front of the list without copying the
  // list; the plain form has no header, so it needs no room.
  options.headerRoom = choices.numbered ? reportBuilder.headerRoom() : 0;
  options.progress = std::move(progress);
  options.threads = choices.threads;

  // The two readings enclose the building of the list and nothing else.
  const DateTime start = clock.now();
  // When both a policy and a kind are set, the policy overload is used; otherwise the kind alone
  // is used, even when it is null.
  ReportText list =
      choices.policy != nullptr && choices.kind != nullptr
          ? PasswordListBuilder(source).buildPasswordList(
                choices.length, choices.count, *choices.policy, choices.numbered, options)
          : PasswordListBuilder(source).buildPasswordList(choices.length, choices.count,
                                                          choices.kind, choices.numbered, options);
  const DateTime end = clock.now();
  return reportBuilder.buildReport(std::move(list), choices.numbered, start, end, choices.count);
}

}  // namespace qinghe
