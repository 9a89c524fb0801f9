/*
 * Turns generator texts into a one-line symbol: lattice part, one element symbol per operator,
 * then an off-origin inversion centre. Entry 1 is searched for a lattice part; without one, the
 * letter is derived from the operators with identity rotation. An operator absorbed into the
 * lattice or the centre gets a zero rotation matrix and the last pass skips it, so the centring
 * and inversion steps must come before the element symbols are written.
 */
#include "BRTL_Crystallographic_Symmetry_gensymb.h"

#include <cmath>
#include <vector>

#include "BRTL_Crystallographic_Symmetry_lattice.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_elements.h"
#include "BRTL_Crystallographic_Symmetry_laue.h"
#include "BRTL_Math_3D_core.h"
#include "BRTL_Math_General_metric.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_String_Utilities_symbols.h"
#include "brtl_format.h"

namespace BRTL_Crystallographic_Symmetry {

namespace {

constexpr int max_gensymb_ops = 24;
constexpr int max_gensymb_centring = 192;


void remove_first_plus(std::string& s) {
  const std::size_t p = s.find('+');
  if (p != std::string::npos) s.erase(p, 1);
}

}  // namespace

void get_gensymb_from_gener(std::span<const std::string> gen, int n, std::string& symbol) {
  const std::size_t outlen = symbol.size();
  std::string out;
  std::string centre;
  char letter = 'P';
  if (n > static_cast<int>(gen.size())) n = static_cast<int>(gen.size());

  // Lattice part, in entry 1 only.
  int start = 1;
  if (n >= 1) {
    // The signed forms are tried first because "-I" also contains "I" and would otherwise lose its
    // sign. The list order decides, not the position in the text.
    static const char* const minus_parts[] = {"-I", "-A", "-B", "-C", "-R", "-F", "-Z", "-P"};
    static const char* const parts[] = {"I", "A", "B", "C", "R", "F", "P", "Z"};
    const std::string& e1 = gen[0];
    std::string hit;
    for (const char* p : minus_parts)
      if (e1.find(p) != std::string::npos) { hit = p; break; }
    if (hit.empty())
      for (const char* p : parts)
        if (e1.find(p) != std::string::npos) { hit = p; break; }
    if (!hit.empty()) {
      out = hit;
      start = 2;
      letter = hit.back();
    }
  }
  if (n <= 0) {
    brtl::assign(symbol, "P");
    return;
  }
  if (start == 2 && n == 1) {
    brtl::assign(symbol, out);
    return;
  }

  // Operators of entries start .. n.
  std::vector<Mat3i> rot;
  std::vector<Vec3f> tr;
  for (int k = start; k <= n && static_cast<int>(rot.size()) < max_gensymb_ops; ++k) {
    Mat3i r{};
    Vec3f t{};
    read_xsym(gen[static_cast<std::size_t>(k - 1)], 1, r, &t);
    rot.push_back(r);
    tr.push_back(t);
  }
  const Mat3i zero{};
  const Mat3i minus_i{{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

  if (start == 1) {
    std::vector<Vec3f> cen;
    for (std::size_t k = 0; k < rot.size(); ++k)
      if (BRTL_Math_General::equal_matrix_i(rot[k], identity_rot, 3)) {
        // A pure translation is collected as centring and its matrix zeroed; no real operator has
        // a zero matrix, so zero can mark an entry as used.
        cen.push_back(tr[k]);
        rot[k] = zero;
      }
    if (!cen.empty()) {
      int nc = static_cast<int>(cen.size());
      // The resize pads the list with zero vectors, so the real count is taken beforehand.
      cen.resize(static_cast<std::size_t>(max_gensymb_centring), Vec3f{});
      std::string l(1, ' ');
      max_conv_lattice_type(nc, std::span<Vec3f>(cen.data(), cen.size()), l);
      letter = l.empty() ? 'P' : l[0];
    }
  }

  bool inv_found = false;
  for (std::size_t k = 0; k < rot.size(); ++k) {
    if (!BRTL_Math_General::equal_matrix_i(rot[k], minus_i, 3)) continue;
    const Vec3f t = tr[k];
    rot[k] = zero;
    inv_found = true;
    if (std::fabs(t[0]) + std::fabs(t[1]) + std::fabs(t[2]) < 2.0e-4f) {
      out = std::string("-") + letter;
    } else {
      // The inversion x -> t - x leaves the point t/2 in place: t = (1/2, 0, 0) puts the centre at
      // (1/4, 0, 0).
      const Vec3f c{0.5f * t[0], 0.5f * t[1], 0.5f * t[2]};
      centre = "-1" + std::string(brtl::trim_right(BRTL_String_Utilities::frac_trans_2dig(c)));
    }
    break;
  }
  if (!inv_found && start == 1) out = std::string(1, letter);

  for (std::size_t k = 0; k < rot.size(); ++k) {
    if (BRTL_Math_General::equal_matrix_i(rot[k], zero, 3)) continue;
    std::string s(80, ' ');
    symmetry_symbol_str(rot[k], tr[k], s);
    std::string piece;
    const std::size_t par = s.find(')');
    if (par != std::string::npos) {
      // Text after the first closing parenthesis is dropped and the blanks before it are squeezed
      // out, so the piece stays one word of the symbol.
      piece = s.substr(0, par + 1);
      remove_first_plus(piece);
      std::string nb;
      for (char c : piece)
        if (c != ' ') nb += c;
      piece = nb;
    } else if (brtl::len_trim(s) > 0) {
      const std::string a = brtl::adjustl(s);
      const std::size_t b = a.find(' ');
      piece = a.substr(0, b);
      remove_first_plus(piece);
    } else {
      // A blank element text still yields a word: the rotation order followed by empty brackets.
      piece = brtl::adjustl(brtl::fmt::edit_i(axes_rotation(rot[k]), 2));
      piece = std::string(brtl::trim_right(piece)) + "[]";
    }
    out = std::string(brtl::trim_right(out)) + " " + piece;
  }
  out = std::string(brtl::trim_right(out)) + " " + std::string(brtl::trim_right(centre));
  symbol.assign(outlen, ' ');
  brtl::assign(symbol, out);
}

}  // namespace BRTL_Crystallographic_Symmetry
