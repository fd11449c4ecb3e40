// The window tests' main: the QApplication lives for the whole run, on the offscreen platform, so
// that the tests need no display. Being defined here, this main is the one linked, not gtest's.

#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
