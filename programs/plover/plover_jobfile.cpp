// Plover's job files: the QBF job file (structure keywords of the library
// and Plover's own keywords), CIF structures, and the SrTiO3 template.
#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "BRTL_Crystal_Metrics_thermal.h"
#include "BRTL_IO_Formats_keys.h"
#include "BRTL_IO_Formats_lines.h"
#include "BRTL_IO_Formats_structure.h"
#include "BRTL_IO_Messages.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_core.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "brtl_format.h"
#include "brtl_units.h"
#include "plover.h"
#include "kit_files.h"
#include "plover_dialogs.h"

namespace plover {

namespace FM = BRTL_IO_Formats;
using BRTL_IO_Messages::Show_Error_Message;
namespace fs = std::filesystem;

std::string exact_field(float v, int w, int d) {
  // The 2theta step of a job took two decimals in the job file and four in
  // the form: 0.005 was saved as 0.00 (a job that no longer opened), and a
  // step of 0.0033423 calculated at 0.0033, off the measured grid.
  if (std::isfinite(v)) {
    for (int k = d; k <= std::max(d, 9); ++k) {
      const std::string f = brtl::fmt::free_field(v, w, k);
      if (std::strtof(f.c_str(), nullptr) == v) return f;
    }
    std::array<char, 32> b{};
    const auto end = std::to_chars(b.data(), b.data() + b.size(), v).ptr;
    const std::string t(b.data(), end);
    return std::string(t.size() < static_cast<std::size_t>(w) ? static_cast<std::size_t>(w) - t.size() : 1, ' ') + t;
  }
  return brtl::fmt::free_field(v, w, d);
}

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim(s)); }

// The values of a keyword line: `n` items from column `col` (1-based) of
// the line, counted from the keyword's first letter.  False when a value is
// missing or cannot be read.
bool read_values(const std::string& line, std::size_t indent, std::size_t col, std::size_t width,
                 const std::vector<brtl::fmt::In>& items) {
  const std::size_t from = indent + col - 1;
  const std::string text = from < line.size() ? line.substr(from, width) : std::string();
  int nread = 0;
  const int st = brtl::fmt::read_list(text, items, &nread);
  return st == brtl::fmt::read_ok && nread == static_cast<int>(items.size());
}

// Text from column `col` on (counted from the keyword), leading blanks removed.
std::string text_from(const std::string& line, std::size_t indent, std::size_t col, std::size_t width) {
  // A tab between the keyword and its text, or after the text, is a blank.
  std::size_t from = indent + col - 1;
  while (from < line.size() && (line[from] == ' ' || line[from] == '\t')) ++from;
  std::string t = from < line.size() ? line.substr(from) : std::string();
  t.resize(std::min(width, t.size()));
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
  return t;
}

// Lines of the job's current values shared by the job file and the template.
// The numbers are read back in free format: each field is f w.d where the
// value fits with a blank before it and reads back as itself, with the
// decimals it needs where f w.d would round it, and the value whole after
// a blank where it is wider (an edge of 10000 A in f10.4, a size of 1e6 A
// in f10.2 ran into the field before it, and 1e7 filled it with asterisks).
void value_lines(std::vector<std::string>& out) {
  const Job_Record& r = job.rec;
  out.push_back("Lambda " + exact_field(r.lambda, 12, 5));
  out.push_back("UVWX " + exact_field(r.U, 15, 5) + exact_field(r.V, 15, 5) + exact_field(r.W, 15, 5) +
                exact_field(r.X, 15, 5));
  out.push_back("Pattern " + exact_field(r.thmin, 12, 2) + exact_field(r.step, 12, 2) + exact_field(r.thmax, 12, 2));
  out.push_back("Backgd " + exact_field(r.background, 12, 3));
  out.push_back("Size_LG " + exact_field(r.Ls, 10, 2) + exact_field(r.Gs, 10, 2));
}

// The parts in `free` (a title, a label, a file's name; lines counted from
// 1, one part a line) are free text, not judged as numbers.
bool write_all(const std::string& file, const std::vector<std::string>& lines,
               const std::vector<brtl::units::TextPart>& free = {}) {
  const int lun = open_output_text(file);
  if (lun == 0) return false;
  bool ok = true;
  for (std::size_t k = 0; ok && k < lines.size(); ++k) {
    const std::string_view l = lines[k];
    const auto part = std::find_if(free.begin(), free.end(),
                                   [&](const brtl::units::TextPart& t) { return t.line == static_cast<long long>(k + 1); });
    if (part == free.end() || part->from >= l.size()) {
      ok = brtl::units::write_line(lun, l) == brtl::units::io_ok;
    } else {
      const std::size_t to = std::min(part->to, l.size());
      ok = brtl::units::write_line_with_text(lun, l.substr(0, part->from), l.substr(part->from, to - part->from),
                                             l.substr(to)) == brtl::units::io_ok;
    }
  }
  return close_output_text(lun, ok);
}

// The name part of a chosen path: after its last folder separator.
std::string name_part(const std::string& path) {
  const std::size_t p = path.find_last_of(std::string("/") + folder_separator);
  return p == std::string::npos ? path : path.substr(p + 1);
}

// A chosen job file whose name (without folder) passes the bound of a job's
// name is refused in a box, with nothing taken (true).
bool name_refused(const std::string& path, const char* road) {
  const std::string name = name_part(path);
  if (name.size() <= max_job_name) return false;
  Show_Error_Message("The job " + name + " cannot be " + road + ": its name has " + std::to_string(name.size()) +
                     " characters, and a job's name holds at most " + std::to_string(max_job_name) + "!");
  Job_Status = 1;
  return true;
}

}  // namespace

namespace {
namespace CSY = BRTL_Crystallographic_Symmetry;

// A group's name of no use: blank, or the builder's word for none.
bool no_name(std::string_view s) {
  const std::string t = brtl::lower(std::string(brtl::trim(s)));
  return t.empty() || t == "unknown";
}

// A group with operators: what a job needs for its pattern.
bool has_operators(const CSY::SPACE_GROUP_TYPE& g) { return g.Multiplicity >= 1 && !g.SymOp.empty(); }

// The longest symbol the job file's Spgr line holds (the reader's field).
constexpr std::size_t spgr_width = 20;

}  // namespace

std::string group_text_of(const CSY::SPACE_GROUP_TYPE& g) {
  if (!no_name(g.HM_Symbol.view())) return trimmed(g.HM_Symbol.view());
  if (!no_name(g.Hall_Symbol.view())) {
    std::string h = brtl::lower(trimmed(g.Hall_Symbol.view()));
    const std::size_t l = h.find_first_not_of("- ");
    if (l != std::string::npos) h[l] = static_cast<char>(std::toupper(static_cast<unsigned char>(h[l])));
    return h;
  }
  std::string ops;
  const int n = std::min<int>(g.Multiplicity, static_cast<int>(g.SymopSymb.size()));
  for (int i = 0; i < n; ++i) ops += (i ? "; " : "") + trimmed(g.SymopSymb[static_cast<std::size_t>(i)].view());
  return ops;
}

bool group_from_text(const std::string& text, CSY::SPACE_GROUP_TYPE& g) {
  const std::string t = trimmed(text);
  if (t.empty()) return false;
  CSY::SPACE_GROUP_TYPE built;
  CSY::init_err_symm();
  if (t.find(',') != std::string::npos) {
    std::vector<std::string> ops;
    std::size_t from = 0;
    for (;;) {
      const std::size_t end = t.find(';', from);
      const std::string op = trimmed(t.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (!op.empty()) ops.push_back(op);
      if (end == std::string::npos) break;
      from = end + 1;
    }
    if (ops.empty() || static_cast<int>(ops.size()) > CSY::max_work_ops) return false;
    CSY::Set_SpaceGroup(" ", built, std::span<const std::string>(ops), static_cast<int>(ops.size()), "GEN");
  } else {
    CSY::Set_SpaceGroup(t, built);
  }
  const bool ok = !CSY::err_symm && has_operators(built);
  CSY::init_err_symm();
  if (ok) g = std::move(built);
  return ok;
}

void Set_Default_Job() {
  job.job_file = "";
  job.code = "";
  job.pattern_file = "";
  job.work_folder = "";
  const float scale = job.rec.scale;
  job.rec = Job_Record{};
  job.rec.scale = scale;
  job.rec.s_max = s_max_rule(job.rec.lambda, job.rec.thmax);
}


namespace {

// Plover's own keywords (the structure keywords are the library's).  A
// line is one of them when its first seven characters are the keyword
// followed by blanks: a keyword shorter than seven letters needs blanks up
// to column 7, and its values begin after them.
struct Plover_Keyword {
  std::string_view key;
};
constexpr Plover_Keyword plover_keywords[] = {{"TITLE"},  {"SUPCEL"},  {"UVWX"},    {"REFLIST"},
                                              {"RANDOMB"}, {"LAMBDA"},  {"BACKGD"},  {"JOBTYPE"},
                                              {"PATTERN"}, {"SIZE_LG"}, {"POWFILE"}};

// The keyword of Plover's that the seven-character key of a line is.
const Plover_Keyword* keyword_of_key(std::string_view key) {
  for (const Plover_Keyword& k : plover_keywords)
    if (key == k.key) return &k;
  return nullptr;
}

// The keyword of Plover's that `text` (a line from its first non-blank)
// begins with, a word of its own ("LAMBDA1.5406" begins with LAMBDA,
// "TITLES" does not); null for none.
const Plover_Keyword* keyword_begun(std::string_view text) {
  const std::string head = brtl::upper(std::string(text.substr(0, 8)));
  for (const Plover_Keyword& k : plover_keywords) {
    if (head.compare(0, k.key.size(), k.key) != 0) continue;
    if (head.size() == k.key.size()) return &k;
    const unsigned char next = static_cast<unsigned char>(head[k.key.size()]);
    if (!std::isalpha(next) && next != '_') return &k;
  }
  return nullptr;
}

// What a keyword's line sets, with the values the job holds for it now.
std::string held_for(std::string_view key) {
  const Job_Record& r = job.rec;
  const auto n = [](double v) { return brtl::short_number(v); };
  if (key == "TITLE") return "the title '" + trimmed(r.title.view()) + "'";
  if (key == "SUPCEL")
    return job.supercell ? "the supercell " + std::to_string(job.n1) + " x " + std::to_string(job.n2) + " x " +
                               std::to_string(job.n3)
                         : "no supercell";
  if (key == "UVWX") return "U, V, W, X " + n(r.U) + " " + n(r.V) + " " + n(r.W) + " " + n(r.X);
  if (key == "RANDOMB") return "the box side " + n(job.box);
  if (key == "LAMBDA") return "lambda " + n(r.lambda);
  if (key == "BACKGD") return "the background " + n(r.background);
  if (key == "PATTERN") return "2theta from, step, to " + n(r.thmin) + " " + n(r.step) + " " + n(r.thmax);
  if (key == "SIZE_LG") return "the sizes Ls, Gs " + n(r.Ls) + " " + n(r.Gs);
  if (key == "JOBTYPE") return r.job_kind == 0 ? "X-rays" : "neutrons";
  if (key == "POWFILE") return "the pattern file '" + trimmed(job.pattern_file.view()) + "'";
  return job.save_reflections ? "the list of reflections" : "no list of reflections";
}

// A line that begins with one of Plover's keywords shorter than seven
// letters and holds something other than blanks before column 8 is no
// keyword line ("UVWX 0.05 ...", "Title My job", "Lambda<tab>1.5406"): the
// place and what stands there; empty when the line is not so.
std::string not_a_keyword_line(std::string_view text, const Plover_Keyword& k) {
  for (std::size_t c = k.key.size(); c < 7 && c < text.size(); ++c) {
    if (text[c] == ' ') continue;
    // (A character of several bytes is shown whole.)
    std::size_t end = c + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    const std::string what = text[c] == '\t' ? std::string("a tab") : "'" + std::string(text.substr(c, end - c)) + "'";
    return std::string(k.key) + " is not read: column " + std::to_string(c + 1) + " holds " + what +
           " where blanks up to column 7 follow the keyword; the job keeps " + held_for(k.key);
  }
  return {};
}

// A keyword of the job given twice: the reader would take one of the two
// without a word.  The refusal names both lines; empty when none repeats.
// Plover's own keywords are read up to the first atom line, the structure
// keywords of the library in the whole file.
std::string repeated_keyword(const std::vector<std::string>& lines, std::string_view file) {
  static constexpr std::array<std::string_view, 14> keys{"TITLE",   "SUPCEL",  "UVWX",   "REFLIST", "RANDOMB",
                                                         "LAMBDA",  "BACKGD",  "JOBTYPE", "PATTERN", "SIZE_LG",
                                                         "POWFILE", "OCC_TYPE", "SPGR",   "SPACEG"};
  constexpr std::size_t structure_keys = 11;  // OCC_TYPE and after
  std::array<std::size_t, keys.size()> seen{};
  bool after_atoms = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view l = brtl::trim(lines[i]);
    const std::string word = brtl::upper(std::string(l.substr(0, l.find_first_of(" \t!"))));
    if (brtl::upper(std::string(l.substr(0, 4))) == "ATOM") after_atoms = true;
    for (std::size_t k = after_atoms ? structure_keys : 0; k < keys.size(); ++k) {
      if (word != keys[k]) continue;
      if (seen[k] != 0)
        return "The job file is refused (" + brtl::bounds::at_line(file, static_cast<long long>(i + 1)) + "): " +
               std::string(keys[k]) + " is given twice (first at line " + std::to_string(seen[k]) + ")";
      seen[k] = i + 1;
    }
  }
  return {};
}

// "LAMBDA takes its start values: <why>" when the first word of `text` is
// one of the numeric keywords joined to its first number by a character
// pasted from a document; empty otherwise.
template <typename Keys>
std::string joined_keyword(std::string_view text, const Keys& numeric) {
  const brtl::bounds::JoinedName j = brtl::bounds::joined_name(text.substr(0, 80));
  if (j.pasted.empty()) return {};
  const std::string key = brtl::upper(std::string(j.name));
  for (const auto& k : numeric)
    if (key == k.key) return key + " takes its start values: " + j.pasted;
  return {};
}

}  // namespace

std::string scan_job_keywords(const std::vector<std::string>& lines, std::string_view file,
                              std::vector<std::string>* told) {
  if (std::string twice = repeated_keyword(lines, file); !twice.empty()) return twice;
  Job_Record& r = job.rec;
  namespace B = brtl::bounds;
  std::size_t number = 0;
  auto tell = [&](const std::string& what) {
    if (told) told->push_back(B::at_line(file, static_cast<long long>(number)) + ": " + what);
  };
  // The refusal of a value read on the current line.
  auto refuse = [&](std::string_view what, double v, std::string_view bound) {
    return "The job file is refused (" + B::at_line(file, static_cast<long long>(number)) + "): " +
           std::string(what) + " " + brtl::short_number(v) + " is not " + std::string(bound);
  };
  // Where the values of a line do not read, the keyword takes its fallback;
  // a value spoilt by a word glued to it ("Lambda 1.5406abc") is no value
  // left out, and is refused.
  static constexpr struct {
    std::string_view key;
    std::size_t col;
    int count;
  } numeric[] = {{"SUPCEL", 7, 3}, {"UVWX", 7, 4},    {"RANDOMB", 8, 1}, {"LAMBDA", 7, 1},
                 {"BACKGD", 7, 1}, {"PATTERN", 8, 3}, {"SIZE_LG", 8, 2}};
  bool after_atoms = false;
  for (const std::string& raw : lines) {
    ++number;
    const std::string line = trimmed(raw);
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) continue;
    const std::string key7 = brtl::upper(line.substr(indent, 7));
    if (key7.rfind("ATOM", 0) == 0) after_atoms = true;
    const std::string key = trimmed(key7);
    const std::string_view text = std::string_view(line).substr(indent);
    // Keywords after the first atom line are not read; a line of one was
    // passed over without a word ("Lambda 2.0" under the atoms kept 1.56).
    if (after_atoms) {
      const Plover_Keyword* k = keyword_of_key(key);
      if (!k) k = keyword_begun(text);
      if (k) tell(std::string(k->key) + " after the first atom line is not read");
      continue;
    }
    // A keyword joined to its numbers by a space pasted from a document
    // ("Lambda<U+2009>1.54060") is no keyword the reader knows: its line was
    // passed over without a word.  The keyword keeps its start values, as
    // for a number so spoilt, and the warning says so with the line.
    if (const std::string joined = joined_keyword(text, numeric); !joined.empty()) {
      tell(joined);
      continue;
    }
    // A line that begins with a keyword but holds its values (or a tab)
    // before the columns the reader takes is no keyword line: it was passed
    // over without a word ("Title My NaCl job" kept the title before it).
    if (!keyword_of_key(key)) {
      if (const Plover_Keyword* k = keyword_begun(text))
        if (const std::string why = not_a_keyword_line(text, *k); !why.empty()) tell(why);
      continue;
    }
    // Set when the values of a numeric keyword do not read where the reader
    // takes them and no other warning has said so: told after the line has
    // given the job its fallback.
    std::string unread;
    for (const auto& k : numeric) {
      if (key != k.key) continue;
      const std::size_t from = indent + k.col - 1;
      const std::string_view values = from < line.size() ? std::string_view(line).substr(from, 81 - k.col) : "";
      // A number spoilt by a character pasted into it (a minus sign U+2212,
      // a no-break space, a letter O for a zero) does not read either: the
      // keyword keeps its fallback, as for any value that does not read,
      // and the warning says so with the line (it was taken without a word).
      if (const std::string pasted = B::pasted_in_number(values); !pasted.empty()) {
        // (A sign after the numbers, "1.5406 Å", leaves them read, and the
        // warning says that the sign is passed over.)
        std::array<float, 4> d{};
        std::vector<brtl::fmt::In> items;
        for (int i = 0; i < k.count; ++i) items.emplace_back(d[static_cast<std::size_t>(i)]);
        int nread = 0;
        const bool reads = brtl::fmt::read_list(values, items, &nread) == brtl::fmt::read_ok && nread == k.count;
        tell(reads ? key + " takes the numbers before it: " + pasted + " is ignored"
                   : key + " takes its start values: " + pasted);
      } else if (const std::string w = B::glued_word(values, k.count); !w.empty()) {
        return "The job file is refused (" + B::at_line(file, static_cast<long long>(number)) + "): the " + key +
               " value '" + w + "' is no number";
      } else {
        const std::string shown(brtl::trim(values));
        unread = key + " values do not read from column " + std::to_string(k.col) + " (" +
                 (shown.empty() ? std::string("none is given") : "'" + shown + "'") +
                 (key == "SUPCEL" ? ": three multiples and Y or N" : "") + ")";
      }
      // Numbers past those the keyword takes (its letter after SUPCEL's
      // three) were left without a word: "Lambda 1.5406 1.5444".
      const int takes = k.count + (key == "SUPCEL" ? 1 : 0);
      if (const std::string rest = B::numbers_after(values, takes); !rest.empty() && told)
        told->push_back(B::extra_numbers(file, static_cast<long long>(number), key, k.count, rest));
    }
    bool fell_back = false;
    if (key == "TITLE") {
      r.title = text_from(line, indent, 6, 140);
    } else if (key == "SUPCEL") {
      int n[3] = {0, 0, 0};
      brtl::FString<1> c;
      if (read_values(line, indent, 7, 74, {n[0], n[1], n[2], c})) {
        for (int m : n)
          if (m < 1 || m > max_supercell) return refuse("the SUPCEL multiple", m, "from 1 to 200");
        job.n1 = n[0];
        job.n2 = n[1];
        job.n3 = n[2];
        job.supercell = true;
        if (c.str()[0] == 'Y') job.save_atoms = true;
      } else {
        fell_back = true;
      }
    } else if (key == "UVWX") {
      float u = 0, v = 0, w = 0, x = 0;
      if (read_values(line, indent, 7, 74, {u, v, w, x})) {
        for (float p : {u, v, w, x})
          if (!B::within(p, -max_resolution, max_resolution))
            return refuse("the UVWX value", p, "between -1000 and 1000");
        r.U = u, r.V = v, r.W = w, r.X = x;
      } else {
        r.U = 0.02f, r.V = -0.02f, r.W = 0.12f, r.X = 0.0015f;
        fell_back = true;
      }
    } else if (key == "REFLIST") {
      job.save_reflections = true;
    } else if (key == "RANDOMB") {
      float b = 0;
      const bool read = read_values(line, indent, 8, 73, {b});
      if (read && !B::within(b, 0.0, 1.0)) return refuse("the RANDOMB box side", b, "between 0 and 1");
      job.box = read ? b : 0.5f;
      fell_back = !read;
    } else if (key == "LAMBDA") {
      float l = 0;
      const bool read = read_values(line, indent, 7, 74, {l});
      // Compared in the precision the value is held in: 0.01 itself is taken.
      if (read && !B::within(l, static_cast<float>(B::min_wavelength), B::max_wavelength))
        return refuse("the LAMBDA wavelength", l, "between 0.01 and 100 A");
      r.lambda = read ? l : 1.56f;
      fell_back = !read;
    } else if (key == "BACKGD") {
      float b = 0;
      const bool read = read_values(line, indent, 7, 74, {b});
      if (read && !B::within(b, -max_counts, max_counts))
        return refuse("the BACKGD level", b, "between -1e9 and 1e9");
      r.background = read ? b : 20.0f;
      fell_back = !read;
    } else if (key == "JOBTYPE") {
      const std::string t = text_from(line, indent, 8, 80);
      r.job_kind = !t.empty() && (t[0] == 'N' || t[0] == 'n') ? 1 : 0;
    } else if (key == "PATTERN") {
      float a = 0, s = 0, b = 0;
      if (read_values(line, indent, 8, 73, {a, s, b})) {
        if (!B::within(a, 0.0, 180.0)) return refuse("the PATTERN 2theta", a, "between 0 and 180 degrees");
        if (!B::within(b, 0.0, 180.0)) return refuse("the PATTERN 2theta", b, "between 0 and 180 degrees");
        if (!B::inside(s, 0.0, 180.0)) return refuse("the PATTERN step", s, "above 0 and below 180 degrees");
        r.thmin = a, r.step = s, r.thmax = b;
      } else {
        r.thmin = 1.0f, r.step = 0.05f, r.thmax = 140.0f;
        fell_back = true;
      }
    } else if (key == "SIZE_LG") {
      float l = 0, g = 0;
      if (read_values(line, indent, 8, 73, {l, g})) {
        for (float p : {l, g})
          if (!B::within(p, 0.0, max_size)) return refuse("the SIZE_LG size", p, "between 0 and 1e9 A");
        r.Ls = l, r.Gs = g;
      } else {
        r.Ls = 4900.0f, r.Gs = 4900.0f;
        fell_back = true;
      }
    } else if (key == "POWFILE") {
      const std::string p = text_from(line, indent, 8, 80);
      job.pattern_file = p.empty() ? std::string(job.code.trimmed()) + "_plovet.dat" : p;
      job.pattern_file_of_job = job.pattern_file;
    }
    // The fallback of values that do not read was taken without a word.
    if (fell_back && !unread.empty())
      tell(unread + ": the job " + (key == "SUPCEL" ? "keeps " : "takes ") + held_for(key));
  }
  return {};
}

namespace {

// What is wrong with the cell a structure file gave, with the file and the
// line of the value at fault; empty when the cell is accepted.  (A CIF cell
// value that is not a number is refused by the structure reader itself,
// with its file, line and item.)
std::string cell_fault_of(const std::string& file, const std::string& mode, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  std::vector<std::string> lines;
  {
    brtl::units::InputFile in(brtl::sys::to_path(file), std::ios::binary);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
  }
  static constexpr std::array<std::string_view, 6> items{"_cell_length_a",   "_cell_length_b",
                                                         "_cell_length_c",   "_cell_angle_alpha",
                                                         "_cell_angle_beta", "_cell_angle_gamma"};
  // The 1-based line of parameter k (the CELL line of a QBF file), 0 when
  // none is found, and the rest of that line.
  auto line_of = [&](std::size_t k, std::string& rest) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view l = brtl::trim(lines[i]);
      const std::size_t end = l.find_first_of(" \t");
      const std::string word = brtl::lower(std::string(l.substr(0, end)));
      if (mode == "CIF" ? word == items[k] : word == "cell") {
        rest = end == std::string_view::npos ? std::string() : std::string(brtl::trim(l.substr(end)));
        return static_cast<int>(i + 1);
      }
    }
    return 0;
  };
  auto at = [&](int line) { return line > 0 ? " (" + brtl::bounds::at_line(file, line) + ")" : " (file " + file + ")"; };
  const std::string fault = brtl::bounds::cell_fault(cell.Cell, cell.Ang);
  if (fault.empty()) return {};
  std::size_t k = 3;
  for (std::size_t i = 0; i < 6; ++i)
    if (i < 3 ? !brtl::bounds::cell_edge_ok(cell.Cell[i]) : !brtl::bounds::angle_ok(cell.Ang[i - 3])) {
      k = i;
      break;
    }
  std::string rest;
  return "The cell is refused: " + fault + at(line_of(k, rest));
}

// The structure readers give an atom of an anisotropic loop B = 0 beside
// its betas, for the callers that use the betas (a B beside them would
// count the displacement twice).  Plover's form and job hold one isotropic
// B an atom, rebuilt from the form at every calculation: such an atom
// takes B = 8 pi^2 Ueq of its U terms and the cell, and is isotropic from
// then on (its betas were lost at the form, and every pattern of a refined
// CIF came out with high-angle intensities too strong).
void take_equivalent_b(BRTL_Atom_TypeDef::ATOM_LIST_TYPE& atoms, const BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE& cell) {
  namespace CM = BRTL_Crystal_Metrics;
  constexpr float eight_pi2 = 78.95684f;
  for (BRTL_Atom_TypeDef::ATOM_TYPE& a : atoms.Atoms) {
    if (a.Thermal_Kind.trimmed() != "aniso") continue;
    const std::string_view kind = a.Aniso_Kind.trimmed();
    const CM::Tensor6f u = kind == "beta"   ? CM::convert_betas_u(a.Aniso, cell)
                           : kind == "b_ij" ? CM::convert_b_u(a.Aniso)
                                            : a.Aniso;
    a.Uequiv = CM::u_equiv(cell, u);
    a.Biso = eight_pi2 * a.Uequiv;
    a.Thermal_Kind = "isotr";
    a.Aniso_Kind = "none";
    a.Aniso = {};
    a.Aniso_Std = {};
  }
}

}  // namespace

namespace {

// The QBF job files the run has opened, by their absolute names.
std::vector<fs::path>& opened_jobs() {
  static std::vector<fs::path> jobs;
  return jobs;
}

}  // namespace

std::string job_file_under(const std::string& file) {
  std::error_code ec;
  const fs::path out = brtl::sys::to_path(file);
  if (!fs::exists(out, ec)) return {};
  const std::string current(job.job_file.trimmed());
  if (!current.empty() && fs::equivalent(out, brtl::sys::to_path(current), ec)) return current;
  for (const fs::path& j : opened_jobs())
    if (fs::equivalent(out, j, ec)) return j.string();
  return {};
}

void Read_Job_File() {
  Job_Status = 0;
  std::string name(job.job_file.trimmed());
  if (name.empty()) {
    Job_Status = -1;
    return;
  }
  std::string mode;
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const std::string ext = brtl::lower(name.substr(dot + 1, 3));
    if (ext == "cif") mode = "CIF";
    else if (ext == "qbf") mode = "QBF";
  } else if (brtl::units::file_exists(name + ".cif")) {
    mode = "CIF";
    name += ".cif";
  } else if (brtl::units::file_exists(name + ".qbf")) {
    mode = "QBF";
    name += ".qbf";
  }
  if (mode.empty()) {
    Show_Error_Message("Extention file unknown!");
    Job_Status = 1;
    return;
  }
  // A folder or a device in the job file's place is neither read (a full
  // device reads as zeros without end) nor a file the job can be saved to
  // under its name: refused, and the run's fault naming it.
  if (const std::string why = brtl::units::input_refusal(name); !why.empty()) {
    brtl::units::note_open_failure(name, 0);  // a refusal of the suite's, no system error
    Show_Error_Message(why + "!");
    Job_Status = 1;
    return;
  }
  // The structure is read aside: a file that cannot be read leaves the job
  // as it was.
  FM::init_err_form();
  FM::FILE_LIST_TYPE list;
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE atoms;
  FM::Read_Structure_File(name, cell, spg, atoms, mode, std::nullopt, nullptr, mode == "QBF" ? &list : nullptr);
  if (FM::err_form) {
    // The reader's message names the line; the box names the file too.
    std::string message(brtl::trim(FM::err_form_mess.view()));
    if (message.find(name) == std::string::npos) message += " (file " + name + ")";
    Show_Error_Message(message);
    Job_Status = 1;
    return;
  }
  if (const std::string fault = cell_fault_of(name, mode, cell); !fault.empty()) {
    Show_Error_Message(fault);
    Job_Status = 1;
    return;
  }
  // The keywords are taken only when every value is within its bounds: a
  // refused file leaves the job as it was.
  Powder_Job before = job;
  job.job_file = name;
  job.cell = std::move(cell);
  job.spg = std::move(spg);
  job.atoms = std::move(atoms);
  job.pattern_file_of_job = "";
  // The job file's own symbol where it gives one; else the group's name.
  job.group_text.clear();
  if (mode == "QBF") {
    std::string symbol(spgr_width, ' ');
    FM::Read_QBF_Spg_Symbol(list.line, 1, static_cast<int>(list.line.size()), symbol, false);
    FM::init_err_form();
    job.group_text = trimmed(symbol);
  }
  if (job.group_text.empty()) job.group_text = group_text_of(job.spg);
  take_equivalent_b(job.atoms, job.cell);
  if (mode == "QBF") {
    std::vector<std::string> told;
    if (const std::string fault = scan_job_keywords(list.line, name, &told); !fault.empty()) {
      job = std::move(before);
      Show_Error_Message(fault);
      Job_Status = 1;
      return;
    }
    std::string warning;
    for (const std::string& t : told) warning += (warning.empty() ? "" : "\n") + t;
    if (!warning.empty()) BRTL_IO_Messages::Show_Warning_Message(warning);
    // The job file opened is the one Save writes again: no input of the
    // run, although the structure reader read it as data (a CIF opened
    // stays one, and is never written over).  The pattern and the listing
    // never replace it (job_file_under).
    brtl::units::not_an_input(name);
    std::error_code ec;
    const fs::path where = fs::absolute(brtl::sys::to_path(name), ec);
    if (!ec && std::find(opened_jobs().begin(), opened_jobs().end(), where) == opened_jobs().end())
      opened_jobs().push_back(where);
  }
  job.rec.s_max = s_max_rule(job.rec.lambda, job.rec.thmax);
}

bool write_job_lines(const std::string& file) {
  const Job_Record& r = job.rec;
  std::vector<std::string> out;
  std::vector<brtl::units::TextPart> free;
  out.push_back("Title  " + std::string(r.title.trimmed()));
  free.push_back({1, 7});
  out.push_back("Cell " + brtl::fmt::free_fields({job.cell.Cell[0], job.cell.Cell[1], job.cell.Cell[2]}, 10, 4) +
                brtl::fmt::free_fields({job.cell.Ang[0], job.cell.Ang[1], job.cell.Ang[2]}, 10, 2));
  // A group no symbol of the Spgr line names goes as its whole list of
  // operators, which the structure reader closes into the group from Genr
  // lines (as generators: the group then gets its Laue class, which a
  // fixed list of centred operators does not give).
  const std::string& g = job.group_text;
  if (!g.empty() && g.find(',') == std::string::npos && g.size() <= spgr_width) {
    out.push_back("Spgr " + g);
  } else {
    const int n = std::min<int>(job.spg.Multiplicity, static_cast<int>(job.spg.SymopSymb.size()));
    for (int i = 0; i < n; ++i) out.push_back("Genr " + trimmed(job.spg.SymopSymb[static_cast<std::size_t>(i)].view()));
  }
  out.push_back(r.job_kind == 0 ? "Jobtype   X-rays" : "Jobtype   Neutrons");
  value_lines(out);
  if (job.save_reflections) out.push_back("Reflist ");
  // A pattern file of the job's own (its POWfile line, or typed in the
  // form) is kept: the job saved and opened again wrote its pattern into
  // the code's default file.  The default name needs no line.
  if (const std::string pattern(job.pattern_file.trimmed());
      !pattern.empty() && pattern != std::string(job.code.trimmed()) + "_plovet.dat") {
    out.push_back("POWfile " + pattern);
    free.push_back({static_cast<long long>(out.size()), 8});
  }
  if (job.supercell) {
    out.push_back(brtl::fmt::format_line("(A,3I4,A)", {"SupCel ", job.n1, job.n2, job.n3,
                                                        job.save_atoms ? "    Y" : "    N"}));
    out.push_back(brtl::fmt::format_line("(A,F12.3)", {"RandomB ", job.box}));
  }
  const int n = std::min<int>(job.atoms.Atom_Count, static_cast<int>(job.atoms.Atoms.size()));
  // The job holds site-weighted occupancies (a full site its multiplicity
  // over the general one): the line says so, for every reader of the job
  // (the calculator takes an Atom line's occupancy as chemical without it,
  // and read a full site of F m -3 m as 1/48 of one).  Each number is
  // written with the decimals it needs to read back as the job holds it
  // (1/48 in f12.4 came back as 0.9984 of the site).
  if (n > 0) out.push_back("OCC_TYPE 1");
  for (int i = 0; i < n; ++i) {
    const auto& a = job.atoms.Atoms[static_cast<std::size_t>(i)];
    // The label whole, a blank after it where it fills its eight columns
    // (a label of eight characters or more ran into its type).
    const std::string label = a.Label.tstr();
    const std::string label_field = label.size() < 8 ? brtl::pad(label, 8) : label + " ";
    out.push_back("Atom " + label_field + brtl::fmt::format_line("(A4)", {a.Chem_Symbol}) +
                  exact_field(a.Coords[0], 14, 4) + exact_field(a.Coords[1], 14, 4) + exact_field(a.Coords[2], 14, 4) +
                  exact_field(a.Biso, 12, 4) + exact_field(a.Occ, 12, 4));
    free.push_back({static_cast<long long>(out.size()), 5, 5 + label_field.size()});  // the label
  }
  return write_all(file, out, free);
}

bool write_template_lines(const std::string& file, std::string_view pattern_file) {
  std::vector<std::string> out = {"Title  Powder diffraction pattern calculation for SrTiO3",
                                  "Cell     3.900   3.900  3.900   90.0  90.0  90.0", "Spgr  P m -3 m",
                                  "Jobtype   neutrons"};
  value_lines(out);
  out.push_back("POWfile " + trimmed(pattern_file));
  const std::vector<brtl::units::TextPart> name = {{static_cast<long long>(out.size()), 8}};
  out.push_back("Atom   Sr   Sr   0.5000  0.5000  0.5000  0.4400   1.000");
  out.push_back("Atom   Ti   Ti   0.0000  0.0000  0.0000  0.3400   1.000");
  out.push_back("Atom   O    O    0.5000  0.0000  0.0000  0.5300   3.000");
  return write_all(file, out, name);
}

namespace {

// The keywords of the lines the job file and the template are made of; a
// group given on Symm lines or a Spaceg line is written again whole (Genr
// lines, Spgr).
constexpr std::array<std::string_view, 18> written_keywords{
    "TITLE",   "CELL",   "SPGR",   "GENR",    "JOBTYPE", "LAMBDA",   "UVWX", "PATTERN", "BACKGD",
    "SIZE_LG", "REFLIST", "POWFILE", "SUPCEL", "RANDOMB", "OCC_TYPE", "ATOM", "SYMM",    "SPACEG"};

}  // namespace

std::string line_not_written(const std::string& file) {
  brtl::units::InputFile in(brtl::sys::to_path(file), std::ios::binary);
  std::size_t number = 0;
  for (std::string l; std::getline(in, l);) {
    ++number;
    if (!l.empty() && l.back() == '\r') l.pop_back();
    const std::string_view t = brtl::trim(l);
    if (t.empty()) continue;
    const std::string word = brtl::upper(std::string(t.substr(0, t.find_first_of(" \t"))));
    if (std::find(written_keywords.begin(), written_keywords.end(), word) == written_keywords.end())
      return "line " + std::to_string(number) + ": " + std::string(t.substr(0, 40));
  }
  // A file that does not read as text (a NUL byte, an endless line) is no
  // job of Plover's either.
  if (!in.fault().empty()) return in.fault();
  return {};
}

bool Write_Job_File() {
  if (!job.code.trimmed().empty()) {
    job.job_file = std::string(job.code.trimmed()) + ".qbf";
    // The file Save would replace (the job read, or the job beside the CIF
    // read) is another program's job where it holds lines the job file is
    // not made of (the calculator's TITL, WAVE, CONN, GEN_HKL, ...): it is
    // left as it is, and the job goes where the user chooses (the dialog
    // proposes no name, and asks before it replaces a file).
    const std::string target(job.job_file.trimmed());
    std::error_code ec;
    if (fs::is_regular_file(brtl::sys::to_path(target), ec) && !line_not_written(target).empty()) {
      const std::optional<std::string> chosen =
          select_file_save("Powder Pattern Calculation File|*.qbf|", "",
                           "Save the job as: " + target + " holds lines of another program and stays as it is");
      if (!chosen || name_refused(*chosen, "saved")) return false;
      job.job_file = name_part(*chosen);
      // The job is the chosen file's from now on: Save writes it again.
      job.code = brtl::sys::name_stem(job.job_file.trimmed());
    }
  } else {
    const std::optional<std::string> chosen =
        select_file_save("Powder Pattern Calculation File|*.qbf;*.cif|", "", "Powder Pattern Calculation");
    if (!chosen || name_refused(*chosen, "saved")) return false;
    job.job_file = name_part(*chosen);
  }
  const std::string file(job.job_file.trimmed());
  // A job without its group would open again as another structure.
  if (!has_operators(job.spg)) {
    Show_Error_Message("The job has no space group: the job file " + file + " is not written!");
    Job_Status = 1;
    return false;
  }
  if (!write_job_lines(file)) {
    Show_Error_Message("The job file " + file + " cannot be written" + write_reason(file) + "!");
    Job_Status = 1;
    return false;
  }
  return true;
}

bool Select_Job_File() {
  const std::string path = kit::IOsDirName() + folder_separator + "*.qbf";
  const std::optional<std::string> chosen =
      select_file_open("Powder Pattern Calculation File|*.qbf;*.cif|", path, "Powder Pattern Calculation");
  if (!chosen || name_refused(*chosen, "opened")) return false;
  job.job_file = name_part(*chosen);
  job.code = brtl::sys::name_stem(job.job_file.trimmed());
  return true;
}

bool Write_Template() {
  const std::optional<std::string> chosen = select_file_save(
      "QBF file|*.qbf;*.cif|", "SrTiO3_Template.qbf", "Saving Template for Powder Pattern Calculation");
  if (!chosen || name_refused(*chosen, "saved")) return false;
  job.job_file = name_part(*chosen);
  const std::string name(job.job_file.trimmed());
  job.code = brtl::sys::extension_point(name) == std::string::npos ? std::string() : brtl::sys::name_stem(name);
  job.pattern_file = std::string(job.code.trimmed()) + "_plovet.dat";
  if (!write_template_lines(name, job.pattern_file.trimmed())) {
    Show_Error_Message("The template " + name + " cannot be written" + write_reason(name) + "!");
    Job_Status = 1;
    return true;
  }
  Read_Job_File();
  return true;
}

}  // namespace plover
