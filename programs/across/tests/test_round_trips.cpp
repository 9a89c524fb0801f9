// What a writer of the suite writes, read again by the suite's reader of
// that format, gives back the values it was written from, within the digits
// the format writes (a field of 5 decimals: half a unit of the 5th): a row a
// writer on a fixture at an edge that real files reach (a partly occupied
// first atom, a vacancy-rich site, 12 to 15 element types, crystals below
// 0.001 mm, coordinates near the bound of an ATOM line, displacements at
// the bound of the CIF reader, patterns whose start and step single
// precision cannot hold, long and large patterns), and the reader's values
// compared with the input's.
//
// A row whose known fault is still in the tree carries the tracker number
// of its mend in the column `mended_by`: the row then expects its values to
// come back otherwise, and fails once they come back right, so that the
// mark is removed with the mend.  A run that does not take place at all
// (a program that is not started, a writer that writes nothing) fails the
// row whatever its mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "BRTL_IO_Formats_cif_syntax.h"
#include "BRTL_Crystallographic_Symmetry_set.h"
#include "BRTL_IO_Formats_pcr.h"
#include "BRTL_IO_Formats_structure.h"
#include "across_run.h"
#include "brtl_test_run.h"

namespace {

namespace fs = std::filesystem;

std::string exe(const std::string& below) { return std::string(BRTL_BUILD_ROOT) + "/" + below; }
std::string source_file(const std::string& below) {
  return brtl_test::read_file(std::string(BRTL_SOURCE_ROOT) + "/" + below);
}
const std::string tessor = "programs/tessor/tessor";

// ---------------------------------------------------------------------------
// Runs

struct Run {
  int status = -1;
  std::string screen;
  std::string transcript;
};

// The program below the build folder with its arguments, in the current
// folder (the row's own), its own HOME, settings folders and temporary
// folder there; a windowed one answers from `queue` (the kit's queued
// answers) and keeps its transcript; `more_env` is set after these.
Run run(const std::string& program, const std::vector<std::string>& args, const std::string& typed = "",
        const std::string& queue = "", const std::vector<std::string>& more_env = {}) {
  const fs::path here = fs::current_path();
  fs::create_directories(here / ".home");
  fs::create_directories(here / ".tmp");
  fs::create_directories(here / ".tessor");
  if (!fs::exists(here / ".tessor/tessor.ini")) brtl_test::write_file((here / ".tessor/tessor.ini").string(), "[OPTIONS]\n");
  std::vector<std::string> env{"HOME=" + (here / ".home").string(), "TMPDIR=" + (here / ".tmp").string(), "LC_ALL=C",
                               "QT_QPA_PLATFORM=offscreen", "TESSOR=" + (here / ".tessor").string() + "/"};
  static int turn = 0;
  const std::string n = std::to_string(++turn);
  const std::string typed_file = (here / (".typed" + n)).string(), screen_file = (here / (".screen" + n)).string();
  const std::string transcript_file = (here / (".transcript" + n)).string();
  brtl_test::write_file(typed_file, typed);
  if (!queue.empty()) {
    brtl_test::write_file((here / ".queue").string(), queue);
    env.push_back("BRTL_KIT_QUEUE=" + (here / ".queue").string());
    env.push_back("BRTL_KIT_TRANSCRIPT=" + transcript_file);
  }
  env.insert(env.end(), more_env.begin(), more_env.end());
  env = across_test::with_own_environment(env);
  std::vector<std::string> argv{exe(program)};
  argv.insert(argv.end(), args.begin(), args.end());
  Run r;
  r.status = brtl_test::spawn_and_wait(argv, typed_file, screen_file, env);
  r.screen = brtl_test::read_file(screen_file);
  if (!queue.empty()) r.transcript = brtl_test::read_file(transcript_file);
  return r;
}

bool exists(const std::string& name) { return fs::is_regular_file(name); }
std::string text_of(const std::string& name) { return brtl_test::read_file(name); }

// ---------------------------------------------------------------------------
// What a row found

// The values of a row that did not come back: each comparison adds a line
// when the value read lies farther from the one written from than the
// allowed difference, or when the reader gave nothing where it should.
struct Found {
  std::vector<std::string> lines;
  void near(const std::string& what, double got, double want, double allowed) {
    if (!(std::fabs(got - want) <= allowed)) {
      std::ostringstream s;
      s.precision(10);
      s << what << ": read " << got << ", written from " << want << " (allowed " << allowed << ")";
      lines.push_back(s.str());
    }
  }
  void that(bool ok, const std::string& what) {
    if (!ok) lines.push_back(what);
  }
  std::string text() const {
    std::string t;
    for (const std::string& l : lines) t += "  " + l + "\n";
    return t;
  }
};

// Half a unit of the last of `decimals` digits after the point.
double half_unit(int decimals) { return 0.5 * std::pow(10.0, -decimals); }

// How far a value read back may lie from the one written from: half a unit
// of the last of the `written` decimals; where the reader shows another
// number of decimals, half a unit of its last `shown` one on top (where it
// shows as many, a writer that rounds shows no difference at all).
double read_back(int written, int shown) { return half_unit(written) + (shown == written ? 0.0 : half_unit(shown)); }

// A value kept in single precision by the program: its own rounding on top.
double single(double v) { return std::fabs(v) * 1.2e-7; }

std::vector<std::string> words_of(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string x; in >> x;) w.push_back(x);
  return w;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
  }
  return v;
}

bool number(const std::string& w, double& v) {
  if (w.empty()) return false;
  char* end = nullptr;
  v = std::strtod(w.c_str(), &end);
  return end == w.c_str() + w.size() && std::isfinite(v);
}

// The numbers of a line from its word `from` on, as far as they read.
std::vector<double> numbers_of(const std::string& line, std::size_t from = 0) {
  const std::vector<std::string> w = words_of(line);
  std::vector<double> v;
  for (std::size_t k = from; k < w.size(); ++k) {
    double x;
    if (!number(w[k], x)) break;
    v.push_back(x);
  }
  return v;
}

// ---------------------------------------------------------------------------
// Structures: the atoms a structure file is written from, and those the
// calculator lists after reading one.

constexpr double eight_pi2 = 8.0 * std::numbers::pi * std::numbers::pi;

struct Atom {
  std::string name, type;
  double x = 0, y = 0, z = 0;
  double occ = 1;               // chemical occupancy
  double u = 0;                 // Uiso or Ueq
  std::array<double, 6> uij{};  // U11 U22 U33 U23 U13 U12 of an anisotropic atom
  bool aniso = false;
};

struct Cell {
  std::array<double, 6> p{};  // a b c alpha beta gamma
};

using Atoms = std::vector<Atom>;

// LIST_ATOMS and WRITE_ADP of the calculator after the file was read: the
// coordinates, Biso and chemical occupancy of each atom, and its U's.
Atoms listed_atoms(const std::string& screen) {
  Atoms atoms;
  const std::vector<std::string> lines = lines_of(screen);
  std::size_t at = std::string::npos;
  for (std::size_t k = 0; k + 2 < lines.size(); ++k)
    if (lines[k].find("> ATOMS LIST:") != std::string::npos && lines[k + 2].find("Occ(%)") != std::string::npos)
      at = k + 4;
  if (at == std::string::npos) return atoms;
  for (std::size_t k = at; k < lines.size(); ++k) {
    const std::vector<std::string> w = words_of(lines[k]);
    if (w.size() < 10) break;
    Atom a;
    a.name = w[1];
    a.type = w[2];
    double b = 0;
    if (!number(w[3], a.x) || !number(w[4], a.y) || !number(w[5], a.z) || !number(w[6], b) || !number(w[8], a.occ)) {
      a.x = a.y = a.z = std::nan("");
    }
    a.u = b / eight_pi2;
    atoms.push_back(a);
  }
  // WRITE_ADP: "name type U11 U22 U33 U23 U13 U12 ...", "name type Uiso = u"
  // or, with no anisotropic atom, "name type Ueq".
  std::size_t adp = std::string::npos;
  for (std::size_t k = 0; k + 2 < lines.size(); ++k)
    if (lines[k].find("> ATOMS LIST:") != std::string::npos && lines[k + 2].find("U_11") != std::string::npos)
      adp = k + 4;
  if (adp == std::string::npos) return atoms;
  for (std::size_t k = adp; k < lines.size(); ++k) {
    const std::vector<std::string> w = words_of(lines[k]);
    if (w.size() < 3) break;
    auto a = std::find_if(atoms.begin(), atoms.end(), [&](const Atom& t) { return t.name == w[0]; });
    if (a == atoms.end()) continue;
    if (w[2] == "Uiso" && w.size() >= 5) {
      number(w[4], a->u);
      continue;
    }
    const std::vector<double> v = numbers_of(lines[k], 2);
    if (v.size() < 6) continue;
    a->aniso = true;
    std::copy(v.begin(), v.begin() + 6, a->uij.begin());
    a->u = (v[0] + v[1] + v[2]) / 3.0;  // orthogonal cells only: compared as given for those
  }
  return atoms;
}

// The direct cell of the last OUTPUT_CELL listing (nan where none).
Cell output_cell(const std::string& screen) {
  Cell c;
  c.p.fill(std::nan(""));
  static const char* keys[] = {".     a =", ".     b =", ".     c =", ".  alfa =", ".  beta =", ". gamma ="};
  for (const std::string& l : lines_of(screen))
    for (int k = 0; k < 6; ++k)
      if (const std::size_t p = l.find(keys[k]); p != std::string::npos) {
        // "3.9905(13)": the deviation after the value.
        std::string rest = l.substr(p + std::string(keys[k]).size());
        if (const std::size_t q = rest.find('('); q != std::string::npos) rest = rest.substr(0, q);
        const std::vector<double> v = numbers_of(rest);
        if (!v.empty()) c.p[k] = v[0];
      }
  return c;
}

// How many digits a structure format writes of each value.
struct Digits {
  int coordinate = 5;
  double u = half_unit(5);    // of U (a B field's half unit over 8 pi^2)
  double occ = half_unit(5);  // of the chemical occupancy
  bool wraps = false;         // coordinates written inside the cell (SHELX: 10 and more are references)
  bool iso_only = false;      // the format holds one B an atom
  bool u_listed = true;       // the U's written with the 5 decimals that WRITE_ADP shows
};

// The listing's own digits: 5 decimals of x and B, 4 of the chemical
// occupancy, 5 of the U's.
const double listed_u = half_unit(5) / eight_pi2 + half_unit(5), listed_occ = half_unit(4);

double wrapped(double x) { return x - std::floor(x + 1e-7); }

void compare_atoms(Found& f, const Atoms& got, const Atoms& want, const Digits& d) {
  f.that(got.size() == want.size(),
         "the reader lists " + std::to_string(got.size()) + " atoms, written from " + std::to_string(want.size()));
  for (const Atom& w : want) {
    auto g = std::find_if(got.begin(), got.end(), [&](const Atom& a) {
      std::string p = a.name, q = w.name;
      for (char& c : p) c = static_cast<char>(std::toupper(c));
      for (char& c : q) c = static_cast<char>(std::toupper(c));
      return p == q;
    });
    if (g == got.end()) {
      f.that(false, w.name + " is not read back");
      continue;
    }
    const double xs[3] = {w.x, w.y, w.z}, gs[3] = {g->x, g->y, g->z};
    for (int k = 0; k < 3; ++k) {
      double want_x = xs[k], got_x = gs[k];
      if (d.wraps) {
        want_x = wrapped(want_x);
        got_x = wrapped(got_x);
        if (std::fabs(got_x - want_x) > 0.5) got_x += got_x < want_x ? 1.0 : -1.0;
      }
      f.near(w.name + " " + "xyz"[k], got_x, want_x, read_back(d.coordinate, 5) + single(xs[k]));
    }
    f.near(w.name + " occupancy", g->occ, w.occ, d.occ + listed_occ + single(w.occ));
    if (w.aniso && !d.iso_only) {
      f.that(g->aniso, w.name + " is read back isotropic");
      static const char* names[] = {"U11", "U22", "U33", "U23", "U13", "U12"};
      if (g->aniso)
        for (int k = 0; k < 6; ++k)
          f.near(w.name + " " + names[k], g->uij[k], w.uij[k],
                 d.u + (d.u_listed ? 0.0 : half_unit(5)) + single(w.uij[k]));
    } else {
      f.near(w.name + " Uiso", g->u, w.u, d.u + listed_u + single(w.u));
    }
  }
}

// ---------------------------------------------------------------------------
// Cells and the transformation of a MATRIX: an independent computation of
// what the transformed structure holds.

using M3 = std::array<std::array<double, 3>, 3>;

M3 mul(const M3& a, const M3& b) {
  M3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}
M3 transposed(const M3& a) {
  M3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}
M3 inverse(const M3& m) {
  const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                     m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                     m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
  M3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const int i1 = (j + 1) % 3, i2 = (j + 2) % 3, j1 = (i + 1) % 3, j2 = (i + 2) % 3;
      r[i][j] = (m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1]) / det;
    }
  return r;
}
M3 metric(const Cell& c) {
  const double r = std::numbers::pi / 180.0;
  const double a = c.p[0], b = c.p[1], cc = c.p[2];
  const double ca = std::cos(c.p[3] * r), cb = std::cos(c.p[4] * r), cg = std::cos(c.p[5] * r);
  return M3{{{a * a, a * b * cg, a * cc * cb}, {a * b * cg, b * b, b * cc * ca}, {a * cc * cb, b * cc * ca, cc * cc}}};
}
Cell cell_of(const M3& g) {
  Cell c;
  const double d = 180.0 / std::numbers::pi;
  c.p = {std::sqrt(g[0][0]), std::sqrt(g[1][1]), std::sqrt(g[2][2]), 0, 0, 0};
  c.p[3] = std::acos(g[1][2] / (c.p[1] * c.p[2])) * d;
  c.p[4] = std::acos(g[0][2] / (c.p[0] * c.p[2])) * d;
  c.p[5] = std::acos(g[0][1] / (c.p[0] * c.p[1])) * d;
  return c;
}
std::array<double, 3> reciprocal_lengths(const Cell& c) {
  const M3 gi = inverse(metric(c));
  return {std::sqrt(gi[0][0]), std::sqrt(gi[1][1]), std::sqrt(gi[2][2])};
}
M3 full(const std::array<double, 6>& u) {  // U11 U22 U33 U23 U13 U12
  return M3{{{u[0], u[5], u[4]}, {u[5], u[1], u[3]}, {u[4], u[3], u[2]}}};
}

// The atoms listed (5 decimals) given the coordinates and U's of the CIF
// they were read from, of every digit the file holds (a CIF of 6 decimals
// is listed rounded, and a value transformed from the listing would carry
// that rounding mixed by the matrix).
void with_file_digits(Atoms& atoms, const std::string& cif) {
  const auto value = [](std::string w) {
    w = w.substr(0, w.find('('));
    double v = std::nan("");
    number(w, v);
    return v;
  };
  const std::vector<std::string> lines = lines_of(cif);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (words_of(lines[k]) != std::vector<std::string>{"loop_"}) continue;
    std::vector<std::string> tags;
    std::size_t at = k + 1;
    for (; at < lines.size(); ++at) {
      const std::vector<std::string> w = words_of(lines[at]);
      if (w.size() != 1 || w[0][0] != '_') break;
      tags.push_back(w[0]);
    }
    const auto column = [&tags](const std::string& tag) {
      return static_cast<std::size_t>(std::find(tags.begin(), tags.end(), tag) - tags.begin());
    };
    const std::size_t label = column("_atom_site_label"), aniso_label = column("_atom_site_aniso_label");
    static const char* const uij_tags[] = {"_atom_site_aniso_U_11", "_atom_site_aniso_U_22", "_atom_site_aniso_U_33",
                                           "_atom_site_aniso_U_23", "_atom_site_aniso_U_13", "_atom_site_aniso_U_12"};
    for (; at < lines.size(); ++at) {
      const std::vector<std::string> w = words_of(lines[at]);
      if (w.size() != tags.size() || w[0] == "loop_" || w[0][0] == '_') break;
      const std::size_t named = label < tags.size() ? label : aniso_label;
      if (named >= tags.size()) break;
      for (Atom& a : atoms) {
        if (a.name != w[named]) continue;
        if (named == label) {
          double* const xyz[] = {&a.x, &a.y, &a.z};
          const char* const xyz_tags[] = {"_atom_site_fract_x", "_atom_site_fract_y", "_atom_site_fract_z"};
          for (int i = 0; i < 3; ++i)
            if (column(xyz_tags[i]) < tags.size()) *xyz[i] = value(w[column(xyz_tags[i])]);
        } else if (a.aniso) {
          for (int i = 0; i < 6; ++i)
            if (column(uij_tags[i]) < tags.size()) a.uij[i] = value(w[column(uij_tags[i])]);
        }
      }
    }
  }
}

// The structure in the cell whose axes are the rows of `m` over the old
// axes: x' = Q x with Q = (M^-1)^T, beta' = Q beta Q^T, U through beta over
// the old and the new reciprocal lengths; Ueq is that of the tensor.
void transform(const M3& m, Cell& cell, Atoms& atoms) {
  const M3 q = transposed(inverse(m));
  const Cell next = cell_of(mul(mul(m, metric(cell)), transposed(m)));
  const auto r0 = reciprocal_lengths(cell), r1 = reciprocal_lengths(next);
  for (Atom& a : atoms) {
    const double x[3] = {a.x, a.y, a.z};
    double y[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i)
      for (int k = 0; k < 3; ++k) y[i] += q[i][k] * x[k];
    a.x = y[0];
    a.y = y[1];
    a.z = y[2];
    if (!a.aniso) continue;
    M3 beta = full(a.uij);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) beta[i][j] *= r0[i] * r0[j];
    beta = mul(mul(q, beta), transposed(q));
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) beta[i][j] /= r1[i] * r1[j];
    a.uij = {beta[0][0], beta[1][1], beta[2][2], beta[1][2], beta[0][2], beta[0][1]};
  }
  cell = next;
}

// ---------------------------------------------------------------------------
// The rows

struct Row {
  const char* id;
  int mended_by;  // tracker number of the mend of a known fault; 0: none
  std::function<void(Found&)> body;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.id; }

}  // namespace

class CorrectRuns : public ::testing::TestWithParam<Row> {};

TEST_P(CorrectRuns, RoundTrips) {
  const Row& r = GetParam();
  Found found;
  r.body(found);
  if (HasFatalFailure()) return;
  if (r.mended_by == 0) {
    EXPECT_TRUE(found.lines.empty()) << "row " << r.id << ": values that did not read back:\n" << found.text();
  } else if (found.lines.empty()) {
    ADD_FAILURE() << "row " << r.id << ": fault of issue " << r.mended_by << " is mended: remove the mark";
  } else {
    std::cout << "row " << r.id << " (marked " << r.mended_by << "), still:\n" << found.text();
  }
}

namespace {

// ---------------------------------------------------------------------------
// The calculator's structure files

// A structure as the calculator takes it in: the files of the folder and
// the keywords that read it, and the atoms it holds.
struct Fixture {
  std::string id;
  std::vector<std::pair<std::string, std::string>> files;  // name, contents
  std::string read;                                        // keywords (";"-separated, no outer ";")
  Atoms atoms;
  Cell cell;
};

// A copy of a CIF of the tree with some of its lines changed.
std::string cif_with(const std::string& below, const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string t = source_file(below);
  for (const auto& [from, to] : changes) {
    const std::size_t p = t.find(from);
    EXPECT_NE(p, std::string::npos) << from;
    if (p != std::string::npos) t.replace(p, from.size(), to);
  }
  return t;
}

Atom iso(std::string name, std::string type, double x, double y, double z, double u, double occ) {
  Atom a;
  a.name = std::move(name);
  a.type = std::move(type);
  a.x = x;
  a.y = y;
  a.z = z;
  a.u = u;
  a.occ = occ;
  return a;
}
Atom aniso(std::string name, std::string type, double x, double y, double z, std::array<double, 6> u, double occ) {
  Atom a = iso(std::move(name), std::move(type), x, y, z, (u[0] + u[1] + u[2]) / 3.0, occ);
  a.uij = u;
  a.aniso = true;
  return a;
}

// BaTiO3 with its first atom partly occupied and an oxygen site mostly
// vacant.
Fixture partial_batio3() {
  return {"partial_batio3",
          {{"b.cif", cif_with("library/formats/tests/data/cod_BaTiO3.cif",
                              {{"0.0073(10) Uani 1 8", "0.0073(10) Uani 0.9 8"},
                               {"0.007(6) Uiso 1 4", "0.007(6) Uiso 0.3 4"}})}},
          "READ_CIF b.cif",
          {aniso("Ba1", "Ba", 0, 0, 0, {0.0055, 0.0055, 0.0108, 0, 0, 0}, 0.9),
           iso("Ti1", "Ti", 0.5, 0.5, 0.476, 0.005, 1), iso("O1", "O", 0.5, 0.5, 0.043, 0.005, 1),
           iso("O2", "O", 0, 0.5, 0.533, 0.007, 0.3)},
          {{3.9905, 3.9905, 4.0412, 90, 90, 90}}};
}

// Coordinates where fixed fields overflow first, inside the ATOM bound.
Fixture far_coordinates() {
  return {"far_coordinates",
          {},
          "CELL 10 11 12 90 90 90;SPGR P 1;ATOM X1 C -10 0.2 0.3 0.5 1;ATOM X2 O 100 0.5 0.5 1.0 0.5;"
          "ATOM X3 N 999.99 0.1 0.1 0.7 1",
          {iso("X1", "C", -10, 0.2, 0.3, 0.5 / eight_pi2, 1), iso("X2", "O", 100, 0.5, 0.5, 1.0 / eight_pi2, 0.5),
           iso("X3", "N", 999.99, 0.1, 0.1, 0.7 / eight_pi2, 1)},
          {{10, 11, 12, 90, 90, 90}}};
}

// Occupancies above 1 up to the largest an ATOM line takes (below 10: SHELX
// reads 10 and more in its field as a free-variable reference).
Fixture large_occupancies() {
  return {"large_occupancies",
          {},
          "CELL 10 11 12 90 90 90;SPGR P 1;ATOM X1 C 0.1 0.2 0.3 0.5 9.99;ATOM X2 O 0.4 0.5 0.6 1.0 1.5;"
          "ATOM X3 N 0.7 0.8 0.9 0.7 5",
          {iso("X1", "C", 0.1, 0.2, 0.3, 0.5 / eight_pi2, 9.99), iso("X2", "O", 0.4, 0.5, 0.6, 1.0 / eight_pi2, 1.5),
           iso("X3", "N", 0.7, 0.8, 0.9, 0.7 / eight_pi2, 5)},
          {{10, 11, 12, 90, 90, 90}}};
}

// Displacements at the CIF reader's bound of 10 A^2.
Fixture u_at_bound() {
  return {"u_at_bound",
          {{"u.cif", cif_with("library/formats/tests/data/cod_BaTiO3.cif",
                              {{"0.0073(10) Uani 1 8", "9.5 Uani 1 8"},
                               {"0.005(2) Uiso 1 8", "10.0 Uiso 1 8"},
                               {"Ba1 0.0055(10) 0.0055(10) 0.0108(16)", "Ba1 9.5 9.5 9.5"}})}},
          "READ_CIF u.cif",
          {aniso("Ba1", "Ba", 0, 0, 0, {9.5, 9.5, 9.5, 0, 0, 0}, 1), iso("Ti1", "Ti", 0.5, 0.5, 0.476, 10.0, 1),
           iso("O1", "O", 0.5, 0.5, 0.043, 0.005, 1), iso("O2", "O", 0, 0.5, 0.533, 0.007, 1)},
          {{3.9905, 3.9905, 4.0412, 90, 90, 90}}};
}

// One atom each of n element types in P 1 (minerals and coordination
// compounds reach 12 and more; the SHELX species table holds 15).
Fixture many_types(int n) {
  static const char* types[] = {"Na", "Mg", "Al", "Si", "K", "Ca", "Ti", "Fe", "Cu", "Zn", "Ba", "Pb", "Sr", "Mn", "Co"};
  Fixture f{std::to_string(n) + "_types", {}, "CELL 10 11 12 90 90 90;SPGR P 1", {}, {{10, 11, 12, 90, 90, 90}}};
  for (int k = 0; k < n; ++k) {
    const std::string name = std::string(types[k]) + "1";
    const double x = 0.01 * (k + 1), b = 0.5 + 0.05 * k;
    std::ostringstream s;
    s << ";ATOM " << name << " " << types[k] << " " << x << " 0.1 0.2 " << b << " 1";
    f.read += s.str();
    f.atoms.push_back(iso(name, types[k], x, 0.1, 0.2, b / eight_pi2, 1));
  }
  return f;
}

void place(const Fixture& f) {
  for (const auto& [name, text] : f.files) brtl_test::write_file(name, text);
}

// The file a writer keyword wrote: the one file of the extension made by
// the run (matched without case).
std::string written(const std::string& extension, const std::vector<std::string>& before) {
  for (const auto& e : fs::directory_iterator(".")) {
    std::string name = e.path().filename().string(), ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(c));
    if (ext == extension && std::find(before.begin(), before.end(), name) == before.end()) return name;
  }
  return "";
}
std::vector<std::string> folder_names() {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(".")) v.push_back(e.path().filename().string());
  return v;
}

struct Writer {
  const char* keyword;
  const char* extension;  // lower case
  const char* reader;     // keyword that reads it ("" for the keyword-file road)
  Digits digits;
};

const Writer cif_writer{"CREATE_CIF", ".cif", "READ_CIF", {}};
const Writer ins_writer{"CREATE_INS", ".ins", "READ_INS", {5, half_unit(5), half_unit(5), true, false}};
// The PCR holds Occ x m / M, of as many decimals as give the chemical
// occupancy back to half a unit of its 5th (a general multiplicity of 8
// over a site of 1 scales the written digits by 8), and B or the betas.
const Writer pcr_writer{"CREATE_PCR", ".pcr", "READ_PCR", {5, half_unit(5), half_unit(5), false, false, false}};
const Writer cel_writer{"CREATE_CEL", ".cel", "READ_CEL", {5, half_unit(5) / eight_pi2, half_unit(5), false, true, false}};
const Writer qbf_writer{"CREATE_QBF", ".qbf", "", {5, half_unit(4) / eight_pi2, half_unit(4), false, true, false}};

// The writer on the fixture, then the calculator on the written file, its
// atoms listed.
void structure_round_trip(Found& found, const Fixture& f, const Writer& w) {
  place(f);
  const std::vector<std::string> before = folder_names();
  const Run wrote = run(tessor, {";" + f.read + ";" + w.keyword + ";"});
  ASSERT_EQ(wrote.status, 0) << wrote.screen;
  const std::string file = written(w.extension, before);
  ASSERT_FALSE(file.empty()) << w.keyword << " wrote no file:\n" << wrote.screen;
  Run back;
  if (std::string(w.reader).empty()) {
    // The keyword-file road: the written job with the listings after it.
    const std::string job = "again.qbf";
    brtl_test::write_file(job, text_of(file) + "\nLIST_ATOMS\nWRITE_ADP\nOUTPUT_CELL\n");
    back = run(tessor, {job});
  } else {
    back = run(tessor, {";" + std::string(w.reader) + " " + file + ";LIST_ATOMS;WRITE_ADP;OUTPUT_CELL;"});
  }
  // The cell as OUTPUT_CELL lists it (5 decimals); every writer holds at
  // least 4.
  const Cell got_cell = output_cell(back.screen);
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k)
    found.near(std::string("cell ") + cell_names[k], got_cell.p[k], f.cell.p[k], half_unit(4) + half_unit(5));
  found.that(back.status == 0, std::string(w.reader) + " ends with status " + std::to_string(back.status));
  found.that(back.screen.find("the file is not read") == std::string::npos &&
                 back.screen.find("is refused") == std::string::npos,
             "the reader refuses " + file + ":\n" + brtl_test::refusal_in(back.screen));
  const Atoms got = listed_atoms(back.screen);
  Atoms want = f.atoms;
  if (w.digits.iso_only)
    for (Atom& a : want) a.aniso = false;
  compare_atoms(found, got, want, w.digits);
}

// The ACE file (no reader of the suite): its atom table against the input,
// no field of asterisks.
void ace_fields(Found& found, const Fixture& f) {
  place(f);
  const std::vector<std::string> before = folder_names();
  const Run wrote = run(tessor, {";" + f.read + ";CREATE_ACE;"});
  ASSERT_EQ(wrote.status == 0 || wrote.status == 1, true) << wrote.screen;
  const std::string file = written(".ace", before);
  if (file.empty()) {
    // A value the file cannot hold refused with its name is no value lost.
    found.that(wrote.status == 1 && wrote.screen.find("CREATE_ACE") != std::string::npos,
               "no ACE file and no refusal:\n" + wrote.screen);
    return;
  }
  found.that(wrote.status == 0, "the ACE file is written with status " + std::to_string(wrote.status));
  const std::string text = text_of(file);
  found.that(text.find('*') == std::string::npos, "the ACE file holds asterisks");
  const std::vector<std::string> lines = lines_of(text);
  const auto head = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Atom\t", 0) == 0; });
  ASSERT_NE(head, lines.end()) << text;
  std::size_t k = 0;
  for (auto l = head + 1; l != lines.end() && k < f.atoms.size(); ++l, ++k) {
    const std::vector<std::string> w = words_of(*l);
    const Atom& a = f.atoms[k];
    if (w.size() < 7) {
      found.that(false, "ACE line of " + a.name + ": " + *l);
      continue;
    }
    double x = std::nan(""), y = std::nan(""), z = std::nan(""), occ = std::nan("");
    number(w[2], x);
    number(w[3], y);
    number(w[4], z);
    number(w[6], occ);
    found.near(a.name + " x", x, a.x, half_unit(5) + single(a.x));
    found.near(a.name + " y", y, a.y, half_unit(5) + single(a.y));
    found.near(a.name + " z", z, a.z, half_unit(5) + single(a.z));
    found.near(a.name + " occupancy", occ, a.occ, half_unit(2));
  }
  found.that(k == f.atoms.size(), "the ACE file lists " + std::to_string(k) + " atoms");
}

Row structure_row(const char* id, int mark, Fixture (*fixture)(), const Writer& w) {
  return {id, mark, [fixture, &w](Found& f) { structure_round_trip(f, fixture(), w); }};
}
Row types_row(const char* id, int mark, int n, const Writer& w) {
  return {id, mark, [n, &w](Found& f) { structure_round_trip(f, many_types(n), w); }};
}
Row ace_row(const char* id, int mark, Fixture (*fixture)()) {
  return {id, mark, [fixture](Found& f) { ace_fields(f, fixture()); }};
}

// The crystal size of the QBF read back on the keyword-file road: the sizes
// listed and the equivalent radius of their volume.
void crystal_size(Found& found, const std::string& sizes, std::array<double, 3> mm) {
  brtl_test::write_file("s.cif", cif_with("library/formats/tests/data/cod_BaTiO3.cif",
                                          {{"_exptl_crystal_size_max          0.0006\n"
                                            "_exptl_crystal_size_mid          0.0006\n"
                                            "_exptl_crystal_size_min          0.0003",
                                            sizes}}));
  const std::vector<std::string> before = folder_names();
  const Run wrote = run(tessor, {";READ_CIF s.cif;CREATE_QBF;"});
  ASSERT_EQ(wrote.status, 0) << wrote.screen;
  const std::string file = written(".qbf", before);
  ASSERT_FALSE(file.empty()) << wrote.screen;
  const Run back = run(tessor, {file});
  found.that(back.status == 0, "the job ends with status " + std::to_string(back.status));
  double req = std::nan("");
  std::vector<double> listed;
  for (const std::string& l : lines_of(back.screen)) {
    if (l.find("Crystal size (mm)") != std::string::npos) listed = numbers_of(l.substr(l.find(':') + 1));
    if (l.find("<Req> (mm)") != std::string::npos) {
      const std::vector<double> v = numbers_of(l.substr(l.find(':') + 1));
      if (!v.empty()) req = v[0];
    }
  }
  found.that(listed.size() == 3, "no crystal size listed:\n" + back.screen);
  // The listing's own digits: 3 decimals for values of 0.001 and more.
  for (std::size_t k = 0; k < listed.size() && k < 3; ++k)
    if (mm[k] >= 0.001) found.near("size " + std::to_string(k + 1), listed[k], mm[k], half_unit(3));
  const double want = std::cbrt(3.0 * mm[0] * mm[1] * mm[2] / (4.0 * std::numbers::pi));
  found.near("<Req>", req, want, half_unit(5) + 1e-4 * want);
}

// MATRIX after a structure file: the cell, coordinates and displacements
// written by a writer read back, against the structure as read and turned
// by the matrix here.
void matrix_round_trip(Found& found, const std::string& input_name, const std::string& input, const std::string& read,
                       const M3& m, const Writer& w) {
  brtl_test::write_file(input_name, input);
  const Run listed = run(tessor, {";" + read + ";LIST_ATOMS;WRITE_ADP;OUTPUT_CELL;"});
  ASSERT_EQ(listed.status, 0) << listed.screen;
  Atoms atoms = listed_atoms(listed.screen);
  if (fs::path(input_name).extension() == ".cif") with_file_digits(atoms, input);
  Cell cell = output_cell(listed.screen);
  ASSERT_FALSE(atoms.empty()) << listed.screen;
  ASSERT_GT(cell.p[0], 0) << listed.screen;
  // The listing's Ueq of an anisotropic atom in an oblique cell is not
  // the mean of its diagonal: only the tensors are compared.
  transform(m, cell, atoms);
  std::ostringstream mat;
  mat << "MATRIX";
  for (const auto& row : m)
    for (double v : row) mat << " " << v;
  const std::vector<std::string> before = folder_names();
  const Run wrote = run(tessor, {";" + read + ";" + mat.str() + ";" + w.keyword + ";"});
  ASSERT_TRUE(wrote.status == 0 || wrote.status == 1) << wrote.screen;
  const std::string file = written(w.extension, before);
  if (file.empty()) {
    // A structure the format cannot hold (a group of the new cell that
    // its symbol cannot give) may be refused by its writer, which then
    // says so: no file is no value lost.
    const std::size_t at = wrote.screen.rfind("instruction: " + std::string(w.keyword));
    const std::string after = at == std::string::npos ? "" : wrote.screen.substr(at);
    found.that(after.find("can not") != std::string::npos || after.find("cannot") != std::string::npos,
               std::string(w.keyword) + " writes no file and says no reason:\n" + wrote.screen);
    return;
  }
  found.that(wrote.status == 0, std::string(w.keyword) + " writes its file with status " + std::to_string(wrote.status));
  const Run back = run(tessor, {";" + std::string(w.reader) + " " + file + ";LIST_ATOMS;WRITE_ADP;OUTPUT_CELL;"});
  found.that(back.status == 0, std::string(w.reader) + " ends with status " + std::to_string(back.status));
  const Cell got = output_cell(back.screen);
  for (int k = 0; k < 6; ++k) found.near("cell " + std::to_string(k + 1), got.p[k], cell.p[k], half_unit(4) + 1e-6 * cell.p[k]);
  const Atoms read_back = listed_atoms(back.screen);
  // The input of every digit its file holds, turned by the matrix: the
  // written digits alone.
  Digits d = w.digits;
  d.wraps = true;  // a transformed atom may be moved by a lattice translation
  // The PCR's betas over the new cell, of 5 decimals: a unit of beta is
  // 1 / (2 pi^2 a*_i a*_j) of U.
  if (std::string(w.keyword) == "CREATE_PCR") {
    const auto r = reciprocal_lengths(cell);
    const double least = *std::min_element(r.begin(), r.end());
    d.u = half_unit(5) / (2 * std::numbers::pi * std::numbers::pi * least * least);
  }
  for (Atom& a : atoms) a.u = 0;
  Atoms got_atoms = read_back;
  for (Atom& a : got_atoms) a.u = 0;  // the tensors are compared, not Ueq
  compare_atoms(found, got_atoms, atoms, d);
}

const M3 cyclic{{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
const M3 monoclinic_a_plus_c{{{1, 0, 1}, {0, 1, 0}, {0, 0, 1}}};

Row matrix_row(const char* id, int mark, const char* name, const char* from, const char* read, const M3& m, const Writer& w) {
  return {id, mark, [=, &w](Found& f) { matrix_round_trip(f, name, source_file(from), read, m, w); }};
}

// struct.cif of CREATE_SOLVE at the documented bounds into SOLVE_TO_INS.
void solve_to_ins(Found& found, const std::string& keywords, const std::vector<std::pair<std::string, double>>& items,
                  double edge) {
  const std::string solve = "programs/tessor/tests/data/writers/solve/";
  brtl_test::write_file("import.hkl", source_file(solve + "import.hkl"));
  // The run's status is that of every file it writes (a SIR97 file whose
  // fixed fields cannot hold a 1000 A cell ends it with 1): struct.cif is
  // judged here.
  const Run made = run(tessor, {";" + keywords + ";FILE import.hkl;CREATE_SOLVE;"});
  ASSERT_TRUE(exists("struct.cif")) << made.screen;
  const std::string cif = text_of("struct.cif");
  found.that(cif.find('*') == std::string::npos, "struct.cif holds asterisks");
  for (const auto& [item, value] : items) {
    const std::size_t p = cif.find(item + " ");
    double v = std::nan("");
    if (p != std::string::npos) {
      const std::vector<std::string> w = words_of(cif.substr(p + item.size(), cif.find('\n', p) - p - item.size()));
      if (!w.empty()) number(w[0], v);
    }
    found.near(item, v, value, 0.5);
  }
  brtl_test::write_file("import.res", source_file(solve + "import.res"));
  const Run ins = run(tessor, {"SOLVE_TO_INS"}, "rt\n");
  found.that(ins.status == 0, "SOLVE_TO_INS ends with status " + std::to_string(ins.status) + ":\n" +
                                  brtl_test::refusal_in(ins.screen));
  found.that(exists("job.ins"), "SOLVE_TO_INS writes no job.ins");
  if (!exists("job.ins")) return;
  for (const std::string& l : lines_of(text_of("job.ins")))
    if (l.rfind("CELL", 0) == 0) {
      const std::vector<double> v = numbers_of(l, 1);
      found.that(v.size() == 7, "CELL line " + l);
      for (std::size_t k = 1; k < v.size() && k < 4; ++k) found.near("job.ins cell edge", v[k], edge, half_unit(4));
    }
}

// The crystal sizes of struct.cif (CREATE_SOLVE) as a CIF reader takes
// them: each item's number within half a unit of its last written digit.
void struct_cif_sizes(Found& found, const std::string& size, const std::array<double, 3>& mm) {
  brtl_test::write_file("import.hkl", source_file("programs/tessor/tests/data/writers/solve/import.hkl"));
  const Run made = run(tessor, {";TITL sizes;CELL 5 6 7 90 90 90;SPGR P 1;CHEM C1;" + size + ";FILE import.hkl;CREATE_SOLVE;"});
  ASSERT_TRUE(exists("struct.cif")) << made.screen;
  const std::string cif = text_of("struct.cif");
  const char* items[] = {"_exptl_crystal_size_max", "_exptl_crystal_size_mid", "_exptl_crystal_size_min"};
  for (int k = 0; k < 3; ++k) {
    const std::size_t p = cif.find(std::string(items[k]) + " ");
    double v = std::nan(""), unit = 1;
    if (p != std::string::npos) {
      const std::vector<std::string> w = words_of(cif.substr(p, cif.find('\n', p) - p));
      if (w.size() >= 2) brtl_test::printed_number(w[1], v, unit);
    }
    found.near(items[k], v, mm[k], 0.5 * unit + single(mm[k]));
  }
}

// The calculator's rows.
std::vector<Row> calculator_rows() {
  std::vector<Row> rows = {
      structure_row("cif_partial_occupancy", 0, partial_batio3, cif_writer),
      structure_row("ins_partial_occupancy", 0, partial_batio3, ins_writer),
      structure_row("pcr_partial_occupancy", 0, partial_batio3, pcr_writer),
      structure_row("cel_partial_occupancy", 0, partial_batio3, cel_writer),
      structure_row("qbf_partial_occupancy", 0, partial_batio3, qbf_writer),
      ace_row("ace_partial_occupancy", 0, partial_batio3),
      structure_row("cif_far_coordinates", 0, far_coordinates, cif_writer),
      structure_row("ins_far_coordinates", 0, far_coordinates, ins_writer),
      structure_row("pcr_far_coordinates", 0, far_coordinates, pcr_writer),
      structure_row("cel_far_coordinates", 0, far_coordinates, cel_writer),
      structure_row("qbf_far_coordinates", 0, far_coordinates, qbf_writer),
      ace_row("ace_far_coordinates", 0, far_coordinates),
      structure_row("cif_large_occupancies", 0, large_occupancies, cif_writer),
      structure_row("ins_large_occupancies", 0, large_occupancies, ins_writer),
      // (The PCR reader takes occupancies of a file that are not all within
      // 0 to 1 relative to the first atom's, and says so with the file.)
      structure_row("cel_large_occupancies", 0, large_occupancies, cel_writer),
      // (The QBF wrote no occupancy above 1 on its ATOM lines: 1 was read.)
      structure_row("qbf_large_occupancies", 0, large_occupancies, qbf_writer),
      structure_row("cif_u_at_bound", 0, u_at_bound, cif_writer),
      structure_row("ins_u_at_bound", 0, u_at_bound, ins_writer),
      structure_row("pcr_u_at_bound", 0, u_at_bound, pcr_writer),
      structure_row("cel_u_at_bound", 0, u_at_bound, cel_writer),
      structure_row("qbf_u_at_bound", 0, u_at_bound, qbf_writer),
  };
  static const std::string type_ids[] = {"cif_12_types", "ins_12_types", "pcr_12_types", "cel_12_types", "qbf_12_types",
                                         "cif_15_types", "ins_15_types", "pcr_15_types", "cel_15_types", "qbf_15_types"};
  const Writer* writers[] = {&cif_writer, &ins_writer, &pcr_writer, &cel_writer, &qbf_writer};
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < 5; ++k)
      rows.push_back(types_row(type_ids[t * 5 + k].c_str(), 0, t == 0 ? 12 : 15, *writers[k]));
  rows.push_back({"qbf_crystal_below_1um", 0, [](Found& f) {
                    crystal_size(f,
                                 "_exptl_crystal_size_max          0.0006\n_exptl_crystal_size_mid          0.0006\n"
                                 "_exptl_crystal_size_min          0.0003",
                                 {0.0006, 0.0006, 0.0003});
                  }});
  rows.push_back({"qbf_crystal_above_1mm", 0, [](Found& f) {
                    crystal_size(f,
                                 "_exptl_crystal_size_max          12.5\n_exptl_crystal_size_mid          3.25\n"
                                 "_exptl_crystal_size_min          1.125",
                                 {12.5, 3.25, 1.125});
                  }});
  rows.push_back({"struct_cif_crystal_below_1um", 0,
                  [](Found& f) { struct_cif_sizes(f, "SIZE 0.0006 0.0006 0.0003", {0.0006, 0.0006, 0.0003}); }});
  rows.push_back({"struct_cif_crystal_above_1mm", 0,
                  [](Found& f) { struct_cif_sizes(f, "SIZE 12.5 3.25 1.125", {12.5, 3.25, 1.125}); }});
  const char* batio3 = "library/formats/tests/data/cod_BaTiO3.cif";
  const char* thpp_cif = "library/formats/tests/data/thpp.cif";
  const char* thpp_ins = "library/formats/tests/data/thpp.ins";
  rows.push_back(matrix_row("matrix_cif_batio3", 0, "c.cif", batio3, "READ_CIF c.cif", cyclic, cif_writer));
  rows.push_back(matrix_row("matrix_ins_batio3", 0, "c.cif", batio3, "READ_CIF c.cif", cyclic, ins_writer));
  rows.push_back(matrix_row("matrix_pcr_batio3", 0, "c.cif", batio3, "READ_CIF c.cif", cyclic, pcr_writer));
  rows.push_back(matrix_row("matrix_cif_thpp", 0, "t.cif", thpp_cif, "READ_CIF t.cif", monoclinic_a_plus_c, cif_writer));
  rows.push_back(matrix_row("matrix_ins_thpp", 0, "t.cif", thpp_cif, "READ_CIF t.cif", monoclinic_a_plus_c, ins_writer));
  rows.push_back(matrix_row("matrix_pcr_thpp", 0, "t.cif", thpp_cif, "READ_CIF t.cif", monoclinic_a_plus_c, pcr_writer));
  rows.push_back(matrix_row("matrix_cif_from_ins", 0, "thpp.ins", thpp_ins, "READ_INS thpp.ins", cyclic, cif_writer));
  rows.push_back(matrix_row("matrix_ins_from_ins", 0, "thpp.ins", thpp_ins, "READ_INS thpp.ins", cyclic, ins_writer));
  rows.push_back(matrix_row("matrix_pcr_from_ins", 0, "thpp.ins", thpp_ins, "READ_INS thpp.ins", cyclic, pcr_writer));
  rows.push_back({"struct_cif_zunit_10000", 0, [](Found& f) {
                    solve_to_ins(f, "TITL edge;CELL 100 100 100 90 90 90;SPGR P 1;CHEM C1 H2;ZUNIT 10000",
                                 {{"_cell_formula_units_Z", 10000}}, 100);
                  }});
  rows.push_back({"struct_cif_1000_A_cell", 0, [](Found& f) {
                    // The content of a 1000 A cell comes from its volume:
                    // only the file's reading is judged.
                    solve_to_ins(f, "TITL edge;CELL 1000 1000 1000 90 90 90;SPGR P 1;CHEM C1;ZUNIT 1", {}, 1000);
                  }});
  return rows;
}

// ---------------------------------------------------------------------------
// Patterns: the older Vireo (its command file; the window through the kit's
// queue) and Vireo-2006 (its window through the queue)

const std::string vireo = "programs/vireo/vireo", vireo2006 = "programs/vireo2006/vireo-2006";

struct Points {
  std::vector<double> x, y;
  std::vector<double> x_unit, y_unit;  // one unit of the last digit printed
};

// The points of an XY or XYS file (X, Y and maybe sigma a line; comment
// and heading lines have no number first).
Points xy_points(const std::string& text) {
  Points p;
  for (const std::string& l : lines_of(text)) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() < 2) continue;
    double x, y, ux, uy;
    if (!brtl_test::printed_number(w[0], x, ux) || !brtl_test::printed_number(w[1], y, uy)) continue;
    p.x.push_back(x);
    p.y.push_back(y);
    p.x_unit.push_back(ux);
    p.y_unit.push_back(uy);
  }
  return p;
}

// The counts of a free-format file (its first line of numbers the start,
// step and end; "!" lines before it are its heading), and that first line.
std::vector<double> free_counts(const std::string& text, std::vector<double>* head = nullptr) {
  std::vector<double> counts;
  bool first = true;
  for (const std::string& l : lines_of(text)) {
    if (l.empty() || l[0] == '!') continue;
    const std::vector<double> v = numbers_of(l);
    if (first) {
      if (head) *head = v;
      first = false;
      continue;
    }
    counts.insert(counts.end(), v.begin(), v.end());
  }
  return counts;
}

// A pattern on an even grid: count k's value (smooth, so that a writer that
// places the counts on a grid of its own takes values between neighbours).
double count_at(std::size_t k) { return std::round(1000.0 + 400.0 * std::sin(0.013 * static_cast<double>(k))); }

// A ramp of 40 counts a point, which a cubic spline through its points
// keeps between them: its value at point u (from 0, any real u) is known
// wherever a writer interpolates it.
double ramp_at(double u) { return 1000.0 + 40.0 * u; }
double ramp_count(std::size_t k) { return ramp_at(static_cast<double>(k)); }

// The X,Y file of a pattern (X with `decimals`, count k `y(k)`), as a
// diffractometer's export gives it.
std::string xy_file(double start, double step, std::size_t n, int decimals,
                    const std::function<double(std::size_t)>& y = count_at) {
  std::string t;
  t.reserve(n * 24);
  char line[64];
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%.*f %.0f\n", decimals, start + step * static_cast<double>(k), y(k));
    t += line;
  }
  return t;
}

// A free-format file: start, step and end, then the counts ten a line.
std::string free_file(double start, double step, std::size_t n) {
  std::string t;
  t.reserve(n * 8 + 64);
  char line[96];
  std::snprintf(line, sizeof line, "%.7f %.7f %.7f\n", start, step, start + step * static_cast<double>(n - 1));
  t += line;
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, k % 10 == 9 || k + 1 == n ? "%.0f\n" : "%.0f ", count_at(k));
    t += line;
  }
  return t;
}

// The points read against a grid: as many, each X start + k step within
// half its printed digit, `x_units` of single precision at it (and
// `x_slack` more), each Y the count within half its printed digit (no Y
// compared for an empty `y`).
void compare_grid(Found& f, const Points& got, double start, double step, std::size_t n,
                  const std::function<double(std::size_t)>& y = count_at, double x_slack = 0, int x_units = 1) {
  f.that(got.x.size() == n, std::to_string(got.x.size()) + " points read back of " + std::to_string(n) + " written");
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < n && told < 5; ++k) {
    const double want = start + step * static_cast<double>(k);
    const std::size_t before = f.lines.size();
    f.near("point " + std::to_string(k + 1) + " x", got.x[k], want,
           0.5 * got.x_unit[k] + x_slack + x_units * single(want));
    if (y) f.near("point " + std::to_string(k + 1) + " y", got.y[k], y(k), 0.5 * got.y_unit[k] + single(y(k)));
    told += f.lines.size() - before;
  }
}

std::string command_file(const std::vector<std::string>& lines) {
  std::string t;
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

// The older Vireo on a command file.
Run older_vireo(const std::vector<std::string>& lines) {
  brtl_test::write_file("run.cmd", command_file(lines));
  return run(vireo, {"run.cmd"});
}

// Vireo-2006 on a file opened with a format radio button of its format
// dialog (1002: Free Format; "" for a file whose extension names its
// format), one export (40208 Free Format, 40209 XYS) into `out`, Exit.
// `then`: the answers the export asks for after its file (a box it shows).
Run vireo2006_export(const std::string& file, const std::string& format, int command, const std::string& out,
                     const std::string& then = "") {
  const std::string here = fs::current_path().string();
  std::string queue = "answer OK\n";  // no preferences file yet
  if (!format.empty()) queue += "answer dialog 104 set " + format + "=1 press 1\n";
  queue += "command " + std::to_string(command) + "\nanswer dialog 183 press 1\nanswer file " + here + "/" + out +
           "\n" + then + "command 40005\n";
  return run(vireo2006, {file}, "", queue);
}

// The XY export of the older Vireo read again by its code-1 reader and
// exported again: the points of the input, within the XY file's digits.
void older_vireo_xy(Found& f, double start, double step, std::size_t n, int decimals) {
  brtl_test::write_file("p.dat", xy_file(start, step, n, decimals));
  const Run first = older_vireo({"FILE p.dat 1", "SAVE_AS_XY"});
  ASSERT_EQ(first.status, 0) << first.screen;
  ASSERT_TRUE(exists("p_dat.XY")) << first.screen;
  const Run again = older_vireo({"FILE p_dat.XY 1", "SAVE_AS_XY"});
  f.that(again.status == 0, "the XY file read again ends with status " + std::to_string(again.status) + ":\n" +
                                brtl_test::refusal_in(again.screen));
  f.that(exists("p_dat_XY.XY"), "the XY file read again is not exported");
  if (!exists("p_dat_XY.XY")) return;
  compare_grid(f, xy_points(text_of("p_dat_XY.XY")), start, step, n);
}

// The older Vireo's INSTRM_0 file of a pattern read again by its own
// free-format reader (code 2) and by Vireo-2006 as Free Format: the count
// it holds, each point at the abscissa its range line declares (the start
// and step as written) within the digits the XY files print and single
// precision, each count the pattern's at that abscissa within half a count
// and single precision (`at` the pattern at a point u from 0 of the input;
// without it, a pattern of measured counts, each count between its
// neighbours'). The input is the X,Y file of `y` made here, or `input` of
// the format `code`.
void older_vireo_instrm0(Found& f, double start, double step, std::size_t n, const std::string& input = "",
                         int code = 1, const std::function<double(std::size_t)>& y = ramp_count,
                         const std::function<double(double)>& at = ramp_at) {
  brtl_test::write_file("p.dat", input.empty() ? xy_file(start, step, n, 4, y) : input);
  const Run first = older_vireo({"FILE p.dat " + std::to_string(code), "SAVE_AS_INSTRM_0"});
  ASSERT_EQ(first.status, 0) << first.screen;
  ASSERT_TRUE(exists("p_INSTRM0.dat")) << first.screen;
  std::vector<double> head;
  const std::vector<double> counts = free_counts(text_of("p_INSTRM0.dat"), &head);
  ASSERT_GT(counts.size(), 11u);
  ASSERT_GE(head.size(), 3u);
  const std::size_t m = counts.size();
  // The grid the file declares.
  const double declared_start = head[0], declared_step = head[1];
  const auto declared = [&](std::size_t k) { return declared_start + declared_step * static_cast<double>(k); };
  for (std::size_t k = 0; k < m; ++k) {
    const double u = (declared(k) - start) / step;
    bool fits;
    if (at) {
      // Half a count, the pattern's change over two units of single
      // precision at the angle, and four at the count.
      const double slope = std::fabs(at(u + 0.5) - at(u - 0.5)) / step;
      fits = std::fabs(counts[k] - at(u)) <= 0.5 + 2.0 * slope * single(declared(k)) + 4.0 * single(at(u));
    } else {
      // Measured counts: the writer's cubic spline may pass them by a part
      // of their spread on counts that scatter.
      const std::size_t i = static_cast<std::size_t>(std::max(0.0, std::floor(u)));
      double low = 1e30, high = -1e30;
      for (std::size_t j = i == 0 ? 0 : i - 1; j <= i + 2 && j < n; ++j) {
        low = std::min(low, y(j));
        high = std::max(high, y(j));
      }
      const double spread = 0.25 * (high - low) + 1;
      fits = counts[k] >= low - spread && counts[k] <= high + spread;
    }
    if (!fits) {
      f.that(false, "count " + std::to_string(k + 1) + " written " + std::to_string(counts[k]) + ", not the pattern's (" +
                        (at ? std::to_string(at(u)) : std::string("measured")) + ") at its declared abscissa " +
                        std::to_string(declared(k)));
      break;
    }
  }
  // Each reader puts a point within two units of single precision of its
  // declared abscissa (the writer's rule for its range line).
  const auto written_count = [&counts](std::size_t k) { return counts[k]; };
  const Run again = older_vireo({"FILE p_INSTRM0.dat 2", "SAVE_AS_XY"});
  f.that(again.status == 0, "code 2 ends with status " + std::to_string(again.status) + ":\n" +
                                brtl_test::refusal_in(again.screen));
  if (exists("p_INSTRM0_dat.XY")) {
    SCOPED_TRACE("older Vireo");
    Found g;
    compare_grid(g, xy_points(text_of("p_INSTRM0_dat.XY")), declared_start, declared_step, m, written_count, 0, 2);
    for (const std::string& l : g.lines) f.lines.push_back("older Vireo: " + l);
  } else {
    f.that(false, "code 2 exports no XY file");
  }
  const Run other = vireo2006_export("p_INSTRM0.dat", "1002", 40209, "v.xys");
  f.that(other.status == 0, "Vireo-2006 ends with status " + std::to_string(other.status));
  f.that(exists("v.xys"), "Vireo-2006 exports no XYS file:\n" + brtl_test::refusal_in(other.transcript));
  if (!exists("v.xys")) return;
  Found g;
  compare_grid(g, xy_points(text_of("v.xys")), declared_start, declared_step, m, written_count, 0, 2);
  for (const std::string& l : g.lines) f.lines.push_back("Vireo-2006: " + l);
}

// Vireo-2006's Free Format export of a free-format pattern opened again as
// Free Format and exported as XYS: every point of the input.
void vireo2006_free_again(Found& f, double start, double step, std::size_t n, const std::string& input = "",
                          const std::function<double(std::size_t)>& y = count_at) {
  brtl_test::write_file("f.dat", input.empty() ? free_file(start, step, n) : input);
  const Run first = vireo2006_export("f.dat", "1002", 40208, "out.dat");
  ASSERT_EQ(first.status, 0) << first.screen;
  ASSERT_TRUE(exists("out.dat")) << brtl_test::refusal_in(first.transcript);
  const Run again = vireo2006_export("out.dat", "1002", 40209, "out.xys");
  f.that(again.status == 0, "the export opened again ends with status " + std::to_string(again.status));
  f.that(exists("out.xys"), "the export opened again gives no XYS file:\n" + brtl_test::refusal_in(again.transcript));
  if (!exists("out.xys")) return;
  compare_grid(f, xy_points(text_of("out.xys")), start, step, n, y);
}

// The neutron pattern of the tree (2,920 points from 10 to 155.95 degrees):
// its file and its counts.
const std::string& neutron_dat() {
  static const std::string t = source_file("programs/vireo2006/tests/data/neutron.dat");
  return t;
}
double neutron_count(std::size_t k) {
  static const std::vector<double> c = free_counts(neutron_dat());
  return k < c.size() ? c[k] : std::nan("");
}

// Vireo-2006's XYS export of a free-format pattern opened again (by its
// extension) and exported again: every point of the input.
void vireo2006_xys_again(Found& f, double start, double step, std::size_t n) {
  brtl_test::write_file("f.dat", free_file(start, step, n));
  const Run first = vireo2006_export("f.dat", "1002", 40209, "one.xys");
  ASSERT_EQ(first.status, 0) << first.screen;
  ASSERT_TRUE(exists("one.xys")) << brtl_test::refusal_in(first.transcript);
  compare_grid(f, xy_points(text_of("one.xys")), start, step, n);
  const Run again = vireo2006_export("one.xys", "", 40209, "two.xys");
  f.that(again.status == 0, "the XYS file opened again ends with status " + std::to_string(again.status));
  f.that(exists("two.xys"), "the XYS file opened again is not exported:\n" + brtl_test::refusal_in(again.transcript));
  if (!exists("two.xys")) return;
  Found g;
  compare_grid(g, xy_points(text_of("two.xys")), start, step, n);
  for (const std::string& l : g.lines) f.lines.push_back("opened again: " + l);
}

// The README's command-file fit, then its job run again on its data by
// "Fit with CWL .PIK/.NEW" (menu 614) in the window: the same row, to a
// unit or two of its last digits (the refit starts from the refined values).
void fit_job_again(Found& f) {
  brtl_test::write_file("nacl01.dat", source_file("programs/vireo/tests/data/nacl01.dat"));
  const Run fit = older_vireo({"FILE nacl01.dat 1", "WAVE 1.5406", "FIT_SINGLE_PEAK 34 36"});
  ASSERT_EQ(fit.status, 0) << fit.screen;
  ASSERT_TRUE(exists("nacl01_PF.new")) << fit.screen;
  const auto rows = [] {
    std::vector<std::vector<std::string>> r;
    for (const std::string& l : lines_of(text_of("nacl01_PF.RST")))
      if (!l.empty() && l[0] != '!') r.push_back(words_of(l));
    return r;
  };
  ASSERT_EQ(rows().size(), 1u);
  const std::string here = fs::current_path().string();
  const Run again = run(vireo, {"nacl01.dat", "1"}, "",
                        "command 614\nanswer file " + here + "/nacl01_PF.new\nanswer file " + here +
                            "/nacl01.dat\ncommand 16385\nanswer Yes\nanswer No\n");
  f.that(again.status == 0, "the window ends with status " + std::to_string(again.status));
  const auto r = rows();
  f.that(r.size() == 2, "the job run again adds " + std::to_string(r.size() - 1) + " rows");
  if (r.size() != 2) return;
  f.that(r[1].size() == r[0].size(), "the rows differ in length");
  static const char* names[] = {"2theta", "sig_2th", "d", "intensity", "sig_int", "FWHM", "FWHM_sig", "eta", "eta_sig"};
  for (std::size_t k = 0; k < r[0].size() && k < r[1].size() && k < 9; ++k) {
    double a, ua, b, ub;
    if (!brtl_test::printed_number(r[0][k], a, ua) || !brtl_test::printed_number(r[1][k], b, ub)) {
      f.that(false, std::string(names[k]) + ": " + r[1][k]);
      continue;
    }
    f.near(names[k], b, a, 2 * ua);
  }
}

// A peak fitted by the older Vireo's command file at abscissas of 10^4 or
// 10^5 (time of flight in microseconds, long flight paths): every result
// file written whole (no asterisks) and the fitted position that of the
// peak, within a hundredth of its width.
void tof_fit(Found& f, double centre, double step) {
  std::string t;
  char line[64];
  for (int k = -2000; k <= 2000; ++k) {
    // A resolution of 4e-4 (sigma 8 steps): 9.4 us wide at 10^4 us.
    const double x = centre + step * k, sigma = 8 * step;
    std::snprintf(line, sizeof line, "%.4f %.0f\n", x, 100 + 5000 * std::exp(-(x - centre) * (x - centre) / (2 * sigma * sigma)));
    t += line;
  }
  brtl_test::write_file("TOF.dat", t);
  std::ostringstream fit;
  fit.precision(10);
  fit << "FIT_SINGLE_PEAK " << centre - 60 * step << " " << centre + 60 * step;
  const Run r = older_vireo({"FILE TOF.dat 1", fit.str()});
  f.that(r.status == 0, "the fit ends with status " + std::to_string(r.status) + ":\n" + brtl_test::refusal_in(r.screen));
  for (const char* file : {"TOF_PF.RST", "TOF_PF.REF", "TOF_PF.OUT", "TOF_PF.new"}) {
    f.that(exists(file), std::string(file) + " is not written");
    if (!exists(file)) continue;
    // The heading names the column "HG**2": only the values count.
    for (const std::string& l : lines_of(text_of(file)))
      if (l.find("**") != std::string::npos && l.find("HG**2") == std::string::npos) {
        f.that(false, std::string(file) + " holds asterisks: " + l);
        break;
      }
  }
  if (!exists("TOF_PF.RST")) return;
  std::vector<std::string> row;
  for (const std::string& l : lines_of(text_of("TOF_PF.RST")))
    if (!l.empty() && l[0] != '!') row = words_of(l);
  double x = std::nan(""), unit;
  if (!row.empty()) brtl_test::printed_number(row[0], x, unit);
  f.near("fitted position", x, centre, 0.8 * step);
}

// A pattern of 10^6 points in Free Format, exported and opened again.
void vireo2006_million(Found& f) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
  vireo2006_free_again(f, 5, 0.0001, 1000000);
}

// A pattern of 10^7 points at a step of 1.5e-5 degrees: neighbours that
// single precision cannot tell apart are refused by the Free Format export,
// with the points and the cause, and no file is written.
void vireo2006_ten_million_refused(Found& f) {
  if (brtl_test::address_sanitizer) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
  {
    std::string t;
    const std::size_t n = 10000000;
    t.reserve(n * 5 + 64);
    t += "10.0000000 0.0000150 159.9999850\n";
    for (std::size_t k = 0; k < n; ++k) t += k % 10 == 9 ? "1000\n" : "1000 ";
    brtl_test::write_file("f.dat", t);
  }
  const Run r = vireo2006_export("f.dat", "1002", 40208, "out.dat");
  fs::remove("f.dat");
  // The export refused is the run's failure (status 1); no crash.
  ASSERT_TRUE(r.status == 0 || r.status == 1) << r.status << "\n" << r.screen;
  f.that(!exists("out.dat"), "a Free Format file is written");
  std::string box;
  for (const std::string& l : lines_of(r.transcript))
    if (l.rfind("box ", 0) == 0 && l.find("Free Format") != std::string::npos) box = l;
  f.that(box.find("single precision") != std::string::npos && box.find("step") != std::string::npos &&
             box.find("points ") != std::string::npos,
         "the refusal does not say its cause: " + (box.empty() ? std::string("no box") : box));
}

// Vireo-2006's Free Format export of an XYS pattern off any even grid
// (points 0.0123 apart, moved by up to 0.0012): interpolated onto the grid
// its range line declares, each count the pattern's there within half its
// printed digit and single precision.  The counts rise 10,000 a degree, a
// ramp its cubic spline keeps between the points, so the pattern's value is
// known at every abscissa.
void vireo2006_free_off_grid(Found& f) {
  const std::size_t n = 2000;
  const auto x_at = [](std::size_t k) { return 10.0 + 0.0123 * static_cast<double>(k) + 0.0003 * static_cast<double>((k * 7) % 5); };
  const auto ramp = [](double x) { return 1000.0 + 10000.0 * (x - 10.0); };
  std::string t = "! off grid\n";
  char line[96];
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%.4f %.0f %.0f\n", x_at(k), ramp(x_at(k)), 30.0);
    t += line;
  }
  brtl_test::write_file("off.xys", t);
  const Run r = vireo2006_export("off.xys", "", 40208, "out.dat", "answer OK\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(exists("out.dat")) << brtl_test::refusal_in(r.transcript);
  // The box says the counts were interpolated (they were, without a word).
  f.that(r.transcript.find("out.dat: the pattern's points are not evenly spaced") != std::string::npos &&
             r.transcript.find("its counts were interpolated at the angles the range line declares") != std::string::npos,
         "no box says the counts were interpolated:\n" + brtl_test::refusal_in(r.transcript));
  std::vector<double> head;
  const std::vector<double> counts = free_counts(text_of("out.dat"), &head);
  ASSERT_GE(head.size(), 3u);
  f.that(counts.size() == n, std::to_string(counts.size()) + " counts written of " + std::to_string(n));
  // The counts' printed digit: the most decimals any of them shows.
  int decimals = 0;
  for (const std::string& l : lines_of(text_of("out.dat")))
    for (const std::string& w : words_of(l))
      if (const auto dot = w.find('.'); dot != std::string::npos && l.find('!') == std::string::npos)
        decimals = std::max(decimals, static_cast<int>(w.size() - dot - 1));
  const double half = 0.5 * std::pow(10.0, -std::min(decimals, 4));
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const double x = head[0] + head[1] * static_cast<double>(k), want = ramp(x);
    // Half the printed digit, the ramp over two units of single precision
    // at the angle, and four at the count.
    if (std::fabs(counts[k] - want) > half + 2.0 * 10000.0 * single(x) + 4.0 * single(want)) {
      f.that(false, "count " + std::to_string(k + 1) + " written " + std::to_string(counts[k]) + ", the pattern's " +
                        std::to_string(want) + " at its declared abscissa " + std::to_string(x));
      break;
    }
  }
}

// A UXD scan whose start is given as _2THETA (no _START line), read by the
// older Vireo's code 9 and exported as XY: the points of the scan, from its
// start (they were read from 0).
void older_vireo_uxd_two_theta(Found& f, double start, double step, std::size_t n) {
  char head[160];
  std::snprintf(head, sizeof head, "_DRIVE='COUPLED'\n_2THETA=%.4f\n_STEPSIZE=%.4f\n_STEPTIME=1\n_STEPCOUNT=%zu\n_COUNTS\n",
                start, step, n);
  std::string t = head;
  for (std::size_t k = 0; k < n; ++k) t += std::to_string(static_cast<long>(count_at(k))) + (k % 8 == 7 ? "\n" : " ");
  brtl_test::write_file("s.uxd", t + "\n");
  const Run r = older_vireo({"FILE s.uxd 9", "SAVE_AS_XY"});
  f.that(r.status == 0, "the UXD file ends with status " + std::to_string(r.status) + ":\n" +
                            brtl_test::refusal_in(r.screen));
  f.that(exists("s_uxd.XY"), "the UXD file is not exported");
  if (!exists("s_uxd.XY")) return;
  compare_grid(f, xy_points(text_of("s_uxd.XY")), start, step, n);
}

// Counts that jump from point to point: a spline through them passes far
// from a count between its points.
double jumpy_count(std::size_t k) { return static_cast<double>(300 + (k * 7919) % 9400); }

// Vireo-2006's Free Format export of an X,Y pattern on an even grid whose
// step six decimals cut (0.016711 for 0.0167113): every count as measured,
// at its measured angle (the range line declared angles up to 0.0015
// degrees off, and the export wrote the spline's counts there), and no box.
void vireo2006_free_measured(Found& f, double start, double step, std::size_t n) {
  brtl_test::write_file("p.xy", xy_file(start, step, n, 7, jumpy_count));
  const Run r = vireo2006_export("p.xy", "", 40208, "out.dat");
  f.that(r.status == 0, "the export ends with status " + std::to_string(r.status));
  f.that(exists("out.dat"), "no Free Format file:\n" + brtl_test::refusal_in(r.transcript));
  if (!exists("out.dat")) return;
  f.that(r.transcript.find("interpolated") == std::string::npos, "a box says the counts were interpolated");
  std::vector<double> head;
  const std::vector<double> counts = free_counts(text_of("out.dat"), &head);
  f.that(head.size() >= 3 && counts.size() == n, std::to_string(counts.size()) + " counts written of " + std::to_string(n));
  if (head.size() < 3) return;
  std::size_t changed = 0;
  for (std::size_t k = 0; k < counts.size() && k < n; ++k) changed += counts[k] != jumpy_count(k);
  f.that(changed == 0, std::to_string(changed) + " counts are not the measured ones");
  for (std::size_t k = 0; k < counts.size(); k += n / 7)
    f.near("declared angle " + std::to_string(k + 1), head[0] + head[1] * static_cast<double>(k),
           start + step * static_cast<double>(k), 0.5e-7 + 2 * single(start + step * static_cast<double>(k)));
}

// A save the user confirmed over the pattern shown, in the layout it was
// read in: `vireo-2006 out.xys`, XY export as out.xys, "Overwrite XY
// file?" Yes (and the Free Format export over the Free Format file read)
// was refused after the question ("would replace the input file"), status
// 1.  It replaces the file, which holds the pattern's points.
void vireo2006_confirmed_over_input(Found& f, int command) {
  const double start = 10, step = 0.02;
  const std::size_t n = 1201;
  brtl_test::write_file("f.dat", free_file(start, step, n));
  std::string file = "f.dat", format = "1002";
  if (command == 40209) {
    const Run first = vireo2006_export("f.dat", "1002", 40209, "out.xys");
    ASSERT_EQ(first.status, 0) << first.screen;
    ASSERT_TRUE(exists("out.xys")) << brtl_test::refusal_in(first.transcript);
    file = "out.xys";
    format = "";
  }
  const Run r = vireo2006_export(file, format, command, file, "answer Yes\n");
  f.that(r.status == 0, "the confirmed export ends with status " + std::to_string(r.status) + ":\n" +
                            brtl_test::refusal_in(r.transcript));
  f.that(r.transcript.find("would replace the input file") == std::string::npos, "the confirmed export is refused");
  if (command == 40209) {
    compare_grid(f, xy_points(text_of(file)), start, step, n);
  } else {
    const std::vector<double> counts = free_counts(text_of(file));
    f.that(counts.size() == n, std::to_string(counts.size()) + " counts in the file replaced");
    for (std::size_t k = 0; k < counts.size() && k < n; ++k)
      if (counts[k] != count_at(k)) {
        f.that(false, "count " + std::to_string(k + 1) + " is " + std::to_string(counts[k]));
        break;
      }
  }
}

// The interpolating exports' rows, and the exports of even grids that keep
// the measured counts.
std::vector<Row> declared_grid_rows() {
  return {{"vireo2006_free_off_grid", 0, vireo2006_free_off_grid},
          {"vireo2006_free_5087_at_00167113", 0, [](Found& f) { vireo2006_free_measured(f, 5, 0.0167113, 5087); }},
          {"vireo2006_free_3240_at_00262606", 0, [](Found& f) { vireo2006_free_measured(f, 5, 0.0262606, 3240); }},
          {"vireo2006_free_4000_at_00200655", 0, [](Found& f) { vireo2006_free_measured(f, 10, 0.0200655, 4000); }},
          {"vireo2006_xys_confirmed_over_input", 0, [](Found& f) { vireo2006_confirmed_over_input(f, 40209); }},
          {"vireo2006_free_confirmed_over_input", 0, [](Found& f) { vireo2006_confirmed_over_input(f, 40208); }}};
}

std::vector<Row> pattern_rows() {
  std::vector<Row> rows = {
      // An X,Y file whose start and step single precision does not hold.
      {"vireo_xy_inexact_grid", 0, [](Found& f) { older_vireo_xy(f, 10.0013, 0.0123, 2000, 4); }},
      // Time of flight: abscissas of 10^5 microseconds.
      {"vireo_xy_tof_1e5", 0, [](Found& f) { older_vireo_xy(f, 90000, 5, 4001, 4); }},
      // A UXD scan whose start is its _2THETA.
      {"vireo_uxd_two_theta_start", 0, [](Found& f) { older_vireo_uxd_two_theta(f, 10, 0.02, 3000); }},
      {"vireo_instrm0_inexact_grid", 0, [](Found& f) { older_vireo_instrm0(f, 10.0013, 0.0123, 2000); }},
      {"vireo_instrm0_tof_1e5", 0, [](Found& f) { older_vireo_instrm0(f, 90000, 5, 4001); }},
      {"vireo_instrm0_neutron_dat", 0,
       [](Found& f) { older_vireo_instrm0(f, 10, 0.05, 2920, neutron_dat(), 2, neutron_count, nullptr); }},
      // High-resolution grids of 5,000 to 15,000 points.
      {"vireo_instrm0_12000_at_0004", 0, [](Found& f) { older_vireo_instrm0(f, 10, 0.004, 12000); }},
      {"vireo_instrm0_14000_at_0002", 0, [](Found& f) { older_vireo_instrm0(f, 10, 0.002, 14000); }},
      {"vireo_instrm0_11111_at_0003", 0, [](Found& f) { older_vireo_instrm0(f, 10, 0.003, 11111); }},
      {"vireo_instrm0_9000_at_0005", 0, [](Found& f) { older_vireo_instrm0(f, 10, 0.005, 9000); }},
      {"vireo2006_free_inexact_grid", 0, [](Found& f) { vireo2006_free_again(f, 10.0013, 0.0123, 2920); }},
      // Its counts as measured (the export's spline, evaluated a rounding
      // away from the points, wrote 564 and 763 as 564.01 and 762.99).
      {"vireo2006_free_neutron_dat", 0,
       [](Found& f) { vireo2006_free_again(f, 10, 0.05, 2920, neutron_dat(), neutron_count); }},
      // Its 2,920 points on their grid (the last one was lost).
      {"vireo2006_free_neutron_dat_grid", 0, [](Found& f) { vireo2006_free_again(f, 10, 0.05, 2920, neutron_dat(), {}); }},
      {"vireo2006_free_9000_at_00033423", 0, [](Found& f) { vireo2006_free_again(f, 5, 0.0033423, 9000); }},
      {"vireo2006_free_12000_at_00083556", 0, [](Found& f) { vireo2006_free_again(f, 5, 0.0083556, 12000); }},
      {"vireo2006_free_tof_1e5", 0, [](Found& f) { vireo2006_free_again(f, 90000, 5, 4001); }},
      {"vireo2006_xys_tof_1e5", 0, [](Found& f) { vireo2006_xys_again(f, 90000, 5, 4001); }},
      {"vireo2006_xys_inexact_grid", 0, [](Found& f) { vireo2006_xys_again(f, 10.0013, 0.0123, 2920); }},
      {"vireo_fit_job_again", 0, fit_job_again},
      {"vireo_fit_at_1e4", 0, [](Found& f) { tof_fit(f, 10000, 0.5); }},
      {"vireo_fit_tof_at_1e5", 0, [](Found& f) { tof_fit(f, 100000, 5); }},
      {"vireo2006_free_1e6_points", 0, vireo2006_million},
      {"vireo2006_free_1e7_points_refused", 0, vireo2006_ten_million_refused},
  };
  return rows;
}

// ---------------------------------------------------------------------------
// The older Vireo's plot file (.PGF) past 10^5: a fit's plot saved by "Save
// as .Pgf file" (menu 126) and opened again

// The data lines of each pattern block of a plot file, as words.
std::map<int, std::vector<std::vector<std::string>>> pgf_blocks(const std::string& text) {
  std::map<int, std::vector<std::vector<std::string>>> blocks;
  int p = 0;
  for (const std::string& l : lines_of(text)) {
    if (l.rfind("# >>>>>>>> PATTERN #:", 0) == 0) p = std::stoi(l.substr(21));
    else if (p > 0 && !l.empty() && l[0] != '#') blocks[p].push_back(words_of(l));
  }
  return blocks;
}

// The window's "Save as .Pgf file" of what `args` opens, into `out`, then
// Exit.
Run older_vireo_pgf(const std::vector<std::string>& args, const std::string& out) {
  const std::string here = fs::current_path().string();
  return run(vireo, args, "",
             "command 126\nanswer file " + here + "/" + out + "\nanswer OK\ncommand 16385\nanswer Yes\nanswer No\n");
}

// The README's fit at 10^5 us (a Gaussian peak at 100,000 us on a pattern
// from 90,000 to 110,000 us, step 5), its result shown by `vireo
// TOF_PF.QFW 100` and saved as a plot file (the peak's comment was too
// wide for its fields: the save was refused behind a success box), then
// that file opened and saved again: the points of every pattern and the
// peak's comment come back within their printed digits, the observed
// pattern is the data file's and the peak's position the fitted one.
void pgf_of_a_fit_at_1e5(Found& f) {
  std::string t;
  char line[64];
  for (int k = 0; k <= 4000; ++k) {
    const double x = 90000 + 5.0 * k, sigma = 40;
    std::snprintf(line, sizeof line, "%.4f %.0f\n", x, 100 + 5000 * std::exp(-(x - 100000) * (x - 100000) / (2 * sigma * sigma)));
    t += line;
  }
  brtl_test::write_file("TOF.DAT", t);
  const Run fit = older_vireo({"FILE TOF.DAT 1", "FIT_SINGLE_PEAK 99700 100300"});
  ASSERT_EQ(fit.status, 0) << fit.screen;
  ASSERT_TRUE(exists("TOF_PF.QFW")) << fit.screen;
  const Run first = older_vireo_pgf({"TOF_PF.QFW", "100"}, "t.pgf");
  f.that(first.status == 0, "the window on TOF_PF.QFW ends with status " + std::to_string(first.status) + ":\n" +
                                brtl_test::refusal_in(first.screen));
  f.that(first.transcript.find("t.pgf file has been created") == std::string::npos || exists("t.pgf"),
         "the success box of a plot file that was not written");
  f.that(exists("t.pgf"), "t.pgf is not written:\n" + brtl_test::refusal_in(first.screen));
  if (!exists("t.pgf")) return;
  const Run again = older_vireo_pgf({(fs::current_path() / "t.pgf").string()}, "t2.pgf");
  f.that(again.status == 0, "the window on t.pgf ends with status " + std::to_string(again.status) + ":\n" +
                                brtl_test::refusal_in(again.screen));
  f.that(exists("t2.pgf"), "t.pgf read again is not saved again");
  const auto one = pgf_blocks(text_of("t.pgf")), two = pgf_blocks(text_of("t2.pgf"));
  f.that(one.size() >= 2 && one.count(1) && one.count(5), std::to_string(one.size()) + " pattern blocks in t.pgf");
  // The observed pattern: the data file's points of the fitted range.
  if (one.count(1)) {
    auto count = [](double x) { return std::round(100 + 5000 * std::exp(-(x - 100000) * (x - 100000) / (2 * 40.0 * 40.0))); };
    std::size_t told = 0, points = 0;
    for (const auto& w : one.at(1)) {
      double x, y, ux, uy;
      if (w.size() < 2 || !brtl_test::printed_number(w[0], x, ux) || !brtl_test::printed_number(w[1], y, uy)) continue;
      ++points;
      const double grid = 90000 + 5 * std::round((x - 90000) / 5);
      const std::size_t before = f.lines.size();
      if (told < 5) f.near("observed point at " + w[0] + " x", x, grid, 0.5 + ux + single(x));
      if (told < 5) f.near("observed point at " + w[0] + " y", y, count(grid), 0.5 * uy + single(y));
      told += f.lines.size() - before;
    }
    f.that(points >= 100, std::to_string(points) + " observed points in t.pgf");
  }
  // Every value of every block read back and written again as it was.
  for (const auto& [p, rows] : one) {
    const auto it = two.find(p);
    f.that(it != two.end() && it->second.size() == rows.size(), "pattern " + std::to_string(p) + " read back with " +
                                                                     std::to_string(it == two.end() ? 0 : it->second.size()) +
                                                                     " of its " + std::to_string(rows.size()) + " points");
    if (it == two.end()) continue;
    std::size_t told = 0;
    for (std::size_t i = 0; i < rows.size() && i < it->second.size() && told < 5; ++i)
      for (std::size_t k = 0; k < rows[i].size() && k < it->second[i].size(); ++k) {
        double a, ua, b, ub;
        if (!brtl_test::printed_number(rows[i][k], a, ua)) continue;
        const std::size_t before = f.lines.size();
        if (!brtl_test::printed_number(it->second[i][k], b, ub)) f.that(false, "pattern " + std::to_string(p) + " point " + std::to_string(i + 1) + ": " + it->second[i][k]);
        else f.near("pattern " + std::to_string(p) + " point " + std::to_string(i + 1) + " value " + std::to_string(k + 1), b, a, ua + ub + single(a));
        told += f.lines.size() - before;
      }
  }
  // The peak's comment: its position (fields 3 on), the fitted one.
  std::vector<std::string> row;
  for (const std::string& l : lines_of(text_of("TOF_PF.RST")))
    if (!l.empty() && l[0] != '!') row = words_of(l);
  double fitted = std::nan(""), unit = 0.0, shown = std::nan(""), shown_unit = 0.0;
  if (!row.empty()) brtl_test::printed_number(row[0], fitted, unit);
  if (one.count(5) && !one.at(5).empty() && one.at(5)[0].size() >= 3)
    brtl_test::printed_number(one.at(5)[0][2], shown, shown_unit);
  f.near("the peak's position in its comment", shown, fitted, unit + shown_unit);
  f.near("the fitted position", fitted, 100000, 0.8 * 5);
}

std::vector<Row> plot_file_rows() {
  return {{"vireo_pgf_of_a_fit_at_1e5", 0, pgf_of_a_fit_at_1e5}};
}

// ---------------------------------------------------------------------------
// The PDF programs: Quenby's refined job and numbered copy read again,
// Parvel's G(r) file in the older Vireo

const std::string parvel = "programs/pdf/parvel", quenby = "programs/pdf/quenby";

// The cell edge a of a job (its "cell" line, any case).
double job_cell_a(const std::string& text) {
  for (const std::string& l : lines_of(text)) {
    const std::vector<std::string> w = words_of(l);
    std::string key = w.empty() ? "" : w[0];
    for (char& c : key) c = static_cast<char>(std::tolower(c));
    double a;
    if (key == "cell" && w.size() >= 2 && number(w[1], a)) return a;
  }
  return std::nan("");
}

std::string with_replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t p = text.find(from);
  EXPECT_NE(p, std::string::npos) << from;
  if (p != std::string::npos) text.replace(p, from.size(), to);
  return text;
}

// Parvel on a job of the tree copied as `code`.qbf: its G(r) file code.xys.
void parvel_on(const std::string& job, const std::string& code) {
  brtl_test::write_file(code + ".qbf", source_file(job));
  const Run made = run(parvel, {code}, "\n");
  ASSERT_EQ(made.status, 0) << made.screen;
  ASSERT_TRUE(exists(code + ".xys")) << made.screen;
}

// The README's neutron job, its G(r) calculated by Parvel and refined by
// Quenby from a cell of 5.65: the refined job, read again, gives Parvel's
// neutron G(r) and refines to the same cell.
void refined_neutron_job(Found& f) {
  parvel_on("programs/pdf/tests/data/jobs/nacl_neutron.qbf", "nac");
  if (::testing::Test::HasFatalFailure()) return;
  std::string job = text_of("nac.qbf");
  job = with_replaced(job, "cell 5.6393 5.6393 5.6393", "cell 5.65 5.65 5.65");
  job = with_replaced(job, "RADIATION Neutrons\n", "RADIATION Neutrons\nPDFGETFILE nac.xys\nPDFFORMAT free\n");
  job += "GVARY Cell\n";
  brtl_test::write_file("fit.qbf", job);
  const Run fit = run(quenby, {"fit"}, "\n");
  ASSERT_EQ(fit.status, 0) << fit.screen;
  ASSERT_TRUE(exists("fit_new.qbf")) << fit.screen;
  f.near("a refined", job_cell_a(text_of("fit_new.qbf")), 5.6393, half_unit(5) + 1e-5);
  // Parvel on the refined job: the G(r) of the neutron job (fit.xys).
  const Run again = run(parvel, {"fit_new"}, "\n");
  f.that(again.status == 0, "Parvel on the refined job ends with status " + std::to_string(again.status));
  const Points want = xy_points(text_of("nac.xys")), got = xy_points(text_of("fit.xys"));
  f.that(got.x.size() == want.x.size() && !want.x.empty(),
         "Parvel's G(r) of the refined job holds " + std::to_string(got.x.size()) + " points of " +
             std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    // a written as 5.63930 for 5.6393: the same G(r) to its digits.
    f.near("G(r) at r = " + std::to_string(want.x[k]), got.y[k], want.y[k], want.y_unit[k] + single(want.y[k]));
    told += f.lines.size() - before;
  }
  // Quenby on the refined job: the cell it was refined to.
  const Run refit = run(quenby, {"fit_new"}, "\n");
  f.that(refit.status == 0, "Quenby on the refined job ends with status " + std::to_string(refit.status));
  f.near("a refined again", job_cell_a(text_of("fit_new.qbf")), 5.6393, half_unit(5) + 1e-5);
}

// Quenby's numbered copy of a refinement read again by Quenby refines to
// the same cell; the copy of a run with nothing to refine holds the job's
// values.
void numbered_copy(Found& f) {
  const std::string job = source_file("programs/pdf/tests/data/refine/ni_refine.qbf");
  brtl_test::write_file("job.qbf", job);
  brtl_test::write_file("ni_obs.dat", source_file("programs/pdf/tests/data/refine/ni_obs.dat"));
  const Run r = run(quenby, {"job", "new"}, "\n");
  ASSERT_EQ(r.status, 0) << r.screen;
  ASSERT_TRUE(exists("job_new.qbf")) << r.screen;
  const double refined = job_cell_a(text_of("job_new.qbf"));
  f.near("a refined", refined, 3.52, half_unit(5) + 1e-5);
  f.that(exists("job000.qbf"), "no numbered copy job000.qbf");
  if (exists("job000.qbf")) {
    f.near("a of the numbered copy", job_cell_a(text_of("job000.qbf")), refined, 0);
    const Run again = run(quenby, {"job000"}, "\n");
    f.that(again.status == 0, "the numbered copy read again ends with status " + std::to_string(again.status) + ":\n" +
                                  brtl_test::refusal_in(again.screen));
    f.near("a refined from the numbered copy", job_cell_a(text_of("job000_new.qbf")), 3.52, half_unit(5) + 1e-5);
  }
  std::string nofree;
  for (const std::string& l : lines_of(job))
    if (l.rfind("GVARY", 0) != 0) nofree += l + "\n";
  brtl_test::write_file("nofree.qbf", nofree);
  const Run calc = run(quenby, {"nofree", "new"}, "\n");
  f.that(calc.status == 0, "the job with nothing to refine ends with status " + std::to_string(calc.status));
  f.that(exists("nofree000.qbf"), "no numbered copy after a run with nothing to refine");
  if (exists("nofree000.qbf")) f.near("a of that copy", job_cell_a(text_of("nofree000.qbf")), 3.5, half_unit(5));
}

// The points of a pattern file with three columns (X, Y, sigma; lines of
// other counts and "!" lines left out).
struct SigmaPoints {
  std::vector<double> x, y, sigma;
};
SigmaPoints three_columns(const std::string& file) {
  SigmaPoints p;
  for (const std::string& l : lines_of(text_of(file))) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() != 3 || words_of(l).size() != 3 || l.find('!') != std::string::npos) continue;
    p.x.push_back(v[0]);
    p.y.push_back(v[1]);
    p.sigma.push_back(v[2]);
  }
  return p;
}

// The pattern the older Vireo's window reads from `file` (format `code`,
// both on its command line), exported by "save data as XY file" (121) with
// "Save esd's" ticked in its dialog: the X, Y and sigma columns of
// <stem>_<ext>.XY.  (Its command files' SAVE_AS_XY writes no sigma: the
// dialog's choice, off until it is used, holds for them.)
SigmaPoints older_vireo_xy_with_sigma(Found& f, const std::string& file, int code, bool sigma_column = true) {
  const std::string xy = fs::path(file).stem().string() + "_" + fs::path(file).extension().string().substr(1) + ".XY";
  fs::remove(xy);
  const Run r = run(vireo, {file, std::to_string(code)}, "",
                    "answer OK\ncommand 121\nanswer dialog 29900 set 6=1 press 7\nanswer OK\ncommand 16385\nanswer Yes\n");
  f.that(r.status == 0, "the older Vireo's window ends with status " + std::to_string(r.status));
  f.that(exists(xy), "the window exports no " + xy + ":\n" + r.transcript);
  if (!exists(xy)) return {};
  if (!sigma_column) {
    const Points p = xy_points(text_of(xy));
    SigmaPoints two;
    two.x = p.x;
    two.y = p.y;
    return two;
  }
  f.that(text_of(xy).find("sig_Y") != std::string::npos, xy + " names no sigma column");
  return three_columns(xy);
}

// Parvel's G(r) file (XYDATA, a title, heading lines, then r, G, sigma)
// read by the older Vireo's code-1 reader and exported: its points by a
// command file, its points and their sigma by the window's XY export
// with the sigmas (each to six significant digits: a sigma of 0.000043
// was written 0.00004).
void parvel_gr_in_older_vireo(Found& f) {
  parvel_on("programs/pdf/tests/data/jobs/rutile_deltas_size.qbf", "rut");
  if (::testing::Test::HasFatalFailure()) return;
  const Points want = xy_points(text_of("rut.xys"));
  ASSERT_GT(want.x.size(), 1000u);
  const Run r = older_vireo({"FILE rut.xys 1", "SAVE_AS_XY"});
  f.that(r.status == 0, "the older Vireo ends with status " + std::to_string(r.status) + ":\n" +
                            brtl_test::refusal_in(r.screen));
  f.that(exists("rut_xys.XY"), "no XY file exported");
  if (!exists("rut_xys.XY")) return;
  const Points got = xy_points(text_of("rut_xys.XY"));
  f.that(got.x.size() == want.x.size(),
         std::to_string(got.x.size()) + " points read of " + std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    f.near("r " + std::to_string(k + 1), got.x[k], want.x[k], 0.5 * got.x_unit[k] + 0.5 * want.x_unit[k]);
    f.near("G " + std::to_string(k + 1), got.y[k], want.y[k], 0.5 * got.y_unit[k] + 0.5 * want.y_unit[k]);
    told += f.lines.size() - before;
  }
  const SigmaPoints file = three_columns("rut.xys");
  const SigmaPoints window = older_vireo_xy_with_sigma(f, "rut.xys", 1);
  f.that(window.x.size() == file.x.size(), "the window exports " + std::to_string(window.x.size()) + " points of " +
                                               std::to_string(file.x.size()));
  told = 0;
  for (std::size_t k = 0; k < window.x.size() && k < file.x.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    f.near("r " + std::to_string(k + 1), window.x[k], file.x[k], half_unit(4) + half_unit(3));
    f.near("G " + std::to_string(k + 1), window.y[k], file.y[k], half_unit(5) + half_unit(6));
    f.near("sigma " + std::to_string(k + 1), window.sigma[k], file.sigma[k], 1e-6 * file.sigma[k]);
    told += f.lines.size() - before;
  }
}

// Parvel's G(r) profile (its .prf: r, G, sigma, Gcalc) opened in
// Vireo-2006 and exported as XYS (40209): G and its sigma both scaled by
// 1000 (the sigma was written as the square root of 1000 sigmas, 5.3678
// for 28.813).
void parvel_gr_in_vireo2006(Found& f) {
  brtl_test::write_file("ni_xray.qbf", source_file("programs/pdf/tests/data/jobs/ni_xray.qbf"));
  const Run made = run(parvel, {"ni_xray"}, "\n");
  ASSERT_EQ(made.status, 0) << made.screen;
  ASSERT_TRUE(exists("ni_xray.prf")) << made.screen;
  // The file's points: the lines of four numbers.
  std::vector<std::array<double, 3>> want;
  for (const std::string& l : lines_of(text_of("ni_xray.prf"))) {
    std::istringstream s(l);
    std::array<double, 4> v{};
    if (s >> v[0] >> v[1] >> v[2] >> v[3]) want.push_back({v[0], v[1], v[2]});
  }
  ASSERT_GT(want.size(), 100u);
  const Run r = vireo2006_export("ni_xray.prf", "", 40209, "g.xys");
  f.that(r.status == 0, "Vireo-2006 ends with status " + std::to_string(r.status) + ":\n" + brtl_test::refusal_in(r.screen));
  f.that(exists("g.xys"), "no XYS file exported");
  if (!exists("g.xys")) return;
  std::vector<std::array<double, 3>> got;
  for (const std::string& l : lines_of(text_of("g.xys"))) {
    std::istringstream s(l);
    std::array<double, 3> v{};
    if (s >> v[0] >> v[1] >> v[2]) got.push_back(v);
  }
  f.that(got.size() == want.size(), std::to_string(got.size()) + " points exported of " + std::to_string(want.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.size() && k < want.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    f.near("r " + std::to_string(k + 1), got[k][0], want[k][0], half_unit(4) + single(want[k][0]));
    f.near("G " + std::to_string(k + 1), got[k][1], 1000.0 * want[k][1], half_unit(4) + 1000.0 * half_unit(6) + single(1000.0 * want[k][1]));
    f.near("sigma " + std::to_string(k + 1), got[k][2], 1000.0 * want[k][2],
           half_unit(4) + 1000.0 * half_unit(6) + single(1000.0 * want[k][2]));
    told += f.lines.size() - before;
  }
}

std::vector<Row> pdf_rows() {
  return {
      {"quenby_refined_neutron_job", 0, refined_neutron_job},
      {"quenby_numbered_copy", 0, numbered_copy},
      {"parvel_gr_in_older_vireo", 0, parvel_gr_in_older_vireo},
      {"parvel_gr_in_vireo2006", 0, parvel_gr_in_vireo2006},
  };
}

// ---------------------------------------------------------------------------
// Plover: its Save opened again

const std::string plover = "programs/plover/plover";

// Plover with a job opened, saved as `saved`, its pattern calculated (the
// box that the plotter cannot be started answered): the pattern file's
// numbers (its title line left out).
std::vector<double> plover_open_save_calculate(const std::string& job, const std::string& saved, const std::string& pattern,
                                               Found& f) {
  const std::string here = fs::current_path().string();
  const Run r = run(plover, {}, "",
                    "command 40002\nfile " + here + "/" + job + "\ncommand 40006\nfile " + here + "/" + saved +
                        "\ncommand 40009\nanswer OK\nanswer OK\n");
  f.that(r.status == 0, "Plover on " + job + " ends with status " + std::to_string(r.status));
  f.that(exists(saved), job + " is not saved");
  f.that(exists(pattern), "no pattern " + pattern + " calculated from " + job + ":\n" + brtl_test::refusal_in(r.transcript));
  std::vector<double> v;
  if (!exists(pattern)) return v;
  for (const std::string& l : lines_of(text_of(pattern)))
    if (!l.empty() && l[0] != '!') {
      const std::vector<double> n = numbers_of(l);
      v.insert(v.end(), n.begin(), n.end());
    }
  return v;
}

// A job saved by Plover and opened again gives the pattern of the job it
// was saved from, value for value; the pattern of a step of `step` holds
// int(range / step + 1.02) points.
void plover_saved_again(Found& f, const std::vector<std::pair<std::string, std::string>>& lines, double from,
                        double step, double to) {
  std::string job = source_file("programs/plover/tests/data/nacl_xray.qbf");
  for (const auto& [key, line] : lines) {
    const std::size_t p = job.find("\n" + key);
    ASSERT_NE(p, std::string::npos) << key;
    job.replace(p + 1, job.find('\n', p + 1) - p - 1, line);
  }
  job = with_replaced(job, "POWfile  nacl_xray.dat", "POWfile  first.dat");
  brtl_test::write_file("job.qbf", job);
  const std::vector<double> first = plover_open_save_calculate("job.qbf", "saved.qbf", "first.dat", f);
  ASSERT_GT(first.size(), 3u);
  f.near("pattern start", first[0], from, half_unit(4));
  f.near("pattern step", first[1], step, 1e-9);
  const std::size_t points = static_cast<std::size_t>((to - from) / step + 1.02);
  // The end written is the job's or the last point of its grid.
  const double last = from + step * static_cast<double>(points - 1);
  f.near("pattern end", first[2], std::fabs(first[2] - to) < std::fabs(first[2] - last) ? to : last, half_unit(4));
  f.that(first.size() == points + 3, std::to_string(first.size() - 3) + " points calculated, " + std::to_string(points) +
                                         " on the grid of the job");
  // The saved job names its own pattern file: named here for the second
  // calculation.
  std::string saved = text_of("saved.qbf");
  std::string named;
  for (const std::string& l : lines_of(saved))
    if (l.rfind("POWfile", 0) != 0) named += l + "\n";
  // The keyword lines end at the first atom line: the pattern file's name
  // goes before it.
  const std::size_t atom = named.find("\nAtom");
  ASSERT_NE(atom, std::string::npos) << saved;
  named.insert(atom + 1, "POWfile  again.dat\n");
  brtl_test::write_file("saved.qbf", named);
  const std::vector<double> again = plover_open_save_calculate("saved.qbf", "saved_twice.qbf", "again.dat", f);
  f.that(again.size() == first.size(), "the saved job gives " + std::to_string(again.size()) + " numbers, the job " +
                                           std::to_string(first.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < again.size() && k < first.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    f.near("number " + std::to_string(k + 1) + " of the pattern", again[k], first[k], half_unit(4) + single(first[k]));
    told += f.lines.size() - before;
  }
}

// ---------------------------------------------------------------------------
// JqxStudio over a calculator job: the calculator's QBF (a title, the
// crystal's size, B and occupancy columns) opened in JqxStudio, "Display
// multiple cells", Close, Yes.  The calculator, Orrery and Plover read the
// job afterwards with the values they read before (it was rewritten in the
// scene grammar: Orrery and Plover refused it), and the scene is in the
// .qod beside it.

const std::string jqx_studio = "programs/jqxstudio/jqx_studio", orrery = "programs/orrery/orrery";

// What the three programs read of `job`: the calculator's atoms and cell
// (the job with its listings after it), Orrery's status bar and boxes of
// the job opened, Plover's pattern of it calculated.
struct JobRead {
  Atoms atoms;
  Cell cell;
  std::vector<std::string> orrery;
  std::vector<double> pattern;
};

JobRead read_job(Found& f, const std::string& job, const std::string& when) {
  const std::string here = fs::current_path().string();
  JobRead r;
  brtl_test::write_file("listed.qbf", text_of(job) + "\nLIST_ATOMS\nWRITE_ADP\nOUTPUT_CELL\n");
  const Run t = run(tessor, {"listed.qbf"});
  f.that(t.status == 0 && t.screen.find("is refused") == std::string::npos,
         "the calculator " + when + " ends with status " + std::to_string(t.status) + ":\n" +
             brtl_test::refusal_in(t.screen));
  r.atoms = listed_atoms(t.screen);
  r.cell = output_cell(t.screen);
  const Run o = run(orrery, {}, "", "command 40007\nfile " + here + "/" + job + "\nanswer OK\ncommand 40113\n");
  f.that(o.status == 0, "Orrery " + when + " ends with status " + std::to_string(o.status));
  for (const std::string& l : lines_of(o.transcript))
    if (l.rfind("status ", 0) == 0 || l.rfind("box ", 0) == 0) r.orrery.push_back(l);
  const std::string pattern = fs::path(job).stem().string() + "_plovet.dat";
  fs::remove(pattern);
  const Run p = run(plover, {}, "", "command 40002\nfile " + here + "/" + job + "\ncommand 40009\nanswer OK\nanswer OK\n");
  f.that(p.status == 0, "Plover " + when + " ends with status " + std::to_string(p.status));
  f.that(exists(pattern), "Plover calculates no pattern " + when + ":\n" + brtl_test::refusal_in(p.transcript));
  if (exists(pattern))
    for (const std::string& l : lines_of(text_of(pattern)))
      if (!l.empty() && l[0] != '!') {
        const std::vector<double> v = numbers_of(l);
        r.pattern.insert(r.pattern.end(), v.begin(), v.end());
      }
  return r;
}

void jqx_close_over_a_job(Found& f) {
  const Run made = run(tessor, {";TITL CaF2 fluorite;CELL 5.4625 5.4625 5.4625 90 90 90;SPGR F m -3 m;"
                                "ATOM Ca1 Ca 0 0 0 0.52 1;ATOM F1 F 0.25 0.25 0.25 0.71 0.9;SIZE 0.1 0.2 0.3;CREATE_QBF;"});
  ASSERT_EQ(made.status, 0) << made.screen;
  const std::string job = "tessor_.QBF";
  ASSERT_TRUE(exists(job)) << made.screen;
  const std::string written = text_of(job);
  const JobRead before = read_job(f, job, "before JqxStudio");
  const Cell want_cell{{5.4625, 5.4625, 5.4625, 90, 90, 90}};
  const Atoms want{iso("Ca1", "Ca", 0, 0, 0, 0.52 / eight_pi2, 1), iso("F1", "F", 0.25, 0.25, 0.25, 0.71 / eight_pi2, 0.9)};
  compare_atoms(f, before.atoms, want, qbf_writer.digits);
  ASSERT_FALSE(before.orrery.empty());
  ASSERT_FALSE(before.pattern.empty());

  const Run j = run(jqx_studio, {job}, "", "command 40102\ncommand 40006\nanswer Yes\ncommand 40007\n");
  f.that(j.status == 0, "JqxStudio ends with status " + std::to_string(j.status));
  f.that(text_of(job) == written, "JqxStudio's save rewrote the job:\n" + text_of(job));
  f.that(exists("tessor_.qod") && text_of("tessor_.qod").find("MULTIPLE") != std::string::npos,
         "JqxStudio's scene is not in tessor_.qod");

  const JobRead after = read_job(f, job, "after JqxStudio");
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k)
    f.near(std::string("cell ") + cell_names[k], after.cell.p[k], want_cell.p[k], half_unit(4) + half_unit(5));
  compare_atoms(f, after.atoms, want, qbf_writer.digits);
  f.that(after.orrery == before.orrery, "Orrery reads the job otherwise:\n  " +
                                            [&] {
                                              std::string t;
                                              for (const std::string& l : after.orrery) t += l + "\n  ";
                                              return t;
                                            }());
  f.that(after.pattern == before.pattern, "Plover's pattern of the job changed (" + std::to_string(after.pattern.size()) +
                                              " numbers, " + std::to_string(before.pattern.size()) + " before)");
}

std::vector<Row> plover_rows() {
  return {
      {"plover_save_opened_again", 0, [](Found& f) { plover_saved_again(f, {}, 10, 0.02, 120); }},
      {"jqx_close_over_a_calculator_job", 0, jqx_close_over_a_job},
      {"plover_step_00033423", 0,
       [](Found& f) {
         plover_saved_again(f, {{"Pattern", "Pattern        10.00        0.0033423      100.00"}}, 10, 0.0033423, 100);
       }},
      // A very large size switches size broadening off.
      {"plover_size_1e8", 0,
       [](Found& f) { plover_saved_again(f, {{"Size_LG", "Size_LG 1e8 1e8"}}, 10, 0.02, 120); }},
  };
}

// ---------------------------------------------------------------------------
// The suite's own files at their whole range: Parvel's G(r) read by Quenby
// at long distances, and the free-format exports of both Vireos on fine
// steps up to 150 degrees and on 10^6 points

// Parvel's G(r) of fcc nickel (a = 3.52) from 0.1 A to `rmax` at `step`,
// fitted by Quenby as a plain table from a = 3.50 over 0.1 A to `fit_to`
// (the whole file read, its points to `fit_to` kept): the cell comes back,
// and each point of Quenby's .prf holds Parvel's G(r) at its r.
void parvel_gr_in_quenby(Found& f, double rmax, double step, double fit_to) {
  const std::string job = source_file("programs/pdf/tests/data/refine/ni_refine.qbf");
  const auto range = [](double from, double by, double to) {
    std::ostringstream o;
    o << "PDF_RANGE " << from << " " << by << " " << to;
    return o.str();
  };
  std::string calc;
  for (const std::string& l : lines_of(job))
    if (l.rfind("PDFGETFILE", 0) != 0 && l.rfind("PDFFORMAT", 0) != 0 && l.rfind("GVARY", 0) != 0) calc += l + "\n";
  calc = with_replaced(calc, "PDF_RANGE 1.0 0.01 10", range(0.1, step, rmax));
  calc = with_replaced(calc, "cell 3.5000 3.5000 3.5000", "cell 3.5200 3.5200 3.5200");
  brtl_test::write_file("g.qbf", calc);
  const Run made = run(parvel, {"g"}, "\n");
  ASSERT_EQ(made.status, 0) << made.screen;
  ASSERT_TRUE(exists("g.xys")) << made.screen;
  const Points want = xy_points(text_of("g.xys"));
  ASSERT_GT(want.x.back(), rmax - step - 1e-3);
  std::string fit = with_replaced(job, "PDF_RANGE 1.0 0.01 10", range(0.1, step, fit_to));
  fit = with_replaced(fit, "PDFGETFILE ni_obs.dat", "PDFGETFILE g.xys");
  brtl_test::write_file("fit.qbf", fit);
  const Run r = run(quenby, {"fit"}, "\n");
  f.that(r.status == 0, "Quenby on Parvel's G(r) ends with status " + std::to_string(r.status) + ":\n" +
                            brtl_test::refusal_in(r.screen));
  f.that(exists("fit_new.qbf") && exists("fit.prf"), "Quenby writes no refined job or no .prf");
  if (!exists("fit_new.qbf") || !exists("fit.prf")) return;
  f.near("a refined", job_cell_a(text_of("fit_new.qbf")), 3.52, half_unit(5) + 1e-5);
  // The .prf: r, Gobs, sigma, Gcalc of each point fitted.
  const Points got = xy_points(text_of("fit.prf"));
  std::size_t kept = 0;
  while (kept < want.x.size() && want.x[kept] <= fit_to + 1e-3) ++kept;
  f.that(got.x.size() == kept, std::to_string(got.x.size()) + " points fitted of the " + std::to_string(kept) +
                                   " of Parvel's file to " + std::to_string(fit_to) + " A");
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < kept && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    // r shown with three decimals, cut: up to a unit of the third below.
    f.near("r " + std::to_string(k + 1), got.x[k], want.x[k], want.x_unit[k] + got.x_unit[k] + single(want.x[k]));
    f.near("G(r) at r = " + std::to_string(want.x[k]), got.y[k], want.y[k],
           0.5 * got.y_unit[k] + 0.5 * want.y_unit[k] + single(want.y[k]));
    told += f.lines.size() - before;
  }
}

// The older Vireo with its settings file in the row's folder, its
// Max_Points raised to hold 10^6 points.
void older_vireo_million_points() {
  brtl_test::write_file("vireo.set",
                        "[DIMENSIONS OF ARRAYS]\n Max_Patterns = 15\n Max_Points = 1000000\n Max_Refl = 6000\n");
}

// Patterns of more than 10^5 points: the normal build only.
bool long_patterns_skipped() { return brtl_test::address_sanitizer; }

std::vector<Row> whole_range_rows() {
  return {
      {"parvel_gr_in_quenby_rmax_70", 0, [](Found& f) { parvel_gr_in_quenby(f, 70, 0.01, 70); }},
      {"parvel_gr_in_quenby_rmax_100", 0, [](Found& f) { parvel_gr_in_quenby(f, 100, 0.01, 100); }},
      // The whole file is read and tested; the fit stops at 60 A.
      {"parvel_gr_in_quenby_rmax_200", 0, [](Found& f) { parvel_gr_in_quenby(f, 200, 0.02, 60); }},
      {"vireo2006_free_933334_at_000015", 0,
       [](Found& f) {
         if (long_patterns_skipped()) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
         vireo2006_free_again(f, 10, 0.00015, 933334);
       }},
      {"vireo2006_free_560001_at_000025", 0,
       [](Found& f) {
         if (long_patterns_skipped()) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
         vireo2006_free_again(f, 10, 0.00025, 560001);
       }},
      {"vireo_instrm0_933334_at_000015", 0,
       [](Found& f) {
         if (long_patterns_skipped()) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
         older_vireo_million_points();
         older_vireo_instrm0(f, 10, 0.00015, 933334, xy_file(10, 0.00015, 933334, 5, ramp_count));
       }},
      {"vireo_instrm0_560001_at_000025", 0,
       [](Found& f) {
         if (long_patterns_skipped()) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
         older_vireo_million_points();
         older_vireo_instrm0(f, 10, 0.00025, 560001, xy_file(10, 0.00025, 560001, 5, ramp_count));
       }},
      {"vireo_instrm0_1e6_points", 0,
       [](Found& f) {
         if (long_patterns_skipped()) GTEST_SKIP() << "patterns of more than 10^5 points run in the normal build";
         older_vireo_million_points();
         older_vireo_instrm0(f, 5, 0.0001, 1000000);
       }},
  };
}

// Groups known by a Hall symbol or by their operators alone, written by the
// calculator after a matrix and read by Plover and the structure viewer

// The numbers of a pattern file of Plover (its title line left out).
std::vector<double> pattern_numbers(const std::string& file) {
  std::vector<double> v;
  for (const std::string& l : lines_of(text_of(file)))
    if (!l.empty() && l[0] != '!') {
      const std::vector<double> n = numbers_of(l);
      v.insert(v.end(), n.begin(), n.end());
    }
  return v;
}

// The operators of a scene file's lines that begin with `key`, blanks
// removed, as a sorted list.
std::vector<std::string> scene_operators(const std::string& text, const std::string& key) {
  std::vector<std::string> ops;
  for (const std::string& l : lines_of(text)) {
    if (l.rfind(key + " ", 0) != 0) continue;
    std::string op = l.substr(key.size());
    op.erase(std::remove(op.begin(), op.end(), ' '), op.end());
    ops.push_back(op);
  }
  std::sort(ops.begin(), ops.end());
  return ops;
}

std::vector<Row> group_rows() {
  return {
      // BaTiO3 with its fourfold axis along b: the calculator's job file
      // names the group by its Hall symbol; Plover opens it, saves it and
      // calculates the pattern of the untransformed structure.
      {"plover_hall_symbol_job", 0,
       [](Found& f) {
         brtl_test::write_file("b.cif", source_file("library/formats/tests/data/cod_BaTiO3.cif"));
         const Run t = run(tessor, {";READ_CIF b.cif;MATRIX 0 1 0 0 0 1 1 0 0;CREATE_QBF FILE=HALL.QBF;"});
         f.that(t.status == 0, "the calculator ends with status " + std::to_string(t.status));
         f.that(text_of("HALL.QBF").find("\nSPGR P 4y -2z\n") != std::string::npos, "no Hall symbol in HALL.QBF");
         const std::vector<double> turned = plover_open_save_calculate("HALL.QBF", "saved.qbf", "HALL_plovet.dat", f);
         f.that(text_of("saved.qbf").find("\nSpgr P 4y -2z\n") != std::string::npos,
                "the saved job does not name its group:\n" + text_of("saved.qbf"));
         const std::vector<double> plain = plover_open_save_calculate("b.cif", "b_saved.qbf", "b_plovet.dat", f);
         f.that(!plain.empty() && turned.size() == plain.size(),
                std::to_string(turned.size()) + " numbers of the turned job's pattern, " + std::to_string(plain.size()) +
                    " of the structure's");
         std::size_t told = 0;
         for (std::size_t k = 0; k < turned.size() && k < plain.size() && told < 5; ++k) {
           const std::size_t before = f.lines.size();
           // A unit of the pattern's last decimal: the job file holds the
           // B (from the CIF's U terms) to four decimals.
           f.near("number " + std::to_string(k + 1) + " of the pattern", turned[k], plain[k],
                  2 * half_unit(4) + 1e-5 * std::fabs(plain[k]));
           told += f.lines.size() - before;
         }
         // The saved job opened again gives the same pattern, into the
         // pattern file the job was saved with.
         brtl_test::write_file("again.qbf", text_of("saved.qbf"));
         fs::remove("HALL_plovet.dat");
         const std::vector<double> again = plover_open_save_calculate("again.qbf", "again_saved.qbf", "HALL_plovet.dat", f);
         f.that(again == turned, "the saved job gives another pattern");
       }},
      // BaTiO3 in a' = a + b, which no symbol names: the scene file holds
      // the operators, which the structure viewer reads and saves again.
      {"jqxstudio_scene_of_operators", 0,
       [](Found& f) {
         brtl_test::write_file("b.cif", source_file("library/formats/tests/data/cod_BaTiO3.cif"));
         const Run t = run(tessor, {";READ_CIF b.cif;MATRIX 1 1 0 0 1 0 0 0 1;CREATE_QOD FILE=B.QOD;"});
         f.that(t.status == 0, "the calculator ends with status " + std::to_string(t.status));
         const std::string qod = text_of("B.QOD");
         const std::vector<std::string> written = scene_operators(qod, "SYMM");
         f.that(written.size() == 8, std::to_string(written.size()) + " SYMM lines in B.QOD:\n" + qod);
         const std::string saved = (fs::current_path() / "saved.qod").string();
         const Run r = run("programs/jqxstudio/jqx_studio", {"B.QOD"}, "",
                           "answer OK\ncommand 40005\nfile " + saved + "\ncommand 40007\n");
         f.that(r.status == 0, "the structure viewer ends with status " + std::to_string(r.status));
         f.that(r.transcript.find("space group") == std::string::npos,
                "the viewer refuses the group:\n" + brtl_test::refusal_in(r.transcript));
         const std::string back = text_of("saved.qod");
         f.that(scene_operators(back, "GENR") == written, "the viewer's scene holds other operators:\n" + back);
         int atoms = 0;
         for (const std::string& l : lines_of(back)) atoms += l.rfind("ATOM ", 0) == 0;
         f.that(atoms == 4, std::to_string(atoms) + " atoms in the viewer's scene");
       }},
  };
}

// The calculator's archive of a refinement CIF and its sorted reflection
// files, read again

// The atoms and cell the calculator reads from `file` (READ_CIF), listed.
std::pair<Atoms, Cell> cif_read(const std::string& file, Found& f) {
  const Run r = run(tessor, {";READ_CIF " + file + ";LIST_ATOMS;WRITE_ADP;OUTPUT_CELL;"});
  f.that(r.status == 0, "READ_CIF " + file + " ends with status " + std::to_string(r.status) + ":\n" +
                            brtl_test::refusal_in(r.screen));
  return {listed_atoms(r.screen), output_cell(r.screen)};
}

// The loops of the data block of a CIF text named `block` (the first block
// when empty) as the library's CIF syntax splits them: tag to its values.
std::map<std::string, std::vector<std::string>> cif_loops(const std::string& text, const std::string& block) {
  const std::vector<std::string> lines = lines_of(text);
  std::size_t at = 0;
  while (at < lines.size() && (lines[at].rfind("data_", 0) != 0 || (!block.empty() && lines[at] != "data_" + block))) ++at;
  std::map<std::string, std::vector<std::string>> out;
  if (at == lines.size()) return out;
  namespace syntax = BRTL_IO_Formats::detail::cif_syntax;
  const syntax::Block b = syntax::parse_block(std::span<const std::string>(lines), static_cast<int>(at) + 1,
                                              static_cast<int>(lines.size()), [](std::string_view) { return true; });
  for (const syntax::Loop& loop : b.loops)
    for (std::size_t c = 0; c < loop.tags.size(); ++c)
      for (std::size_t r = 0; r < loop.rows(); ++r)
        out[loop.tags[c]].emplace_back(loop.values[r * loop.tags.size() + c].text());
  return out;
}

// CREATE_ARCHIVE of a refinement CIF (loops whose rows hold text fields; a
// file whose first block is a global one), the archive read again: every
// value of the loops it copies (atom types, sites, displacements and
// geometry) as the library's CIF syntax reads them from the source block,
// and the atoms and cell the calculator reads, to the digits of the listing.
void archive_read_again(Found& f, const std::string& source, const std::string& name, const std::string& block) {
  brtl_test::write_file(name, source_file(source));
  const Run made = run(tessor, {"CREATE_ARCHIVE", name}, "y\n");
  ASSERT_EQ(made.status, 0) << made.screen;
  ASSERT_TRUE(exists("tessor_archive.cif")) << made.screen;
  const auto source_loops = cif_loops(text_of(name), block);
  const std::string archive = text_of("tessor_archive.cif");
  std::string archived_block;
  for (const std::string& l : lines_of(archive))
    if (l.rfind("data_", 0) == 0 && l != "data_global_author") archived_block = l.substr(5);
  const auto archived = cif_loops(archive, archived_block);
  std::size_t copied = 0;
  for (const auto& [tag, values] : source_loops) {
    static const char* kinds[] = {"_atom_type_", "_atom_site_", "_geom_"};
    const std::string& name_of_loop = tag;  // clang 14 captures no structured binding
    if (std::none_of(std::begin(kinds), std::end(kinds),
                     [&](const char* k) { return name_of_loop.rfind(k, 0) == 0; }))
      continue;
    ++copied;
    const auto a = archived.find(tag);
    f.that(a != archived.end(), tag + " is not in the archive");
    if (a == archived.end()) continue;
    f.that(a->second.size() == values.size(),
           tag + ": " + std::to_string(a->second.size()) + " values read again of " + std::to_string(values.size()));
    for (std::size_t k = 0; k < values.size() && k < a->second.size(); ++k)
      f.that(a->second[k] == values[k], tag + " value " + std::to_string(k + 1) + ": [" + a->second[k] + "], written from [" +
                                            values[k] + "]");
  }
  f.that(copied > 20, std::to_string(copied) + " items of loops in the source");
  const auto [want, want_cell] = cif_read(name, f);
  ASSERT_GT(want.size(), 10u);
  const auto [got, got_cell] = cif_read("tessor_archive.cif", f);
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k) f.near(std::string("cell ") + cell_names[k], got_cell.p[k], want_cell.p[k], 0);
  compare_atoms(f, got, want, Digits{5, 0, 0, false, false, 0});
}

// The reflections of a SHELX-layout copy written by FILE, in row order of
// their indices.
std::vector<std::vector<double>> copy_rows(const std::string& file) {
  std::vector<std::vector<double>> rows;
  for (const std::string& l : lines_of(text_of(file)))
    if (const std::vector<double> v = numbers_of(l); v.size() >= 5) rows.push_back(v);
  std::sort(rows.begin(), rows.end());
  return rows;
}

// The number of reflections Trimmel reads from an .int file (HKL_T 3).
int trimmel_reflections(const std::string& file) {
  brtl_test::write_file("job.red", " sorted\nINPFIL" + file + "\nOUTFILt\nCELL 5.64 6.1 7.2 90 90 90\nWAVE 1.5418\nHKL_T 3\n");
  const Run r = run("programs/trimmel/trimmel", {"job"});
  const std::string head = " => Total number of reflections read:";
  const std::size_t p = r.screen.find(head);
  if (p == std::string::npos) return -1;
  return std::atoi(r.screen.c_str() + p + head.size());
}

// An .int file sorted by d and read again by FILE: the reflections of the
// file (its SHELX-layout copy); Trimmel's HKL_T 3 reads each of them.  The
// sorted file had no head lines: FILE and Trimmel refused it.
void sorted_int_read_again(Found& f) {
  std::string text = "a sorted file\n(3I4,2F8.2,I4,4F8.2)\n  1.54180\n";
  const int hkl[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {2, 0, 0}};
  int n = 0;
  for (const auto& h : hkl) {
    ++n;
    char line[100];
    std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f%4d%8.2f%8.2f%8.2f%8.2f\n", h[0], h[1], h[2], 100.0 / n + 0.25, 1.5,
                  1, 10.0 * n, 2.0, 3.0, 4.0);
    text += line;
  }
  brtl_test::write_file("x.int", text);
  const std::string cell = "CELL 5.64 6.1 7.2 90 90 90;WAVE 1.5418;";
  const Run sorted = run(tessor, {";" + cell + "FILE x.int;SORT d;"}, "0 0\n");
  ASSERT_EQ(sorted.status, 0) << sorted.screen;
  ASSERT_TRUE(exists("x_sort_d.int")) << sorted.screen;
  const Run again = run(tessor, {";" + cell + "FILE x_sort_d.int;"});
  f.that(again.status == 0, "FILE x_sort_d.int ends with status " + std::to_string(again.status) + ":\n" +
                                brtl_test::refusal_in(again.screen));
  const auto want = copy_rows("x_int.hkl"), got = copy_rows("x_sort_d_int.hkl");
  f.that(got.size() == want.size(), std::to_string(got.size()) + " reflections read again of " + std::to_string(want.size()));
  for (std::size_t k = 0; k < got.size() && k < want.size(); ++k)
    for (std::size_t j = 0; j < 5 && j < got[k].size() && j < want[k].size(); ++j)
      f.near("reflection " + std::to_string(k + 1) + " value " + std::to_string(j + 1), got[k][j], want[k][j], 0);
  f.near("reflections Trimmel reads", trimmel_reflections("x_sort_d.int"), trimmel_reflections("x.int"), 0);
  f.near("reflections Trimmel reads of the file", trimmel_reflections("x.int"), n, 0);
}

std::vector<Row> archive_and_sorted_rows() {
  return {
      {"tessor_archive_of_a_refinement_cif", 0,
       [](Found& f) { archive_read_again(f, "library/formats/tests/data/thpp.cif", "thpp.cif", ""); }},
      {"tessor_archive_of_a_file_of_21_blocks", 0,
       [](Found& f) { archive_read_again(f, "programs/tessor/tests/data/cif/hashizume.cif", "hashizume.cif", "ethyl98K"); }},
      {"tessor_sorted_int_read_again", 0, sorted_int_read_again},
  };
}

// Files as other programs write them, read and written again: CIFs with the
// DDLm names of CIF2 writers, with B_ij and B(iso) "." of inorganic
// databases, with beta_ij, with labels and no type symbols (OW1) of mineral
// databases; a SHELX file of long-form SFAC lines; a GSAS FXYE bank (bin
// type CONS, abscissas in centidegrees); a pdCIF's written uncertainties.

// The sites of one block of the dialect fixtures as gemmi's parse and
// cctbx's conversions give them (tools/make_cif_dialect_fixtures.py).
Fixture dialect_fixture(const std::string& file, const std::string& id) {
  Fixture f{id, {{file, source_file("library/formats/tests/data/" + file)}}, "READ_CIF " + file, {}, {}};
  bool in = false;
  for (const std::string& l : lines_of(source_file("library/formats/tests/data/cif_dialects_cctbx.txt"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.empty()) continue;
    if (w[0] == "block") in = w[1] == file;
    if (!in) continue;
    const std::vector<double> v = numbers_of(l, 1);
    if (w[0] == "cell" && v.size() == 6) std::copy(v.begin(), v.end(), f.cell.p.begin());
    if (w[0] != "site" || w.size() < 15) continue;
    const std::vector<double> n = numbers_of(l, 3);  // x y z occ Ueq aniso U11 U22 U33 U12 U13 U23
    // The element of the species (Ti4+: Ti), as the listing names it.
    std::string type = w[2].substr(0, 1);
    if (w[2].size() > 1 && std::isalpha(static_cast<unsigned char>(w[2][1]))) type += w[2][1];
    if (n[5] == 1)
      f.atoms.push_back(aniso(w[1], type, n[0], n[1], n[2], {n[6], n[7], n[8], n[11], n[10], n[9]}, n[3]));
    else
      f.atoms.push_back(iso(w[1], type, n[0], n[1], n[2], n[4], n[3]));
  }
  return f;
}
Fixture ddlm_names() { return dialect_fixture("dialect_ddlm.cif", "ddlm_names"); }
Fixture b_ij_database() { return dialect_fixture("dialect_bij.cif", "b_ij_database"); }
Fixture beta_ij() { return dialect_fixture("dialect_beta.cif", "beta_ij"); }
Fixture labels_without_types() { return dialect_fixture("dialect_labels.cif", "labels_without_types"); }

// A SHELX file whose SFAC lines give the scattering coefficients.
Fixture long_form_sfac() {
  return {"long_form_sfac",
          {{"l.ins", "TITL long\nCELL 0.71073 7.1 8.2 9.3 90 100 90\nZERR 2 0.001 0.001 0.001 0 0.01 0\nLATT 1\n"
                     "SYMM -X, 1/2+Y, 1/2-Z\n"
                     "SFAC C 2.3100 20.8439 1.0200 10.2075 1.5886 0.5687 0.8650 51.6512 0.2156 =\n"
                     "   0.0033 0.0016 1.15 0.77 12.011\n"
                     "SFAC O 3.0485 13.2771 2.2868 5.7011 1.5463 0.3239 0.8670 32.9089 0.2508 0.0106 0.0060 3.25 "
                     "0.74 15.999\nUNIT 8 4\nFVAR 1.0\nC1 1 0.1234 0.2345 0.3456 11.0 0.021\n"
                     "O1 2 0.4321 0.1111 0.2222 11.0 0.015\nHKLF 4\nEND\n"}},
          "READ_INS l.ins",
          {iso("C1", "C", 0.1234, 0.2345, 0.3456, 0.021, 1), iso("O1", "O", 0.4321, 0.1111, 0.2222, 0.015, 1)},
          {{7.1, 8.2, 9.3, 90, 100, 90}}};
}

// The file read, its atoms listed with their element (OW1 an oxygen, not
// "Ow"), then written and read again.
void dialect_round_trip(Found& found, const Fixture& f, const Writer& w) {
  place(f);
  const Run read = run(tessor, {";" + f.read + ";LIST_ATOMS;"});
  const Atoms listed = listed_atoms(read.screen);
  for (const Atom& a : f.atoms) {
    auto g = std::find_if(listed.begin(), listed.end(), [&](const Atom& t) { return t.name == a.name; });
    found.that(g != listed.end() && g->type == a.type,
               a.name + " is listed as " + (g == listed.end() ? std::string("nothing") : g->type) + ", not " + a.type);
  }
  structure_round_trip(found, f, w);
}
Row dialect_row(const char* id, Fixture (*fixture)(), const Writer& w) {
  return {id, 0, [fixture, &w](Found& f) { dialect_round_trip(f, fixture(), w); }};
}

// A constant-wavelength GSAS FXYE bank as GSAS-II writes it (bin type CONS,
// abscissas in centidegrees) in the older Vireo, exported as X,Y, and that
// file read and exported again: the points in degrees.
void older_vireo_gsas_fxye(Found& f, double start, double step, std::size_t n) {
  std::string t = "GSAS-II powder data\n";
  char line[96];
  std::snprintf(line, sizeof line, "BANK 1 %zu %zu CONS %.2f %.2f 0 0 FXYE\n", n, n, 100 * start, 100 * step);
  t += line;
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%12.4f %12.2f %12.4f\n", 100 * (start + step * static_cast<double>(k)),
                  count_at(k), std::sqrt(count_at(k)));
    t += line;
  }
  brtl_test::write_file("g.gsa", t);
  const Run first = older_vireo({"FILE g.gsa 11", "SAVE_AS_XY"});
  ASSERT_EQ(first.status, 0) << first.screen;
  ASSERT_TRUE(exists("g_gsa.XY")) << first.screen;
  compare_grid(f, xy_points(text_of("g_gsa.XY")), start, step, n);
  const Run again = older_vireo({"FILE g_gsa.XY 1", "SAVE_AS_XY"});
  f.that(again.status == 0, "the XY file read again ends with status " + std::to_string(again.status));
  f.that(exists("g_gsa_XY.XY"), "the XY file read again is not exported");
  if (!exists("g_gsa_XY.XY")) return;
  Found g;
  compare_grid(g, xy_points(text_of("g_gsa_XY.XY")), start, step, n);
  for (const std::string& l : g.lines) f.lines.push_back("read again: " + l);
}

// A pdCIF (its uncertainties written in brackets) opened in Vireo-2006 and
// exported as XYS, that file opened and exported again: each sigma the
// uncertainty written, within the file's digits.
void vireo2006_pdcif_sigma(Found& f, double start, double step, std::size_t n) {
  std::string t = "data_p\n_pd_block_id  p|2theta|xrays\n_diffrn_radiation_probe   x-ray\n"
                  "_pd_proc_number_of_points " + std::to_string(n) +
                  "\n# a\n# b\n# c\nloop_\n_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n\n";
  char line[96];
  auto sigma = [](std::size_t k) { return std::round(std::sqrt(count_at(k))); };
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%zu %.4f %.0f(%.0f)\n", k + 1, start + step * static_cast<double>(k), count_at(k),
                  sigma(k));
    t += line;
  }
  // (named .dat: the format dialog's CIF button, 1016, reads it)
  brtl_test::write_file("p.dat", t);
  auto sigmas = [](const std::string& file) {
    std::vector<double> s;
    for (const std::string& l : lines_of(text_of(file))) {
      const std::vector<double> v = numbers_of(l);
      if (v.size() == 3 && l.find_first_not_of(" ") != std::string::npos && l[l.find_first_not_of(" ")] != '!')
        s.push_back(v[2]);
    }
    return s;
  };
  const char* names[] = {"one.xys", "two.xys"};
  for (int pass = 0; pass < 2; ++pass) {
    const Run r = vireo2006_export(pass == 0 ? "p.dat" : "one.xys", pass == 0 ? "1016" : "", 40209, names[pass]);
    f.that(r.status == 0, std::string(names[pass]) + ": the run ends with status " + std::to_string(r.status));
    f.that(exists(names[pass]), std::string(names[pass]) + " is not exported:\n" + brtl_test::refusal_in(r.transcript));
    if (!exists(names[pass])) return;
    compare_grid(f, xy_points(text_of(names[pass])), start, step, n);
    const std::vector<double> s = sigmas(names[pass]);
    f.that(s.size() == n, std::string(names[pass]) + ": " + std::to_string(s.size()) + " sigmas");
    for (std::size_t k = 0; k < s.size() && k < n && k < 50; ++k)
      f.near(std::string(names[pass]) + " sigma " + std::to_string(k + 1), s[k], sigma(k), half_unit(4) + single(sigma(k)));
  }
}

// A pdCIF whose uncertainties are a column of their own (the intensity's
// _su, and the angle's), opened in Vireo-2006 and exported as XYS: each
// point the angle and count written, each sigma the su column (the su was
// read as the intensity, and the angle's su as the angle).
void vireo2006_pdcif_su_columns(Found& f, double start, double step, std::size_t n) {
  std::string t = "data_p\n_pd_block_id  p|2theta|xrays\n_diffrn_radiation_probe   x-ray\n"
                  "_pd_proc_number_of_points " + std::to_string(n) +
                  "\n# a\n# b\n# c\nloop_\n_pd_proc_point_id\n_pd_proc_2theta_corrected\n"
                  "_pd_proc_2theta_corrected_su\n_pd_proc_intensity_total\n_pd_proc_intensity_total_su\n\n";
  char line[96];
  auto sigma = [](std::size_t k) { return std::round(std::sqrt(count_at(k))); };
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%zu %.4f 0.0010 %.0f %.0f\n", k + 1, start + step * static_cast<double>(k),
                  count_at(k), sigma(k));
    t += line;
  }
  brtl_test::write_file("p.dat", t);
  const Run r = vireo2006_export("p.dat", "1016", 40209, "one.xys");
  f.that(r.status == 0, "the run ends with status " + std::to_string(r.status));
  f.that(exists("one.xys"), "one.xys is not exported:\n" + brtl_test::refusal_in(r.transcript));
  if (!exists("one.xys")) return;
  compare_grid(f, xy_points(text_of("one.xys")), start, step, n);
  std::size_t told = 0;
  for (const std::string& l : lines_of(text_of("one.xys"))) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() != 3 || l.find('!') != std::string::npos || told >= 5) continue;
    const std::size_t k = static_cast<std::size_t>(std::llround((v[0] - start) / step));
    const std::size_t before = f.lines.size();
    f.near("sigma " + std::to_string(k + 1), v[2], sigma(k), half_unit(4) + single(sigma(k)));
    told += f.lines.size() - before;
  }
}

// A pdCIF as a Rietveld program writes it with a global (publication)
// block first, opened in Vireo-2006: refused, the box saying that the
// file's first loop_ (its line) holds no profile items and that the
// profile is read from the first loop of a file only (it said "experimental
// data are lacking" alone); the histogram block alone reads.
void vireo2006_pdcif_global_block(Found& f) {
  const std::size_t n = 201;
  std::string hist = "data_hist\n_pd_block_id  p|2theta|xrays\n_diffrn_radiation_probe   x-ray\n"
                     "_pd_proc_number_of_points " + std::to_string(n) +
                     "\nloop_\n_pd_proc_point_id\n_pd_proc_2theta_corrected\n_pd_proc_intensity_total\n"
                     "_pd_calc_intensity_total\n";
  char line[96];
  for (std::size_t k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%zu %.4f %.0f(%.0f) %.1f\n", k + 1, 10 + 0.02 * static_cast<double>(k),
                  count_at(k), std::round(std::sqrt(count_at(k))), count_at(k) - 3);
    hist += line;
  }
  const std::string global = "data_global\n_pd_block_id  global\n_publ_section_title\n;\nA pattern\n;\n"
                             "loop_\n_publ_author_name\n'A. Author'\n'B. Author'\n\n";
  brtl_test::write_file("g.dat", global + hist);
  const Run r = vireo2006_export("g.dat", "1016", 40209, "g.xys");
  f.that(!exists("g.xys"), "the file with a global block first is exported");
  f.that(r.transcript.find("line 7: the file's first loop_ holds no _pd_proc_2theta_corrected") != std::string::npos &&
             r.transcript.find("the profile is read from the first loop of a file only") != std::string::npos,
         "the refusal does not say its cause:\n" + brtl_test::refusal_in(r.transcript));
  brtl_test::write_file("h.dat", hist);
  const Run h = vireo2006_export("h.dat", "1016", 40209, "h.xys");
  f.that(h.status == 0, "the histogram block alone ends with status " + std::to_string(h.status));
  f.that(exists("h.xys"), "the histogram block alone is not exported:\n" + brtl_test::refusal_in(h.transcript));
  if (exists("h.xys")) compare_grid(f, xy_points(text_of("h.xys")), 10, 0.02, n);
}

std::vector<Row> dialect_rows() {
  return {
      dialect_row("cif_ddlm_names", ddlm_names, cif_writer),
      dialect_row("ins_ddlm_names", ddlm_names, ins_writer),
      dialect_row("cif_b_ij_database", b_ij_database, cif_writer),
      dialect_row("ins_b_ij_database", b_ij_database, ins_writer),
      dialect_row("cif_beta_ij", beta_ij, cif_writer),
      dialect_row("ins_beta_ij", beta_ij, ins_writer),
      dialect_row("cif_labels_without_types", labels_without_types, cif_writer),
      dialect_row("ins_labels_without_types", labels_without_types, ins_writer),
      dialect_row("cif_long_form_sfac", long_form_sfac, cif_writer),
      dialect_row("ins_long_form_sfac", long_form_sfac, ins_writer),
      {"vireo_gsas_fxye_cons", 0, [](Found& f) { older_vireo_gsas_fxye(f, 10, 0.02, 1201); }},
      {"vireo2006_pdcif_sigma", 0, [](Found& f) { vireo2006_pdcif_sigma(f, 10, 0.02, 1201); }},
      {"vireo2006_pdcif_su_columns", 0, [](Found& f) { vireo2006_pdcif_su_columns(f, 10, 0.02, 1201); }},
      {"vireo2006_pdcif_global_block", 0, vireo2006_pdcif_global_block},
  };
}

// ---------------------------------------------------------------------------
// Hand-overs: a file one program of the suite writes, read or saved again
// by another.  The calculator's files under the names it gives them (upper
// case), and the jobs other programs save of them read again by the
// calculator: the second program's crystal (occupancies as chemical) or
// pattern against the first's, and the first program's file after the
// second's save.

// The file the calculator writes of a fixture's structure with `keywords`
// after it (";CREATE_QBF", ...): the one file of the extension the run
// made, "" none (the run's screen is told).
std::string calculator_writes(const Fixture& fx, const std::string& keywords, const std::string& extension) {
  place(fx);
  const std::vector<std::string> before = folder_names();
  const Run made = run(tessor, {";" + fx.read + keywords + ";"});
  const std::string file = made.status == 0 ? written(extension, before) : std::string();
  EXPECT_FALSE(file.empty()) << made.screen;
  return file;
}

// An atom of the words of a line from word `at` on: label, type, x y z,
// B and the chemical occupancy (no coordinate where one does not read);
// U from the B.
Atom atom_of_words(const std::vector<std::string>& w, std::size_t at) {
  Atom a;
  a.name = w[at];
  a.type = w[at + 1];
  double b = 0;
  if (!number(w[at + 2], a.x) || !number(w[at + 3], a.y) || !number(w[at + 4], a.z) || !number(w[at + 5], b) ||
      !number(w[at + 6], a.occ))
    a.x = a.y = a.z = std::nan("");
  a.u = b / eight_pi2;
  return a;
}

// The atoms the calculator echoes as it reads the ATOM lines of a keyword
// file named on its command line ("> ATOM: NA1 NA x y z B occ m = 4"):
// coordinates and B of 6 decimals, the chemical occupancy of 4.
Atoms echoed_atoms(const std::string& screen) {
  Atoms atoms;
  for (const std::string& l : lines_of(screen)) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() < 9 || w[0] != ">" || w[1] != "ATOM:") continue;
    atoms.push_back(atom_of_words(w, 2));
  }
  return atoms;
}

// The calculator on `job` named as it is (the name given is the file read).
Atoms calculator_on(Found& f, const std::string& job, const std::string& when) {
  const Run t = run(tessor, {job});
  f.that(t.status == 0 && t.screen.find("is refused") == std::string::npos,
         "the calculator on " + job + " " + when + " ends with status " + std::to_string(t.status) + ":\n" +
             brtl_test::refusal_in(t.screen));
  f.that(t.screen.find("Input TESSOR file: " + job + "\n") != std::string::npos,
         "the calculator does not name " + job + " as the file it reads");
  return echoed_atoms(t.screen);
}

// The digits a job Plover saves holds: every digit of the job (its exact
// fields), read back through the calculator's echo.
const Digits plover_job_digits{6, 0.0, 0.0, false, true, false};

// ---------------------------------------------------------------------------
// Crystals as sets of atoms in P 1: each atom's orbit under the operators of
// its group (the positions inside the cell, a position reached twice kept
// once), so that two programs that write the same crystal in other settings
// or sites, or with site-weighted occupancies, are compared on what they
// mean.

struct Op {
  M3 r{};
  std::array<double, 3> t{};
};

// The operators of a CIF's symmetry loop ('x, y, z', '-y, x+1/2, z', ...).
std::vector<Op> cif_operators(const std::string& cif) {
  std::vector<Op> ops;
  bool in_loop = false;
  for (const std::string& l : lines_of(cif)) {
    const std::vector<std::string> w = words_of(l);
    if (!w.empty() && (w[0] == "_symmetry_equiv_pos_as_xyz" || w[0] == "_space_group_symop_operation_xyz")) {
      in_loop = true;
      continue;
    }
    if (!in_loop) continue;
    if (w.empty() || w[0][0] == '_' || w[0] == "loop_") break;
    std::string text = l.substr(l.find_first_not_of(' '));
    if (text.front() == '\'' || text.front() == '"') text = text.substr(1, text.find(text.front(), 1) - 1);
    Op op;
    int row = 0;
    double sign = 1, value = 0;
    std::string digits;
    const auto end_number = [&] {
      if (digits.empty()) return;
      const std::size_t slash = digits.find('/');
      value = slash == std::string::npos ? std::stod(digits)
                                         : std::stod(digits.substr(0, slash)) / std::stod(digits.substr(slash + 1));
      op.t[static_cast<std::size_t>(row)] += sign * value;
      digits.clear();
      sign = 1;
    };
    for (const char c : text + ",") {
      if (c == ' ') continue;
      if (c == ',' || c == '+' || c == '-') {
        end_number();
        if (c == ',') ++row;
        sign = c == '-' ? -1 : 1;
        if (row > 2) break;
        continue;
      }
      const char lc = static_cast<char>(std::tolower(c));
      if (lc == 'x' || lc == 'y' || lc == 'z') {
        op.r[static_cast<std::size_t>(row)][static_cast<std::size_t>(lc - 'x')] += sign;
        sign = 1;
      } else {
        digits += c;
      }
    }
    ops.push_back(op);
  }
  return ops;
}

// The operators of a group the library built (its rotations and
// translations, centring and inversion included).
std::vector<Op> library_operators(const BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE& spg) {
  std::vector<Op> ops;
  for (int k = 0; k < spg.Multiplicity && k < static_cast<int>(spg.SymOp.size()); ++k) {
    Op op;
    for (std::size_t i = 0; i < 3; ++i) {
      for (std::size_t j = 0; j < 3; ++j) op.r[i][j] = spg.SymOp[static_cast<std::size_t>(k)].Rot[i][j];
      op.t[i] = spg.SymOp[static_cast<std::size_t>(k)].Tr[i];
    }
    ops.push_back(op);
  }
  return ops;
}

// The distance of two coordinates modulo a whole cell.
double cell_distance(double a, double b) {
  const double d = wrapped(a - b);
  return std::min(d, 1.0 - d);
}

// The positions of an atom's orbit inside the cell (within 1e-4 of one
// another: one position).
std::vector<std::array<double, 3>> orbit(const Atom& a, const std::vector<Op>& ops) {
  std::vector<std::array<double, 3>> positions;
  const std::array<double, 3> x{a.x, a.y, a.z};
  for (const Op& op : ops) {
    std::array<double, 3> y{};
    for (std::size_t i = 0; i < 3; ++i) {
      y[i] = op.t[i];
      for (std::size_t j = 0; j < 3; ++j) y[i] += op.r[i][j] * x[j];
      y[i] = wrapped(y[i]);
    }
    const bool known = std::any_of(positions.begin(), positions.end(), [&](const std::array<double, 3>& p) {
      return cell_distance(p[0], y[0]) < 1e-4 && cell_distance(p[1], y[1]) < 1e-4 && cell_distance(p[2], y[2]) < 1e-4;
    });
    if (!known) positions.push_back(y);
  }
  return positions;
}

// The crystal in P 1: an atom a position of each orbit, its name, type and
// chemical occupancy kept.
Atoms in_p1(const Atoms& atoms, const std::vector<Op>& ops) {
  Atoms p1;
  for (const Atom& a : atoms)
    for (const std::array<double, 3>& y : orbit(a, ops)) {
      Atom b = a;
      b.x = y[0];
      b.y = y[1];
      b.z = y[2];
      p1.push_back(b);
    }
  return p1;
}

// Two crystals in P 1 as sets: as many atoms, each atom of `want` at a
// position of an atom of `got` of its type (any case) within `dx` of a
// coordinate modulo the cell, of its chemical occupancy within `docc` (not
// compared for a negative `docc`: a file that holds none).
void compare_p1(Found& f, const Atoms& got, const Atoms& want, double dx, double docc) {
  const auto same_type = [](std::string p, std::string q) {
    for (char& c : p) c = static_cast<char>(std::toupper(c));
    for (char& c : q) c = static_cast<char>(std::toupper(c));
    return p == q;
  };
  f.that(got.size() == want.size(), "the crystal holds " + std::to_string(got.size()) + " atoms in P 1, written from " +
                                        std::to_string(want.size()));
  std::size_t told = 0;
  for (const Atom& w : want) {
    const auto g = std::find_if(got.begin(), got.end(), [&](const Atom& a) {
      return same_type(a.type, w.type) && cell_distance(a.x, w.x) <= dx && cell_distance(a.y, w.y) <= dx &&
             cell_distance(a.z, w.z) <= dx;
    });
    std::ostringstream at;
    at << w.name << " (" << w.type << ") at " << w.x << " " << w.y << " " << w.z;
    if (g == got.end()) {
      if (told++ < 5) f.that(false, "no atom " + at.str());
      continue;
    }
    const std::size_t before = f.lines.size();
    if (told < 5 && docc >= 0) f.near("occupancy of " + at.str(), g->occ, w.occ, docc);
    told += f.lines.size() - before;
  }
}

// The crystal of a fixture's CIF in P 1, by the operators of the CIF.
Atoms fixture_in_p1(const Fixture& fx) {
  return in_p1(fx.atoms, cif_operators(fx.files.at(0).second));
}

// A PCR file through the library's phase reader: its cell, group and atoms
// (the reader's error pair tells a refusal).
struct Library_Pcr {
  BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
};
Library_Pcr library_pcr(const std::string& pcr) {
  namespace io = BRTL_IO_Formats;
  io::init_err_form();
  io::FILE_LIST_TYPE lines;
  io::File_To_Lines(pcr, lines);
  Library_Pcr r;
  io::Read_PCR_Structure(lines.line, lines.nlines, r.cell, r.spg, r.list);
  return r;
}

// The calculator's PCR of a CIF (b_CIF.PCR, each occupancy written as the
// chemical one times the site's multiplicity over the group's) read by the
// library's PCR phase reader: its cell, and its atoms in P 1 (occupancies
// as chemical: the written one times the group's multiplicity over the
// orbit's) those of the CIF; the calculator's file is not changed by it.
void calculator_pcr_in_library(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string pcr = calculator_writes(fx, ";CREATE_PCR", ".pcr");
  ASSERT_FALSE(pcr.empty());
  f.that(fs::path(pcr).extension() == ".PCR", "the calculator names its PCR " + pcr);
  namespace io = BRTL_IO_Formats;
  const auto [cell, spg, list] = library_pcr(pcr);
  ASSERT_FALSE(io::err_form) << io::err_form_mess.tstr();
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (std::size_t k = 0; k < 6; ++k)
    f.near(std::string("cell ") + cell_names[k], k < 3 ? cell.Cell[k] : cell.Ang[k - 3], fx.cell.p[k],
           half_unit(5) + single(fx.cell.p[k]));
  const std::vector<Op> ops = library_operators(spg);
  f.that(!ops.empty(), "the reader builds no group");
  Atoms got;
  for (int k = 0; k < list.Atom_Count && k < static_cast<int>(list.Atoms.size()); ++k) {
    const BRTL_Atom_TypeDef::ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(k)];
    Atom b = iso(a.Label.tstr(), a.Chem_Symbol.tstr(), a.Coords[0], a.Coords[1], a.Coords[2], 0, a.Occ);
    b.occ *= static_cast<double>(ops.size()) / static_cast<double>(std::max<std::size_t>(1, orbit(b, ops).size()));
    got.push_back(b);
  }
  compare_p1(f, in_p1(got, ops), fixture_in_p1(fx), half_unit(5) + single(1.0),
             ops.size() * (half_unit(5) + single(1.0)));
}

// The calculator's QBF of a CIF (b_CIF.QBF), opened in Plover and saved:
// Save writes the code's b_CIF.qbf beside it, which the calculator, named
// that file, reads as the crystal of the CIF (occupancies as chemical: the
// job states its site-weighted ones), and the calculator's file stays as it
// was.  (Plover wrote no occupancy line: the calculator read 0.125 of Ba1
// as its chemical occupancy; and named b_CIF.qbf, it read b_CIF.QBF.)
void plover_save_of_calculator_qbf(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string qbf = calculator_writes(fx, ";CREATE_QBF", ".qbf");
  ASSERT_FALSE(qbf.empty());
  f.that(fs::path(qbf).extension() == ".QBF", "the calculator names its QBF " + qbf);
  const std::string calculators = text_of(qbf);
  Atoms want = fx.atoms;
  for (Atom& a : want) a.aniso = false;
  compare_atoms(f, calculator_on(f, qbf, "before Plover"), want, qbf_writer.digits);
  const std::string here = fs::current_path().string();
  const std::string saved = fs::path(qbf).stem().string() + ".qbf";
  const Run p = run(plover, {}, "", "command 40002\nfile " + here + "/" + qbf + "\ncommand 40003\n");
  f.that(p.status == 0, "Plover ends with status " + std::to_string(p.status));
  f.that(text_of(qbf) == calculators, "Plover's save changed " + qbf);
  ASSERT_TRUE(exists(saved)) << "Plover saved no " << saved << ":\n" << p.transcript;
  f.that(text_of(saved).find("\nOCC_TYPE 1\n") != std::string::npos, saved + " states no occupancy kind");
  compare_atoms(f, calculator_on(f, saved, "after Plover"), want, qbf_writer.digits);
}

// The calculator's README job (its TITL, WAVE, CONN, GEN_HKL and CREATE_INS
// lines; B given) opened in Plover and saved: the job stays byte for byte,
// Plover's job goes to the file chosen in the save dialog, and the
// calculator reads that one as it read its own job.  (Save rewrote the job
// in Plover's grammar, and the calculator read the full sites as 1/48.)
void plover_save_over_calculator_job(Found& f) {
  const std::string job =
      "TITL sodium chloride\nCELL 5.64 5.64 5.64 90 90 90\nSPGR F m -3 m\nWAVE 1.5406\nATOM Na1 Na 0 0 0 0.6\n"
      "ATOM Cl1 Cl 0.5 0.5 0.5 0.9\nCONN\nGEN_HKL 2THETA_MIN=10 2THETA_MAX=60 OUT\nCREATE_INS\n";
  brtl_test::write_file("nacl.qbf", job);
  const Atoms first = calculator_on(f, "nacl.qbf", "on its own job");
  ASSERT_EQ(first.size(), 2u);
  const std::string here = fs::current_path().string();
  const Run p = run(plover, {}, "",
                    "command 40002\nfile " + here + "/nacl.qbf\ncommand 40003\nfile " + here + "/plover_nacl.qbf\n");
  f.that(p.status == 0, "Plover ends with status " + std::to_string(p.status));
  f.that(text_of("nacl.qbf") == job, "Plover's save rewrote the calculator's job:\n" + text_of("nacl.qbf"));
  ASSERT_TRUE(exists("plover_nacl.qbf")) << "Plover saved no job where the user chose:\n" << p.transcript;
  compare_atoms(f, calculator_on(f, "plover_nacl.qbf", "after Plover"), first, plover_job_digits);
}

// The numbers of a pattern read against those it was written from, each
// within allowed(value); the first five that differ are told.
void near_numbers(Found& f, const std::vector<double>& got, const std::vector<double>& want,
                  const std::function<double(double)>& allowed) {
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.size() && k < want.size() && told < 5; ++k) {
    const std::size_t before = f.lines.size();
    f.near("number " + std::to_string(k + 1) + " of the pattern", got[k], want[k], allowed(want[k]));
    told += f.lines.size() - before;
  }
}

// A structure file the calculator writes of a CIF (its QBF, its CIF), under
// the name it gives it (b_CIF.QBF, b_CIF.CIF), in Plover: the pattern of the
// crystal Plover reads from it is that of the CIF it was written from (the
// same start values of the job), to the digits the file holds.
void calculator_file_in_plover(Found& f, const std::string& keyword, const std::string& extension) {
  const Fixture fx = partial_batio3();
  const std::string file = calculator_writes(fx, ";" + keyword, extension);
  ASSERT_FALSE(file.empty());
  const std::string here = fs::current_path().string();
  const auto pattern_of = [&](const std::string& opened) {
    const std::string pattern = fs::path(opened).stem().string() + "_plovet.dat";
    const Run p =
        run(plover, {}, "", "command 40002\nfile " + here + "/" + opened + "\ncommand 40009\nanswer OK\nanswer OK\n");
    f.that(p.status == 0, "Plover on " + opened + " ends with status " + std::to_string(p.status));
    f.that(exists(pattern), "Plover calculates no pattern of " + opened + ":\n" + brtl_test::refusal_in(p.transcript));
    return exists(pattern) ? pattern_numbers(pattern) : std::vector<double>{};
  };
  const std::vector<double> of_cif = pattern_of("b.cif"), of_file = pattern_of(file);
  ASSERT_GT(of_cif.size(), 3u);
  f.that(of_file.size() == of_cif.size(), file + "'s pattern holds " + std::to_string(of_file.size()) +
                                              " numbers, the CIF's " + std::to_string(of_cif.size()));
  const double top = *std::max_element(of_cif.begin() + 3, of_cif.end());
  near_numbers(f, of_file, of_cif, [top](double) { return 1e-3 * top; });
}

// A file the calculator writes of a CIF (its scene, b_CIF.QOD, or its job,
// b_CIF.QBF), under the name it gives it, opened in JqxStudio and saved:
// the scene JqxStudio writes (Save As for the scene, Save for the job,
// which writes the .qod beside it) holds the cell, the group and the atoms
// of the CIF, and the calculator's file stays as it was.
// `poly`: the label the scene's POLY line names after the keywords (the
// centre of the connectivity calculation among them), which JqxStudio
// draws and keeps; empty for none.
void calculator_file_in_jqx_studio(Found& f, const std::string& keyword, const std::string& extension,
                                   const std::string& poly = "") {
  const Fixture fx = partial_batio3();
  const std::string file = calculator_writes(fx, ";" + keyword, extension);
  ASSERT_FALSE(file.empty());
  const std::string calculators = text_of(file);
  const std::string here = fs::current_path().string();
  const bool job = extension == ".qbf";
  const std::string scene = job ? fs::path(file).stem().string() + ".qod" : "scene.qod";
  const Run j = run(jqx_studio, {file}, "",
                    job ? "command 40004\nanswer Yes\ncommand 40007\n"
                        : "command 40005\nfile " + here + "/scene.qod\ncommand 40007\n");
  f.that(j.status == 0, "JqxStudio on " + file + " ends with status " + std::to_string(j.status));
  f.that(text_of(file) == calculators, "JqxStudio's save changed " + file);
  ASSERT_TRUE(exists(scene)) << "JqxStudio saved no " << scene << ":\n" << j.transcript;
  Atoms got;
  Cell cell;
  cell.p.fill(std::nan(""));
  std::string group, polyhedron;
  for (const std::string& l : lines_of(text_of(scene))) {
    const std::vector<std::string> w = words_of(l);
    if (w.empty()) continue;
    if (w[0] == "POLY" && w.size() >= 2) polyhedron = w[1];
    if (w[0] == "CELL" && w.size() >= 7)
      for (int k = 0; k < 6; ++k) number(w[static_cast<std::size_t>(k + 1)], cell.p[static_cast<std::size_t>(k)]);
    if (w[0] == "SPACEG" || w[0] == "SPGR") {
      group.clear();
      for (std::size_t k = 1; k < w.size(); ++k) group += (k > 1 ? " " : "") + w[k];
    }
    if (w[0] == "ATOM" && w.size() >= 6) {
      Atom a;
      a.name = w[1];
      a.type = w[2];
      if (!number(w[3], a.x) || !number(w[4], a.y) || !number(w[5], a.z)) a.x = a.y = a.z = std::nan("");
      got.push_back(a);
    }
  }
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (int k = 0; k < 6; ++k)
    f.near(std::string("cell ") + cell_names[k], cell.p[static_cast<std::size_t>(k)],
           fx.cell.p[static_cast<std::size_t>(k)], half_unit(4));
  f.that(group == "P 4 m m", "the scene's group is '" + group + "'");
  if (!poly.empty()) {
    f.that(text_of(file).find("POLY " + poly + " ") != std::string::npos,
           "the calculator's scene names no polyhedron of " + poly + ":\n" + text_of(file));
    f.that(polyhedron == poly, "JqxStudio's scene keeps the polyhedron '" + polyhedron + "', not " + poly);
  }
  f.that(got.size() == fx.atoms.size(), "the scene holds " + std::to_string(got.size()) + " atoms");
  // The scene's atoms in P 1 by the group it names (that of the CIF, told
  // above); a scene holds no occupancy.
  compare_p1(f, in_p1(got, cif_operators(fx.files.at(0).second)), fixture_in_p1(fx), half_unit(4) + half_unit(5), -1);
}

// The points of the calculator's simulated PRF: 2theta and the counts
// as observed (the lines of five numbers, the first with a point).
Points simulated_points(const std::string& prf) {
  Points p;
  for (const std::string& l : lines_of(prf)) {
    const std::vector<double> v = numbers_of(l);
    const std::vector<std::string> w = words_of(l);
    if (v.size() != 5 || w.size() != 5 || w[0].find('.') == std::string::npos) continue;
    p.x.push_back(v[0]);
    p.y.push_back(v[1]);
  }
  return p;
}

// The calculator's simulated pattern (b_pat_x.PRF, Poisson counts as
// observed) opened in Vireo-2006 and exported as XYS: every point and its
// counts, and the sigma of each count (its square root: the PRF holds the
// counts of a simulated measurement, and Vireo-2006 keeps no variance for
// it: the export writes the counting sigma, where it had written 0).
void calculator_prf_in_vireo2006(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string prf = calculator_writes(fx, ";WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT", ".prf");
  ASSERT_FALSE(prf.empty());
  const Points want = simulated_points(text_of(prf));
  ASSERT_GT(want.x.size(), 100u) << prf;
  const Run out = vireo2006_export(prf, "", 40209, "prf.xys");
  f.that(out.status == 0, "Vireo-2006 on " + prf + " ends with status " + std::to_string(out.status));
  ASSERT_TRUE(exists("prf.xys")) << brtl_test::refusal_in(out.transcript);
  std::vector<double> x, y, sigma;
  for (const std::string& l : lines_of(text_of("prf.xys"))) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() != 3 || l.find('!') != std::string::npos) continue;
    x.push_back(v[0]);
    y.push_back(v[1]);
    sigma.push_back(v[2]);
  }
  f.that(x.size() == want.x.size(), std::to_string(x.size()) + " points exported of " + std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t n = f.lines.size();
    f.near("2theta " + std::to_string(k + 1), x[k], want.x[k], half_unit(4));
    f.near("count " + std::to_string(k + 1), y[k], want.y[k], half_unit(2));
    f.near("sigma " + std::to_string(k + 1), sigma[k], std::sqrt(std::max(want.y[k], 1.0)), half_unit(3));
    told += f.lines.size() - n;
  }
}

// Parvel's G(r) file (r, G and its sigma a line after its heading) opened in
// Vireo-2006 by its extension and exported as XYS: every point, G and its
// sigma the file's to six significant digits (single precision kept them);
// Parvel's file unchanged.  (A sigma below 0.001 was read as a variance of
// 1 and exported as a sigma of 1, one below 0.00005 was written 0.0000, and
// G kept 4 decimals: -0.000859 was written -0.0009.)
void parvel_xys_in_vireo2006(Found& f) {
  parvel_on("programs/pdf/tests/data/jobs/rutile_deltas_size.qbf", "rut");
  if (::testing::Test::HasFatalFailure()) return;
  const std::string parvels = text_of("rut.xys");
  const SigmaPoints want = three_columns("rut.xys");
  ASSERT_GT(want.x.size(), 1000u);
  const Run out = vireo2006_export("rut.xys", "", 40209, "gr.xys");
  f.that(out.status == 0, "Vireo-2006 on rut.xys ends with status " + std::to_string(out.status));
  f.that(text_of("rut.xys") == parvels, "Vireo-2006 changed Parvel's rut.xys");
  ASSERT_TRUE(exists("gr.xys")) << brtl_test::refusal_in(out.transcript);
  const SigmaPoints got = three_columns("gr.xys");
  f.that(got.x.size() == want.x.size(),
         std::to_string(got.x.size()) + " points exported of " + std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t n = f.lines.size();
    f.near("r " + std::to_string(k + 1), got.x[k], want.x[k], half_unit(3) + half_unit(4));
    f.near("G " + std::to_string(k + 1), got.y[k], want.y[k],
           half_unit(6) + single(want.y[k]) + 5e-7 * std::fabs(want.y[k]));
    f.near("sigma " + std::to_string(k + 1), got.sigma[k], want.sigma[k], 1e-6 * want.sigma[k]);
    told += f.lines.size() - n;
  }
}

// Quenby's fit of a G(r) (ni_refine.prf: r, G observed, its sigma and G
// calculated a line after its heading) opened in a Vireo and exported:
// every point of the observed G(r) and its sigma (Vireo-2006's XYS; the
// older Vireo's window's XY with the sigmas), on the scale both show G(r) in (G x 1000, "G(r) *
// 1000" on the older one's axis); Quenby's file unchanged.  (Vireo-2006
// exports the square root of 1000 sigma, 7.0711 for 0.05; the older
// Vireo's export held the difference curve at its plot offset, the
// family's last slot holding points, and it read the sigma column and
// dropped it.)
void quenby_fit_in_vireo(Found& f, bool older) {
  brtl_test::write_file("ni_refine.qbf", source_file("programs/pdf/tests/data/refine/ni_refine.qbf"));
  brtl_test::write_file("ni_obs.dat", source_file("programs/pdf/tests/data/refine/ni_obs.dat"));
  const Run q = run(quenby, {"ni_refine"}, "\n");
  ASSERT_EQ(q.status, 0) << q.screen;
  ASSERT_TRUE(exists("ni_refine.prf")) << q.screen;
  const std::string quenbys = text_of("ni_refine.prf");
  SigmaPoints want;
  for (const std::string& l : lines_of(quenbys)) {
    const std::vector<double> v = numbers_of(l);
    if (v.size() != 4 || words_of(l).size() != 4) continue;
    want.x.push_back(v[0]);
    want.y.push_back(1000 * v[1]);
    want.sigma.push_back(1000 * v[2]);
  }
  ASSERT_GT(want.x.size(), 800u);
  SigmaPoints got;
  if (older) {
    // The window's XY export with the sigmas: the observed G(r), the
    // pattern the window shows.  (A command file's FILE takes the family's
    // last slot that holds points, here the difference curve.)
    got = older_vireo_xy_with_sigma(f, "ni_refine.prf", 101);
  } else {
    const Run r = vireo2006_export("ni_refine.prf", "", 40209, "fit.xys");
    f.that(r.status == 0, "Vireo-2006 ends with status " + std::to_string(r.status));
    f.that(exists("fit.xys"), "no fit.xys exported:\n" + brtl_test::refusal_in(r.transcript));
    if (exists("fit.xys")) got = three_columns("fit.xys");
  }
  f.that(text_of("ni_refine.prf") == quenbys, "the Vireo changed Quenby's ni_refine.prf");
  f.that(got.x.size() == want.x.size(),
         std::to_string(got.x.size()) + " points exported of " + std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t n = f.lines.size();
    f.near("r " + std::to_string(k + 1), got.x[k], want.x[k], half_unit(4));
    // G of 6 decimals times 1000, shown with 4 (5 by the older one).
    f.near("1000 G " + std::to_string(k + 1), got.y[k], want.y[k], half_unit(3) + half_unit(4) + single(want.y[k]) * 2);
    if (k < got.sigma.size())
      f.near("1000 sigma " + std::to_string(k + 1), got.sigma[k], want.sigma[k],
             half_unit(3) + half_unit(4) + single(want.sigma[k]) * 2);
    told += f.lines.size() - n;
  }
}

// The calculator's CIF of a structure (b_CIF.CIF: no profile in it) opened
// in a Vireo, its pattern exported: the Vireo says that the file holds no
// profile, before any export, exports nothing, and leaves the file as it
// was.  (Vireo-2006 left a CIF named on its command line unopened without
// a word; its export then said only that no profile is shown.)
void calculator_cif_in_vireo(Found& f, bool older) {
  const Fixture fx = partial_batio3();
  const std::string cif = calculator_writes(fx, ";CREATE_CIF", ".cif");
  ASSERT_FALSE(cif.empty());
  const std::string calculators = text_of(cif);
  Run r;
  if (older) {
    brtl_test::write_file("run.cmd", command_file({"FILE " + cif + " 105", "SAVE_AS_XY"}));
    r = run(vireo, {"run.cmd"}, "", "answer OK\nanswer OK\nanswer OK\n");
  } else {
    r = vireo2006_export(cif, "", 40209, "c.xys");
  }
  const std::string program = older ? "the older Vireo" : "Vireo-2006";
  const std::size_t said = r.transcript.find("No profile data included in the CIF file");
  const std::size_t export_box = r.transcript.find("nothing to export");
  f.that(said != std::string::npos && (export_box == std::string::npos || said < export_box),
         program + " does not say that " + cif + " holds no profile");
  std::vector<std::string> exported;
  for (const auto& e : fs::directory_iterator("."))
    if (const std::string ext = e.path().extension().string(); ext == ".XY" || ext == ".xys")
      exported.push_back(e.path().filename().string());
  f.that(exported.empty(), program + " exports a pattern of " + cif);
  f.that(text_of(cif) == calculators, program + " changed " + cif);
}

// A structure file the calculator writes of a CIF (its CIF or its SHELX
// file, under the name it gives it: b_CIF.CIF, b_CIF.INS) imported into
// Vireo-2006's job of the PDF program (Prepare a QBF file for Parvel,
// 40213, dialog 184: the Import button `import`, the file, Save as
// job.qbf): the job's cell, and its crystal in P 1 by the group it names
// (its occupancies in the PDF program's units, the site's multiplicity
// over the group's, taken as chemical), those of the CIF; the calculator's
// file unchanged.
void calculator_file_in_vireo2006_pdf_job(Found& f, const std::string& keyword, const std::string& extension,
                                          int import) {
  const Fixture fx = partial_batio3();
  const std::string cif = calculator_writes(fx, ";" + keyword, extension);
  ASSERT_FALSE(cif.empty());
  const std::string calculators = text_of(cif);
  const std::string here = fs::current_path().string();
  const Run v = run(vireo2006, {}, "",
                    "answer OK\ncommand 40213\nanswer dialog 184 press " + std::to_string(import) + "\nanswer file " +
                        here + "/" + cif + "\nanswer dialog 184 set 1707=job.qbf set 1700=1 press 1706\ncommand 40005\n");
  f.that(v.status == 0, "Vireo-2006 ends with status " + std::to_string(v.status));
  f.that(text_of(cif) == calculators, "Vireo-2006 changed " + cif);
  ASSERT_TRUE(exists("job.qbf")) << "Vireo-2006 writes no job of " << cif << ":\n" << v.transcript;
  Cell cell;
  cell.p.fill(std::nan(""));
  std::string group;
  Atoms got;
  for (const std::string& l : lines_of(text_of("job.qbf"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.empty()) continue;
    std::string key = w[0];
    for (char& c : key) c = static_cast<char>(std::tolower(c));
    if (key == "cell" && w.size() >= 7)
      for (std::size_t k = 0; k < 6; ++k) number(w[k + 1], cell.p[k]);
    if (key == "spgr") group = std::string(brtl::trim(l.substr(l.find(w[0]) + w[0].size())));
    if (key == "atom" && w.size() >= 8) got.push_back(atom_of_words(w, 1));
  }
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (std::size_t k = 0; k < 6; ++k)
    f.near(std::string("cell ") + cell_names[k], cell.p[k], fx.cell.p[k], half_unit(4));
  BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
  BRTL_Crystallographic_Symmetry::Set_SpaceGroup(group, spg);
  const std::vector<Op> ops = library_operators(spg);
  f.that(spg.Number == 99 && !ops.empty(), "the job's group '" + group + "' is not P 4 m m");
  for (Atom& a : got)
    a.occ *= static_cast<double>(ops.size()) / static_cast<double>(std::max<std::size_t>(1, orbit(a, ops).size()));
  compare_p1(f, in_p1(got, ops), fixture_in_p1(fx), half_unit(5), ops.size() * half_unit(5));
}

// The calculator's simulated pattern (b_pat_x.PRF) read by the older Vireo
// (code 101) and exported by SAVE_AS_XY: every point and its count, the
// calculator's file unchanged.  (The export held the 12 reflection marks
// of the file, at one negative value, instead of its 5,000 points: the
// command file took the family's last slot for its pattern.)  No sigma is
// compared: the PRF holds counts and no sigma column, and the older
// Vireo's result families keep none but the file's own (a CIF profile's
// su, a G(r) profile's sigma), so that its XY export with the sigmas
// writes none of this one.  (Vireo-2006 takes a count's square root.)
void calculator_prf_in_older_vireo(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string prf = calculator_writes(fx, ";WAVE 1.5406;GEN_HKL 2THETA_MIN=10 2THETA_MAX=60 PAT", ".prf");
  ASSERT_FALSE(prf.empty());
  const std::string calculators = text_of(prf);
  const Points want = simulated_points(calculators);
  ASSERT_GT(want.x.size(), 100u) << prf;
  // The window's XY export with "Save esd's": the profile the window
  // shows.  (A command file's FILE takes the family's last slot that holds
  // points, the reflection marks.)
  older_vireo_xy_with_sigma(f, prf, 101, false);
  f.that(text_of(prf) == calculators, "the older Vireo changed " + prf);
  const std::string xy = fs::path(prf).stem().string() + "_" + fs::path(prf).extension().string().substr(1) + ".XY";
  if (!exists(xy)) return;
  const Points got = xy_points(text_of(xy));
  f.that(got.x.size() == want.x.size(),
         std::to_string(got.x.size()) + " points exported of " + std::to_string(want.x.size()));
  std::size_t told = 0;
  for (std::size_t k = 0; k < got.x.size() && k < want.x.size() && told < 5; ++k) {
    const std::size_t n = f.lines.size();
    f.near("2theta " + std::to_string(k + 1), got.x[k], want.x[k], half_unit(4) + 0.5 * got.x_unit[k]);
    f.near("count " + std::to_string(k + 1), got.y[k], want.y[k], half_unit(2) + 0.5 * got.y_unit[k]);
    told += f.lines.size() - n;
  }
}

// A folder of stand-ins for the outside programs a run starts (the
// document opener the older Vireo's editor commands start), each ending at
// once with status 0: the PATH that puts them first.
std::string stand_in_path(const std::vector<std::string>& programs) {
  fs::create_directories("standin");
  for (const std::string& p : programs) {
    brtl_test::write_file("standin/" + p, "#!/bin/sh\nexit 0\n");
    fs::permissions("standin/" + p, fs::perms::owner_all);
  }
  return "PATH=" + (fs::current_path() / "standin").string() + ":/usr/bin:/bin";
}

// The calculator's PCR (b_CIF.PCR) opened with the older Vireo's Edit PCR
// file (904), which reads its cell, wavelength and group, then PCR space
// group info (1004) and the hkl list dialog (1006): the window shows the
// group of the PCR, the one of the CIF it was written from, and the dialog
// its cell, wavelength and group; the calculator's file stays as it was.
// (The PCR's values were kept apart from the program's: the item showed
// nothing, the dialog its own cell and P 1.)
void calculator_pcr_in_older_vireo(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string pcr = calculator_writes(fx, ";CREATE_PCR", ".pcr");
  ASSERT_FALSE(pcr.empty());
  const std::string calculators = text_of(pcr);
  const std::string here = fs::current_path().string();
  const Run v = run(vireo, {}, "",
                    "answer OK\ncommand 904\nanswer file " + here + "/" + pcr +
                        "\ncommand 1004\ncommand 1006\nanswer dialog 29900 press 2\ncommand 16385\nanswer Yes\nanswer "
                        "OK\nanswer OK\n",
                    {stand_in_path({"xdg-open"})});
  f.that(v.status == 0, "the older Vireo ends with status " + std::to_string(v.status));
  f.that(v.transcript.find("chosen=\"" + here + "/" + pcr + "\"") != std::string::npos,
         "the older Vireo does not open " + pcr + ":\n" + v.transcript);
  const std::size_t shown = v.transcript.find("title=\"PCR space group infos:\"");
  f.that(shown != std::string::npos, "PCR space group info shows no group after " + pcr + " was opened");
  f.that(shown != std::string::npos && v.transcript.find("P 4 m m", shown) != std::string::npos,
         "PCR space group info does not show the group P 4 m m of " + pcr);
  std::string dialog;
  for (const std::string& l : lines_of(v.transcript))
    if (l.rfind("dialog 29900 ", 0) == 0) dialog = l;
  f.that(!dialog.empty(), "the hkl list dialog is not shown");
  // The cell of the CIF as the PCR writes it, the PCR's wavelength, group
  // 99 selected.
  for (const char* field : {"4=\"3.99050\"", "6=\"3.99050\"", "8=\"4.04120\"", "10=\"90.000\"", "16=\"1.54060\"",
                            "22=\"99\""})
    f.that(dialog.empty() || dialog.find(field) != std::string::npos,
           std::string("the hkl list dialog does not show ") + field + " of " + pcr + ": " + dialog);
  f.that(text_of(pcr) == calculators, "the older Vireo changed " + pcr);
}

// The calculator's QBF of a CIF (b_CIF.QBF) opened in Orrery (File >
// Open): the status bar shows the cell and the group of the CIF, and the
// calculator's file stays as it was.
void calculator_qbf_in_orrery(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string qbf = calculator_writes(fx, ";CREATE_QBF", ".qbf");
  ASSERT_FALSE(qbf.empty());
  const std::string calculators = text_of(qbf);
  const std::string here = fs::current_path().string();
  const Run o = run(orrery, {here + "/"}, "", "command 40007\nfile " + here + "/" + qbf + "\n");
  f.that(o.status == 0, "Orrery ends with status " + std::to_string(o.status));
  std::string cell_line, group;
  for (const std::string& l : lines_of(o.transcript)) {
    const std::string cell_key = "status window=0 part=2 text=\"", group_key = "status window=0 part=4 text=\"";
    if (l.rfind(cell_key, 0) == 0) cell_line = l.substr(cell_key.size(), l.size() - cell_key.size() - 1);
    if (l.rfind(group_key, 0) == 0) group = l.substr(group_key.size(), l.size() - group_key.size() - 1);
  }
  const std::vector<double> cell = numbers_of(cell_line);
  f.that(cell.size() == 6, "Orrery shows no cell of " + qbf + ":\n" + o.transcript);
  static const char* cell_names[] = {"a", "b", "c", "alpha", "beta", "gamma"};
  for (std::size_t k = 0; k < 6 && k < cell.size(); ++k)
    f.near(std::string("cell ") + cell_names[k], cell[k], fx.cell.p[k], half_unit(4) + (k < 3 ? 0.0 : half_unit(2)));
  f.that(group == "P 4 m m", "Orrery shows the group '" + group + "'");
  f.that(text_of(qbf) == calculators, "Orrery changed " + qbf);
}

// A file the calculator writes of a CIF (its PCR, QBF or CIF, under the
// name it gives it: b_CIF.PCR ...) given to tjqx on its command line, then
// the item that starts a program on the code's file of that kind: the
// code is the file's name, the program (a stand-in) is handed the file as
// it is named, and the calculator's file stays as it was.  (tjqx looked for
// b_CIF.pcr: the code's programs started without the file.)
void calculator_file_in_tjqx(Found& f, const std::string& keyword, const std::string& extension, int command,
                             const std::string& program) {
  const Fixture fx = partial_batio3();
  const std::string file = calculator_writes(fx, ";" + keyword, extension);
  ASSERT_FALSE(file.empty());
  const std::string calculators = text_of(file);
  const std::string here = fs::current_path().string();
  const std::string path = stand_in_path({program, "x-terminal-emulator", "xterm"});
  const Run t = run("programs/tjqx/tjqx", {here + "/" + file}, "",
                    "command " + std::to_string(command) + "\ncommand 40002\n",
                    {path, "ONDREL=" + here + "/standin/"});
  f.that(t.status == 0, "tjqx ends with status " + std::to_string(t.status));
  const std::string code = fs::path(file).stem().string();
  f.that(t.transcript.find("part=4 text=\"" + code + "\"") != std::string::npos,
         "tjqx does not show the code " + code + ":\n" + t.transcript);
  bool handed = false;
  for (const std::string& l : lines_of(t.transcript))
    if (l.rfind("command argv=[", 0) == 0 && l.find(program) != std::string::npos &&
        l.find(", \"" + file + "\"]") != std::string::npos)
      handed = true;
  f.that(handed, "tjqx does not start " + program + " on " + file + ":\n" + t.transcript);
  f.that(text_of(file) == calculators, "tjqx's run changed " + file);
}

// What Fennet's listing says of the reflections it read and the map it
// made of them: the count used, the index ranges and the density's
// extremes, mean and sigma, in the order the listing gives them.
std::vector<double> fennet_summary(const std::string& listing) {
  std::vector<double> v;
  for (const std::string& l : lines_of(listing))
    for (const char* key : {"Reflections used:", "H max =", "H min =", "K max =", "K min =", "L max =", "L min =",
                            "Density Max:", "Density Min:", "Average Den:", "Sigma Den:"})
      if (const std::size_t p = l.find(key); p != std::string::npos) {
        const std::vector<double> n = numbers_of(l.substr(p + std::string(key).size()));
        v.push_back(n.empty() ? std::nan("") : n[0]);
      }
  return v;
}

// Trimmel's merged reflections (thpp.int, of the SHELX file thpp.hkl) as the
// reflection file of a Patterson map made by Fennet, or by Gavotte, which
// runs Fennet on the control file: the map holds every reflection of the
// file, as the same map of those reflections written one a line (h k l,
// intensity, sigma) holds them, and Trimmel's file stays as it was.
void trimmel_reflections_in_fourier(Found& f, bool gavotte) {
  brtl_test::write_file("thpp.hkl", source_file("programs/trimmel/tests/data/thpp.hkl"));
  const std::string cell = "6.9196 14.5749 9.7248 90 90.637 90";
  brtl_test::write_file("thpp.red", " thpp\nINPFILthpp.hkl\nOUTFILthpp\nCELL " + cell +
                                        "\nWAVE 0.71073\nSPGR P 1 21/n 1\nHKL_T 0\n");
  const Run t = run("programs/trimmel/trimmel", {"thpp"}, "\n");
  ASSERT_EQ(t.status, 0) << t.screen;
  ASSERT_TRUE(exists("thpp.int")) << t.screen;
  const std::string merged = text_of("thpp.int");
  // The reflections of the .int file: its lines after the title, format
  // and wavelength lines.
  std::string plain;
  std::size_t n = 0;
  const std::vector<std::string> lines = lines_of(merged);
  for (std::size_t k = 3; k < lines.size(); ++k) {
    const std::vector<std::string> w = words_of(lines[k]);
    if (w.size() < 5) continue;
    plain += w[0] + " " + w[1] + " " + w[2] + " " + w[3] + " " + w[4] + "\n";
    ++n;
  }
  ASSERT_GT(n, 1000u);
  brtl_test::write_file("plain.fou", plain);
  const auto job = [&](const std::string& reflections) {
    return "titl thpp\ncell " + cell + "\nspgr P 1 21/n 1\nfour patt fosq\nform h k l fo sf\nfile fou " + reflections +
           "\nfile bin\nend\n";
  };
  brtl_test::write_file("plain.inp", job("plain.fou"));
  const Run reference = run("programs/fennet/fennet", {"plain"});
  ASSERT_EQ(reference.status, 0) << reference.screen;
  const std::vector<double> want = fennet_summary(text_of("plain.fout"));
  ASSERT_EQ(want.size(), 11u) << text_of("plain.fout");
  f.near("reflections of the file one a line", want[0], static_cast<double>(n), 0);
  brtl_test::write_file("merged.inp", job("thpp.int"));
  const Run r = gavotte ? run("programs/gavotte/gavotte", {"merged.inp"}, "", "command 40024\n",
                              {"PATH=" + exe("bin") + ":/usr/bin:/bin"})
                        : run("programs/fennet/fennet", {"merged"});
  const std::string program = gavotte ? "Gavotte" : "Fennet";
  f.that(r.status == 0, program + " on Trimmel's file ends with status " + std::to_string(r.status) + ":\n" + r.screen);
  f.that(!gavotte || r.transcript.find("argv=[\"fennet\", \"merged.inp\"]") != std::string::npos,
         "Gavotte starts no Fennet:\n" + r.transcript);
  f.that(exists("merged.bin"), program + " writes no map of Trimmel's file");
  const std::vector<double> got = fennet_summary(text_of("merged.fout"));
  static const char* names[] = {"reflections used", "H max", "H min", "K max", "K min", "L max", "L min",
                                "density max", "density min", "average density", "sigma of the density"};
  f.that(got.size() == want.size(), "the listing of Trimmel's file gives " + std::to_string(got.size()) + " values");
  for (std::size_t k = 0; k < got.size() && k < want.size(); ++k) f.near(names[k], got[k], want[k], 0);
  f.that(text_of("thpp.int") == merged, program + "'s run changed Trimmel's thpp.int");
}

// Fennet's README job (and the same job of a group given by a Hall symbol
// with an origin shift, which no table names) run by Fennet, opened with
// Gavotte as `gavotte job.inp`, saved after its map and run again by
// Fennet: the saved job gives the same map, of the same reflections (the
// listing's count, index ranges and density), with the same peaks.
void fennet_job_saved_by_gavotte(Found& f) {
  for (const char* symbol : {"F m -3 m", "-P 2ybc (0 0 3)"}) {
    std::string job = source_file("programs/fennet/tests/data/nacl_fobs.inp");
    job.replace(job.find("spgr F m -3 m"), 13, std::string("spgr ") + symbol);
    brtl_test::write_file("map.inp", job);
    brtl_test::write_file("nacl.fou", source_file("programs/fennet/tests/data/nacl.fou"));
    const Run first = run("programs/fennet/fennet", {"map"});
    f.that(first.status == 0, std::string("Fennet on the job of ") + symbol + ":\n" + first.screen);
    const std::string listing = text_of("map.fout"), peaks = text_of("map.pks");
    const Run g = run("programs/gavotte/gavotte", {"map.inp"}, "",
                      "close 0\ncommand 40027\nanswer file " + (fs::current_path() / "saved.inp").string() + "\n",
                      {"PATH=" + exe("bin") + ":/usr/bin:/bin"});
    f.that(g.status == 0 && exists("saved.inp"), std::string("Gavotte saves no job of ") + symbol + ":\n" + g.transcript);
    const Run again = run("programs/fennet/fennet", {"saved"});
    f.that(again.status == 0, std::string("Fennet on Gavotte's job of ") + symbol + ":\n" + again.screen + text_of("saved.inp"));
    const std::vector<double> want = fennet_summary(listing), got = fennet_summary(text_of("saved.fout"));
    f.that(want.size() == 11u && got == want, std::string("the map of Gavotte's job of ") + symbol +
                                                  " is not the first map (reflections used, index ranges, density)");
    const auto peak_lines = [](const std::string& text) {
      std::string out;
      for (const std::string& l : lines_of(text))
        if (l.find("Pk_") != std::string::npos) out += l + "\n";
      return out;
    };
    f.that(!peak_lines(peaks).empty() && peak_lines(text_of("saved.pks")) == peak_lines(peaks),
           std::string("the peaks of Gavotte's job of ") + symbol + " are not the first map's:\n" + text_of("saved.pks"));
  }
}

// ---------------------------------------------------------------------------
// Every atom and its label through every form: a crystal of more atoms than
// a form's rows or a panel show (paracetamol in P 1, 104 atoms as a P 1 file
// of it holds them, and 208 in a cell twice as long), and one of labels as
// real files write them (primed twins, parentheses, an underscore, a digit
// first, two labels one to SHELX, a repeated label, two of nine and eight
// characters that share their first eight), through the calculator's typed
// keywords, its writers, Plover's form and Save and Vireo-2006's PDF job,
// read back by the suite's readers and by iotbx and gemmi where they read
// the format: every atom kept, each label kept or renamed as its format's
// rule says.

// A value of a CIF loop without its deviation.
double cif_value(std::string w) {
  w = w.substr(0, w.find('('));
  double v = std::nan("");
  number(w, v);
  return v;
}

// A CIF of the crystal in P 1 (its atoms isotropic).
std::string p1_cif(const Cell& cell, const Atoms& atoms) {
  std::ostringstream s;
  s.precision(10);
  s << "data_p1\n_cell_length_a " << cell.p[0] << "\n_cell_length_b " << cell.p[1] << "\n_cell_length_c " << cell.p[2]
    << "\n_cell_angle_alpha " << cell.p[3] << "\n_cell_angle_beta " << cell.p[4] << "\n_cell_angle_gamma " << cell.p[5]
    << "\n_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nloop_\n_atom_site_label\n"
       "_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
       "_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n";
  for (const Atom& a : atoms)
    s << a.name << " " << a.type << " " << a.x << " " << a.y << " " << a.z << " " << a.u << " " << a.occ << "\n";
  return s.str();
}

const Cell paracetamol_cell{{7.630, 17.209, 7.3710, 90, 115.52, 90}};

// The 26 atoms of the paracetamol CIF as it writes them.
Atoms paracetamol_atoms(const std::string& cif) {
  Atoms atoms;
  bool in_loop = false;
  for (const std::string& l : lines_of(cif)) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() == 1 && w[0] == "_atom_site_attached_hydrogens") {
      in_loop = true;
      continue;
    }
    if (!in_loop) continue;
    if (w.size() != 10) break;
    atoms.push_back(iso(w[0], w[1], cif_value(w[2]), cif_value(w[3]), cif_value(w[4]), cif_value(w[5]), cif_value(w[6])));
  }
  return atoms;
}

// Paracetamol in P 1 (104 atoms, each named by its type and its number
// from 0, as a P 1 file of it names them), `copies` cells along a.
Fixture paracetamol_p1(int copies) {
  const std::string cif = source_file("library/formats/tests/data/cod_paracetamol.cif");
  const Atoms p1 = in_p1(paracetamol_atoms(cif), cif_operators(cif));
  Fixture fx{"paracetamol_p1", {}, "READ_CIF p1.cif", {}, paracetamol_cell};
  fx.cell.p[0] *= copies;
  for (int c = 0; c < copies; ++c)
    for (Atom a : p1) {
      a.x = (a.x + c) / copies;
      a.name = a.type + std::to_string(fx.atoms.size());
      fx.atoms.push_back(a);
    }
  fx.files = {{"p1.cif", p1_cif(fx.cell, fx.atoms)}};
  return fx;
}

// Labels as real files write them, in a P 1 cell of 10 x 11 x 12 A: C13'
// and C14' 1.5288 A apart beside their unprimed twins 1.5 A apart, C1' and
// C2' 1.1 A apart with no twin, Ab123456 and Ab1234567 1 A apart.
Fixture real_labels() {
  Fixture fx{"real_labels", {}, "READ_CIF labels.cif", {}, {{10, 11, 12, 90, 90, 90}}};
  const struct {
    const char *label, *type;
    double x, y, z;
  } rows[] = {{"C13", "C", 0.10, 0.10, 0.10},      {"C14", "C", 0.25, 0.10, 0.10},     {"C13'", "C", 0.10, 0.50, 0.50},
              {"C14'", "C", 0.10, 0.50, 0.6274},  {"C1'", "C", 0.60, 0.10, 0.10},     {"C2'", "C", 0.60, 0.20, 0.10},
              {"O1'", "O", 0.30, 0.30, 0.30},     {"O(1)", "O", 0.35, 0.70, 0.30},    {"C12A", "C", 0.40, 0.30, 0.70},
              {"H1_a", "H", 0.45, 0.80, 0.20},    {"1O", "O", 0.50, 0.30, 0.90},      {"O1a", "O", 0.55, 0.60, 0.40},
              {"O1A", "O", 0.70, 0.40, 0.60},     {"NA1", "Na", 0.75, 0.75, 0.25},    {"NA1", "Na", 0.25, 0.25, 0.75},
              {"Ab123456", "O", 0.80, 0.90, 0.80}, {"Ab1234567", "O", 0.90, 0.90, 0.80}};
  for (const auto& r : rows) fx.atoms.push_back(iso(r.label, r.type, r.x, r.y, r.z, 0.02, 1));
  fx.files = {{"labels.cif", p1_cif(fx.cell, fx.atoms)}};
  return fx;
}

// The sites an oracle script of tools/ prints ("site label type x y z
// occ"; `option`, a first argument for it): nullopt where its module is not
// installed (status 2).
std::optional<Atoms> oracle_sites(const std::string& script, const std::string& file, const std::string& option = "") {
  const std::string out = "oracle_" + fs::path(file).filename().string() + ".txt";
  brtl_test::write_file("oracle.in", "");
  std::vector<std::string> argv = {"/usr/bin/python3", std::string(BRTL_SOURCE_ROOT) + "/tools/" + script};
  if (!option.empty()) argv.push_back(option);
  argv.push_back(file);
  const int status = brtl_test::spawn_and_wait(argv, "oracle.in", out);
  if (status == 2) return std::nullopt;
  Atoms atoms;
  if (status != 0) return atoms;
  for (const std::string& l : lines_of(text_of(out))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() < 7 || w[0] != "site") continue;
    atoms.push_back(atom_of_words({w[0], w[1], w[2], w[3], w[4], w[5], "0", w[6]}, 1));
  }
  return atoms;
}

// The atom of `got` at the place of `w` (same type, any case), or null.
const Atom* at_place(const Atoms& got, const Atom& w, double dx) {
  for (const Atom& a : got) {
    std::string p = a.type, q = w.type;
    for (char& c : p) c = static_cast<char>(std::toupper(c));
    for (char& c : q) c = static_cast<char>(std::toupper(c));
    if (p.rfind(q, 0) == 0 && cell_distance(a.x, w.x) <= dx && cell_distance(a.y, w.y) <= dx &&
        cell_distance(a.z, w.z) <= dx)
      return &a;
  }
  return nullptr;
}

// A format's rule on labels: kept as they are (CIF, PCR, QBF: a repeated
// one too), or SHELX names (a letter, then letters, digits or "'", four at
// most; one an atom, case aside), the input's label where it is one that
// no other atom holds, any other told on the screen as "label -> name".
enum class LabelRule { kept, kept_any_case, shelx };

bool shelx_name(const std::string& n) {
  if (n.empty() || n.size() > 4 || !std::isalpha(static_cast<unsigned char>(n[0]))) return false;
  return std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '\''; });
}

std::string upper_text(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every atom of `want` read back at its place in `got` (as many atoms),
// under the label its format's rule gives it; `screen` the writer's, where
// a rename is told.
void every_atom_and_label(Found& f, const std::string& reader, const Atoms& got, const Atoms& want, double dx,
                          LabelRule rule, const std::string& screen = "") {
  f.that(got.size() == want.size(), reader + " reads " + std::to_string(got.size()) + " atoms, written from " +
                                        std::to_string(want.size()));
  std::map<std::string, int> held, names;
  for (const Atom& w : want) ++held[upper_text(w.name)];
  for (const Atom& g : got) ++names[upper_text(g.name)];
  std::size_t told = 0;
  for (const Atom& w : want) {
    const Atom* g = at_place(got, w, dx);
    if (!g) {
      if (told++ < 5) f.that(false, reader + ": no atom at the place of " + w.name);
      continue;
    }
    if (rule != LabelRule::shelx) {
      f.that(rule == LabelRule::kept ? g->name == w.name : upper_text(g->name) == upper_text(w.name),
             reader + ": " + w.name + " is read back as " + g->name);
      continue;
    }
    f.that(shelx_name(g->name) && names[upper_text(g->name)] == 1,
           reader + ": " + w.name + " is written as " + g->name + ", no SHELX name of one atom");
    const bool keeps = shelx_name(w.name) && held[upper_text(w.name)] == 1;
    // (iotbx gives a name in capitals.)
    if (keeps)
      f.that(upper_text(g->name) == upper_text(w.name),
             reader + ": " + w.name + ", a SHELX name of its own, is written as " + g->name);
    else
      f.that(upper_text(screen).find(upper_text(w.name + " -> " + g->name)) != std::string::npos,
             reader + ": the rename of " + w.name + " to " + g->name + " is not told");
  }
}

// The atoms LIST_ATOMS gives of a structure file read by `keyword`.
Atoms listed_after(Found& f, const std::string& keyword, const std::string& file) {
  const Run r = run(tessor, {";" + keyword + " " + file + ";LIST_ATOMS;"});
  f.that(r.status == 0 && r.screen.find("the file is not read") == std::string::npos,
         keyword + " " + file + " ends with status " + std::to_string(r.status) + ":\n" + brtl_test::refusal_in(r.screen));
  return listed_atoms(r.screen);
}

// The library's PCR phase reader on a file: its atoms (in the file's
// group, P 1 here) with their labels.
Atoms library_pcr_atoms(const std::string& pcr) {
  namespace io = BRTL_IO_Formats;
  const BRTL_Atom_TypeDef::ATOM_LIST_TYPE list = library_pcr(pcr).list;
  Atoms got;
  if (io::err_form) return got;
  for (int k = 0; k < list.Atom_Count && k < static_cast<int>(list.Atoms.size()); ++k) {
    const BRTL_Atom_TypeDef::ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(k)];
    got.push_back(iso(a.Label.tstr(), a.Chem_Symbol.tstr(), a.Coords[0], a.Coords[1], a.Coords[2], 0, a.Occ));
  }
  return got;
}

// A writer of the calculator on the fixture, read back by the suite's
// reader and the oracle of its format.
void writer_keeps_every_atom(Found& f, const Fixture& fx, const std::string& keyword) {
  place(fx);
  const std::vector<std::string> before = folder_names();
  const Run wrote = run(tessor, {";" + fx.read + ";" + keyword + ";"});
  f.that(wrote.status == 0, keyword + " ends with status " + std::to_string(wrote.status));
  const std::string extension = keyword == "CREATE_INS" ? ".ins" : keyword == "CREATE_PCR" ? ".pcr"
                                : keyword == "CREATE_QBF"   ? ".qbf"
                                                            : ".cif";
  const std::string file = written(extension, before);
  ASSERT_FALSE(file.empty()) << keyword << " wrote no file:\n" << wrote.screen;
  const double dx = half_unit(5) + 1e-6;
  if (keyword == "CREATE_INS") {
    every_atom_and_label(f, "READ_INS", listed_after(f, "READ_INS", file), fx.atoms, 2 * dx, LabelRule::shelx,
                         wrote.screen);
    if (const auto sites = oracle_sites("cctbx_shelx_structure.py", file))
      every_atom_and_label(f, "iotbx", *sites, fx.atoms, 2 * dx, LabelRule::shelx, wrote.screen);
  } else if (keyword == "CREATE_PCR") {
    every_atom_and_label(f, "the library's PCR reader", library_pcr_atoms(file), fx.atoms, dx, LabelRule::kept);
    every_atom_and_label(f, "READ_PCR", listed_after(f, "READ_PCR", file), fx.atoms, 2 * dx, LabelRule::kept);
  } else if (keyword == "CREATE_QBF") {
    // The file's ATOM lines hold each label as written; the calculator
    // reads a keyword file in capitals.
    Atoms in_file;
    for (const std::string& l : lines_of(text_of(file))) {
      const std::vector<std::string> w = words_of(l);
      if (w.size() >= 8 && w[0] == "ATOM") in_file.push_back(atom_of_words(w, 1));
    }
    every_atom_and_label(f, "the calculator's QBF", in_file, fx.atoms, dx, LabelRule::kept);
    brtl_test::write_file("again.qbf", text_of(file) + "\nLIST_ATOMS\n");
    const Run back = run(tessor, {"again.qbf"});
    f.that(back.status == 0, "the calculator on its QBF ends with status " + std::to_string(back.status));
    every_atom_and_label(f, "the calculator on its QBF", listed_atoms(back.screen), fx.atoms, 2 * dx,
                         LabelRule::kept_any_case);
  } else {
    every_atom_and_label(f, "READ_CIF", listed_after(f, "READ_CIF", file), fx.atoms, 2 * dx, LabelRule::kept);
    if (const auto sites = oracle_sites("gemmi_small_structure.py", file))
      every_atom_and_label(f, "gemmi", *sites, fx.atoms, dx, LabelRule::kept);
  }
}

// The distance a DIST line lists between two labels ("d(C13'  - C14'  )
// = 1.52880 A"): nan where none.
double listed_distance(const std::string& screen, const std::string& a, const std::string& b) {
  for (const std::string& l : lines_of(screen)) {
    const std::size_t p = l.find("d(");
    if (p == std::string::npos || l.find(" = ", p) == std::string::npos) continue;
    const std::vector<std::string> w = words_of(l.substr(p + 2, l.find(')', p) - p - 2));
    if (w.size() == 3 && upper_text(w[0]) == upper_text(a) && upper_text(w[2]) == upper_text(b)) {
      const std::vector<double> v = numbers_of(l.substr(l.find(" = ", p) + 3));
      if (!v.empty()) return v[0];
    }
  }
  return std::nan("");
}

// The calculator's typed keywords on labels as real files write them: a
// primed label names its own atom (DIST, SITE_INFO, CONN), two labels that
// share their first eight characters are two atoms, a label two atoms hold
// is refused with its reason, and LIST_ATOMS shows every label whole.
void labels_in_typed_keywords(Found& f) {
  const Fixture fx = real_labels();
  place(fx);
  const auto typed = [&](const std::string& keywords) {
    const Run r = run(tessor, {";" + fx.read + ";" + keywords + ";"});
    f.that(r.status == 0, keywords + " ends with status " + std::to_string(r.status));
    return r.screen;
  };
  const struct {
    const char *a, *b;
    double d;
  } pairs[] = {{"C13'", "C14'", 0.1274 * 12}, {"C13", "C14", 1.5}, {"C1'", "C2'", 1.1}, {"Ab123456", "Ab1234567", 1.0}};
  for (const auto& p : pairs) {
    const std::string screen = typed(std::string("DIST ") + p.a + " " + p.b);
    f.near(std::string("DIST ") + p.a + " " + p.b, listed_distance(screen, p.a, p.b), p.d, half_unit(5) + 1e-5);
  }
  const std::string repeated = typed("DIST NA1 O1A");
  f.that(repeated.find("NA1 is the label of 2 atoms") != std::string::npos,
         "DIST of a label two atoms hold is not refused with its reason:\n" + brtl_test::refusal_in(repeated));
  f.that(std::isnan(listed_distance(repeated, "NA1", "O1A")), "DIST gives a distance of a label two atoms hold");
  // SITE_INFO names the primed atom; CONN lists its bond to its twin's
  // neighbour as the primed one's.
  const std::string site = typed("SITE_INFO C13'");
  f.that(site.find("Wrong") == std::string::npos && site.find("C13'") != std::string::npos,
         "SITE_INFO C13' does not answer for C13':\n" + site.substr(site.find("SITE_INFO")));
  const std::string conn = typed("CONN C13' 2.0");
  f.that(conn.find("to atom:  C13' ") != std::string::npos && conn.find("( C13' )-( C14' ): 1.5288") != std::string::npos,
         "CONN C13' does not list C14' at 1.5288 A:\n" + brtl_test::refusal_in(conn));
  f.that(conn.find("( C13 )-") == std::string::npos, "CONN C13' lists the bonds of C13");
  // LIST_ATOMS: every label whole, one a line.
  const Atoms listed = listed_atoms(typed("LIST_ATOMS"));
  every_atom_and_label(f, "LIST_ATOMS", listed, fx.atoms, half_unit(5) + 1e-6, LabelRule::kept);
}

// The job Plover saves (Save As) of a structure file it opened, and the
// pattern it calculates: every atom in both, each label whole.
void plover_keeps_every_atom(Found& f, const Fixture& fx, bool pattern) {
  place(fx);
  const std::string file = fx.files.at(0).first;
  const std::string code = fs::path(file).stem().string();
  const std::vector<double> got = plover_open_save_calculate(file, "saved.qbf", code + "_plovet.dat", f);
  Atoms saved;
  for (const std::string& l : lines_of(text_of("saved.qbf"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() == 8 && w[0] == "Atom") saved.push_back(atom_of_words(w, 1));
    else f.that(w.empty() || upper_text(w[0]) != "ATOM", "an Atom line of the saved job does not read: " + l);
  }
  // The job's occupancies are site-weighted: a full site of P 1 is 1.
  every_atom_and_label(f, "Plover's saved job", saved, fx.atoms, half_unit(4), LabelRule::kept);
  if (!pattern) return;
  // The pattern of the crystal in its own group (26 atoms, P 1 21/c 1).
  brtl_test::write_file("para.cif", source_file("library/formats/tests/data/cod_paracetamol.cif"));
  const std::vector<double> want = plover_open_save_calculate("para.cif", "para_saved.qbf", "para_plovet.dat", f);
  ASSERT_GT(want.size(), 3u);
  f.that(got.size() == want.size(), "the P 1 pattern holds " + std::to_string(got.size()) + " numbers, the CIF's " +
                                        std::to_string(want.size()));
  const double top = *std::max_element(want.begin() + 3, want.end());
  near_numbers(f, got, want, [top](double) { return 2e-3 * top; });
}

// Vireo-2006's PDF job of a structure file imported (the CIF import
// button, Save QBF): every atom of the file in the job, each label kept;
// an atoms panel that cannot show them all says how many it shows (of
// the 208 atoms, 121 fit in its 8000 characters), and an edit of it is
// refused with that reason, no job written.
void vireo2006_pdf_job_keeps_every_atom(Found& f, const Fixture& fx, int shown = 0, bool edit = false) {
  place(fx);
  const std::string file = fx.files.at(0).first;
  const std::string here = fs::current_path().string();
  const std::string save = edit ? "answer dialog 184 set 1687=\"Atom O1 O 0.1 0.2 0.3 1.0 1.0\" press 1706\nanswer "
                                  "OK\nanswer dialog 184 press 2\n"
                                : "answer dialog 184 set 1707=job.qbf set 1700=1 press 1706\n";
  const Run v = run(vireo2006, {}, "",
                    "answer OK\ncommand 40213\nanswer dialog 184 press 1452\nanswer file " + here + "/" + file + "\n" +
                        save + "command 40005\n");
  f.that(v.status == 0, "Vireo-2006 ends with status " + std::to_string(v.status));
  if (shown > 0 && !edit) {
    const std::string note = "1687=\"! " + std::to_string(shown) + " of the " + std::to_string(fx.atoms.size()) +
                             " atoms read are shown";
    f.that(v.transcript.find(note) != std::string::npos, "the atoms panel does not say that it shows " +
                                                             std::to_string(shown) + " of the atoms:\n" + v.transcript);
  }
  if (edit) {
    f.that(v.transcript.find("The atoms panel shows " + std::to_string(shown) + " of the " +
                             std::to_string(fx.atoms.size()) + " atoms read: an edit of it would make a job of the") !=
               std::string::npos,
           "the edit of a panel that shows some of the atoms is not refused with its reason:\n" + v.transcript);
    f.that(!exists("job.qbf") && !exists("PDF_QBF_File.qbf"), "Vireo-2006 writes a job of the atoms shown");
    return;
  }
  ASSERT_TRUE(exists("job.qbf")) << "Vireo-2006 writes no job of " << file << ":\n" << v.transcript;
  Atoms got;
  for (const std::string& l : lines_of(text_of("job.qbf"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() >= 8 && upper_text(w[0]) == "ATOM") got.push_back(atom_of_words(w, 1));
  }
  every_atom_and_label(f, "Vireo-2006's PDF job", got, fx.atoms, half_unit(5) + 1e-6, LabelRule::kept);
}

std::vector<Row> every_atom_rows() {
  std::vector<Row> rows = {
      {"labels_typed_keywords", 0, labels_in_typed_keywords},
      {"paracetamol_p1_plover", 0, [](Found& f) { plover_keeps_every_atom(f, paracetamol_p1(1), true); }},
      {"labels_plover", 0, [](Found& f) { plover_keeps_every_atom(f, real_labels(), false); }},
      {"paracetamol_p1_twice_vireo2006_pdf_job", 0,
       [](Found& f) { vireo2006_pdf_job_keeps_every_atom(f, paracetamol_p1(2), 121); }},
      {"paracetamol_p1_twice_vireo2006_pdf_panel_edited", 0,
       [](Found& f) { vireo2006_pdf_job_keeps_every_atom(f, paracetamol_p1(2), 121, true); }},
      {"labels_vireo2006_pdf_job", 0, [](Found& f) { vireo2006_pdf_job_keeps_every_atom(f, real_labels()); }},
  };
  static const char* const ids[][2] = {{"paracetamol_p1_ins", "labels_ins"}, {"paracetamol_p1_pcr", "labels_pcr"},
                                       {"paracetamol_p1_qbf", "labels_qbf"}, {"paracetamol_p1_cif", "labels_cif"}};
  static const char* const keywords[] = {"CREATE_INS", "CREATE_PCR", "CREATE_QBF", "CREATE_CIF"};
  for (int k = 0; k < 4; ++k) {
    const std::string keyword = keywords[k];
    rows.push_back({ids[k][0], 0, [keyword](Found& f) { writer_keeps_every_atom(f, paracetamol_p1(1), keyword); }});
    rows.push_back({ids[k][1], 0, [keyword](Found& f) { writer_keeps_every_atom(f, real_labels(), keyword); }});
  }
  return rows;
}

// ---------------------------------------------------------------------------
// SHELX files as a refinement writes them: free variables on one, two and
// three FVAR lines and on one line continued by "=", at the readers' bounds
// (the library's 15, the calculator's 10) and one past them, occupancies
// and displacements of every coding (fixed, tied, negative, riding, a free
// variable not defined), read by the library's reader, the calculator's
// READ_INS and Vireo-2006's PDF job (Import SHELX, Save QBF), against
// iotbx's reading of the same files (tools/make_shelx_free_variable_fixtures.py)
// or the refusal with its line and bound.

const std::string free_variable_data = "programs/across/tests/data/free_variables/";

// What iotbx takes from a file of the folder: each site's occupancy and U
// (Uiso, or the six U_ij: 11 22 33 12 13 23).
Atoms iotbx_sites(const std::string& file) {
  Atoms atoms;
  bool in = false;
  for (const std::string& l : lines_of(source_file(free_variable_data + "iotbx.txt"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() == 2 && w[0] == "file") {
      in = w[1] == file;
      continue;
    }
    if (!in || w.size() < 4 || w[0] != "site") continue;
    Atom a;
    a.name = w[1];
    number(w[2], a.occ);
    if (w.size() == 9) {
      a.aniso = true;
      std::array<double, 6> u{};
      for (std::size_t k = 0; k < 6; ++k) number(w[3 + k], u[k]);
      a.uij = {u[0], u[1], u[2], u[5], u[4], u[3]};  // as the listing: 11 22 33 23 13 12
      a.u = (u[0] + u[1] + u[2]) / 3.0;
    } else {
      number(w[3], a.u);
    }
    atoms.push_back(a);
  }
  return atoms;
}

// The line of a file whose first word is `label`.
int line_of_label(const std::string& text, const std::string& label) {
  int n = 0;
  for (const std::string& l : lines_of(text)) {
    ++n;
    const std::vector<std::string> w = words_of(l);
    if (!w.empty() && w[0] == label) return n;
  }
  return 0;
}

// The atoms read against iotbx's: every site, its occupancy and U (the U_ij
// where both give them) within `allowed`.
void near_iotbx(Found& f, const std::string& reader, const Atoms& got, const Atoms& want, double allowed_occ,
                double allowed_u) {
  f.that(got.size() == want.size(),
         reader + " reads " + std::to_string(got.size()) + " atoms, iotbx " + std::to_string(want.size()));
  for (const Atom& w : want) {
    const auto g = std::find_if(got.begin(), got.end(), [&](const Atom& a) { return upper_text(a.name) == upper_text(w.name); });
    if (g == got.end()) {
      f.that(false, reader + ": no atom " + w.name);
      continue;
    }
    f.near(reader + ": occupancy of " + w.name, g->occ, w.occ, allowed_occ);
    f.near(reader + ": U of " + w.name, g->u, w.u, allowed_u);
    if (w.aniso && g->aniso)
      for (std::size_t k = 0; k < 6; ++k)
        f.near(reader + ": U_ij " + std::to_string(k + 1) + " of " + w.name, g->uij[k], w.uij[k], allowed_u);
  }
}

// A SHELX file of free variables through one reader: "library" (its
// Read_Structure_File), "calculator" (READ_INS, LIST_ATOMS, WRITE_ADP) or
// "vireo2006" (its PDF job: Import SHELX, Save QBF); `refusal` empty for a
// file the reader reads (then iotbx's values), else the words of its
// refusal after "line N, atom LABEL: ", `label` the atom refused.
void free_variables_read(Found& f, const std::string& file, const std::string& reader, const std::string& label,
                         const std::string& refusal) {
  const std::string text = file == "sixteen_species.res"
                               ? with_replaced(with_replaced(source_file(free_variable_data + "ten.res"),
                                                             "SFAC C O H\nUNIT 8 2 1",
                                                             "SFAC C O H N F Na Mg Al Si P S Cl K Ca Ti Fe\n"
                                                             "UNIT 8 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1"),
                                               "C7 1 ", "C7 16 ")
                               : source_file(free_variable_data + file);
  brtl_test::write_file(file, text);
  const std::string told = refusal.empty() || label.empty()
                               ? refusal
                               : "line " + std::to_string(line_of_label(text, label)) + ", atom " + label + ": " + refusal;
  Atoms got;
  std::string said;
  bool read = false;
  if (reader == "library") {
    namespace io = BRTL_IO_Formats;
    io::init_err_form();
    BRTL_Crystal_Metrics::CRYSTAL_CELL_TYPE cell;
    BRTL_Crystallographic_Symmetry::SPACE_GROUP_TYPE spg;
    BRTL_Atom_TypeDef::ATOM_LIST_TYPE list;
    io::Read_Structure_File(file, cell, spg, list, "SHX");
    said = io::err_form ? io::err_form_mess.tstr() : std::string();
    read = !io::err_form;
    io::init_err_form();
    for (int k = 0; read && k < list.Atom_Count && k < static_cast<int>(list.Atoms.size()); ++k) {
      const BRTL_Atom_TypeDef::ATOM_TYPE& a = list.Atoms[static_cast<std::size_t>(k)];
      Atom b = iso(a.Label.tstr(), a.Chem_Symbol.tstr(), a.Coords[0], a.Coords[1], a.Coords[2], a.Uequiv, a.Occ);
      got.push_back(b);
    }
  } else if (reader == "calculator") {
    const Run r = run(tessor, {";READ_INS " + file + ";LIST_ATOMS;WRITE_ADP;"});
    said = r.screen;
    read = r.screen.find("the file is not read") == std::string::npos && r.screen.find("not read !!") == std::string::npos;
    if (read) got = listed_atoms(r.screen);
  } else {
    const std::string here = fs::current_path().string();
    const std::string after = refusal.empty() ? "answer dialog 184 set 1707=job.qbf set 1700=1 press 1706\n"
                                              : "answer OK\nanswer dialog 184 press 2\n";
    const Run v = run(vireo2006, {}, "",
                      "answer OK\ncommand 40213\nanswer dialog 184 press 1686\nanswer file " + here + "/" + file + "\n" +
                          after + "command 40005\n");
    f.that(v.status == 0, "Vireo-2006 ends with status " + std::to_string(v.status));
    said = v.transcript;
    read = exists("job.qbf");
    for (const std::string& l : lines_of(read ? text_of("job.qbf") : "")) {
      const std::vector<std::string> w = words_of(l);
      if (w.size() >= 8 && upper_text(w[0]) == "ATOM") got.push_back(atom_of_words(w, 1));
      // An anisotropic atom's U_ij line: its Ueq (an orthogonal cell).
      if (w.size() >= 7 && upper_text(w[0]) == "U_IJ" && !got.empty()) {
        const std::vector<double> u = numbers_of(l, 1);
        if (u.size() >= 3) got.back().u = (u[0] + u[1] + u[2]) / 3.0;
      }
    }
  }
  if (!refusal.empty()) {
    f.that(!read, reader + " reads " + file + ", which it refuses with: " + told);
    f.that(said.find(told) != std::string::npos, reader + " does not refuse " + file + " with \"" + told + "\":\n" +
                                                     brtl_test::refusal_in(said) + said.substr(0, 0));
    return;
  }
  f.that(read, reader + " does not read " + file + ":\n" + brtl_test::refusal_in(said));
  // Vireo-2006's job holds B (5 decimals) and the site's occupancy.
  const double allowed_u = reader == "vireo2006" ? half_unit(5) / eight_pi2 + 2e-6 : half_unit(5) + 2e-6;
  near_iotbx(f, reader, got, iotbx_sites(file), half_unit(4) + 2e-6, allowed_u);
}

std::vector<Row> free_variable_rows() {
  struct Case {
    const char* file;
    const char* label;          // the atom a refusal names
    const char* library;        // the library's refusal ("": iotbx's values)
    const char* calculator;     // the calculator's
  };
  const std::string past_ten =
      "the occupancy 111 refers to free variable 11, past the 10 free variables this reader keeps (the file defines 11)";
  static const Case cases[] = {
      {"two_lines.res", "C6", "", nullptr},
      {"three_lines.res", "C6", "", nullptr},
      {"continued.res", "C6", "", nullptr},
      {"one_line.res", "C6", "", nullptr},
      {"ten.res", "", "", ""},
      {"twelve_unused.res", "", "", ""},
      {"fifteen.res", "C2", "",
       "the occupancy 151 refers to free variable 15, past the 10 free variables this reader keeps (the file defines 15)"},
      {"sixteen.res", "C2",
       "the occupancy 161 refers to free variable 16, past the 15 free variables this reader keeps (the file defines 16)",
       "the occupancy 161 refers to free variable 16, past the 10 free variables this reader keeps (the file defines 16)"},
      {"not_defined.res", "C2", "the occupancy 41 refers to free variable 4, which the file does not define (3 free variables)",
       "the occupancy 41 refers to free variable 4, which the file does not define (3 free variables)"},
      {"u_not_defined.res", "C2",
       "the displacement 40.5 refers to free variable 4, which the file does not define (3 free variables)",
       "the displacement 40.5 refers to free variable 4, which the file does not define (3 free variables)"},
  };
  std::vector<Row> rows;
  for (const Case& c : cases) {
    const std::string stem = fs::path(c.file).stem().string();
    const std::string file = c.file, label = c.label, library = c.library;
    const std::string calculator = c.calculator ? std::string(c.calculator) : past_ten;
    static std::deque<std::string> ids;  // (the rows keep pointers to them)
    for (const char* reader : {"library", "calculator", "vireo2006"}) {
      ids.push_back("free_variables_" + stem + "_" + reader);
      const std::string r = reader;
      const std::string refusal = r == "calculator" ? calculator : library;
      rows.push_back({ids.back().c_str(), 0, [=](Found& f) { free_variables_read(f, file, r, label, refusal); }});
    }
  }
  // The calculator's words at its bound of SFAC species: the count the
  // file holds and the bound.
  rows.push_back({"free_variables_sixteen_species_calculator", 0, [](Found& f) {
                    free_variables_read(f, "sixteen_species.res", "calculator", "",
                                        "atom C7 has the scattering-factor number 16; the SFAC lines hold 16 species, of "
                                        "which 15 are read");
                  }});
  return rows;
}

// Values saved with their digits.  A k-vector of 1/3 in gcorvane's job:
// its KVEC line's three 8-column fields (columns 6-13, 14-21 and 22-29, as
// the outside corvane reads them) hold the most decimals they can, so that
// 1/3 reads back to the last one written (0.3333 was another vector).
void gcorvane_kvec_of_a_third(Found& f) {
  const std::string here = fs::current_path().string();
  fs::create_directories("ondrel/Databases");
  brtl_test::write_file("ondrel/Databases/PIR_data.txt", source_file("programs/gcorvane/tests/data/PIR_data.txt"));
  brtl_test::write_file("third.smb", "TITLE third\nSPGR  P 21/c\nKVEC 0.3333333 -0.3333333 0.0 Y\nBASIR AXIAL\n"
                                     "ATOM Fe_1 Fe_1 0.1 0.2 0.3\n");
  const Run g = run("programs/gcorvane/gcorvane", {"third.smb"}, "", "command 40009\nfile " + here + "/out.smb\n",
                    {"ONDREL=" + here + "/ondrel"});
  f.that(g.status == 0, "gcorvane ends with status " + std::to_string(g.status));
  std::string kvec;
  for (const std::string& l : lines_of(text_of("out.smb")))
    if (l.rfind("KVEC ", 0) == 0) kvec = l;
  ASSERT_GE(kvec.size(), 29u) << "gcorvane saved no KVEC line of three fields:\n" << text_of("out.smb");
  const double want[3] = {1.0 / 3.0, -1.0 / 3.0, 0.0};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::string field = kvec.substr(5 + 8 * k, 8);
    double v = std::nan("");
    f.that(number(std::string(brtl::trim(field)), v), "KVEC field " + std::to_string(k + 1) + " '" + field + "' is no number");
    // The decimals the 8 columns hold for the value ("0.333333",
    // "-0.33333"), 4 for a value they give back exactly.
    const int decimals = want[k] == 0.0 ? 4 : 8 - (want[k] < 0 ? 3 : 2);
    f.near("KVEC component " + std::to_string(k + 1), v, want[k], half_unit(decimals));
  }
  // gcorvane reads its fields again (they run together): saved once more,
  // the line is the same.
  const Run again = run("programs/gcorvane/gcorvane", {"out.smb"}, "", "command 40009\nfile " + here + "/again.smb\n",
                        {"ONDREL=" + here + "/ondrel"});
  f.that(again.status == 0, "gcorvane on its own job ends with status " + std::to_string(again.status));
  f.that(text_of("again.smb") == text_of("out.smb"), "gcorvane's job saved again differs:\n" + text_of("again.smb"));
}

// The same k-vector and a moment's term in JqxStudio's scene: its K and
// SKP lines keep the digits that give them back (0.3333 and 0.123 were
// others), read in free format as JqxStudio reads them.
void jqx_studio_k_of_a_third(Found& f) {
  const std::string here = fs::current_path().string();
  brtl_test::write_file("third.qod", "TITLE third\nCELL 4 4 4 90 90 90\nSPGR P 1\n{\nLATTICE P\nK 0.3333333 0.3333333 0\n"
                                     "SYMM x,y,z\nMSYM u,v,w,0.0\nMATOM Fe1 Fe 0.1 0.1 0.1 SCALE 1\n"
                                     "SKP 1 1 0.123456 1.5 0 0 0 0 0.333333\n}\n");
  const Run j = run(jqx_studio, {"third.qod"}, "", "command 40005\nfile " + here + "/again.qod\ncommand 40007\n");
  f.that(j.status == 0, "JqxStudio ends with status " + std::to_string(j.status));
  ASSERT_TRUE(exists("again.qod")) << "JqxStudio saved no scene:\n" << j.transcript;
  std::vector<double> k, skp;
  for (const std::string& l : lines_of(text_of("again.qod"))) {
    const std::vector<std::string> w = words_of(l);
    std::vector<double>* into = !w.empty() && w[0] == "K" ? &k : !w.empty() && w[0] == "SKP" ? &skp : nullptr;
    for (std::size_t i = 1; into && i < w.size() && !(into == &skp && w[i] == "COLOR"); ++i) {
      double v = std::nan("");
      number(w[i], v);
      into->push_back(v);
    }
  }
  ASSERT_GE(k.size(), 3u) << text_of("again.qod");
  ASSERT_GE(skp.size(), 9u) << text_of("again.qod");
  // Six significant digits, a float's.
  f.near("K x", k[0], 1.0 / 3.0, half_unit(6));
  f.near("K y", k[1], 1.0 / 3.0, half_unit(6));
  f.near("K z", k[2], 0.0, half_unit(6));
  f.near("SKP Re(Sx)", skp[2], 0.123456, half_unit(6));
  f.near("SKP Re(Sy)", skp[3], 1.5, half_unit(6));
  f.near("SKP phase", skp[8], 0.333333, half_unit(6));
}

// Vireo-2006's PDF job with a DAMP of 0.03456 typed, run by Parvel: the
// job's DAMP line, read in free format as Parvel reads it, gives 0.03456
// (F9.4 wrote 0.0346).
void vireo2006_pdf_job_damp_in_parvel(Found& f) {
  const Fixture fx = partial_batio3();
  const std::string cif = calculator_writes(fx, ";CREATE_CIF", ".cif");
  ASSERT_FALSE(cif.empty());
  const std::string here = fs::current_path().string();
  const Run v = run(vireo2006, {}, "",
                    "answer OK\ncommand 40213\nanswer dialog 184 press 1452\nanswer file " + here + "/" + cif +
                        "\nanswer dialog 184 set 1697=0.03456 set 1707=job.qbf set 1700=1 press 1706\ncommand 40005\n");
  f.that(v.status == 0, "Vireo-2006 ends with status " + std::to_string(v.status));
  ASSERT_TRUE(exists("job.qbf")) << "Vireo-2006 writes no job:\n" << v.transcript;
  double damp = std::nan("");
  for (const std::string& l : lines_of(text_of("job.qbf"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() >= 2 && w[0] == "DAMP") number(w[1], damp);
  }
  f.near("DAMP", damp, 0.03456, 1e-7);
  const Run p = run(parvel, {"job"}, "\n");
  f.that(p.status == 0, "Parvel on Vireo-2006's job ends with status " + std::to_string(p.status) + ":\n" +
                            brtl_test::refusal_in(p.screen));
  f.that(exists("job.xys"), "Parvel writes no G(r) of Vireo-2006's job");
}

// Vireo-2006's peaks of a pattern without a wavelength (an XY file),
// saved for Ostrum: the OK on the dialog's 0 asks for the wavelength again
// (the file held CWTOL 0.00000, which Ostrum refused), and Ostrum takes the
// file with the one typed.
void vireo2006_peaks_without_wavelength_in_ostrum(Found& f) {
  const std::string here = fs::current_path().string();
  {
    std::ofstream xy("p.xy");
    const double peaks[4] = {27.4, 31.7, 45.5, 56.5};
    for (int k = 0; k <= 3000; ++k) {
      const double x = 20.0 + 0.015 * k;
      double y = 100.0;
      for (double c : peaks) y += 5000.0 * std::exp(-0.5 * std::pow((x - c) / 0.06, 2));
      char row[64];
      std::snprintf(row, sizeof row, "%10.4f%12.2f\n", x, y);
      xy << row;
    }
  }
  const Run v = run(vireo2006, {"p.xy"}, "",
                    "answer OK\ncommand 40092\nanswer dialog 148 press 1\ncommand 40177\nanswer dialog 164 press 1\n"
                    "answer OK\nanswer dialog 164 set 1575=1.5406 press 1\nanswer file " + here +
                        "/p.sat\nanswer No\ncommand 40005\n");
  f.that(v.status == 0, "Vireo-2006 ends with status " + std::to_string(v.status));
  ASSERT_TRUE(exists("p.sat")) << "Vireo-2006 saved no peaks for Ostrum:\n" << v.transcript;
  double lambda = std::nan("");
  for (const std::string& l : lines_of(text_of("p.sat"))) {
    const std::vector<std::string> w = words_of(l);
    if (w.size() >= 2 && w[0] == "CWTOL") number(w[1], lambda);
  }
  f.near("the wavelength of CWTOL", lambda, 1.5406, half_unit(4));
  const std::string saved = text_of("p.sat");
  const Run o = run("programs/ostrum/ostrum", {"p"}, "\n");
  f.that(o.status == 0, "Ostrum on Vireo-2006's peaks ends with status " + std::to_string(o.status) + ":\n" +
                            brtl_test::refusal_in(o.screen));
  f.that(text_of("p.sat") == saved, "Ostrum changed Vireo-2006's p.sat");
}

// Plover → the calculator: a P 21/c crystal with its origin moved by c/4,
// given by its four operators alone (no symbol names that setting), opened
// in Plover and saved as a job of GENR lines; the calculator reads those
// lines as the group's generators and its CIF holds the group's operators,
// so that the crystal in P 1 is the 8 sites of the CIF opened (it said
// "Unknown GENR keyword", and wrote the 2 atoms in P 1).
void plover_genr_job_in_calculator(Found& f) {
  const std::string ops = "'x, y, z'\n'-x, y+1/2, -z'\n'-x, -y, -z+1/2'\n'x, -y+1/2, z+1/2'\n";
  const std::string cif =
      "data_shifted\n_cell_length_a 5.0\n_cell_length_b 6.0\n_cell_length_c 7.0\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 100\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\n" + ops +
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\nFe1 Fe 0.1 0.2 0.3 0.01\nO1 O 0.3 0.15 0.05 0.02\n";
  brtl_test::write_file("shifted.cif", cif);
  const Atoms want = in_p1({iso("Fe1", "Fe", 0.1, 0.2, 0.3, 0.01, 1), iso("O1", "O", 0.3, 0.15, 0.05, 0.02, 1)},
                           cif_operators(cif));
  ASSERT_EQ(want.size(), 8u);
  const std::string here = fs::current_path().string();
  const Run p = run(plover, {}, "", "command 40002\nfile " + here + "/shifted.cif\ncommand 40003\n");
  f.that(p.status == 0, "Plover ends with status " + std::to_string(p.status));
  ASSERT_TRUE(exists("shifted.qbf")) << "Plover saved no shifted.qbf:\n" << p.transcript;
  const std::string job = text_of("shifted.qbf");
  f.that(job.find("Genr") != std::string::npos, "Plover's job gives no generators:\n" + job);
  brtl_test::write_file("shifted.qbf", job + "CREATE_CIF\n");
  const Run t = run(tessor, {"shifted.qbf"});
  f.that(t.status == 0, "the calculator on Plover's job ends with status " + std::to_string(t.status));
  f.that(t.screen.find("Unknown GENR") == std::string::npos, "the calculator does not know GENR:\n" + t.screen);
  std::string written;
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().extension() == ".cif" && e.path().filename() != "shifted.cif") written = e.path().filename().string();
  ASSERT_FALSE(written.empty()) << t.screen;
  const std::vector<Op> got_ops = cif_operators(text_of(written));
  f.that(got_ops.size() == 4, "the calculator's CIF holds " + std::to_string(got_ops.size()) + " operators:\n" +
                                  text_of(written));
  compare_p1(f, in_p1(echoed_atoms(t.screen), got_ops), want, half_unit(5), 0.001);
  // gemmi reads the same 8 sites from the file: its atoms moved by the
  // operators it lists.
  if (const auto cell = oracle_sites("gemmi_small_structure.py", written, "--cell")) {
    f.that(cell->size() == want.size(), "gemmi reads " + std::to_string(cell->size()) + " sites in the cell of the "
                                        "calculator's CIF, for " + std::to_string(want.size()) + ":\n" + text_of(written));
    compare_p1(f, *cell, want, half_unit(5) + 1e-6, 0.001);
  }
}

// gtrimmel → Trimmel: a job of Trimmel's tests opened in gtrimmel and
// saved beside it under another name merges as the job itself: the same
// merged intensities (below their title) and rejected reflections.  Save
// keeps every line of the job that the form does not show (WARN, STATI,
// TWIN_rot), asks for no cell where the layout needs none, keeps a blank
// wavelength blank and writes every value with the digits it was read
// with.
void gtrimmel_save_in_trimmel(Found& f, const std::string& code) {
  const fs::path jobs = fs::path(BRTL_SOURCE_ROOT) / "programs/trimmel/tests/data/jobs";
  for (const auto& e : fs::directory_iterator(jobs)) fs::copy_file(e.path(), e.path().filename());
  const std::string job = text_of(code + ".red");
  // The job's output name: its OUTFIL line (line 3 of Trimmel's layout).
  std::string outfil;
  for (const std::string& l : lines_of(job))
    if (l.rfind("OUTFIL", 0) == 0) outfil = std::string(brtl::trim(l.substr(6)));
  ASSERT_FALSE(outfil.empty()) << job;
  const Run original = run("programs/trimmel/trimmel", {code}, "\n");
  ASSERT_EQ(original.status, 0) << original.screen;
  const std::vector<std::string> merged = lines_of(text_of(outfil + ".int"));
  const std::string rejected = text_of(outfil + ".rej");
  const std::string here = fs::current_path().string();
  const Run saved = run("programs/gtrimmel/gtrimmel", {code + ".red"}, "",
                        "command 40005\nanswer file " + here + "/g_" + code + ".red\ncommand 40007\n");
  f.that(saved.status == 0, "gtrimmel on " + code + ".red ends with status " + std::to_string(saved.status));
  f.that(saved.transcript.find("box ") == std::string::npos, "gtrimmel's boxes:\n" + saved.transcript);
  ASSERT_TRUE(exists("g_" + code + ".red")) << saved.transcript;
  f.that(text_of(code + ".red") == job, "gtrimmel's save changed " + code + ".red");
  const Run again = run("programs/trimmel/trimmel", {"g_" + code}, "\n");
  f.that(again.status == 0, "Trimmel on the saved job ends with status " + std::to_string(again.status) + ":\n" +
                                again.screen + "\n" + text_of("g_" + code + ".red"));
  const std::vector<std::string> got = lines_of(text_of("g_" + code + ".int"));
  f.that(got.size() == merged.size(), "the saved job merges " + std::to_string(got.size()) + " lines for " +
                                          std::to_string(merged.size()) + ":\n" + text_of("g_" + code + ".red"));
  for (std::size_t k = 1; k < got.size() && k < merged.size(); ++k)
    f.that(got[k] == merged[k], "line " + std::to_string(k + 1) + " of the merged file: '" + got[k] + "' for '" +
                                    merged[k] + "'\n" + text_of("g_" + code + ".red"));
  f.that(text_of("g_" + code + ".rej") == rejected, "the saved job rejects other reflections:\n" +
                                                       text_of("g_" + code + ".rej") + "\nfor\n" + rejected);
}

std::vector<Row> gtrimmel_rows() {
  static const char* const jobs[][2] = {
      {"gtrimmel_save_of_shelx_in_trimmel", "shelx"},     {"gtrimmel_save_of_free_in_trimmel", "free"},
      {"gtrimmel_save_of_free_warn_in_trimmel", "free_warn"}, {"gtrimmel_save_of_tollan_in_trimmel", "tollan"},
      {"gtrimmel_save_of_previous_in_trimmel", "previous"}, {"gtrimmel_save_of_colint_in_trimmel", "colint"},
      {"gtrimmel_save_of_colreal_in_trimmel", "colreal"},   {"gtrimmel_save_of_snowy_in_trimmel", "snowy"},
      {"gtrimmel_save_of_sxd_in_trimmel", "sxd"},           {"gtrimmel_save_of_flip_in_trimmel", "flip"},
      {"gtrimmel_save_of_modcol_in_trimmel", "modcol"},     {"gtrimmel_save_of_hklf5_in_trimmel", "hklf5"},
      {"gtrimmel_save_of_powder_in_trimmel", "powder"},     {"gtrimmel_save_of_twin_in_trimmel", "twin"},
      {"gtrimmel_save_of_twin_rot_in_trimmel", "twin_rot"}, {"gtrimmel_save_of_kvec_in_trimmel", "kvec"},
      {"gtrimmel_save_of_kvec_dom_in_trimmel", "kvec_dom"}, {"gtrimmel_save_of_kinc_in_trimmel", "kinc"},
      {"gtrimmel_save_of_digits_in_trimmel", "digits"},
  };
  std::vector<Row> rows;
  for (const auto& j : jobs) {
    const std::string code = j[1];
    rows.push_back({j[0], 0, [code](Found& f) { gtrimmel_save_in_trimmel(f, code); }});
  }
  return rows;
}

std::vector<Row> hand_over_rows() {
  return {
      {"plover_save_of_calculator_qbf", 0, plover_save_of_calculator_qbf},
      {"plover_save_over_calculator_job", 0, plover_save_over_calculator_job},
      {"calculator_qbf_in_plover", 0, [](Found& f) { calculator_file_in_plover(f, "CREATE_QBF", ".qbf"); }},
      {"calculator_cif_in_plover", 0, [](Found& f) { calculator_file_in_plover(f, "CREATE_CIF", ".cif"); }},
      {"calculator_qod_in_jqx_studio", 0, [](Found& f) { calculator_file_in_jqx_studio(f, "CREATE_QOD", ".qod"); }},
      {"calculator_qod_polyhedron_in_jqx_studio", 0,
       [](Found& f) { calculator_file_in_jqx_studio(f, "CONN Ti1;CREATE_QOD POLY", ".qod", "TI1"); }},
      {"calculator_qbf_in_jqx_studio", 0, [](Found& f) { calculator_file_in_jqx_studio(f, "CREATE_QBF", ".qbf"); }},
      // Vireo-2006's sigma of a PRF pattern: the patterns' readers and
      // exports are mended under issue 199.
      {"calculator_prf_in_vireo2006", 0, calculator_prf_in_vireo2006},
      {"calculator_pcr_in_library", 0, calculator_pcr_in_library},
      {"parvel_xys_in_vireo2006", 0, parvel_xys_in_vireo2006},
      {"calculator_prf_in_older_vireo", 0, calculator_prf_in_older_vireo},
      {"calculator_cif_in_older_vireo", 0, [](Found& f) { calculator_cif_in_vireo(f, true); }},
      {"calculator_cif_in_vireo2006", 0, [](Found& f) { calculator_cif_in_vireo(f, false); }},
      {"calculator_cif_in_vireo2006_pdf_job", 0,
       [](Found& f) { calculator_file_in_vireo2006_pdf_job(f, "CREATE_CIF", ".cif", 1452); }},
      // The calculator's SHELX file (CREATE_INS, b_CIF.INS): Vireo-2006's
      // PDF job imports it; the older Vireo reads no SHELX file (its readers
      // take patterns, result files and a PCR's cell and group; its .ins
      // files are its own guides), so that no row hands it one.
      {"calculator_ins_in_vireo2006_pdf_job", 0,
       [](Found& f) { calculator_file_in_vireo2006_pdf_job(f, "CREATE_INS", ".ins", 1686); }},
      {"quenby_fit_in_vireo2006", 0, [](Found& f) { quenby_fit_in_vireo(f, false); }},
      {"quenby_fit_in_older_vireo", 0, [](Found& f) { quenby_fit_in_vireo(f, true); }},
      {"calculator_pcr_in_older_vireo", 0, calculator_pcr_in_older_vireo},
      {"calculator_qbf_in_orrery", 0, calculator_qbf_in_orrery},
      {"calculator_pcr_in_tjqx", 0, [](Found& f) { calculator_file_in_tjqx(f, "CREATE_PCR", ".pcr", 40103, "quillet"); }},
      {"calculator_qbf_in_tjqx", 0,
       [](Found& f) { calculator_file_in_tjqx(f, "CREATE_QBF", ".qbf", 40107, "jqx_studio"); }},
      {"calculator_cif_in_tjqx", 0, [](Found& f) { calculator_file_in_tjqx(f, "CREATE_CIF", ".cif", 40141, "Dunlin"); }},
      {"trimmel_reflections_in_fennet", 0, [](Found& f) { trimmel_reflections_in_fourier(f, false); }},
      {"trimmel_reflections_in_gavotte", 0, [](Found& f) { trimmel_reflections_in_fourier(f, true); }},
      {"fennet_job_saved_by_gavotte", 0, fennet_job_saved_by_gavotte},
      {"gcorvane_kvec_of_a_third", 0, gcorvane_kvec_of_a_third},
      {"jqx_studio_k_of_a_third", 0, jqx_studio_k_of_a_third},
      {"vireo2006_pdf_job_damp_in_parvel", 0, vireo2006_pdf_job_damp_in_parvel},
      {"vireo2006_peaks_without_wavelength_in_ostrum", 0, vireo2006_peaks_without_wavelength_in_ostrum},
  };
}

std::vector<Row> all_rows() {
  std::vector<Row> rows = calculator_rows();
  for (Row& r : pattern_rows()) rows.push_back(std::move(r));
  for (Row& r : declared_grid_rows()) rows.push_back(std::move(r));
  for (Row& r : plot_file_rows()) rows.push_back(std::move(r));
  for (Row& r : pdf_rows()) rows.push_back(std::move(r));
  for (Row& r : plover_rows()) rows.push_back(std::move(r));
  for (Row& r : whole_range_rows()) rows.push_back(std::move(r));
  for (Row& r : group_rows()) rows.push_back(std::move(r));
  for (Row& r : archive_and_sorted_rows()) rows.push_back(std::move(r));
  for (Row& r : dialect_rows()) rows.push_back(std::move(r));
  for (Row& r : hand_over_rows()) rows.push_back(std::move(r));
  for (Row& r : every_atom_rows()) rows.push_back(std::move(r));
  for (Row& r : free_variable_rows()) rows.push_back(std::move(r));
  for (Row& r : gtrimmel_rows()) rows.push_back(std::move(r));
  rows.push_back({"plover_genr_job_in_calculator", 0, plover_genr_job_in_calculator});
  return rows;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Rows, CorrectRuns, ::testing::ValuesIn(all_rows()),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.id); });
