#pragma once

namespace zumie {

// Texts of the state panel.
inline constexpr char32_t kReadyText[] = U"Ready";
inline constexpr char32_t kFetchingText[] = U"取得中です...";
inline constexpr char32_t kFetchSucceededText[] = U"取得に成功";
inline constexpr char32_t kFetchFailedText[] = U"取得に失敗(>_<)";
inline constexpr char32_t kSavingText[] = U"保存中です...";

}  // namespace zumie
