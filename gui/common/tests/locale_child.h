// The check of the C conventions after a Qt application's start, shared by
// the tests of both places that make the application (the kit's start and
// the drawing's own): the child, this test program again in a German
// locale made for the test, shows the conventions the user's locale gives
// and those after the start (one process starts an application once).
#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "brtl_test_run.h"

namespace locale_child {

// A number written and one read by the C library, a month's name and Qt's
// text of a number.
inline std::string conventions() {
  char written[32];
  std::snprintf(written, sizeof written, "%.2f", 1.5);
  const long read = std::lround(100 * std::strtod("2.25", nullptr));
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 29;
  char month[32];
  std::strftime(month, sizeof month, "%b", &t);
  return std::string(written) + " " + std::to_string(read) + " " + month + " " +
         QLocale().toString(0.5).toStdString();
}

inline bool in_child() { return std::getenv("BRTL_LOCALE_CHILD") != nullptr; }

// In the child: the user's conventions, then those after `start` (the
// process itself starts in the C locale; the application sets the user's).
template <class Start>
void show(Start start) {
  std::setlocale(LC_ALL, "");
  std::printf("user: %s\n", conventions().c_str());
  std::setlocale(LC_ALL, "C");
  start();
  std::printf("started: %s\n", conventions().c_str());
}

// Runs the test `test` (suite.name) of this program in the German locale
// and checks what it shows; skips where no such locale can be made.
inline void check(const std::string& test) {
  std::vector<std::string> env = brtl_test::decimal_comma_environment("locale");
  if (env.empty()) GTEST_SKIP() << "no German locale can be made here (localedef and Debian's locale sources)";
  env.push_back("BRTL_LOCALE_CHILD=1");
  brtl_test::write_file("stdin.txt", "");
  const int status =
      brtl_test::spawn_and_wait({"/proc/self/exe", "--gtest_filter=" + test}, "stdin.txt", "screen.txt", env);
  const std::string screen = brtl_test::read_file("screen.txt");
  EXPECT_EQ(status, 0) << screen;
  // The locale is the user's: decimal commas, German month names.
  ASSERT_NE(screen.find("user: 1,50 200 Dez 0,5"), std::string::npos) << screen;
  EXPECT_NE(screen.find("started: 1.50 225 Dec 0.5"), std::string::npos) << screen;
}

}  // namespace locale_child
