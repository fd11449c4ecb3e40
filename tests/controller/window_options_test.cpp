#include "app/controller/window_options.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace zumie {
namespace {

// The tests speak English, where each word is the catalogue's message itself.
TEST(WindowUsageTextTest, NamesEachOptionWithItsWords) {
  EXPECT_EQ(WindowUsageText(),
            U"zumie-comment [--cgi URL | --help | --version]\n\n"
            U"Ranks the commenters of a zumie diary.\n\n"
            U"--cgi URL: the diary CGI's address that the window starts with\n"
            U"-h, --help: show this text\n"
            U"-v, --version: show the program's version");
}

// Run by the test window_usage_japanese, under a Japanese user interface.
TEST(WindowUsageTextTest, SpeaksJapaneseToAJapaneseUser) {
  if (std::getenv("ZUMIE_TEST_JAPANESE_USER") == nullptr)
    GTEST_SKIP() << "needs a Japanese user interface (the test window_usage_japanese)";
  EXPECT_EQ(WindowUsageText(),
            U"zumie-comment [--cgi URL | --help | --version]\n\n"
            U"zumie の日記のコメントした人のランキングを作ります。\n\n"
            U"--cgi URL: ウィンドウを開いたときに最初の欄に入れておく日記 CGI のアドレス\n"
            U"-h, --help: この説明を表示します\n"
            U"-v, --version: プログラムの版を表示します");
}

}  // namespace
}  // namespace zumie
