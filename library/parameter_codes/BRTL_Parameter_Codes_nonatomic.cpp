/*
 * Handles the GFIX and GVARY lines for parameters that belong to no atom, such as cell and
 * background entries. Read_NonAtomic_Codes_Line strips a line and has it split into directives,
 * Read_NonAtomic_Directive turns each into names and bounds, and Set_NonAtomic_Codes picks the
 * list entries and adds or drops their codes. The bounds travel from there to
 * Add_NonAtomic_Refinable through the file-level variable current, not through arguments. Entry
 * numbers passed between the functions are 1-based.
 */
#include "BRTL_Parameter_Codes_nonatomic.h"

#include <algorithm>
#include <array>

#include "BRTL_Parameter_Codes_lines.h"
#include "BRTL_Parameter_Codes_registry.h"
#include "BRTL_Parameter_Codes_state.h"
#include "BRTL_Parameter_Codes_work.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"

namespace BRTL_Parameter_Codes {

// Words that can open a directive within a line. They are compared in upper case, and their order
// has no effect because the places found are sorted.
const std::array<brtl::FString<7>, Num_NonAtomic_Keywords> NonAtomic_Keywords = {
    "Scalef", "Cell-a", "Cell-b", "Cell-c", "C-alpha", "C-beta", "C-gamma", "Cell",   "Up",     "Vp",
    "Wp",     "Xp",     "Yp",     "Xfract", "Size",    "Gsize",  "Strain",  "LStrain", "Qbroad", "Qdamp",
    "delta1", "delta2", "Lratio", "Sharpf", "Sratio",  "Zero",   "Diff1",   "Diff2",  "eta",    "sig2",
    "sig1",   "sig0",   "gamm2",  "gamm1",  "gamm0",   "alph0",  "alph1",   "beta0",  "beta1",  "kappa",
    "Bover",  "Abs1",   "Abs2",   "Extinct", "BCExt1", "BCExt2", "Ext11",   "Ext22",  "Ext33",  "Ext12",
    "Ext13",  "Ext23",  "S400",   "S040",   "S004",    "S220",   "S202",    "S022",   "S211",   "S121",
    "S112",   "S310",   "S301",   "S130",   "S103",    "S013",   "S031",    "Sizh2",  "Sizk2",  "Sizl2",
    "Siz2hk", "Siz2hl", "Siz2kl", "kx",     "ky",      "kz",     "bkg",     "bkg_",   "kx_",    "ky_",
    "kz_",    "Sc_",    "sycos",  "sysin",  "Dom_",    "sycos_", "sysin_"};

namespace {

bool is_number(std::string_view word, float* value = nullptr, int* ivalue = nullptr) {
  float v = 0.0f;
  int iv = 0;
  const bool ok = detail::one_number(word, v, iv);
  if (ok && value) *value = v;
  if (ok && ivalue) *ivalue = iv;
  return ok;
}

constexpr std::size_t line_len = 132;

// Bounds, step and condition of the current Set_NonAtomic_Codes call, given
// to the parameters it adds.
struct Current {
  // A call of Add_NonAtomic_Refinable from outside Set_NonAtomic_Codes uses what the last such
  // call left here, or zeros before the first one.
  float lower = 0, upper = 0, step = 0;
  int condition = 0;
} current;

// The blanks returned without a block are not searched for, as the users of this text test block
// first.
std::string block_text(std::optional<int> block) {
  return block ? brtl::fmt::edit_i(*block, 2, 2) : std::string("  ");
}

bool contains(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }
bool starts(std::string_view s, std::string_view pre) { return s.substr(0, pre.size()) == pre; }

NONATOMIC_PAR_TYPE& entry(NONATOMIC_PAR_LIST_TYPE& list, int p) { return list.Par[static_cast<std::size_t>(p - 1)]; }

// Npar is cut to the size of Par, so loops up to this count stay inside it.
int entries(const NONATOMIC_PAR_LIST_TYPE& list) {
  return std::clamp(list.Npar, 0, static_cast<int>(list.Par.size()));
}

std::string lname(const NONATOMIC_PAR_TYPE& e) { return brtl::lower(e.Name.trimmed()); }

// The cell parameters a, b, c, alpha, beta, gamma from entry j, constrained
// by the crystal system; entries that already carry a code keep it.
void cell_rule(NONATOMIC_PAR_LIST_TYPE& list, int j, std::string_view crystal_system) {
  // Entries j to j+5 must exist: with 8 entries the highest possible start is 3.
  const int n = entries(list);
  if (j + 5 > n) {
    brtl::set_error(err_codes, err_codes_mess,
                    "Six cell parameters are needed from " + entry(list, j).Name.tstr());
    return;
  }
  std::string text(crystal_system);
  std::string system = text, setting;
  // Cut at the first blank: "Monoclinic b" gives the system "Monoclinic" and the setting "b".
  if (auto b = text.find(' '); b != std::string::npos) {
    system = text.substr(0, b);
    setting = text.substr(b + 1);
  }
  system = brtl::pad(system, 15);
  setting = brtl::pad(setting, 5);
  auto P = [&](int k) -> NONATOMIC_PAR_TYPE& { return entry(list, j + k); };
  // After an error the remaining steps add nothing, although values may still be written below.
  auto add = [&](int k) {
    if (!err_codes && P(k).Code == 0) Add_NonAtomic_Refinable(list, j + k);
  };
  auto tie = [&](int k) {  // entry k follows the code of a
    if (err_codes || P(k).Code != 0 || P(0).Code == 0) return;
    // If a got its code earlier, the newest number belongs to something else: with a at 2 and
    // Num_Refinable at 5, the tied length must take 2.
    if (P(0).Code == Num_Refinable) {
      Tie_NonAtomic_Code(list, j + k);
    } else {
      P(k).Code = P(0).Code;
      P(k).Multiplier = 1.0f;
    }
  };
  // Names are matched exactly, capital included; an unknown system changes nothing and sets no
  // error.
  const std::string_view sys = brtl::trim_right(system);
  if (sys == "Triclinic") {
    for (int k = 0; k < 6; ++k) add(k);
  } else if (sys == "Monoclinic") {
    for (int k = 0; k < 3; ++k) add(k);
    // The letter names the free angle: with "b", alpha and gamma are set to 90 and beta is added.
    // Without a known letter the three lengths are added and the angles stay as they are.
    if (contains(setting, "b")) {
      P(3).Value = 90.0f;
      P(5).Value = 90.0f;
      add(4);
    } else if (contains(setting, "c")) {
      P(3).Value = 90.0f;
      P(4).Value = 90.0f;
      add(5);
    } else if (contains(setting, "a")) {
      P(4).Value = 90.0f;
      P(5).Value = 90.0f;
      add(3);
    }
  } else if (sys == "Orthorhombic") {
    for (int k = 3; k < 6; ++k) P(k).Value = 90.0f;
    for (int k = 0; k < 3; ++k) add(k);
  } else if (sys == "Tetragonal") {
    // Lengths are made equal before codes are given, so tied ones start from the same value. An
    // uncoded tetragonal cell gains two parameters, one for a and b together and one for c.
    P(1).Value = P(0).Value;
    for (int k = 3; k < 6; ++k) P(k).Value = 90.0f;
    add(0);
    tie(1);
    add(2);
  } else if (sys == "Trigonal" || sys == "Hexagonal") {
    P(1).Value = P(0).Value;
    P(3).Value = 90.0f;
    P(4).Value = 90.0f;
    P(5).Value = 120.0f;
    add(0);
    tie(1);
    add(2);
  } else if (sys == "Cubic") {
    // One parameter, that of a, drives all three lengths with multiplier 1.
    P(1).Value = P(0).Value;
    P(2).Value = P(0).Value;
    for (int k = 3; k < 6; ++k) P(k).Value = 90.0f;
    add(0);
    tie(1);
    tie(2);
  }
}

}  // namespace

void Add_NonAtomic_Refinable(NONATOMIC_PAR_LIST_TYPE& list, int p) {
  if (p < 1 || p > entries(list)) return;
  NONATOMIC_PAR_TYPE& e = entry(list, p);
  const int n = append_refinable_parameter(e.Value, e.Name.view(), current.lower, current.upper, current.step,
                                           current.condition, p);
  e.Code = n;
  e.Multiplier = 1.0f;
}

// Gives entry p the newest number without adding a parameter, so it has to run before another one
// is added.
void Tie_NonAtomic_Code(NONATOMIC_PAR_LIST_TYPE& list, int p) {
  if (p < 1 || p > entries(list)) return;
  entry(list, p).Code = Num_Refinable;
  entry(list, p).Multiplier = 1.0f;
}

void Drop_Code_NonAtomic(int n, NONATOMIC_PAR_LIST_TYPE& list) {
  const int np = std::clamp(list.Npar, 0, static_cast<int>(list.Par.size()));
  detail::drop_code(
      n, [&](detail::CodeDrop& d) {
        for (int p = 0; p < np; ++p) d.visit(list.Par[p].Code, list.Par[p].Multiplier);
      },
      &list);
}

void Set_NonAtomic_Codes(int selector, std::string_view instruction, std::string_view name, float lower,
                         float upper, float step, int condition, NONATOMIC_PAR_LIST_TYPE& list,
                         std::optional<std::string_view> crystal_system, std::optional<int> block) {
  init_err_codes();
  const std::string tname(brtl::trim(name));
  if (tname.empty()) {
    brtl::set_error(err_codes, err_codes_mess, "No name for a parameter to be refined");
    return;
  }
  if (selector < 0 || selector > 8) {
    brtl::set_error(err_codes, err_codes_mess,
                    "Incompatible information for this Non-atomic parameter " + tname);
    return;
  }
  // Must be set before the selections below, since Add_NonAtomic_Refinable takes its bounds from
  // here.
  current = {lower, upper, step, condition};
  const std::string num = block_text(block);
  const std::string lwanted = brtl::lower(tname);
  const std::string_view instr = brtl::trim_right(instruction);
  const int n = entries(list);

  // Selectors 0 and 1 get false here because their branches compare names directly. Entries
  // starting with "bcext" belong to the extinction group when fixing but not when varying.
  auto in_group = [&](const NONATOMIC_PAR_TYPE& e, bool fixing) {
    const std::string nm = lname(e);
    switch (selector) {
      case 2: return contains(nm, "cell") && (!block || contains(nm, num));
      case 3: return nm == "up" || nm == "vp" || nm == "wp";
      case 4: return starts(nm, "siz") || starts(nm, "gsiz");
      case 5: return starts(nm, "str") || starts(nm, "lstr");
      case 6: return starts(nm, "ext") || (fixing && starts(nm, "bcext"));
      case 7: return starts(nm, "sc");
      case 8: return true;
      default: return false;
    }
  };

  if (instr == "gfix") {
    if (selector == 0 || selector == 1) {
      for (int p = 1; p <= n; ++p) {
        const std::string nm = lname(entry(list, p));
        if (selector == 0 ? nm == lwanted : starts(nm, "bkg")) {
          if (entry(list, p).Code != 0) Drop_Code_NonAtomic(entry(list, p).Code, list);
          break;
        }
      }
      return;
    }
    // Codes are read again at each entry because a drop renumbers: with entries at 1, 1 and 2 the
    // first drop clears two of them, and the third is then dropped as 1.
    for (int p = 1; p <= n; ++p)
      if (in_group(entry(list, p), true) && entry(list, p).Code != 0)
        Drop_Code_NonAtomic(entry(list, p).Code, list);
    return;
  }
  if (instr != "gvar") return;

  if (selector == 0) {
    for (int p = 1; p <= n; ++p) {
      // Coded entries of the wanted name are passed over, and the first uncoded one is taken.
      if (entry(list, p).Code == 0 && lname(entry(list, p)) == lwanted) {
        Add_NonAtomic_Refinable(list, p);
        break;
      }
    }
    return;
  }
  // The first matching cell entry is taken as a, and cell_rule relies on b, c and the three angles
  // following it. Without a crystal system the general loop below gives each chosen entry a
  // parameter of its own.
  if (selector == 2 && crystal_system) {
    for (int p = 1; p <= n; ++p) {
      const std::string nm = lname(entry(list, p));
      if (contains(nm, "cell") && (!block || contains(nm, num))) {
        cell_rule(list, p, *crystal_system);
        break;
      }
    }
    return;
  }
  // An error ends the loop, and entries handled before it keep their new codes.
  for (int p = 1; p <= n && !err_codes; ++p) {
    const NONATOMIC_PAR_TYPE& e = entry(list, p);
    const bool chosen = selector == 1 ? starts(lname(e), "bkg") : in_group(e, false);
    if (chosen && e.Code == 0) Add_NonAtomic_Refinable(list, p);
  }
}

void Split_NonAtomic_Directives(std::string_view line, int& ndir, std::vector<std::string>& dire) {
  dire.clear();
  ndir = 0;
  const std::string text = brtl::pad(line, line_len);
  // The extra columns let a ten-column key match at the end of the line: one that starts at column
  // 132 reaches column 141.
  const std::string up = brtl::pad(brtl::upper(text), 150);
  // First place where each keyword stands as a word of its own: at the start
  // of the line or after a blank, followed by blanks up to ten columns.
  std::array<int, Num_NonAtomic_Keywords> pos{};
  for (int k = 0; k < Num_NonAtomic_Keywords; ++k) {
    // The padding keeps short keywords apart from longer ones: "CELL" with its blanks does not
    // match "CELL-A".
    const std::string key = brtl::pad(brtl::upper(NonAtomic_Keywords[k].trimmed()), 10);
    for (std::size_t p = up.find(key); p != std::string::npos; p = up.find(key, p + 1)) {
      if (p == 0 || up[p - 1] == ' ') {
        // Stored 1-based, so 0 still means not found. Later repeats of the same keyword stay
        // within the directive they stand in.
        pos[k] = static_cast<int>(p) + 1;
        break;
      }
    }
  }
  std::vector<int> starts_at;
  for (int p : pos)
    if (p > 0 && p <= static_cast<int>(line_len)) starts_at.push_back(p);
  std::sort(starts_at.begin(), starts_at.end());
  if (starts_at.empty()) {
    dire.push_back(text);
    ndir = 1;
    return;
  }
  // Text before the first keyword becomes a directive of its own, which keeps a leading group word
  // such as "uvw" that is not in the table.
  if (starts_at.front() > 1) dire.push_back(brtl::pad(text.substr(0, starts_at.front() - 1), line_len));
  for (std::size_t i = 0; i < starts_at.size(); ++i) {
    const std::size_t b = static_cast<std::size_t>(starts_at[i] - 1);
    // A directive runs up to the next keyword, the last one to the end of the line: with starts at
    // columns 1 and 21 the first takes columns 1 to 20.
    const std::size_t e = i + 1 < starts_at.size() ? static_cast<std::size_t>(starts_at[i + 1] - 1) : line_len;
    dire.push_back(brtl::pad(text.substr(b, e - b), line_len));
  }
  ndir = static_cast<int>(dire.size());
}

void Read_NonAtomic_Directive(int selector, std::string_view instruction, std::string_view directive,
                              std::string_view dir_name, NONATOMIC_PAR_LIST_TYPE& list,
                              std::optional<std::string_view> crystal_system, std::optional<int> block) {
  init_err_codes();
  if (brtl::len_trim(directive) == 0) {
    Set_NonAtomic_Codes(selector, instruction, dir_name, 0.0f, 0.0f, 0.0f, 0, list, crystal_system, block);
    return;
  }
  const std::vector<std::string> w = detail::words_of(directive, 30, 20);
  std::vector<char> number(w.size());
  bool any_name = false;
  for (std::size_t i = 0; i < w.size(); ++i) {
    number[i] = is_number(w[i]);
    any_name = any_name || !number[i];
  }
  if (!any_name) {
    std::array<float, 30> v{};
    std::array<int, 30> iv{};
    int nv = 0;
    BRTL_String_Utilities::GETNUM(directive, v, iv, nv);
    if (BRTL_String_Utilities::err_string) nv = 5;  // more numbers than the arrays hold
    // The flag of the string utilities is cleared because the failure is reported through
    // err_codes instead.
    BRTL_String_Utilities::init_err_string();
    float lo = 0, hi = 0, st = 0;
    int cond = 0;
    // The cases fall through so that a higher count also fills the earlier fields: "0 10 0.1 1"
    // gives lower 0, upper 10, step 0.1 and condition 1. A single number sets both bounds.
    switch (nv) {
      case 4: cond = iv[3]; [[fallthrough]];
      case 3: st = v[2]; [[fallthrough]];
      case 2: lo = v[0]; hi = v[1]; break;
      case 1: lo = hi = v[0]; break;
      default:
        brtl::set_error(err_codes, err_codes_mess, "Maximum of 4 numbers in " + std::string(brtl::trim(dir_name)));
        return;
    }
    Set_NonAtomic_Codes(selector, instruction, dir_name, lo, hi, st, cond, list, crystal_system, block);
    return;
  }
  const std::string num = block_text(block);
  for (std::size_t i = 0; i < w.size(); ++i) {
    if (number[i]) continue;
    std::string name = brtl::upper(w[i]);
    // A word without the block number gets it appended, so that the search looks for the entry of
    // that block.
    if (block && !contains(name, num)) name += "_" + num;
    int found = 0;
    // A word matches an entry whose name contains it, and the first such entry in the list wins.
    for (int p = 1; p <= entries(list) && found == 0; ++p)
      if (contains(brtl::upper(entry(list, p).Name.view()), name)) found = p;
    if (found == 0) {
      brtl::set_error(err_codes, err_codes_mess,
                      " NonAtomic label not found for " + std::string(brtl::trim(directive)));
      return;
    }
    float lo = 0, hi = 0, st = 0;
    int cond = 0;
    int k = 0;
    // Numbers up to the next name belong to this one: "Zero 0 1 0.01 Up" gives Zero the bounds 0
    // and 1 with step 0.01, and Up zeros. Numbers after the fourth are ignored here.
    for (std::size_t j = i + 1; j < w.size() && number[j]; ++j, ++k) {
      float v = 0;
      int iv = 0;
      is_number(w[j], &v, &iv);
      if (k == 0) lo = hi = v;
      else if (k == 1) hi = v;
      else if (k == 2) st = v;
      else if (k == 3) cond = iv;
    }
    // The full entry name is handed on because selector 0 compares whole names.
    Set_NonAtomic_Codes(selector, instruction, entry(list, found).Name.view(), lo, hi, st, cond, list,
                        crystal_system, block);
    if (err_codes) return;
  }
}

void Read_NonAtomic_Codes_Line(const BRTL_IO_Formats::FILE_LIST_TYPE& file, int first, int last,
                               NONATOMIC_PAR_LIST_TYPE& list, std::optional<std::string_view> crystal_system,
                               std::optional<int> block) {
  init_err_codes();
  if (last < first) return;
  const int nl = std::min(file.nlines, static_cast<int>(file.line.size()));
  for (int i = std::max(first, 1); i <= std::min(last, nl); ++i) {
    std::string line = brtl::pad(file.line[static_cast<std::size_t>(i - 1)], line_len);
    if (brtl::len_trim(line) == 0 || line[0] == '!') continue;
    if (auto c = line.find('!'); c != std::string::npos) line = brtl::pad(line.substr(0, c), line_len);
    const std::string head = brtl::lower(line.substr(0, 5));
    std::string_view instr;
    if (head == "gfix ") instr = "gfix";
    else if (head == "gvary") instr = "gvar";
    else continue;
    BRTL_String_Utilities::cutst(line);
    int nd = 0;
    std::vector<std::string> dire;
    Split_NonAtomic_Directives(line, nd, dire);
    for (std::string& d : dire) {
      // A group is recognised when its word stands alone in the first 20 columns; numbers closer
      // to it leave the selector at 0.
      const std::string dname = brtl::lower(brtl::trim(d.substr(0, 20)));
      // The place plus one is the selector, so this order and the switch in Set_NonAtomic_Codes
      // must agree: "uvw" gives 3.
      static constexpr std::array<std::string_view, 8> groups = {"bkg",     "cell",    "uvw",     "asize",
                                                                 "astrain", "extinct", "scalefs", "all"};
      int selector = 0;
      for (std::size_t g = 0; g < groups.size(); ++g)
        if (dname == groups[g]) selector = static_cast<int>(g) + 1;
      // The group word is removed to leave names or numbers; under selector 0 the first word is a
      // parameter name and has to stay.
      if (selector > 0) BRTL_String_Utilities::cutst(d);
      if (instr == "gfix")
        Read_NonAtomic_Directive(selector, instr, d, dname, list, std::nullopt, block);
      else
        Read_NonAtomic_Directive(selector, instr, d, dname, list, crystal_system, block);
      if (err_codes) return;
    }
  }
  if (Is_Code_Holder(&list)) Check_Refinement_Codes();
}

}  // namespace BRTL_Parameter_Codes
