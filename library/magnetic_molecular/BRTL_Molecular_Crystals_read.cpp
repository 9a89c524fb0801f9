// Readers of free-atom blocks and of molecule blocks, from a file unit or
// from lines held in memory.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BRTL_Molecular_Crystals.h"
#include "BRTL_Molecular_Crystals_work.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_units.h"

namespace BRTL_Molecular_Crystals {

using BRTL_Atom_TypeDef::ATOM_TYPE;
namespace SU = BRTL_String_Utilities;
using namespace detail;

namespace {

// Only blanks are stripped, not tabs, and an all-blank line becomes empty. The readers rely on
// this so that keywords and the '!' mark can be tested at the first character.
std::string ltrim(std::string_view s) {
  const std::size_t k = s.find_first_not_of(' ');
  return k == std::string_view::npos ? std::string() : std::string(s.substr(k));
}
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
// Gives exactly n characters: short text is padded with blanks, long text is cut.
std::string fixed(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
std::string upper(std::string_view s) { return SU::u_case(s); }
// The key must be given in upper case. A line shorter than the key never matches, and "MOLEX" also
// matches the key "MOLE".
bool starts_upper(std::string_view line, std::string_view key) {
  return upper(line.substr(0, std::min(line.size(), key.size()))) == key;
}

// The numbers of the blank-separated words of `text`, in order, up to the
// first word that is not a number.  As many as the text holds.
struct Numbers {
  // v and i run in parallel: entry k of both comes from the same word, so a caller picks the float
  // or the integer reading by position.
  std::vector<float> v;
  std::vector<int> i;
  int n() const { return static_cast<int>(v.size()); }
};
Numbers numbers(std::string_view text) {
  Numbers r;
  std::size_t p = 0;
  while (true) {
    p = text.find_first_not_of(' ', p);
    if (p == std::string_view::npos) break;
    std::size_t e = text.find(' ', p);
    if (e == std::string_view::npos) e = text.size();
    const std::string_view word = text.substr(p, e - p);
    float v[1]{};
    int iv[1]{}, n = 0;
    SU::GETNUM(word, v, iv, n);
    // A word that is not exactly one number ends the scan without an error. Callers notice bad
    // input only by comparing n() with the count they expect.
    if (n != 1 || SU::err_string) break;
    r.v.push_back(v[0]);
    r.i.push_back(iv[0]);
    p = e;
  }
  return r;
}

// Words of a line (quoted words may hold blanks), each cut to 20 characters.
// The buffer holds every word a line can carry.
std::vector<std::string> words(std::string_view line) {
  // A word takes at least one character and a separator, so half the length is enough: the five
  // characters "a b c" hold three words and get four places.
  std::vector<std::string> dire(line.size() / 2 + 2);
  int nd = 0;
  SU::getword(line, dire, nd);
  nd = std::clamp(nd, 0, static_cast<int>(dire.size()));
  dire.resize(static_cast<std::size_t>(nd));
  for (auto& w : dire)
    if (w.size() > 20) w.resize(20);
  return dire;
}

// Cuts at the first '!' wherever it stands, inside quotes too.
std::string strip_comment(std::string s) {
  const std::size_t k = s.find('!');
  if (k != std::string::npos) s.erase(k);
  return s;
}

// A source of lines: returns false when no line is left.
using Next = std::function<bool(std::string&)>;

struct Messages {
  const char* not_found;
  const char* header;
};

// Both public molecule readers end here and differ only in next_raw and the messages. The order is
// fixed: header, then for MOLEX the crystal block, then the atoms. An error returns at once and
// leaves the molecule partly filled, so callers must look at the error state before using it.
void read_molecule(const Next& next_raw, const Messages& msg, MOLECULE_TYPE& molecule) {
  Init_Molecule(molecule);
  init_err_molec();
  // Skips whole-line comments and cuts trailing ones. An empty line is not skipped: it is handed
  // on as data and then normally fails the count check of whoever asked for it.
  auto next_block = [&](std::string& line) {
    while (true) {
      if (!next_raw(line)) return false;
      if (line.empty() || line[0] != '!') break;
    }
    line = strip_comment(line);
    return true;
  };
  std::string line;
  while (true) {
    if (!next_raw(line)) return fail(msg.not_found);
    if (starts_upper(line, "MOLE")) break;
  }
  // Decided from the keyword alone: MOLEX announces a position, orientation and thermal block
  // between the header and the atoms, plain MOLE goes straight to the atoms.
  const bool molex = starts_upper(line, "MOLEX");
  line = rtrim(strip_comment(line));
  const auto hw = words(line);
  // Keyword, count, name and type must all be there and nothing more, as in "MOLE 12 ring C". A
  // trailing comment is already gone and does not count as a word.
  if (hw.size() != 4) return fail(msg.header);
  int n = 0;
  if (!SU::detail::read_free_int(hw[1], n) || n < 1) return fail("Error reading the number of atoms in a molecule: " + line);
  // The atom arrays grow with the atom lines (doubling, up to n): a count
  // that the lines do not bear out allocates nothing beyond them, and
  // N_Atoms always matches the arrays.
  int room = std::min(n, 64);
  Init_Molecule(molecule, room);
  MOLECULE_TYPE& m = molecule;
  m.Molecule_Name = hw[2];
  // Only the first letter counts, in either case, so "Cartesian" and "c" are the same. An empty
  // word falls through to the error.
  switch (hw[3].empty() ? ' ' : hw[3][0]) {
    case 'C': case 'c': m.Coordinates_Type = "C"; break;
    case 'F': case 'f': m.Coordinates_Type = "F"; break;
    case 'S': case 's': m.Coordinates_Type = "S"; break;
    case 'Z': case 'z': m.Coordinates_Type = "Z"; break;
    default: return fail("Coordinates Type for Molecule Unknown! ");
  }
  const std::string name = m.Molecule_Name.tstr();
  if (molex) {
    const std::string pos_err = "Error reading the position and angles of the molecule: " + name;
    if (!next_block(line)) return fail("Error reading Molecule information! ");
    const auto pw = words(line);
    if (pw.size() != 8) return fail(pos_err);
    // The words are joined again so that one scan checks all three: a word that is not a number
    // stops it early and leaves fewer than 3 values.
    const Numbers c = numbers(pw[0] + "   " + pw[1] + "   " + pw[2]);
    const Numbers o = numbers(pw[3] + "   " + pw[4] + "   " + pw[5]);
    if (c.n() != 3 || o.n() != 3) return fail(pos_err);
    for (int k = 0; k < 3; ++k) {
      m.Centre[k] = c.v[k];
      m.Orient[k] = o.v[k];
    }
    m.Angles_Type = upper(pw[6].substr(0, 1));
    m.Thermal_Type = upper(pw[7].substr(0, 3));
    if (!next_block(line)) return fail("Error reading Molecule information! ");
    const Numbers r = numbers(line);
    if (r.n() != 6) return fail(pos_err);
    for (int k = 0; k < 3; ++k) {
      m.Centre_Mult[k] = r.v[k];
      m.Orient_Mult[k] = r.v[k + 3];
    }
    m.In_Crystal = true;
    // Any letter other than E is taken as P. This must come before the matrix is built, since the
    // conversion is told which angle convention to use.
    if (!(m.Angles_Type == "E")) m.Angles_Type = "P";
    Convert_Orientation_Angles(m.Angles_Type.view(), m.Orient[0], m.Orient[1], m.Orient[2], m.Euler_Matrix);
    m.Euler_Valid = true;
    // Reads one line of values and then one line of codes. Each is copied only after its count
    // matches, because the destination has room for exactly `count` floats.
    auto tensor = [&](std::size_t count, float* values, float* mults, const std::string& err_v,
                      const std::string& err_m) {
      if (!next_block(line)) return fail("Error reading Molecule information! "), false;
      Numbers t = numbers(line);
      if (static_cast<std::size_t>(t.n()) != count) return fail(err_v), false;
      std::copy(t.v.begin(), t.v.end(), values);
      if (!next_block(line)) return fail("Error reading Molecule information! "), false;
      t = numbers(line);
      if (static_cast<std::size_t>(t.n()) != count) return fail(err_m), false;
      std::copy(t.v.begin(), t.v.end(), mults);
      return true;
    };
    // Each letter is tested at its own place, T first, L second, S third, and the lines follow in
    // that order. "TLS" therefore reads six lines.
    if (m.Thermal_Type[0] == 'T' &&
        !tensor(6, m.T_Tensor.data(), m.T_Mult.data(), "Error reading the tensor T of the molecule: " + name,
                "Error reading the codes of tensor T of the molecule: " + name))
      return;
    if (m.Thermal_Type[1] == 'L' &&
        !tensor(6, m.L_Tensor.data(), m.L_Mult.data(), "Error reading the tensor L of the molecule: " + name,
                "Error reading the codes of the tensor L of the molecule: " + name))
      return;
    if (m.Thermal_Type[2] == 'S') {
      float s[9]{}, sm[9]{};
      if (!tensor(9, s, sm, "Error reading the tensor S of the molecule: " + name,
                  "Error reading the code of tensor S of the molecule: " + name))
        return;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          // The nine numbers come row by row: s[5] goes to row 1, column 2, as 3 * 1 + 2 = 5.
          m.S_Tensor[i][j] = s[3 * i + j];
          m.S_Mult[i][j] = sm[3 * i + j];
        }
    }
  }
  // Assumed true until an atom breaks the reference rules below.
  m.Connected = true;
  const bool zmat = m.Coordinates_Type == "Z";
  for (int i = 1; i <= n; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    if (!next_block(line)) return fail("Error reading Molecule information! ");
    if (i > room) {
      // For 200 atoms the room goes 64, 128, 200. The product is formed in long long so that
      // doubling a large count cannot overflow int.
      room = static_cast<int>(std::min<long long>(n, 2LL * room));
      Size_Molecule_Atoms(m, room);
    }
    // Label and symbol are cut off the front one after the other. What stays in rest is the
    // numbers and perhaps VARY.
    std::string rest = fixed(ltrim(line), 150), word;
    SU::cutst(rest, nullptr, &word);
    m.Atom_Label[k] = word.substr(0, std::min<std::size_t>(word.size(), 20));
    SU::cutst(rest, nullptr, &word);
    m.Atom_Symbol[k] = word.substr(0, std::min<std::size_t>(word.size(), 4));
    rest = rtrim(rest);
    const auto aw = words(rest);
    bool vary = false;
    if (!aw.empty() && starts_upper(aw.back(), "VARY")) {
      // rest has no trailing blanks here, so the last blank stands just before VARY, and erasing
      // after it removes that word only.
      const std::size_t b = rest.find_last_of(' ');
      if (b == std::string::npos) return fail("Error reading Molecule information (II)! ");
      rest.erase(b + 1);
      vary = true;
    }
    const Numbers a = numbers(rest);
    if (a.n() > 8) return fail("Error reading the atoms in the molecule: " + name);
    Vec3f x{};
    Vec3i r{};
    // The order is three coordinates, three reference atoms, Biso, occupancy, and the tail may be
    // left out. "1.5 110.0 0 2 1" gives the coordinates, references 2, 1, 0, and the defaults 0.5
    // and 1.0.
    for (int j = 0; j < std::min(a.n(), 3); ++j) x[j] = a.v[static_cast<std::size_t>(j)];
    for (int j = 3; j < std::min(a.n(), 6); ++j) r[j - 3] = a.i[static_cast<std::size_t>(j)];
    m.Atom_Coord[k] = x;
    m.Ref_Atoms[k] = r;
    m.Atom_Biso[k] = a.n() >= 7 ? a.v[6] : 0.5f;
    m.Atom_Occ[k] = a.n() >= 8 ? a.v[7] : 1.0f;
    // The second atom of a Z-matrix can only refer to atom 1, so its references may be omitted.
    if (zmat && i == 2 && r == Vec3i{0, 0, 0}) m.Ref_Atoms[k][0] = 1;
    const Vec3i& q = m.Ref_Atoms[k];
    // References must point to earlier atoms. Atom 3 needs two of them and later atoms three, so
    // atom 4 with 3, 2, 0 fails rule_c.
    const bool rule_a = q[0] < i && q[1] < i && q[2] < i;
    const bool rule_b = i != 3 || (q[0] != 0 && q[1] != 0);
    const bool rule_c = i < 4 || (q[0] != 0 && q[1] != 0 && q[2] != 0);
    if (!(rule_a && rule_b && rule_c)) {
      if (zmat) return fail("The Z-matrix connectivity is wrong: " + rtrim(rest));
      // Outside a Z-matrix missing references are no error. The cleared flag makes
      // Cartesian_to_Zmatrix search for the connectivity itself.
      m.Connected = false;
    }
    m.Atom_Coord_Mult[k] = {0, 0, 0};
    m.Atom_Biso_Mult[k] = 0;
    m.Atom_Occ_Mult[k] = 0;
    if (vary) {
      const std::string err = "Error reading the refinement codes of atoms in the molecule: " + name;
      if (!next_block(line)) return fail(err);
      const Numbers c = numbers(line);
      // Three codes belong to the coordinates. Five add Biso and occupancy, which otherwise keep
      // the zeros set above.
      if (c.n() != 3 && c.n() != 5) return fail(err);
      m.Atom_Coord_Mult[k] = {c.v[0], c.v[1], c.v[2]};
      if (c.n() == 5) {
        m.Atom_Biso_Mult[k] = c.v[3];
        m.Atom_Occ_Mult[k] = c.v[4];
      }
    }
  }
}

}  // namespace

void Read_Molecule_File(int unit, MOLECULE_TYPE& molecule) {
  Next next = [unit](std::string& line) {
    std::string raw;
    if (brtl::units::read_line(unit, raw) != 0) return false;
    // The cut comes before the leading blanks are dropped, so they count towards the 150
    // characters.
    if (raw.size() > 150) raw.resize(150);
    line = ltrim(raw);
    return true;
  };
  read_molecule(next, {"Molecule not found in file! ",
                       "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found in file! "},
                molecule);
}

void Read_Molecule_FileList(std::span<const std::string> lines, int& n_ini, int n_end, MOLECULE_TYPE& molecule) {
  const int last = std::min<int>(n_end, static_cast<int>(lines.size()));
  int current = n_ini - 1;  // the first line taken is n_ini itself
  Next next = [&](std::string& line) {
    if (current < 0) current = 0;
    if (current + 1 > last) {
      // Running out of lines puts n_ini past n_end, even when the list itself is shorter than
      // n_end.
      current = n_end + 1;
      return false;
    }
    ++current;
    line = ltrim(lines[static_cast<std::size_t>(current - 1)]);
    if (line.size() > 150) line.resize(150);
    return true;
  };
  read_molecule(next, {"Not found Molecule", "Instruction: MOLE[X] N_Atoms Molecule_Name Coordinates_Type, not found! "},
                molecule);
  n_ini = current;
}

// n is set from the header before any atom is read and is not lowered on a later failure, so it is
// a count of filled atoms only when no error is set.
void Read_Free_Atoms(int unit, std::span<ATOM_TYPE> atoms, int& n) {
  init_err_molec();
  n = 0;
  auto next = [unit](std::string& line) {
    std::string raw;
    if (brtl::units::read_line(unit, raw) != 0) return false;
    if (raw.size() > 80) raw.resize(80);
    line = ltrim(raw);
    return true;
  };
  std::string line;
  while (true) {
    if (!next(line)) return fail("Atoms Information not found in file! ");
    if (starts_upper(line, "ATOM")) break;
  }
  std::string rest = fixed(line, 80);
  SU::cutst(rest);
  const Numbers c = numbers(rest);
  if (c.n() != 1) return fail("Number of Free atoms not found in file! ");
  n = c.i[0];
  // A count of zero or less is no error: the atoms stay untouched.
  if (n <= 0) return;
  // The caller's array bounds what is read.
  if (static_cast<std::size_t>(n) > atoms.size())
    return fail("Error in Read_Free_Atoms: more free atoms in the file than places in the atom array ");
  for (int i = 0; i < n; ++i) {
    if (!next(line)) return fail("Free atoms Information was incomplete ");
    std::string r = fixed(line, 80), word;
    ATOM_TYPE& a = atoms[static_cast<std::size_t>(i)];
    SU::cutst(r, nullptr, &word);
    a.Label = word.substr(0, std::min<std::size_t>(word.size(), 6));
    SU::cutst(r, nullptr, &word);
    const std::string symb = word.substr(0, std::min<std::size_t>(word.size(), 4));
    a.Chem_Symbol = symb.substr(0, std::min<std::size_t>(symb.size(), 2));
    // Label and symbol are already taken, so raising the case affects only the search for VARY.
    // Everything from that word on is dropped before the numbers are read.
    r = upper(r);
    const std::size_t v = r.find("VARY");
    const bool vary = v != std::string::npos;
    if (vary) r.erase(v);
    const Numbers x = numbers(r);
    a.Coords = {0, 0, 0};
    // With fewer than three numbers the position stays at the origin instead of being partly
    // filled.
    if (x.n() >= 3) a.Coords = {x.v[0], x.v[1], x.v[2]};
    a.Biso = x.n() >= 4 ? x.v[3] : 0.0f;
    a.Occ = x.n() >= 5 ? x.v[4] : 1.0f;
    if (vary) {
      do {
        if (!next(line)) return fail("Error reading the refinement codes of free atoms ");
      } while (!line.empty() && line[0] == '!');
      const Numbers m = numbers(line);
      if (m.n() != 3 && m.n() != 5) return fail("Error reading the refinement codes of free atoms  ");
      // Without VARY the code fields are not written, and with three codes Biso_Mul and Occ_Mul
      // are not, so they keep what the caller's array held.
      a.Coords_Mul = {m.v[0], m.v[1], m.v[2]};
      if (m.n() == 5) {
        a.Biso_Mul = m.v[3];
        a.Occ_Mul = m.v[4];
      }
    }
  }
}

}  // namespace BRTL_Molecular_Crystals
