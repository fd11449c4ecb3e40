#pragma once

namespace zumie {

// The addresses the window starts with or opens. They sit under the reserved domain example.jp
// until the tool has a home of its own.

// Text1's initial text: the diary site's CGI.
inline constexpr char kDefaultCgiAddress[] = "http://www.example.jp/cgi-bin/zumie/zumie.cgi";
// The author's operation-report page (Command7).
inline constexpr char kOperationReportPage[] = "http://www.example.jp/zumie-comment/report.html";
// The author's latest-version page (Command6).
inline constexpr char kLatestVersionPage[] = "http://www.example.jp/zumie-comment/latest.html";

}  // namespace zumie
