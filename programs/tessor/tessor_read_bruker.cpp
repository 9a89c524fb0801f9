// The Bruker P4P file: cell, orientation, crystal and source data.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <filesystem>

#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_strings.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using namespace diffrac;
namespace fs = std::filesystem;

namespace {

using Word = brtl::FString<16>;

// The Laue-class symbol of a lattice in a crystal system.
void hm_from_bravais() {
  std::string sys = CRYSTAL_SYSTEM.tstr();
  std::string L = LATTICE_SYMBOL.tstr();
  std::string first = L.substr(0, 1);
  if (sys == "cubic") CIF_HM_SYMBOL = L + " m -3";
  else if (sys == "tetragonal") CIF_HM_SYMBOL = L + " 4/m";
  else if (sys == "trigonal" || sys == "rhomboedral") CIF_HM_SYMBOL = first + " -3";
  else if (sys == "hexagonal") CIF_HM_SYMBOL = L + " 6/m";
  else if (sys == "orthorhombic") CIF_HM_SYMBOL = L + " m m m";
  else if (sys == "monoclinic") CIF_HM_SYMBOL = L + " 2/m";
  else if (sys == "triclinic") CIF_HM_SYMBOL = L + " -1";
}

// The date of the FILEID line as its numbers: the text from the word of its
// first "/" to the end of the word of its last, each "/" a blank.  A
// character pasted into one of them ("25Å", "1<soft hyphen>0") moved the
// characters the date is cut from, which gave a date of other digits.
std::string fileid_date_numbers(std::string_view d, std::size_t i, std::size_t j) {
  const std::size_t from = d.find_last_of(' ', i);
  const std::size_t to = std::min(d.find(' ', j), d.size());
  std::string numbers(d.substr(from == std::string_view::npos ? 0 : from + 1));
  numbers.resize(to - (from == std::string_view::npos ? 0 : from + 1));
  std::replace(numbers.begin(), numbers.end(), '/', ' ');
  return numbers;
}

// The FILEID line: sample name, integration version and date.  The date
// stands in fixed columns (from 47): a line whose tab before them has moved
// it is refused with its tab (false), the date being lost.  A date whose
// numbers hold a pasted character is refused with its line (false, the
// numbers in `spoilt_date`).
bool p4p_fileid(const std::string& line, std::string_view as_read, const std::array<Word, 13>& w,
                std::string& spoilt_date) {
  std::size_t m = line.rfind(':');
  if (m != std::string::npos) {
    Text256 id;
    brtl::fmt::read_list(from_col(line, m + 2), {id});  // the text after the ":" (column m + 2)
    SAMPLE_ID = brtl::adjustl(id.view());
  }
  if (w[2].view().substr(0, 5) != "SAINT") return true;
  SAINT_VERSION = w[3].view();
  std::string d = from_col(line, 47);
  std::size_t i = d.find('/'), j = d.rfind('/');
  if (i == std::string::npos || i < 2 || j == i)
    return as_read.substr(0, std::min<std::size_t>(as_read.size(), 54)).find('\t') == std::string_view::npos;
  if (const std::string numbers = fileid_date_numbers(d, i, j); !brtl::bounds::pasted_in_number(numbers).empty()) {
    spoilt_date = numbers;
    return false;
  }
  std::string year = j + 1 < d.size() ? d.substr(j + 1, 2) : std::string();
  SAINT_DATE = d.substr(i + 1, j - i - 1) + "/" + d.substr(i - 2, 2) + "/20" + year;
  return true;
}

void p4p_bravais(const std::string& line, const std::array<Word, 13>& w) {
  std::size_t p = line.find('(');
  if (p != std::string::npos && p > 7) {
    brtl::FString<64> sys;
    brtl::fmt::read_list(line.substr(7, p - 7), {sys});
    CRYSTAL_SYSTEM = sys.view();
  } else {
    CRYSTAL_SYSTEM = w[2].view();
  }
  LATTICE_SYMBOL = w[3].view().substr(0, 2);
  CRYSTAL_SYSTEM = brtl::lower(brtl::adjustl(CRYSTAL_SYSTEM.view()));
  LATTICE_SYMBOL = brtl::adjustl(brtl::upper(LATTICE_SYMBOL.view()));
  if (LATTICE_SYMBOL.view() == "RO") CRYSTAL_SYSTEM = "trigonal";
  hm_from_bravais();
  // The system named by the file is the cell setting its CIF files give.
  const std::string sys = CRYSTAL_SYSTEM.tstr();
  for (std::string_view known : {"triclinic", "monoclinic", "orthorhombic", "tetragonal", "trigonal", "hexagonal", "cubic"})
    if (sys == known) input_crystal_system = std::string(1, static_cast<char>(sys[0] - 'a' + 'A')) + sys.substr(1);
}

}  // namespace

void READ_P4P_FILE(std::string_view file_name) {
  const std::string name(brtl::trim(file_name));
  std::array<Word, 13> w;
  for (auto& x : w) x = "?";
  FILE_READ_OK = false;
  P4P_TITLE = "";
  UB_KNOWN = false;
  std::array<bool, 4> ort{};
  std::vector<std::string> lines;
  if (!read_tested_file(name, lines)) return;
  // A value that cannot be read leaves the job as it was.
  KeptState kept;
  kept.keep(CELL_PARAM).keep(CELL_ESD_KNOWN).keep(CRYSTAL_SIZE).keep(SIZE_KNOWN).keep(MOSAICITY);
  kept.keep(FACE_COUNT).keep(FACE_LINE).keep(FACE_HKL).keep(FACE_DIST).keep(WAVELENGTH).keep(WAVE_KNOWN);
  kept.keep(DEVICE_radiation).keep(CIF_PARAMETER).keep(WAVELENGTH_text).keep(X_RAYS_BEAM).keep(BEAM_KNOWN);
  kept.keep(XRAY_ANODE).keep(ANODE_KNOWN).keep(SOURCE_TARGET).keep(UB_MATRIX).keep(SAMPLE_ID);
  kept.keep(SAINT_VERSION).keep(SAINT_DATE).keep(CRYSTAL_MORPHOLOGY).keep(CRYSTAL_COLOUR);
  kept.keep(CHEMICAL_FORMULA_SUM).keep(CRYSTAL_SYSTEM).keep(LATTICE_SYMBOL).keep(CIF_HM_SYMBOL);
  kept.keep(CHEMICAL_NAME_COMMON).keep(CIF_cell_measurement_reflns_used).keep(CIF_cell_measurement_theta_min);
  kept.keep(CIF_cell_measurement_theta_max).keep(CELL_CRYSTAL_SYSTEM).keep(input_crystal_system);
  WRITE_INFO("  . P4P file: " + name);
  bool face_refused = false;
  int line_no = 0;
  // A value refused by its check (reported by the check) leaves the job as
  // it was too.
  auto refuse = [&]() {
    kept.restore();
    FILE_READ_OK = false;
    UB_KNOWN = false;
  };
  auto fail = [&](std::string_view key) {
    bad_number(name, line_no, key);
    refuse();
  };
  bool cell_read = false, bravais_read = false;
  for (const std::string& as_read : lines) {
    ++line_no;
    // The lines are keywords and their words and numbers: a tab is the
    // blank it stands for (the words were counted at blanks only, which
    // left the last value of the line unread), column for column.
    std::string line = as_read;
    std::replace(line.begin(), line.end(), '\t', ' ');
    if (begins(line, "REF05") || begins(line, "REF1K") || begins(line, "DATA")) break;
    int nw = COUNT_WORDS(line);
    if (nw == 0 || nw > 12) continue;
    // A character pasted into or beside a number of the line (a no-break or
    // thin space for the blank after the keyword, "Å" after a value) is
    // no number: a keyword glued so named no keyword and its line was
    // passed over without a word (no matrix row, no deviations, no mosaic
    // spread), a value so spoilt was read short.  The text lines are text.
    {
      const std::size_t from = std::min(line.find_first_not_of(' '), line.size());
      std::size_t to = from;
      while (to < line.size() && std::isalnum(static_cast<unsigned char>(line[to]))) ++to;
      const std::string key = line.substr(from, to - from);
      if (key != "TITLE" && key != "CHEM" && key != "MORPH" && key != "CCOLOR" && key != "BRAVAIS" &&
          !brtl::bounds::pasted_in_number(std::string_view(line).substr(to)).empty()) {
        bad_number(name, line_no, key, std::string_view(line).substr(to));
        return refuse();
      }
    }
    std::vector<brtl::fmt::In> items;
    for (int i = 1; i <= nw; ++i) items.emplace_back(w[static_cast<std::size_t>(i)]);
    brtl::fmt::read_list(line, items);
    for (int i = 1; i <= nw; ++i) w[static_cast<std::size_t>(i)] = brtl::adjustl(w[static_cast<std::size_t>(i)].view());
    const std::string k = w[1].tstr();
    if (k == "FILEID") {
      if (std::string spoilt_date; !p4p_fileid(line, as_read, w, spoilt_date)) {
        if (!spoilt_date.empty()) bad_number(name, line_no, "FILEID", spoilt_date);
        else bad_value(name, line_no, "FILEID", brtl::bounds::tab_in_word(brtl::bounds::word_with_tab(as_read)));
        return refuse();
      }
    } else if (k == "CELL") {
      // Fewer than the six values is no cell: the cell known before would be
      // kept as if the file gave it.
      if (nw < 7) {
        bad_value(name, line_no, "CELL", "fewer than the six values of the cell");
        return refuse();
      }
      std::array<float, 7> v{CELL_PARAM.param[0], CELL_PARAM.param[1], CELL_PARAM.param[2], CELL_PARAM.angle[0],
                             CELL_PARAM.angle[1], CELL_PARAM.angle[2], CELL_PARAM.volume};
      std::span<float> s(v.data(), nw == 7 ? 6 : 7);
      if (decimal_comma_refused(name, line_no, "CELL", from_col(line, 5))) return refuse();
      if (brtl::fmt::read_list(from_col(line, 5), {s}) != brtl::fmt::read_ok) return fail("CELL");
      const float max_volume = max_cell_length * max_cell_length * max_cell_length;
      if (!cell_ok(name, line_no, "CELL", {v[0], v[1], v[2], v[3], v[4], v[5]}) ||
          (nw > 7 && !in_range(name, line_no, "CELL", v[6], 1e-3, max_volume)))
        return refuse();
      tell_extra_numbers(name, line_no, "CELL", from_col(line, 5), 7);
      // The volume written beside the cell is that cell's volume, to the
      // rounding of the file's digits.
      if (nw > 7) {
        const double vc = cell_volume_of({v[0], v[1], v[2], v[3], v[4], v[5]});
        if (!(std::fabs(v[6] - vc) <= 0.01 * vc + 0.05)) {
          bad_value(name, line_no, "CELL", "the volume is not the volume of the cell");
          return refuse();
        }
      }
      cell_read = true;
      CELL_PARAM.param = {v[0], v[1], v[2]};
      CELL_PARAM.angle = {v[3], v[4], v[5]};
      CELL_PARAM.volume = v[6];
      FILE_READ_OK = true;
    } else if (k == "CELLSD") {
      std::array<float, 7> v{};
      if (decimal_comma_refused(name, line_no, "CELLSD", from_col(line, 7))) return refuse();
      if (brtl::fmt::read_list(from_col(line, 7), {std::span<float>(v)}) != brtl::fmt::read_ok) return fail("CELLSD");
      if (!deviations_ok(name, line_no, "CELLSD", v)) return refuse();
      tell_extra_numbers(name, line_no, "CELLSD", from_col(line, 7), 7);
      CELL_PARAM_ESD.param_ESD = {v[0], v[1], v[2]};
      CELL_PARAM_ESD.angle_ESD = {v[3], v[4], v[5]};
      CELL_PARAM_ESD.volume_ESD = v[6];
      CELL_ESD_KNOWN = true;
    } else if (k == "CSIZE") {
      if (w[2].view() != "?" && w[3].view() != "?" && w[4].view() != "?") {
        std::array<float, 3> v{};
        if (brtl::fmt::read_list(from_col(line, 6), {std::span<float>(v)}) != brtl::fmt::read_ok) return fail("CSIZE");
        // Crystal dimensions in mm: none is negative, none is a metre long.
        for (float x : v)
          if (!in_range(name, line_no, "CSIZE", x, 0.0, max_crystal_size_mm)) return refuse();
        CRYSTAL_SIZE = {v[0], v[1], v[2]};
        SIZE_KNOWN = true;
        GET_CRYSTAL_SIZE_MIN_MAX();
      }
    } else if (k == "MOSAIC") {
      std::array<float, 2> v{};
      if (brtl::fmt::read_list(from_col(line, 7), {std::span<float>(v)}) != brtl::fmt::read_ok) return fail("MOSAIC");
      // Mosaic spreads in degrees: none is negative, none a right angle.
      for (float x : v)
        if (!in_range(name, line_no, "MOSAIC", x, 0.0, 90.0)) return refuse();
      MOSAICITY = v;
    } else if (k == "FACE") {
      if (FACE_COUNT >= MAX_FACES) {
        refuse_once(face_refused, name, "more than 100 FACE lines; the further faces are not kept");
        continue;
      }
      std::string text = from_col(line, 6);
      std::array<float, 4> v{};
      if (brtl::fmt::read_list(text, {std::span<float>(v)}) != brtl::fmt::read_ok) return fail("FACE");
      if (!face_ok(name, line_no, "FACE", {v[0], v[1], v[2]}, v[3])) return refuse();
      const auto n = static_cast<std::size_t>(++FACE_COUNT);
      FACE_LINE[n] = text;
      FACE_HKL[n] = {v[0], v[1], v[2]};
      FACE_DIST[n] = v[3];
    } else if (k == "SAINGL") {
      // The values are taken as words, which a comma ends: "2,50" gave a
      // theta of 2 and its decimals as the next value.
      if (decimal_comma_refused(name, line_no, "SAINGL", from_col(line, 7))) return refuse();
      brtl::FString<64> a("?"), b("?"), c("?");
      brtl::fmt::read_list(from_col(line, 7), {a, b, c});
      // The count of reflections of the cell refinement and its theta range;
      // "?" stands for a value the file does not give.
      const std::array<std::pair<const brtl::FString<64>*, double>, 3> bounded{
          {{&a, 2147483647.0}, {&b, 180.0}, {&c, 180.0}}};
      for (const auto& [text, high] : bounded) {
        if (text->tstr() == "?") continue;
        float x = 0.0f;
        if (!read_free_real(text->view(), x)) return fail("SAINGL");
        if (!in_range(name, line_no, "SAINGL", x, 0.0, high)) return refuse();
        if (text == &a && std::trunc(x) != x) return fail("SAINGL");
      }
      CIF_cell_measurement_reflns_used = a.view();
      CIF_cell_measurement_theta_min = b.view();
      CIF_cell_measurement_theta_max = c.view();
    } else if (k == "SOURCE") {
      float wave = 0.0f;
      // The wavelength is a word of the line, which a comma ends ("1,5418"
      // was the wavelength 1).
      if (decimal_comma_refused(name, line_no, "SOURCE", from_col(line, 7))) return refuse();
      if (!read_free_real(w[3].view(), wave)) return fail("SOURCE");
      if (!wavelength_ok(name, line_no, "SOURCE", wave)) return refuse();
      SOURCE_TARGET = w[2].view();
      std::string_view t = SOURCE_TARGET.view().substr(0, 2);
      if (t == "MO") {
        DEVICE_radiation = "X_Mo";
        CIF_PARAMETER.RADIATION_type = "MoK\\a";
      } else if (t == "CU") {
        DEVICE_radiation = "X_Cu";
        CIF_PARAMETER.RADIATION_type = "CuK\\a";
      }
      X_RAYS_BEAM = true;
      GET_X_RADIATION(brtl::upper(DEVICE_radiation.tstr()));
      BEAM_KNOWN = true;
      CIF_PARAMETER.RADIATION_probe = "x-ray";
      WAVELENGTH = wave;
      WAVELENGTH_text = brtl::fmt::edit_f(wave, 10, 5);
      CIF_PARAMETER.RADIATION_wavelength = WAVELENGTH_text.view();
      CIF_PARAMETER.cell_measurement_wavelength = WAVELENGTH_text.view();
      WAVE_KNOWN = true;
    } else if (k == "ORT1" || k == "ORT2" || k == "ORT3") {
      const int row = k[3] - '0';
      std::array<float, 3> v{};
      int got = 0;
      // A row with a number that has a word glued to it was passed over (no
      // matrix, without a word).
      if (!brtl::bounds::glued_word(from_col(line, 5), 3).empty()) {
        bad_number(name, line_no, k, from_col(line, 5));
        return refuse();
      }
      if (brtl::fmt::read_list(from_col(line, 5), {std::span<float>(v)}, &got) == brtl::fmt::read_ok && got == 3) {
        // The orientation matrix in reciprocal angstrom: a cell edge of at
        // least 0.1 A keeps every element within 10.
        for (float x : v)
          if (!in_range(name, line_no, k, x, -10.0, 10.0)) return refuse();
        tell_extra_numbers(name, line_no, k, from_col(line, 5), 3);
        for (int j = 0; j < 3; ++j) UB_MATRIX[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(j)] = v[static_cast<std::size_t>(j)];
        ort[static_cast<std::size_t>(row)] = true;
        if (row == 3 && ort[1] && ort[2]) UB_KNOWN = true;
      }
    } else if (k == "MORPH") {
      brtl::fmt::read_list(from_col(line, 6), {CRYSTAL_MORPHOLOGY});
    } else if (k == "CCOLOR") {
      brtl::fmt::read_list(from_col(line, 7), {CRYSTAL_COLOUR});
    } else if (k == "CHEM") {
      std::string f = brtl::adjustl(from_col(line, 5));
      if (f.size() >= 2 && f[0] == f[1]) f.erase(0, 1);
      CHEMICAL_FORMULA_SUM = f;
    } else if (k == "BRAVAIS") {
      p4p_bravais(line, w);
      bravais_read = true;
    } else if (k == "TITLE") {
      // The title is text: a tab in it is a blank, as between its words
      // (and after the keyword).
      std::string title(from_col(line, 6));
      std::replace(title.begin(), title.end(), '\t', ' ');
      P4P_TITLE = brtl::adjustl(title);
      title = P4P_TITLE.tstr();
      if (begins(title, "Integration of")) {
        brtl::FString<64> n;
        brtl::fmt::read_list(std::string_view(title).substr(14), {n});
        CHEMICAL_NAME_COMMON = brtl::adjustl(n.view());
        if (CHEMICAL_NAME_COMMON.tstr().size() != SAMPLE_ID.tstr().size()) SAMPLE_ID = CHEMICAL_NAME_COMMON.view();
      }
    } else if (k == "REF05" || k == "DATA" || k == "REF1K") {
      break;
    }
  }
  // A file without a word is no P4P file.
  if (std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return COUNT_WORDS(l) == 0; })) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + name + ": the file is empty; nothing is read !!");
    WRITE_INFO("");
    refuse();
    return;
  }
  // A file without a cell leaves the cell known before; where none is known
  // it would make the cell of zeros known (written so into P4P.cif and
  // import.cif).
  if (!cell_read && !CELL_KNOWN) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + name + ": no CELL line gives the cell and no cell is known; the file is not read !!");
    WRITE_INFO("");
    refuse();
    return;
  }
  // Without a BRAVAIS line the crystal system is the one of the cell read.
  if (cell_read && !bravais_read) {
    GET_CRYSTAL_SYSTEM(job_cell());
    CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
  }
  FILE_READ_OK = true;
}

void READ_P4P(std::string_view file_name) {
  std::string name(brtl::trim(file_name));
  if (name.empty()) {
    // The .P4P files of the current folder, extension in any case, sorted.
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string f = it->path().filename().string();
      if (f.size() > 4 && brtl::upper(f.substr(f.size() - 4)) == ".P4P") files.push_back(f);
      if (files.size() > 100) break;
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
      WRITE_INFO("");
      WRITE_INFO("  !! No .P4P file in the current folder !!");
      WRITE_INFO("");
      return;
    }
    if (files.size() > 100) {
      WRITE_INFO("");
      WRITE_INFO("  !! Number of .P4P files in the current folder is too large !!");
      WRITE_INFO("");
      return;
    }
    std::size_t choice = 1;
    if (files.size() == 1) {
      WRITE_INFO("");
      WRITE_INFO("  . P4P file: " + files[0]);
    } else {
      WRITE_INFO("");
      WRITE_INFO(" List of .P4P files in the current folder:");
      WRITE_INFO("");
      for (std::size_t i = 0; i < files.size(); ++i)
        WRITE_INFO("  " + brtl::fmt::edit_i(static_cast<long long>(i + 1), 3) + ": " + files[i]);
      WRITE_INFO("");
      for (choice = 0; choice < 1 || choice > files.size();) {
        WRITE_INFO_NO_ADVANCE(" >> Select .P4P file: ");
        std::string answer;
        if (!READ_INPUT_LINE(answer)) {
          WRITE_INFO("");
          WRITE_INFO("  !! End of input: no .P4P file selected !!");
          WRITE_INFO("");
          return;
        }
        // One number chooses: "2 1" chose the second file without a word.
        int n = 0, more = 0;
        int got = 0;
        if (brtl::fmt::read_list(answer, {n, more}, &got) == brtl::fmt::read_eof && got == 1 && n >= 1)
          choice = static_cast<std::size_t>(n);
      }
    }
    name = files[choice - 1];
  }
  P4P_FILE_NAME = name;
  FILE_READ_OK = false;
  READ_P4P_FILE(P4P_FILE_NAME.tstr());
  if (!FILE_READ_OK) {
    WRITE_INFO("");
    WRITE_INFO(" !! Problem reading .P4P file !!");
    WRITE_INFO("");
    return;
  }
  CELL_KNOWN = true;
}

}  // namespace tessor
