// The space-group symbols by number, the atomic weights and the
// molecular-weight dialogue.
#include "calculations/tables.h"

#include <cmath>
#include <string>
#include <vector>

#include "BRTL_Scattering_Chemical_Tables.h"
#include "BRTL_String_Utilities_words.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "realwin_text.h"
#include "realwin_window.h"

namespace vireo::calculations {

namespace {

// The short symbols in the notation before the e-glide symbols (cubic
// groups with "3" for the inversion triad).
constexpr const char* symbols[230] = {
    "P 1", "P -1", "P 2", "P 21", "C 2", "P M", "P C", "C M", "C C", "P 2/M",
    "P 21/M", "C 2/M", "P 2/C", "P 21/C", "C 2/C", "P 2 2 2", "P 2 2 21", "P 21 21 2", "P 21 21 21", "C 2 2 21",
    "C 2 2 2", "F 2 2 2", "I 2 2 2", "I 21 21 21", "P M M 2", "P M C 21", "P C C 2", "P M A 2", "P C A 21", "P N C 2",
    "P M N 21", "P B A 2", "P N A 21", "P N N 2", "C M M 2", "C M C 21", "C C C 2", "A M M 2", "A B M 2", "A M A 2",
    "A B A 2", "F M M 2", "F D D 2", "I M M 2", "I B A 2", "I M A 2", "P M M M", "P N N N", "P C C M", "P B A N",
    "P M M A", "P N N A", "P M N A", "P C C A", "P B A M", "P C C N", "P B C M", "P N N M", "P M M N", "P B C N",
    "P B C A", "P N M A", "C M C M", "C M C A", "C M M M", "C C C M", "C M M A", "C C C A", "F M M M", "F D D D",
    "I M M M", "I B A M", "I B C A", "I M M A", "P 4", "P 41", "P 42", "P 43", "I 4", "I 41",
    "P -4", "I -4", "P 4/M", "P 42/M", "P 4/N", "P 42/N", "I 4/M", "I 41/A", "P 4 2 2", "P 4 21 2",
    "P 41 2 2", "P 41 21 2", "P 42 2 2", "P 42 21 2", "P 43 2 2", "P 43 21 2", "I 4 2 2", "I 41 2 2", "P 4 M M", "P 4 B M",
    "P 42 C M", "P 42 N M", "P 4 C C", "P 4 N C", "P 42 M C", "P 42 B C", "I 4 M M", "I 4 C M", "I 41 M D", "I 41 C D",
    "P -4 2 M", "P -4 2 C", "P -4 21 M", "P -4 21 C", "P -4 M 2", "P -4 C 2", "P -4 B 2", "P -4 N 2", "I -4 M 2", "I -4 C 2",
    "I -4 2 M", "I -4 2 D", "P 4/M M M", "P 4/M C C", "P 4/N B M", "P 4/N N C", "P 4/M B M", "P 4/M N C", "P 4/N M M", "P 4/N C C",
    "P 42/M M C", "P 42/M C M", "P 42/N B C", "P 42/N N M", "P 42/M B C", "P 42/M N M", "P 42/N M C", "P 42/N C M", "I 4/M M M", "I 4/M C M",
    "I 41/A M D", "I 41/A C D", "P 3", "P 31", "P 32", "R 3", "P -3", "R -3", "P 3 1 2", "P 3 2 1",
    "P 31 1 2", "P 31 2 1", "P 32 1 2", "P 32 2 1", "R 3 2", "P 3 M 1", "P 3 1 M", "P 3 C 1", "P 3 1 C", "R 3 M",
    "R 3 C", "P -3 1 M", "P -3 1 C", "P -3 M 1", "P -3 C 1", "R -3 M", "R -3 C", "P 6", "P 61", "P 65",
    "P 62", "P 64", "P 63", "P -6", "P 6/M", "P 63/M", "P 6 2 2", "P 61 2 2", "P 65 2 2", "P 62 2 2",
    "P 64 2 2", "P 63 2 2", "P 6 M M", "P 6 C C", "P 63 C M", "P 63 M C", "P -6 M 2", "P -6 C 2", "P -6 2 M", "P -6 2 C",
    "P 6/M M M", "P 6/M C C", "P 63/M C M", "P 63/M M C", "P 2 3", "F 2 3", "I 2 3", "P 21 3", "I 21 3", "P M 3",
    "P N 3", "F M 3", "F D 3", "I M 3", "P A 3", "I A 3", "P 4 3 2", "P 42 3 2", "F 4 3 2", "F 41 3 2",
    "I 4 3 2", "P 43 3 2", "P 41 3 2", "I 41 3 2", "P -4 3 M", "F -4 3 M", "I -4 3 M", "P -4 3 N", "F -4 3 C", "I -4 3 D",
    "P M 3 M", "P N 3 N", "P M 3 N", "P N 3 M", "F M 3 M", "F M 3 C", "F D 3 M", "F D 3 C", "I M 3 M", "I A 3 D"};

// The program's atomic weights by atomic number (the chemical table of the
// library has later values for some elements; these are the ones the
// program's results are computed with).
constexpr float weights[103] = {
    1.0079f,   4.0026f,   6.941f,    9.01218f,  10.81f,    12.011f,   14.0067f,  15.9994f,  18.998404f, 20.179f,
    22.98977f, 24.305f,   26.98154f, 28.0855f,  30.97376f, 32.06f,    35.453f,   39.9484f,  39.0983f,   40.08f,
    44.9559f,  47.905f,   50.9415f,  51.996f,   54.938f,   55.847f,   58.9332f,  58.7f,     63.546f,    65.38f,
    69.72f,    72.59f,    74.9216f,  78.96f,    79.904f,   83.8f,     85.4678f,  87.62f,    88.9059f,   91.22f,
    92.9064f,  95.94f,    98.0f,     101.07f,   102.9055f, 106.4f,    107.868f,  112.41f,   114.82f,    118.69f,
    121.75f,   127.6f,    126.9045f, 131.3f,    132.9024f, 137.33f,   138.9055f, 140.12f,   140.9077f,  144.24f,
    145.0f,    150.4f,    151.96f,   157.25f,   158.9254f, 162.5f,    164.9304f, 167.26f,   168.9342f,  173.04f,
    174.967f,  178.49f,   180.9479f, 183.85f,   186.207f,  190.2f,    192.22f,   195.09f,   196.9665f,  200.59f,
    204.37f,   207.2f,    208.9804f, 209.0f,    210.0f,    222.0f,    223.0f,    226.0f,    227.0278f,  232.0381f,
    231.0359f, 238.029f,  237.0482f, 244.0f,    243.0f,    247.0f,    247.0f,    251.0f,    252.0f,     257.0f,
    258.0f,    259.0f,    260.0f};

}  // namespace

// Group number n is stored at index n - 1, padded to 32 characters: number 14, "P 21/C", is at
// index 13.
void definition_space_groups() {
  for (int n = 0; n < 230; ++n) space_group_symbols[n] = brtl::pad(symbols[n], 32);
}

// Fills two parallel arrays of 201 entries. Element Z is at index Z - 1, index 200 holds "D", and
// the entries between stay blank with zero weight. The symbols come from the library's table,
// which therefore has to be filled first, while the weights come from the array above.
void definition_data() {
  // The symbols of the library's chemical table, element 103 written "Lw".
  if (BRTL_Scattering_Chemical_Tables::Chemical_Table.empty()) BRTL_Scattering_Chemical_Tables::Set_Chemical_Table();
  const auto& table = BRTL_Scattering_Chemical_Tables::Chemical_Table;
  for (int k = 0; k < 201; ++k) {
    atomic_symbol[k] = "  ";
    atomic_weight[k] = 0.0f;
  }
  for (int k = 0; k < 103; ++k) {
    atomic_symbol[k] = k == 102 ? "Lw" : std::string(table[k].Symbol.view());
    atomic_weight[k] = weights[k];
  }
  atomic_symbol[200] = "D ";
  atomic_weight[200] = 2.0158f;
  // molecular_weight compares these with a label it has put in upper case, so the symbols must be
  // in upper case too.
  for (auto& s : atomic_symbol) BRTL_String_Utilities::ucase(s);
}

namespace {

// A line from the window; false when the window is gone.
bool ask(int w, std::string& line) { return realwin::read_scroll_line(w, line); }

void say(int w, std::string_view text) { realwin::write_scroll_line(w, brtl::trim_right(text)); }

// The window may already be gone when a read has failed, so its existence is checked before it is
// destroyed.
void close(int w) {
  if (realwin::window_exists(w)) realwin::destroy_window(w);
}

}  // namespace

// Runs as one question-and-answer session in a text window: the number of atom types, then a label
// and a count for each, then the table, the formula and the total. Each early exit closes the
// window, and nothing of the result is written until all answers are in.
void molecular_weight() {
  definition_data();
  // A window left from an earlier run is removed first, since molecular_weight_window can remember
  // only one.
  if (realwin::window_exists(molecular_weight_window)) realwin::destroy_window(molecular_weight_window);
  const int w = molecular_weight_window = realwin::create_input_text_window("Molecular weight calculation:");
  const char* dashes = "     -----------------------------------------------";
  say(w, dashes);
  say(w, "            Molecular weight calculation");
  say(w, dashes);
  say(w, "");
  say(w, "   >> Enter number of different atoms in the molecule (max=10):");
  std::string line;
  int n = 0;
  // A blank line or a number outside 1-10 ends; an answer that is not a
  // number is asked again.
  for (;;) {
    if (!ask(w, line) || brtl::trim(line).empty()) return close(w);
    if (BRTL_String_Utilities::detail::read_free_int(brtl::trim(line), n)) break;
    say(w, "   >> Enter number of different atoms in the molecule (max=10):");
  }
  // From here on n is 1 to 10, so the arrays below are never empty.
  if (n < 1 || n > 10) return close(w);
  std::vector<std::string> labels(static_cast<std::size_t>(n));
  std::vector<float> number(labels.size()), weight(labels.size());
  std::string formula;
  for (int i = 1; i <= n; ++i) {
    const std::string num = brtl::fmt::format_line("(i2)", {i});
    do {
      say(w, "");
      say(w, "  > Enter label for atom type #" + num + ":");
      if (!ask(w, line)) return close(w);
    } while (brtl::trim(line).empty());
    std::string label(brtl::trim(line));
    // Only the first word counts: "Fe 2" becomes "Fe". Without a separator the search returns npos
    // and the whole label is kept.
    label = label.substr(0, label.find_first_of(" ,\t"));
    label = label.substr(0, 4);
    BRTL_String_Utilities::ucase(label);
    // The count is read as a real number although the prompt asks for an integer, so 0.5 is
    // accepted and enters the weights as 0.5.
    float count = 0.0f;
    for (;;) {
      say(w, "");
      say(w, "  > Enter number of atoms (integer value) for atom type #" + num + ":");
      if (!ask(w, line)) return close(w);
      // Only a number above zero ends the loop. This also keeps total_atoms above zero, by which
      // the percentages are divided later.
      if (!brtl::trim(line).empty() && BRTL_String_Utilities::detail::read_free_real(brtl::trim(line), count) &&
          count > 0.0f)
        break;
    }
    // Stays -1 when nothing matches. Stored symbols lose their padding before the comparison, so
    // "H " matches "H", and the blank entries between the elements and "D" are passed over.
    int k = -1;
    for (int e = 0; e < 201 && k < 0; ++e)
      if (brtl::trim_right(atomic_symbol[e]) == label && !brtl::trim(atomic_symbol[e]).empty()) k = e;
    if (k < 0) {
      say(w, "");
      say(w, " >>> incorrect atomic symbol !!");
      say(w, " Press [return] key to continue");
      // The answer is not used; the read only holds the message on screen until the key is
      // pressed. One unknown symbol ends the whole calculation.
      ask(w, line);
      return close(w);
    }
    // Restores the usual spelling after the upper-case search: "CL" becomes "Cl" for both the
    // table and the formula.
    if (label.size() == 2) label[1] = brtl::lower_ascii(label[1]);
    labels[i - 1] = label;
    number[i - 1] = count;
    weight[i - 1] = atomic_weight[k];
    // The blank after the previous count separates the atoms ("H2 O1").
    formula = formula + atomic_symbol[k].substr(0, 1) + (label.size() > 1 ? label.substr(1, 1) : " ");
    // The formula shows the count cut to a whole number, so 2.5 appears as 2 while the weight
    // still uses 2.5. Counts of 1000 or more are left out of the formula only.
    const int whole = static_cast<int>(count);
    if (whole < 1000) {
      // The field is exactly as wide as the number, so no blank comes between symbol and count.
      const int width = whole < 10 ? 1 : whole < 100 ? 2 : 3;
      // Trimming removes the blank that follows a one-letter symbol, and the new blank at the end
      // separates the next atom. For water the text grows from "H " to "H2 ", then "H2 O " and
      // finally "H2 O1 ".
      formula = std::string(brtl::trim_right(formula)) + brtl::fmt::format_line("(i" + std::to_string(width) + ")", {whole}) + " ";
    }
    formula = formula.substr(0, 64);
  }
  // Both totals must be complete before the table is written, because each row is a share of them.
  float total_weight = 0.0f, total_atoms = 0.0f;
  for (int i = 0; i < n; ++i) {
    total_weight += number[i] * weight[i];
    total_atoms += number[i];
  }
  say(w, "");
  say(w, "");
  say(w, "    Atom   Atomic weight   Stoechiometry        % atomic        % weight");
  say(w, "");
  // For water the total is 2 * 1.0079 + 15.9994 = 18.0152, so the hydrogen row shows 66.67 atomic
  // and 11.19 weight percent.
  for (int i = 0; i < n; ++i)
    say(w, brtl::fmt::format_line("(a8,10x,f8.4,8x,f6.2,2(10x,f6.2))",
                                  {brtl::pad(labels[i], 8), weight[i], number[i], 100.0f * number[i] / total_atoms,
                                   100.0f * number[i] * weight[i] / total_weight}));
  say(w, "");
  // The formula ends in column 49 while it fits its 22 columns; a longer
  // one is written whole after the text.
  const std::string f(brtl::trim_right(formula));
  say(w, " >> Molecular formula   :  " + std::string(f.size() < 22 ? 22 - f.size() : 0, ' ') +
             (f.size() < 22 ? brtl::pad(f, 22) : f));
  say(w, " >> Molecular weight (g):  " + brtl::fmt::format_line("(f22.2)", {total_weight}));
  say(w, "");
  say(w, "   Press [return] key to exit");
  // Keeps the results on screen until a key is pressed. If the window was closed instead, the read
  // fails and close finds nothing to destroy.
  ask(w, line);
  close(w);
}

}  // namespace vireo::calculations
