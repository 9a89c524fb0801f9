/*
 * Copies built-in rows of element, neutron, X-ray, ionic radius and magnetic data into shared
 * tables and writes them to the console, with plot files when the matching switch is on.
 * ATOMIC_FEATURES is indexed by atomic number, with 201 for deuterium, and must be filled by
 * FILL_ELEMENT_TABLES before a symbol can be found in it. WRITE_DATA then lists one property for
 * elements 1 to 96, while write_atomic_features turns each argument into a symbol and passes it to
 * the four element writers. The ionic radius and magnetic listings load their own tables on first
 * use.
 */
#include "brtl_units.h"
#include "tessor_element_data.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <fstream>

#include "BRTL_Scattering_Chemical_Tables.h"
#include "brtl_format.h"
#include "data/tessor_element_rows.h"
#include "tessor_debug.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_pgf.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace rows = element_rows;
using brtl::fmt::format_line;

namespace {

std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
void info(std::string_view s) { WRITE_INFO(brtl::trim_right(s)); }
void info_fmt(std::string_view f, std::initializer_list<brtl::fmt::Arg> args) { info(format_line(f, args)); }

// The first record of a library table whose symbol, upper-cased, is the
// species upper-cased (trailing blanks ignored); nullptr for none.
template <class Table, class Symbol>
const typename Table::value_type* find_species(const Table& table, Symbol symbol, std::string_view species) {
  // The result points into the table itself, so it is good only while that table is left as it is.
  // Leading blanks are not removed and would prevent a match.
  std::string q = brtl::upper(brtl::trim_right(species));
  for (const auto& r : table)
    if (brtl::upper(brtl::trim_right(symbol(r))) == q) return &r;
  return nullptr;
}

void not_tabulated(std::string_view what, std::string_view species) {
  WRITE_INFO("");
  info_fmt("(A,A)", {what, species});
  WRITE_INFO("");
}

void unwritten_plot_file(std::string_view file) {
  WRITE_INFO("");
  WRITE_INFO("  !! Unable to write the plot file " + trimmed(file) + " !!");
  WRITE_INFO("");
}

}  // namespace

// ---------------------------------------------------------------------------
namespace ATOMIC_DATA {

// Records are numbered by atomic number from 1 and the rows from 0, hence i - 1. Numbers 111 to
// 200 keep a blank symbol and name; 201 holds deuterium, apart from the numbers of the elements.
void SET_ATOMIC_DATA_TABLE() {
  for (int i = 1; i <= 200; ++i) ATOMIC_FEATURES[static_cast<std::size_t>(i)].SYMBOL = "";
  for (int i = 1; i <= 110; ++i) ATOMIC_FEATURES[static_cast<std::size_t>(i)].SYMBOL = rows::feature_rows[i - 1].symbol;
  ATOMIC_FEATURES[201].SYMBOL = "D";
  // FIND_ATOMIC_RECORD upper-cases only what it is given, so the stored symbols must be in
  // capitals for "Fe" to be found.
  for (auto& r : ATOMIC_FEATURES) r.SYMBOL = brtl::upper(r.SYMBOL.view());
  for (auto& r : ATOMIC_FEATURES) r.NAME = "";
  for (int i = 1; i <= 110; ++i) ATOMIC_FEATURES[static_cast<std::size_t>(i)].NAME = rows::feature_rows[i - 1].name;
  ATOMIC_FEATURES[201].NAME = "Deuterium";
}

void DEF_ATOMIC_FEATURES() {
  for (int i = 1; i <= ATOMIC_RECORD_COUNT; ++i) {
    ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(i)];
    // For i = 26 this points to feature_rows[25], for 201 to the deuterium row, and for 150 it is
    // null, which gives zeros and a blank configuration below.
    const rows::FeatureRow* r = i <= 110 ? &rows::feature_rows[i - 1] : i == 201 ? &rows::deuterium_row : nullptr;
    a.WEIGHT = r ? r->weight : 0.0f;
    a.Z = r ? r->z : 0;
    a.CONFIG = r ? r->config : "";
    a.DENSITY = r ? r->density : 0.0f;
    a.RADIUS = r ? r->radius : 0.0f;
  }
}

// Returns the index in ATOMIC_FEATURES, or 0 when there is none; callers test for 0, so that index
// must not hold an element. The symbols must have been filled before.
int FIND_ATOMIC_RECORD(std::string_view symbol) {
  std::string q = brtl::upper(brtl::trim_right(symbol));
  // Without this a blank symbol would match record 111, the first of those left blank.
  if (q.empty()) return 0;
  for (int i = 1; i <= ATOMIC_RECORD_COUNT; ++i)
    if (ATOMIC_FEATURES[static_cast<std::size_t>(i)].SYMBOL == q) return i;
  return 0;
}

}  // namespace ATOMIC_DATA

using namespace ATOMIC_DATA;

// ---------------------------------------------------------------------------
namespace NEUTRONS_DATA {

namespace {
// Slot 0 stays empty so that the nuclides count from 1. Label and count are set at program start,
// the data only by DEFINITION_DATA_NEUTRONS_RARE_EARTH, so a count above zero does not show that
// the values are loaded.
std::array<RE_NUCLIDE_TYPE, 15> rare_earth_start() {
  std::array<RE_NUCLIDE_TYPE, 15> t{};
  for (int k = 1; k <= 14; ++k) {
    t[static_cast<std::size_t>(k)].label = rows::rare_earth_tables[k - 1].label;
    t[static_cast<std::size_t>(k)].count = rows::rare_earth_tables[k - 1].count;
  }
  return t;
}
}  // namespace

std::array<RE_NUCLIDE_TYPE, 15> RE_NUCLIDE_TABLE = rare_earth_start();

// Numbers 97 to 200 keep the zeros, which the element report shows as unknown. Record 201 is
// outside the loop, but put overwrites its three values.
void DEFINITION_DATA_NEUTRONS() {
  for (int i = 1; i <= 200; ++i) {
    ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(i)];
    a.NEUTRON_B = a.NEUTRON_SIG_INC = a.NEUTRON_SIG_ABS = 0.0f;
  }
  auto put = [](ATOMIC_FEATURES_TYPE& a, const rows::NeutronRow& r) {
    a.NEUTRON_B = r.b;
    a.NEUTRON_SIG_INC = r.sig_inc;
    a.NEUTRON_SIG_ABS = r.sig_abs;
  };
  for (int i = 1; i <= 96; ++i) put(ATOMIC_FEATURES[static_cast<std::size_t>(i)], rows::neutron_rows[i - 1]);
  put(ATOMIC_FEATURES[201], rows::deuterium_neutron_row);
}

void DEFINITION_DATA_NEUTRONS_RARE_EARTH() {
  for (int k = 1; k <= 14; ++k) {
    const rows::RareEarthTable& r = rows::rare_earth_tables[k - 1];
    // Each table is four blocks of count values, one after another: energy, then the real part,
    // imaginary part and modulus of b. With count = 50, energies are entries 0 to 49 and real
    // parts 50 to 99. The listing depends on this order.
    RE_NUCLIDE_TABLE[static_cast<std::size_t>(k)].data.assign(r.data, r.data + 4 * r.count);
  }
}

}  // namespace NEUTRONS_DATA

namespace XRAYS_DATA {

void DEFINITION_DATA_X() {
  // -1 marks a value that is not tabulated; the element report prints it as unknown because it
  // tests for more than zero. Rows exist for 1 to 98.
  for (auto& a : ATOMIC_FEATURES) a.X_MU_MASS.fill(-1.0f);
  for (auto& a : ATOMIC_FEATURES) a.X_SIG_TOTAL.fill(-1.0f);
  for (int i = 1; i <= 98; ++i) {
    ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(i)];
    std::copy(std::begin(rows::xray_rows[i - 1].mac), std::end(rows::xray_rows[i - 1].mac), a.X_MU_MASS.begin());
    std::copy(std::begin(rows::xray_rows[i - 1].tics), std::end(rows::xray_rows[i - 1].tics), a.X_SIG_TOTAL.begin());
  }
  // Deuterium takes the X-ray values of hydrogen, so this has to come after the loop that fills
  // record 1.
  ATOMIC_FEATURES[201].X_MU_MASS = ATOMIC_FEATURES[1].X_MU_MASS;
  ATOMIC_FEATURES[201].X_SIG_TOTAL = ATOMIC_FEATURES[1].X_SIG_TOTAL;
}

}  // namespace XRAYS_DATA

// Cheap to call before each use, since each of the four parts runs only while its flag is false.
// The parts write different fields of the records, so their order does not matter; clearing one
// flag refills that part alone.
void FILL_ELEMENT_TABLES() {
  if (!ATOMIC_NAMES_DEFINED) {
    SET_ATOMIC_DATA_TABLE();
    ATOMIC_NAMES_DEFINED = true;
  }
  if (!ATOMIC_FEATURES_DEFINED) {
    DEF_ATOMIC_FEATURES();
    ATOMIC_FEATURES_DEFINED = true;
  }
  if (!NEUTRON_DATA_LOADED) {
    NEUTRONS_DATA::DEFINITION_DATA_NEUTRONS();
    NEUTRONS_DATA::DEFINITION_DATA_NEUTRONS_RARE_EARTH();
    NEUTRON_DATA_LOADED = true;
  }
  if (!XRAY_DATA_LOADED) {
    XRAYS_DATA::DEFINITION_DATA_X();
    XRAY_DATA_LOADED = true;
  }
}

// ---------------------------------------------------------------------------
namespace SHANNON_MODULE {

void SET_SHANNON() {
  SHANNON_RADII.resize(static_cast<std::size_t>(rows::shannon_row_count));
  for (int i = 0; i < rows::shannon_row_count; ++i) {
    const rows::ShannonRow& r = rows::shannon_rows[i];
    SHANNON_RADII[static_cast<std::size_t>(i)] = {r.ion, r.ec, r.cn, r.sp, r.cr, r.ir};
  }
}

}  // namespace SHANNON_MODULE

namespace MAGNETIC_MODULE {

void SET_MAG_3D() { MAG_3D_LINES.assign(std::begin(rows::mag_3d_lines), std::end(rows::mag_3d_lines)); }
void SET_MAG_4F() { MAG_4F_LINES.assign(std::begin(rows::mag_4f_lines), std::end(rows::mag_4f_lines)); }

}  // namespace MAGNETIC_MODULE

// ---------------------------------------------------------------------------
std::string SYMBOL_TO_WRITE(std::string_view symbol) {
  // "FE" comes out as "Fe" and "FE3+" as "Fe3+", filled with blanks to four characters: the first
  // letter is a capital, the rest are small. A blank symbol gives four blanks.
  std::string s = trimmed(symbol);
  if (s.size() <= 1) return brtl::pad(brtl::upper(s), 4);
  return brtl::pad(brtl::upper(s.substr(0, 1)) + L_CASE_STRING(s.substr(1)), 4);
}

// symbol is read before it is written: its length on entry sets the width of the result, 4 if it
// is empty. ok tells only whether the padded text names a record, so the tables must be filled
// first.
void VERIF_ATOMIC_SYMBOL(std::string_view text, std::string& symbol, bool& ok) {
  std::size_t len = symbol.empty() ? 4 : symbol.size();
  symbol = brtl::pad(text, len);
  ok = FIND_ATOMIC_RECORD(symbol) != 0;
}

// Turns a number typed as text into a symbol: "26" gives Z = 26 and the text "FE" filled to at
// least four characters. Text that is not one positive integer leaves text and Z unchanged with ok
// false; a number from 99 on, other than 201, sets Z to -999 and keeps the text.
void VERIF_ATOMIC_NUMBER(std::string& text, int& Z, bool& ok) {
  ok = false;
  int n = 0, got = 0;
  if (brtl::fmt::read_list(text, {n}, &got) != brtl::fmt::read_ok || got != 1 || n <= 0) return;
  Z = n;
  std::size_t len = std::max<std::size_t>(text.size(), 4);
  // Tested before the upper limit, which would otherwise refuse deuterium's 201.
  if (n == 201) {
    text = brtl::pad("D", len);
    ok = true;
  } else if (n >= 99) {
    Z = -999;
  } else {
    text = brtl::pad(ATOMIC_FEATURES[static_cast<std::size_t>(n)].SYMBOL.view(), len);
    ok = true;
  }
}

// Strips the charge from an ion, "FE3+" becoming "FE" and two blanks: the old length is kept by
// padding. The digit 0 is not in the list and stays.
void VERIF2_ATOMIC_SYMBOL(std::string& text) {
  std::size_t len = text.size();
  std::string t = text;
  for (std::string_view c : {"+", "-", "1", "2", "3", "4", "5", "6", "7", "8", "9"}) t = REMOVE_SUBSTRING(t, c);
  text = brtl::pad(t, len);
}

// warn lets a caller that writes several files show the missing-viewer message for the first one
// only.
void SHOW_PLOT_FILE(std::string_view file, bool warn) {
  if (!Vireo_exe.blank()) {
    LAUNCH_VIREO(file);
  } else if (warn) {
    WRITE_INFO("");
    WRITE_INFO(" Warning: Vireo is not installed ");
    WRITE_INFO("");
  }
}

namespace {

// Writes one plot file; a file that cannot be written is reported and not
// shown, and the listing goes on.
void plot_file(std::string_view file, const std::vector<float>& x, const std::vector<float>& y,
               const std::vector<std::string>& comment, std::string_view kind, bool warn) {
  PGF_FILE_NAME = file;
  // The size of x is passed as the number of points, so y and comment need at least as many
  // entries.
  if (!CREATE_PGF_FILE(file, x, y, comment, static_cast<int>(x.size()), kind)) {
    unwritten_plot_file(file);
    return;
  }
  SHOW_PLOT_FILE(file, warn);
}

// Writes a plot file of several patterns through `write`, then shows it (or
// warns); a file that cannot be written is reported.
template <class Writer>
void multi_plot_file(const std::string& file, Writer write) {
  PGF_FILE_NAME = file;
  brtl::units::OutputFile out(file, std::ios::binary | std::ios::trunc);
  if (out) {
    write(out);
    out.close();
  }
  // Tested after close, so that an error in the last flush counts too; a file that could not be
  // opened also ends here, as write is skipped and the stream has failed.
  if (out.fail()) {
    unwritten_plot_file(file);
    return;
  }
  SHOW_PLOT_FILE(file, true);
}

// j counts from 1 here, but from 0 in X_MU_MASS and X_SIG_TOTAL, so the callers pair the name for
// j with the value at j - 1.
std::string anode_name(int j) { return trimmed(XRAY_ANODE[static_cast<std::size_t>(j)].label.view()); }

// The 96 element points of one field: x the atomic number, comment the
// symbol and the value.
void element_points(float (*value)(const ATOMIC_FEATURES_TYPE&), std::vector<float>& x, std::vector<float>& y,
                    std::vector<std::string>& c) {
  x.clear();
  y.clear();
  c.clear();
  for (int k = 1; k <= 96; ++k) {
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
    float v = value(a);
    x.push_back(static_cast<float>(k));
    y.push_back(v);
    c.push_back(brtl::pad(format_line("(A,A,F15.5)", {a.SYMBOL, ": ", v}), 64));
  }
}

void element_rows_listing(float (*value)(const ATOMIC_FEATURES_TYPE&)) {
  for (int k = 1; k <= 96; ++k) {
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
    info_fmt("(2X,I3,5X,A,10X,F15.5)", {k, a.SYMBOL, value(a)});
  }
}

// One per-element table with its optional plot file.
void single_value_table(const char* head, float (*value)(const ATOMIC_FEATURES_TYPE&), bool plot, const char* file,
                        const char* kind) {
  info(head);
  WRITE_INFO("");
  element_rows_listing(value);
  if (!plot) return;
  std::vector<float> x, y;
  std::vector<std::string> c;
  element_points(value, x, y, c);
  plot_file(file, x, y, c, kind, true);
}

// The X-ray table of seven anodes, listing and plot file.
void xray_table(bool mac) {
  static const std::string columns =
      std::string("     Element               Ag             Mo             Cu             ") +
      "Ni             Co             Fe             Cr";
  info(columns);
  WRITE_INFO("");
  for (int k = 1; k <= 96; ++k) {
    const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
    const auto& v = mac ? a.X_MU_MASS : a.X_SIG_TOTAL;
    info_fmt("(2X,I3,5X,A,7F15.5)", {k, a.SYMBOL, std::span<const float>(v)});
  }
  if (!XRAY_DATA_PLOT) return;
  std::string file = mac ? "X_rays_mac.pgf" : "X_rays_tics.pgf";
  multi_plot_file(file, [mac](std::ostream& out) {
    float ymin = FLT_MAX, ymax = -FLT_MAX;
    for (int i = 1; i <= ATOMIC_RECORD_COUNT; ++i) {
      const auto& v = mac ? ATOMIC_FEATURES[static_cast<std::size_t>(i)].X_MU_MASS
                          : ATOMIC_FEATURES[static_cast<std::size_t>(i)].X_SIG_TOTAL;
      ymin = std::min(ymin, v[6]);
      ymax = std::max(ymax, v[6]);
    }
    out << (mac ? "# MAIN LEGEND TEXT: Mass attenuation coefficient\n"
                : "# MAIN LEGEND TEXT: Total X-rays interaction cross section\n");
    out << "# X LEGEND TEXT   : Atomic number\n"
        << (mac ? "# Y LEGEND TEXT   : cm2/g\n" : "# Y LEGEND TEXT   : barns\n");
    out << format_line("(A,2(1X,F6.2))", {"#   XMIN XMAX     : ", 0.0f, 96.1f}) << '\n';
    out << format_line("(A,2(1X,F15.5))", {"#   YMIN YMAX     : ", ymin, ymax}) << '\n';
    out << format_line("(A,I6)", {"# NUMBER OF PATTERNS: ", 7}) << '\n';
    for (int j = 1; j <= 7; ++j) {
      std::vector<float> x, y;
      std::vector<std::string> c;
      for (int k = 1; k <= 96; ++k) {
        const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
        float v = (mac ? a.X_MU_MASS : a.X_SIG_TOTAL)[static_cast<std::size_t>(j - 1)];
        x.push_back(static_cast<float>(k));
        y.push_back(v);
        c.push_back(brtl::pad(format_line("(A,A,F15.5)", {a.SYMBOL, ": ", v}), 64));
      }
      out << '#' << std::string(70, '-') << '\n';
      out << format_line("(A,I6)", {"# >>>>>>>> PATTERN #: ", j}) << '\n';
      out << "#             TITLE : " << anode_name(j) << '\n';
      out << format_line("(A,I8)", {"#  NUMBER OF POINTS : ", 96}) << '\n';
      out << "#            MARKER : 4\n#              SIZE : 1.5\n#             STYLE : 1\n#   DATA: X Y COMM\n";
      CREATE_PGF_FILE_MULTI(out, x, y, c, 96);
    }
    out << "# END OF FILE\n";
  });
}

// The vectors grow together: entry i of each belongs to the same energy, and e.size() is the
// number of points for them all.
struct RePoints {
  std::vector<float> e, lambda, q[3];  // q: Re, Im, |b| in 1e-12 cm
};

// The rare-earth listing; the points of the selected nuclide.
RePoints rare_earth_listing() {
  std::string label = trimmed(RE_NUCLIDE_LABEL.view());
  WRITE_INFO("     Element : " + label);
  WRITE_INFO("");
  WRITE_INFO("       b : neutrons scattering length (10^-12cm)");
  WRITE_INFO("");
  WRITE_INFO("            E(ev)     l(A)     Re(b)     Im(b)       |b|");
  WRITE_INFO("");
  RePoints p;
  if (RE_NUCLIDE_INDEX < 1 || RE_NUCLIDE_INDEX > 14) return p;
  const NEUTRONS_DATA::RE_NUCLIDE_TYPE& t = NEUTRONS_DATA::RE_NUCLIDE_TABLE[static_cast<std::size_t>(RE_NUCLIDE_INDEX)];
  // The smallest of the requested number, the table's own count and 100, the size WRITE_DATA
  // passes to ALLOCATE_PGF_DATA_ARRAYS.
  int n = std::min({RE_POINT_COUNT, t.count, 100});
  // The loop can read up to entry 4 * count - 1, so a table whose data is not loaded yet or is too
  // short yields no points.
  if (static_cast<int>(t.data.size()) < 4 * t.count) n = 0;
  for (int i = 0; i < n; ++i) {
    float e = t.data[static_cast<std::size_t>(i)];
    // Neutron wavelength in angstroms from the energy in eV, which the factor 1000 turns into meV:
    // 0.0253 eV gives 9.045 / sqrt(25.3) = 1.798. An energy of zero would give infinity.
    float l = 9.045f / std::sqrt(1000.0f * e);
    p.e.push_back(e);
    p.lambda.push_back(l);
    // q + 1 skips the energy block: with count = 50, the imaginary part (q = 1) of point i = 3 is
    // entry 2 * 50 + 3 = 103. The factor 0.1 brings lengths in 10^-13 cm to the 10^-12 cm of the
    // heading, so 8.0 becomes 0.8.
    for (int q = 0; q < 3; ++q) p.q[q].push_back(0.1f * t.data[static_cast<std::size_t>((q + 1) * t.count + i)]);
    info_fmt("(2X,I4,5(2X,F8.3))", {i + 1, e, l, p.q[0].back(), p.q[1].back(), p.q[2].back()});
  }
  return p;
}

// what is the text between wavelength and value, so the same points can be labelled b, Re(b),
// Im(b) or |b|. The result has one entry per energy, in the order of the points.
std::vector<std::string> re_comments(const RePoints& p, int q, const char* what) {
  std::vector<std::string> c;
  for (std::size_t i = 0; i < p.e.size(); ++i)
    c.push_back(brtl::pad(format_line("(3(A,F8.3),A)", {"E(ev)= ", p.e[i], ", l(A)= ", p.lambda[i], what,
                                                        p.q[q][i], " 10^-12cm"}),
                          64));
  return c;
}

void rare_earth_files(const RePoints& p) {
  std::string label = trimmed(RE_NUCLIDE_LABEL.view());
  static const char* const endings[3] = {"_mod.pgf", "_Re.pgf", "_Im.pgf"};
  static const char* const kinds[3] = {"RE_data_mod", "RE_data_Re", "RE_data_Im"};
  // The files go out as modulus, real part, imaginary part, but p.q holds real, imaginary,
  // modulus, so file 0 takes p.q[2].
  static const int quantity[3] = {2, 0, 1};
  for (int f = 0; f < 3; ++f) {
    int q = quantity[f];
    plot_file("neutrons_" + label + endings[f], p.e, p.q[q], re_comments(p, q, ", b= "), kinds[f], f == 0);
  }
}

void rare_earth_file_all(const RePoints& p) {
  std::string label = trimmed(RE_NUCLIDE_LABEL.view());
  multi_plot_file("neutrons_" + label + ".pgf", [&](std::ostream& out) {
    // Starting from the opposite extremes lets the first value replace both, even a negative one.
    // One range covers all three quantities, because they share the plot.
    float ymin = FLT_MAX, ymax = -FLT_MAX;
    for (const auto& q : p.q)
      for (float v : q) {
        ymin = std::min(ymin, v);
        ymax = std::max(ymax, v);
      }
    out << "# .PGF (Vireo Graphics file) created by TESSOR:\n#\n";
    out << "# DATA FROM:  Atomic data and nuclear data tables 44, 191-207 (1990)\n";
    out << "#             Resonance effects in neutron scattering lengths or rare-earth nuclides\n";
    out << "#             (authors and laboratory: see the publication above)\n";
    out << "# MAIN LEGEND TEXT: Neutron coherent scattering length for " << label << '\n';
    out << "# X LEGEND TEXT   : Energy (ev)\n# Y LEGEND TEXT   : b (10^-12 cm) [Re, Im, Mod]\n";
    out << format_line("(A,2(1X,F15.5))", {"#   YMIN YMAX     : ", ymin, ymax}) << '\n';
    out << "# NUMBER OF PATTERNS: 3\n";
    static const char* const titles[3] = {"Re_b = f(energy)", "Im_b = f(energy)", "Mod(b) = f(energy)"};
    static const char* const what[3] = {", Re(b)= ", ", Im(b)= ", ", |b|= "};
    int n = static_cast<int>(p.e.size());
    for (int q = 0; q < 3; ++q) {
      out << '#' << std::string(80, '-') << '\n';
      out << format_line("(A,I6)", {"# >>>>>>>> PATTERN #: ", q + 1}) << '\n';
      out << "#             TITLE : " << titles[q] << '\n';
      out << format_line("(A,I8)", {"#  NUMBER OF POINTS : ", n}) << '\n';
      out << "#            MARKER : 4\n#              SIZE : 1.5\n#             STYLE : 1\n#   DATA: X Y COMM\n";
      CREATE_PGF_FILE_MULTI(out, p.e, p.q[q], re_comments(p, q, what[q]), n);
    }
    out << "# END OF FILE\n";
  });
}

}  // namespace

// The option is matched exactly, small and capital letters included; an unknown one fills the
// tables and lists nothing.
void WRITE_DATA(std::string_view option) {
  std::string o = trimmed(option);
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_data (" + o + ")");
  ALLOCATE_PGF_DATA_ARRAYS(100);
  FILL_ELEMENT_TABLES();
  if (o == "neutrons") {
    WRITE_INFO("     Element        coherent scattering length (10-12 cm)");
    WRITE_INFO("                    incoherent scattering cross section (in barns)");
    WRITE_INFO("                    absorption cross section (in barns) for v=2200m/s");
    WRITE_INFO("");
    for (int k = 1; k <= 96; ++k) {
      const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
      info_fmt("(2X,I3,5X,A,10X,3F15.5)", {k, a.SYMBOL, a.NEUTRON_B, a.NEUTRON_SIG_INC, a.NEUTRON_SIG_ABS});
    }
    if (!NEUTRON_DATA_PLOT) return;
    struct File {
      const char* name;
      const char* kind;
      float (*value)(const ATOMIC_FEATURES_TYPE&);
    };
    static const File files[3] = {
        {"neutrons_bcoh.pgf", "bcoh", [](const ATOMIC_FEATURES_TYPE& a) { return a.NEUTRON_B; }},
        {"neutrons_sedinc.pgf", "sedinc", [](const ATOMIC_FEATURES_TYPE& a) { return a.NEUTRON_SIG_INC; }},
        {"neutrons_sea.pgf", "sea", [](const ATOMIC_FEATURES_TYPE& a) { return a.NEUTRON_SIG_ABS; }},
    };
    for (int f = 0; f < 3; ++f) {
      std::vector<float> x, y;
      std::vector<std::string> c;
      element_points(files[f].value, x, y, c);
      plot_file(files[f].name, x, y, c, files[f].kind, f == 0);
    }
  } else if (o == "neutrons_RE" || o == "neutrons_RE_ALL") {
    // Lists the points and hands back the same ones, so the plots show the scaled values of the
    // listing, not the raw table.
    RePoints p = rare_earth_listing();
    if (!NEUTRON_DATA_PLOT) return;
    if (o == "neutrons_RE")
      rare_earth_files(p);
    else
      rare_earth_file_all(p);
  } else if (o == "xrays") {
    WRITE_INFO("                    total interaction cross section (in barns)");
    xray_table(false);
    WRITE_INFO("");
    WRITE_INFO("                    Mass attenuation coefficient (cm2/g)");
    xray_table(true);
  } else if (o == "density") {
    single_value_table("     Element        density", [](const ATOMIC_FEATURES_TYPE& a) { return a.DENSITY; },
                       DENSITY_DATA_PLOT, "atomic_density.pgf", "density");
  } else if (o == "radius") {
    single_value_table("     Element        atomic radius", [](const ATOMIC_FEATURES_TYPE& a) { return a.RADIUS; },
                       RADIUS_DATA_PLOT, "atomic_radius.pgf", "radius");
  } else if (o == "weight") {
    single_value_table("     Element        weight", [](const ATOMIC_FEATURES_TYPE& a) { return a.WEIGHT; },
                       WEIGHT_DATA_PLOT, "atomic_weight.pgf", "weight");
  }
}

// ---------------------------------------------------------------------------
void write_atomic_features() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atomic_features");
  FILL_ELEMENT_TABLES();
  namespace sct = BRTL_Scattering_Chemical_Tables;
  sct::Set_Chemical_Table();
  sct::Set_Xray_Form_Table();
  sct::Set_Anomalous_Scattering_Table();
  if (MENDEL_ARG_COUNT < 1) return;
  // A wrong argument ends the whole list: those before it have been reported, those after it are
  // not looked at. A count above MAX_MENDEL_ARGS is cut off there to stay inside the array.
  for (int i = 1; i <= MENDEL_ARG_COUNT && i <= MAX_MENDEL_ARGS; ++i) {
    std::string arg = brtl::pad(MENDEL_ARGS[static_cast<std::size_t>(i)].view(), 4);
    // species is reduced to a bare symbol below, while arg keeps the text as typed, charge
    // included, for the heading and the scattering factors.
    std::string species = arg;
    int n = 0, got = 0;
    // A plain number such as 26 goes this way and gives "FE". Zero and negative numbers fail n >=
    // 1, are treated as symbols and end as unknown species.
    if (brtl::fmt::read_list(arg, {n}, &got) == brtl::fmt::read_ok && got == 1 && n >= 1) {
      if (n == 201) {
        species = brtl::pad("D", 4);
      } else if (n > 98) {
        WRITE_INFO("   !!! " + trimmed(arg) + ": incorrect atomic number !!");
        return;
      } else {
        species = brtl::pad(ATOMIC_FEATURES[static_cast<std::size_t>(n)].SYMBOL.view(), 4);
      }
    } else {
      VERIF2_ATOMIC_SYMBOL(species);
      // A text left blank by the removal is no element (the empty records
      // carry blank symbols).
      if (FIND_ATOMIC_RECORD(species) == 0) {
        WRITE_INFO("    " + trimmed(species) + " species is unknown !");
        return;
      }
    }
    WRITE_INFO("");
    info_fmt("(A,A,A)", {"  >> ", SYMBOL_TO_WRITE(arg), ":"});
    WRITE_INFO("");
    WRITE_ATOMIC_FEATURES_FROM_BRTL(species);
    WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE(species);
    WRITE_X_RAYS_SCATT_FACTORS(arg);
    WRITE_X_RAYS_ANOMALOUS_FACTORS(species);
  }
}

void WRITE_ATOMIC_FEATURES_FROM_BRTL(std::string_view species) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atomic_features_from__BRTL");
  namespace sct = BRTL_Scattering_Chemical_Tables;
  const sct::CHEM_ELEMENT_TYPE* e =
      find_species(sct::Chemical_Table, [](const auto& r) { return r.Symbol.view(); }, species);
  WRITE_INFO("   . Atomic features:");
  if (!e) {
    WRITE_INFO("    . not in the element table of the library");
    return;
  }
  info_fmt("(A,A)", {"    . Symbol                   : ", SYMBOL_TO_WRITE(e->Symbol.view())});
  info_fmt("(A,A)", {"    . Name                     : ", e->Element_Name.tstr()});
  info_fmt("(A,I3)", {"    . Atomic number            : ", e->Atomic_Number});
  info_fmt("(A,F8.4)", {"    . Atomic weight            : ", e->Atomic_Weight});
  // Values up to 0.01 count as not tabulated, and their lines are left out rather than printed as
  // zero.
  if (e->Covalent_Radius > 0.01f) info_fmt("(A,F8.4)", {"    . Covalent radius (A)      : ", e->Covalent_Radius});
  if (e->VdW_Radius > 0.01f) info_fmt("(A,F8.4)", {"    . van der Waals radius (A) : ", e->VdW_Radius});
  if (e->Atomic_Volume > 0.01f) info_fmt("(A,F8.4)", {"    . Atomic volume (A3)       : ", e->Atomic_Volume});
  int n = 0;
  // n becomes the place of the last state that is not zero, so a zero between two states is kept:
  // 2, 0, 3, 0, 0 gives n = 3.
  for (int k = 0; k < 5; ++k)
    if (e->Ox_States[static_cast<std::size_t>(k)] != 0) n = k + 1;
  // With no state at all n is 0, and both lines are skipped, which avoids a format with a repeat
  // count of 0. For n = 3 the formats read (a,3i3) and (a,3F8.4), one field for each entry after
  // the label.
  if (n >= 1) {
    std::vector<brtl::fmt::Arg> ox{"    . Oxydation state          : "};
    std::vector<brtl::fmt::Arg> radii{"    . Ionic radius (A)         : "};
    for (int k = 0; k < n; ++k) {
      ox.emplace_back(static_cast<int>(e->Ox_States[static_cast<std::size_t>(k)]));
      radii.emplace_back(e->Ionic_Radii[static_cast<std::size_t>(k)]);
    }
    info(brtl::fmt::format("(a," + std::to_string(n) + "i3)", ox).front());
    info(brtl::fmt::format("(a," + std::to_string(n) + "F8.4)", radii).front());
  }
}

void WRITE_ATOMIC_FEATURES_FROM_ATOME_MODULE(std::string_view species) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_atomic_features_from_atome_module");
  int k = FIND_ATOMIC_RECORD(species);
  if (k == 0) return;
  const ATOMIC_FEATURES_TYPE& a = ATOMIC_FEATURES[static_cast<std::size_t>(k)];
  info_fmt("(A,F8.4)", {"    . Atomic density           : ", a.DENSITY});
  info_fmt("(A,A)", {"    . Electronic configuration : ", a.CONFIG});
  WRITE_INFO("");
  WRITE_INFO("   . Neutron data: ");
  // fabs, because a scattering length can be negative; zero is the start value and so is reported
  // as unknown.
  if (std::fabs(a.NEUTRON_B) > 0.00001f) {
    info_fmt("(A,F10.4,A)", {"    . coherent scattering length:           ", a.NEUTRON_B, " 10-12 cm"});
    // 4 pi b squared needs no conversion: b is in 10^-12 cm, so its square is in 10^-24 cm2, which
    // is a barn. For b = 0.945 the result is 11.222.
    info_fmt("(A,F10.4,A)",
             {"    . coherent scattering cross section:    ", 12.566371f * a.NEUTRON_B * a.NEUTRON_B, " barns"});
  } else {
    WRITE_INFO("    . coherent scattering length:           unknown");
    WRITE_INFO("    . coherent scattering cross section:    unknown");
  }
  if (a.NEUTRON_SIG_INC > 0.0001f)
    info_fmt("(A,F10.4,A)", {"    . incoherent scattering cross section:  ", a.NEUTRON_SIG_INC, " barns"});
  else
    WRITE_INFO("    . incoherent scattering cross section:  unknown or zero");
  if (a.NEUTRON_SIG_ABS > 0.0001f)
    info_fmt("(A,F10.4,A)", {"    . absorption cross section (v=2200m/s): ", a.NEUTRON_SIG_ABS, " barns"});
  else
    WRITE_INFO("    . absorption cross section (v=2200m/s): unknown or zero");
  WRITE_INFO("");
  // The record of deuterium ends here: its X-ray values, copied from hydrogen, are not printed by
  // this writer.
  if (k > 200) return;
  WRITE_INFO("   . X-rays data: ");
  WRITE_INFO("      - Mass Attenuation Coefficient:");
  for (int j = 1; j <= 7; ++j) {
    float v = a.X_MU_MASS[static_cast<std::size_t>(j - 1)];
    if (v > 0.0f)
      info_fmt("(A,A,A,F8.3,A)", {"        . for ", anode_name(j), " Ka:     ", v, " cm2/g"});
    else
      info_fmt("(A,A,A)", {"        . for ", anode_name(j), " Ka:     unknown"});
  }
  WRITE_INFO("      - Total interaction cross sections:");
  for (int j = 1; j <= 7; ++j) {
    float v = a.X_SIG_TOTAL[static_cast<std::size_t>(j - 1)];
    if (v > 0.0f)
      info_fmt("(A,A,A,F10.3,A)", {"        . for ", anode_name(j), " Ka:     ", v, " barns"});
    else
      info_fmt("(A,A,A)", {"        . for ", anode_name(j), " Ka:     unknown"});
  }
}

void WRITE_X_RAYS_SCATT_FACTORS(std::string_view species) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_X_rays_scatt_factors");
  // Comes before the loop that stores its labels in PGF_data_string; 76 is the number of points
  // plotted.
  ALLOCATE_PGF_DATA_ARRAYS(76);
  namespace sct = BRTL_Scattering_Chemical_Tables;
  const sct::XRAY_FORM_TYPE* r =
      find_species(sct::Xray_Form_Table, [](const auto& f) { return f.Species.view(); }, species);
  if (!r) {
    not_tabulated("  . X-ray scattering factors not tabulated for: ", species);
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("  . Coefficients for calculating the X-ray scattering factors");
  WRITE_INFO("       f(s) = Sum_{i=1,4} { a(i) exp(-b(i)*s^2) } + c");
  WRITE_INFO("");
  WRITE_INFO("    where s=sinTheta/Lambda");
  WRITE_INFO("");
  WRITE_INFO("   => X-ray scattering coeff. (A1,B1,A2,B2,A3,B3,A4,B4,C):");
  WRITE_INFO("");
  info_fmt("(A,A)", {"   Element: ", SYMBOL_TO_WRITE(r->Species.view())});
  info_fmt("(A,9F9.4)", {"   coef:    ", r->A[0], r->B[0], r->A[1], r->B[1], r->A[2], r->B[2], r->A[3], r->B[3], r->C});
  WRITE_INFO("");
  // At s = 0 every exponential is 1, so adding the four a and c is enough.
  info_fmt("(5X,A,F8.3)", {"at s = 0 : f(O) = ", r->A[0] + r->A[1] + r->A[2] + r->A[3] + r->C});
  if (!MENDEL_PLOT) return;
  std::vector<float> s(76), f0(76);
  std::vector<std::string> c(76);
  for (int i = 0; i < 76; ++i) {
    // s is computed from the index, not summed up, so rounding does not build up: the points run
    // from 0 to 0.02 * 75 = 1.50 per angstrom.
    float x = 0.02f * static_cast<float>(i);
    float v = r->A[0] * std::exp(-r->B[0] * x * x);
    v += r->A[1] * std::exp(-r->B[1] * x * x);
    v += r->A[2] * std::exp(-r->B[2] * x * x);
    v += r->A[3] * std::exp(-r->B[3] * x * x);
    v += r->C;
    s[static_cast<std::size_t>(i)] = x;
    f0[static_cast<std::size_t>(i)] = v;
    c[static_cast<std::size_t>(i)] = brtl::pad(format_line("(A,F6.2,A,F6.3)", {"stl (A-1) = ", x, "  f0 = ", v}), 64);
    PGF_data_string(i + 1) = c[static_cast<std::size_t>(i)];
  }
  std::string sym = brtl::upper(r->Species.view());
  plot_file(trimmed(sym) + "_X_scat_fact_versus_stl.pgf", s, f0, c, "f0 : " + sym, true);
}

void WRITE_X_RAYS_ANOMALOUS_FACTORS(std::string_view species) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "write_X_rays_anomalous_factors");
  namespace sct = BRTL_Scattering_Chemical_Tables;
  const sct::ANOMALOUS_SCATTERING_TYPE* r =
      find_species(sct::Anomalous_Scattering_Table, [](const auto& f) { return f.Symbol.view(); }, species);
  if (!r) {
    not_tabulated("  . Values of Delta_Fp and Delta_Fpp not tabulated for: ", species);
    return;
  }
  WRITE_INFO("");
  WRITE_INFO("  . Values of Delta_Fp and Delta_Fpp anomalous dispersion coefficients");
  WRITE_INFO("    for 5 common radiations");
  WRITE_INFO("");
  // The heading is fixed text, so the five entries of F_Prime and F_Double_Prime have to be in
  // this order, Cr to Ag.
  WRITE_INFO("    Wavelenghts:       Cr        Fe        Cu        Mo        Ag");
  WRITE_INFO("         Lambda   2.28962   1.93597   1.54051   0.70926  0.556363");
  WRITE_INFO("");
  info_fmt("(A,A)", {"   Element: ", SYMBOL_TO_WRITE(r->Symbol.view())});
  info_fmt("(A,5(2X,F8.3))", {"   Fp coef:    ", std::span<const float>(r->F_Prime)});
  info_fmt("(A,5(2X,F8.3))", {"   Fpp coef:   ", std::span<const float>(r->F_Double_Prime)});
  WRITE_INFO("");
}

// ---------------------------------------------------------------------------
void WRITE_MAG_LINES() {
  using namespace MAGNETIC_MODULE;
  if (!MAGNETIC_TABLES_DEFINED) {
    SET_MAG_3D();
    SET_MAG_4F();
    MAGNETIC_TABLES_DEFINED = true;
  }
  std::string q = brtl::upper(brtl::trim_right(MAG_ION.view()));
  // Compares only as many characters as were typed: "MN" takes every line that begins so, "MN3+"
  // just that ion, and a blank MAG_ION takes them all.
  auto match = [&](const std::string& line) { return brtl::upper(line.substr(0, q.size())) == q; };
  // Counts over both tables, so the closing advice appears only when neither has the ion.
  int count = 0;
  for (const std::string& l : MAG_3D_LINES) {
    if (!match(l)) continue;
    if (count == 0) {
      WRITE_INFO("");
      WRITE_INFO("   ion    ec    level   g       p_calc_g     S     p_calc_S   p_exp ");
      WRITE_INFO("");
    }
    ++count;
    // The fields are cut at fixed columns, and substr throws if a start lies beyond the end, so a
    // matching line needs at least 28 characters here and 33 in the 4f table.
    info_fmt("(4(3X,A),4X,2(3X,A),4X,2(5X,A))", {l.substr(0, 4), l.substr(4, 3), l.substr(7, 5), l.substr(12, 5),
                                                 l.substr(17, 4), l.substr(21, 3), l.substr(24, 4), l.substr(28, 3)});
  }
  for (const std::string& l : MAG_4F_LINES) {
    if (!match(l)) continue;
    if (count == 0) {
      WRITE_INFO("");
      WRITE_INFO("   ion    ec     level    L    S    J      g        p       gJ ");
      WRITE_INFO("");
    }
    ++count;
    info_fmt("(9(3X,A))", {l.substr(0, 4), l.substr(4, 4), l.substr(8, 6), l.substr(14, 1), l.substr(15, 3),
                           l.substr(18, 4), l.substr(22, 5), l.substr(27, 6), l.substr(33, 5)});
  }
  if (count == 0) {
    WRITE_INFO("");
    WRITE_INFO(" Please check the input magnetic atom (ex: Mn3+ and not Mn+3)");
    WRITE_INFO("");
  }
}

void WRITE_SHANNON_LINES() {
  using namespace SHANNON_MODULE;
  if (!SHANNON_DEFINED) {
    SET_SHANNON();
    SHANNON_DEFINED = true;
  }
  std::string q = brtl::upper(brtl::trim_right(SHANNON_ION.view()));
  bool first = true;
  for (const SHANNON_ION_TYPE& r : SHANNON_RADII) {
    // Only the query is upper-cased, so the stored ions must be in capitals. Beginnings are
    // compared: "F" also takes ions that start with "FE", and a blank takes the whole list.
    // Without a match nothing is written, not even the heading.
    if (r.ION.view().substr(0, q.size()) != q) continue;
    if (first) {
      WRITE_INFO("    ion   ec     CN      SP    CR     IR ");
      WRITE_INFO("");
      first = false;
    }
    info_fmt("(4(3X,A),2X,2F7.3)", {r.ION, r.EC, r.CN, r.SP, r.CR, r.IR});
  }
}

}  // namespace tessor
