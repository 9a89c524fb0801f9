// Text fonts: the one-line form in which the settings file keeps a font,
// and the dialog fonts made from the dialog-box font.

#include "brtl_format.h"
#include "brtl_text.h"
#include "shell/macros.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vireo {

namespace vp = vireo::vireo_params;

// Converts fonts between the settings in memory and fixed-column text lines. read_font_params
// parses one line, while write_text_fonts emits a heading and eight lines in the same column
// layout, so both format strings have to change together. The eight entries keep one order, in
// which index 7 is the dialog font. font_for_dialog_box derives a bold copy from that entry.
int read_font_params(std::string_view line, vireo_params_font& font) {
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return 0;
  const std::string_view rest = brtl::trim_right(line.substr(colon + 1));
  // Two characters after the colon are skipped as the gap that ends a label; without the size
  // test, a one-character rest would make substr(2) throw.
  if (brtl::trim(rest).empty() || rest.size() < 2) return 0;
  std::string record(rest.substr(2));
  std::string face(20, ' ');
  int size = 0;
  std::string sw[4] = {std::string(1, ' '), std::string(1, ' '), std::string(1, ' '), std::string(1, ' ')};
  // Counted from 1, the face fills columns 1-20, the size 26-28, and the switches sit at 39, 50,
  // 61 and 72.
  if (brtl::fmt::read(record, "(a20,5x,i3,4(10x,a1))", {face, size, sw[0], sw[1], sw[2], sw[3]}) !=
      brtl::fmt::read_ok)
    return 0;
  // Assigned only after a full read, so a rejected line leaves font unchanged. Only a capital T
  // sets a switch; F or a blank gives false.
  font = {std::string(brtl::trim_right(face)), size, sw[0] == "T", sw[1] == "T", sw[2] == "T", sw[3] == "T"};
  return 0;
}

std::vector<std::string> write_text_fonts(std::string_view kind) {
  static const char* const set_labels[8] = {" main title   :  ", " X legend     :  ", " Y legend     :  ",
                                            " X graduations:  ", " Y graduations:  ", " file name    :  ",
                                            " (hkl) indices:  ", " dialog boxes :  "};
  static const char* const pgf_labels[8] = {"#    MAIN TITLE:  ", "#      X LEGEND:  ", "#      Y LEGEND:  ",
                                            "# X GRADUATIONS:  ", "# Y GRADUATIONS:  ", "#     FILE NAME:  ",
                                            "# (hkl) INDICES:  ", "#  DIALOG BOXES:  "};
  const std::string columns = "Typeface               point     italic  underline  strikeout       bold";
  std::vector<std::string> out;
  const bool pgf = kind.substr(0, 3) == "pgf";
  if (kind.substr(0, 3) == "set") {
    out.emplace_back();
    out.push_back("[TEXT FONTS]    " + columns);
  } else if (pgf) {
    out.push_back("# TEXT FONTS:     " + columns);
  } else {
    out.push_back("[TEXT FONTS]:    " + columns);
  }
  for (std::size_t i = 0; i < 8; ++i) {
    // The index picks both label and font, so the label tables must follow the order of
    // settings.fonts.
    const vp::Settings::Font& f = vp::settings.fonts[i];
    out.push_back((pgf ? pgf_labels[i] : set_labels[i]) +
                  brtl::fmt::format_line("(a20,5x,i3,4(10x,a1))",
                                         {brtl::pad(f.face, 20), f.size, std::string(1, macros::verif_logical_item(f.italic)),
                                          std::string(1, macros::verif_logical_item(f.underline)),
                                          std::string(1, macros::verif_logical_item(f.strikeout)),
                                          std::string(1, macros::verif_logical_item(f.bold))}));
  }
  return out;
}

void font_for_dialog_box() {
  const vp::Settings::Font& d = vp::settings.fonts[7];
  // This is a copy, so it has to be made again after fonts[7] changes.
  vp::settings.dialog_bold = {d.face, d.size, d.italic, d.underline, d.strikeout, true};
}

}  // namespace vireo
