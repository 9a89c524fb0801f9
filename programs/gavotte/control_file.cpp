// The Fourier control file: written from the control data, read back in
// fennet's keyword language.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "BRTL_IO_Messages.h"
#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_case.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_system.h"
#include "gavotte.h"

namespace gavotte {

namespace S = BRTL_String_Utilities;
namespace A = BRTL_Atom_TypeDef;
namespace F = brtl::fmt;

namespace {


// The column labels in the order of the column numbers; the sigma column is
// written "sf", the word fennet reads.
constexpr const char* column_labels[9] = {"h", "k", "l", "fo", "fc", "sf", "ph", "a", "b"};

int numbers(const std::string& text, std::array<float, 15>& v, std::array<int, 15>& iv) {
  int n = 0;
  S::GETNUM(text, v, iv, n);
  return n;
}

// The next word of `rest`, removed from it, padded to four characters.
std::string next_word(std::string& rest) {
  std::string w;
  S::cutst(rest, nullptr, &w);
  return brtl::pad(w, 4);
}

}  // namespace

std::string Column_Text(const std::array<int, 9>& columns) {
  std::string text(150, ' ');
  std::size_t p = 0;
  for (int c = 1; c <= 9; ++c) {
    for (int l = 0; l < 9; ++l) {
      if (columns[l] != c) continue;
      const std::string_view lab = column_labels[l];
      if (p + lab.size() <= text.size()) text.replace(p, lab.size(), lab);
      p += lab.size() + 1;
    }
  }
  if (trim(text).empty()) return "h k l fo fc phase";
  return trim(text);
}

std::vector<std::string> Control_File_Lines() {
  std::vector<std::string> L;
  const auto& c = input.cell;
  L.push_back(" !---- Title ----!");
  L.push_back(" Title  " + brtl::pad(shell.title, 80));
  L.push_back(" ");
  L.push_back(" !---- Cell Parameters ----!");
  L.push_back(F::format_line("(a,3f8.4,3f8.2)",
                             {" Cell ", c.Cell[0], c.Cell[1], c.Cell[2], c.Ang[0], c.Ang[1], c.Ang[2]}));
  L.push_back(" ");
  L.push_back(" !---- Space Group ----!");
  L.push_back(" Spgr " + brtl::pad(input.spgr_symbol, 20));
  L.push_back(" ");
  const int natoms = std::clamp(input.atoms.Atom_Count, 0, static_cast<int>(input.atoms.Atoms.size()));
  if (!trim(shell.atom_file).empty()) {
    L.push_back(" !---- Atoms file ----!");
    L.push_back(" File atom " + trim(shell.atom_file));
    L.push_back(" ");
  } else if (natoms > 0) {
    L.push_back(" !---- Atoms list ----!");
    for (int i = 0; i < natoms; ++i) {
      const auto& a = input.atoms.Atoms[static_cast<std::size_t>(i)];
      std::string line = " Atom  " + brtl::pad(a.Label.view(), 4) +
                         F::format_line("(3f8.4)", {a.Coords[0], a.Coords[1], a.Coords[2]});
      if (a.Occ > 0.0f) line += F::format_line("(f8.3)", {a.Occ});
      L.push_back(line);
    }
    L.push_back(" ");
  }
  L.push_back(" !---- Fourier Calculations ----!");
  static const char* kinds[6] = {" Fourier fobs",           " Fourier fcalc",          " Fourier difference",
                                 " Fourier patterson fosq", " Fourier patterson fcsq", " Fourier aabb"};
  if (input.fourier_kind >= 1 && input.fourier_kind <= 6) L.push_back(kinds[input.fourier_kind - 1]);
  if (input.grid[0] > 0 && input.grid[1] > 0 && input.grid[2] > 0)
    L.push_back(F::format_line("(a,3i4)", {" Grid ", input.grid[0], input.grid[1], input.grid[2]}));
  L.push_back(F::format_line("(a,2f10.4)", {" F000 ", input.f000, input.scale}));
  if (std::fabs(input.smin) > 1.0e-4f || std::fabs(input.smax) > 1.0e-4f)
    L.push_back(F::format_line("(a,2f10.4)", {" Reflec Srange ", input.smin, input.smax}));
  if (std::fabs(input.sigma_cut) > 1.0e-4f) L.push_back(F::format_line("(a,f10.4)", {" Reflec Sigma ", input.sigma_cut}));
  L.push_back(" ");
  L.push_back(" !---- Files Information ----!");
  L.push_back(" File fou " + trim(shell.reflection_file));
  L.push_back(" File bin ");
  L.push_back(" Form " + Column_Text(input.columns));
  L.push_back(" ");
  if (input.list_option != 0) {
    L.push_back(" !---- Additional List ----!");
    const std::string dist =
        F::format_line("(a,3f7.3)", {" List dist ", input.dist[0], input.dist[1], input.dist[2]});
    if (input.list_option == 1 || input.list_option == 3) L.push_back(" List atom");
    if (input.list_option == 2 || input.list_option == 3) L.push_back(dist);
    L.push_back(" ");
  }
  if (input.peak_count != 0) {
    L.push_back(" !---- Search Peaks ----!");
    L.push_back(F::format_line("(a,i6)", {" Scan ", input.peak_count}));
    L.push_back(" ");
  }
  L.push_back(" !---- End of Directives ----!");
  L.push_back(" End ");
  return L;
}

bool Write_Control_File_To(const std::string& file) {
  if (Write_Lines_Beside(file, Control_File_Lines())) return true;
  BRTL_IO_Messages::Show_Error_Message("Cannot open the input file: " + file);
  shell.error_mark = true;
  return false;
}

bool Read_Control_Lines(const std::vector<std::string>& lines) {
  input.cell = {};
  input.f000 = 0.0f;
  input.scale = 1.0f;
  input.smin = input.smax = input.sigma_cut = 0.0f;
  input.spgr_symbol.clear();
  input.columns = {};
  input.fourier_kind = 1;
  input.grid = {};
  shell.binary_name.clear();
  shell.reflection_file.clear();
  shell.atom_file.clear();
  input.peak_count = 0;
  input.list_option = 0;
  input.dist = {};
  input.peaks_mark = input.binary_mark = false;
  shell.error_mark = false;
  std::vector<A::ATOM_TYPE> work;
  bool told_atoms = false;
  bool ok = true;
  std::array<float, 15> v{};
  std::array<int, 15> iv{};

  for (std::size_t ln = 0; ln < lines.size() && ok; ++ln) {
    std::string line = strip(lines[ln].substr(0, std::min<std::size_t>(lines[ln].size(), 120)));
    if (line.empty() || line[0] == '!') continue;
    line = S::l_case(line);
    const std::string key = brtl::pad(line, 4).substr(0, 4);
    std::string rest = line;
    S::cutst(rest);
    if (key == "titl") {
      const std::string t = trim(rest);
      shell.title = t.empty() ? " !****  Fennet Maps Calculations Program ****!" : t.substr(0, std::min<std::size_t>(t.size(), 80));
    } else if (key == "cell") {
      if (numbers(rest, v, iv) == 6) {
        BRTL_Crystal_Metrics::set_crystal_cell({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, input.cell);
      }
    } else if (key == "f000") {
      const int n = numbers(rest, v, iv);
      if (n == 0) input.f000 = 0.0f;
      if (n == 1) input.f000 = v[0];
      if (n == 2) { input.f000 = v[0]; input.scale = v[1]; }
    } else if (key == "spgr") {
      input.spgr_symbol = S::u_case(trim(rest).substr(0, std::min<std::size_t>(trim(rest).size(), 20)));
    } else if (key == "atom") {
      std::string label;
      S::cutst(rest, nullptr, &label);
      label = label.substr(0, std::min<std::size_t>(label.size(), 4));
      if (numbers(label, v, iv) > 0) { ok = false; break; }
      const int n = numbers(rest, v, iv);
      if (n < 3) { ok = false; break; }
      if (static_cast<int>(work.size()) >= Max_Atoms) {
        if (!told_atoms) {
          BRTL_IO_Messages::Show_Info_Message("You have exceeded the maximum number of atoms (800), skipping...");
          told_atoms = true;
        }
        continue;
      }
      A::ATOM_TYPE a;
      A::Init_Atom_Type(a);
      a.Label = label;
      std::string chem(2, ' ');
      BRTL_Scattering_Chemical_Tables::Get_Chem_Symbol(label, chem);
      a.Chem_Symbol = chem;
      a.Coords = {v[0], v[1], v[2]};
      a.Is_Active = true;
      if (n == 3) a.Occ = 0.0f;
      if (n == 4) a.Occ = v[3];
      work.push_back(a);
    } else if (key == "four") {
      const std::string sub = next_word(rest);
      if (sub == "fobs") input.fourier_kind = 1;
      else if (sub == "fcal") input.fourier_kind = 2;
      else if (sub == "diff") input.fourier_kind = 3;
      else if (sub == "patt") {
        const std::string t = next_word(rest);
        if (t == "fosq") input.fourier_kind = 4;
        if (t == "fcsq") input.fourier_kind = 5;
      } else if (sub == "aabb" || sub == "user") input.fourier_kind = 6;
    } else if (key == "tran") {
      if (next_word(rest) != "matr") continue;
      const int n = numbers(rest, v, iv);
      int from_lines = 0;
      if (n == 9) std::copy(v.begin(), v.begin() + 9, input.tran.begin());
      else if (n == 3) { std::copy(v.begin(), v.begin() + 3, input.tran.begin()); from_lines = 2; }
      else if (n == 0) from_lines = 3;
      const int first_row = 3 - from_lines;
      for (int r = first_row; r < 3; ++r) {
        if (++ln >= lines.size() || numbers(strip(lines[ln]), v, iv) != 3) { ok = false; break; }
        std::copy(v.begin(), v.begin() + 3, input.tran.begin() + 3 * r);
      }
    } else if (key == "refl") {
      const std::string sub = next_word(rest);
      const int n = numbers(rest, v, iv);
      if (sub == "sran") {
        if (n != 2) { ok = false; break; }
        input.smin = std::min(v[0], v[1]);
        input.smax = std::max(v[0], v[1]);
      } else if (sub == "smax" || sub == "smin" || sub == "sigm") {
        if (n != 1) { ok = false; break; }
        (sub == "smax" ? input.smax : sub == "smin" ? input.smin : input.sigma_cut) = v[0];
      }
    } else if (key == "grid") {
      if (numbers(rest, v, iv) != 3) { ok = false; break; }
      input.grid = {iv[0], iv[1], iv[2]};
    } else if (key == "form") {
      std::array<std::string, 15> words;
      for (auto& w : words) w.assign(5, ' ');
      int nd = 0;
      S::getword(rest, words, nd);
      nd = std::min(nd, 15);
      if (nd <= 0) { ok = false; break; }
      input.columns = {};
      for (int i = 0; i < nd; ++i) {
        const std::string w2 = brtl::pad(words[static_cast<std::size_t>(i)], 2).substr(0, 2);
        for (int l = 0; l < 9; ++l) {
          const std::string lab = brtl::pad(column_labels[l], 2);
          if (w2 == lab || (l == 5 && w2 == "si")) input.columns[static_cast<std::size_t>(l)] = i + 1;
        }
      }
    } else if (key == "file") {
      const std::string sub = next_word(rest);
      const std::string name = trim(rest);
      if (sub == "bin ") {
        if (!name.empty()) shell.binary_name = name.find(".bin") == std::string::npos ? name + ".bin" : name;
        input.binary_mark = true;
      } else if (sub == "fou ") {
        shell.reflection_file = name;
      } else if (sub == "atom") {
        shell.atom_file = name;
      }
    } else if (key == "scan") {
      if (numbers(rest, v, iv) != 1) { ok = false; break; }
      input.peak_count = iv[0];
      input.peaks_mark = true;
    } else if (key == "list") {
      const std::string sub = next_word(rest);
      if (sub == "atom") {
        input.list_option = (input.list_option == 2 || input.list_option == 3) ? 3 : 1;
      } else if (sub == "dist") {
        const int n = numbers(rest, v, iv);
        if (n != 0 && n != 2 && n != 3) { ok = false; break; }
        input.list_option = (input.list_option == 1 || input.list_option == 3) ? 3 : 2;
        if (n == 2) {
          input.dist = {std::min(v[0], v[1]), std::max(v[0], v[1]), std::max(v[0], v[1])};
        } else if (n == 3) {
          input.dist = {std::min(v[0], v[1]), std::max(v[0], v[1]), v[2]};
        }
      }
    } else if (key == "end ") {
      break;
    }
  }
  if (!work.empty()) {
    A::Allocate_Atom_List(static_cast<int>(work.size()), input.atoms);
    for (std::size_t i = 0; i < work.size() && i < input.atoms.Atoms.size(); ++i) input.atoms.Atoms[i] = work[i];
  }
  if (!ok) shell.error_mark = true;
  return ok;
}

bool Read_Control_File(const std::string& file) {
  std::ifstream in(brtl::sys::to_path(file));
  if (!in) {
    BRTL_IO_Messages::Show_Error_Message("Error opening the input file: " + file);
    shell.error_mark = true;
    return false;
  }
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
  }
  if (in.bad()) {
    BRTL_IO_Messages::Show_Error_Message("Reading instructions on Input File: " + file);
    shell.error_mark = true;
    return false;
  }
  return Read_Control_Lines(lines);
}

}  // namespace gavotte
