/*
 * Tests whether a folder exists and formats the local clock as fixed-width text. Both today and
 * Write_Date_Time break the time down with localtime_r and share date_part; the stamp is built
 * once and then goes to the unit, the string, both or neither.
 */
#include "brtl_datetime.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "brtl_text.h"
#include "brtl_units.h"

namespace brtl {

bool Directory_Exists(std::string_view dirname) {
  std::string work(trim_right(dirname).substr(0, 512));
  if (len_trim(work) == 0) return false;
  // A name already 512 characters long gets no backslash, which keeps the copy within the limit.
  if (work.back() != '\\' && work.size() < 512) work += '\\';
  // With an error code, a failed lookup gives false instead of throwing.
  std::error_code ec;
  return std::filesystem::is_directory(units::native_path(trim_right(work)), ec);
}

std::string date_part(int year, int month, int day) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d", day, month, year);
  return b;
}

std::string time_part(int hour, int minute, int second, int millisecond) {
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
  return b;
}

std::string today() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return date_part(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

void Write_Date_Time(std::optional<int> lun, std::string* dtim) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Taken from the same clock reading as the seconds, so the two parts belong together.
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::string stamp = "Date: " + date_part(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) +
                      "  Time: " + time_part(tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  if (lun) {
    units::write_line(*lun, "");
    units::write_line(*lun, " => " + stamp);
  }
  if (dtim) {
    std::string s = "#   " + stamp;
    if (dtim->empty()) *dtim = s;
    else assign(*dtim, s);
  }
}

}  // namespace brtl
