/*
 * Turns a calibration text file into one record of detector positions, cell efficiencies and
 * active flags. The dispatcher picks a reader by instrument name, and each reader resets the
 * record and the error state before it touches the file. Three readers load the whole file as
 * fixed-width lines and pick out numbers by line position or by keyword; the fourth reads its file
 * through a logical unit, because its values run on over as many lines as they need. Sizing comes
 * before filling, so cells the file does not mention keep the defaults set there. The last reader
 * also fills the shared Cell_Order, which the others leave alone.
 */
#include "BRTL_QNL_Instrm_Data_calibration.h"

#include <algorithm>
#include <filesystem>

#include "BRTL_Math_General_sort.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_keys.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_units.h"

namespace BRTL_QNL_Instrm_Data {

namespace units = brtl::units;

namespace {

// Each line is a buffer of 512 blanks before the read, so the parsers work on blank-padded text. A
// count below 1 gives false and leaves `lines` as it was.
bool load_lines(std::string_view filename, std::vector<std::string>& lines) {
  int n = 0;
  BRTL_String_Utilities::number_lines(filename, n);
  if (n < 1) return false;
  lines.assign(static_cast<std::size_t>(n), std::string(512, ' '));
  BRTL_String_Utilities::reading_lines(filename, n, lines);
  return true;
}

// Numbers of a line, at most `cap`; a line with more gives cap + 1.
int numbers(const std::string& line, int cap, std::vector<float>& v, std::vector<int>& iv) {
  // One slot more than `cap` is what lets a surplus number show: with cap 2 there are three slots,
  // so a line of three numbers returns 3 and fails a test for 2. Both arrays are zeroed on each
  // call, so callers may index up to `cap` before they look at the count.
  v.assign(static_cast<std::size_t>(cap + 1), 0.0f);
  iv.assign(static_cast<std::size_t>(cap + 1), 0);
  int n = 0;
  BRTL_String_Utilities::GETNUM(line, v, iv, n);
  return n;
}

// Sets the shape and the defaults: positions 0, efficiencies 1, every cell active or inactive as
// asked. Both cell tables are indexed (cell, detector) and have the same extents.
void allocate(CALIBRATION_DETECTOR_TYPE& cal, const char* inst, int ndet, int ncells, bool active) {
  cal.Instrument = inst;
  cal.Num_Det = ndet;
  cal.Num_Cells = ncells;
  cal.Det_Position.assign(static_cast<std::size_t>(std::max(ndet, 0)), 0.0f);
  cal.Cell_Effic.allocate(ncells, ndet, 1.0f);
  cal.Cell_Active.allocate(ncells, ndet, active ? 1 : 0);
}

// Index (0-based) of the first line holding the keyword, -1 when none.
int find_key(const std::vector<std::string>& L, std::string_view key) {
  // The search is case-sensitive, matches inside longer words and starts at the top of the file
  // each time, so the sections may come in any order but an earlier line that mentions the keyword
  // is taken as the section's start.
  for (std::size_t i = 0; i < L.size(); ++i)
    if (L[i].find(key) != std::string::npos) return static_cast<int>(i);
  return -1;
}

// A negative efficiency marks a dead cell; the value itself stays in the table and 0 leaves the
// cell active. One index k serves both tables because they share their extents. It has to run
// after the efficiencies are filled in.
void negatives_inactive(CALIBRATION_DETECTOR_TYPE& cal) {
  for (std::size_t k = 0; k < cal.Cell_Effic.v.size(); ++k)
    if (cal.Cell_Effic.v[k] < 0.0f) cal.Cell_Active.v[k] = 0;
}

}  // namespace

void Read_Calibration_File(std::string_view filename, std::string_view instrument, CALIBRATION_DETECTOR_TYPE& cal) {
  cal = CALIBRATION_DETECTOR_TYPE{};
  Init_Err_Instrm_Data();
  // Only trailing blanks are dropped and case is ignored, so "kestrel  " matches while a name with
  // leading blanks does not. An unknown name leaves the record in its reset state with the error
  // set.
  const std::string code = BRTL_String_Utilities::u_case(brtl::trim_right(instrument));
  if (code == "KESTREL") Read_Calibration_Kestrel(filename, cal);
  else if (code == "OSPREY") Read_Calibration_Osprey(filename, cal);
  else if (code == "HARRIER") Read_Calibration_Harrier(filename, cal);
  else if (code == "PEREGRINE") Read_Calibration_Peregrine(filename, cal);
  else set_instrm_error(" Problems reading Calibration File for " + std::string(brtl::trim_right(instrument)) + " Instrument");
}

void Read_Calibration_Kestrel(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal) {
  cal = CALIBRATION_DETECTOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return set_instrm_error(" Problems reading Calibration File for Kestrel Instrument");
  allocate(cal, "Kestrel", 25, 1, true);
  std::vector<float> v;
  std::vector<int> iv;
  if (L.size() < 2 || numbers(L[1], 25, v, iv) != 25)
    return set_instrm_error(" Problems reading Positions of Detectors for Kestrel Instrument");
  std::copy(v.begin(), v.begin() + 25, cal.Det_Position.begin());
  if (L.size() < 3 || numbers(L[2], 25, v, iv) != 25)
    return set_instrm_error(" Problems reading Efficiency values for Detectors of Kestrel Instrument");
  for (int i = 1; i <= 25; ++i) cal.Cell_Effic(1, i) = v[static_cast<std::size_t>(i - 1)];
  negatives_inactive(cal);
}

void Read_Calibration_Harrier(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal) {
  cal = CALIBRATION_DETECTOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return set_instrm_error(" Problems reading Calibration File for Harrier Instrument");
  allocate(cal, "Harrier", 9, 64, true);
  // Resets the record as well as setting the error, so a refused file leaves no half-filled tables
  // behind.
  auto fail = [&](const char* m) {
    cal = CALIBRATION_DETECTOR_TYPE{};
    set_instrm_error(m);
  };
  // Puts the line without its leading blanks, cut to 80 characters, in `out` and tells whether it
  // holds data: blank lines and lines starting with '#' are skipped.
  auto data_line = [](const std::string& l, std::string& out) {
    out = std::string(brtl::sub(brtl::adjustl(l), 1, 80));
    return !(brtl::len_trim(out) == 0 || out[0] == '#');
  };
  const char* angles_mess = " Problems reading Angles positions for Detectors in Harrier Instrument";
  const char* effic_mess = " Problems reading Efficiencies values for Detectors in Harrier Instrument";
  std::vector<float> v;
  std::vector<int> iv;
  std::string l;
  int k = find_key(L, "angles");
  if (k < 0) return fail(angles_mess);
  int np = 0;
  // Detectors are numbered by the order of their lines: the second number is the angle and the
  // first is not checked against the position. Reading stops after nine data lines.
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < L.size() && np < 9; ++i) {
    if (!data_line(L[i], l)) continue;
    if (numbers(l, 2, v, iv) != 2) return fail(angles_mess);
    cal.Det_Position[static_cast<std::size_t>(np++)] = v[1];
  }
  k = find_key(L, "effic");
  if (k < 0) return fail(effic_mess);
  // Each data line is detector, cell, efficiency, in any order of lines: "3 10 0.95" sets
  // Cell_Effic(10, 3). A repeated pair takes the later value, and a cell without a line keeps 1.
  // The section runs to the end of the file.
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < L.size(); ++i) {
    if (!data_line(L[i], l)) continue;
    if (numbers(l, 3, v, iv) != 3) return fail(effic_mess);
    const int d = iv[0], c = iv[1];
    // The numbers come straight from the file and index the table on the next line, so the range
    // test must stay ahead of it.
    if (d < 1 || d > 9 || c < 1 || c > 64) return fail(effic_mess);
    cal.Cell_Effic(c, d) = v[2];
  }
  negatives_inactive(cal);
}

void Read_Calibration_Osprey(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal) {
  cal = CALIBRATION_DETECTOR_TYPE{};
  Init_Err_Instrm_Data();
  std::vector<std::string> L;
  if (!load_lines(filename, L)) return set_instrm_error(" Problems reading Calibration File for Osprey Instrument");
  // Cells start inactive here; the zones section below switches on the ones in use.
  allocate(cal, "Osprey", 128, 128, false);
  auto fail = [&](const char* m) {
    cal = CALIBRATION_DETECTOR_TYPE{};
    set_instrm_error(m);
  };
  const char* angles_mess = " Problems reading Angles positions for Detectors in Osprey Instrument";
  std::vector<float> v;
  std::vector<int> iv;
  int k = find_key(L, "angles");
  if (k < 0) return fail(angles_mess);
  int np = 0;
  // Positions come up to six to a line, so 128 of them fill 21 lines of six and one of two. A line
  // that would run past 128 is refused before anything of it is stored.
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < L.size() && np < 128; ++i) {
    int n = numbers(L[i], 6, v, iv);
    if (n < 1 || n > 6 || np + n > 128) return fail(angles_mess);
    for (int j = 0; j < n; ++j) cal.Det_Position[static_cast<std::size_t>(np++)] = v[static_cast<std::size_t>(j)];
  }
  k = find_key(L, "zones");
  if (k < 0) return fail(" Problems reading Zones values for Detectors in Osprey Instrument");
  // Line z after the keyword serves two detectors, 2z - 1 and 2z. When the file ends before 64
  // lines, the detectors left over stay inactive.
  for (int z = 1; z <= 64 && static_cast<std::size_t>(k + z) < L.size(); ++z) {
    int n = numbers(L[static_cast<std::size_t>(k + z)], 4, v, iv);
    const int a = iv[0], b = iv[1], c = iv[2], d = iv[3];
    // These limits keep both loops below inside cells 1 to 128. A range whose start lies after its
    // end passes and activates nothing.
    if (n != 4 || a < 1 || b > 128 || c < 129 || d > 256)
      return fail(" Problems reading active zones for Detectors in Osprey Instrument");
    for (int cell = a; cell <= b; ++cell) cal.Cell_Active(cell, 2 * z - 1) = 1;
    // The second detector's cells are numbered 129 to 256 and run backwards: c = 140 and d = 250
    // activate cells 7 to 117.
    for (int cell = 257 - d; cell <= 257 - c; ++cell) cal.Cell_Active(cell, 2 * z) = 1;
  }
  const char* eff_mess = " Problems reading Efficiencies values for Detectors in Osprey Instrument";
  k = find_key(L, "efficiencies");
  if (k < 0) return fail(eff_mess);
  std::vector<float> buf(128, 1.0f);
  int filled = 0, m = 0;
  // A line of two numbers closes a detector, as in 21 * 6 + 2 = 128; lines of six only add to the
  // buffer. A detector closed early keeps 1 in the places not filled.
  for (std::size_t i = static_cast<std::size_t>(k) + 1; i < L.size() && m < 128; ++i) {
    int n = numbers(L[i], 6, v, iv);
    if (n != 2 && n != 6) return fail(eff_mess);
    if (filled + n > 128) return fail(eff_mess);
    for (int j = 0; j < n; ++j) buf[static_cast<std::size_t>(filled++)] = v[static_cast<std::size_t>(j)];
    if (n == 2) {
      ++m;
      // Even detectors are stored reversed, matching the backward numbering of their zones: cell 1
      // takes the 128th value read.
      for (int j = 1; j <= 128; ++j)
        cal.Cell_Effic(j, m) = (m % 2 == 1) ? buf[static_cast<std::size_t>(j - 1)] : buf[static_cast<std::size_t>(128 - j)];
      std::fill(buf.begin(), buf.end(), 1.0f);
      filled = 0;
    }
  }
  negatives_inactive(cal);
}

// Reads a point count in parentheses on the first line, then all positions, then all efficiencies.
// Once the unit is open, each way out has to close it.
void Read_Calibration_Peregrine(std::string_view filename, CALIBRATION_DETECTOR_TYPE& cal) {
  cal = CALIBRATION_DETECTOR_TYPE{};
  Init_Err_Instrm_Data();
  const std::string name(brtl::trim_right(filename));
  int lun = -1;
  BRTL_String_Utilities::get_logunit(lun);
  units::OpenSpec spec;
  spec.status = units::Status::Old;
  spec.action = units::Action::Read;
  if (lun < 0 || units::open(lun, name, spec) != units::io_ok)
    return set_instrm_error(" Problems reading Calibration File: " + name + ", for Peregrine Instrument");
  std::string line;
  const std::string npmess = " Problem reading the number of points of the Peregrine detector in calibration file: " + name;
  if (units::read_line(lun, line) != units::io_ok) {
    units::close(lun);
    return set_instrm_error(npmess);
  }
  line = line.substr(0, 160);
  std::size_t p = brtl::index_of(line, "("), q = brtl::index_of(line, ")");
  // index_of counts from 1 and gives 0 for no match, so p is already the 0-based place after "(".
  // In "abc (12)" p is 5 and q is 8, and substr(5, 2) gives "12".
  std::string inside = (q == 0 || q < p) ? std::string() : line.substr(p, q - 1 - p);
  int n = 0;
  if (brtl::len_trim(inside) == 0 || brtl::fmt::read_list(inside, {n}) != brtl::fmt::read_ok || n < 1) {
    units::close(lun);
    return set_instrm_error(npmess);
  }
  // Positions and efficiencies take two characters each at least: a count
  // the rest of the file cannot hold is refused before the arrays are sized.
  std::error_code ec;
  // The error code keeps a failed size query from throwing, and 4.0 * n is computed in double so
  // that a huge count cannot overflow an int.
  const auto bytes = std::filesystem::file_size(name, ec);
  if (ec || 4.0 * n > static_cast<double>(bytes)) {
    units::close(lun);
    cal.Instrument = "Peregrine";  // the counts as read, no arrays
    cal.Num_Det = n;
    cal.Num_Cells = 1;
    return set_instrm_error(" Problem reading cell positions of Peregrine detector in calibration file: " + name);
  }
  allocate(cal, "Peregrine", n, 1, true);
  Cell_Order.assign(static_cast<std::size_t>(n), 0);
  // free-format values over as many lines as needed
  auto read_values = [&](std::span<float> out) {
    // Blank lines add nothing and the loop goes on; numbers beyond those still wanted on a line
    // are dropped.
    std::size_t got = 0;
    std::vector<float> v;
    while (got < out.size()) {
      if (units::read_line(lun, line) != units::io_ok) return false;
      // a line of m characters holds (m + 1) / 2 numbers at most
      std::vector<float> row(std::min(out.size() - got, line.size() / 2 + 1), 0.0f);
      int nread = 0;
      int st = brtl::fmt::read_list(line, {std::span<float>(row)}, &nread);
      // An end-of-data status only means that the line held fewer numbers than `row` has places;
      // nread says how many to take.
      if (st != brtl::fmt::read_ok && st != brtl::fmt::read_eof) return false;
      for (int j = 0; j < nread; ++j) out[got++] = row[static_cast<std::size_t>(j)];
    }
    return true;
  };
  if (!read_values(cal.Det_Position)) {
    units::close(lun);
    return set_instrm_error(" Problem reading cell positions of Peregrine detector in calibration file: " + name);
  }
  // Reading is by whole lines, so the efficiencies must start on a new line after the last
  // position. With one cell per detector the table's storage is in detector order.
  if (!read_values(std::span<float>(cal.Cell_Effic.v))) {
    units::close(lun);
    return set_instrm_error(" Problem reading efficiencies of Peregrine detector in calibration file: " + name);
  }
  std::vector<int> idx(static_cast<std::size_t>(n));
  BRTL_Math_General::sort_r(cal.Det_Position, n, idx);
  for (int i = 0; i < n; ++i) Cell_Order[static_cast<std::size_t>(i)] = idx[static_cast<std::size_t>(i)];
  // The file's value is turned into a multiplying factor: 0.8 becomes 1.25. Zero and negative
  // values are tested first, which avoids the division by zero; they stay as read and their cell
  // becomes inactive.
  for (int i = 1; i <= n; ++i) {
    float& e = cal.Cell_Effic(1, i);
    if (e <= 0.0f) cal.Cell_Active(1, i) = 0;
    else e = 1.0f / e;
  }
  units::close(lun);
}

}  // namespace BRTL_QNL_Instrm_Data
