// Text and format utilities of the plotting program.

#include "shell/macros.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_text.h"
#include "brtl_write_reason.h"
#include "realwin_window.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo::macros {

namespace vp = vireo::vireo_params;

void lower_case(std::string& text) {
  for (char& c : text) c = brtl::lower_ascii(c);
}

void upper_case(std::string& text) {
  for (char& c : text) c = brtl::upper_ascii(c);
}

std::string l_case(std::string_view text) {
  std::string t(text);
  lower_case(t);
  return t;
}

std::string u_case(std::string_view text) {
  std::string t(text);
  upper_case(t);
  return t;
}

// Each removal is followed by a left-adjust, so blanks between the leading characters go too: "--
// -5" without "-" becomes "5", padded to the old size. A blank c is refused because the padding
// would supply new ones without end.
void remove_character_left(char c, std::string& text) {
  const std::size_t n = text.size();
  while (!text.empty() && text[0] == c && c != ' ') text = brtl::pad(brtl::adjustl(text.substr(1)), n);
}

// The text closes up over each removed character and is padded back to its size: "a,b,c" without
// "," becomes "abc" and two blanks.
void without_car(std::string& text, char c) {
  if (c == ' ') return;
  const std::size_t n = text.size();
  for (;;) {
    const std::size_t used = brtl::len_trim(text);
    const std::size_t p = text.find(c);
    if (p == std::string::npos || p >= used) break;
    text.erase(p, 1);
    text = brtl::pad(text, n);
  }
}

// The search restarts from the front after each removal, so a pattern formed by the closing up
// goes too: "aabb" without "ab" ends up blank. The result has the size of the input.
std::string remove_car(std::string_view text, std::string_view pattern) {
  std::string t(text);
  std::string pat(brtl::trim_right(pattern));
  // A blank pattern stands for a single blank, not for nothing to remove.
  if (pat.empty()) pat = " ";
  for (;;) {
    // Measured anew in each round since the text shrinks. A match at or past this length lies in
    // the trailing blanks and ends the loop; otherwise a blank pattern would eat the padding as
    // well.
    const std::size_t used = brtl::len_trim(t);
    const std::size_t p = t.find(pat);
    if (p == std::string::npos || p >= used) break;
    t.erase(p, pat.size());
  }
  return brtl::pad(t, text.size());
}

// Trailing blanks of old_text must match but are not replaced: in "ab cd", replacing "ab " by "X"
// gives "X cd". A blank old_text changes nothing.
void replace_car(std::string& text, std::string_view old_text, std::string_view new_text) {
  if (brtl::trim(old_text).empty()) return;
  const std::size_t n = text.size();
  const std::size_t old_trim = brtl::len_trim(old_text);
  // The search starts from the front each time, so a new text that contains the old one is found
  // again and again; the count bounds that loop.
  for (int guard = 0; guard < 100000; ++guard) {
    const std::size_t used = brtl::len_trim(text);
    const std::size_t p = text.find(old_text);
    if (p == std::string::npos || p >= used) break;
    std::string r = text.substr(0, p) + std::string(new_text) + text.substr(std::min(text.size(), p + old_trim));
    text = brtl::pad(r, n);
  }
}

void recherche(std::istream& in, std::string& keyword, bool& found, std::string& line) {
  lower_case(keyword);
  found = false;
  const std::string key(brtl::trim_right(keyword));
  std::string raw;
  while (std::getline(in, raw)) {
    // Lines ended by CR LF keep the CR after getline.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = l_case(brtl::adjustl(raw));
    if (line.find(key) == std::string::npos) continue;
    // A commented line ends the search too: the caller gets it in `line` with found false, and the
    // stream stands just after it.
    found = !(line[0] == '!' || line[0] == '#');
    return;
  }
  // An empty line with found false tells that the stream ran out without the keyword.
  line.clear();
}

void get_name_directory(std::string_view path, std::string& name, std::string& folder) {
  const std::string p(brtl::trim_right(path));
  const std::size_t k = p.find_last_of("\\/");
  if (k == std::string::npos) {
    folder.clear();
    name = std::string(brtl::trim(p));
    return;
  }
  // The separator stays with the folder, so folder + name gives the path back without its trailing
  // blanks.
  folder = p.substr(0, k + 1);
  name = p.substr(k + 1);
}

// A period anywhere in the text leaves it unchanged.
void test_extension(std::string& file, std::string_view extension) {
  if (file.find('.') != std::string::npos) return;
  const std::size_t n = file.size();
  std::string t = std::string(brtl::trim_right(file)) + std::string(brtl::trim(extension));
  // The declared size is kept when there is room and grows otherwise: "run" of size 3 with ".dat"
  // becomes 7 characters, while of size 20 it stays at 20.
  file = n > t.size() ? brtl::pad(t, n) : t;
}

bool test_alpha_character(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

void get_texte(std::istream& in, std::string& line) {
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    line = brtl::adjustl(raw);
    // Blank lines are returned like any other; only lines starting with "!" are skipped.
    if (line.empty() || line[0] != '!') {
      vp::global_io_status = 0;
      return;
    }
  }
  line.clear();
  vp::global_io_status = -1;
}

namespace {

// The items of a list-directed read of texts: blank-separated, a text
// between double quotes one item; an unclosed quote ends the line.
std::vector<std::string> list_items(const std::string& s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size()) break;
    if (s[i] == '"') {
      const std::size_t e = s.find('"', i + 1);
      if (e == std::string::npos) break;
      out.push_back(s.substr(i + 1, e - i - 1));
      i = e + 1;
      continue;
    }
    std::size_t e = i;
    while (e < s.size() && s[e] != ' ') ++e;
    out.push_back(s.substr(i, e - i));
    i = e;
  }
  return out;
}

}  // namespace

void nombre_de_colonnes(std::string_view line, int& count) {
  // One is the first field, or the quoted text when there is one; each step from blank to
  // non-blank adds another. "12 3.5 7" gives 3, and a quoted text followed by 5 and 6 gives 3 too.
  // A blank line leaves 1 with the success flag false.
  count = 1;
  const std::string copy = brtl::adjustl(line);
  if (brtl::trim(copy).empty()) {
    vp::global_success = false;
    return;
  }
  const std::size_t q = copy.rfind('"');
  const std::size_t start = q == std::string::npos ? 0 : q + 1;
  const std::size_t last = brtl::len_trim(copy);
  for (std::size_t i = start; i < last; ++i)
    if (copy[i] != ' ' && i != 0 && copy[i - 1] == ' ') ++count;
  // The "-NaN" test works on its own copy: a comma turns into part of the item, and a single quote
  // into a blank, so a -NaN between single quotes is still recognised.
  std::string second(line);
  for (char& c : second) {
    if (c == ',') c = '_';
    if (c == '\'') c = ' ';
  }
  const std::vector<std::string> items = list_items(second);
  vp::global_success = true;
  // Bounded by both countings, which can differ when the line holds quoted texts.
  for (int k = 1; k <= count && k <= static_cast<int>(items.size()); ++k) {
    if (brtl::trim_right(items[k - 1]) == "-NaN") {
      vp::message_text = brtl::fmt::format_line("(a,i2,a)", {" ==> Error reading: string ", k, " is -NaN !!!"});
      realwin::message_box(vp::message_text, "Vireo WARNING:", 0);
      vp::global_success = false;
      return;
    }
  }
}

// Reads a value with its deviation in units of the last decimal: "12.345(6)" gives 12.345 and,
// from "6E-3", 0.006; "1234(5)" gives 1234 and 5. The text is left-adjusted in place, and whatever
// cannot be read stays 0.
void get_value_esd(std::string& text, float& value, float& sigma) {
  const std::size_t n = text.size();
  text = brtl::pad(brtl::adjustl(text), n);
  value = 0.0f;
  sigma = 0.0f;
  auto first_item = [](std::string_view s) {
    const std::string t = brtl::adjustl(s);
    const std::size_t e = t.find_first_of(" ,");
    return std::string(brtl::trim_right(t.substr(0, e)));
  };
  const std::size_t p = text.find('(');
  if (p == std::string::npos) {
    float v = 0.0f;
    if (brtl::fmt::read_list(first_item(text), {v}) == brtl::fmt::read_ok) value = v;
    return;
  }
  std::size_t q = text.find(')');
  // Without a closing parenthesis the deviation runs to the end of the used text.
  if (q == std::string::npos) q = brtl::len_trim(text);
  const std::string vtext = first_item(text.substr(0, p));
  const std::string stext = q > p + 1 ? first_item(text.substr(p + 1, q - p - 1)) : std::string();
  float v = 0.0f;
  if (vtext.empty() || brtl::fmt::read_list(vtext, {v}) != brtl::fmt::read_ok) return;
  const std::size_t dot = vtext.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(vtext.size() - dot - 1);
  value = v;
  // The value is already stored here, so a missing deviation or more than 9 decimals only leaves
  // sigma at 0.
  if (stext.empty() || decimals > 9) return;
  float s = 0.0f;
  if (brtl::fmt::read_list(stext + "E-" + std::to_string(decimals), {s}) == brtl::fmt::read_ok) sigma = s;
}

// Finds how many decimals the value needs, by scaling its fraction to an integer of `most` digits
// and dropping the trailing zeros. With most = 8, 2.5 gives 50000000, seven zeros, hence 1
// decimal; 0.25 gives 2. The limits on most keep p10 within an int.
int determ_format(float value, int most) {
  if (most < 1) most = 1;
  if (most > 8) most = 8;
  const float a = std::fabs(value);
  const float fraction = a - std::trunc(a);
  int p10 = 1;
  for (int i = 0; i < most; ++i) p10 *= 10;
  const float product = fraction * static_cast<float>(p10);
  const int n = brtl::nint(product);
  // A fraction that rounds to nothing at this precision means a whole number.
  if (n == 0) return 0;
  const std::string field = brtl::fmt::format_line("(i" + std::to_string(most) + ")", {n});
  const std::string t(brtl::trim_right(field));
  int zeros = 0;
  for (std::size_t i = t.size(); i > 0 && t[i - 1] == '0'; --i) ++zeros;
  return most - zeros;
}

// Writes the value into a wide field, measures it and returns the narrowest format that holds it:
// 12.5 with 1 decimal gives "(F4.1)", -7 with none gives "(I2)".
std::string format_ecriture(float value, int decimals) {
  if (decimals <= 0) {
    const int iv = brtl::int_trunc(value);
    const std::string s = brtl::adjustl(brtl::fmt::format_line("(i16)", {iv}));
    return "(I" + std::to_string(brtl::len_trim(s)) + ")";
  }
  const std::string fmt = "(F16." + std::to_string(decimals) + ")";
  const std::string s = brtl::adjustl(brtl::fmt::format_line(fmt, {value}));
  return "(F" + std::to_string(brtl::len_trim(s)) + "." + std::to_string(decimals) + ")";
}

std::string transf_variable_text_formate(float value) {
  const int d = determ_format(value);
  const std::string fmt = format_ecriture(value, d);
  std::string out;
  // The letter after the parenthesis tells which descriptor was chosen, and so whether the value
  // must be passed as an int.
  if (fmt[1] == 'I')
    out = brtl::fmt::format_line(fmt, {brtl::int_trunc(value)});
  else
    out = brtl::fmt::format_line(fmt, {value});
  return brtl::adjustl(out).substr(0, brtl::len_trim(brtl::adjustl(out)));
}

char verif_logical_item(bool flag) { return flag ? 'T' : 'F'; }

// Takes the numbers between the parentheses, red in the lowest place: "RGB(255,128,0)" gives 255 +
// 256 * 128 = 33023. The text before the parenthesis is not looked at, and colour is unchanged on
// failure.
bool decode_rgb_color(std::string_view text, int& colour) {
  const std::string t(text);
  const std::size_t open = t.find('(');
  const std::size_t c1 = t.find(',');
  const std::size_t c2 = t.rfind(',');
  const std::size_t close = t.find(')');
  if (open == std::string::npos || c1 == std::string::npos || close == std::string::npos || c1 < open ||
      c2 > close)
    return false;
  // a and b are the positions of the separators around a part. With a single comma c1 equals c2,
  // so the middle part is refused here.
  auto part = [&](std::size_t a, std::size_t b, int& v) {
    if (b <= a + 1) return false;
    const std::string s(brtl::trim(t.substr(a + 1, b - a - 1)));
    if (s.empty()) return false;
    return brtl::fmt::read_list(s, {v}) == brtl::fmt::read_ok;
  };
  int r = 0, g = 0, b = 0;
  if (!part(open, c1, r) || !part(c1, c2, g) || !part(c2, close, b)) return false;
  // The parts are packed as they are read, outside 0-255 too (an integer
  // colour is written back in this form); a packed value that an int
  // cannot hold is no colour and is not read.
  const long long packed = r + 256LL * g + 65536LL * b;
  if (packed < std::numeric_limits<int>::min() || packed > std::numeric_limits<int>::max()) return false;
  colour = static_cast<int>(packed);
  return true;
}

// Undoes the packing from the highest part down: 33023 gives b = 0, g = 128, r = 255. The i3
// fields may put blanks before a number, which decode_rgb_color trims.
std::string get_rgb_color(int colour) {
  const int b = colour / 65536;
  const int g = (colour - 65536 * b) / 256;
  const int r = colour - 65536 * b - 256 * g;
  return brtl::fmt::format_line("(a,i3,a,i3,a,i3,a)", {"RGB(", r, ",", g, ",", b, ")"});
}

namespace {

// A window wholly outside the data is replaced by the full range; one that overlaps it is kept.
void fit_pair(float& lo, float& hi, float range_lo, float range_hi) {
  if ((lo < range_lo && hi < range_lo) || (lo > range_hi && hi > range_hi)) {
    lo = range_lo;
    hi = range_hi;
  }
  // Tested after the replacement, so a flat data range is widened as well. Around zero the limits
  // move by 1, since scaling would hardly move them; a window at 100 becomes 95 to 105.
  if (std::fabs(hi - lo) < 1.0e-4f) {
    if (lo > -1.0e-4f && lo < 1.0e-4f && hi > -1.0e-4f && hi < 1.0e-4f) {
      lo -= 1.0f;
      hi += 1.0f;
    } else {
      lo *= 0.95f;
      hi *= 1.05f;
    }
  }
}

}  // namespace

void test_min_max(float& xmin, float& xmax, float& ymin, float& ymax, float data_xmin, float data_xmax,
                  float data_ymin, float data_ymax) {
  fit_pair(xmin, xmax, data_xmin, data_xmax);
  fit_pair(ymin, ymax, data_ymin, data_ymax);
}

// The comparison is strict: among 1, 2, 3 an x of 2 gives index 3.
void determine_indice(const float* x_values, int count, float x, int& index) {
  for (int i = 1; i <= count; ++i)
    if (x < x_values[i - 1]) {
      index = i;
      return;
    }
}

void wait(float seconds) {
  // A steady clock never goes back, so the pause ends also across midnight.
  if (!(seconds > 0.0f)) return;
  // Blocks the calling thread, for an hour at most.
  std::this_thread::sleep_for(std::chrono::duration<double>(std::min(seconds, 3600.0f)));
}

void gestion_des_erreurs(std::string_view file, const std::string* message) {
  // Zero and negative count as success, so the -1 that get_texte leaves at the end of a file is
  // not reported.
  if (vp::global_io_status <= 0) {
    vp::global_success = true;
    return;
  }
  vp::global_success = false;
  const std::string f(brtl::trim_right(file));
  if (!message) {
    realwin::message_box("! Problem !", "Vireo message:" + f, 0);
  } else {
    realwin::message_box(brtl::trim_right(*message), "Vireo message: ERROR in file " + f, 0);
  }
  if (vp::settings.log_switch) {
    vp::message_text = message ? " => ERROR in file " + f + " : " + std::string(brtl::trim_right(*message))
                               : std::string(" => ! Problem !");
    write_log_file(vp::message_text);
    write_log_file(" ");
  }
}

std::string write_reason(std::string_view file, std::string_view known) {
  const std::string why = known.empty() ? brtl::units::write_failure_reason(file) : std::string(known);
  // The colon comes only with a reason, so the result can be appended to a message as it is.
  return why.empty() ? std::string() : ": " + why;
}

}  // namespace vireo::macros
