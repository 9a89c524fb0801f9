// final.y files: an X-ray source, a cell with its modulation vectors and the
// reflections, each element on its line, attributes cut out of the text.
#include <algorithm>
#include <fstream>
#include <vector>

#include "brtl_units.h"
#include "brtl_bounds.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_diffrac.h"
#include "tessor_io_console.h"
#include "tessor_structure.h"
#include "tessor_stubs.h"

namespace tessor {

using namespace diffrac;
namespace fmt = brtl::fmt;

bool FinalYFile::open(std::string_view file_name) {
  name = std::string(brtl::trim(file_name));
  next = 0;
  refused = false;
  if (!read_lines(name, lines)) return false;
  // An element and its attributes are separated by white space: a tab is
  // the blank it stands for (a "<QVEC<TAB>TYPE=" line was passed over).
  for (std::string& l : lines) std::replace(l.begin(), l.end(), '\t', ' ');
  return true;
}

bool FinalYFile::get(std::string& line) {
  if (next >= lines.size()) return false;
  line = lines[next++];
  return true;
}

namespace {

[[noreturn]] void final_y_stop(std::string_view message) {
  WRITE_INFO("");
  WRITE_INFO(message);
  WRITE_INFO("");
  brtl::stop(1);
}

// The attribute value text at the start of the line; the line loses it.
bool cut_attribute(std::string_view key, std::string& line, std::string& value) {
  if (!begins(line, key)) return false;
  std::size_t q = line.find('"', key.size());
  if (q == std::string::npos) return false;
  value = line.substr(key.size(), q - key.size());
  line = brtl::adjustl(line.substr(q + 1));
  return true;
}

// The attributes in order into values; false when one is missing or bad.
bool cut_reals(std::initializer_list<std::string_view> names, std::string& line, float* out) {
  for (std::string_view n : names) {
    if (!GET_REAL_VALUE_FROM_FINAL_Y(std::string(n) + "=\"", *out++, line)) return false;
  }
  return true;
}

void bad_element(const FinalYFile& f, std::string_view element) {
  WRITE_INFO("");
  WRITE_INFO("  !! " + f.name + ", line " + std::to_string(f.next) + ": the attributes of " + std::string(element) +
             " are missing, out of order or not numbers !!");
  WRITE_INFO("");
}

}  // namespace

namespace {

template <class T>
bool cut_value(std::string_view key, T& value, std::string& line) {
  std::string t;
  std::string work = line;
  if (!cut_attribute(key, work, t)) return false;
  // An attribute is one number: the first of "7.1234 3" was taken and the
  // rest passed over without a word.
  T v{}, more{};
  int got = 0;
  if (fmt::read_list(t, {v, more}, &got) != fmt::read_eof || got != 1) return false;
  value = v;
  line = work;
  return true;
}

}  // namespace

bool GET_REAL_VALUE_FROM_FINAL_Y(std::string_view key, float& value, std::string& line) {
  return cut_value(key, value, line);
}

bool GET_INTEGER_VALUE_FROM_FINAL_Y(std::string_view key, int& value, std::string& line) {
  return cut_value(key, value, line);
}

void GET_WAVELENGTH_FROM_FINAL_Y_FILE(FinalYFile& f, float& wavelength) {
  std::string line;
  for (;;) {
    if (!f.get(line)) final_y_stop(" ... No wavelength  in the final.y file !!");
    line = brtl::adjustl(line);
    if (begins(line, "<SOURCE TYPE=")) break;
  }
  static constexpr std::string_view anodes[XRAY_ANODE_COUNT] = {"AG", "MO", "CU", "NI", "CO", "FE", "CR"};
  for (int i = 0; i < XRAY_ANODE_COUNT; ++i) {
    if (contains(line, "TARGET=\"" + std::string(anodes[i]) + "\"")) {
      wavelength = XRAY_ANODE[static_cast<std::size_t>(i + 1)].Ka1;
      return;
    }
  }
  final_y_stop(" ... No available wavelength  in the final.y file !!");
}

void GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(FinalYFile& f, std::array<float, 6>& cell) {
  static constexpr std::string_view tag = "<DIMENSIONS TYPE=\"standard\"";
  std::string line;
  for (;;) {
    if (!f.get(line)) final_y_stop("  ... No cell parameters in the final.y file !!");
    if (begins(line, tag)) break;
  }
  std::string rest = brtl::adjustl(line.substr(tag.size()));
  std::array<float, 6> v = cell;
  if (!cut_reals({"A", "B", "C", "ALPHA", "BETA", "GAMMA"}, rest, v.data())) {
    bad_element(f, "DIMENSIONS");
    final_y_stop("  ... Problem reading final.y file !!");
  }
  cell = v;
}

void GET_MODULATION_VECT(FinalYFile& f, bool& found, int& count) {
  static constexpr std::string_view tag = "<QVEC TYPE=\"MODULATED\"";
  found = false;
  count = 0;
  bool refused = false;
  std::string line;
  while (f.get(line)) {
    if (begins(line, "</CELL>")) break;
    // The first reflection ends the cell too (its closing line spoilt or
    // missing): it is read again by the reflection reader.
    if (begins(line, "<REFLECTION") || begins(line, "<INDEX")) {
      --f.next;
      break;
    }
    if (!begins(line, tag)) continue;
    if (count >= MAX_MOD_VECTORS) {
      refuse_once(refused, f.name + ", line " + std::to_string(f.next),
                  "more than 3 modulation vectors; the further vectors are not kept");
      continue;
    }
    std::string rest = brtl::adjustl(line.substr(tag.size()));
    std::array<float, 3> v{};
    if (!cut_reals({"DH", "DK", "DL"}, rest, v.data())) {
      bad_element(f, "QVEC");
      continue;
    }
    // A component of a modulation vector lies within +-10 (as the k
    // vectors of the searches); the file is refused otherwise.
    if (!std::all_of(v.begin(), v.end(), [](float x) {
          return brtl::bounds::within(x, -brtl::bounds::max_k_component, brtl::bounds::max_k_component);
        })) {
      if (!f.refused) bad_value(f.name, static_cast<int>(f.next), "QVEC", "a component is not a number within +-10");
      f.refused = true;
      continue;
    }
    MOD_VECTORS[static_cast<std::size_t>(++count)] = {v[0], v[1], v[2]};
    found = true;
  }
  MOD_VECTOR_COUNT = count;
  if (f.refused) return;
  WRITE_INFO("");
  for (int i = 1; i <= count; ++i) {
    const auto& q = MOD_VECTORS[static_cast<std::size_t>(i)];
    WRITE_INFO(fmt::format_line("(A,I1,A,3F8.4)", {" . Modulation vector #", i, "   : ", q[0], q[1], q[2]}));
  }
  WRITE_INFO("");
}

namespace {

// The next reflection: INDEX lines on the way, then the INTENSITY line.
// `start` is the element that opens a reflection (blank: none needed).
void next_reflection(FinalYFile& f, int& h, int& k, int& l, int* m, int n_vectors, float& I, float& sigma,
                     bool& ok) {
  ok = false;
  std::string line;
  if (m) {
    for (;;) {
      if (!f.get(line)) return;
      if (begins(line, "<REFLECTION")) break;
      // An index opens the reflection too (its opening line spoilt): the
      // reflection is read, not passed over for the next one.
      if (begins(line, "<INDEX")) {
        --f.next;
        break;
      }
    }
  }
  bool index_ok = true;
  for (;;) {
    if (!f.get(line)) return;
    if (begins(line, "<INDEX")) {
      std::string rest = brtl::adjustl(line.substr(6));
      std::array<int, 3> v{};
      index_ok = GET_INTEGER_VALUE_FROM_FINAL_Y("H=\"", v[0], rest) && GET_INTEGER_VALUE_FROM_FINAL_Y("K=\"", v[1], rest) &&
                 GET_INTEGER_VALUE_FROM_FINAL_Y("L=\"", v[2], rest);
      int mm = 0;
      for (int i = 1; index_ok && m && i <= n_vectors; ++i) {
        int vi = 0;
        if (!GET_INTEGER_VALUE_FROM_FINAL_Y("M" + std::to_string(i) + "=\"", vi, rest)) index_ok = false;
        if (vi < -999 || vi > 999) {
          bad_value(f.name, static_cast<int>(f.next), "INDEX", "an index is out of range");
          f.refused = true;
          return;
        }
        if (vi != 0) mm = vi * i;
      }
      if (!index_ok) {
        bad_element(f, "INDEX");
        continue;
      }
      for (int x : {v[0], v[1], v[2], mm})
        if (x < -999 || x > 999) {
          bad_value(f.name, static_cast<int>(f.next), "INDEX", "an index is out of range");
          f.refused = true;
          return;
        }
      h = v[0];
      k = v[1];
      l = v[2];
      if (m) *m = mm;
    } else if (begins(line, "<INTENSITY")) {
      std::string rest = brtl::adjustl(line.substr(10));
      std::array<float, 2> v{};
      if (!index_ok || !cut_reals({"I", "SIGMA"}, rest, v.data())) {
        if (index_ok) bad_element(f, "INTENSITY");
        index_ok = true;
        continue;
      }
      // The fields of a SHELX reflection line (F8.2) bound what is taken.
      if (!(v[0] >= -9999.99f && v[0] <= 99999.99f) || !(v[1] >= 0.0f && v[1] <= 99999.99f)) {
        bad_value(f.name, static_cast<int>(f.next), "INTENSITY",
                  "an intensity or sigma that a SHELX reflection file cannot hold");
        f.refused = true;
        return;
      }
      I = v[0];
      sigma = v[1];
      ok = true;
      return;
    }
  }
}

}  // namespace

void READ_REFLECTION_FROM_FINAL_Y(FinalYFile& f, int& h, int& k, int& l, float& I, float& sigma, bool& ok) {
  next_reflection(f, h, k, l, nullptr, 0, I, sigma, ok);
}

void READ_MOD_REFLECTION_FROM_FINAL_Y(FinalYFile& f, int& h, int& k, int& l, int& m, float& I, float& sigma,
                                      int n_vectors, bool& ok) {
  next_reflection(f, h, k, l, &m, n_vectors, I, sigma, ok);
}

bool CONVERT_FINAL_Y_FILE(std::string_view file_name) {
  FinalYFile f;
  if (!f.open(file_name)) return false;
  // A value refused leaves the job as it was and writes no file.
  KeptState kept;
  kept.keep(WAVELENGTH).keep(WAVE_KNOWN).keep(CELL_PARAM).keep(CELL_KNOWN).keep(MOD_VECTORS).keep(MOD_VECTOR_COUNT);
  kept.keep(CELL_CRYSTAL_SYSTEM).keep(CRYSTAL_SYSTEM);
  float wave = WAVELENGTH;
  GET_WAVELENGTH_FROM_FINAL_Y_FILE(f, wave);
  WAVELENGTH = wave;
  WAVE_KNOWN = true;
  std::array<float, 6> cell = job_cell();
  GET_CELL_PARAMETERS_FROM_FINAL_Y_FILE(f, cell);
  if (!cell_ok(f.name, static_cast<int>(f.next), "DIMENSIONS", cell)) {
    kept.restore();
    return false;
  }
  CELL_PARAM.param = {cell[0], cell[1], cell[2]};
  CELL_PARAM.angle = {cell[3], cell[4], cell[5]};
  VOLUME_CALCULATION("no_out");
  CELL_KNOWN = true;
  GET_CRYSTAL_SYSTEM(cell);
  CRYSTAL_SYSTEM = CELL_CRYSTAL_SYSTEM.view();
  bool modulated = false;
  int nq = 0;
  GET_MODULATION_VECT(f, modulated, nq);
  const std::string out_name = modulated ? "final_y_mod.HKL" : "final_y.HKL";
  std::vector<std::string> records;
  int h = 0, k = 0, l = 0, m = 0;
  float I = 0.0f, s = 0.0f;
  for (bool ok = true;;) {
    if (modulated) READ_MOD_REFLECTION_FROM_FINAL_Y(f, h, k, l, m, I, s, nq, ok);
    else READ_REFLECTION_FROM_FINAL_Y(f, h, k, l, I, s, ok);
    if (!ok || (!modulated && h == 0 && k == 0 && l == 0)) break;
    records.push_back(modulated ? fmt::format_line("(4I4,2F8.2)", {h, k, l, m, I, s})
                                : fmt::format_line("(3I4,2F8.2)", {h, k, l, I, s}));
  }
  if (f.refused) {
    kept.restore();
    return false;
  }
  brtl::units::OutputFile out(out_name, std::ios::binary | std::ios::trunc);
  for (const std::string& r : records) out << r << '\n';
  // Closed (put in place) before it is announced.
  if (!out.close()) {
    WRITE_INFO("");
    WRITE_INFO("  !! " + out_name + " could not be written !!");
    WRITE_INFO("");
    return false;
  }
  WRITE_INFO("");
  WRITE_INFO(" >> " + out_name + " file (SHELX format) has been created: " + std::to_string(records.size()) +
             " reflections.");
  WRITE_INFO("");
  return true;
}

}  // namespace tessor
