// Listings of one magnetic space group from the data base tables: the full
// listing (write_magnetic_data) and the two compact descriptions.
#include <cstdio>
#include <string>

#include "BRTL_Crystallographic_Symmetry_magnetic.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Crystallographic_Symmetry_seitz.h"
#include "BRTL_Magnetic_Group_Database.h"
#include "BRTL_Math_3D_eigen.h"
#include "BRTL_Math_General_metric.h"
#include "brtl_format.h"
#include "brtl_numeric.h"
#include "brtl_units.h"

namespace BRTL_Magnetic_Group_Database {

namespace {

namespace F = brtl::fmt;
namespace S = BRTL_Crystallographic_Symmetry;
using brtl::Mat3f;
using brtl::Mat3i;
using brtl::Vec3f;

std::string tr(std::string_view s) { return std::string(brtl::trim_right(s)); }

// Lines of one listing; `put` continues the open line, `end` ends it.
class Lines {
 public:
  explicit Lines(int unit) : unit_(unit) {}
  void put(const std::string& s) { open_ += s; }
  void end(const std::string& s = "") {
    brtl::units::write_line(unit_, open_ + s);
    open_.clear();
  }
  // A line left open at the end of the listing stays open on the standard
  // output, for the caller's next write to continue.
  void finish() {
    if (open_.empty()) return;
    // The unit is flushed first so that its earlier lines come out before the open text, which
    // goes to stdout directly and gets no line end. On other units the rest is written as an
    // ordinary line.
    brtl::units::flush(unit_);
    if (unit_ == brtl::units::stdout_unit) {
      std::fputs(open_.c_str(), stdout);
      std::fflush(stdout);
    } else {
      brtl::units::write_line(unit_, open_);
    }
  }

 private:
  int unit_;
  std::string open_;
};

// Picks the BNS or the OG tables by one flag, so that the same listing code serves both
// descriptions. Operators and sites are counted by op_count and site_count, which the two share;
// the lattice count is separate and is asked of this type.
struct Ops {
  bool og;
  int point(int j, int g) const { return og ? og_op_point(j, g) : bns_op_point(j, g); }
  int tinv(int j, int g) const { return og ? og_op_time_inv(j, g) : bns_op_time_inv(j, g); }
  // One denominator serves the three components: numerators 1, 0, 1 over 2 give (0.5, 0, 0.5). The
  // table functions count from 1, the vector from 0.
  Vec3f trans(int j, int g) const {
    Vec3f t;
    const float den = static_cast<float>(og ? og_op_trans_den(j, g) : bns_op_trans_den(j, g));
    for (int i = 1; i <= 3; ++i)
      t[i - 1] = static_cast<float>(og ? og_op_trans_num(i, j, g) : bns_op_trans_num(i, j, g)) / den;
    return t;
  }
  int lattice_count(int g) const { return og ? og_lattice_count(g) : bns_lattice_count(g); }
  Vec3f lattice(int k, int g) const {
    Vec3f v;
    const float den = static_cast<float>(og ? og_lattice_den(k, g) : bns_lattice_den(k, g));
    for (int i = 1; i <= 3; ++i) v[i - 1] = static_cast<float>(og ? og_lattice_num(i, k, g) : bns_lattice_num(i, k, g)) / den;
    return v;
  }
  // Outputs are the coordinate matrix in R, the moment matrix in M and the constant part in t,
  // still in the standard setting; transform takes them on from there.
  void position(int p, int s, int g, Mat3i& R, Mat3i& M, Vec3f& t) const {
    const float den = static_cast<float>(og ? og_pos_offset_den(p, s, g) : bns_pos_offset_den(p, s, g));
    for (int i = 1; i <= 3; ++i) {
      t[i - 1] = static_cast<float>(og ? og_pos_offset_num(i, p, s, g) : bns_pos_offset_num(i, p, s, g)) / den;
      for (int j = 1; j <= 3; ++j) {
        R[i - 1][j - 1] = og ? og_pos_coord(i, j, p, s, g) : bns_pos_coord(i, j, p, s, g);
        M[i - 1][j - 1] = og ? og_pos_moment(i, j, p, s, g) : bns_pos_moment(i, j, p, s, g);
      }
    }
  }
};

// The text starts as 30 blanks for the symbol routine to fill. The line listings trim the result,
// while write_magnetic_group_records writes it as it comes.
std::string seitz(const Ops& d, int j, int g) {
  std::string s(30, ' ');
  S::get_seitz_symbol(d.point(j, g), d.tinv(j, g), d.trans(j, g), s);
  return s;
}

std::string transl(const Vec3f& v) {
  std::string s(30, ' ');
  S::get_transl_symbol(v, s);
  return s;
}

// Builds the symbol from the stored matrix and from an origin kept as numerators over one
// denominator. It is called for type 4 only, the type for which the cache carries these values.
std::string og_bns_symbol(int g) {
  Mat3i m;
  Vec3f o;
  for (int i = 1; i <= 3; ++i) {
    for (int j = 1; j <= 3; ++j) m[i - 1][j - 1] = bns_og_matrix(i, j, g);
    o[i - 1] = static_cast<float>(bns_og_origin(i, g)) / static_cast<float>(bns_og_origin_den(g));
  }
  std::string s(30, ' ');
  S::get_trasfm_symbol(m, o, s);
  return s;
}

std::string position_symbol(const Mat3i& R, const Mat3i& M, const Vec3f& t, bool mxmymz) {
  std::string s(35, ' ');
  if (mxmymz)
    S::get_shubnikov_operator_symbol(R, M, t, s, true);
  else
    S::get_shubnikov_operator_symbol(R, M, t, s);
  return s;
}

Mat3f mul(const Mat3f& a, const Mat3f& b) {
  Mat3f c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

Vec3f mul(const Mat3f& a, const Vec3f& v) {
  Vec3f r{};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) r[i] += a[i][k] * v[k];
  return r;
}

Mat3f to_f(const Mat3i& m) {
  Mat3f f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) f[i][j] = static_cast<float>(m[i][j]);
  return f;
}

// Brings back to whole numbers what float products leave slightly off, such as 0.9999999 to 1.
Mat3i rounded(const Mat3f& m) {
  Mat3i r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i][j] = brtl::nint(m[i][j]);
  return r;
}

void header(Lines& L, const char* dash, const char* title) {
  L.end();
  L.end(dash);
  L.end(title);
  L.end(dash);
  L.end();
}

// Writes four operators to a line. Six give a line of four and a line of two; with exactly four,
// the closing end adds a line of blanks.
void list_operators(Lines& L, const Ops& d, int g) {
  for (int j = 1; j <= op_count(g); ++j) {
    L.put(F::format_line("(a,i3,a,a25)", {"   #", j, ": ", tr(seitz(d, j, g))}));
    if (j % 4 == 0) L.end("  ");
  }
  L.end("  ");
}

// With a unit given, each translation gets its own line with its components. Without one they go
// four to a line, and a last line that is not full stays open: the caller's next end closes it, or
// finish deals with it when nothing follows.
void list_lattice(Lines& L, const Ops& d, int g, bool with_lun) {
  for (int i = 1; i <= d.lattice_count(g); ++i) {
    const Vec3f v = d.lattice(i, g);
    if (with_lun) {
      L.end(F::format_line("(a,i3,a,a20,4x,3f8.4)", {"   #", i, ": ", tr(transl(v)), v[0], v[1], v[2]}));
    } else {
      L.put(F::format_line("(a,i3,a,a20)", {"   #", i, ": ", tr(transl(v))}));
      if (i % 4 == 0) L.end("  ");
    }
  }
}

// The change of setting as transform needs it: M is the transpose of the caller's matrix and Minv
// the inverse of M. While given is false the matrices stay zero and must not be used.
struct Setting {
  bool given = false;
  bool direct = true;
  Mat3f M{}, Minv{};
  Vec3f orig{};
};

// Coordinate and moment matrices and constant part of a position in the
// setting asked for.
void transform(const Setting& st, Mat3i& R, Mat3i& Mm, Vec3f& t) {
  if (!st.given) return;
  // Copies taken before R and Mm are overwritten, because the products and the shift need the old
  // matrices.
  const Mat3f Rf = to_f(R), Sf = to_f(Mm);
  Mat3f ImR;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) ImR[i][j] = mag_identity[i][j] - Rf[i][j];
  const Vec3f shift = mul(ImR, st.orig);
  Vec3f u;
  // In the direct case an old point is x = M x' + orig. Putting this into R x + t gives the new
  // matrix Minv R M and the new constant part Minv (t - (1 - R) orig). With M the unit matrix, R =
  // -1, orig = (0.25, 0, 0) and t = 0, shift is (0.5, 0, 0) and t becomes (-0.5, 0, 0) before
  // modulo_lat.
  if (st.direct) {
    R = rounded(mul(mul(st.Minv, Rf), st.M));
    // The moment matrix changes basis in the same way but has no constant part, so the origin does
    // not enter.
    Mm = rounded(mul(mul(st.Minv, Sf), st.M));
    for (int i = 0; i < 3; ++i) u[i] = t[i] - shift[i];
    t = mul(st.Minv, u);
  } else {
    R = rounded(mul(mul(st.M, Rf), st.Minv));
    Mm = rounded(mul(mul(st.M, Sf), st.Minv));
    for (int i = 0; i < 3; ++i) u[i] = t[i] + shift[i];
    t = mul(st.M, u);
  }
  t = BRTL_Math_General::modulo_lat(t);
}

// Each position goes from table values through transform to its symbol. transform returns at once
// in the standard setting, so one loop serves both cases.
void list_sites(Lines& L, const Ops& d, int g, const Setting& st, bool with_lun) {
  for (int s = 1; s <= site_count(g); ++s) {
    L.end("  ");
    L.end(F::format_line("(a,i3,a,2i4,a)", {"   Wyckoff site #", s, ": ", site_position_count(s, g),
                                             site_multiplicity(s, g), site_letter(s, g)}));
    for (int p = 1; p <= site_position_count(s, g); ++p) {
      Mat3i R, Mm;
      Vec3f t;
      d.position(p, s, g, R, Mm, t);
      transform(st, R, Mm, t);
      const std::string sym = tr(position_symbol(R, Mm, t, use_mxmymz_symbols));
      if (with_lun && !d.og) {
        L.end(F::format_line("(a,i3,a)", {"   #", p, ": "}) + sym);
      } else if (with_lun) {
        L.end(F::format_line("(a,i3,a,a35)", {"   #", p, ": ", sym}));
      } else {
        L.put(F::format_line("(a,i3,a,a35)", {"   #", p, ": ", sym}));
        // Three symbols go to a line. A line left unfinished is ended by the next site's opening
        // end, so the count need not be a multiple of 3.
        if (p % 3 == 0) L.end("  ");
      }
    }
  }
}

// The result is 34 characters long whatever the symbol, so the OG part of a heading starts in a
// fixed column: with the full number, 4 + 12 + 1 + 14 make at most 31, and blanks fill the rest.
std::string id_text(const char* tag, const brtl::FString<12>& number, const brtl::FString<14>& symbol, bool trim_number) {
  const std::string t = std::string(tag) + (trim_number ? tr(number.view()) : number.str()) + " " + tr(symbol.view());
  return brtl::pad(t, 34).substr(0, 34);
}

}  // namespace

// Settles the setting, chooses the description, writes the heading, then the BNS part and, for
// type 4, the OG part. Operators and lattice translations are listed in the standard setting only;
// with trn and orig given, just the Wyckoff positions are listed. One of the two alone leaves the
// listing in the standard setting.
void write_magnetic_data(int num, std::optional<int> lun, const Mat3f* trn, const Vec3f* orig,
                         std::optional<bool> direct, std::optional<std::string> kind) {
  Setting st;
  Mat3i Tint{};
  if (trn && orig) {
    st.given = true;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        Tint[i][j] = brtl::nint((*trn)[i][j]);
        // The rows of trn become the columns of M, the form in which transform applies it to
        // coordinates. Tint keeps the caller's order for the symbol in the heading.
        st.M[i][j] = (*trn)[j][i];
      }
    int ifail = 0;
    BRTL_Math_3D::matrix_inverse(st.M, st.Minv, ifail);
    // This returns before L exists, so no part of the listing has been written. The message goes
    // to the standard output even when lun is given.
    if (ifail != 0) {
      brtl::units::write_line(brtl::units::stdout_unit, " => Inversion Matrix Failed in: write_magnetic_data!");
      return;
    }
    st.orig = *orig;
  }
  st.direct = direct.value_or(true);
  const int g = num;
  const int type = mag_type(g);
  brtl::FString<3> kd = "BNS";
  // kind counts only for type 4; the other types keep BNS. A text that is neither BNS nor OG
  // leaves both flags false, and no Wyckoff positions are listed.
  if (kind && type == 4) kd = brtl::pad(*kind, 3).substr(0, 3);
  const bool is_bns = kd == "BNS", is_og = kd == "OG";
  const bool with_lun = lun.has_value();
  Lines L(lun.value_or(brtl::units::stdout_unit));
  const Ops bns{false}, og{true};

  L.end(" ");
  L.end();
  L.end(F::format_line("(a,i4)", {" Group Ordering Number (BNS): ", num}));
  L.end(F::format_line("(a,i4)", {"         Magnetic Group type: ", type}));
  L.end("      Magnetic Group Symbols: " + id_text("BNS:", bns_number(g), bns_symbol(g), false) +
        id_text(" OG:", og_number(g), og_symbol(g), false));
  if (!st.given) {
    if (type == 4) L.end("       OG-BNS transformation: " + tr(og_bns_symbol(g)));
    if (type == 4)
      header(L, "   ----------------------------------- ", "   Belov-Neronova-Smirnova Description ");
    else
      header(L, "   ------------------------- ", "   Common BNS-OG Description ");
    L.end(F::format_line("(a,i3)", {type == 4 ? "   Number of BNS operators: " : "   Number of operators: ", op_count(g)}));
    list_operators(L, bns, g);
    L.end(F::format_line("(a,i3)", {type == 4 ? "  Number of BNS lattice translations: " : "  Number of lattice translations: ",
                                    bns_lattice_count(g)}));
    list_lattice(L, bns, g, with_lun);
  }
  auto setting_line = [&]() {
    std::string s(30, ' ');
    if (st.direct) {
      S::get_trasfm_symbol(Tint, st.orig, s, true);
    } else {
      Mat3i T;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) T[i][j] = brtl::nint(st.Minv[j][i]);
      S::get_trasfm_symbol(T, Vec3f{-st.orig[0], -st.orig[1], -st.orig[2]}, s, true);
    }
    L.end("   The operators are transformed from the standard setting to: " + tr(s));
  };
  if (st.given && is_bns) {
    if (type == 4)
      header(L, "   ----------------------------------------------------------- ",
             "   Belov-Neronova-Smirnova Description in non-standard setting ");
    else
      header(L, "   ----------------------------------------------------------- ",
             "   Common BNS/OG Description in non-standard setting ");
    setting_line();
  }
  if (is_bns) {
    L.end("  ");
    L.end(F::format_line("(a,i3)", {type == 4 ? "  Number of BNS Wyckoff positions: " : "  Number of Wyckoff positions: ",
                                    site_count(g)}));
    list_sites(L, bns, g, st, with_lun);
  }
  // In the standard setting the OG operators and lattice appear whatever kind says, but the OG
  // positions need kind OG. With the default kind the lattice list is thus the last thing written,
  // and its open line is left to finish.
  if (type == 4) {
    if (!st.given) {
      L.end("  ");
      header(L, "   ------------------------------- ", "   Opechowski-Guccione Description ");
      L.end(F::format_line("(a,i3)", {"   Number of OG operators: ", op_count(g)}));
      list_operators(L, og, g);
      L.end(F::format_line("(a,i3)", {"  Number of OG lattice translations: ", og_lattice_count(g)}));
      list_lattice(L, og, g, with_lun);
    } else if (is_og) {
      header(L, "   --------------------------------------------------------- ",
             "   Opechowski-Guccione Description in a non-standard setting ");
      setting_line();
    }
    if (is_og) {
      L.end("  ");
      L.end(F::format_line("(a,i3)", {"  Number of OG Wyckoff positions: ", site_count(g)}));
      list_sites(L, og, g, st, with_lun);
      L.end("  ");
    }
  }
  L.finish();
}

// Writes one item to a line, trimmed, with each list headed by its count. Type 4 gets the
// transformation symbol and a second block of the same shape for OG.
void write_magnetic_group_summary(int num, int lun) {
  const int g = num;
  const int type = mag_type(g);
  auto line = [&](const std::string& s) { brtl::units::write_line(lun, s); };
  line(F::format_line("(a,i5)", {"Group Number:", num}) + " " + tr(id_text("BNS:", bns_number(g), bns_symbol(g), true)) +
       " " + tr(id_text(" OG:", og_number(g), og_symbol(g), true)));
  line(F::format_line("(a,i5)", {"Group Type:", type}));
  if (type == 4) line(tr(og_bns_symbol(g)));
  auto description = [&](const Ops& d, const char* ops, const char* lat, const char* sites) {
    line(F::format_line("(a,i4)", {ops, op_count(g)}));
    for (int j = 1; j <= op_count(g); ++j) line(tr(seitz(d, j, g)));
    line(F::format_line("(a,i4)", {lat, d.lattice_count(g)}));
    for (int k = 1; k <= d.lattice_count(g); ++k) line(tr(transl(d.lattice(k, g))));
    line(F::format_line("(a,i4)", {sites, site_count(g)}));
    for (int s = 1; s <= site_count(g); ++s) {
      line(F::format_line("(a,i3,a,2i4,a)", {"Wyckoff site #", s, ": ", site_position_count(s, g),
                                              site_multiplicity(s, g), site_letter(s, g)}));
      for (int p = 1; p <= site_position_count(s, g); ++p) {
        Mat3i R, Mm;
        Vec3f t;
        d.position(p, s, g, R, Mm, t);
        // The fixed false means that use_mxmymz_symbols, which steers the full listing, has no
        // effect here.
        line(tr(position_symbol(R, Mm, t, false)));
      }
    }
  };
  description(Ops{false}, "# Operators:", "# Lattice vectors:", "# Wyckoff sites:");
  if (type == 4) description(Ops{true}, "# Operators (OG) :", "# Lattice vectors (OG):", "# Wyckoff sites (OG):");
}

// The records can be read in one pass: the type comes second and tells whether the transformation
// symbol and the OG description are there, and each count comes before its items.
void write_magnetic_group_records(int num, int lun) {
  const int g = num;
  const int type = mag_type(g);
  // Low byte first, as in the binary cache: 1651 (hex 673) gives 73 06 00 00.
  auto rec_i = [&](std::int32_t v) {
    unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                          static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(static_cast<std::uint32_t>(v) >> 24)};
    brtl::units::write_record(lun, b, 4);
  };
  auto rec_t = [&](const std::string& s) { brtl::units::write_record(lun, s.data(), s.size()); };
  rec_i(num);
  rec_i(type);
  rec_t(id_text("BNS:", bns_number(g), bns_symbol(g), false));
  rec_t(id_text(" OG:", og_number(g), og_symbol(g), false));
  if (type == 4) rec_t(tr(og_bns_symbol(g)));
  auto description = [&](const Ops& d) {
    rec_i(op_count(g));
    for (int j = 1; j <= op_count(g); ++j) rec_t(seitz(d, j, g));
    rec_i(d.lattice_count(g));
    for (int k = 1; k <= d.lattice_count(g); ++k) rec_t(transl(d.lattice(k, g)));
    rec_i(site_count(g));
    for (int s = 1; s <= site_count(g); ++s) {
      // One record of 9 bytes per site: position count in bytes 0 to 3, multiplicity in bytes 4 to
      // 7, both low byte first, and the letter in byte 8. Values 8 and 16 give 08 00 00 00 10 00
      // 00 00, then the letter.
      std::string r(9, '\0');
      const std::int32_t a = site_position_count(s, g), b = site_multiplicity(s, g);
      for (int k = 0; k < 4; ++k) {
        r[k] = static_cast<char>((static_cast<std::uint32_t>(a) >> (8 * k)) & 0xff);
        r[4 + k] = static_cast<char>((static_cast<std::uint32_t>(b) >> (8 * k)) & 0xff);
      }
      r[8] = site_letter(s, g).view()[0];
      rec_t(r);
      for (int p = 1; p <= site_position_count(s, g); ++p) {
        Mat3i R, Mm;
        Vec3f t;
        d.position(p, s, g, R, Mm, t);
        rec_t(position_symbol(R, Mm, t, false));
      }
    }
  };
  description(Ops{false});
  if (type == 4) description(Ops{true});
}

}  // namespace BRTL_Magnetic_Group_Database
