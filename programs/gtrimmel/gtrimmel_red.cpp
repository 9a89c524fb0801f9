// The job record of gtrimmel and its .red file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_spoilt_keyword.h"
#include "brtl_system.h"
#include "brtl_units.h"
#include "gtrimmel.h"

namespace gtrimmel {

namespace {

namespace fmt = brtl::fmt;

std::string trim(std::string_view s) { return std::string(brtl::trim_right(s)); }

std::string left(std::string_view s) { return std::string(brtl::trim(s)); }


// Free-format numbers of a text; returns how many were read (a value that
// cannot be read ends the reading, the ones before it stay).
// The numbers read before the first missing one are stored; `bad` (when
// given) tells a word that is no number ("5.0abc", "5,0"), which leaves the
// values as they were.
int read_numbers(std::string_view text, float* v, int n, bool* bad = nullptr) {
  std::vector<float> tmp(v, v + n);
  std::vector<fmt::In> items;
  for (float& x : tmp) items.emplace_back(x);
  int nread = 0;
  const int rc = fmt::read_list(text, items, &nread);
  const bool refused = fmt::read_refused(rc);
  if (bad) *bad = refused;
  if (refused) return 0;
  for (int i = 0; i < nread && i < n; ++i) v[i] = tmp[i];
  return nread;
}

bool finite(const Mat3& m) {
  for (const auto& r : m)
    for (float v : r)
      if (!std::isfinite(v)) return false;
  return true;
}

// Nine numbers of a matrix; true when all nine were read and are finite
// (Trimmel refuses a matrix with nan or inf, and it was written back so).
bool read_matrix(std::string_view text, Mat3& m, bool* bad = nullptr) {
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = m[i / 3][i % 3];
  const int n = read_numbers(text, v, 9, bad);
  for (int i = 0; i < n; ++i) m[i / 3][i % 3] = v[i];
  return n == 9 && finite(m);
}

std::string from_col(std::string_view line, std::size_t col) {
  return line.size() >= col ? std::string(line.substr(col - 1)) : std::string();
}

}  // namespace

REDUCTION_JOB_TYPE& job() {
  static REDUCTION_JOB_TYPE j;
  return j;
}

Gui_State& gui() {
  static Gui_State g;
  return g;
}

void reset_job() {
  job() = REDUCTION_JOB_TYPE{};
  gui().job_code = "";
  gui().job_file = "";
  gui().job_read = false;
}

std::string code_refusal(std::string_view file) {
  const std::string code = brtl::sys::name_stem(file);
  if (code.size() <= max_code) return {};
  return "The job name " + std::string(brtl::trim_right(file)) + " is too long: its code (the name less its extension) has " +
         std::to_string(code.size()) + " characters, and a job code holds at most " + std::to_string(max_code) + "!";
}

std::string matrix_text(const Mat3& m, int w) {
  std::string t;
  for (const auto& r : m)
    for (float v : r) t += fmt::free_field_kept(v, w, 4);
  return trim(t);
}

std::string scale_text(float v) {
  std::string s = fmt::edit_g(v, 12, 4);
  if (std::isfinite(v)) {
    // (six significant digits, the test of free_field_kept)
    const auto held = [v](const std::string& f) {
      return std::fabs(std::strtod(f.c_str(), nullptr) - v) <= 5.0e-7 * std::fabs(v);
    };
    for (int more = 1; more <= 5 && !held(s); ++more) s = fmt::edit_g(v, 12 + more, 4 + more);
    if (!held(s)) s = " " + brtl::short_number(v);
  }
  return trim(s);
}

bool layout_needs_cell(int format) {
  return format != 3 && format != 4 && format != 5 && format != 6 && format != 9;
}

std::string red_file_text(const REDUCTION_JOB_TYPE& j, std::string_view code,
                          std::vector<brtl::units::TextPart>* free) {
  brtl::units::MarkedText t;
  auto line = [&](std::string_view key, std::string_view value) { t.add(key).add(value).add("\n"); };
  // A title, a name: free text.
  auto text_line = [&](std::string_view key, std::string_view value) { t.add(key).add_text(value).add("\n"); };
  text_line("TITLE ", j.title.trimmed());
  text_line("INPFIL ", j.reflection_file.trimmed());
  text_line("OUTFIL ", brtl::trim_right(code));
  // Every value with the digits that read it back (Trimmel reads the
  // keyword lines in free format): the layout's decimals where they hold
  // it, more where they do not (SCALE 1.23456 was saved as 1.235, EPSIL
  // 0.012345 as 0.0123, and the saved job merged otherwise).
  if (j.has_cell) {
    std::string c;
    for (float v : j.cell_lengths) c += fmt::free_field_kept(v, 12, 6);
    for (float v : j.cell_angles) c += fmt::free_field_kept(v, 12, 4);
    line("CELL ", trim(c));
  }
  if (j.space_group.len_trim() > 0) line("SPGR ", j.space_group.trimmed());
  if (j.has_wavelength) line("WAVE ", trim(fmt::free_field_kept(j.wavelength, 12, 5)));
  line("HKL_T ", trim(fmt::edit_i(j.format, 4)));
  if (j.has_transf) line("TRANSF ", matrix_text(j.transf, 12));
  if (!j.friedel) line("NFRDL ", "");
  if (j.has_scale) line("SCALE ", scale_text(j.scale));
  if (j.powder) line("POWDER ", "");
  if (j.has_epsilon) line("EPSIL ", trim(fmt::free_field_kept(j.epsilon, 12, 4)));
  if (j.has_kvec)
    line("KVEC ", trim(fmt::free_field_kept(j.kvec[0], 12, 4) + fmt::free_field_kept(j.kvec[1], 12, 4) +
                       fmt::free_field_kept(j.kvec[2], 12, 4)));
  if (j.average_domains) line("DOMAIN ", "");
  // The user's own lines, as read: text.
  for (const std::string& l : j.kept_lines) t.add_text(l).add("\n");
  if (j.has_twin) {
    const TWIN_LAW_TYPE& w = j.twin;
    line("TWIN ", "");
    text_line("TWIN_nam ", w.name.trimmed());
    line("TWIN_typ ", trim(fmt::edit_i(w.type, 4)));
    if (w.has_ub_transf) line("TWIN_trf ", matrix_text(w.ub_transf, 12));
    // The domains in the order read: the matrices of the form and the
    // lines it does not show (TWIN_rot) between them.
    auto kept_before = [&](int n) {
      for (const auto& [after, l] : w.kept_lines)
        if (after == n) t.add_text(l).add("\n");
    };
    int n = 0;
    for (; n < w.n_domains && n < max_domains; ++n) {
      kept_before(n);
      line("TWIN_mat ", matrix_text(w.domains[n], 12));
    }
    for (const auto& [after, l] : w.kept_lines)
      if (after >= n) t.add_text(l).add("\n");
    if (w.has_ub) line("TWIN_ubm ", matrix_text(w.ub, 12));
    text_line("TWIN_mac ", w.diffractometer.trimmed());
    if (w.has_space_group) line("TWIN_spg ", w.space_group.trimmed());
    line("TWIN_end ", "");
  }
  if (free) free->insert(free->end(), t.parts().begin(), t.parts().end());
  return t.str();
}

int parse_red_text(std::string_view text, REDUCTION_JOB_TYPE& j, std::string& message, std::string& notes,
                   int* error_line) {
  // (lines whole: a title of up to max_title characters after its key)
  const std::vector<std::string> lines = brtl::text_lines(text);
  bool domains_refused = false;
  // A word that is no number where a line's numbers are read stops the
  // reading (a missing number keeps the value held, as before).
  auto refused = [&](std::size_t li, const char* what) {
    message = std::string("Error reading ") + what + ": a word that is no number!";
    if (error_line) *error_line = static_cast<int>(li) + 1;
    return -1;
  };
  // A value that Trimmel would refuse: "Illegal KEY: <what is wrong>!".
  auto illegal = [&](std::size_t li, const char* key, const std::string& what) {
    message = std::string("Illegal ") + key + ": " + what + "!";
    if (error_line) *error_line = static_cast<int>(li) + 1;
    return -1;
  };
  // More numbers than a line takes are told; the first ones are taken (a
  // decimal comma, "WAVE 1,54", is no number: the line does not read).
  auto more = [&](std::size_t li, std::string_view text, int takes) {
    std::vector<double> x(static_cast<std::size_t>(takes) + 1);
    std::vector<fmt::In> items(x.begin(), x.end());
    int nread = 0;
    fmt::read_list(text, items, &nread);
    if (nread <= takes) return;
    if (!notes.empty()) notes += "\n";
    notes += "Line " + std::to_string(li + 1) + ": more than " + std::to_string(takes) +
             (takes == 1 ? " number" : " numbers") + ": the first " +
             (takes == 1 ? std::string("one is") : std::to_string(takes) + " are") + " taken";
  };
  // A tab separates as a blank does: "WAVE<TAB>0.71073" was no key, and
  // the line was passed over without a word.
  auto shifted = [&](std::size_t li) {
    std::string tabless = lines[li];
    std::replace(tabless.begin(), tabless.end(), '\t', ' ');
    return left(tabless);
  };
  auto six_letter_key = [](const std::string& line, std::string_view key) {
    return line.size() >= 6 && brtl::upper(line.substr(0, 6)) == key;
  };
  // A job in Trimmel's own layout: a plain title on line 1 (no TITLE key),
  // the reflection file on line 2.  Trimmel takes line 1 as the title
  // whatever it holds, so it is no keyword line here either (a title
  // "Powder run" is not POWDER), and a Save writes it back.
  std::size_t first = 0;
  if (lines.size() >= 2) {
    const std::string head = shifted(0);
    if (brtl::upper(head.substr(0, std::min<std::size_t>(5, head.size()))) != "TITLE" &&
        six_letter_key(shifted(1), "INPFIL")) {
      j.title = head;
      first = 1;
    }
  }
  bool bad = false;
  j.kept_lines.clear();
  j.twin.kept_lines.clear();
  for (std::size_t li = first; li < lines.size(); ++li) {
    const std::string line = shifted(li);
    if (line.empty() || line[0] == '!') continue;
    // A keyword spoilt by bytes past ASCII ("TW\xe9IN") was passed over as
    // an unknown one: the job went on without its twin law.
    if (const std::string_view spoilt = brtl::bounds::spoilt_keyword(line); !spoilt.empty()) {
      const std::string told = brtl::bounds::spoilt_keyword_told(spoilt);
      message = "Error reading the job: " + told + "!";
      if (error_line) *error_line = static_cast<int>(li) + 1;
      return -1;
    }
    std::string key = brtl::upper(line.substr(0, std::min<std::size_t>(5, line.size())));
    key.resize(5, ' ');
    float v[9];
    if (key == "TITLE") {
      j.title = left(from_col(line, 6));
    } else if (key == "INPFI" || key == "OUTFI") {
      brtl::FString<256>& f = key == "INPFI" ? j.reflection_file : j.output_name;
      f = "";
      // The name after the whole key is what Trimmel reads (its columns 7
      // on): "INPFILfe.hkl" names fe.hkl, as "INPFIL fe.hkl" does.
      if (six_letter_key(line, key == "INPFI" ? "INPFIL" : "OUTFIL")) {
        f = left(from_col(line, 7));
      } else if (const std::size_t bl = line.find(' '); bl != std::string::npos) {
        f = left(line.substr(bl));
      }
    } else if (key == "KVEC ") {
      v[0] = j.kvec[0], v[1] = j.kvec[1], v[2] = j.kvec[2];
      if (read_numbers(from_col(line, 6), v, 3) != 3) {
        message = "Error reading the propagation vector!";
        if (error_line) *error_line = static_cast<int>(li) + 1;
        return -1;
      }
      // Trimmel refuses a component beyond +-10 (the indices made from it
      // would not fit its files); the vector held stays.
      for (int i = 0; i < 3; ++i)
        if (!brtl::bounds::within(v[i], -brtl::bounds::max_k_component, brtl::bounds::max_k_component))
          return illegal(li, "KVEC", "the propagation vector component " + brtl::short_number(v[i]) +
                                         " should be a number from " +
                                         brtl::short_number(-brtl::bounds::max_k_component) + " to " +
                                         brtl::short_number(brtl::bounds::max_k_component));
      more(li, from_col(line, 6), 3);
      j.kvec = {v[0], v[1], v[2]};
      j.has_kvec = true;
    } else if (key == "TRANS") {
      const std::size_t bl = line.find(' ');
      Mat3 m = j.transf;
      read_matrix(bl == std::string::npos ? std::string() : line.substr(bl), m, &bad);
      if (bad) return refused(li, "the transformation matrix");
      if (!finite(m)) return illegal(li, "TRANSF", "the transformation matrix holds a value that is not finite");
      more(li, bl == std::string::npos ? std::string() : line.substr(bl), 9);
      j.transf = m;
      j.has_transf = true;
    } else if (key == "SCALE" || key == "EPSIL" || key == "WARN ") {
      float& x = key == "SCALE" ? j.scale : key == "EPSIL" ? j.epsilon : j.warn;
      const float held = x;
      read_numbers(from_col(line, 7), &x, 1, &bad);
      if (bad) return refused(li, key == "SCALE" ? "the scale factor" : key == "EPSIL" ? "EPSIL" : "WARN");
      if (key != "EPSIL" && !std::isfinite(x)) {
        const std::string said = brtl::short_number(x);
        x = held;
        return illegal(li, key == "SCALE" ? "SCALE" : "WARN", "the value " + said + " is not finite");
      }
      more(li, from_col(line, 7), 1);
      // The tolerance of Trimmel's integer/real comparisons is a fraction of
      // an index (written back in f12.4).
      if (key == "EPSIL" && !brtl::bounds::within(x, 0.0, 1.0)) {
        x = held;
        message = "Illegal EPSIL: the tolerance of integer/real comparisons should be a number from 0 to 1!";
        if (error_line) *error_line = static_cast<int>(li) + 1;
        return -1;
      }
      if (key == "SCALE") j.has_scale = true;
      if (key == "EPSIL") j.has_epsilon = true;
      if (key == "WARN ") j.kept_lines.push_back(line);  // no field shows it
    } else if (key == "SPGR ") {
      j.space_group = left(from_col(line, 6));
    } else if (key == "NFRDL") {
      j.friedel = false;
    } else if (key == "CELL ") {
      for (int i = 0; i < 3; ++i) v[i] = j.cell_lengths[i], v[i + 3] = j.cell_angles[i];
      read_numbers(from_col(line, 6), v, 6, &bad);
      if (bad) return refused(li, "the cell parameters");
      // The cell Trimmel refuses (an edge beyond 10000 A, angles that close
      // no cell, ...); the cell held stays.
      if (const std::string fault =
              brtl::bounds::cell_fault(std::array<float, 3>{v[0], v[1], v[2]}, std::array<float, 3>{v[3], v[4], v[5]});
          !fault.empty())
        return illegal(li, "CELL", "the " + fault);
      more(li, from_col(line, 6), 6);
      for (int i = 0; i < 3; ++i) j.cell_lengths[i] = v[i], j.cell_angles[i] = v[i + 3];
      j.has_cell = true;
    } else if (key == "WAVE ") {
      float x = j.wavelength;
      read_numbers(from_col(line, 6), &x, 1, &bad);
      if (bad) return refused(li, "the wavelength");
      // Trimmel's range of wavelengths (0 among the ones it refuses); the
      // wavelength held stays.
      if (!brtl::bounds::within(x, brtl::bounds::min_wavelength, brtl::bounds::max_wavelength))
        return illegal(li, "WAVE", "the wavelength " + brtl::short_number(x) + " should be a number from " +
                                       brtl::short_number(brtl::bounds::min_wavelength) + " to " +
                                       brtl::short_number(brtl::bounds::max_wavelength) + " A");
      more(li, from_col(line, 6), 1);
      j.wavelength = x;
      j.has_wavelength = true;
    } else if (key == "HKL_T") {
      // The format picks one of the readers and an entry of the dialog's list.
      // A value must be a whole number within the list (nan, 1e30, 2.7 and
      // words are not); a line without one keeps the format held.
      const std::string value = trim(from_col(line, 6));
      if (!value.empty() && value[0] != '!') {
        double x = 0;
        std::optional<int> n;
        if (fmt::read_list(value, {x}) == fmt::read_ok) n = brtl::bounds::whole(x, 0, max_reflection_format);
        if (!n) {
          message = "Illegal HKL_T: the reflection-file format should be an integer from 0 to " +
                    std::to_string(max_reflection_format) + "!";
          if (error_line) *error_line = static_cast<int>(li) + 1;
          return -1;
        }
        more(li, value, 1);
        j.format = *n;
      }
    } else if (key == "POWDE") {
      j.powder = true;
    } else if (key == "DOMAI") {
      j.average_domains = true;
    } else if (key == "TWIN ") {
      TWIN_LAW_TYPE& w = j.twin;
      w.n_domains = 0;
      while (++li < lines.size()) {
        const std::string tl = left(lines[li]);
        if (tl.empty() || tl[0] == '!' || tl[0] == '#') continue;
        const std::size_t bang = tl.find('!');
        const std::string useful = bang == std::string::npos ? trim(tl) : tl.substr(0, bang);
        const std::string k8 = tl.substr(0, std::min<std::size_t>(8, tl.size()));
        // The value after the key; the writer puts one blank after the key,
        // which the reader takes away again.
        auto value = [&](const std::string& from) {
          std::string s = from_col(from, 9);
          if (!s.empty() && s[0] == ' ') s.erase(0, 1);
          return s;
        };
        if (k8 == "TWIN_nam") {
          w.name = value(tl);
        } else if (k8 == "TWIN_typ") {
          int n = 0;
          if (fmt::read_list(from_col(useful, 9), {n}) != fmt::read_ok) {
            message = "Error reading the TWIN law file, item: TWIN_typ";
            if (error_line) *error_line = static_cast<int>(li) + 1;
            return -1;
          }
          if (n < 1 || n > 4) {
            message = "Illegal TWIN_typ: It should be 1, 2, 3 or 4!";
            if (error_line) *error_line = static_cast<int>(li) + 1;
            return -1;
          }
          more(li, from_col(useful, 9), 1);
          w.type = n;
        } else if (k8 == "TWIN_trf") {
          w.has_ub_transf = true;
          if (!read_matrix(from_col(useful, 9), w.ub_transf)) {
            message = "Error reading the TWIN law file, item: TWIN_trf";
            if (error_line) *error_line = static_cast<int>(li) + 1;
            return -1;
          }
          more(li, from_col(useful, 9), 9);
        } else if (k8 == "TWIN_mat") {
          if (w.n_domains == max_domains) {
            domains_refused = true;
            continue;
          }
          w.n_domains++;
          if (!read_matrix(from_col(useful, 9), w.domains[w.n_domains - 1])) {
            message = "Error reading the TWIN law file, item: TWIN_mat";
            if (error_line) *error_line = static_cast<int>(li) + 1;
            return -1;
          }
          more(li, from_col(useful, 9), 9);
        } else if (k8 == "TWIN_ubm") {
          w.has_ub = true;
          if (!read_matrix(from_col(useful, 9), w.ub)) {
            message = "Error reading the TWIN law file, item: TWIN_ubm";
            if (error_line) *error_line = static_cast<int>(li) + 1;
            return -1;
          }
          more(li, from_col(useful, 9), 9);
        } else if (k8 == "TWIN_mac") {
          w.diffractometer = value(useful);
        } else if (k8 == "TWIN_spg") {
          w.has_space_group = true;
          w.space_group = left(from_col(useful, 9));
        } else if (k8 == "TWIN_end") {
          break;
        } else {
          // A line the form does not show (TWIN_rot): kept in its place.
          w.kept_lines.emplace_back(w.n_domains, trim(tl));
        }
      }
      j.has_twin = true;
    } else {
      // A keyword no field of the form shows (STATI, ...): kept as read.
      j.kept_lines.push_back(line);
    }
  }
  if (domains_refused)
    notes = "More than 24 TWIN_mat lines: the domain matrices after the 24th are not taken";
  return 0;
}

void read_red_file() {
  const std::string name = gui().job_file.tstr();
  std::error_code ec;
  if (!std::filesystem::is_regular_file(brtl::sys::to_path(name), ec)) {
    BRTL_IO_Messages::Show_Error_Message("Cannot Found the Input Trimmel File!");
    gui().status = -1;
    return;
  }
  std::string fault;
  const auto text = brtl::units::read_text_file(name, 0, &fault);
  if (!text) {
    BRTL_IO_Messages::Show_Error_Message(fault.empty() ? "Open procedure was impossible for the Input Trimmel File!"
                                                       : fault);
    gui().status = -1;
    return;
  }
  // The job opened is the one Save writes again (a save at the window
  // replaces it).
  std::string message, notes;
  int line = 0;
  if (parse_red_text(*text, job(), message, notes, &line) != 0) {
    BRTL_IO_Messages::Show_Error_Message(message + "\n(file " + name + ", line " + std::to_string(line) + ")");
    gui().status = -1;
    return;
  }
  if (!notes.empty()) BRTL_IO_Messages::Show_Error_Message(notes + "\n(file " + name + ")");
  gui().job_read = true;
}

void write_red_file() {
  std::vector<brtl::units::TextPart> free;
  const std::string text =
      red_file_text(job(), job().output_name.len_trim() > 0 ? job().output_name.view() : gui().job_code.view(), &free);
  std::string why;
  if (!brtl::sys::replace_file(brtl::sys::to_path(gui().job_file.tstr()), text, brtl::sys::Written::Data, free, &why)) {
    BRTL_IO_Messages::Show_Error_Message("Save procedure was impossible for the Input Trimmel File!");
    brtl::units::note_write_failure(gui().job_file.tstr(), why);  // the run's write fault: it ends with status 1
    gui().status = -1;
  }
}

}  // namespace gtrimmel
