// Markup of the report's texts: formulas, space-group symbols, references,
// file names for LaTeX and the escape of CIF values.
#include <gtest/gtest.h>

#include "report_markup.h"

namespace {

using namespace tessor;

// One row of the tables below: the kind of report, the text given to the markup functions and the
// text expected back. The kind decides both the markup and the characters that need an escape.
struct MarkupCase {
  const char* kind;
  const char* in;
  const char* out;
};

TEST(ReportMarkup, MoietyFormulaForEachKind) {
  // A number behind an element is a subscript, while one at the start of a word is a multiplier
  // and stays, as in "2(H2 O)". Blanks between elements vanish. The comma between moieties becomes
  // a bullet in HTML and \cdot in LATEX, but stays in CIF and LATEX_alltt. An unknown kind such as
  // "TEXT" returns its input.
  const MarkupCase cases[] = {
      {"HTML", "C12 H10 N2 O2, 2(H2 O)", "C<sub>12</sub>H<sub>10</sub>N<sub>2</sub>O<sub>2</sub>&#8226;2(H<sub>2</sub>O)"},
      {"CIF", "C12 H10 N2 O2, 2(H2 O)", "C~12~H~10~N~2~O~2~,2(H~2~O)"},
      {"LATEX", "C12 H10 N2 O2, 2(H2 O)", "C_{12}H_{10}N_{2}O_{2}\\cdot 2(H_{2}O)"},
      {"LATEX_alltt", "C12 H10 N2 O2, 2(H2 O)", "C\\sb{12}H\\sb{10}N\\sb{2}O\\sb{2},2(H\\sb{2}O)"},
      // Words are kept whole: the closing parenthesis of a long word stays.
      {"HTML", "0.5(C7H8)", "0.5(C<sub>7</sub>H<sub>8</sub>)"},
      {"CIF", "H3+", "H~3+~"},
      {"CIF", "0.5", "0.5"},
      {"HTML", "O2, N2", "O<sub>2</sub>&#8226;N<sub>2</sub>"},
      {"HTML", "   ", ""},
      {"TEXT", "H2 O", "H2 O"},
      // Characters of the value are escaped, the markup is not.
      {"HTML", "Cl2 <b>", "Cl<sub>2</sub>&lt;b<sub>&gt;</sub>"},
      {"LATEX", "C2 H5_x", "C_{2}H_{5}\\_x"},
  };
  for (const MarkupCase& c : cases) EXPECT_EQ(transf_moiety_string(c.kind, c.in), c.out) << c.kind << " " << c.in;
}

// A long formula is cut at 512 characters between words, never inside a
// subscript.
TEST(ReportMarkup, MoietyResultIsBounded) {
  std::string f;
  while (f.size() < 250) f += "C12 ";
  const std::string r = transf_moiety_string("HTML", f);
  EXPECT_LE(r.size(), 512u);
  // The input has 63 words of "C12 ", each giving 14 characters of markup. 36 words make 504
  // characters; a 37th would make 518 and pass the limit of 512.
  EXPECT_EQ(r.size(), 36u * 14u);
  EXPECT_TRUE(r.ends_with("C<sub>12</sub>"));
}

TEST(ReportMarkup, SpaceGroupSymbols) {
  const MarkupCase cases[] = {
      {"HTML", "P 21/c", "<i>P</i>&nbsp;2<sub>1</sub>/<i>c</i>"},
      {"LATEX", "P 21/c", "\\textit{P}~2\\sb{1}/\\textit{c}"},
      {"HTML", "P 42 21 2", "<i>P</i>&nbsp;4<sub>2</sub>&nbsp;2<sub>1</sub>&nbsp;2"},
      {"LATEX", "P -1", "\\textit{P}~\\overline{1}"},
      {"LATEX", "I -4 2 d", "\\textit{I}~\\overline{4}~2~\\textit{d}"},
      {"LATEX", "P -6", "\\textit{P}~-6"},
      {"HTML", "P -3", "<i>P</i>&nbsp;-3"},
      {"LATEX", "P 65 2 2", "\\textit{P}~6\\sb{5}~2~2"},
  };
  for (const MarkupCase& c : cases) {
    std::string t = c.in;
    // Both functions change the string in place. They run in this order, and it is their joint
    // result that the table gives.
    sg_symbol_markup(t, c.kind);
    sg_subscript_markup(t, c.kind);
    EXPECT_EQ(t, c.out) << c.kind << " " << c.in;
  }
}

TEST(ReportMarkup, References) {
  // A year in parentheses behind the journal loses them and turns bold. In "1427-1432 (1990)" the
  // 42 inside 1427 is no volume, and the year after the pages stays as it is.
  const MarkupCase cases[] = {
      {"HTML", "Acta Cryst. (2008), A64, 112-122", "<i>Acta Cryst.</i> <b>2008</b>, <i>A64</i>, 112-122"},
      {"LATEX", "J. Appl. Cryst. (2009), 42, 339-341",
       "\\textit{J. Appl. Cryst.} \\textbf{2009}, \\textit{42}, 339-341"},
      // Volumes match whole numbers only.
      {"HTML", "J. Appl. Cryst. 1427-1432 (1990)", "<i>J. Appl. Cryst.</i> 1427-1432 (1990)"},
      {"HTML", "Acta Cryst. (2015). C71, 3-8", "<i>Acta Cryst.</i> <b>2015</b>. <i>C71</i>, 3-8"},
  };
  for (const MarkupCase& c : cases) {
    std::string t = c.in;
    reference_markup(t, c.kind);
    EXPECT_EQ(t, c.out) << c.kind << " " << c.in;
  }
}

TEST(ReportMarkup, EscapesAndReplacements) {
  EXPECT_EQ(report_escape("HTML", "a & <b> c"), "a &amp; &lt;b&gt; c");
  // The blank after \bs ends the macro's name; without it "\d" would become the unknown macro
  // \bsd. The empty braces after \textasciitilde do the same and keep the blank that follows.
  EXPECT_EQ(report_escape("LATEX", "C:\\d_1 50% #2 $x {y} ~ ^ &"),
            "C:\\bs d\\_1 50\\% \\#2 \\$x \\{y\\} \\textasciitilde{} \\textasciicircum{} \\&");
  EXPECT_EQ(report_escape("TXT", "a & b_c"), "a & b_c");
  std::string folder = "C:\\work\\my_job";
  latex_escape_string(folder);
  EXPECT_EQ(folder, "C:\\bs work\\bs my\\_job");
  std::string t = "toto and tot";
  // The new text contains the old one, so replacing directly and searching again would find "tot"
  // inside each "tott" without end. Going through a placeholder replaces each occurrence once.
  replace_via_placeholder(t, "tot", "tott");
  EXPECT_EQ(t, "totto and tott");
}

}  // namespace
