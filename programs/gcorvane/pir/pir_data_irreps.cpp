// The irreps block of a corvane job file, the compact space-group notation
// of the data base, the readable listing PIR_data2.txt and the console
// dialogue of the data base.
#include <algorithm>
#include <cmath>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <istream>
#include <ostream>
#include <vector>

#include "BRTL_Crystallographic_Symmetry.h"
#include "BRTL_Crystallographic_Symmetry_optext.h"
#include "BRTL_Math_General_predicates.h"
#include "BRTL_Propagation_Vectors.h"
#include "brtl_env.h"
#include "brtl_format.h"
#include "pir_data.h"
#include "brtl_units.h"
#include "brtl_write_reason.h"

namespace pir_data {

namespace {

namespace S = BRTL_Crystallographic_Symmetry;
namespace K = BRTL_Propagation_Vectors;
using brtl::fmt::edit_f;
using brtl::fmt::edit_i;

// Only blanks are cut: tabs and carriage returns stay, and a string of blanks alone becomes empty.
std::string trim_right(std::string_view s) {
  const auto e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string remove_blanks(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r.push_back(c);
  return r;
}

// The whole item must be a number, so "14" is accepted and "4/m" is not. On a partial number v has
// already been overwritten (4 in that case), so callers must reset it after a false return. A
// leading plus is skipped here because from_chars does not take one.
bool strict_int(std::string_view w, int& v) {
  const char* b = w.data();
  const char* e = b + w.size();
  if (b != e && *b == '+') ++b;
  const auto [p, ec] = std::from_chars(b, e, v);
  return b != e && ec == std::errc() && p == e;
}

// The working state of one block: the group, its matching irreps and the
// matrices of every operator in each of them.
struct Block {
  int group = 0;
  int first = 0, last = 0;
  int nops = 0;
  int n_arms = 0;
  bool minus_k_equivalent = false;
  // dims and labels run parallel to this vector, so entry v of each describes the same irrep.
  std::vector<int> irreps;  // matching irnumbers in data-base order
  std::vector<int> dims;
  std::vector<std::string> labels;
  std::array<double, 3> kd{};
};

// Steps shared by the job-file writer and the dialogue: the group number
// from a number or a symbol, the group itself and the k group.
int group_number(std::string_view symbol, S::SPACE_GROUP_TYPE& spg) {
  // The return value is 0 when the text is neither a number nor a known symbol. A number outside
  // 1..230 comes back unchanged, so callers must check the range before they use it as an index.
  std::string first_item;
  {
    std::size_t i = symbol.find_first_not_of(" ,");
    if (i != std::string_view::npos) {
      // The first item ends at a blank or a comma, so "14, b" is read as group 14.
      const std::size_t e = symbol.find_first_of(" ,", i);
      first_item = std::string(symbol.substr(i, e == std::string_view::npos ? std::string_view::npos : e - i));
    }
  }
  int n = 0;
  if (!strict_int(first_item, n)) n = 0;
  S::Set_SpaceGroup(trim_right(symbol), spg);
  if (n == 0) {
    // A number takes precedence. The symbol is looked up only when no number, or 0, was given, and
    // its notation must equal an index entry exactly.
    const std::string compact = pir_data_sg_symbol(symbol);
    for (int g = 1; g <= 230; ++g)
      if (pir_sg_index(g).symbol == compact) {
        n = g;
        break;
      }
  }
  return n;
}

// An irrep matches when it has as many arms as the k group and its first k record, evaluated with
// the components of k as parameters, gives k back. The nk test comes first because an irrep
// without records has no record 1 to evaluate.
bool matches(int ir, const Block& b) {
  const PIR_Tables& t = tables();
  if (t.ir_nk[ir] < 1 || t.ir_arms[ir] != b.n_arms) return false;
  const auto k = pir_k_vector(ir, 1, b.kd);
  const double diff = std::fabs(k[0] - b.kd[0]) + std::fabs(k[1] - b.kd[1]) + std::fabs(k[2] - b.kd[2]);
  // The tolerance applies to the sum of the three differences. For a record at (1/3, 1/3, 0), k =
  // (0.333, 0.333, 0) differs by about 0.00067 and matches, while (0.33, 0.33, 0) differs by about
  // 0.0067 and does not.
  return !(diff > 0.001);
}

// Finds the group, builds the k group and collects the matching irreps.
// Returns false with `message` set when a working limit is passed.
bool find_block(std::string_view symbol, const std::array<float, 3>& k, Block& b, std::string& message) {
  S::SPACE_GROUP_TYPE spg{};
  b.group = group_number(symbol, spg);
  // An unknown group is not an error here: the result is true with no message and an empty irreps
  // list, which callers have to test for.
  if (b.group < 1 || b.group > 230) return true;
  b.first = pir_sg_index(b.group).first;
  b.last = pir_sg_index(b.group).last;
  K::GROUP_K_TYPE gk{};
  K::Build_K_Group({k[0], k[1], k[2]}, spg, gk);
  b.n_arms = gk.Num_Arms;
  b.minus_k_equivalent = gk.Minus_K_Equivalent;
  b.kd = {static_cast<double>(k[0]), static_cast<double>(k[1]), static_cast<double>(k[2])};
  const PIR_Tables& t = tables();
  // The operator count of the group's first irrep stands for the whole block: it goes into the
  // block line and sets how many SG_SYMM entries are written.
  b.nops = t.ir_nops[b.first];
  for (int i = b.first; i <= b.last; ++i) {
    if (!matches(i, b)) continue;
    // The test stands before the push, so 48 matches are accepted and the 49th is refused.
    if (static_cast<int>(b.irreps.size()) == max_matching) {
      message = "More than 48 irreps of the data base match the propagation vector: refused";
      return false;
    }
    if (t.ir_nk[i] > max_arms) {
      message = "An irrep of the data base has more than 24 k records: refused";
      return false;
    }
    b.irreps.push_back(i);
    b.dims.push_back(t.ir_nr[i]);
    b.labels.push_back(t.ir_label[i]);
  }
  return true;
}

// dims is passed separately from b.dims because the extended form writes divided dimensions, while
// b keeps those of the data base.
std::string block_line(const Block& b, bool extended, const std::vector<int>& dims) {
  std::string l = extended ? "EXTENDED_LITTLE_GROUP " : "FULL_GROUP_IR ";
  l += edit_i(b.nops, 4) + edit_i(static_cast<long long>(b.irreps.size()), 4);
  for (int d : dims) l += edit_i(d, 3);
  return l;
}

// Operator symbols and matrices of every matching irrep; false with the
// message of the failing matrix.
struct Matrices {
  std::vector<std::string> symbols;                  // of the last irrep
  std::vector<std::vector<std::vector<float>>> mat;  // [irrep][op] nr x nr, column-major
};

// W holds integers over the common denominator W[3][3]. With a denominator of 2, a diagonal
// element 2 becomes 1 and a translation element 1 becomes 0.5. The rotation uses integer division,
// so its elements must be multiples of the denominator; a denominator of 0 counts as 1.
void operator_parts(const Op4& W, brtl::Mat3i& rot, brtl::Vec3f& tr) {
  const int d = W[3][3] == 0 ? 1 : W[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) rot[i][j] = W[i][j] / d;
    tr[i] = static_cast<float>(W[i][3]) / static_cast<float>(d);
  }
}

std::string op_symbol(const Op4& W) {
  brtl::Mat3i rot{};
  brtl::Vec3f tr{};
  operator_parts(W, rot, tr);
  std::string s(40, ' ');
  S::get_symsymbi(rot, tr, s);
  return trim_right(s);
}

// The line of one irrep's matrix of an operator: integers in 3 columns when
// the whole stored matrix is integral, else 10 columns with 5 decimals.
std::string matrix_line(const std::string& label, const std::vector<float>& m, int nr, int d) {
  std::string l = label + "  ";
  if (m.empty()) return l;
  // The column-major matrix is turned into row-major order: for nr = 2, elements a b c d become a
  // c b d. The output below then runs along rows.
  std::vector<float> rm(static_cast<std::size_t>(nr) * nr);
  for (int i = 0; i < nr; ++i)
    for (int j = 0; j < nr; ++j) rm[i * nr + j] = m[i + j * nr];
  const bool integral = BRTL_Math_General::zbelongm(brtl::MatrixView<const float>(rm.data(), nr, nr));
  // Only the leading d x d block is written, with d equal to nr for the full form and smaller when
  // the dimensions were divided. The row step stays nr, and d must not exceed it.
  for (int i = 0; i < d; ++i)
    for (int j = 0; j < d; ++j) {
      const float v = rm[i * nr + j];
      l += integral ? edit_i(brtl::nint(v), 3) : edit_f(v, 10, 5);
    }
  return l;
}

// Works through the irreps one by one and stops at the first matrix that fails, leaving M partly
// filled. M may therefore be written out only after a true result. The optional per_op is called
// after each successful matrix, with the values still in double precision.
bool fill_matrices(const Block& b, Matrices& M, std::string& message,
                   void (*per_op)(void*, int, int, const std::string&, const std::vector<double>&) = nullptr,
                   void* ctx = nullptr) {
  const PIR_Tables& t = tables();
  M.mat.assign(b.irreps.size(), {});
  for (std::size_t v = 0; v < b.irreps.size(); ++v) {
    const int ir = b.irreps[v];
    const int nr = t.ir_nr[ir];
    // The k vector passed on is the irrep's own first record evaluated at k, not k as typed, so
    // rounding within the matching tolerance does not reach the matrices when the record is fixed.
    const auto k1 = pir_k_vector(ir, 1, b.kd);
    // The list has max_ops entries whatever the irrep's operator count, so the writer can index it
    // up to b.nops; unused entries stay empty.
    M.symbols.assign(max_ops, std::string());
    M.mat[v].assign(t.ir_nops[ir], {});
    for (int j = 1; j <= t.ir_nops[ir]; ++j) {
      Op4 W{};
      pir_data_unpack_operatormatrix(ir, j, W);
      M.symbols[j - 1] = op_symbol(W);
      // The size is at least one element, so the buffer is never empty even for a dimension of 0.
      std::vector<double> D(static_cast<std::size_t>(std::max(nr, 1)) * std::max(nr, 1));
      bool ok = false;
      pir_data_get_irmatrix(ir, k1, W, D.data(), nr, ok, message);
      if (!ok) return false;
      if (per_op) per_op(ctx, ir, j, M.symbols[j - 1], D);
      M.mat[v][j - 1].assign(D.size(), 0.0f);
      for (std::size_t e = 0; e < D.size(); ++e) M.mat[v][j - 1][e] = static_cast<float>(D[e]);
    }
  }
  return true;
}

void write_block_lines(std::string& out, const Block& b, const Matrices& M, const std::vector<int>& dims) {
  const PIR_Tables& t = tables();
  for (int op = 1; op <= b.nops; ++op) {
    out += "SG_SYMM: " + M.symbols[op - 1] + "\n";
    for (std::size_t v = 0; v < b.irreps.size(); ++v) {
      // Removing the blanks takes out the number's padding, the label's padding and the gap before
      // the bracket: irrep 1 with label "GM1" gives "IRREPR#1(GM1):". The number counts the
      // matching irreps, not those of the data base.
      const std::string label =
          remove_blanks("IRREPR#" + edit_i(static_cast<long long>(v + 1), 2) + " (" + b.labels[v] + "):");
      const int nr = t.ir_nr[b.irreps[v]];
      static const std::vector<float> none;
      // An irrep with fewer operators than the block gets a line with its label alone, which keeps
      // one line per irrep under each SG_SYMM entry.
      const auto& m = op - 1 < static_cast<int>(M.mat[v].size()) ? M.mat[v][op - 1] : none;
      out += matrix_line(label, m, nr, dims[v]) + "\n";
    }
  }
}

std::vector<int> block_dims(const Block& b, bool extended, std::string& message, bool& ok) {
  ok = true;
  std::vector<int> dims = b.dims;
  if (extended) {
    // With 6 arms and -k equivalent to k, a dimension of 12 becomes 12 / 6 = 2; without that
    // equivalence the divisor is 3 and the result 4. One arm without equivalence gives 1 / 2 = 0
    // in integers, which must be caught before the division.
    const int divisor = b.minus_k_equivalent ? b.n_arms : b.n_arms / 2;
    if (divisor == 0) {
      ok = false;
      message =
          "The extended little group cannot be formed: the star of k has one arm and -k is not equivalent to k";
      return dims;
    }
    for (int& d : dims) d /= divisor;
  }
  return dims;
}

}  // namespace

// Works word by word: in "P 21/c" the word "21/c" becomes "2_1/c" and the joined result is
// "P2_1/c". Digits in separate words are not paired, so "P 2 2 2" gives "P222". Repeated blanks
// produce empty words that add nothing.
std::string pir_data_sg_symbol(std::string_view symbol) {
  const std::string s = trim_right(symbol);
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bl = s.find(' ', start);
    words.push_back(s.substr(start, bl == std::string::npos ? std::string::npos : bl - start));
    if (bl == std::string::npos) break;
    start = bl + 1;
  }
  std::string joined;
  for (std::string w : words) {
    if (w.size() > 6) w.resize(6);
    if (w.size() >= 2) {
      auto digit = [](char c) { return c >= '1' && c <= '6'; };
      // Only the first pair of neighbouring digits from 1 to 6 in a word is split, hence the break
      // after the insertion.
      for (std::size_t i = 0; i + 1 < w.size(); ++i)
        if (digit(w[i]) && digit(w[i + 1])) {
          w.insert(i + 1, "_");
          break;
        }
      if (w.size() > 6) w.resize(6);
    }
    joined += trim_right(w);
  }
  std::string r = remove_blanks(joined);
  if (r.size() > 10) r.resize(10);
  return r;
}

void pir_data_write_irreps(std::string& out, std::string_view folder, std::string_view symbol,
                           const std::array<float, 3>& k, bool& loaded, bool& ok, std::string& message,
                           bool extended) {
  // ok stays false through every early return. A blank symbol, an unknown group or no matching
  // irrep leaves message untouched, so a caller can tell these cases from real failures only if it
  // cleared message beforehand.
  ok = false;
  if (!loaded) {
    pir_data_read(folder);
    if (err_pir) {
      message = err_pir_mess;
      return;
    }
    // Set only after a successful read, so a failed read is tried again on the next call.
    loaded = true;
  }
  if (trim_right(symbol).empty()) return;
  Block b;
  if (!find_block(symbol, k, b, message)) return;
  if (b.group < 1 || b.group > 230 || b.irreps.empty()) return;
  bool dims_ok = true;
  const std::vector<int> dims = block_dims(b, extended, message, dims_ok);
  if (!dims_ok) return;
  out += "! Put the number of operators, irreps and dimensions of each irrep   " + trim_right(symbol) + "\n";
  out += block_line(b, extended, dims) + "\n";
  Matrices M;
  if (!fill_matrices(b, M, message)) {
    // The group line gives way to a line of 100 blanks; the file ends there.
    out.erase(out.size() - 1);
    // The line's own newline was removed just before, so rfind finds the one that ends the comment
    // line above. That line is kept and only the block line is dropped.
    out.erase(out.rfind('\n') + 1);
    out += std::string(100, ' ') + "\n";
    return;
  }
  write_block_lines(out, b, M, dims);
  ok = true;
}

namespace {

// ": REASON" of an output that could not be made or written, in the
// system's words ("No space left on device"), where it is known.
std::string reason(const char* file) {
  const std::string why = brtl::units::write_failure_reason(file);
  return why.empty() ? std::string() : ": " + why;
}

}  // namespace

void pir_data_write_listing() {
  brtl::units::OutputFile f("PIR_data2.txt", std::ios::trunc);
  f.mark_listing();
  if (!f) {
    err_pir = true;
    err_pir_mess = "Cannot open the file PIR_data2.txt for writing" + reason("PIR_data2.txt");
    return;
  }
  const PIR_Tables& t = tables();
  f << "Physically Irreducible Representations of the 230 Crystallographic Space Groups\n"
    << "2011 Version\n"
    << "Tables of the physically irreducible representations, decoded by the Ondrel Suite\n";
  // One buffer with leading dimension 48 serves all matrices. Elements outside the current nr x nr
  // keep values from earlier operators, so the loops must stay within nr.
  std::vector<double> P(max_nr * max_nr);
  std::string text, line;
  for (int i = 1; i <= max_irreps; ++i) {
    line = edit_i(i, 5) + edit_i(t.ir_aux[i], 4) + " \"" + t.ir_sg_symbol[i] + "\" \"" + t.ir_label[i] + "\"" +
           edit_i(t.ir_nr[i], 3) + edit_i(t.ir_type[i], 3) + edit_i(t.ir_arms[i], 3) + edit_i(t.ir_nk[i], 3) +
           edit_i(t.ir_nops[i], 3);
    f << line << '\n';
    const int nk16 = 16 * t.ir_nk[i];
    if (nk16 == 0) f << '\n';
    // Each k record has 16 codes and a line takes 24, so two records give one line of 24 and one
    // of 8.
    for (int c = 0; c < nk16; c += 24) {
      line.clear();
      for (int e = c; e < std::min(nk16, c + 24); ++e) line += edit_i(t.pir_kcodes[t.ir_kstart[i] + e], 3);
      f << line << '\n';
    }
    const int nr = t.ir_nr[i];
    for (int j = 1; j <= t.ir_nops[i]; ++j) {
      line.clear();
      const std::int8_t* oc = &t.pir_opcodes[t.pir_opstart[i][j - 1]];
      for (int e = 0; e < 16; ++e) line += edit_i(oc[e], 4);
      f << line << '\n';
      // The translation line appears only for irreps whose k is not fixed, so a reader of the
      // listing must expect one line less per operator for the others.
      if (!t.ir_kfixed[i]) {
        line.clear();
        for (int e = 0; e < 4; ++e) line += edit_i(t.pir_optrans[i][j - 1][e], 3);
        f << line << '\n';
      }
      irr_data_unpack_irmatrix_pointoperator(i, j, P.data());
      // One text of all elements, each a blank and its value; the text has
      // room for any matrix.
      text.clear();
      for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nr; ++c) {
          const double v = P[r + c * max_nr];
          text += ' ';
          // Values close to 0, 1 and -1 are written as bare integers, which also keeps a tiny
          // negative value from appearing as a signed zero.
          if (std::fabs(v) < 1e-4)
            text += '0';
          else if (std::fabs(v - 1) < 1e-4)
            text += '1';
          else if (std::fabs(v + 1) < 1e-4)
            text += "-1";
          else
            text += remove_blanks(edit_f(v, 10, 5));
        }
      const std::size_t L = text.size();
      if (L <= 1) continue;
      // Pieces of at most 80 characters, each beginning with the blank
      // before its first element (positions 1-based as s .. k-1).
      std::size_t s = 1;
      // The search runs back from the furthest allowed end to a blank. A 9 x 9 matrix of zeros and
      // ones has 162 characters and gives pieces of 80, 80 and 2. Each pass moves s forward, since
      // k ends up greater than s, so the loop terminates.
      while (s < L + 1) {
        std::size_t k = s;
        for (std::size_t q = std::min(s + 80, L + 1); q > s; --q)
          if (q == L + 1 || text[q - 1] == ' ') {
            k = q;
            break;
          }
        if (k == s) k = std::min(s + 80, L + 1);  // an element longer than a line
        f << text.substr(s - 1, k - s) << '\n';
        s = k;
      }
    }
  }
  // A write that fails (a full disk) is known once the file is closed.
  if (!f.close()) {
    err_pir = true;
    err_pir_mess = "Cannot write the file PIR_data2.txt" + reason("PIR_data2.txt");
  }
}

namespace {

struct DialogueCtx {
  std::ostream* out;
};

// Matches the per_op signature of fill_matrices; ctx must point to a DialogueCtx. The stored
// matrix P is written column by column and D row by row, so off-diagonal elements do not line up
// between the two lines.
void show_op(void* ctx, int ir, int j, const std::string& symbol, const std::vector<double>& D) {
  std::ostream& o = *static_cast<DialogueCtx*>(ctx)->out;
  const int nr = tables().ir_nr[ir];
  std::vector<double> P(max_nr * max_nr);
  irr_data_unpack_irmatrix_pointoperator(ir, j, P.data());
  o << edit_i(j, 3) << "  " << symbol << '\n';
  o << "        P(R)-matrix:";
  for (int c = 0; c < nr; ++c)
    for (int r = 0; r < nr; ++r) o << edit_f(P[r + c * max_nr], 10, 5);
  o << '\n' << "  D(g={R|v})-matrix:";
  for (int r = 0; r < nr; ++r)
    for (int c = 0; c < nr; ++c) o << edit_f(D[r + c * nr], 10, 5);
  o << '\n';
}

}  // namespace

void pir_data_irreps_dialogue(std::istream& in, std::ostream& out) {
  std::string folder;
  if (auto v = brtl::env::get("ONDREL")) folder = trim_right(*v);
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += "Databases/";  // unset: the Databases folder of the current folder
  pir_data_read(folder);
  if (err_pir) {
    out << " => Error: " << err_pir_mess << '\n';
    return;
  }
  // Opened only after the data base has been read, so a failed read leaves an existing
  // smb_file.smb as it was.
  brtl::units::OutputFile smb("smb_file.smb", std::ios::trunc);
  for (;;) {
    out << " => Enter the space Group (HM-symbol or number): " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return;
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    // The answer is brought to exactly 20 characters, so anything beyond that is cut before the
    // group is looked up.
    answer.resize(20, ' ');
    if (trim_right(answer).empty()) return;
    S::SPACE_GROUP_TYPE spg{};
    const int g = group_number(answer, spg);
    if (g < 1 || g > 230) return;
    const SG_Index_Row& row = pir_sg_index(g);
    out << "  SPACE GROUP SYMBOL: " << row.symbol << '\n';
    smb << "  SPACE GROUP SYMBOL: " << row.symbol << '\n';
    // Arbitrary, distinct parameter values make the free components of each k vector recognisable
    // in the list, while fixed components show their constants.
    const std::array<double, 3> show_p{static_cast<double>(0.123f), static_cast<double>(0.456f),
                                       static_cast<double>(0.321f)};
    const PIR_Tables& t = tables();
    for (int i = row.first, n = 1; i <= row.last; ++i, ++n) {
      const auto kv = pir_k_vector(i, 1, show_p);
      out << " Irrep#" << edit_i(n, 5) << ": " << t.ir_label[i] << " Dimension: " << edit_i(t.ir_nr[i], 2)
          << " k-vector: " << edit_f(kv[0], 8, 4) << edit_f(kv[1], 8, 4) << edit_f(kv[2], 8, 4) << '\n';
    }
    out << " => Enter the propagation vector: " << std::flush;
    std::array<float, 3> k{};
    {
      std::string kl;
      if (!std::getline(in, kl)) return;
      int nread = 0;
      brtl::fmt::read_list(kl, {k[0], k[1], k[2]}, &nread);
    }
    out << " => Extended Little Group (ELG) or Full Irreps (FI): " << std::flush;
    std::string form;
    if (!std::getline(in, form)) return;
    // Only "ELG" or "elg" at the very start selects the extended form; any other answer, an empty
    // one included, means full irreps.
    const bool extended = form.rfind("ELG", 0) == 0 || form.rfind("elg", 0) == 0;
    Block b;
    std::string message;
    if (!find_block(answer, k, b, message)) {
      out << " => Error :" << message << '\n';
      return;
    }
    if (b.irreps.empty()) return;
    bool dims_ok = true;
    const std::vector<int> dims = block_dims(b, extended, message, dims_ok);
    if (!dims_ok) {
      out << " => Error :" << message << '\n';
      return;
    }
    smb << "! Put the number of operators, irreps and dimensions of each irrep   " << trim_right(answer) << '\n';
    smb << block_line(b, extended, dims) << '\n';
    // The star of k of the first matching irrep.
    const int ir1 = b.irreps[0];
    out << " => Star of +/-K : " << '\n';
    for (int a = 1; a <= t.ir_nk[ir1]; ++a) {
      const auto kv = pir_k_vector(ir1, a, b.kd);
      out << "    k" << edit_i(a, 2) << ": " << edit_f(kv[0], 8, 4) << edit_f(kv[1], 8, 4) << edit_f(kv[2], 8, 4)
          << '\n';
    }
    Matrices M;
    DialogueCtx ctx{&out};
    bool ok = true;
    // The irreps are processed one at a time so that each heading comes out before the operator
    // lines that show_op writes during fill_matrices.
    for (std::size_t v = 0; v < b.irreps.size() && ok; ++v) {
      out << " =>  Irrep(" << b.labels[v] << ")" << '\n';
      Block one = b;
      one.irreps = {b.irreps[v]};
      one.dims = {b.dims[v]};
      one.labels = {b.labels[v]};
      Matrices Mv;
      ok = fill_matrices(one, Mv, message, show_op, &ctx);
      if (ok) {
        if (M.mat.empty()) M.mat.reserve(b.irreps.size());
        // Matrices are appended in the order of b.irreps, because write_block_lines pairs M.mat[v]
        // with irrep v.
        M.mat.push_back(Mv.mat[0]);
        M.symbols = Mv.symbols;
      }
    }
    // The block header is already in the smb file at this point and stays there without operator
    // lines.
    if (!ok) {
      out << " => Error :" << trim_right(message) << '\n';
      return;
    }
    std::string lines;
    write_block_lines(lines, b, M, dims);
    smb << lines;
    // Each finished block is flushed before the next question is asked, and further groups are
    // appended to the same file.
    smb.flush();
  }
}

}  // namespace pir_data
