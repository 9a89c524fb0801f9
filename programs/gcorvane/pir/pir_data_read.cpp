// Reading PIR_data.txt into the PIR tables.
//
// The file is read value by value in free form: values separated by blanks,
// tabs, commas or line ends, texts quoted when they hold a separator, r*v
// repeats and a "/" ending a group early.  Every group of values starts on a
// new line, may run over several lines, and the rest of its last line is
// skipped.  The whole file is parsed from memory in one pass.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

#include "brtl_system.h"
#include "brtl_units.h"
#include "pir_data.h"

namespace pir_data {

// The error state is shared by the PIR routines and persists after a failure, so it has to be
// cleared before a new read for err_pir to speak of that read alone.
void init_err_pir() {
  err_pir = false;
  err_pir_mess.clear();
}

// One shared instance, created on first use. The loader fills it and the matrix routines read it.
PIR_Tables& tables() {
  static PIR_Tables t;
  return t;
}

void clear_tables() {
  PIR_Tables& t = tables();
  // One slot more than there are irreps, since they are numbered from 1. Irreps absent from the
  // data keep zero operators and a blank symbol, which is how later queries recognise and refuse
  // them.
  const std::size_t n = max_irreps + 1;
  for (auto* v : {&t.ir_aux, &t.ir_nr, &t.ir_type, &t.ir_arms, &t.ir_nk, &t.ir_nops, &t.ir_kstart})
    v->assign(n, 0);
  t.ir_sg_symbol.assign(n, std::string(10, ' '));
  t.ir_label.assign(n, std::string(8, ' '));
  t.ir_kfixed.assign(n, 1);
  // The code tables are also used from index 1, with 0 left as the start index of an irrep without
  // data.
  t.pir_kcodes.assign(max_kcodes + 1, 0);
  t.pir_opcodes.assign(max_opcodes + 1, 0);
  t.pir_matcodes.assign(max_matcodes + 1, 0);
  t.pir_opstart.assign(n, {});
  t.pir_matstart.assign(n, {});
  t.pir_optrans.assign(n, {});
  t.n_kcodes = t.n_opcodes = t.n_matcodes = 0;
}

// A matrix code is the position in this list plus 1, so the order must agree with every stored
// code: 1 is 0.0, 4 is 0.5. Code 0 is free to mean "no match".
const std::array<double, n_constants>& pir_constants() {
  static const std::array<double, n_constants> c = [] {
    const double s2 = std::sqrt(2.0), s3 = std::sqrt(3.0);
    const double v[n_constants] = {0.0,          1.0,          -1.0,     0.5,           -0.5,
                                   0.25,         -0.25,        s3 / 2,   -s3 / 2,       s2 / 2,
                                   -s2 / 2,      s3 / 4,       -s3 / 4,  (1 + s3) / 4,  -(1 + s3) / 4,
                                   (s3 - 1) / 4, -(s3 - 1) / 4};
    std::array<double, n_constants> r{};
    // Rounded to single precision and widened again. 0.5 is unaffected, while s3 / 2 moves by
    // about 1e-8, so comparisons with exact values need a tolerance.
    for (int i = 0; i < n_constants; ++i) r[i] = static_cast<double>(static_cast<float>(v[i]));
    return r;
  }();
  return c;
}

namespace {

// The code of a value: the constants lie more than 2.0E-4 apart, so the
// first match in code order is the only one; the search is by bisection.
struct ConstantSearch {
  // The constants in ascending order; code[i] belongs to value[i], so both arrays must be filled
  // together.
  std::array<double, n_constants> value{};
  std::array<std::uint8_t, n_constants> code{};
  ConstantSearch() {
    const auto& c = pir_constants();
    std::array<int, n_constants> idx{};
    for (int i = 0; i < n_constants; ++i) idx[i] = i;
    // Sorts positions rather than values, because the original position is what yields the code.
    // The smallest constant, -1.0, stands at position 2 and keeps code 3.
    std::sort(idx.begin(), idx.end(), [&](int a, int b) { return c[a] < c[b]; });
    for (int i = 0; i < n_constants; ++i) {
      value[i] = c[idx[i]];
      code[i] = static_cast<std::uint8_t>(idx[i] + 1);
    }
  }
  // 0 when no constant is within 1.0E-4.
  std::uint8_t find(double x) const {
    // Finds the first constant not below x, so only this one and its predecessor can be close
    // enough. 0.49995 meets 0.5 directly, 0.50005 meets it as the predecessor; both give code 4.
    const auto it = std::lower_bound(value.begin(), value.end(), x);
    const std::size_t i = static_cast<std::size_t>(it - value.begin());
    if (i < value.size() && std::fabs(value[i] - x) < 1.0e-4) return code[i];
    if (i > 0 && std::fabs(value[i - 1] - x) < 1.0e-4) return code[i - 1];
    return 0;
  }
};

// The sorted table is built once, on first use, and shared by later loads.
const ConstantSearch& constant_search() {
  static const ConstantSearch s;
  return s;
}

// Null is an empty value, which leaves the target as it was; End means a slash closed the group;
// Eof and Bad mean that no token could be read.
enum class Got { Value, Null, End, Eof, Bad };

// Free-form reader over a text in memory.
class FreeReader {
 public:
  // Keeps a view and no copy, so the text must outlive the reader and the tokens it hands out.
  explicit FreeReader(std::string_view text) : t_(text) {}

  int line() const { return line_; }

  // Skips one line; false at the end of the text.
  bool skip_line() {
    if (p_ >= t_.size()) return false;
    // A last line without a line end still counts as one line; the position then rests at the end
    // of the text.
    const std::size_t e = t_.find('\n', p_);
    p_ = e == std::string_view::npos ? t_.size() : e + 1;
    ++line_;
    return true;
  }

  // Starts a group at the current line.
  void begin_group() {
    // Also drops repeats left over from the previous group, which would otherwise be handed out as
    // values of this one.
    ended_ = false;
    repeat_ = 0;
    at_group_start_ = true;
  }
  // Ends a group: the rest of its last line is skipped.  A group of no
  // value still takes its line.
  void end_group() { skip_line(); }

  // The next token of the group: a number text, or a text value.
  Got next(std::string_view& tok) {
    // The position stays on the slash, so every further call in this group gives End until
    // end_group skips the line.
    if (ended_) return Got::End;
    // Pending repeats are served first, without moving in the text.
    if (repeat_ > 0) {
      --repeat_;
      tok = repeat_tok_;
      return repeat_null_ ? Got::Null : Got::Value;
    }
    at_group_start_ = false;
    // Line ends are skipped like blanks, which lets a group run over several lines, and counted
    // for the error messages.
    for (;;) {
      while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\r')) ++p_;
      if (p_ >= t_.size()) return Got::Eof;
      if (t_[p_] == '\n') {
        ++p_;
        ++line_;
        continue;
      }
      break;
    }
    const char c = t_[p_];
    // The comma after a value is consumed with that value, so one met here marks an empty value:
    // "1,,3" gives 1, Null, 3.
    if (c == ',') {
      ++p_;
      return Got::Null;
    }
    if (c == '/') {
      ended_ = true;
      return Got::End;
    }
    if (c == '\'' || c == '"') {
      std::size_t q = p_ + 1;
      quoted_.clear();
      for (;;) {
        // A quoted text must close on its own line.
        if (q >= t_.size() || t_[q] == '\n') return Got::Bad;
        if (t_[q] == c) {
          // A doubled quote stands for one quote character, so 'a''b' reads as a'b.
          if (q + 1 < t_.size() && t_[q + 1] == c) {
            quoted_.push_back(c);
            q += 2;
            continue;
          }
          break;
        }
        quoted_.push_back(t_[q++]);
      }
      p_ = q + 1;
      // The token points into quoted_ and is overwritten by the next quoted text, so callers must
      // copy it before reading on.
      tok = quoted_;
      after_value();
      return Got::Value;
    }
    std::size_t q = p_, star = std::string_view::npos;
    while (q < t_.size() && !is_sep(t_[q])) {
      if (t_[q] == '*' && star == std::string_view::npos) star = q - p_;
      ++q;
    }
    std::string_view w = t_.substr(p_, q - p_);
    p_ = q;
    // "3*0" gives the value 0 now and leaves two repeats for later calls; "2*" gives two empty
    // values. A word that starts with the star is taken as plain text.
    if (star != std::string_view::npos && star > 0) {
      int r = 0;
      const auto [e, ec] = std::from_chars(w.data(), w.data() + star, r);
      // Everything before the star must be a count of at least 1, so an unquoted word such as A*2
      // is refused.
      if (ec != std::errc() || e != w.data() + star || r < 1) return Got::Bad;
      repeat_tok_ = w.substr(star + 1);
      repeat_null_ = repeat_tok_.empty();
      if (repeat_null_ && q < t_.size() && t_[q] == '*') return Got::Bad;
      repeat_ = r - 1;
      after_value();
      tok = repeat_tok_;
      return repeat_null_ ? Got::Null : Got::Value;
    }
    after_value();
    tok = w;
    return Got::Value;
  }

 private:
  static bool is_sep(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == '\r' || c == '/'; }
  // Takes at most one comma and stops at a line end, so the rest of the line is still there for
  // end_group to skip.
  void after_value() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t' || t_[p_] == '\r')) ++p_;
    if (p_ < t_.size() && t_[p_] == ',') ++p_;
  }

  std::string_view t_;
  std::size_t p_ = 0;
  int line_ = 1;  // line of the position p_
  bool ended_ = false;
  bool at_group_start_ = true;
  int repeat_ = 0;
  bool repeat_null_ = false;
  std::string_view repeat_tok_;
  std::string quoted_;
};

// The whole word must be a number in range: "12a" and overflowing values fail. The plus sign is
// stepped over because std::from_chars does not accept one.
bool to_int(std::string_view w, int& v) {
  const char* b = w.data();
  const char* e = b + w.size();
  if (b != e && *b == '+') ++b;
  const auto [p, ec] = std::from_chars(b, e, v);
  return ec == std::errc() && p == e && b != e;
}

bool to_real(std::string_view w, double& v) {
  // The short integers that most matrix elements are.
  if (w.size() == 1 && w[0] >= '0' && w[0] <= '9') {
    v = w[0] - '0';
    return true;
  }
  if (w.size() == 2 && w[0] == '-' && w[1] >= '0' && w[1] <= '9') {
    v = -(w[1] - '0');
    return true;
  }
  const char* b = w.data();
  const char* e = b + w.size();
  if (b != e && *b == '+') ++b;
  // A word like 1.0D+00 stops at the D, fails the test for a full match and goes on to the second
  // attempt below, where it reads 1.0e+00.
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec == std::errc() && p == e && b != e) return true;
  // Exponent letters d and q of older files.
  std::string s(b, e);
  for (char& c : s)
    if (c == 'd' || c == 'D' || c == 'q' || c == 'Q') c = 'e';
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty();
}

// Reads one irrep after another: a header, the k codes, then for each operator its codes, a
// translation if k has parameters, and the matrix. Values go straight into the shared tables at
// running counts, and the first failure stops the load with the error state set.
class Loader {
 public:
  Loader(std::string_view text, std::string_view name) : rd_(text), name_(name) {}

  void run() {
    PIR_Tables& t = tables();
    for (int i = 0; i < 3; ++i)
      if (!rd_.skip_line()) return fail("the file ends within its three header lines");
    for (;;) {
      int irn = 0, aux = 0, nr = 0, typ = 0, arms = 0, nk = 0, nops = 0;
      std::string sym, lab;
      // Noted now because the reader has moved past the header by the time its values are checked.
      const int hdr_line = rd_.line();
      rd_.begin_group();
      // At the end of the text the first header_int finds no value, and that ends the loop.
      if (!header_int(irn) || !header_int(aux) || !header_text(sym) || !header_text(lab) ||
          !header_int(nr) || !header_int(typ) || !header_int(arms) || !header_int(nk) ||
          !header_int(nops))
        return;  // the normal end of the file
      rd_.end_group();
      // These limits have to be checked before irn, nr and nops are used as indexes and sizes.
      if (irn < 1 || irn > max_irreps)
        return fail("irrep number " + std::to_string(irn) + " outside 1 to 10294", hdr_line);
      if (nr < 0 || nr > max_nr) return fail("dimension above 48 (or negative) of irrep " + std::to_string(irn), hdr_line);
      if (nops < 0 || nops > max_ops)
        return fail("more than 48 operators (or a negative count) for irrep " + std::to_string(irn), hdr_line);
      if (nk < 0) return fail("negative number of k records for irrep " + std::to_string(irn), hdr_line);
      t.ir_aux[irn] = aux;
      t.ir_sg_symbol[irn] = fit(sym, 10);
      t.ir_label[irn] = fit(lab, 8);
      t.ir_nr[irn] = nr;
      t.ir_type[irn] = typ;
      t.ir_arms[irn] = arms;
      t.ir_nk[irn] = nk;
      t.ir_nops[irn] = nops;
      // Start positions count from 1: if the first irrep has 2 k records, its codes fill 1 to 32
      // and the next irrep starts at 33.
      t.ir_kstart[irn] = t.n_kcodes + 1;
      // Capacity is tested before anything is written; the long factor keeps the product from
      // overflowing an int.
      if (t.n_kcodes + 16L * nk > max_kcodes) return fail("the table of k codes is full", hdr_line);
      rd_.begin_group();
      for (int i = 0; i < 16 * nk; ++i)
        if (!code8(t.pir_kcodes[t.n_kcodes + 1 + i])) return;
      rd_.end_group();
      const std::int8_t* kc = &t.pir_kcodes[t.n_kcodes + 1];
      // k is fixed when the first arm has only zero numerators in its three parameter groups;
      // their denominators are not looked at. Without k records the test ends before any code is
      // read.
      const bool fixed = nk == 0 || (kc[4] == 0 && kc[5] == 0 && kc[6] == 0 && kc[8] == 0 && kc[9] == 0 &&
                                     kc[10] == 0 && kc[12] == 0 && kc[13] == 0 && kc[14] == 0);
      t.ir_kfixed[irn] = fixed ? 1 : 0;
      t.n_kcodes += 16 * nk;
      for (int j = 0; j < nops; ++j) {
        if (t.n_opcodes + 16L > max_opcodes) return fail("the table of operator codes is full");
        t.pir_opstart[irn][j] = t.n_opcodes + 1;
        rd_.begin_group();
        for (int i = 0; i < 16; ++i)
          if (!code8(t.pir_opcodes[t.n_opcodes + 1 + i])) return;
        rd_.end_group();
        t.n_opcodes += 16;
        t.pir_optrans[irn][j] = {0, 0, 0, 0};
        // The translation group is present only for irreps whose k has parameters. The decision
        // must therefore be made before the operators are read, or the reader would take a matrix
        // for a translation.
        if (!fixed) {
          rd_.begin_group();
          for (int i = 0; i < 4; ++i)
            if (!value_int(t.pir_optrans[irn][j][i])) return;
          rd_.end_group();
        }
        if (t.n_matcodes + static_cast<long>(nr) * nr > max_matcodes)
          return fail("the table of matrix codes is full");
        t.pir_matstart[irn][j] = t.n_matcodes + 1;
        std::uint8_t* mc = &t.pir_matcodes[t.n_matcodes + 1];
        rd_.begin_group();
        for (int i = 0; i < nr * nr; ++i) {
          // Set to zero for each element, so an empty value or a group closed early by a slash is
          // stored as code 1, the constant 0.0.
          double x = 0;
          if (!value_real(x)) return;
          const std::uint8_t c = search_.find(x);
          // Named by its file and line: the message goes into the job file,
          // which holds no value that is not finite.
          if (c == 0) return fail("pir_data_constant: value of x not found, irrep " + std::to_string(irn));
          // Kept in file order, row by row, the order unpack_codes expects.
          mc[i] = c;
        }
        rd_.end_group();
        t.n_matcodes += nr * nr;
      }
    }
  }

 private:
  // Pads with blanks or cuts to exactly n characters.
  static std::string fit(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
  }
  void fail(const std::string& what, int line = 0) {
    fail_plain("Error reading the PIR data base " + name_ + " (line " +
               std::to_string(line ? line : rd_.line()) + "): " + what);
  }
  void fail_plain(const std::string& m) {
    err_pir = true;
    err_pir_mess = m;
  }
  // An empty value leaves the zero set by run. Any other outcome than a readable integer counts as
  // no header, which run takes as the end of the data.
  bool header_int(int& v) {
    std::string_view w;
    const Got g = rd_.next(w);
    if (g == Got::Null) return true;
    return g == Got::Value && to_int(w, v);
  }
  bool header_text(std::string& v) {
    std::string_view w;
    const Got g = rd_.next(w);
    if (g == Got::Null) return true;
    if (g != Got::Value) return false;
    // Copied at once, since the next quoted text reuses the reader's buffer.
    v = w;
    return true;
  }
  bool value_int(int& v) {
    std::string_view w;
    const Got g = rd_.next(w);
    // Missing values keep what v already holds, so callers set it to zero first. The line "1 0 0
    // 1/" thus leaves the other twelve codes of an operator at 0.
    if (g == Got::Null || g == Got::End) return true;
    if (g == Got::Value && to_int(w, v)) return true;
    fail(g == Got::Eof ? "the file ends inside a group of values" : "a value that is not an integer");
    return false;
  }
  bool code8(std::int8_t& c) {
    int v = 0;
    if (!value_int(v)) return false;
    // Checked in int, because narrowing first would silently change a larger value.
    if (v < -128 || v > 127) {
      fail("a code outside -128 to 127");
      return false;
    }
    c = static_cast<std::int8_t>(v);
    return true;
  }
  bool value_real(double& v) {
    std::string_view w;
    const Got g = rd_.next(w);
    if (g == Got::Null || g == Got::End) return true;
    if (g == Got::Value && to_real(w, v)) return true;
    fail(g == Got::Eof ? "the file ends inside a group of values" : "a value that is not a number");
    return false;
  }

  FreeReader rd_;
  std::string name_;
  const ConstantSearch& search_ = constant_search();
};

}  // namespace

// The error state and the tables are reset before loading. After a failure the tables still hold
// what was read up to that point, so err_pir must be tested before they are used.
void pir_data_read_text(std::string_view text, std::string_view name) {
  init_err_pir();
  clear_tables();
  Loader(text, name).run();
}

void pir_data_read(std::string_view folder) {
  // The folder is joined as it stands and must bring its own trailing separator.
  const std::string name = std::string(folder) + "PIR_data.txt";
  std::string fault;
  const auto text = brtl::units::read_text_file(name, 0, &fault);
  if (!text) {
    // The tables are emptied here too, so data of an earlier read does not survive a failed one.
    clear_tables();
    err_pir = true;
    err_pir_mess = fault.empty() ? "The PIR data base cannot be opened: " + name : fault;
    return;
  }
  pir_data_read_text(*text, name);
}

// Mode 1 turns a code into its constant and leaves x alone when the code is out of range. Any
// other mode looks up the code of x, -0.5 giving 5, and sets the error state with code unchanged
// when nothing lies within 1.0E-4.
void pir_data_constant(int mode, std::uint8_t& code, double& x) {
  const auto& c = pir_constants();
  if (mode == 1) {
    if (code >= 1 && code <= n_constants) x = c[code - 1];
    return;
  }
  for (int i = 0; i < n_constants; ++i)
    if (std::fabs(c[i] - x) < 1.0e-4) {
      code = static_cast<std::uint8_t>(i + 1);
      return;
    }
  err_pir = true;
  err_pir_mess = "Error in pir_data_constant: value of x not found.";
}

}  // namespace pir_data
