// Deposition of several structures in one file: the list of the CIF files
// of the current folder, and the global CIF joined from the files of such a
// list, with its author block.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "brtl_system.h"
#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_cif_write.h"
#include "tessor_command_state.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_state.h"
#include "tessor_strings.h"
#include "tessor_tables.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;
using brtl::fmt::format_line;

// The data centre's web deposition page, named in the title block.
constexpr std::string_view CCDC_deposition_web = "https://www.ccdc.cam.ac.uk/deposit";

// Binary mode leaves the CR of a CRLF ending in the text, so it is taken off here and both kinds
// of file give the same lines. Empty lines stay in the result; the callers decide what they mean.
std::vector<std::string> read_lines(const std::string& file) {
  std::vector<std::string> out;
  brtl::units::InputFile in(resolve_file_name(file), std::ios::binary);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// A count in one column up to 9, two from 10.
std::string count_text(int n) { return std::to_string(n); }

// EDIT_A_FILE takes no argument: the name goes to it through the global file_to_edit, which must
// be set first.
void edit(const std::string& file) {
  file_to_edit = file;
  EDIT_A_FILE();
}

}  // namespace

// Writes the list that CREATE_GLOBAL_CIF_FILE reads; both find it through CIF_list_name. The names
// are collected and sorted, written one to a line, and the finished list is then opened for
// editing.
void CREATE_CIF_BUFFER_FILE() {
  const std::string list = std::string(CIF_list_name.trimmed());
  // The CIF files of the current folder, in name order.
  std::vector<std::string> names;
  std::error_code ec;
  std::error_code walk;
  // The error-code forms do not throw: a folder that cannot be read, or an error on the way, ends
  // the loop and the names found so far are kept.
  for (fs::directory_iterator at_(fs::current_path(ec), walk), end_; !walk && at_ != end_;
       at_.increment(walk)) {
    const auto& e = *at_;
    const std::string n = e.path().filename().string();
    std::error_code ec2;
    // The length test comes first, so substr cannot start before the text, and a file named just
    // ".cif" is left out. The ending is compared without regard to case, so "A.CIF" counts; a
    // folder named "x.cif" does not.
    if (n.size() > 4 && L_CASE_STRING(n.substr(n.size() - 4)) == ".cif" && e.is_regular_file(ec2)) names.push_back(n);
  }
  // A folder walk has no guaranteed order. The sort compares bytes, so "B.cif" stands before
  // "a.cif", and the compound numbers of the global file follow this order unless the list is
  // edited.
  std::sort(names.begin(), names.end());
  WRITE_INFO("");
  if (names.empty()) {
    WRITE_INFO("   No .CIF files in the current folder !!");
    // Without this an older list would stay behind and the next global CIF would be built from it.
    brtl::sys::remove_regular_file(resolve_file_name(list));
    WRITE_INFO("");
    return;
  }
  {
    brtl::units::OutputFile out(resolve_file_name(list), std::ios::binary | std::ios::trunc);
    for (const std::string& n : names) out << n << '\n';
    // The close is checked before the success message, since buffered text may fail only then. A
    // failed list is neither announced nor opened for editing.
    if (!out.close()) {
      WRITE_INFO("   !! The list file " + list + " cannot be written !!");
      WRITE_INFO("");
      return;
    }
  }
  const int n = static_cast<int>(names.size());
  if (n == 1) WRITE_INFO(format_line("(5X,A,A,A,I2,A)", {">>> ", list, " has been created: it contains just ", n, " CIF file."}));
  else if (n < 10) WRITE_INFO(format_line("(5X,A,A,A,I1,A)", {">>> ", list, " has been created: it contains ", n, " CIF files."}));
  else WRITE_INFO(format_line("(5X,A,A,A,I0,A)", {">>> ", list, " has been created: it contains just ", n, " CIF files."}));
  edit(list);
  WRITE_INFO("");
}

// The list is checked and its files gathered before the output is opened, so a missing list or too
// many files stops the program with no output begun. After that the order of the calls is the
// order of the text: title, data_global with the authors, then the structures.
void CREATE_GLOBAL_CIF_FILE() {
  const std::string list = std::string(CIF_list_name.trimmed());
  WRITE_INFO("");
  WRITE_INFO("    Creation of a global CIF file for multiple structures deposition:");
  WRITE_INFO("");
  WRITE_INFO("     CIF buffer: " + list);
  WRITE_INFO("");
  bool exists = false;
  TEST_FILE_EXIST(list, exists, "out");
  if (!exists) {
    close_log_channel();
    brtl::stop(1);
  }
  std::vector<std::string> files;
  for (const std::string& l : read_lines(list)) {
    const std::string name(brtl::trim(l));
    if (name.empty()) continue;
    bool there = false;
    TEST_FILE_EXIST(name, there, "out");
    // A listed file that does not exist is left out and takes no number: with a.cif, a missing
    // b.cif and c.cif, the last becomes compound 2. A name listed twice is kept twice.
    if (there) files.push_back(name);
  }
  // The limit applies to the files kept, not to the lines of the list: 99 pass, 100 stop the
  // program. The numbers shown further down are written in a two-column I2 field.
  if (files.size() > 99) {
    WRITE_INFO("");
    WRITE_INFO("   !!! Number of CIF files can not exceed 99 !!");
    WRITE_INFO("   !!! TESSOR will be stopped !!!");
    WRITE_INFO("");
    close_log_channel();
    brtl::stop(1);
  }
  // Chooses the title and leaves out the "Compound" captions and the closing banner. No file at
  // all counts as not single.
  const bool single = files.size() == 1;
  const std::string output = brtl::sys::name_stem(list) + "_global.cif";
  if (!OPEN_CIF_OUTPUT(output)) {
    close_log_channel();
    brtl::stop(1);
  }
  const std::string hash_line = std::string(CIF_sep_line_full.trimmed());
  const std::string sep_line = std::string(CIF_sep_line_dash.trimmed());
  CIF_OUT("");
  CIF_OUT(hash_line);
  CENTER_CIF_LINE("");
  CENTER_CIF_LINE(single ? "CIF FILE FOR STRUCTURE DEPOSITION AT CCDC"
                         : "GLOBAL CIF FILE FOR MULTIPLE STRUCTURES DEPOSITION AT CCDC");
  CENTER_CIF_LINE("(" + std::string(CCDC_deposition_web) + ")");
  CENTER_CIF_LINE("");
  CIF_OUT(hash_line);
  for (const char* l : {"", "", "data_global", ""}) CIF_OUT(l);
  WRITE_CIF_SECTION("AUTHORS INFORMATIONS");
  // The rows follow the loop's names directly: an empty line would end the
  // loop for the CIF stream, which then could not place the text fields.
  for (const char* l : {"", "loop_", "_publ_author_name", "_publ_author_address"}) CIF_OUT(l);
  DEF_ACCENTS();

  // Authors: the entries of authors_list.txt, else the user of the settings.
  bool list_exists = false;
  TEST_FILE_EXIST("authors_list.txt", list_exists, "in");
  if (list_exists) {
    brtl::units::InputFile in(resolve_file_name("authors_list.txt"), std::ios::binary);
    if (!in) {
      WRITE_INFO("");
      WRITE_INFO("  !! Problem opening authors_list.txt file !!");
      WRITE_INFO("");
    } else {
      WRITE_INFO("");
      WRITE_INFO("  Author list extracted from \"authors_list.txt\" file.");
      WRITE_INFO("");
      std::vector<std::string> lines;
      for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
      }
      for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t(brtl::trim(lines[i]));
        if (t != "[AUTHOR]") continue;
        if (i + 1 >= lines.size()) break;
        std::string name = std::string(brtl::trim_right(lines[i + 1]));
        if (i + 2 >= lines.size()) break;  // a name without an address is not written
        std::vector<std::string> address;
        std::size_t j = i + 2;
        address.push_back(std::string(brtl::trim_right(lines[j++])));
        // The first address line is taken as it is, even blank; up to two more follow until a
        // blank line or the end of the file. An entry with fewer than three address lines
        // therefore needs a blank line before the next [AUTHOR], which would otherwise be read as
        // an address.
        while (address.size() < 3 && j < lines.size() && !brtl::trim(lines[j]).empty())
          address.push_back(std::string(brtl::trim_right(lines[j++])));
        const bool file_ended = j >= lines.size() && address.size() == 2;
        i = j - 1;
        VERIF_CIF_CHARACTER(name);
        for (std::string& a : address) VERIF_CIF_CHARACTER(a);
        WRITE_INFO("   . " + name);
        for (const std::string& a : address) WRITE_INFO("      " + a);
        while (address.size() < 3) address.push_back("?");
        WRITE_CIF(std::string(file_ended ? "     '" : "   '") + name + "'");
        WRITE_CIF_ADDRESS(address[0], address[1], address[2]);
        // Each entry overwrites the user fields, so after the loop they hold the last author of
        // the list, with "?" for missing address lines.
        USER_name = name;
        USER_address = address[0];
        USER_address_part_1 = address[1];
        USER_address_part_2 = address[2];
      }
      WRITE_INFO("");
    }
    CIF_OUT("");
    CIF_OUT("");
  } else {
    // The character check works on copies here, so the user fields of the settings keep their own
    // text.
    std::string name(USER_name.trimmed()), first(USER_first_name.trimmed()), a1(USER_address.trimmed()),
        a2(USER_address_part_1.trimmed()), a3(USER_address_part_2.trimmed());
    for (std::string* s : {&name, &first, &a1, &a2, &a3}) VERIF_CIF_CHARACTER(*s);
    WRITE_CIF("   '" + name + ", " + first + "'");
    WRITE_CIF_ADDRESS(a1, a2.empty() ? "?" : a2, a3.empty() ? "?" : a3);
    CIF_OUT("");
    CIF_OUT("");
  }

  for (std::size_t f = 0; f < files.size(); ++f) {
    const int m = static_cast<int>(f) + 1;
    if (m == 1) WRITE_INFO("     Input CIF files: ");
    // Leaves the console line open; both branches below must finish it with WRITE_INFO_ADVANCE,
    // with the sample ID or with nothing.
    WRITE_INFO_NO_ADVANCE(format_line("(10X,I2,A,A)", {m, ". ", files[f]}));
    if (!single) {
      CIF_OUT(sep_line);
      CENTER_CIF_LINE("Compound " + count_text(m));
    }
    CIF_OUT(sep_line);
    const std::vector<std::string> lines = read_lines(files[f]);
    std::size_t i = 0;
    // From the first structure block on: a global block of the file would
    // stand beside the deposition's own.
    auto structure_block = [](const std::string& l) {
      // The block must start in the first column with lower-case "data_". "data_Global" is passed
      // over, while "data_global2" counts as a structure.
      return l.rfind("data_", 0) == 0 && L_CASE_STRING(brtl::trim(l.substr(5))) != "global";
    };
    while (i < lines.size() && !structure_block(lines[i])) ++i;
    if (i < lines.size()) {
      const std::string id(brtl::trim(lines[i].substr(5)));
      WRITE_INFO_ADVANCE("(Sample ID: " + id + ")");
      CIF_OUT("");
      CIF_OUT(lines[i]);
      for (++i; i < lines.size(); ++i) {
        // Everything after the first structure block is copied, further blocks included. The end
        // line alone is rewritten to carry the number: in the second file, with data_abc, it reads
        // COMPOUND 2 (abc).
        if (lines[i].rfind("#===END OF CIF FILE FOR", 0) == 0)
          WRITE_CIF_LINE("===END OF CIF FILE FOR COMPOUND " + count_text(m) + " (" + id + ")");
        else
          CIF_OUT(lines[i]);
      }
    } else {
      WRITE_INFO_ADVANCE("");
    }
    CIF_OUT("");
    CIF_OUT("");
  }
  if (!single) {
    CIF_OUT("");
    CIF_OUT(hash_line);
    CENTER_CIF_LINE("");
    CENTER_CIF_LINE("END OF GLOBAL CIF FILE");
    CENTER_CIF_LINE("");
    CIF_OUT(hash_line);
    CIF_OUT("");
  }
  // Announced once it is in place.
  if (!CLOSE_CIF_OUTPUT()) return;
  if (!files.empty()) {
    const int n = static_cast<int>(files.size());
    WRITE_INFO("");
    WRITE_INFO(format_line("(5X,A,A,A,I0,A)", {">>> ", output,
                                                n == 1 ? " has been created: it contains just " : " has been created: it contains ",
                                                n, n == 1 ? " CIF file." : " CIF files."}));
  }
  edit(output);
}

}  // namespace tessor
