/*
 * Builds the text of a starter alias file and writes it byte for byte, but only where the path
 * does not exist yet.
 */
#include "aliases/alias_file_example.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace zumie {

std::string AliasFileExample() {
  return "\xEF\xBB\xBF"
         "# 別名ファイル: 同じ人の別の書き方を、1行に1人ずつ書きます。\r\n"
         "# 「=」の前がランキングに出す名前、後ろがほかの書き方です(「,」で区切ります)。\r\n"
         "# 「#」で始まる行と空行は読み飛ばします。名前の前後の空白は除きます。\r\n"
         "# 空白も名前のうちなら、\"  ken\" のように \" で囲みます。\r\n"
         "# 例(行頭の # を消すと使われます):\r\n"
         "# ken = Ｋｅｎ, けん, KEN\r\n"
         "# カタカナ = ｶﾀｶﾅ\r\n";
}

bool CreateAliasFileIfMissing(const std::filesystem::path& file) {
  if (std::filesystem::exists(file)) return false;
  std::ofstream out(file, std::ios::binary);
  const std::string example = AliasFileExample();
  out.write(example.data(), static_cast<std::streamsize>(example.size()));
  // Closing flushes what is still buffered, so the test below sees a failed open, a failed write
  // and a failed flush alike.
  out.close();
  if (!out) {
    const std::u8string name = file.u8string();
    throw std::runtime_error(std::string(name.begin(), name.end()) + " に書き込めません");
  }
  return true;
}

}  // namespace zumie
