// The listings of a Bruker data set (absorption correction, integration)
// and its reflections, written as a SHELX reflection file or appended to
// import.cif.
#include <algorithm>
#include <cmath>
#include <fstream>

#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "brtl_system.h"
#include "brtl_bounds.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_debug.h"
#include "tessor_cif_write.h"
#include "tessor_diffrac.h"
#include "tessor_file_names.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_strings.h"

namespace tessor {

using namespace diffrac;
namespace fmt = brtl::fmt;

namespace {

// Empty when `pg` is one of the 32 crystallographic point groups as
// scaling listings write them (the library's names, and the trigonal ones
// of the other setting, 321, 3m1, -3m1), a trigonal one with its setting
// after it ("-3(H)"); else what is wrong with it.
std::string point_group_fault(std::string_view pg) {
  // The setting is cut off before the name is looked up and judged after it: "-3(H)" becomes the
  // group "-3" with the setting "(H)". `setting` views a string literal and `pg` the caller's
  // text, so nothing is copied.
  std::string_view setting;
  for (std::string_view s : {"(H)", "(R)"})
    if (pg.size() > s.size() && pg.substr(pg.size() - s.size()) == s) {
      // The size test above wants at least one character before the suffix. A text that is just
      // "(H)" therefore stays whole and is refused as an unknown group.
      setting = s;
      pg.remove_suffix(s.size());
      break;
    }
  bool known = pg == "321" || pg == "3m1" || pg == "-3m1";
  for (const auto& g : BRTL_Crystallographic_Symmetry::Point_Group_Names)
    if (pg == brtl::trim(g.view())) known = true;
  if (!known) return "is none of the 32 point groups";
  // Trigonal names start with "3" or "-3", so "32(R)" and "-3m(H)" pass, while "m-3(H)" or
  // "2/m(R)" is refused. A group without a setting skips this test.
  if (!setting.empty() && pg[0] != '3' && pg.substr(0, 2) != "-3")
    return "is no trigonal point group, which alone has the setting " + std::string(setting);
  return {};
}

// The space-group symbol of import.cif made of the lattice letter of the
// cell and the listing's point group: the trigonal groups "3(H)", "-3(H)",
// "-31m" and "-3m1" give "L 3"; the others follow the letter, a trigonal
// setting written as the symbol readers take it ("-3m(H)" gives "R-3m:H",
// which "R-3m(H)" did not read back).  Empty without a lattice letter (the
// group held stays).
bool listing_trigonal_three(std::string_view pg) {
  // These are prefix tests on the text with its setting still attached: "3(H)" matches but "3" or
  // "32(H)" does not. The text must start at its first character, which is why READ_SADABS_FILE
  // adjusts the point group to the left before asking.
  return begins(pg, "3(H)") || begins(pg, "-3(H)") || begins(pg, "-31m") || begins(pg, "-3m1");
}
// Joins one lattice letter and a point group, for example "P" and "2/m" into "P2/m". The result is
// a candidate; the caller still has to test that it names a real space group.
std::string listing_symbol(std::string_view lattice, std::string_view pg) {
  // Anything but a single letter of this set, such as "?" or an empty text, gives an empty symbol,
  // and the caller takes that as "change nothing".
  if (lattice.size() != 1 || std::string_view("PABCIFR").find(lattice[0]) == std::string_view::npos) return {};
  const std::string lat(lattice);
  // This has to come before the letter and the group are joined, since the short form replaces the
  // whole point group: "R" with "-3(H)" gives "R 3", not "R-3:H".
  if (listing_trigonal_three(pg)) return lat + " 3";
  std::string s = lat + std::string(pg);
  // The last three characters are replaced by a colon and the letter inside the brackets,
  // `setting[1]`.
  for (const char* setting : {"(H)", "(R)"})
    if (s.size() > 3 && s.compare(s.size() - 3, 3, setting) == 0) s.replace(s.size() - 3, 3, std::string(":") + setting[1]);
  return s;
}

// The part of a data-set name before "_0M.P4P" or ".P4P" (searched in upper
// case); false when it has neither.
bool data_set_stem(std::string_view p4p, std::string& stem, bool* merged = nullptr) {
  // Positions found in the upper-case copy are used to cut the original name, so the stem keeps
  // the case the user gave it.
  const std::string name(brtl::trim(p4p));
  const std::string u = brtl::upper(name);
  // The longer ending is looked for first because it contains the shorter one: "job_0m.p4p" must
  // give "job" with `merged` true, whereas a search for ".P4P" alone would give "job_0m".
  std::size_t p = u.find("_0M.P4P");
  if (merged) *merged = p != std::string::npos;
  if (p == std::string::npos) p = u.find(".P4P");
  // On failure `stem` is left as it was, but `merged`, when asked for, has already been set to
  // false.
  if (p == std::string::npos) return false;
  stem = name.substr(0, p);
  return true;
}

// Numbers cut out of listing lines.
bool number_in(std::string_view text, float& v) { return fmt::read_list(text, {v}) == fmt::read_ok; }
// A count is a whole number, read in double precision: "8000.0004" was
// rounded to 8000, and a count past 2^24 lost its last units in a float.
bool int_in(std::string_view text, int& v) {
  // `v` is written only when the number is whole and within the limits, which also keep it inside
  // a 32-bit int; on failure the caller's value stays.
  double d = 0.0;
  if (fmt::read_list(text, {d}) != fmt::read_ok) return false;
  const std::optional<int> n = brtl::bounds::whole(d, -2000000000, 2000000000);
  if (!n) return false;
  v = *n;
  return true;
}
// Gives the last blank-delimited word in front of the first occurrence of `text`: "found 1234
// total and 567" with "total and" gives "1234". The trailing blanks go first, or the search for
// the last blank would yield an empty word. A missing phrase gives an empty view.
std::string_view before(std::string_view line, std::string_view text) {
  std::size_t p = line.find(text);
  std::string_view b = line.substr(0, p == std::string_view::npos ? 0 : p);
  b = brtl::trim_right(b);
  std::size_t s = b.find_last_of(' ');
  return s == std::string_view::npos ? b : b.substr(s + 1);
}
// Gives all that follows the first occurrence of `text`, or an empty view when it is missing. Like
// `before` and `between` it returns a view into `line`, so the line must outlive the result.
std::string_view after(std::string_view line, std::string_view text) {
  std::size_t p = line.find(text);
  return p == std::string_view::npos ? std::string_view() : line.substr(p + text.size());
}
// The text from `a` up to the next `b` after it. Without `b` the rest of the line is returned, so
// callers test for both phrases first when they need the right-hand limit.
std::string_view between(std::string_view line, std::string_view a, std::string_view b) {
  std::string_view r = after(line, a);
  std::size_t q = r.find(b);
  return q == std::string_view::npos ? r : r.substr(0, q);
}

std::string I(long long v, int w) { return fmt::edit_i(v, w); }

// A listing line with each run of blanks made one blank.
std::string one_blank_runs(std::string_view line) {
  // A blank is dropped only when the last character kept is a blank too, so "N(1)   Rint(1)"
  // becomes "N(1) Rint(1)" and leading blanks shrink to one. Tabs are not touched here; the caller
  // has to turn them into blanks beforehand.
  std::string s;
  s.reserve(line.size());
  for (char c : line)
    if (c != ' ' || s.empty() || s.back() != ' ') s += c;
  return s;
}

// The most frames a scan of an integration listing counts.
constexpr int max_frames = 1000000;
std::string F(double v, int w, int d) { return fmt::edit_f(v, w, d); }

}  // namespace

// ---------------------------------------------------------------------------
// The absorption-correction listing.

void READ_SADABS_FILE() {
  // The work goes in four steps: find the listing, read its lines into the ABS_ and SCAN_
  // variables, restore these if a value was refused, and otherwise print the summary and rebuild
  // the space-group symbol. The "?" texts set here are what the summary shows for an entry the
  // listing lacks.
  ABS_FILE_REFUSED = false;
  ABS_RATIO_LINE = "?";
  ABS_TRANSMISSION_LINE = "?";
  ABS_MU_TEXT = "?";
  ABS_POINT_GROUP = "?";
  // A listing that states no number of components counts as one, and the summary then leaves out
  // its whole twin part.
  int twin_count = 1;
  // The three kinds of per-twin arrays are indexed from 1, with slot 0 unused. The value -999
  // marks a fraction that was not read; the summary tests for a negative number and prints the
  // absent text instead.
  std::array<float, MAX_TWIN_FRACTIONS + 1> fraction;
  fraction.fill(-999.0f);
  std::array<int, MAX_TWIN_DOMAINS + 1> dom_data{}, dom_unique{};
  std::array<float, MAX_TWIN_DOMAINS + 1> dom_isig{};
  int domain_count = 0;

  std::string stem;
  std::vector<std::string> tried;
  if (brtl::len_trim(ABS_FILE_NAME.view()) == 0) {
    // With neither a listing name nor a usable P4P name there is nothing to look for, so the
    // routine ends here with the "?" texts in place.
    if (!data_set_stem(P4P_FILE_NAME.view(), stem)) return;
    ABS_FILE_NAME = stem + ".abs";
  } else {
    // A listing named beforehand: the other names come from its own stem.
    stem = ABS_FILE_NAME.tstr();
    // The extension goes first and then a "_0m" ending, so "job_0m.abs" gives the stem "job" and
    // the fallback below can try both "job.abs" and "job_0m.abs". The size test keeps a file
    // called just "_0m.abs" from ending in an empty stem.
    std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.resize(dot);
    if (stem.size() > 3 && brtl::upper(stem.substr(stem.size() - 3)) == "_0M") stem.resize(stem.size() - 3);
  }
  bool exists = false;
  std::string name = ABS_FILE_NAME.tstr();
  TEST_FILE_EXIST(name, exists, "no_out");
  tried.push_back(name);
  std::vector<std::string> lines;
  bool read = false;
  if (exists) {
    // A listing refused (not a text file) is told once and left out.
    if (!read_lines(name, lines)) {
      ABS_FILE_REFUSED = true;
      return;
    }
    read = true;
    for (const std::string& l : lines) {
      std::string a = brtl::adjustl(l);
      std::replace(a.begin(), a.end(), '\t', ' ');
      if (begins(a, "Ratio of minimum to maximum apparent transmission:")) {
        ABS_RATIO_LINE = a;
        break;
      }
    }
  } else {
    // `exists` is set anew for each candidate, so after the loop it tells whether any was found.
    // `tried` takes each name once, although the first candidate may be the name already tested
    // above.
    for (const std::string& n : {stem + ".abs", stem + "_0m.abs"}) {
      TEST_FILE_EXIST(n, exists, "no_out");
      if (std::find(tried.begin(), tried.end(), n) == tried.end()) tried.push_back(n);
      if (exists) {
        name = n;
        break;
      }
    }
    if (!exists) {
      WRITE_INFO("");
      std::string list;
      for (const auto& t : tried) list += (list.empty() ? "" : ", ") + t;
      WRITE_INFO(" >>> No absorption listing found (tried " + list + ") !");
      WRITE_INFO("");
      return;
    }
    ABS_FILE_NAME = name;
  }
  // A listing found under its first name has been read already; `read` saves a second pass and a
  // second message.
  if (!read && !read_lines(name, lines)) {
    ABS_FILE_REFUSED = true;
    return;
  }
  WRITE_INFO("  . ABS file: " + name);
  // The listing is lines of words, found by their phrases: a tab is the
  // blank it stands for, and the phrases whose words are lined up in
  // columns are looked for with their blank runs made one blank.
  for (std::string& l : lines) std::replace(l.begin(), l.end(), '\t', ' ');

  // `same` is the exact opposite of `hklf4`. The three flags choose which phrases are looked for:
  // `tw` those of TWINABS, `same` those shared by SADABS and TWINABS HKLF 5, `hklf4` those of the
  // TWINABS HKLF 4 output.
  const bool tw = TWINABS_MODE, hklf4 = TWINABS_MODE && TWIN_HKLF4;
  const bool same = !TWINABS_MODE || !TWIN_HKLF4;  // SADABS, or TWINABS HKLF 5
  // `reading` counts the files kept and is the last index used in RAW_FILE_NAMES. Each `refused_`
  // flag belongs to one kind of surplus entry, which is passed over with a message and does not
  // make the listing fail.
  int reading = 0, transmission_lines = 0;
  bool initial_done = false, refused_lines = false, refused_scans = false, refused_domains = false;
  bool refused_fractions = false;
  auto refuse = [&](bool& once, const std::string& what) { refuse_once(once, name, what); };
  // A value that cannot be read leaves the job as it was.
  KeptState kept;
  // The states are taken after the "?" texts were set, so a restore brings back "?" for those
  // texts and the earlier values for the numbers. A variable that the loop below starts to change
  // must be added to this list, or it would survive a refused listing.
  kept.keep(ABS_VERSION).keep(ABS_POINT_GROUP).keep(ABS_MU_TEXT).keep(ABS_TRANSMISSION_LINE).keep(ABS_T_MIN);
  kept.keep(ABS_T_MAX).keep(ABS_MU_R).keep(ABS_N_CORRECTED).keep(ABS_N_REPLACED).keep(ABS_TOTAL_INITIAL);
  kept.keep(ABS_UNIQUE_INITIAL).keep(ABS_TOTAL_AFTER).keep(ABS_UNIQUE_AFTER).keep(ABS_REJECTED_TOTAL);
  kept.keep(ABS_REJECTED_UNIQUE).keep(ABS_WR2_BEFORE).keep(ABS_WR2_AFTER).keep(ABS_N_OBS).keep(ABS_N_OBS_3S);
  kept.keep(ABS_RINT).keep(ABS_RINT_3S).keep(RAW_FILE_NAMES).keep(SCAN_COUNT).keep(SCAN_USED).keep(SCAN_0M);
  // Set by the lambdas below and tested by the loop condition, so the loop ends before the next
  // line. The remaining tests of the current line still run, which is why messages are guarded by
  // `!bad`.
  bool bad = false;
  // The lambdas capture this by reference; the loop must set it before it calls them, or a message
  // would name the wrong line.
  int line_no = 0;
  // Remembered for the message after the loop, when `line_no` has moved on to the end of the
  // listing.
  int point_group_line = 0;
  auto num = [&](std::string_view text, float& v, std::string_view label) {
    if (number_in(text, v)) return true;
    if (!bad) bad_number(name, line_no, label);
    bad = true;
    return false;
  };
  // Every integer of the listing is a count: 0 to the eight columns the
  // summary gives it.
  auto inum = [&](std::string_view text, int& v, std::string_view label) {
    // The value is stored before its range is judged. An out-of-range count may thus stand in an
    // ABS_ variable for a moment, until the restore after the loop takes it back.
    if (int_in(text, v)) {
      if (in_range(name, line_no, label, v, 0, 99999999)) return true;
      bad = true;
      return false;
    }
    if (!bad) bad_number(name, line_no, label);
    bad = true;
    return false;
  };
  // An agreement factor (wR2, Rint): not negative, at most 100.
  auto ratio = [&](std::string_view text, float& v, std::string_view label) {
    // `num` has already told of an unreadable text and set `bad`, so the range is judged for a
    // number that was really read.
    if (!num(text, v, label)) return;
    if (!in_range(name, line_no, label, v, 0.0, 100.0)) bad = true;
  };
  // The two transmissions after the first ":" of the line: fractions of 0 to 1.
  bool transmission_read = false;
  auto transmission = [&](std::string_view L) {
    // Both numbers go into a local pair and are checked for range and order before either is
    // stored, so ABS_T_MIN and ABS_T_MAX change together. "0.60 0.75" is taken; "0.75 0.60" is
    // refused.
    std::array<float, 2> t{};
    if (fmt::read_list(after(L, ":"), {std::span<float>(t)}) != fmt::read_ok) {
      bad_number(name, line_no, "transmission");
      bad = true;
      return;
    }
    if (!in_range(name, line_no, "transmission", t[0], 0.0, 1.0) || !in_range(name, line_no, "transmission", t[1], 0.0, 1.0)) {
      bad = true;
      return;
    }
    if (t[0] > t[1]) {
      bad_value(name, line_no, "transmission", "the minimum is above the maximum");
      bad = true;
      return;
    }
    ABS_T_MIN = t[0];
    ABS_T_MAX = t[1];
    // Tells the summary that the two values come from this listing; without it they could be left
    // over from an earlier one and the absent text is printed.
    transmission_read = true;
  };
  for (std::size_t li = 0; li < lines.size() && !bad; ++li) {
    line_no = static_cast<int>(li) + 1;
    // The phrases tested with `begins` count from the first character that is not blank. `L` is a
    // view of `line`, so both live for one turn of the loop.
    const std::string line = brtl::adjustl(lines[li]);
    const std::string_view L(line);
    // A separate copy for phrases whose words may stand several blanks apart. Most tests use `L`,
    // whose spacing is that of the listing.
    const std::string one_blank = one_blank_runs(L);
    if (tw && begins(L, "TWINABS")) {
      // Here the version is what follows the last dash of the line, while SADABS below has it
      // between the first dash and the last.
      std::size_t d = L.rfind('-');
      if (d != std::string_view::npos) ABS_VERSION = brtl::adjustl(L.substr(d + 1));
    }
    if (tw && contains(L, "twin components present")) inum(before(L, "twin components present"), twin_count, "twin components");
    if (tw && contains(L, "data (") && contains(L, "unique ) involve domain") && contains(one_blank, "only, mean I/sigma")) {
      // A line such as "1234 data ( 567 unique ) involve domain 2 only, mean I/sigma 8.5" gives d
      // = 2, nd = 1234, nu = 567 and s = 8.5. The chain stops at the first number that cannot be
      // read, so the arrays get a full set or nothing.
      int d = 0, nd = 0, nu = 0;
      float s = 0.0f;
      if (inum(after(L, "unique ) involve domain"), d, "involve domain") && inum(before(L, "data ("), nd, "data (") &&
          inum(between(L, "data (", "unique ) involve domain"), nu, "unique") &&
          num(after(one_blank, "only, mean I/sigma"), s, "mean I/sigma")) {
        // `d` is used as an index, so it is checked first. A number outside the arrays costs that
        // domain alone and the listing is still read.
        if (d < 1 || d > MAX_TWIN_DOMAINS) {
          refuse(refused_domains, "more than 12 twin domains; the further domains are not kept");
        } else {
          const auto di = static_cast<std::size_t>(d);
          dom_data[di] = nd;
          dom_unique[di] = nu;
          dom_isig[di] = s;
          // The highest domain number met, not how many were met: a listing that names domains 1
          // and 3 has the summary print three, the second with zeros.
          domain_count = std::max(domain_count, d);
        }
      }
    }
    if (!tw && begins(L, "SADABS-")) {
      // Position 7 is the first character after "SADABS-". For "SADABS-ABC - text" the last dash
      // is at 11 and the four characters from 7 give "ABC "; with no second dash `d` is 6 and the
      // version is left empty.
      std::size_t d = L.rfind('-');
      ABS_VERSION = d > 7 ? std::string(L.substr(7, d - 7)) : std::string();
    }
    if (tw && begins(L, "Equivalent reflections defined according to point group"))
      ABS_POINT_GROUP = std::string(L.substr(56));
    if (!tw && begins(L, "Linear absorption coefficient set to") && contains(L, "mm-1")) {
      // The coefficient is kept as text. The number is read just to prove that the text is one and
      // lies within 0 to 100000, and is then dropped.
      ABS_MU_TEXT = std::string(between(L, "Linear absorption coefficient set to", "mm-1"));
      float mu = 0.0f;
      if (num(ABS_MU_TEXT.view(), mu, "Linear absorption coefficient") &&
          !in_range(name, line_no, "Linear absorption coefficient", mu, 0.0, 1.0e5))
        bad = true;
    }
    if (!tw && begins(L, "Equivalent reflections defined by point group") && contains(L, "for scaling"))
      ABS_POINT_GROUP = std::string(between(L, "Equivalent reflections defined by point group", "for scaling"));
    // The point group goes into the space-group symbol of the CIF written:
    // a text that is none of the 32 ("-inf(H)", "- 3(H)" of a pasted
    // character) made a symbol of no group without a word.
    if ((tw && begins(L, "Equivalent reflections defined according to point group")) ||
        (!tw && begins(L, "Equivalent reflections defined by point group") && contains(L, "for scaling"))) {
      // An empty text or "?" means that the listing names no group, which is no fault; any other
      // text has to pass `point_group_fault`.
      const std::string pg(brtl::trim(ABS_POINT_GROUP.view()));
      if (const std::string fault = pg.empty() || pg == "?" ? std::string() : point_group_fault(pg); !fault.empty()) {
        if (!bad) bad_value(name, line_no, "point group", "'" + brtl::bounds::shown_word(pg) + "' " + fault);
        bad = true;
      }
      point_group_line = line_no;
    }
    if (begins(L, "Reading file")) {
      // RAW_FILE_NAMES is filled from index 1, so the limit is tested before the counter goes up.
      // Files past it are not stored and do not mark their scans as used either.
      if (reading >= MAX_DATA_SCANS) {
        refuse(refused_lines, "more than 50 \"Reading file\" lines; the further files are not kept");
      } else {
        ++reading;
        const std::string file(brtl::trim(L.substr(12)));
        RAW_FILE_NAMES[static_cast<std::size_t>(reading)] = file;
        // The scan number is taken from the part after the last underscore: "job_03.raw" gives the
        // tail "03.raw", the digits "03" and marks scan 3. A name without an underscore is used
        // whole, and a tail that has no dot and is not "0m" marks nothing.
        std::size_t us = file.rfind('_');
        std::string tail = us == std::string::npos ? file : file.substr(us + 1);
        if (begins(tail, "0m")) {
          // A merged file does not say which scans it was made from, so all are marked as used.
          // SCAN_0M also keeps the number of "Reading file" lines from being taken as the number
          // of scans.
          SCAN_USED.fill(true);
          SCAN_0M = true;
        } else if (tail.find('.') != std::string::npos) {
          std::string digits = tail.substr(0, tail.find('.'));
          int n = 0;
          bool got = int_in(digits, n);
          if (!got) {
            WRITE_INFO("");
            WRITE_INFO("  !! Problem detecting scan numor from " + file + " file name !!");
            // A second try without the last character: "03a" cannot be read but "03" gives scan 3.
            // The message above is printed even if this try succeeds.
            got = !digits.empty() && int_in(digits.substr(0, digits.size() - 1), n);
          }
          // The number becomes an index of SCAN_USED, so one outside 1 to 50 is told and dropped.
          if (got && (n < 1 || n > MAX_DATA_SCANS))
            refuse(refused_scans, "scan number " + std::to_string(n) + " outside 1 to 50 is not kept");
          else if (got)
            SCAN_USED[static_cast<std::size_t>(n)] = true;
        }
      }
    }
    // The heading of the fraction table, found by its phrase: a heading
    // whose words were changed (a sign pasted into "N(1)") would drop the
    // fractions without a word, so it is refused with its line.
    static constexpr std::string_view fraction_heading = "Cycle N(1) Rint(1) N(all) Rint(all) Twin fractions";
    if (tw && begins(L, "Cycle") && contains(one_blank, "Twin fractions") && !contains(one_blank, fraction_heading)) {
      // The listing is refused as a whole, and the break keeps the test below from reading a table
      // whose columns are in doubt.
      bad_value(name, line_no, "Twin fractions",
                "the heading of the fraction table does not read as \"" + std::string(fraction_heading) + "\"");
      bad = true;
      break;
    }
    if (tw && contains(one_blank, fraction_heading) && li + 20 < lines.size()) {
      std::array<float, 5 + MAX_TWIN_FRACTIONS> v{};
      // The row read is the one 20 lines below the heading; a heading nearer to the end is passed
      // over and the fractions stay marked as absent.
      const int nf = std::min(twin_count, MAX_TWIN_FRACTIONS);
      if (twin_count > MAX_TWIN_FRACTIONS)
        refuse(refused_fractions, "more than 10 twin fractions; the further fractions are not kept");
      // A row starts with the five columns Cycle, N(1), Rint(1), N(all) and Rint(all), and the
      // fractions follow. For two components seven numbers are read, and v[5] and v[6] become
      // fractions 1 and 2.
      if (fmt::read_list(lines[li + 20], {std::span<float>(v.data(), static_cast<std::size_t>(5 + nf))}) != fmt::read_ok) {
        bad_number(name, line_no + 20, "Twin fractions");
        bad = true;
      } else {
        for (int j = 1; j <= nf; ++j) fraction[static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(4 + j)];
      }
    }
    if (hklf4) SCAN_USED.fill(true);
    if (hklf4 && contains(L, "observations and") && contains(L, "Rint =") && contains(L, "for all")) {
      // "Rint = 0.0456 for all 1234 observations and" gives 0.0456 and 1234. The line for I >
      // 3sigma(I) has the same form but another ending, and is taken by the next test.
      ratio(between(L, "Rint =", "for all"), ABS_RINT, "Rint");
      inum(between(L, "for all", "observations and"), ABS_N_OBS, "observations");
    }
    if (hklf4 && contains(L, "observations with I > 3sigma(I)") && contains(L, "Rint =") && contains(L, "for all")) {
      ratio(between(L, "Rint =", "for all"), ABS_RINT_3S, "Rint");
      inum(between(L, "for all", "observations with"), ABS_N_OBS_3S, "observations");
    }
    if (same) {
      if (contains(L, "wR2(int) =") && contains(L, "(selected reflections only, before parameter refinement)"))
        ratio(between(L, "wR2(int) =", "(selected reflections only, before"), ABS_WR2_BEFORE, "wR2(int)");
      if (contains(L, "wR2(int) =") && contains(L, "(selected reflections only, after parameter refinement)"))
        ratio(between(L, "wR2(int) =", "(selected reflections only, after"), ABS_WR2_AFTER, "wR2(int)");
      // The first line with these words holds the counts before rejection. The later line about
      // the |I-<I>|/su test contains the same words, so `initial_done` and the order of the two
      // branches are what tell them apart.
      if (!initial_done && contains(L, "total and") && contains(L, "unique reflections")) {
        initial_done = true;
        inum(before(L, "total and"), ABS_TOTAL_INITIAL, "total and");
        inum(between(L, "total and", "unique reflections"), ABS_UNIQUE_INITIAL, "unique reflections");
      } else if (contains(L, "total and") && contains(L, "unique reflections left after |I-<I>|/su test")) {
        if (inum(before(L, "total and"), ABS_TOTAL_AFTER, "total and") &&
            inum(between(L, "total and", "unique reflections left"), ABS_UNIQUE_AFTER, "unique reflections")) {
          // The rejected part is a fraction of the initial count: 10000 before and 9800 after give
          // 0.02, which the summary prints as 2.00 per cent. An initial count of zero gives 0
          // instead of a division by zero. Both counts must have been read, hence the condition
          // around this.
          ABS_REJECTED_TOTAL = ABS_TOTAL_INITIAL != 0
                                   ? static_cast<float>(ABS_TOTAL_INITIAL - ABS_TOTAL_AFTER) / static_cast<float>(ABS_TOTAL_INITIAL)
                                   : 0.0f;
          ABS_REJECTED_UNIQUE = ABS_UNIQUE_INITIAL != 0 ? static_cast<float>(ABS_UNIQUE_INITIAL - ABS_UNIQUE_AFTER) /
                                                              static_cast<float>(ABS_UNIQUE_INITIAL)
                                                        : 0.0f;
        }
      }
      if (contains(L, "Estimated minimum and maximum transmission:")) transmission(L);
      if (contains(L, "Overloads replaced by fast scan measurements"))
        inum(before(L, "Overloads replaced by fast scan measurements"), ABS_N_REPLACED, "Overloads replaced");
      if (contains(L, "Additional spherical absorption correction applied with mu*r =")) num(after(L, "="), ABS_MU_R, "mu*r");
    }
    // A TWINABS HKLF 4 job takes its count from a line that names a "4.hkl" file; the other jobs
    // take it from any line with the phrase, where a later line replaces the count of an earlier
    // one.
    if (hklf4 && (contains(L, "_4.hkl") || contains(L, "4.hkl")) && contains(L, "Corrected reflections written to file"))
      inum(before(L, "Corrected reflections written to file"), ABS_N_CORRECTED, "Corrected reflections");
    else if (!hklf4 && contains(L, "Corrected reflections written to file"))
      inum(before(L, "Corrected reflections written to file"), ABS_N_CORRECTED, "Corrected reflections");
    if (tw && begins(L, "Minimum and maximum apparent transmission:")) {
      ++transmission_lines;
      // The phrase can occur more than once in a TWINABS listing: the first occurrence is used for
      // HKLF 4 and the second for HKLF 5. The counter has to go up on each occurrence, before this
      // choice.
      if (transmission_lines == (TWIN_HKLF4 ? 1 : 2)) {
        ABS_TRANSMISSION_LINE = line;
        transmission(L);
      }
    }
    // The block for `same` reads this value for the other jobs; this line does so for TWINABS HKLF
    // 4, for which that block is skipped.
    if (tw && !same && contains(L, "Additional spherical absorption correction applied with mu*r ="))
      num(after(L, "="), ABS_MU_R, "mu*r");
    if (!tw && begins(L, "Estimated minimum and maximum transmission:")) ABS_TRANSMISSION_LINE = line;
  }
  if (bad) {
    // The return comes before the summary and before CRYSTAL_SYSTEM and CIF_HM_SYMBOL are touched.
    // Those two are not among the kept states, so they must not be changed ahead of this point.
    kept.restore();
    ABS_FILE_REFUSED = true;
    return;
  }
  // For a merged file the count is left alone here; READ_LS_FILES sets it from the integration
  // listings in that case.
  if (!SCAN_0M) SCAN_COUNT = reading;

  // The summary.
  const std::string b5(5, ' ');
  const std::string absent = "absent from the listing";
  WRITE_INFO("");
  WRITE_INFO((tw ? "  . TWINABS output file: " : "  . SADABS output file: ") + ABS_FILE_NAME.tstr());
  // SCAN_COUNT need not come from this listing when SCAN_0M is set, so it is limited to the size
  // of the array before it is used as an index.
  for (int i = 1; i <= std::min(SCAN_COUNT, MAX_DATA_SCANS); ++i)
    WRITE_INFO(b5 + ". input .raw file                : " + RAW_FILE_NAMES[static_cast<std::size_t>(i)].tstr());
  WRITE_INFO(b5 + ". Point group                           : " + ABS_POINT_GROUP.tstr());
  if (twin_count != 1) {
    WRITE_INFO(b5 + ". Number of twin components             : " + I(twin_count, 2));
    for (int i = 1; i <= domain_count; ++i) {
      const auto di = static_cast<std::size_t>(i);
      WRITE_INFO(b5 + ". Involving domain #" + I(i, 1) + " only .....................");
      WRITE_INFO(b5 + "  . Number of data                      : " + I(dom_data[di], 6));
      WRITE_INFO(b5 + "  . Number of unique data               : " + I(dom_unique[di], 6));
      WRITE_INFO(b5 + "  . mean I/sig                          : " + F(dom_isig[di], 6, 2));
    }
    // A listing without the fraction table gives no fraction.
    for (int j = 1; j <= std::min(twin_count, MAX_TWIN_FRACTIONS); ++j) {
      const float f = fraction[static_cast<std::size_t>(j)];
      WRITE_INFO(b5 + ". Twin fraction of component #" + I(j, 1) + "         : " + (f < 0.0f ? absent : F(f, 8, 4)));
    }
  }
  // The point group into the space-group symbol; a listing that names none
  // leaves the group held.
  ABS_POINT_GROUP = brtl::adjustl(ABS_POINT_GROUP.view());
  const std::string pg = ABS_POINT_GROUP.tstr();
  if (pg != "?" && !pg.empty()) {
    if (listing_trigonal_three(pg)) CRYSTAL_SYSTEM = "trigonal";
    // A point group that makes no group with the cell's lattice (a data set
    // of an R cell scaled in 2/m) leaves the group held, with a word:
    // import.cif held 'R2/m', which no reader takes.
    const std::string lat(CIF_HM_SYMBOL.view().substr(0, 1));
    // The lattice letter is the first character of the symbol now held. With "P21/c" held and the
    // point group "2/m" the candidate is "P2/m", which replaces it; an empty candidate changes
    // nothing.
    if (const std::string symbol = listing_symbol(lat, pg); !symbol.empty()) {
      BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE group;
      // The candidate is tried on a local group whose contents are not used afterwards: what
      // matters is the returned text, which is empty when the symbol names a group. CIF_HM_SYMBOL
      // is thus replaced only by a symbol that has passed.
      if (const std::string why = BRTL_Crystallographic_Symmetry::Set_SpaceGroup_Aside(symbol, group); why.empty()) {
        CIF_HM_SYMBOL = symbol;
      } else {
        WRITE_INFO("");
        WRITE_INFO("  !! " + ABS_FILE_NAME.tstr() + ", line " + std::to_string(point_group_line) + ": point group " + pg +
                   " makes no space group with the lattice " + lat + " of the cell (" + why + "); the space group stays " +
                   CIF_HM_SYMBOL.tstr() + " !!");
        WRITE_INFO("");
      }
    }
  }
  // Both branches of the summary print transmissions through this, so a listing without them shows
  // the absent text and not old numbers.
  auto t_text = [&](float v) { return transmission_read ? F(v, 8, 4) : absent; };
  auto mu_lines = [&] {
    if (ABS_MU_R > 0.0f) {
      WRITE_INFO(b5 + "  . Additionnal spherical absorption correction");
      WRITE_INFO(b5 + "    with mu*R of equivalent sphere      : " + F(ABS_MU_R, 8, 4));
    }
  };
  if (!tw) {
    WRITE_INFO(b5 + ". Initial reflections : ");
    WRITE_INFO(b5 + "  . Total                               : " + I(ABS_TOTAL_INITIAL, 8));
    WRITE_INFO(b5 + "  . Unique                              : " + I(ABS_UNIQUE_INITIAL, 8));
    // The final wR2 is shown together with the initial one; a listing that gave no initial value
    // leaves the pair out unless an earlier one is still held.
    if (ABS_WR2_BEFORE > 0.0f) {
      WRITE_INFO(b5 + ". wR2(int) parameter refinement : ");
      WRITE_INFO(b5 + "  . initial                             : " + F(ABS_WR2_BEFORE, 8, 4));
      WRITE_INFO(b5 + "  . final                               : " + F(ABS_WR2_AFTER, 8, 4));
    }
    WRITE_INFO(b5 + ". Reflections after outlier rejection   : ");
    WRITE_INFO(b5 + "  . Total                               : " + I(ABS_TOTAL_AFTER, 8));
    WRITE_INFO(b5 + "  . Percent rejected (%)                : " + F(100.0 * ABS_REJECTED_TOTAL, 8, 2));
    WRITE_INFO(b5 + "  . Unique                              : " + I(ABS_UNIQUE_AFTER, 8));
    WRITE_INFO(b5 + "  . Percent rejected (%)                : " + F(100.0 * ABS_REJECTED_UNIQUE, 8, 2));
    WRITE_INFO(b5 + ". HKL transmission data : ");
    // Zero stands for a count that was not found and is printed as "?".
    if (ABS_N_CORRECTED != 0)
      WRITE_INFO(b5 + "  . Number of corrected reflections     : " + I(ABS_N_CORRECTED, 8));
    else
      WRITE_INFO(b5 + "  . Number of corrected reflections     : ?");
    WRITE_INFO(b5 + "  . Number of replaced reflections      : " + I(ABS_N_REPLACED, 8));
    if (ABS_N_REPLACED == 0) WRITE_INFO(b5 + "  ... No fast scan measurement ?");
    WRITE_INFO(b5 + "  . Estimated minimum transmission      : " + t_text(ABS_T_MIN));
    WRITE_INFO(b5 + "  . Estimated maximum transmission      : " + t_text(ABS_T_MAX));
    // 0.60 and 0.75 give 0.8000. The minimum has been checked not to exceed the maximum, so the
    // ratio is at most 1; a maximum of zero would be a division by zero and gives the absent text.
    WRITE_INFO(b5 + "  . Ratio of Min/Max transmission       : " +
               (transmission_read && ABS_T_MAX > 0.0f ? F(ABS_T_MIN / ABS_T_MAX, 8, 4) : absent));
    mu_lines();
  } else {
    const std::string b3(3, ' ');
    if (TWIN_HKLF4) {
      WRITE_INFO(b3 + "  . Number of observations                : " + I(ABS_N_OBS, 8));
      WRITE_INFO(b3 + "  . Number of observations (> 3s)         : " + I(ABS_N_OBS_3S, 8));
      WRITE_INFO(b3 + "  . Rint                                  : " + F(ABS_RINT, 8, 4));
      WRITE_INFO(b3 + "  . Rint (for I_obs > 3s)                 : " + F(ABS_RINT_3S, 8, 4));
      WRITE_INFO(b3 + "  . HKLF4 file : ");
    } else {
      WRITE_INFO(b3 + "  . HKLF5 file : ");
    }
    WRITE_INFO(b5 + "  . Number of corrected reflections     : " + I(ABS_N_CORRECTED, 8));
    WRITE_INFO(b5 + "  . Minimum apparent transmission       : " + t_text(ABS_T_MIN));
    WRITE_INFO(b5 + "  . Maximum apparent transmission       : " + t_text(ABS_T_MAX));
    mu_lines();
  }
}

// ---------------------------------------------------------------------------
// The integration listings.

namespace {

// Scans below 10 get a leading zero: "job" with 3 gives "job_03._ls" and with 12 "job_12._ls".
// Both the search for the listings and the reading use this, so the two agree on the names.
std::string scan_listing(const std::string& stem, int n) {
  return n < 10 ? stem + "_0" + std::to_string(n) + "._ls" : stem + "_" + std::to_string(n) + "._ls";
}

}  // namespace

// Counts the integration listings of the data set and reads frame counts, the shutterless mark and
// spot sizes from those whose scan is used. Run READ_SADABS_FILE first if its choice of scans is
// to count: its SCAN_USED flags decide here which listings are opened. The results are cleared
// before the name is checked, so a return without a P4P name leaves zeros and not old values.
void READ_LS_FILES() {
  LS_FILE_REFUSED = false;
  LS_COUNT = 0;
  SCAN_CUMULAT.fill(0.0f);
  SCAN_RANGE.fill(0.0f);
  SCAN_NFRAMES.fill(0);
  SHUTTERLESS = false;
  std::string stem;
  if (!data_set_stem(P4P_FILE_NAME.view(), stem)) return;
  for (int n = 1; n <= MAX_DATA_SCANS; ++n) {
    bool exists = false;
    TEST_FILE_EXIST(scan_listing(stem, n), exists, "no_out");
    // The search ends at the first gap: with listings 01, 02 and 04 on disk LS_COUNT is 2 and the
    // last one is not read.
    if (!exists) break;
    LS_COUNT = n;
  }
  if (LS_COUNT == 0) {
    WRITE_INFO("");
    WRITE_INFO("    !! No " + stem + "_*._ls file in the current folder : Scan features will not be extracted !!");
  }
  // In these cases the number of listings replaces the count held; otherwise the number of
  // "Reading file" lines set by READ_SADABS_FILE stays.
  if (brtl::len_trim(RAW_FILE_NAME.view()) > 0 || TWINABS_MODE || SCAN_0M) SCAN_COUNT = LS_COUNT;
  if (TWINABS_MODE) SCAN_USED.fill(true);
  if (LS_COUNT > 0) {
    WRITE_INFO("");
    WRITE_INFO("  . LS files: ");
    bool refused = false;
    for (int i = 1; i <= LS_COUNT; ++i) {
      // LS_COUNT is at most 50, so the index is in range. Skipped scans keep the frame count 0
      // unless a quoted list in another listing fills them.
      if (!SCAN_USED[static_cast<std::size_t>(i)]) continue;
      LS_FILE_NAME = scan_listing(stem, i);
      std::vector<std::string> lines;
      if (!read_lines(LS_FILE_NAME.tstr(), lines)) continue;
      WRITE_INFO("     . " + LS_FILE_NAME.tstr());
      int line_no = 0;
      for (const std::string& raw : lines) {
        ++line_no;
        const std::string line = brtl::adjustl(raw);
        if (contains(line, "/NFRAMES=\"")) {
          // The quoted form holds the counts of several scans: "/NFRAMES="600,300"" becomes "600
          // 300". The first and the last quote of the line are used; with just one the two
          // positions are equal and the list is empty.
          std::size_t q1 = line.find('"'), q2 = line.rfind('"');
          std::string list = q2 > q1 ? line.substr(q1 + 1, q2 - q1 - 1) : std::string();
          std::replace(list.begin(), list.end(), ',', ' ');
          int nw = COUNT_WORDS(list);
          if (nw > MAX_DATA_SCANS) {
            refuse_once(refused, LS_FILE_NAME.view(), "more than 50 frame counts; the further counts are not kept");
            nw = MAX_DATA_SCANS;
          }
          // The counts are read into a local array and all checked before SCAN_NFRAMES changes, so
          // a list with one bad count stores none. The `continue` goes on with the next line of
          // the same listing.
          std::array<int, MAX_DATA_SCANS> v{};
          if (nw > 0 && fmt::read_list(list, {std::span<int>(v.data(), static_cast<std::size_t>(nw))}) != fmt::read_ok) {
            bad_number(LS_FILE_NAME.view(), line_no, "/NFRAMES");
            LS_FILE_REFUSED = true;
            continue;
          }
          bool counts_ok = true;
          for (int j = 0; j < nw && counts_ok; ++j)
            counts_ok = in_range(LS_FILE_NAME.view(), line_no, "/NFRAMES", v[static_cast<std::size_t>(j)], 0, max_frames);
          if (!counts_ok) {
            LS_FILE_REFUSED = true;
            continue;
          }
          // A quoted list is stored from scan 1 upwards, whichever listing it stands in: "600 300"
          // sets scans 1 and 2. The unquoted form below sets the scan of the listing being read.
          for (int j = 0; j < nw; ++j) SCAN_NFRAMES[static_cast<std::size_t>(j + 1)] = v[static_cast<std::size_t>(j)];
        } else if (contains(line, "/NFRAMES")) {
          std::string rest(after(line, "/NFRAMES"));
          std::size_t e = rest.find('='), s = rest.find('/');
          if (e != std::string::npos) {
            // The number stands between "=" and the next "/": for "=600 /X" the "=" is at 0 and
            // the "/" at 5, so four characters from 1 give "600 ". With no "/" or one ahead of the
            // "=", the text runs to the end of the line.
            std::string t = rest.substr(e + 1, s == std::string::npos || s < e ? std::string::npos : s - e - 1);
            int n = 0;
            if (fmt::read_list(t, {n}) != fmt::read_ok) {
              bad_number(LS_FILE_NAME.view(), line_no, "/NFRAMES");
              LS_FILE_REFUSED = true;
              continue;
            }
            if (!in_range(LS_FILE_NAME.view(), line_no, "/NFRAMES", n, 0, max_frames)) {
              LS_FILE_REFUSED = true;
              continue;
            }
            SCAN_NFRAMES[static_cast<std::size_t>(i)] = n;
          }
        } else if (begins(line, "Shutterless data:")) {
          SHUTTERLESS = true;
        } else if (begins(line, "Old XYZ spot size:")) {
          // The initial sizes are taken while the first still reads "?", so those of the first
          // listing stay. The refined sizes below are overwritten by each listing, so the last one
          // counts. Both labels are 18 characters long.
          if (SPOT_SIZE_INITIAL[0].view() == "?" || brtl::trim(SPOT_SIZE_INITIAL[0].view()) == "?")
            fmt::read_list(line.substr(18), {SPOT_SIZE_INITIAL[0], SPOT_SIZE_INITIAL[1], SPOT_SIZE_INITIAL[2]});
        } else if (begins(line, "New XYZ spot size:")) {
          fmt::read_list(line.substr(18), {SPOT_SIZE_REFINED[0], SPOT_SIZE_REFINED[1], SPOT_SIZE_REFINED[2]});
        }
      }
    }
    if (Expert_mode) {
      WRITE_INFO("");
      WRITE_INFO("  . XYZ spot size: ");
      WRITE_INFO(brtl::trim_right("     . initial values:   " + SPOT_SIZE_INITIAL[0].str() +
                                  SPOT_SIZE_INITIAL[1].str() + SPOT_SIZE_INITIAL[2].str()));
      WRITE_INFO(brtl::trim_right("     . refined values:   " + SPOT_SIZE_REFINED[0].str() +
                                  SPOT_SIZE_REFINED[1].str() + SPOT_SIZE_REFINED[2].str()));
    }
  }
  WRITE_INFO("");
  if (LS_COUNT > 0) {
    WRITE_INFO("  . Incident X-ray radiation: " + CIF_PARAMETER.RADIATION_type.tstr() + " (" +
               std::string(brtl::trim(CIF_PARAMETER.RADIATION_wavelength.view())) + " A)");
    WRITE_INFO("");
    WRITE_INFO("  . Number of scans: " + I(SCAN_COUNT, 2) + (SHUTTERLESS ? " (Shutterless data)" : ""));
  }
}

// Copies the global statistics of a merged data set to the output; the numbers are echoed as text
// and not stored. It acts only when the P4P name ends in "_0M.P4P", and falls back to the listing
// of the first scan if there is no merged one.
void READ_0M_LS_FILE() {
  std::string stem;
  bool merged = false;
  if (!data_set_stem(P4P_FILE_NAME.view(), stem, &merged) || !merged) return;
  bool exists = false;
  std::string name = stem + "_0m._ls";
  TEST_FILE_EXIST(name, exists, "no_out");
  if (!exists) {
    name = stem + "_01._ls";
    TEST_FILE_EXIST(name, exists, "no_out");
    if (!exists) return;
  }
  // This replaces the name that READ_LS_FILES left here, so the name of the last scan listing must
  // be used before this call if it is needed.
  LS_FILE_NAME = name;
  static constexpr std::string_view stats[] = {
      "Spots with topped/rescanned pixels:", "Total topped/rescanned pixels:", "Total spots predicted:",
      "Spots with absolute HKL > 511:", "Spots outside resolution limit:", "Spots outside active detector area:",
      "Outside frame limits:", "Spots exceeding frame queue size:", "Collisions(same XY, adjacent frame):",
      "Spots exceeding dynamic range:", "Spots with too many spot components:", "Spots with large Lorentz factor:",
      "Spots with too much missing I:", "Spots with too few BG pixels:", "Spots below I/sigma threshold:",
      "Spots left in Write-Behind Cache:", "Spots with unwanted components:", "Total unwanted components:",
      "Good spots written:", "Total spot components written:", "Twin overlaps integrated:",
      "Partial, strong, full overlaps:", "Full overlaps collapsed to singlet:", "Singlets (used in stats below):",
      "Twin overlaps written:", "Average Intensity:", "Average I/sigma:", "% over \"strong\" threshold:",
      "% less than 2 sigma:", "% which spanned more than 1 frame:"};
  // These are looked for apart from the list above, as they belong to the section on spot shape.
  // Two phrases stand in both spellings, with a capital and with a small first letter.
  static constexpr std::string_view shape[] = {
      "Number of spots read:", "LS-fit intensities scaled:", "Full overlaps included in above:",
      "Rejected due to poor spot shape:", "rejected due to poor spot shape:", "Unwritable (I, sigma too large):",
      "unwritable (I, sigma too large):", "Number written:"};
  WRITE_INFO("");
  WRITE_INFO("  . Global Integration Statistics for all runs (extracted from " + name + ")");
  WRITE_INFO("");
  std::vector<std::string> lines;
  read_lines(name, lines);
  bool starred = false;
  for (const std::string& raw : lines) {
    const std::string line = brtl::adjustl(raw);
    const std::string t(brtl::trim_right(line));
    bool echo = false;
    for (std::string_view s : stats)
      if (contains(line, s)) echo = true;
    if (echo) {
      WRITE_INFO("     . " + t);
      // One line ending in a star is enough to have the footnote on excluded spots printed after
      // the loop.
      if (!t.empty() && t.back() == '*') starred = true;
      if (contains(line, "% which spanned more than 1 frame:")) WRITE_INFO("");
      // Without this a line that matches both lists would be printed twice.
      continue;
    }
    if (contains(line, "Global Sums for Filtering Based on Spot Shape")) {
      WRITE_INFO("");
      WRITE_INFO("     . " + t);
      continue;
    }
    for (std::string_view s : shape)
      if (contains(line, s)) echo = true;
    if (echo) WRITE_INFO("     . " + t);
  }
  if (starred) {
    WRITE_INFO("");
    WRITE_INFO("       * : excluded from output");
  }
  WRITE_INFO("");
}

// ---------------------------------------------------------------------------
// Reflections of the data set.

std::vector<std::string> cif_section_lines(std::string_view title) {
  // Makes a box 80 characters wide with the title centred, and a blank line on either side. "END
  // OF CIF FILE" has 15 characters, so `a` is 32, 31 blanks go in front and the title starts in
  // column 33.
  const std::string dash = "#" + std::string(78, '-') + "#";
  const std::string t(brtl::trim_right(title));
  // The length is limited to 78 before the subtraction because the numbers are unsigned: a longer
  // title would wrap round to a huge count of blanks. Such a title is cut to 78 characters below.
  const std::size_t a = (80 - std::min<std::size_t>(t.size(), 78)) / 2;
  std::string inner = std::string(a > 0 ? a - 1 : 0, ' ') + t;
  inner = std::string(brtl::trim_right(inner)).substr(0, 78);
  return {"", dash, "#" + inner + std::string(78 - inner.size(), ' ') + "#", dash, " "};
}

bool append_import_cif_reflections(const std::vector<std::string>& banner, bool with_cosines,
                                   const std::vector<ImportReflection>& refl) {
  // The whole end of the file is built in memory first, so the same lines serve both ways of
  // writing below. The caller must have checked the reflections, as values are formatted here
  // without a test.
  std::vector<std::string> tail(banner.begin(), banner.end());
  tail.emplace_back("loop_");
  for (const char* item : {"_refln_index_h", "_refln_index_k", "_refln_index_l", "_refln_F_squared_meas",
                           "_refln_F_squared_sigma", "_refln_scale_group_code"})
    tail.emplace_back(item);
  // The order of the names has to match the order of the values in each row: six values per
  // reflection, and with cosines six more on a second line. A CIF loop may break a row over lines,
  // so the pair still counts as one row.
  if (with_cosines)
    for (const char* item : {"_refln_nonius_incident_cos_astar", "_refln_nonius_incident_cos_bstar",
                             "_refln_nonius_incident_cos_cstar", "_refln_nonius_diffracted_cos_astar",
                             "_refln_nonius_diffracted_cos_bstar", "_refln_nonius_diffracted_cos_cstar"})
      tail.emplace_back(item);
  tail.reserve(tail.size() + refl.size() * (with_cosines ? 2 : 1) + 8);
  for (const ImportReflection& r : refl) {
    tail.push_back(fmt::format_line("(I4,2I5,2F9.2,I5)", {r.h, r.k, r.l, r.F2, r.sigma, r.code}));
    if (with_cosines) {
      const auto& c = r.cosines;
      tail.push_back(fmt::format_line("(F8.5,5(1X,F8.5))", {c[0], c[1], c[2], c[3], c[4], c[5]}));
    }
  }
  // The closing banner belongs to this step, so nothing is expected to be added to import.cif
  // after the reflections.
  for (const auto& l : cif_section_lines("END OF CIF FILE")) tail.push_back(l);
  // The import CIF this run has begun is still held whole: its reflections
  // are written with it, and the finished file takes the old one's place
  // (a failure or a stop leaves the old file as it was).
  if (CIF_OUTPUT_HOLDS("import.cif")) {
    // A failure here returns false and does not go on to the append below, which would put a loop
    // behind a file that lacks its beginning.
    if (CLOSE_CIF_OUTPUT_WITH(tail)) return true;
    WRITE_INFO("");
    WRITE_INFO("  !! import.cif could not be written completely !!");
    WRITE_INFO("");
    return false;
  }
  // Used when this run does not hold import.cif: the lines go behind what is on disk. Binary mode
  // keeps each line end a single newline on every platform.
  brtl::units::OutputFile out(resolve_file_name("import.cif"), std::ios::app | std::ios::binary);
  if (!out) {
    WRITE_INFO("");
    WRITE_INFO("  !! import.cif cannot be opened: the reflections are not written !!");
    WRITE_INFO("");
    return false;
  }
  for (const auto& l : tail) out << l << '\n';
  // Closed (put in place) before it is announced.
  if (!out.close()) {
    WRITE_INFO("");
    WRITE_INFO("  !! import.cif could not be written completely !!");
    WRITE_INFO("");
    return false;
  }
  return true;
}

// Callers count on this not coming back: READ_SHELX_HKL goes on to use the position or the file
// that was just found missing.
void STOP_MISSING_HKL_FILE(std::string_view file_name) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + std::string(brtl::trim_right(file_name)) + " does not exist." + " Program is stopped !!");
  WRITE_INFO("");
  brtl::stop(1);
}

namespace {

// One SHELX reflection line read with a format; false when it does not fit.
bool read_hkl_line(const std::string& line, std::string_view format, ImportReflection& r) {
  // The record is cleared first so that nothing of an earlier line remains in it. The format must
  // provide for all twelve values in this order, from the indices to the cosines.
  r = ImportReflection{};
  auto& c = r.cosines;
  return fmt::read(line, format, {r.h, r.k, r.l, r.F2, r.sigma, r.code, c[0], c[1], c[2], c[3], c[4], c[5]}) ==
         fmt::read_ok;
}

// What keeps a reflection of a SHELX file out of the import.cif loop: an F2
// or sigma that is no finite number or does not fit the loop's F9.2 columns,
// a direction cosine (when they are written) outside -1 to 1.
const char* import_reflection_fault(const ImportReflection& r, bool with_cosines) {
  // The two limits are the widest numbers of nine characters with two decimals, "-99999.99" and
  // "999999.99". The finite test refuses infinities and values that are not numbers.
  auto fits = [](float v) { return std::isfinite(v) && v >= -99999.99f && v <= 999999.99f; };
  if (!fits(r.F2) || !fits(r.sigma)) return "F2 or sigma is not a finite number within the loop's columns";
  // The cosines are judged only when the loop will carry them. The test is written as "not within"
  // because a value that is not a number fails both comparisons and is refused this way.
  if (with_cosines)
    for (float c : r.cosines)
      if (!(c >= -1.0f && c <= 1.0f)) return "a direction cosine is not between -1 and 1";
  return nullptr;
}

// A reflection line of fixed columns holding a tab: told with its file and
// line, and no reflection is written.
bool tab_refused(const std::string& file, std::size_t index, const std::string& line) {
  // A tab takes one character but stands for several columns, so the fields after it would be read
  // from the wrong places. An empty answer means that there is none.
  const std::string_view w = brtl::bounds::column_tab(line);
  if (w.empty()) return false;
  WRITE_INFO("");
  WRITE_INFO("  !! " + brtl::bounds::tab_refusal(file, static_cast<long long>(index) + 1, w) +
             "; no reflection is written !!");
  WRITE_INFO("");
  return true;
}

void wrong_format() {
  WRITE_INFO("");
  WRITE_INFO("  ! Error reading .hkl file. Wrong format " + HKL_FORMAT.tstr() + " ?");
  WRITE_INFO("");
}

}  // namespace

// Decodes one line of fixed columns: three indices of 4, then F2 and sigma in 16, the batch code
// in 4 and six cosines of 8, together 80. An empty text means success. `not_a_number` separates
// unreadable fields, which READ_RAW_FILE reports in the common words for bad numbers, from the
// other faults, whose text it prints.
std::string diffrac::raw_reflection_fault(std::string_view line, ImportReflection& r, bool* not_a_number) {
  r = ImportReflection{};
  if (not_a_number) *not_a_number = false;
  // Cutting and filling to exactly 80 characters makes every `substr` below valid, however short
  // the line is.
  const std::string text = brtl::pad(std::string(line.substr(0, std::min<std::size_t>(line.size(), 80))), 80);
  // A tab or a carriage return after the last field is no value.
  auto blank = [&](std::size_t from, std::size_t n) {
    // A search that finds nothing returns the largest possible position, which lies past the field
    // and so counts as blank too.
    return text.find_first_not_of(" \t\r", from) >= from + n;
  };
  auto columns = [](std::size_t from, std::size_t n) {
    // Positions count from 0 in the code and from 1 in messages: the second index, from 4 with
    // length 4, is told as "columns 5-8".
    return "columns " + std::to_string(from + 1) + "-" + std::to_string(from + n);
  };
  auto no_number = [&](const char* what) {
    if (not_a_number) *not_a_number = true;
    return std::string(what);
  };
  // Blank index fields are looked for before the formatted read, so that each can be named by its
  // columns.
  for (std::size_t i = 0; i < 12; i += 4)
    if (blank(i, 4)) return "the index field (" + columns(i, 4) + ") is blank";
  if (fmt::read(text.substr(0, 12), "(3I4)", {r.h, r.k, r.l}) != fmt::read_ok)
    return no_number("an index (columns 1-12) is not a whole number");
  // F2 and sigma: two numbers, and nothing more, within their columns.
  std::array<float, 3> f{};
  int got = 0;
  // Three places are offered for two numbers. Exactly two numbers end the text early, giving
  // `read_eof` with `got` at 2; a full read means that a third number stands there, and one number
  // leaves `got` at 1. Both of these are refused.
  const int st = fmt::read_list(text.substr(12, 16), {std::span<float>(f)}, &got);
  if (st != fmt::read_eof && st != fmt::read_ok) return no_number("F2 or sigma (columns 13-28) is not a number");
  if (st != fmt::read_eof || got != 2) return "columns 13-28 do not hold the two numbers F2 and sigma";
  r.F2 = f[0];
  r.sigma = f[1];
  // A line that goes on after its code holds the six cosines.
  if (!blank(32, 48)) {
    if (blank(28, 4)) return "the batch code field (" + columns(28, 4) + ") is blank";
    for (std::size_t c = 32; c < 80; c += 8)
      if (blank(c, 8)) return "the direction cosine field (" + columns(c, 8) + ") is blank";
  }
  auto& c = r.cosines;
  // The text from position 28 has 52 characters, which is what one field of 4 and six of 8 take
  // up.
  if (fmt::read(text.substr(28), "(I4,6F8.5)", {r.code, c[0], c[1], c[2], c[3], c[4], c[5]}) != fmt::read_ok)
    return no_number("the batch code or a direction cosine (columns 29-80) is not a number");
  return {};
}

// The mode decides how far it goes. "cos" looks at the first line and sets HKL_FORMAT and
// HKL_DIRECTION_COSINES; "check" decodes every reflection and writes nothing; any other mode also
// adds them to import.cif. The two later steps use the format and the flag, so the "cos" call has
// to come before them.
bool READ_SHELX_HKL(std::string_view mode) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "READ_SHELX_HKL (" + std::string(brtl::trim_right(mode)) + ")");
  std::string file = HKL_FILE_NAME.tstr();
  if (file.empty()) {
    // Without a file name two are derived from the P4P name, the closer one first. "job.p4p" gives
    // "job.HKL" and then "job_0M.HKL"; a merged name falls back to the stem before "_0M". The
    // search runs on the upper-case copy, the cutting on the original.
    const std::string p4p = P4P_FILE_NAME.tstr(), u = brtl::upper(p4p);
    std::string first, second;
    std::size_t a = u.find("_0M.P4P");
    if (a != std::string::npos) {
      first = brtl::sys::name_stem(p4p) + ".HKL";
      second = p4p.substr(0, a) + ".HKL";
    } else {
      std::size_t b = u.find(".P4P");
      if (b == std::string::npos) {
        // The lines after this use `b` as a position, so they depend on the program ending here.
        STOP_MISSING_HKL_FILE(p4p + ".HKL");
      }
      first = p4p.substr(0, b + 1) + "HKL";
      second = p4p.substr(0, b) + "_0M.HKL";
    }
    bool exists = false;
    TEST_FILE_EXIST(first, exists, "no_out");
    if (exists) {
      file = first;
    } else {
      TEST_FILE_EXIST(second, exists, "no_out");
      // Once past this line `file` names a file that was found to exist.
      if (!exists) STOP_MISSING_HKL_FILE(second);
      file = second;
    }
  }
  const bool cos_mode = mode.substr(0, 3) == "cos";
  if (cos_mode) WRITE_INFO("  . HKL file: " + file);
  std::vector<std::string> lines;
  const bool opened = read_lines(file, lines);
  if (cos_mode) {
    HKL_DIRECTION_COSINES = false;
    // A format of indices, F2 and sigma alone has no place for the code and the cosines that
    // `read_hkl_line` asks for, so it is exchanged for the longer one. A format that starts
    // otherwise is kept.
    if (HKL_FORMAT.view().substr(0, 11) == "(3I4,2F8.2)") HKL_FORMAT = HKL_COS_FORMAT.view();
    ImportReflection r;
    // The order matters: `lines[0]` is touched only when there is a line.
    if (!opened || lines.empty() || !read_hkl_line(lines[0], HKL_FORMAT.tstr(), r)) {
      wrong_format();
      brtl::stop(1);
    }
    for (float c : r.cosines)
      if (c >= 0.000001f) HKL_DIRECTION_COSINES = true;
    return true;
  }
  // The reflections are all decoded before import.cif is touched.
  std::vector<ImportReflection> refl;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The first blank line ends the reflections and none is skipped before it. So the number of
    // reflections is also the line number of the last one, which the message about the missing end
    // line relies on.
    if (brtl::len_trim(lines[i]) == 0) break;
    if (tab_refused(file, i, lines[i])) return false;
    ImportReflection r;
    if (!read_hkl_line(lines[i], HKL_FORMAT.tstr(), r)) {
      bad_number(file, static_cast<int>(i) + 1, "reflection");
      return false;
    }
    // The choice made by the "cos" call decides whether the cosines are checked, as it decides
    // below whether they are written.
    if (const char* fault = import_reflection_fault(r, HKL_DIRECTION_COSINES)) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + file + ", line " + std::to_string(i + 1) + ": " + fault + "; no reflection is written !!");
      WRITE_INFO("");
      return false;
    }
    refl.push_back(r);
  }
  // "check": every reflection read, import.cif not touched.
  if (mode.substr(0, 5) == "check") return true;
  // The file ends at its line of h = k = l = 0: one without it (cut by a
  // broken download) lost the reflections after the cut, which is said.
  if (!refl.empty() && !(refl.back().h == 0 && refl.back().k == 0 && refl.back().l == 0)) {
    WRITE_INFO("");
    WRITE_INFO("  >> " + file + ", line " + std::to_string(refl.size()) +
               ": the file ends without its end line (h = k = l = 0): it may be cut short");
    WRITE_INFO("");
  }
  // The cosines are asked first: with them the data are titled as SAINT's even in a TWINABS job.
  const char* title = HKL_DIRECTION_COSINES ? "HKL DATA from SAINT"
                      : TWINABS_MODE        ? "HKL DATA from TWINABS"
                                            : "HKL DATA from SADABS";
  return append_import_cif_reflections(cif_section_lines(title), HKL_DIRECTION_COSINES, refl);
}

// Works in stages, each of which can return false before anything is written: decode and check
// every line, check the count, scale the intensities, check the scaled values, fill the reflection
// arrays. Then mode "1" writes a SHELX file, mode "2" adds to import.cif, and any other leaves it
// at the arrays.
bool READ_RAW_FILE(std::string_view mode) {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(1, "READ_RAW_FILE (" + std::string(brtl::trim_right(mode)) + ")");
  const std::string raw = RAW_FILE_NAME.tstr();
  bool exists = false;
  TEST_FILE_EXIST(raw, exists, "out");
  if (!exists) return false;
  const char m = mode.empty() ? ' ' : mode[0];
  std::vector<std::string> lines;
  if (!read_lines(raw, lines)) return false;
  // Every line is decoded, and the count checked, before anything is written.
  std::vector<ImportReflection> refl;
  // Blank lines are skipped, so a reflection's place in `refl` is not its line; this keeps the
  // line number for messages that come after the decoding.
  std::vector<std::size_t> line_of;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = brtl::pad(lines[i], 80);
    if (brtl::len_trim(line) == 0) continue;
    if (tab_refused(raw, i, lines[i])) return false;
    ImportReflection r;
    bool not_a_number = false;
    if (const std::string fault = raw_reflection_fault(line, r, &not_a_number); !fault.empty()) {
      if (not_a_number) {
        bad_number(raw, static_cast<int>(i) + 1, "reflection");
        return false;
      }
      WRITE_INFO("");
      WRITE_INFO("  !! " + raw + ", line " + std::to_string(i + 1) + ": " + fault + "; no reflection is written !!");
      WRITE_INFO("");
      return false;
    }
    const auto& c = r.cosines;
    const std::array<float, 2> f{r.F2, r.sigma};
    // This must come before the scaling: an infinite F2 divided by 10 stays infinite, and the loop
    // that waits for the largest value to fit would not end.
    if (!std::isfinite(f[0]) || !std::isfinite(f[1])) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + raw + ", line " + std::to_string(i + 1) +
                 ": F2 or sigma is not a finite number; no reflection is written !!");
      WRITE_INFO("");
      return false;
    }
    // Direction cosines lie within -1 to 1.
    for (float x : c)
      if (!(x >= -1.0f && x <= 1.0f)) {
        WRITE_INFO("");
        WRITE_INFO("  !! " + raw + ", line " + std::to_string(i + 1) +
                   ": a direction cosine is not between -1 and 1; no reflection is written !!");
        WRITE_INFO("");
        return false;
      }
    refl.push_back(r);
    line_of.push_back(i + 1);
  }
  // The count is limited before it is turned into an int and before the arrays are enlarged for
  // it.
  if (static_cast<long long>(refl.size()) > Max_ref) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + raw + " holds " + std::to_string(refl.size()) + " reflections, more than the " +
               std::to_string(Max_ref) + " allowed (setting hkl_reflections): no reflection is written !!");
    WRITE_INFO("");
    return false;
  }
  // All reflections are divided by the same power of ten, so F2/sigma and the ratios between them
  // are kept apart from rounding. A largest F2 of 2500000 needs two divisions and becomes 25000,
  // and a sigma of 300 becomes 3.
  int divisions = 0;
  if (!refl.empty()) {
    auto largest = [&] {
      float mx = refl[0].F2;
      for (const auto& r : refl) mx = std::max(mx, r.F2);
      return mx;
    };
    // 99999.99 is the largest number that fits into eight characters with two decimals. `largest`
    // reads refl[0], hence the test for an empty list around this block.
    while (largest() > 99999.99f) {
      for (auto& r : refl) {
        r.F2 /= 10.0f;
        r.sigma /= 10.0f;
      }
      ++divisions;
    }
  }
  // F2 and sigma are written in F8.2: a value that still does not fit once
  // the largest F2 does is none of a measured intensity.
  for (std::size_t i = 0; i < refl.size(); ++i) {
    const auto& r = refl[i];
    // The scaling looked at the largest F2 alone, so a strongly negative F2 or a large sigma may
    // still be too wide: -20000.00 needs nine characters.
    if (!(r.F2 >= -9999.99f && r.F2 <= 99999.99f && r.sigma >= -9999.99f && r.sigma <= 99999.99f)) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + raw + ", line " + std::to_string(line_of[i]) +
                 ": F2 or sigma is out of scale with the other reflections; no reflection is written !!");
      WRITE_INFO("");
      return false;
    }
  }
  // The reflection arrays of the job.
  if (!h.allocated()) ALLOCATE_HKL_ARRAYS();
  // The arrays are enlarged before `n_ref` is set, so a failure does not leave a count larger than
  // the arrays. An empty file skips this and sets `n_ref` to 0.
  if (!refl.empty() && !GROW_HKL_ARRAYS(static_cast<int>(refl.size()))) return false;
  n_ref = static_cast<int>(refl.size());
  for (int i = 1; i <= n_ref; ++i) {
    const auto& r = refl[static_cast<std::size_t>(i - 1)];
    // The job's arrays count from 1 and the vector from 0. They get the scaled F2 and sigma, the
    // same values that are written below.
    h(i) = r.h;
    k(i) = r.k;
    l(i) = r.l;
    F2(i) = r.F2;
    sig_F2(i) = r.sigma;
    code(i) = r.code;
    for (int j = 1; j <= 6; ++j) cos_dir(i, j) = r.cosines[static_cast<std::size_t>(j - 1)];
  }
  if (m == '1') {
    const std::string out_name = derived_file_name(resolve_file_name(raw), "_raw.HKL");
    brtl::units::OutputFile out(out_name, std::ios::binary | std::ios::trunc);
    for (const auto& r : refl) {
      const auto& c = r.cosines;
      // The widths add up to 80 columns, 12 + 16 + 4 + 48, the same layout that
      // `raw_reflection_fault` reads.
      out << fmt::format_line("(3I4,2F8.2,I4,6F8.5)",
                              {r.h, r.k, r.l, r.F2, r.sigma, r.code, c[0], c[1], c[2], c[3], c[4], c[5]})
          << '\n';
    }
    // Closed (put in place) before it is announced.
    if (!out.close()) {
      WRITE_INFO("");
      WRITE_INFO("  !! " + out_name + " could not be written !!");
      WRITE_INFO("");
      return false;
    }
    WRITE_INFO("");
    WRITE_INFO(" >> " + out_name + " file (SHELX format) has been created.");
    // The factor is told because the file itself does not carry it: the intensities in it are then
    // no longer those of the raw file.
    if (divisions != 0) WRITE_INFO(" >> F2 and sigmas have been divided by 10**" + I(divisions, 2));
    WRITE_INFO("");
  } else if (m == '2') {
    // This box is 78 characters wide, two less than those of `cif_section_lines`: the title line
    // is made of 1 + 19 + 19 + 38 + 1.
    const std::string dash = "#" + std::string(76, '-') + "#";
    const std::string title = "#" + std::string(19, ' ') + "HKL DATA from SAINT" + std::string(38, ' ') + "#";
    // The cosines are written for every raw file, including lines that ended at their code. After
    // the range check F2 and sigma take at most eight characters, so each leaves at least one
    // blank in its nine columns.
    return append_import_cif_reflections({"", dash, title, dash, ""}, true, refl);
  }
  return true;
}

}  // namespace tessor
