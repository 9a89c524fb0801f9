// The structure-viewer file of the refined phase 1.
#include <string>
#include <vector>

#include "BRTL_String_Utilities_files.h"
#include "BRTL_String_Utilities_case.h"
#include "brtl_format.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "quenby_refine.h"

namespace Quenby {

namespace pdf = BRTL_PDF_Calc;
namespace fmt = brtl::fmt;

namespace {
// Writes a VESTA file in two passes: the QOD_CMD lines are collected first, then the sections are
// written in a fixed order. Because of this, a bond can be flagged for a polyhedron even when its
// POLY line follows the CONN line. The atoms are not written here but imported from the .cif of
// the same base name.
std::string from(const std::string& s, std::size_t p) { return p < s.size() ? s.substr(p) : std::string(); }
std::string lstrip(const std::string& s) { return std::string(brtl::adjustl(s)).substr(0, s.size()); }
std::string rstrip(const std::string& s) { return std::string(brtl::trim_right(s)); }
}  // namespace

void Write_Vesta_File(const std::string& out) {
  std::string box;
  bool box_found = false;
  std::vector<std::string> conn, centres;
  int poly = 0;
  for (int q = 0; q < pdf::Num_QOD_Commands; ++q) {
    std::string c = pdf::QOD_Commands[q].tstr();
    // The upper-case copy serves only the keyword search; the text itself is taken from c, so
    // symbols such as Ti keep their case.
    c.resize(80, ' ');
    const std::string u = BRTL_String_Utilities::u_case(c);
    const auto kb = u.find("BOX");
    // The first BOX line wins and later ones are ignored.
    if (kb != std::string::npos && !box_found) {
      box_found = true;
      box = from(c, kb + 3);
    }
    const auto kc = u.find("CONN");
    if (kc != std::string::npos) {
      // "CONN Ti O 0 2.5" splits into s = "Ti", second = "O " and rest = "0 2.5". The first label
      // is cut to two characters and padded to that width.
      std::string t = rstrip(lstrip(from(c, kc + 4)));
      const auto b = t.find(' ');
      std::string s = t.substr(0, std::min<std::size_t>(b == std::string::npos ? t.size() : b, 2));
      t = b == std::string::npos ? std::string() : rstrip(lstrip(t.substr(b)));
      const auto j = t.find(' ');
      const std::string second = j == std::string::npos ? t + " " : t.substr(0, j + 1);
      const std::string rest = j == std::string::npos ? std::string() : t.substr(j + 1);
      s.resize(2, ' ');
      std::string e = s + "  " + second + "  " + rest;
      if (e.size() > 80) e.resize(80);
      conn.push_back(e);
      // A CONN line ends here, so it is not searched for POLY as well.
      continue;
    }
    const auto kp = u.find("POLY");
    if (kp != std::string::npos) {
      // Cut to two characters like the first label of a CONN line, since the two are compared when
      // the bonds are written.
      centres.push_back(rstrip(lstrip(from(c, kp + 4)).substr(0, 2)));
      poly = 1;
    }
  }
  const std::string name = out + ".vesta";
  int lun = 0;
  BRTL_String_Utilities::get_logunit(lun);
  brtl::units::OpenSpec spec;
  spec.status = brtl::units::Status::Replace;
  spec.action = brtl::units::Action::Write;
  if (brtl::units::open(lun, name, spec) != 0) pdf::Stop_Program("Error opening the file: " + name);
  auto line = [&](const std::string& t) { fmt::write(lun, "(a)", {t}); };
  line("#VESTA_FORMAT_VERSION 3.1.9");
  line(" ");
  line(" ");
  line("CRYSTAL");
  line("TITLE");
  brtl::units::write_line_with_text(lun, "  ", pdf::PDF_Phases[0].Title.tstr());
  line(" ");
  line("IMPORT_STRUCTURE");
  brtl::units::write_text_line(lun, out + ".cif");  // a file's name: free text
  line(" ");
  line(" ");
  line("BOUND");
  // Without a BOX range, the view runs from -0.1 to 1.1 along each axis.
  line(brtl::len_trim(box) == 0 ? "    -0.1      1.1      -0.1      1.1      -0.1     1.1 " : rstrip(box));
  line("  0   0   0   0  0");
  line("SBOND");
  for (std::size_t i = 0; i < conn.size(); ++i) {
    // The flag becomes 1 when the bond's first label is one of the POLY centres; the second label
    // is not considered.
    const std::string s = rstrip(conn[i].substr(0, conn[i].find(' ')));
    int flag = 0;
    for (const auto& c : centres) flag = flag || c == s;
    fmt::write(lun, "(i3,a,5i3)", {static_cast<int>(i + 1), "  " + rstrip(conn[i]), 0, 1, flag, 0, 1});
  }
  line("  0 0 0 0");
  line(" ");
  line("STYLE");
  line("MODEL   2  1  0");
  line("SURFS   0  1  1");
  line("SECTS  96  0");
  line("POLYS  " + std::to_string(poly));
  brtl::units::close(lun);
}

}  // namespace Quenby
