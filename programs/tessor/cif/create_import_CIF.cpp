// P4P.cif and import.cif of a Bruker data collection: the header block of
// import.cif with the experiment read from the frame headers, and the
// fixed sequence of item groups after it.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "brtl_system.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_diffrac.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_state.h"
#include "tessor_tables.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

std::string t(std::string_view s) { return std::string(brtl::trim(s)); }
void say(const std::string& s) { WRITE_INFO(s); }

const std::string hash_line(80, '#');
const std::string sep_line = "#" + std::string(78, '-') + "#";
const std::string blank_line = "#" + std::string(78, ' ') + "#";
const std::string dot_line = "#" + std::string(78, '.') + "#";

// The frame files lie in the parent folder of the current folder.
fs::path parent_folder() {
  std::error_code ec;
  return fs::current_path(ec).parent_path();
}

bool is_file(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// The first file of the parent folder, in name order, whose name begins
// with `prefix` and ends in ".sfrm"; empty when there is none.
fs::path first_frame_like(const std::string& prefix) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(parent_folder(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n.size() >= prefix.size() + 5 && n.compare(0, prefix.size(), prefix) == 0 &&
        n.compare(n.size() - 5, 5, ".sfrm") == 0)
      names.push_back(n);
  }
  if (names.empty()) {
    say("");
    say(" !! No . sfrm files present in the folder !! ");
    say("");
    return {};
  }
  return parent_folder() / *std::min_element(names.begin(), names.end());
}

std::string scan_part(int i) { return i < 10 ? "_0" + std::to_string(i) : "_" + std::to_string(i); }
std::string search_base() {
  return DEVICE_D8V ? t(SOURCE_TARGET.view()) + "_" + t(SAMPLE_ID.view()) : t(SAMPLE_ID.view());
}

// The header of a frame file: its first 8192 characters per record, read
// as text (no line ends).  Only the header is read: the HDRBLKS blocks of
// 512 bytes it gives, or, without that keyword, the keyword records up to
// `max_header_blocks` blocks; the image after it is never read or held.  A
// file without HDRBLKS is all header, and a NUL byte in it (a frame
// followed by zeros, a file that is no frame) refuses the file: its fault
// is kept (status 1) and nothing of it is taken.
constexpr long max_header_blocks = 4096;  // 2 MiB of keyword records
// The refusal of a frame file: its fault is kept (status 1), and the scan
// features are not extracted.
void refuse_frame(const fs::path& file, const std::string& why) {
  const std::string m = "Error reading file " + file.string() + ": " + why;
  brtl::units::note_input_fault(m);
  say("");
  say(" > " + m + "; scan features can not be extracted !!!");
  say("");
}
std::optional<std::vector<std::string>> header_records(const fs::path& file) {
  brtl::units::InputFile in(file, std::ios::binary, brtl::units::InputFile::binary);
  std::vector<std::string> records;
  std::string r(8192, '\0');
  std::size_t left = static_cast<std::size_t>(max_header_blocks) * 512;
  bool sized = false;
  auto refuse = [&](const std::string& why) -> std::optional<std::vector<std::string>> {
    refuse_frame(file, why);
    return std::nullopt;
  };
  while (left > 0 && (in.read(r.data(), static_cast<std::streamsize>(std::min(r.size(), left))) || in.gcount() > 0)) {
    std::string record(r.data(), static_cast<std::size_t>(in.gcount()));
    left -= record.size();
    if (records.empty()) {
      if (const std::size_t p = record.find("HDRBLKS:"); p != std::string::npos) {
        std::string v = record.substr(p + 8, std::min<std::size_t>(72, record.size() - p - 8));
        v = v.substr(0, v.find_first_of("\r\n"));  // (a text copy's line)
        char* end = nullptr;
        const long n = std::strtol(v.c_str(), &end, 10);
        // The count is the record's one word: "5.5" and "5abc" were 5 blocks.
        const bool alone = std::all_of(static_cast<const char*>(end), v.c_str() + v.size(),
                                       [](char c) { return c == ' ' || c == '\0'; });
        if (end == v.c_str() || !alone || n < 1 || n > max_header_blocks)
          return refuse("HDRBLKS is not a header of 1 to " + std::to_string(max_header_blocks) + " blocks");
        sized = true;
        const std::size_t header = static_cast<std::size_t>(n) * 512;
        if (record.size() > header) record.resize(header);
        left = header - record.size();
      }
    }
    if (const std::size_t nul = record.find('\0'); nul != std::string::npos) {
      if (!sized) return refuse("a NUL byte in its header (not a frame file)");
      record.resize(nul);  // the blocks of a sized header after its records
      records.push_back(std::move(record));
      break;
    }
    records.push_back(std::move(record));
    if (!in) break;
  }
  return records;
}

// The value after a keyword of 8 characters, when the record holds it.
bool value_of(const std::string& record, std::string_view key, std::string& value, std::size_t length = 72) {
  const std::size_t p = record.find(key);
  if (p == std::string::npos) return false;
  value = record.substr(p + 8, length);
  return true;
}
// The values of a header keyword that the import takes, each within the
// bounds of its meaning, which the fields that show it hold: a value that
// cannot be read as a number (inf, nan, one beyond single precision) or
// lies outside refuses the frame file with the keyword, as a header that
// is not one does, and nothing of the file is taken.
struct Bound {
  std::size_t index;  // of the value in the keyword's record
  float scale, shift;  // the quantity is value * scale + shift
  float low, high;
  const char* what;  // "a temperature from 0 to 9999.99 K"
  float above_zero = 0.0f;  // where not 0: a quantity above 0 is at least this
};
// The sample's temperature, in hundredths of a degree C after LOWTEMP's
// first number, in the first frame and in each scan's.
constexpr Bound sample_temperature{1, 0.01f, 273.15f, 0.0f, 9999.99f, "a temperature from 0 to 9999.99 K"};
bool header_values(const fs::path& file, std::string_view key, const std::string& record_value, std::size_t n,
                   std::initializer_list<Bound> bounds, std::vector<float>& out) {
  // A header written with line ends (a text copy) has its keyword's values
  // on its line.
  const std::string v = record_value.substr(0, record_value.find_first_of("\r\n"));
  std::istringstream in(v);
  out.clear();
  float x = 0.0f;
  while (out.size() < n && in >> x) out.push_back(x);
  const std::string head = std::string(key) + " \"" + t(v) + "\": ";
  // A word glued to the last value taken ("50.0abc", "50,5": the read
  // stopped at it and took 50) spoils it as well.
  if (out.size() < n || !brtl::bounds::glued_word(v, static_cast<int>(n)).empty()) {
    refuse_frame(file, head + "not " + std::to_string(n) + (n == 1 ? " number" : " numbers"));
    return false;
  }
  for (const Bound& b : bounds) {
    const float q = out[b.index] * b.scale + b.shift;
    if (std::isfinite(q) && q >= b.low && q <= b.high && !(q > 0.0f && q < b.above_zero)) continue;
    refuse_frame(file, head + "not " + b.what);
    return false;
  }
  return true;
}

// x in the field f w.d, or in the fewest more columns that hold it: the
// totals of the scans come from the frame counts of other files.
std::string edit_f_held(float x, int w, int d) {
  std::string e = edit_f(x, w, d);
  while (e.find('*') != std::string::npos && std::isfinite(x) && w < 48) e = edit_f(x, ++w, d);
  return e;
}
std::string edit_i_held(int n, int w) {
  std::string e = edit_i(n, w);
  while (e.find('*') != std::string::npos && w < 12) e = edit_i(n, ++w);
  return e;
}
std::string first_word(const std::string& v) {
  std::istringstream in(v);
  std::string w;
  in >> w;
  return w;
}

// The date and time of the CREATED keyword as numbers: its first 16
// characters (the word at the 16th to its end), each "/", "-" and ":" a
// blank.  A character pasted into one of them ("1<soft hyphen>4", "19Å")
// moved the characters the date is cut from, which gave a date of other
// digits: the frame is refused with the keyword, as for its other numbers.
bool created_numbers_ok(const fs::path& file, const std::string& record_value) {
  const std::string v = record_value.substr(0, record_value.find_first_of("\r\n"));
  std::size_t end = std::min<std::size_t>(16, v.size());
  if (end == 16 && v[15] != ' ') end = std::min(v.find(' ', 16), v.size());
  std::string numbers = v.substr(0, end);
  for (char& c : numbers)
    if (c == '/' || c == '-' || c == ':') c = ' ';
  const std::string pasted = brtl::bounds::pasted_in_number(numbers);
  if (pasted.empty()) return true;
  refuse_frame(file, "CREATED \"" + brtl::bounds::shown_word(t(v)) + "\": " + pasted);
  return false;
}

// The experiment from the first frame's header, and the features of a
// scan from its first frame.  Each reads the header twice: first only to
// check the values it takes, so that a header with a value refused takes
// nothing (every global as it was), then to take them.
bool read_first_frame(const fs::path& file) {
  const auto records = header_records(file);
  if (!records) return false;
  auto pass = [&](bool take) {
    for (const std::string& r : *records) {
      std::string v;
      const bool created = value_of(r, "CREATED:", v);
      if (created && !created_numbers_ok(file, v)) return false;
      if (created && take) {
        std::string d = v.substr(0, std::min<std::size_t>(16, v.size()));
        if (!DEVICE_D8V) {
          if (d.size() >= 8) d = d.substr(3, 2) + "/" + d.substr(0, 2) + "/20" + d.substr(6, 2);
        } else if (d.find('-') != std::string::npos) {
          std::replace(d.begin(), d.end(), '-', '/');
          static constexpr std::string_view months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
          for (int m = 0; m < 12; ++m)
            if (const std::size_t p = d.find(months[m]); p != std::string::npos) {
              d.replace(p, 3, (m < 9 ? "0" : "") + std::to_string(m + 1));
              break;
            }
        }
        experiment_date = t(d);
      }
      std::vector<float> x;
      if (value_of(r, "LOWTEMP:", v)) {
        if (!header_values(file, "LOWTEMP", v, 3,
                           {sample_temperature,
                            {2, 0.01f, 0.0f, -273.15f, 9999.99f, "a detector temperature from -273.15 to 9999.99 C"}},
                           x))
          return false;
        if (take) {
          const std::string k = edit_f(x[1] / 100.0f + 273.15f, 8, 2);
          CIF_parameter.cell_measurement_temperature = k;
          const std::string left = t(k);
          experiment_temperature = left.compare(0, 4, "0.00") == 0 ? "295.00" : left + " K";
          detector_temperature = t(edit_f(x[2] / 100.0f, 8, 2)) + " C";
        }
      }
      if (value_of(r, "TARGET :", v) && take) anti_cathode = first_word(v);
      if (value_of(r, "SOURCEK:", v)) {
        if (!header_values(file, "SOURCEK", v, 1, {{0, 1.0f, 0.0f, 0.0f, 99.99f, "a voltage from 0 to 99.99 kV"}}, x))
          return false;
        if (take) X_ray_voltage = edit_f(x[0], 5, 2) + " KV";
      }
      if (value_of(r, "SOURCEM:", v)) {
        if (!header_values(file, "SOURCEM", v, 1,
                           {{0, 1.0f, 0.0f, 0.0f, 9999.99f, "a current from 0 to 9999.99 mA"}}, x))
          return false;
        if (take) X_ray_current = edit_f_held(x[0], 5, 2) + " mA";
      }
      if (value_of(r, "PROGRAM:", v, 52) && take) collection_software = t(v);
      if (value_of(r, "DETTYPE:", v, 16)) {
        if (take) detector_type = t(v);
        return true;
      }
    }
    return true;
  };
  return pass(false) && pass(true);
}

bool read_scan(int i, const fs::path& file) {
  const std::size_t s = static_cast<std::size_t>(i);
  const auto records = header_records(file);
  if (!records) return false;
  auto pass = [&](bool take) {
    for (const std::string& r : *records) {
      std::string v;
      if (value_of(r, "AXIS   :", v) && take) {
        std::string a = first_word(v);
        static constexpr std::string_view axes[4] = {"Theta", "Omega", "Phi", "Chi"};
        if (!a.empty() && a[0] >= '1' && a[0] <= '4') a = axes[a[0] - '1'];
        scan_axis[s] = a;
      }
      std::vector<float> x;
      if (value_of(r, "CUMULAT:", v)) {
        if (!header_values(file, "CUMULAT", v, 1, {{0, 1.0f, 0.0f, 0.0f, 9999.9f, "a time from 0 to 9999.9 s"}}, x))
          return false;
        if (take) scan_time[s] = x[0];
      }
      if (value_of(r, "RANGE  :", v)) {
        // The rotation speed is the time over the width.
        if (!header_values(file, "RANGE", v, 1,
                           {{0, 1.0f, 0.0f, 0.0f, 360.0f, "a frame width of 0 or from 0.001 to 360 deg.", 0.001f}},
                           x))
          return false;
        if (take) scan_width[s] = x[0];
      }
      if (value_of(r, "ANGLES :", v)) {
        constexpr const char* angle = "an angle from -360 to 360 deg.";
        if (!header_values(file, "ANGLES", v, 4,
                           {{0, 1.0f, 0.0f, -360.0f, 360.0f, angle}, {1, 1.0f, 0.0f, -360.0f, 360.0f, angle},
                            {2, 1.0f, 0.0f, -360.0f, 360.0f, angle}, {3, 1.0f, 0.0f, -360.0f, 360.0f, angle}},
                           x))
          return false;
        if (take) scan_theta[s] = x[0], scan_omega[s] = x[1], scan_phi[s] = x[2], scan_chi[s] = x[3];
      }
      if (value_of(r, "DISTANC:", v)) {
        if (!header_values(file, "DISTANC", v, 2,
                           {{1, 10.0f, 0.0f, 0.0f, 999.9f, "a detector distance from 0 to 999.9 mm"}}, x))
          return false;
        if (take) scan_DX[s] = 10.0f * x[1];
      }
      if (DEVICE_D8V && take)
        fast_scan[s] = std::fabs(static_cast<float>(SCAN_NFRAMES[s]) * scan_width[s] - 180.0f) < 0.2f &&
                       scan_theta[s] < 0.01f && scan_phi[s] < 0.01f && std::fabs(scan_omega[s] - 360.0f) < 0.01f &&
                       std::fabs(scan_chi[s] - 54.74f) < 0.01f;
      if (value_of(r, "LOWTEMP:", v)) {
        if (!header_values(file, "LOWTEMP", v, 3, {sample_temperature}, x))
          return false;
        if (take) scan_temperature[s] = x[1] / 100.0f + 273.15f;
      }
    }
    return true;
  };
  return pass(false) && pass(true);
}

std::string file_label(const std::string& label, std::string_view file) {
  return brtl::pad(label, 38) + " : " + t(file);
}

void data_collection() {
  CIF_OUT(sep_line);
  CENTER_CIF_LINE("DATA COLLECTION");
  CIF_OUT(sep_line);
  WRITE_CIF_LINE("");
  const std::string sw = t(collection_software);
  WRITE_CIF_LINE((sw.size() < 48 ? "Software                   : " : "Software             : ") + sw);
  WRITE_CIF_LINE("Number of scans            : " + std::string(6, ' ') + edit_i(SCAN_COUNT, 2));
  int frames = 0;
  float length = 0.0f, exposure = 0.0f, speed = 0.0f;
  bool any_fast = false;
  for (int i = 1; i <= LS_COUNT && i <= MAX_DATA_SCANS; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    if (!SCAN_USED[s]) continue;
    if (fast_scan[s]) {
      any_fast = true;
      continue;
    }
    frames += SCAN_NFRAMES[s];
    length += scan_width[s] * static_cast<float>(SCAN_NFRAMES[s]);
    exposure += scan_time[s] * static_cast<float>(SCAN_NFRAMES[s]);
    if (scan_width[s] != 0.0f) speed += scan_time[s] / scan_width[s] * static_cast<float>(SCAN_NFRAMES[s]);
  }
  const bool marked = SHUTTERLESS && any_fast;
  const float mean_speed = frames > 0 ? speed / static_cast<float>(frames) : 0.0f;
  auto both = [](const std::string& l) {
    WRITE_CIF_LINE(l);
    say("  . " + l);
  };
  both((marked ? "Total number of frames [*] : " : "Total number of frames     : ") + edit_i_held(frames, 8));
  if (length > 0.1f)
    both((SHUTTERLESS ? "Total length of scans  [*] : " : "Total length of scans      : ") + edit_f_held(length, 8, 2) +
         " (deg.)");
  const std::string speed_label = marked ? "Rotation speed         [*] :" : "Rotation speed             :";
  both(mean_speed > 0.0f ? speed_label + " " + edit_f_held(mean_speed, 8, 2) + " sec./deg." : speed_label + "  ?");
  if (exposure > 1.0f) {
    const std::string label = marked ? "Total exposition time  [*] : " : "Total exposition time      : ";
    if (exposure < 120.0f)
      both(label + edit_f(exposure, 12, 1) + " sec.");
    else if (exposure < 3600.0f)
      both(label + edit_f(exposure / 60.0f, 12, 1) + " min.");
    else {
      const int hours = static_cast<int>(exposure / 3600.0f);
      both(label + edit_i_held(hours, 6) + " h" + edit_f((exposure - 3600.0f * static_cast<float>(hours)) / 60.0f, 6, 1) +
           " min.");
    }
  }
  if (marked) {
    WRITE_CIF_LINE("");
    WRITE_CIF_LINE(" [*] fast scan not included");
    say("");
    say("    [*] fast scan not included");
  }
  if (SHUTTERLESS) {
    WRITE_CIF_LINE("");
    WRITE_CIF_LINE("Measurement mode           : shutterless mode");
  }
  if (length > 0.1f) {
    const std::string head = "  Scan   Time(s)  Width  DX (mm)  Frames  Theta  Omega    Phi    Chi   T(K)";
    say("");
    WRITE_CIF_LINE("");
    WRITE_CIF_LINE(head);
    CIF_OUT(dot_line);
    say(head);
    WRITE_CIF_LINE("");
    say("");
    for (int i = 1; i <= LS_COUNT && i <= MAX_DATA_SCANS; ++i) {
      const std::size_t s = static_cast<std::size_t>(i);
      if (!SCAN_USED[s] || !scan_frame_found[s]) continue;
      if (fast_scan[s]) scan_axis[s] = "Fast";
      const std::string axis = t(scan_axis[s]).substr(0, 6);
      std::string row = (i < 10 ? " " + edit_i(i, 1) : edit_i(i, 2)) + " " + axis + " " + edit_f(scan_time[s], 6, 1) +
                        " " + edit_f(scan_width[s], 6, 2) + "    " + edit_f(scan_DX[s], 5, 1) + "    " +
                        edit_i_held(SCAN_NFRAMES[s], 4);
      for (float a : {scan_theta[s], scan_omega[s], scan_phi[s], scan_chi[s], scan_temperature[s]}) row += edit_f(a, 7, 2);
      WRITE_CIF_LINE(row);
      say(row);
    }
  }
  WRITE_CIF_LINE("");
  say("");
}

void data_reduction() {
  CIF_OUT(blank_line);
  CIF_OUT(sep_line);
  CENTER_CIF_LINE("DATA REDUCTION");
  CIF_OUT(sep_line);
  WRITE_CIF_LINE("");
  WRITE_CIF_LINE("Input files:");
  const std::string saint = t(SAINT_VERSION.view());
  WRITE_CIF_LINE(file_label(" . P4P file (SAINT " + saint + ")", P4P_file_name.view()));
  std::string hkl = t(HKL_file_name.view());
  if (hkl.empty()) {
    const std::string p4p = t(P4P_file_name.view());
    hkl = brtl::sys::name_stem(p4p) + ".HKL";
  }
  const std::string program = t(SADABS_program.view()), version = t(ABS_VERSION.view());
  const std::string abs_label = " . HKL file (" + program + (version.empty() ? "" : " " + version) + ")";
  if (!t(RAW_file_name.view()).empty()) {
    RAW_file_name = t(RAW_file_name.view());
    WRITE_CIF_LINE(file_label(" . RAW file (SAINT " + saint + ")", RAW_file_name.view()));
    CIF_OUT(blank_line);
  } else {
    WRITE_CIF_LINE(HKL_DIRECTION_COSINES ? file_label(" . RAW file (SAINT " + saint + ")", hkl) : file_label(abs_label, hkl));
    if (!t(ABS_file_name.view()).empty() && is_file(t(ABS_file_name.view())))
      WRITE_CIF_LINE(file_label(" . ABS file (" + program + " " + version + ")", ABS_file_name.view()));
    CIF_OUT(blank_line);
    if (Expert_mode) {
      WRITE_CIF_LINE("");
      WRITE_CIF_LINE("SAINT integration : XYZ spot size");
      WRITE_CIF_LINE("  initial values:   " + SPOT_SIZE_INITIAL[0].str() + SPOT_SIZE_INITIAL[1].str() +
                     SPOT_SIZE_INITIAL[2].str());
      WRITE_CIF_LINE("  refined values:   " + SPOT_SIZE_REFINED[0].str() + SPOT_SIZE_REFINED[1].str() +
                     SPOT_SIZE_REFINED[2].str());
      WRITE_CIF_LINE("");
    }
    const auto listed = [](int i) { return !brtl::trim(RAW_FILE_NAMES[static_cast<std::size_t>(i)].view()).empty() &&
                                           RAW_FILE_NAMES[static_cast<std::size_t>(i)].view()[0] != '?'; };
    if (SCAN_COUNT >= 1 && listed(1)) {
      for (int i = 1; i <= SCAN_COUNT && i <= MAX_DATA_SCANS && listed(i); ++i)
        WRITE_CIF_LINE("SADABS .raw input_file          : " + t(RAW_FILE_NAMES[static_cast<std::size_t>(i)].view()));
      const std::string pg = t(ABS_POINT_GROUP.view());
      if (!pg.empty() && pg[0] != '?')
        WRITE_CIF_LINE((TWINABS_MODE ? "Equivalent reflections defined according to point group  : "
                                     : "SADABS point group for merging  : ") + pg);
      CIF_OUT(blank_line);
    }
  }
  if (ABS_N_CORRECTED != 0) {
    WRITE_CIF_LINE("Number of corrected reflections : " + edit_i(ABS_N_CORRECTED, 8));
    CIF_OUT(blank_line);
  }
  if (ABS_RINT > 0.0f && ABS_N_OBS != 0 && ABS_N_OBS_3S != 0) {
    WRITE_CIF_LINE("");
    WRITE_CIF_LINE("Rint = " + edit_f(ABS_RINT, 7, 4) + " for all " + edit_i(ABS_N_OBS, 8) + " observations and");
    WRITE_CIF_LINE("Rint = " + edit_f(ABS_RINT_3S, 7, 4) + " for all " + edit_i(ABS_N_OBS_3S, 8) +
                   " observations with I > 3sigma(I)");
    CIF_OUT(blank_line);
  }
}

}  // namespace

void GET_EXPERIMENT_FEATURES() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "get_experiment_features");
  const std::string base = search_base();
  fs::path first = parent_folder() / (base + "_01_0001.sfrm");
  if (!is_file(first)) {
    say("");
    say(" > " + first.string() + " does not exist. Searching for first frame present in the current folder.");
    say("");
    if (fs::path found = first_frame_like(base + "_"); !found.empty()) first = found;
    if (is_file(first)) {
      say("");
      say(" > Scan features extracted from " + first.string() + " file.");
      say("");
    } else if (const std::string abs = ABS_file_name.str(); abs.find(".abs") != std::string::npos) {
      SAMPLE_ID = abs.substr(0, abs.find(".abs"));
      first = parent_folder() / (t(SAMPLE_ID.view()) + "_01_0001.sfrm");
    }
    if (!is_file(first)) {
      say("");
      say(" > " + first.string() + " does not exist! Scan features can not be extracted !!!");
      say("");
      return;
    }
  }
  if (!read_first_frame(first)) return;
  for (int i = 1; i <= LS_COUNT && i <= MAX_DATA_SCANS; ++i) {
    const std::size_t s = static_cast<std::size_t>(i);
    if (!SCAN_USED[s]) continue;
    fs::path scan = parent_folder() / (search_base() + scan_part(i) + "_0001.sfrm");
    if (!is_file(scan))
      if (fs::path found = first_frame_like(search_base() + scan_part(i) + "_"); !found.empty()) scan = found;
    if (!is_file(scan)) {
      scan_frame_found[s] = false;
      say(" > " + scan.string() + " does not exist! Scan features can not be extracted !!!");
      say("");
      return;
    }
    scan_frame_found[s] = true;
    if (!read_scan(i, scan)) return;
  }
}

void CREATE_IMPORT_CIF() {
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_import_CIF");
  if (!OPEN_CIF_OUTPUT("import.cif")) return;
  CIF_OUT("");
  CIF_OUT(hash_line);
  CIF_OUT(sep_line);
  CIF_OUT(blank_line);
  CENTER_CIF_LINE("CIF file created by TESSOR (ver. " + t(TESSOR_version.view()) + ")");
  CIF_OUT(blank_line);
  std::string now;
  DATE_TIME_STRING(now);
  WRITE_CIF_LINE(" Date of file creation: " + t(now));
  CIF_OUT(blank_line);
  CIF_OUT(sep_line);
  CIF_OUT(blank_line);
  const std::string device = t(CIF_parameter.MEASUREMENT_device_type.view());
  WRITE_CIF_LINE("Instrument             : " + (device.size() >= 3 ? device.substr(1, device.size() - 2) : std::string()));
  WRITE_CIF_LINE("Laboratory             : " + t(DEVICE_lab.view()));
  GET_EXPERIMENT_FEATURES();
  WRITE_CIF_LINE(!t(experiment_date).empty() ? "Date of experiment     : " + t(experiment_date)
                                             : "Date of data reduction : " + t(SAINT_DATE.view()));
  std::string folder, proposer, team;
  GET_CURRENT_FOLDER(folder);
  TEST_WORK_FOLDER(folder, proposer, team);
  for (std::size_t p; (p = proposer.find('_')) != std::string::npos;) proposer.replace(p, 1, ". ");
  if (t(proposer) == "guest") proposer = team = "Unknown";
  const bool institute = TEST_NOLV(t(team));
  if (!proposer.empty() && proposer[0] != '?' && !team.empty() && team[0] != '?')
    WRITE_CIF_LINE("Proposer               : " + t(proposer) + " [" + t(team) + (institute ? "/Nolv]" : "]"));
  std::string name = t(USER_name.view());
  for (std::size_t i = 0; i < name.size(); ++i)
    name[i] = i == 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])))
                     : static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  WRITE_CIF_LINE("Experimenter           : " + t(USER_first_name.view()) + " " + name);
  const std::string date = t(experiment_date);
  if (date.size() >= 3) WRITE_CIF_LINE(brtl::pad("Vardex ID", 23) + ": " + date.substr(date.size() - 2) + "-xxx");
  CIF_OUT(blank_line);
  WRITE_CIF_LINE("Sample ID              : " + t(SAMPLE_ID.view()));
  WRITE_CIF_LINE("Sample mosaic          : " + (" " + edit_f(MOSAICITY[0], 5, 2)) + " " + edit_f(MOSAICITY[1], 5, 2));
  CIF_OUT(blank_line);
  WRITE_CIF_LINE("X-ray target           : " + t(anti_cathode.view()));
  WRITE_CIF_LINE("X-ray voltage          : " + t(X_ray_voltage));
  WRITE_CIF_LINE("X-ray current          : " + t(X_ray_current));
  WRITE_CIF_LINE("Detector               : " + t(detector_type));
  WRITE_CIF_LINE("Detector temperature   : " + t(detector_temperature));
  WRITE_CIF_LINE("Experiment temperature : " + t(experiment_temperature));
  CIF_OUT(blank_line);
  if (LS_COUNT == 0) {
    WRITE_CIF_LINE("Number of scans        : ?");
    say("");
  } else {
    data_collection();
  }
  data_reduction();
  CIF_OUT(sep_line);
  CIF_OUT(hash_line);
  CIF_OUT("");
  CIF_OUT("data_collect");
}

bool TEST_NOLV(std::string_view text) {
  // The facility and the nine research teams of the institute.
  static constexpr std::string_view codes[10] = {"VARDEX", "CORINT", "MATCAT", "PHOTON", "SOLID",
                                                 "BIOSTR", "ORGSYN", "CHIRAL", "POLYM",  "SURF"};
  const std::string u = brtl::upper(brtl::trim_right(text));  // a leading blank never matches
  return std::find(std::begin(codes), std::end(codes), u) != std::end(codes);
}

void NOLV_EFFECTIFS() {
  const char* env = std::getenv("TESSOR");
  std::string folder = env ? std::string(brtl::trim_right(env)) : std::string();
  TESSOR_folder = folder;
  if (folder.empty()) return;
  if (folder.size() >= 2 && folder.front() == '"' && folder.back() == '"') folder = folder.substr(1, folder.size() - 2);
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const fs::path file = fs::path(brtl::units::native_path(folder)) / "Nolv_effectif.txt";
  staff_file_name = resolve_file_name(file.string());
  brtl::units::InputFile in(staff_file_name, std::ios::binary);
  if (!in) return;
  int n = 0;
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l.size() > 256) l.resize(256);
    const std::size_t b = l.find_first_not_of(" \t");
    if (b == std::string::npos || l[b] == '!' || l[b] == '#') continue;
    if (n == MAX_STAFF) break;  // the table holds 50 persons
    l = brtl::pad(l.substr(b), 50);
    ++n;
    staff_name[static_cast<std::size_t>(n)] = l.substr(0, 16);
    staff_team[static_cast<std::size_t>(n)] = l.substr(39, 11) + std::string(5, ' ');
  }
  nb_staff = n;
}

void GET_TEAM_NOLV(std::string_view name, std::string& team) {
  NOLV_EFFECTIFS();
  const std::string u = brtl::upper(brtl::trim_right(name));
  if (u.empty() || u.size() > 16) return;
  for (int k = 1; k <= nb_staff; ++k)
    if (brtl::upper(brtl::trim_right(staff_name[static_cast<std::size_t>(k)])) == u) {
      team = brtl::pad(staff_team[static_cast<std::size_t>(k)], team.size());
      return;
    }
}

bool CREATE_CIF_P4P_IMPORT(std::string_view kind_in) {
  const std::string kind(brtl::trim_right(kind_in));
  if (DEBUG_mode) WRITE_DEBUG_PROC_LEVEL(2, "create_CIF_P4P_import (" + kind + ")");
  if (kind == "P4P") {
    WRITE_CIF_FILE("P4P");
  } else if (kind == "IMPORT") {
    CREATE_IMPORT_CIF();
    for (std::string_view s : {"MATRIX_SAINT", "CHEMICAL_INFORMATION", "CHEMICAL_2"}) WRITE_CIF_FILE(s);
  }
  if (!CIF_OUTPUT_IS_OPEN()) return false;  // the file could not be created: told by the stream
  WRITE_CIF_FILE("UNIT_CELL_INFO");
  WRITE_CIF_FILE("CRYSTAL_SYSTEM");
  WRITE_CIF_FILE(keyword_CELL_ESD ? "CELL_PARAM_ESD" : "CELL_PARAM");
  WRITE_CIF_FILE("CIF_THMIN,CIF_THMAX");
  if (keyword_WAVE) WRITE_CIF_FILE("CELL_WAVE");
  for (std::string_view s : {"CRYSTAL_INFORMATION", "ABSORPTION", "SADABS", "TMIN", "TMAX"}) WRITE_CIF_FILE(s);
  if (DEVICE_APEX || DEVICE_X2S)
    WRITE_CIF_FILE("APEX");
  else if (DEVICE_D8V)
    WRITE_CIF_FILE("D8V");
  // The import CIF stays open: its reflections, appended by the next step,
  // are written with it, so that it takes the old file's place whole.
  if (kind == "IMPORT") return true;
  const bool ok = CLOSE_CIF_OUTPUT();
  if (ok && kind == "P4P") {
    say("");
    say(" > P4P.cif file has been created.");
    say("");
  }
  return ok;
}

}  // namespace tessor
