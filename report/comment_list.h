#pragma once

#include <vector>

#include "common/text.h"
#include "report/report_writer.h"

namespace zumie {

// One counted comment of the names asked for, as the page gives it.
struct ListedComment {
  Text month;
  // The date and time text the page gives after the name.
  Text dateTime;
  // The name as this comment was written (one spelling of an alias group).
  Text name;
  // Whether it was the first comment under its entry.
  bool first = false;
};

// Writes the comments in page order, month by month: in text one line a comment, the month, the
// date and time, "*" for the first under its entry ("-" for another) and the name, with control
// characters shown as U+FFFD; in csv a header line "month,date_time,first,name" then one record a
// comment (first as 1 or 0); in json an array of objects {"month", "date_time", "first", "name"}.
// REQUIRES: format is Text, Csv or Json.
void WriteCommentList(const std::vector<ListedComment>& comments, ReportFormat format,
                      const ReportWriter& write);

}  // namespace zumie
