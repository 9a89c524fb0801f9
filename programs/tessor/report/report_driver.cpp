// The structural report: request, order of the sections, title block and
// experimental paragraph, structure picture, footers and the programs
// started at the end.
#include "report_driver.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "brtl_text.h"
#include "report_files.h"
#include "report_markup.h"
#include "report_pictures.h"
#include "report_tables.h"
#include "report_values.h"
#include "tessor_command_state.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_parser.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace fs = std::filesystem;

namespace {

std::string rtrim(std::string_view s) { return std::string(brtl::trim_right(s)); }
std::string trim(std::string_view s) { return std::string(brtl::trim(s)); }
std::string upper(std::string_view s) { return U_CASE_STRING(s); }
// substr stops at the end of s, so a text shorter than p is compared as it is and gives false
// without a range error; an empty p matches any text.
bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The ORTEP drawing found by the title block, used again for the structure
// picture.
struct Pictures {
  // Empty unless title_block got a name from get_ortep_image; the name is kept with its trailing
  // blanks removed.
  std::string ortep;
  bool ortep_found = false;
  std::string ortep_png;  // its PNG copy for LaTeX
};
// Shared between two sections: title_block resets and fills it, and structure_picture reads it
// after the tables, so title_block has to run first in the same report.
Pictures pictures;

// Set when the report stopped on an archive line, or no PDF was made.
bool report_failed = false;

// The diffractometer was funded (its acknowledgement closes the references).
bool funded_instrument = false;

// report_put drops the line when the HTML report is off, so callers can write both kinds side by
// side without testing the flags.
void html(std::string_view l) { report_put("HTML", l); }
void latex(std::string_view l) { report_put("LATEX", l); }
// Continues the text with append_report_text instead of starting from report_put; that call takes
// no account of the flags here, so the test for the kind is made on the spot.
void html_more(std::string_view t) {
  if (report_html) append_report_text("HTML", t);
}
void latex_more(std::string_view t) {
  if (report_latex) append_report_text("LATEX", t);
}

std::string settings_file_name() { return TESSOR_ini.blank() ? std::string("tessor.ini") : TESSOR_ini.tstr(); }

// The value as it goes into the HTML and the LaTeX kinds.
std::string H(std::string_view v) { return report_escape("HTML", rtrim(v)); }
std::string L(std::string_view v) { return report_escape("LATEX", rtrim(v)); }
// A file name as the value of an HTML attribute: the quotes escaped too.
std::string attr(std::string_view v) {
  // The quotes are replaced after H has run, so the ampersands of the new entities do not go
  // through report_escape a second time. Both kinds of quote matter: title_logos puts the value
  // between single quotes, the picture tags between double quotes.
  std::string out;
  for (char c : H(v)) out += c == '"' ? std::string("&quot;") : c == '\'' ? std::string("&#39;") : std::string(1, c);
  return out;
}

// The HTML logos of the title block.
void title_logos() {
  const std::vector<std::string> found = report_logos();
  html("<br>");
  html("<div class='cadre'>");
  // The return comes after the div is opened, because create_report writes the closing div whether
  // or not there are logos. With logos, the second is shown just when exactly two were found; for
  // any other number the first stands alone.
  if (found.empty()) return;
  html("<br>");
  std::string l = "<p class='retrait_1'><img width=100 src='" + attr(found[0]) + "'>";
  if (found.size() == 2) l += "&nbsp;&nbsp;<img width=100 src='" + attr(found[1]) + "'>";
  html(l + "</p>");
  html("<br><br>");
}

// Title block, device line and pictures.
void title_block() {
  const std::string block = rtrim(report_data_block.view());
  if (report_html) {
    title_logos();
    html("<p class='title_main'>Crystal structure report for <font face='courier'><b>" + H(block) +
         "</b></font></p><br>");
    html("<p class='title_2'>&nbsp;&nbsp;X-ray crystallographic study</p>");
  }
  latex("\\footnotesize");
  latex("");
  latex("\\titre{Crystal structure report for}{" + L(block) + "}");
  latex("\\SousTitre{X-ray crystallographic study}");

  auto& P = CIF_parameter;
  // An empty or "?" moiety formula is replaced by the sum formula in CIF_parameter itself, not in
  // a local copy, because write_experimental_paragraph reads the field again later. The
  // replacement therefore has to come before that paragraph.
  const std::string moiety = trim(P.chemical_formula_moiety.view());
  if (moiety.empty() || moiety == "?") P.chemical_formula_moiety = P.chemical_formula_sum.tstr();

  std::string device = rtrim(P.MEASUREMENT_device_type.view());
  // The length test keeps a lone quote from counting as both the opening and the closing one. For
  // example 'D8 VENTURE' with its quotes has 12 characters, and substr(1, 10) leaves the name.
  if (device.size() >= 2 && device.front() == '\'' && device.back() == '\'') {
    device = device.substr(1, device.size() - 2);
  } else {
    html(H(device) + " diffractometer,");
  }
  // Compares the first ten characters, so a longer type that starts with D8 VENTURE also counts.
  // It needs the quotes gone, since a leading quote would shift the name by one. The flag is set
  // anew for each title block and adds the [*] mark and the acknowledgement to the experimental
  // paragraph.
  funded_instrument = device.substr(0, 10) == "D8 VENTURE";

  // Cleared before the return for text reports, so that a drawing found for an earlier report in
  // the same session is not carried over into this one.
  pictures = {};
  if (report_txt) return;
  std::string crystal, frame;
  bool crystal_found = false, frame_found = false;
  get_frame_image(block, "pict", crystal, crystal_found);
  get_frame_image(block, "sfrm", frame, frame_found);
  get_ortep_image(block, pictures.ortep, pictures.ortep_found);
  crystal = rtrim(crystal);
  frame = rtrim(frame);
  pictures.ortep = rtrim(pictures.ortep);
  // Slots 0, 1 and 2 hold the crystal picture, the diffraction frame and the ORTEP drawing. A
  // picture that was not found leaves its slot empty, and the row below is put together without
  // further tests.
  std::string tag_html[3], tag_latex[3];
  if (crystal_found) {
    tag_html[0] = "<img height=250 src=\"" + attr(crystal) + "\">";
    tag_latex[0] = "\\includegraphics[height=100.pt]{" + crystal + "}";
  }
  if (frame_found) {
    tag_html[1] = "<img height=250 src=\"" + attr(frame) + "\">";
    tag_latex[1] = " \\includegraphics[height=100.pt]{" + frame + "}";
  }
  if (pictures.ortep_found) {
    tag_html[2] = "<img height=250 src=\"" + attr(pictures.ortep) + "\">";
    if (report_latex) {
      // An empty result means that no PNG could be had: the LaTeX slot then stays empty while the
      // HTML row still shows the original drawing. The name is kept because structure_picture uses
      // the same copy again at a larger size.
      pictures.ortep_png = latex_png_copy(pictures.ortep);
      if (!pictures.ortep_png.empty()) tag_latex[2] = "\\includegraphics[height=100.pt]{" + pictures.ortep_png + "}";
    }
  }
  if (crystal_found || frame_found || pictures.ortep_found) {
    html("");
    html("<br>");
    html("<center>" + tag_html[0] + "&nbsp;&nbsp;&nbsp;" + tag_html[1] + "&nbsp;&nbsp;" + tag_html[2] +
         "&nbsp;&nbsp;</center>");
    latex("");
    latex("\\begin{figure}[h]");
    latex("\\centering");
    latex(tag_latex[0] + tag_latex[1] + tag_latex[2]);
    latex("\\end{figure}");
  }
  WRITE_INFO("");
  if (crystal_found) WRITE_INFO("    . " + crystal + " file (crystal picture) has been embedded into the report.");
  if (frame_found) WRITE_INFO("    . " + frame + " file (diffraction frame) has been embedded into the report.");
  if (pictures.ortep_found && report_html)
    WRITE_INFO("    . " + pictures.ortep + " file (ORTEP drawing) has been embedded into the report.");
  if (pictures.ortep_found && report_latex && !pictures.ortep_png.empty())
    WRITE_INFO("    . " + pictures.ortep_png + " file (ORTEP drawing) has been embedded into the report.");
}


// The experimental paragraph and its references.

const char* const acknowledgement =
    "The diffractometer was funded by the regional research council and the European Regional "
    "Development Fund.";

// The program line each SHELXL version writes into its CIF.
bool shelxl_2014_line(std::string_view v) {
  // The whole value is compared, version and year included. Any other SHELXL line fails both this
  // test and shelxl_97_line, and the experimental paragraph then keeps the refinement reference it
  // already has.
  return v == "SHELXL-2014/7 (Sheldrick, 2014)" || v == "SHELXL-2016/6 (Sheldrick, 2016)";
}
bool shelxl_97_line(std::string_view v) { return v == "SHELXL-97 (Sheldrick, 1997)"; }

// A built-in literature reference: authors, journal, year, volume, pages.
struct Reference {
  const char *authors, *journal, *year, *volume, *pages;
};
constexpr Reference wingx_paper{"Farrugia, L. J.", "J. Appl. Cryst.", "2012", "45", "849-854"};
constexpr Reference squeeze_2015{"Spek, A. L.", "Acta Cryst.", "2015", "C71", "9-18"};
constexpr Reference bypass_1990{"van der Sluis, P. & Spek, A. L.", "Acta Cryst.", "1990", "A46", "194-201"};
constexpr Reference platon_2003{"Spek, A. L.", "J. Appl. Cryst.", "2003", "36", "7-13"};

// The authors are escaped because a list such as "van der Sluis, P. & Spek, A. L." holds an
// ampersand, which is special in both HTML and LaTeX. The other fields go in unescaped, so a new
// entry must keep special characters out of them.
std::string reference_text(const Reference& r, bool in_html) {
  if (in_html)
    return H(r.authors) + ", <i>" + r.journal + "</i> <b>" + r.year + "</b>, <i>" + r.volume + "</i>, " + r.pages;
  return L(r.authors) + ", \\textit{" + r.journal + "} \\textbf{" + r.year + "}, \\textit{" + r.volume + "}, " +
         r.pages;
}

// A reference of the settings in the kind's markup.
std::string setting_reference(const Text256& ref, std::string_view kind) {
  // Escaping comes before reference_markup, so that what the markup step puts in is not escaped in
  // its turn.
  std::string t = report_escape(kind, rtrim(ref.view()));
  reference_markup(t, kind);
  return rtrim(t);
}

std::string program_name(const Text256& setting, bool in_html) {
  std::string n = rtrim(upper(trim(setting.view())));
  n = in_html ? "<i>" + H(n) + "</i>" : "\\textit{" + L(n) + "}";
  if (n.size() > 32) n.resize(32);
  return n;
}

}  // namespace

// Writes the HTML and LaTeX wording in parallel, relying on title_block for the moiety formula and
// the funded_instrument flag. When neither kind is on, no line comes out, but the detector, the
// device type and the refinement name and reference are still updated for whatever reads them
// next.
void write_experimental_paragraph() {
  auto& P = CIF_parameter;
  const std::string weight = rtrim(P.chemical_formula_weight.view());
  std::string detector = P.MEASUREMENT_detector.tstr(), device = P.MEASUREMENT_device_type.tstr();
  GET_QUOTED_STRING(detector);
  GET_QUOTED_STRING(device);
  detector = rtrim(detector);
  device = rtrim(device);
  // The values are written back so that later sections reading CIF_parameter see the same detector
  // and device text as this paragraph prints.
  P.MEASUREMENT_detector = detector;
  P.MEASUREMENT_device_type = device;
  const std::string moiety = rtrim(P.chemical_formula_moiety.view());

  // 9. Formula, weight and instrument.
  html("<p class='retrait_1'>");
  html("");
  html_more("(" + rtrim(transf_moiety_string("HTML", moiety)) + "); <i>M</i> = " + H(weight) + ".&nbsp;");
  html(H(device) + " diffractometer ");
  html("equipped with a " + H(detector) + (funded_instrument ? " detector, [*],&nbsp;" : " detector,&nbsp;"));
  latex("");
  // Opens a group so that the wider line spacing stays within this paragraph; the brace that ends
  // it is written after the hydrogen and refinement sentences.
  latex("{\\setlength{\\baselineskip}{1.2\\baselineskip}");
  latex_more("\\noindent ($" + rtrim(transf_moiety_string("LATEX", moiety)) + "$); \\textit{M} = " + L(weight) +
             ". ");
  latex(L(device) + " diffractometer ");
  latex("equipped with a " + L(detector) + " detector");
  latex_more(funded_instrument ? " [*],~" : " ,~");

  // 10. Radiation.
  const std::string radiation = rtrim(P.DIFFRN_radiation_type.view());
  // The C++ literal stands for the five characters MoK\a, where \a is the CIF code for alpha.
  // Comparing just these five lets a value with something after them, such as MoK\a1, match too.
  if (radiation.substr(0, 5) == "MoK\\a") {
    html_more("Mo-<i>K&alpha;</i> radiation ");
    latex_more("Mo-K\\textit{$_{\\alpha}$} radiation ");
  } else if (radiation.substr(0, 5) == "CuK\\a") {
    html_more("Cu-<i>K&alpha;</i> radiation ");
    latex_more("Cu-K\\textit{$_{\\alpha}$} radiation ");
  } else {
    html_more(H(radiation) + " radiation");
    latex_more(L(radiation) + " radiation");
  }

  // 11. Wavelength, monochromator, temperature.
  std::string mono = rtrim(P.RADIATION_monochromator.view());
  // Keeps what lies between the first and the last quote; with a single quote q1 equals q2 and the
  // text stays whole. 'graphite' in quotes gives q1 = 0 and q2 = 9, so eight characters are kept.
  // This must precede the comparison below, which expects the bare word before it adds
  // "monochromator".
  const std::size_t q1 = mono.find('\''), q2 = mono.rfind('\'');
  if (q1 != std::string::npos && q2 > q1) mono = mono.substr(q1 + 1, q2 - q1 - 1);
  if (mono == "graphite") mono += " monochromator";
  const std::string wave = rtrim(P.DIFFRN_radiation_wavelength.view());
  const std::string temp = rtrim(P.DIFFRN_ambient_temperature.view());
  // The angstrom sign goes into the HTML as the single Latin-1 byte C5, not as a UTF-8 pair,
  // whereas LaTeX uses its own \AA command. The comma also ends the hex escape: a hex digit
  // directly after it would be read as part of the number.
  html("(<i>&lambda;</i> = " + H(wave) + " \xC5, " + H(mono) + "),");
  html_more("<i>T</i> = " + H(temp) + " K; ");
  latex("(\\textit{$\\lambda$} = " + L(wave) + " \\AA, " + L(mono) + "),");
  latex_more("\\textit{T} = " + L(temp) + " K; ");

  // 12. Crystal system, space group, cell, Z, density, mu.
  const std::string system = rtrim(P.symmetry_cell_setting.view());
  const std::string number = rtrim(P.symmetry_Int_Tables_number.view());
  const std::string symbol = rtrim(P.symmetry_space_group_name_HM.view());
  // One row for each markup, so that the loop below can write the same sentence twice from one set
  // of statements. The function pointers choose the writer and the escaping, and the strings
  // supply the fixed text around the values. A change to the sentence belongs in the loop, a
  // change of markup in the rows.
  struct Piece {
    const char* kind;
    bool on;
    void (*put)(std::string_view);
    void (*more)(std::string_view);
    std::string (*esc)(std::string_view);
    const char *open, *number, *z, *d, *d_unit, *mu, *mu_unit;
  };
  const Piece pieces[2] = {
      {"HTML", report_html, html, html_more, H, " ", " (I.T.#", "&nbsp;<i>Z</i> = ", "<i>d</i> = ",
       " g.cm<sup>-3</sup>, ", "<i>&mu;</i> = ", " mm<sup>-1</sup>. "},
      {"LATEX", report_latex, latex, latex_more, L, " $", "$ (I.T.\\#", "~\\textit{Z} = ", "\\textit{d} = ",
       "~g.cm$^{-3}$,~", "\\textit{$\\mu~$}=~", "~mm$^{-1}$. "},
  };
  for (const Piece& k : pieces) {
    if (!k.on) continue;
    // A fresh copy for each kind, because the two markup functions change the string in place and
    // HTML tags must not reach the LaTeX text. In LaTeX, the dollar signs in the open and number
    // strings put the symbol in math mode. With monoclinic and number 14, the HTML line reads
    // "monoclinic", the symbol, then "(I.T.#14),".
    std::string s = symbol;  // the markup escapes the symbol itself
    sg_symbol_markup(s, k.kind);
    sg_subscript_markup(s, k.kind);
    k.put(k.esc(system) + k.open + rtrim(s) + k.number + k.esc(number) + "), ");
    report_cell_parameters(k.kind);
    k.more(k.z + k.esc(P.cell_formula_units_Z.view()) + ", ");
    k.more(k.d + k.esc(P.exptl_crystal_density_diffrn.view()) + k.d_unit);
    k.put(k.mu + k.esc(P.exptl_absorpt_coefficient_mu.view()) + k.mu_unit);
  }

  // 13. Solution method and refinement program.
  const std::string method =
      upper(trim(Structure_solution_name.view())) == "SHELXT" ? "dual-space algorithm" : "direct methods";
  bool shelxl_2014 = false;
  const std::string refinement = trim(P.computing_structure_refinement.view());
  // "?" is the CIF mark for an unknown value. It leaves the refinement name and reference as they
  // were, as does a program the tests below do not recognise. A SHELXL line with a version is
  // reduced to the bare name, since the sentence and the reference list show the version
  // separately.
  if (!begins(refinement, "?")) {
    if (refinement.size() > 5 && begins(refinement, "SHELXL")) Structure_refinement_name = "SHELXL";
    if (shelxl_2014_line(refinement)) {
      Structure_refinement_reference = SHELXL_reference_2015.tstr();
      shelxl_2014 = true;
    } else if (shelxl_97_line(refinement)) {
      Structure_refinement_reference = SHELXL_reference_2008.tstr();
    }
  }

  // 14, 15. Solution and refinement sentences.
  const bool wingx = report_WinGX, squeeze = report_SQUEEZE;
  // The argument is the number a reference has when WinGX takes place [3]; without WinGX the later
  // ones move up by one. So ref(4) gives [4] or [3], and ref(5) gives [5] or [4]. These numbers
  // must agree with the order in which the list at the end of the paragraph is filled.
  auto ref = [&](int n) { return "[" + std::to_string(wingx ? n : n - 1) + "]"; };
  html("The structure was solved by " + method + " using the " + program_name(Structure_solution_name, true) +
       " program [1], ");
  html_more("and then refined with full-matrix least-squares methods based on <i>F</i><sup>2</sup>");
  if (wingx)
    html("(" + program_name(Structure_refinement_name, true) + ") [2] with the aid of the <i>WINGX</i> [3] program.");
  else
    html(" (" + program_name(Structure_refinement_name, true) + ") [2].");
  latex("The structure was solved by " + method + " using the " + program_name(Structure_solution_name, false) +
        " program [1], ");
  const std::string opening = "and then refined with full-matrix least-squares methods based on $F^2$ (";
  if (wingx)
    latex(opening + program_name(Structure_refinement_name, false) + ") [2] with the aid of the WINGX [3] program.");
  else
    latex(opening + program_name(Structure_refinement_name, false) + " program [2]).");
  if (squeeze) {
    // The versions matched by shelxl_2014_line get the wording in which the solvent contribution
    // enters the refinement, with one reference. Otherwise the wording speaks of a solvent-free
    // data set and cites two, so this choice must match the one made for the reference list.
    if (shelxl_2014) {
      html("The contribution of the disordered solvents to the structure factors was calculated by the "
           "<i>PLATON</i> SQUEEZE procedure " + ref(4) + " and then taken into account in the final " +
           (wingx ? "<i>SHELXL-2014</i>" : "<I>SHELXL-2014</i>") + " least-squares refinement.");
      latex("The contribution of the disordered solvents to the structure factors was calculated by the "
            "\\textit{PLATON} SQUEEZE procedure " + ref(4) +
            " and then taken into account in the final \\textit{SHELXL-2014} least-squares refinement.");
    } else {
      html("The contribution of the disordered solvents to the calculated structure factors was estimated "
           "following the <i>BYPASS</i> algorithm " + ref(4) + ", implemented as the <i>SQUEEZE</i> option in "
           "<i>PLATON</i> " + ref(5) + ". A new data set, free of solvent contribution, was then used in the "
           "final refinement.");
      latex("The contribution of the disordered solvents to the calculated structure factors was estimated "
            "following the \\textit{BYPASS} algorithm " + ref(4) + ", implemented as the \\textit{SQUEEZE} option in "
            "\\textit{PLATON} " + ref(5) + ". A new data set, free of solvent contribution, was then used in the "
            "final refinement.");
    }
  }

  // 16. Hydrogen atoms and the final refinement.
  const bool mixed = P.refine_ls_hydrogen_treatment.view().substr(0, 5) == "mixed";
  html("All non-hydrogen atoms were refined with anisotropic atomic displacement parameters. ");
  // This clause ends in a comma and runs on into "H atoms were finally included", so it has to
  // stay directly before that line. It is written when the hydrogen treatment begins with "mixed".
  if (mixed)
    html("Except <span style='color:red'><b>XXX</b></span> linked hydrogen atoms that were introduced in the "
         "structural model through Fourier difference maps analysis,");
  html("H atoms were finally included in their calculated positions and treated as riding on their parent atom "
       "with constrained thermal parameters. A final refinement on <i>F</i><sup>2</sup> with ");
  html_more(H(P.reflns_number_total.view()) + " unique intensities and ");
  html_more(H(P.refine_ls_number_parameters.view()) + " parameters converged at &omega;<i>R<sub>F<sup>2</sup></sub></i> = ");
  html_more(H(P.refine_ls_wR_factor_gt.view()) + " (<i>R<sub>F</sub></i> = ");
  html(H(P.refine_ls_R_factor_gt.view()) + ") for ");
  html(H(P.reflns_number_gt.view()) + " observed reflections with <i>I</i> > 2&sigma;(<i>I</i>).");
  html("</p>");
  latex("All non-hydrogen atoms were refined with anisotropic atomic displacement parameters. ");
  if (mixed)
    latex("Except \\textcolor{red_25b}{XXX} linked hydrogen atoms that were introduced in the structural model "
          "through Fourier difference maps analysis,");
  latex("H atoms were finally included in their calculated positions and treated as riding on their parent atom "
        "with constrained thermal parameters. A final refinement on F$^2$ with " +
        L(P.reflns_number_total.view()) + " unique intensities and ");
  latex_more(L(P.refine_ls_number_parameters.view()) + " parameters converged at $\\omega R(F^2) $~=~");
  latex_more(L(P.refine_ls_wR_factor_gt.view()) + "~($R_F $~=~" + L(P.refine_ls_R_factor_gt.view()));
  latex(")~for " + L(P.reflns_number_gt.view()) + " observed reflections with ($I > 2\\sigma $).");
  latex("");
  // TeX sets the lines of a paragraph with the spacing in force when the paragraph ends. The \par
  // therefore comes before the brace: closing the group first would bring back the normal spacing,
  // and the factor of 1.2 would be lost.
  latex("\\par}");

  // 17. References.
  int n = 2;
  // Numbers follow on from [1] and [2], which come from the solution and refinement references.
  // With WinGX and the BYPASS wording, the entries are 3, 4 and 5; without WinGX, BYPASS and
  // PLATON become 3 and 4, as ref(4) and ref(5) give in the text. The pointers refer to the
  // constants above, which outlive the list.
  std::vector<std::pair<int, const Reference*>> more;
  if (wingx) more.emplace_back(++n, &wingx_paper);
  if (squeeze) {
    if (shelxl_2014) {
      more.emplace_back(++n, &squeeze_2015);
    } else {
      more.emplace_back(++n, &bypass_1990);
      more.emplace_back(++n, &platon_2003);
    }
  }
  html("<p class='retrait_1'>");
  html("[1] &nbsp; " + setting_reference(Structure_solution_reference, "HTML") + "<br>");
  html("[2] &nbsp; " + setting_reference(Structure_refinement_reference, "HTML") + "<br>");
  for (const auto& [k, r] : more) html("[" + std::to_string(k) + "] &nbsp; " + reference_text(*r, true) + "<br>");
  if (funded_instrument) html(std::string("<br><span class=\"founds\">[*] ") + acknowledgement + "</span>");
  html("</p>");
  html("<br>");
  latex("");
  latex("\\begin{enumerate}");
  latex("\\item " + setting_reference(Structure_solution_reference, "LATEX"));
  latex("\\item " + setting_reference(Structure_refinement_reference, "LATEX"));
  // The enumerate environment does its own counting, so k is not used here: the order of the items
  // alone makes them agree with the bracketed numbers in the text.
  for (const auto& [k, r] : more) latex("\\item " + reference_text(*r, false));
  latex("\\end{enumerate}");
  if (funded_instrument) {
    latex("\\vspace{0.5cm}");
    latex(std::string("\\header{[*] ") + acknowledgement + "}");
    latex("\\footnotesize");
  }
  latex("");
}

namespace {
}  // namespace

// ---- Request ----------------------------------------------------------------

namespace {

enum class Option { none, long_form, txt, latex };

// Case and outer blanks do not matter. The long form and text options are matched by their
// beginning, so LONG, EXT and EXTENDED give the same result, while LATEX must be the whole word.
// Anything else is none, which callers take as a possible file name.
Option report_option(std::string_view arg) {
  const std::string a = upper(trim(arg));
  if (begins(a, "LONG") || begins(a, "EXT")) return Option::long_form;
  if (begins(a, "TXT")) return Option::txt;
  if (a == "LATEX") return Option::latex;
  return Option::none;
}

// A request from the prompt keeps HTML on and adds text or LaTeX to it, unlike the command line,
// where one kind is chosen. Text and LaTeX also imply the long form, as any option does.
void apply_option(Option o) {
  report_html = true;
  report_txt = o == Option::txt;
  report_latex = o == Option::latex;
  report_long = o != Option::none;
}

// The error_code form makes a path that cannot be examined count as no file instead of throwing. A
// folder gives false as well.
bool names_a_file(std::string_view arg) {
  std::error_code ec;
  return !trim(arg).empty() && fs::is_regular_file(resolve_file_name(trim(arg)), ec);
}

}  // namespace

// Blank arguments are dropped first, so the cases below depend on the number of real words. No
// words at all means the short HTML report of archive.cif.
void set_report_request_prompt(const std::vector<std::string>& args) {
  std::vector<std::string> a;
  for (const std::string& s : args)
    if (!trim(s).empty()) a.push_back(trim(s));
  if (a.empty()) {
    apply_option(Option::none);
    report_cif_file = "archive.cif";
    return;
  }
  if (a.size() == 1) {
    const Option o = report_option(a[0]);
    apply_option(o);
    if (o != Option::none) report_cif_file = "archive.cif";
    else if (names_a_file(a[0])) report_cif_file = resolve_file_name(a[0]);
    return;
  }
  // Two words may come in either order: "LONG my.cif" finds the option in a[0] and the file in
  // a[1], while "my.cif LONG" fails at first and is then read the other way round. If both words
  // are options, the first one counts and the second is taken as the file.
  Option o = a.size() == 2 ? report_option(a[0]) : Option::none;
  std::string file = a[1];
  if (a.size() == 2 && o == Option::none) {
    o = report_option(a[1]);
    file = a[0];
  }
  apply_option(o);
  // Without an option among two words, or with three or more words, the file name set earlier
  // stays. A name given beside an option is not checked for existence here.
  if (o != Option::none) report_cif_file = resolve_file_name(file);
}

bool set_report_request_command_line(std::string_view first_word, std::string_view archive) {
  const std::string w = upper(trim(first_word));
  // Cleared before the word is looked up, so that flags from an earlier request do not add a
  // second kind. A word that is not a report request therefore returns false with the four flags
  // off.
  report_html = report_txt = report_latex = report_long = false;
  if (w == "REPORT" || w == "CREATE_REPORT") {
    report_html = true;
  } else if (w == "REPORT_LONG" || w == "REPORT_HTML") {
    report_html = report_long = true;
  } else if (w == "REPORT_TEX" || w == "REPORT_TXT" || w == "REPORT_TEXT") {
    // REPORT_TEX asks for the plain text report, like REPORT_TXT; LaTeX has its own two words
    // below.
    report_txt = report_long = true;
  } else if (w == "REPORT_LATEX" || w == "CREATE_REPORT_LATEX") {
    report_latex = report_long = true;
  } else {
    return false;
  }
  report_cif_file = trim(archive).empty() ? std::string("archive.cif") : resolve_file_name(trim(archive));
  return true;
}

// ---- Output -----------------------------------------------------------------

void report_put(std::string_view kind, std::string_view line) {
  // The kind is matched exactly, in capitals, and a line of an unknown kind is dropped.
  if ((kind == "HTML" && report_html) || (kind == "TXT" && report_txt) || (kind == "LATEX" && report_latex))
    write_report_line(kind, line);
}

std::string latex_png_copy(const std::string& picture) {
  const std::string p = trim(picture);
  const std::size_t dot = p.rfind('.');
  if (p.empty() || dot == std::string::npos) return {};
  const std::string png = p.substr(0, dot + 1) + "png";
  if (png == p) return p;
  const brtl::sys::RunResult r = convert_picture(p, "", png, "png");
  std::error_code ec;
  // The exit status is needed besides the file test, because a PNG left by an earlier run would
  // pass the file test alone.
  if (!r.started || r.exit_status != 0 || !fs::is_regular_file(png, ec)) {
    WRITE_INFO("");
    WRITE_INFO("    . The PNG copy of " + p + " could not be made (convert): the picture is left out.");
    WRITE_INFO("");
    return {};
  }
  return png;
}

void report_read_error(bool with_line, const std::string& line) {
  WRITE_INFO("");
  WRITE_INFO(with_line ? " !! Error reading archive.CIF file !! (" + line + ")" : " !! Error reading archive.CIF file !!");
  WRITE_INFO("");
}

// ---- The report ---------------------------------------------------------------

void create_structural_report() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_structural_report");
  // Several reports can be made in one session, so a failure of the last one is cleared here.
  report_failed = false;
  // Fills the CIF values before any section uses them. If the header then cannot be made, no
  // section is written and the failure is recorded for the exit status.
  get_CIF_parameter();
  if (!create_report_header()) {
    report_failed = true;
    return;
  }
  create_report();
}

namespace {

void structure_picture() {
  if (!pictures.ortep_found) {
    WRITE_INFO("");
    WRITE_INFO("    . No ortep.gif file in the current folder !!");
    WRITE_INFO("");
    return;
  }
  html("");
  html("<br>");
  html("<p class='title_2'>&nbsp;&nbsp;Structure visualisation</p>");
  html("<center><img width=600 src=\"" + attr(pictures.ortep) + "\"></center>");
  // The LaTeX section depends on the PNG copy made by title_block; without it, its heading is left
  // out too, while the HTML section still shows the drawing.
  if (report_latex && !pictures.ortep_png.empty()) {
    latex("");
    latex("\\newpage");
    latex("\\SousTitre{Structure visualisation}");
    latex("");
    latex("\\begin{figure}[h]");
    latex(" \\centering");
    latex(" \\includegraphics[width=350.pt]{" + pictures.ortep_png + "}");
    latex("\\end{figure}");
  }
}

void created(const brtl::FString<256>& name) {
  WRITE_INFO("");
  WRITE_INFO("    >>> " + name.tstr() + " file has been created.");
  WRITE_INFO("");
}

// The browser (or the desktop's opener) on a file, by argument vector.
void open_in_browser(const std::string& file) {
  if (BROWSER_exist) LAUNCH_BROWSER(file);
  else RUN_PROGRAM({"xdg-open", file});
}

void make_pdf() {
  // A missing converter is reported but does not set report_failed: the LaTeX file already made
  // stands as the result.
  if (!PDFLATEX_exist) {
    WRITE_INFO("");
    WRITE_INFO("  No LATEX to PDF convertor defined in the " + settings_file_name() + " setting file !!");
    WRITE_INFO("");
    return;
  }
  const fs::path ltx = fs::path(report_latex_file.tstr());
  const fs::path folder = ltx.parent_path();
  const fs::path pdf = report_pdf_file.tstr();
  // Removing the old PDF first makes the file test after the run meaningful; otherwise a PDF from
  // an earlier report could pass for the new one.
  brtl::sys::remove_regular_file(pdf);
  std::error_code ec;
  const bool ran = LAUNCH_PDFLATEX(ltx.filename().string(), folder);
  // Logo copies are cleared after pdflatex has finished, and just when no HTML report was
  // requested, as title_logos refers to logo files by name in the page.
  if (!report_html) remove_logo_copies();
  if (!ran || !fs::is_regular_file(pdf, ec)) {
    report_failed = true;
    fs::path log = ltx;
    log.replace_extension(".log");
    WRITE_INFO("");
    WRITE_INFO("  !! pdflatex could not make " + pdf.string() + ": see the " + log.string() + " file !!");
    WRITE_INFO("");
    return;
  }
  WRITE_INFO("");
  WRITE_INFO(" LATEX pdf : " + pdf.string());
  open_in_browser(pdf.string());
}

}  // namespace

void create_report() {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "create_report");
  auto& P = CIF_parameter;
  // Comes first because it completes the moiety formula and sets funded_instrument and the picture
  // names that the later sections use.
  title_block();
  if (P.MEASUREMENT_device_type.view().find("X2S") != std::string_view::npos) {
    if (report_html || report_latex) report_crystal_study("X2S");
  } else {
    write_experimental_paragraph();
  }
  // Matching outer quotes, single or double, are taken off in CIF_parameter before the crystal
  // data table is written. The length test keeps a lone quote from being treated as a pair.
  std::string colour = rtrim(P.exptl_crystal_colour.view());
  if (colour.size() >= 2 && (colour.front() == '"' || colour.front() == '\'') && colour.back() == colour.front())
    P.exptl_crystal_colour = colour.substr(1, colour.size() - 2);
  write_crystal_data_table();
  // If the atom tables fail, the geometry tables are not tried. Either failure closes the files
  // and ends here, with no footer, no announcement, no browser and no PDF.
  if (!write_atom_tables() || !write_geometry_tables()) {
    close_report_files();
    report_failed = true;
    return;
  }
  if (!report_txt) structure_picture();

  if (report_html) {
    html("<HR>");
    html("</div class='cadre'>");
    html("<p class='retrait_1'>");
    html("<i>This HTML report has been created by <A HREF='http://" + TESSOR_web.tstr() + "'>TESSOR</A> (" +
         TESSOR_version.tstr() + ").</i>");
    html("Please report bugs and problems to <A HREF='mailto:" + TESSOR_author_email.tstr() +
         "?subject=TESSOR structural report'>" + TESSOR_author_email.tstr() + "</A></p>");
    html("</BODY>");
    html("</HTML>");
  }
  if (report_latex) latex_end("report");
  // Each file is announced (and shown, or made into a PDF) once it is in
  // place.
  std::vector<int> lost;
  // The footers must be written before this call. It collects the units of files that did not get
  // into place, and one lost file marks the report as failed while the others are still announced
  // and opened.
  close_report_files(&lost);
  auto in_place = [&](int unit) { return std::find(lost.begin(), lost.end(), unit) == lost.end(); };
  if (!lost.empty()) report_failed = true;
  const bool txt = report_txt && in_place(REPORT_TXT_UNIT), html_made = report_html && in_place(REPORT_HTML_UNIT);
  const bool latex_made = report_latex && in_place(report_latex_unit());
  if (txt) created(report_txt_file);
  if (html_made) created(report_html_file);
  if (latex_made) created(report_latex_file);
  if (html_made) {
    if (BROWSER_exist) {
      LAUNCH_BROWSER(report_html_file.tstr());
      WRITE_INFO("");
      WRITE_INFO("    Please wait. Your browser will be launched to display the HTML report.");
      WRITE_INFO("");
    } else {
      WRITE_INFO("");
      WRITE_INFO("  Browser is not (or not well) defined in the " + settings_file_name() + " setting file !!");
      WRITE_INFO("");
    }
  }
  if (latex_made) make_pdf();
}

// ---- Keywords and the command line ---------------------------------------------

bool RUN_REPORT_KEYWORD(std::string_view keyword) {
  const std::string k = rtrim(keyword);
  if (k == "REPORT" || k == "CREATE_REPORT") {
    std::vector<std::string> args;
    // Bounded by both the argument count and the size of arg_string, so a count larger than the
    // array cannot read past its end.
    for (int i = 0; i < nb_arg && i < static_cast<int>(arg_string.size()); ++i)
      args.push_back(trim(arg_string[static_cast<std::size_t>(i)]));
    set_report_request_prompt(args);
    create_structural_report();
    // True says that the keyword was recognised, not that the report succeeded; a failure is kept
    // in report_failed.
    return true;
  }
  return false;
}

void run_report_argument(std::string_view first_word, std::string_view archive) {
  // A word that is no report request returns to the caller with nothing written. Otherwise the
  // report is made and the program is ended with status 1 if report_failed was set, and 0 if not.
  if (!set_report_request_command_line(first_word, archive)) return;
  WRITE_TESSOR_TITLE();
  create_structural_report();
  END_OF_PROGRAM(report_failed ? 1 : 0);
}

}  // namespace tessor
