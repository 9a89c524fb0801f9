#include "haulier_options.h"

#include <cmath>
#include <fstream>
#include <vector>

#include "BRTL_IO_Messages.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_QNL_Instrm_Data.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_bounds.h"
#include "brtl_datetime.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "brtl_units.h"

namespace haulier {

namespace {

namespace SU = BRTL_String_Utilities;
namespace units = brtl::units;
using BRTL_IO_Messages::Show_Error_Message;

// The numbers of a value text (as reals and their integer parts).
struct Numbers {
  std::vector<float> v;
  std::vector<int> i;
  int n = 0;
  // A word the reader could not take as a number (an integer beyond 32
  // bits, a value beyond single precision, a letter): the reading stopped
  // there.
  bool bad = false;
  // Every number read is a whole one (i holds the integer parts, so 2.7
  // would be taken as 2 where a count or a numor is read).
  bool whole = true;
  explicit Numbers(std::string_view text, std::size_t room = 16) : v(room), i(room) {
    SU::GETNUM(text, v, i, n);
    bad = SU::err_string;
    for (int k = 0; k < n && k < static_cast<int>(room); ++k)
      if (v[static_cast<std::size_t>(k)] != static_cast<float>(i[static_cast<std::size_t>(k)])) whole = false;
  }
  // The count of an option that takes its numbers alone: a word after
  // them that is no number ("-xmin 5 x", "-det 3 junk") makes it no count
  // (the numbers before it were taken without a word).
  int alone() const { return bad ? -1 : n; }
};

// Counts read past the room are counted as one more, so that "more than"
// tests still see them.
Numbers numbers_of(std::string_view text, std::size_t room) {
  Numbers nb(text, room + 1);
  return nb;
}

// A double quote at the start and one at the end removed, left-adjusted.
std::string unquoted(std::string_view text) {
  std::string s = brtl::adjustl(text);
  s = std::string(brtl::trim_right(s));
  if (!s.empty() && s.front() == '"') s.erase(0, 1);
  if (!s.empty() && s.back() == '"') s.pop_back();
  return std::string(brtl::trim_right(brtl::adjustl(s)));
}

bool ends_in_separator(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

int messages_told = 0;  // refusals told by fail(), so that a silent one gets its words

bool fail(std::string_view message) {
  Show_Error_Message(message);
  ++messages_told;
  return true;
}

// What an option refused without a message of its own takes: the usage
// text that follows did not say which argument was wrong.
std::string silent_refusal(const std::string& word, const std::string& piece) {
  static const std::pair<const char*, const char*> takes[] = {
      {"-ins", "the name of an instrument"},   {"-num", "the numbers of the numors"},
      {"-zer", "one number"},                  {"-yc", "two whole numbers"},
      {"-dex", "two or more detector numbers"}, {"-cex", "one or more cell numbers"}};
  std::string m = "The argument '" + std::string(brtl::trim(piece)) + "' is wrong";
  for (const auto& [w, what] : takes)
    if (word == w) m += std::string(": ") + w + " takes " + what;
  return m;
}

void reset_fields(Run_Options_Type& o) {
  o.instrument = "";
  o.powder_instrument = true;
  o.n_blocks = 0;
  o.numor_from.fill(0);
  o.numor_to.fill(0);
  o.numor_step = 1;
  o.skip_multiples = false;
  o.skip_period = 0;
  o.data_dir.clear();
  o.file_code = "";
  o.info_only = false;
  o.year = o.cycle = 0;
  o.year_cycle_valid = false;
  o.add_numors = false;
  o.add_delta_t = 0.0f;
  o.temp_label = false;
  o.detector = 0;
  o.format_given = false;
  o.format_code = 1;
  o.calib_file.clear();
  o.norm_value = -1.0f;
}

// The orientation file of -mat: three rows of three reals, then optionally
// the wavelength.  Problems are told and the numor's matrix stays in use.
// A UB matrix takes the reciprocal axes as its columns: each element lies
// within 1/min_cell_edge (10 1/A), and its determinant, the volume of the
// reciprocal cell, is at least that of a cell of edges max_cell_edge; a
// wavelength lies between min_wavelength and max_wavelength.  A value
// outside (nan and inf among them) is refused with the file and line.
void read_matrix_file(Run_Options_Type& o) {
  namespace B = brtl::bounds;
  const std::string name(o.ub_file.trimmed());
  std::error_code ec;
  if (!std::filesystem::is_regular_file(brtl::sys::to_path(name), ec)) {
    Show_Error_Message("  The UB-matrix file does not exist!, Numor UB-matrix will be used ... ");
    return;
  }
  brtl::units::InputFile in(brtl::sys::to_path(name));
  std::string line;
  brtl::Mat3f ub{};
  const double max_element = 1.0 / B::min_cell_edge;
  for (int r = 0; r < 3; ++r) {
    int got = 0;
    if (!std::getline(in, line) ||
        brtl::fmt::read_list(line, {ub[r][0], ub[r][1], ub[r][2]}, &got) != brtl::fmt::read_ok) {
      Show_Error_Message("  Error reading the UB-matrix!, Numor UB-matrix will be used ... ");
      o.ub_from_file = false;
      return;
    }
    for (int c = 0; c < 3; ++c)
      if (!B::within(ub[r][c], -max_element, max_element)) {
        Show_Error_Message("  " + B::at_line(name, r + 1) + ": the UB-matrix element " +
                           brtl::short_number(ub[r][c]) + " is not between -" + brtl::short_number(max_element) +
                           " and " + brtl::short_number(max_element) + " 1/A, Numor UB-matrix will be used ... ");
        o.ub_from_file = false;
        return;
      }
  }
  const double det = BRTL_Math_3D::determ_a(ub);
  if (!(std::fabs(det) * B::max_cell_edge * B::max_cell_edge * B::max_cell_edge >= 1.0)) {
    Show_Error_Message("  file " + name + ", lines 1 to 3: the UB-matrix of determinant " + brtl::short_number(det) +
                       " gives no cell of edges up to " + brtl::short_number(B::max_cell_edge) +
                       " A, Numor UB-matrix will be used ... ");
    o.ub_from_file = false;
    return;
  }
  o.ub_matrix = ub;
  float w = 0.0f;
  for (int n = 4; std::getline(in, line); ++n) {
    if (brtl::len_trim(line) == 0) continue;
    // A wavelength with a word glued to it is told, as one beyond its bounds.
    if (const std::string bad = B::glued_word(line, 1); !bad.empty()) {
      Show_Error_Message("  " + B::at_line(name, n) + ": the wavelength '" + bad +
                         "' is no number, the numor's wavelength will be used ... ");
      o.wave_from_file = false;
      break;
    }
    if (brtl::fmt::read_list(line, {w}) == brtl::fmt::read_ok) {
      if (B::within(w, B::min_wavelength, B::max_wavelength)) {
        o.ub_wavelength = w;
        o.wave_from_file = true;
      } else {
        Show_Error_Message("  " + B::at_line(name, n) + ": the wavelength " + brtl::short_number(w) + " is not between " +
                           brtl::short_number(B::min_wavelength) + " and " + brtl::short_number(B::max_wavelength) +
                           " A, the numor's wavelength will be used ... ");
        o.wave_from_file = false;
      }
    }
    break;
  }
  o.ub_from_file = true;
}

bool is_one_of(std::string_view upper, std::initializer_list<std::string_view> names) {
  for (auto n : names)
    if (upper == n) return true;
  return false;
}

// -num: the blocks of numors, the step, and the look-ahead for a negative
// step in the piece that follows.
bool read_numors(Run_Options_Type& o, std::string_view value, const std::string* next_piece) {
  Numbers nb = numbers_of(value, 10);
  const int n = nb.n;
  // A numor the reader cannot take (4294967297 would wrap to 1) is refused,
  // not left out.
  if ((nb.bad || !nb.whole) && n > 0) return fail("Numors numbers are not valid!");
  if (n == 0) return true;
  auto block = [&](int b, int a, int c) {
    o.numor_from[static_cast<std::size_t>(b)] = std::min(a, c);
    o.numor_to[static_cast<std::size_t>(b)] = std::max(a, c);
  };
  if (n == 1) {
    o.n_blocks = 1;
    block(0, nb.i[0], nb.i[0]);
    o.numor_step = 1;
  } else if (n == 2) {
    o.n_blocks = 1;
    block(0, nb.i[0], nb.i[1]);
    o.numor_step = 1;
    if (next_piece) {
      std::string word = *next_piece;
      std::size_t b = word.find(' ');
      if (b != std::string::npos) word.resize(b);
      Numbers k(word);
      if (k.n == 1 && k.whole) {
        if (k.i[0] == 0) return fail("The step between numors cannot be zero!");
        o.skip_multiples = true;
        o.skip_period = std::abs(k.i[0]);
      }
    }
  } else if (n == 3) {
    o.n_blocks = 1;
    block(0, nb.i[0], nb.i[1]);
    if (nb.i[2] == 0) return fail("The step between numors cannot be zero!");
    o.numor_step = nb.i[2];
  } else if (n <= 10 && n % 2 == 0) {
    o.n_blocks = n / 2;
    for (int b = 0; b < o.n_blocks; ++b) block(b, nb.i[2 * b], nb.i[2 * b + 1]);
  } else if (n <= 10) {
    return fail("The number of blocks for Numors are wrong!");
  }
  for (int b = 0; b < o.n_blocks; ++b) {
    const std::size_t k = static_cast<std::size_t>(b);
    if (o.numor_from[k] <= 0 || o.numor_to[k] <= 0) return fail("Numors numbers are not valid!");
    if (o.numor_to[k] > max_numor) return fail("Numors numbers above 999999 are not valid!");
  }
  return false;
}

// -dex and -cex: flags set by every number, all numbers checked first.
bool read_flags(std::string_view value, int min_count, int limit, bool* flags, std::string_view option,
                std::string_view what) {
  Numbers nb = numbers_of(value, static_cast<std::size_t>(limit));
  if ((nb.bad || !nb.whole) && nb.n > 0)
    return fail(std::string("The ") + std::string(what) + " numbers of " + std::string(option) +
                " must lie from 1 to " + std::to_string(limit) + "!");
  if (nb.n < min_count) return true;
  for (int k = 0; k < nb.n; ++k)
    if (nb.i[static_cast<std::size_t>(k)] < 1 || nb.i[static_cast<std::size_t>(k)] > limit)
      return fail(std::string("The ") + std::string(what) + " numbers of " + std::string(option) +
                  " must lie from 1 to " + std::to_string(limit) + "!");
  for (int k = 0; k < nb.n; ++k) flags[nb.i[static_cast<std::size_t>(k)] - 1] = true;
  return false;
}

// One option with its value text; true on error.
bool read_option(Run_Options_Type& o, const std::string& word, const std::string& value, const std::string& piece,
                 const std::string* next_piece) {
  const std::string val(brtl::trim_right(brtl::adjustl(value)));
  // A number written with a decimal comma ("-zer 2,5") is no number to an
  // option of numbers: it was refused with the usage text and no word of
  // the value that broke it.
  if (is_one_of(word, {"-num", "-zer", "-xmin", "-xmax", "-nor", "-tor", "-per", "-det", "-dex", "-cex", "-fmt", "-yc",
                       "-add"}))
    if (const std::string_view w = brtl::bounds::decimal_comma_word(val); !w.empty())
      return fail("The value of " + word + ": " + brtl::bounds::decimal_comma_told(w));
  if (word == "-inf") {
    o.info_only = true;
  } else if (word == "-ins") {
    if (val.empty()) return true;
    o.instrument = val;
    const std::string up = SU::u_case(o.instrument.trimmed());
    if (is_one_of(up, {"KESTREL", "MERLIN", "OSPREY", "HARRIER", "PEREGRINE"})) o.powder_instrument = true;
    else if (is_one_of(up, {"LANNER", "SAKER", "BUZZARD"})) o.powder_instrument = false;
  } else if (word == "-num") {
    return read_numors(o, val, next_piece);
  } else if (word == "-dir") {
    std::string dir = val;
    if (!dir.empty() && dir.front() == '"') {
      dir.erase(0, 1);
      if (!dir.empty() && dir.back() == '"') dir.pop_back();
    }
    dir = std::string(brtl::trim_right(brtl::adjustl(dir)));
    // No folder at all is not the root folder.
    if (dir.empty()) return fail("  The Directory   doesn't exist!");
    if (!ends_in_separator(dir)) dir += brtl::sys::path_separator;
    if (!brtl::Directory_Exists(dir)) return fail("  The Directory " + dir + "  doesn't exist!");
    o.data_dir = brtl::sys::with_separator(brtl::sys::to_path(dir).string());
    BRTL_QNL_Instrm_Data::Set_Instrm_Directory(o.data_dir);
  } else if (word == "-mat") {
    o.ub_file = val.empty() ? std::string("ubfrom.raf") : val;
    read_matrix_file(o);
  } else if (word == "-ver") {
  } else if (word == "-add") {
    o.add_numors = true;
    if (!val.empty()) {
      std::string rest = val, first;
      SU::cutst(rest, nullptr, &first);
      Numbers nb(rest);
      const char c = first.empty() ? ' ' : first[0];
      if (c == 'T' || c == 't') {
        if (nb.alone() != 1) return fail("The correct format for 'add' is: -add T dT ");
        o.add_delta_t = std::max(nb.v[0], 0.01f);
      } else if (c == 'N' || c == 'n') {
        if (nb.alone() != 1 || !nb.whole) return fail("The correct format for 'add' is: -add N n ");
        o.add_block = nb.i[0] < 1 ? 1 : nb.i[0];
      } else {
        return fail("The correct format for 'add' is: -add T dT  or -add N n");
      }
    }
  } else if (word == "-cal") {
    o.calib_file = unquoted(val);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(brtl::sys::to_path(o.calib_file), ec))
      return fail("  The calibration file is not found in " + o.calib_file);
  } else if (word == "-zer") {
    Numbers nb(val);
    if (nb.alone() != 1) return true;
    // A shift of the two-theta scale: within a full turn (a shift of 1e9
    // ran the whole conversion and then failed the writing of its files).
    if (!brtl::bounds::within(nb.v[0], -360.0, 360.0))
      return fail("The zero shift (-zer) " + brtl::short_number(nb.v[0]) + " is not within +-360 degrees");
    o.zero_shift = nb.v[0];
  } else if (word == "-ang") {
    o.cal_angles = true;
  } else if (word == "-prm") {
    o.permute_alphas = true;
  } else if (word == "-fmt") {
    o.format_given = true;
    Numbers nb(val);
    if (nb.alone() != 1 || !nb.whole) return fail("Code not valid for Output Format!");
    o.format_code = nb.i[0];
  } else if (word == "-yc") {
    Numbers nb(val);
    if (nb.alone() != 2 || !nb.whole) return true;
    o.year = nb.i[0];
    o.cycle = nb.i[1];
    o.year_cycle_valid = o.year >= 1973 && o.cycle >= 1 && o.cycle <= 6;
  } else if (word == "-dex") {
    return read_flags(val, 2, n_detectors, o.excluded_detectors.data(), "-dex", "detector");
  } else if (word == "-cex") {
    return read_flags(val, 1, n_cells, o.excluded_cells.data(), "-cex", "cell");
  } else if (word == "-cod") {
    if (val.empty()) return fail("The Codefile is empty!");
    o.file_code = unquoted(val);
  } else if (word == "-nor" || word == "-tor") {
    Numbers nb(val);
    if (nb.alone() != 1) return fail("A value for Monitor normalization should be given!");
    o.norm_value = nb.v[0];
    o.norm_signed = word == "-nor" ? nb.v[0] : -nb.v[0];
  } else if (word == "-xmin" || word == "-xmax") {
    const bool lo = word == "-xmin";
    Numbers nb(val);
    if (nb.alone() != 1)
      return fail(lo ? "A value for minimum two-theta should be given!"
                     : "A value for maximum two-theta should be given!");
    (lo ? o.tth_min : o.tth_max) = nb.v[0];
    (lo ? o.tth_min_given : o.tth_max_given) = true;
    units::write_line(units::stdout_unit,
                      brtl::fmt::format_line("(a,f8.3,a)", {lo ? std::string(" => Minimum Twotheta output: ")
                                                               : std::string(" => Maximum Twotheta output: "),
                                                            nb.v[0], std::string(" degrees")}));
  } else if (word == "-per") {
    Numbers nb(val);
    if (nb.alone() != 1)
      return fail(
          "The instruction -per needs a value for percentage of contributing vertical cells for Osprey!");
    o.vertical_percent = nb.v[0];
  } else if (word == "-lab") {
    if (val.empty() || (val[0] != 'T' && val[0] != 't')) return fail("At the moment the only option is -label T");
    o.temp_label = true;
  } else if (word == "-det") {
    Numbers nb(val);
    if (nb.alone() != 1 || !nb.whole) return fail("Need the number of detector!");
    o.detector = nb.i[0];
  } else {
    return fail(" Command line: " + std::string(brtl::trim_right(piece)));
  }
  return false;
}

}  // namespace

bool Read_Run_Options(std::string_view cmdline) {
  Run_Options_Type& o = Run_Options;
  reset_fields(o);
  const std::string line(cmdline);
  std::array<int, max_pieces + 1> pos{};
  int np = 0;
  SU::get_separator_pos(line, '-', pos, np);
  if (np == 0) return fail("Not valid arguments on the command line");
  if (np > max_pieces)
    return fail("Too many options on the command line (more than " + std::to_string(max_pieces) + " '-')!");
  const std::size_t end = brtl::len_trim(line);
  std::vector<std::string> pieces;
  for (int k = 0; k < np; ++k) {
    const std::size_t b = static_cast<std::size_t>(pos[static_cast<std::size_t>(k)] - 1);
    const std::size_t e = k + 1 < np ? static_cast<std::size_t>(pos[static_cast<std::size_t>(k + 1)] - 1) : end;
    pieces.push_back(std::string(brtl::trim_right(brtl::adjustl(line.substr(b, e - b)))));
  }
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::string& piece = pieces[k];
    if (Numbers(piece).n >= 1) continue;  // a negative number, not an option
    std::string rest = piece, word;
    SU::cutst(rest, nullptr, &word);
    if (word.size() > 10) word.resize(10);
    word = SU::l_case(word);
    const std::string* next = k + 1 < pieces.size() ? &pieces[k + 1] : nullptr;
    const int told = messages_told;
    if (read_option(o, word, rest, piece, next)) {
      if (messages_told == told) fail(silent_refusal(word, piece));
      return true;
    }
  }
  if (o.instrument.len_trim() == 0) return fail("Instrument name was not provided!");
  if (o.n_blocks < 1) return fail("No numors were written!");
  if (o.data_dir.empty()) return fail("Directory Data for Numors for Windows System have to be written!");
  if (o.file_code.len_trim() == 0) o.file_code = o.instrument.trimmed();
  return false;
}

void Set_Uncompress_Command(std::optional<std::string_view> command) {
  const std::string_view c =
      command ? brtl::trim(*command) : BRTL_QNL_Instrm_Data::default_uncompress_command;
  Run_Options.uncompress_cmd = c;
  BRTL_QNL_Instrm_Data::Set_Uncompress_Command(c);
}

}  // namespace haulier
