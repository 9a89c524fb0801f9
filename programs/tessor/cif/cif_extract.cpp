// Whole CIF files taken apart line by line: the SHELX files a refinement CIF
// carries (SHELXL form: text fields of the instruction, reflection and FAB
// files; Olex2 form: the instructions as a text field and the reflections as
// a loop), the split of a CIF of several data blocks into one file per
// block, and the reflection text fields of a refinement CIF put into an
// archive CIF.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "brtl_units.h"
#include "brtl_format.h"
#include "brtl_stop.h"
#include "brtl_system.h"
#include "brtl_text.h"
#include "tessor_cif.h"
#include "tessor_command_state.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_output_file.h"
#include "tessor_program.h"
#include "tessor_state.h"
#include "tessor_strings.h"

namespace tessor {

namespace {

namespace fs = std::filesystem;
using brtl::fmt::format_line;

bool begins(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
std::string trimmed(std::string_view s) { return std::string(brtl::trim_right(s)); }
std::string left(std::string_view s) { return std::string(brtl::trim(s)); }

// A text file read line by line: line ends (and a carriage return before
// them) removed, lines kept whole.
class LineReader {
 public:
  explicit LineReader(const std::string& name) : in_(resolve_file_name(name), std::ios::binary) {}
  bool is_open() const { return in_.is_open(); }
  bool next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }
  void close() { in_.close(); }

 private:
  brtl::units::InputFile in_;
};

// Position of the file part of a name (after its last "/" or "\").
std::size_t file_part(std::string_view name) {
  std::size_t p = name.find_last_of("/\\");
  return p == std::string_view::npos ? 0 : p + 1;
}

// The name with ".cif" appended when its file part holds no ".".
std::string with_cif_extension(std::string_view given) {
  std::string name = trimmed(given);
  if (name.find('.', file_part(name)) == std::string::npos) name += ".cif";
  return name;
}

// The file part of the name less its extension: the files made from a CIF
// are written in the current folder, wherever the CIF is.
std::string stem_of(std::string_view name) {
  return brtl::sys::name_stem(name.substr(file_part(name)));
}

// A data-block name as part of a file name in the current folder: a name
// that is empty or holds "/", "\", ".." or a control character would write
// elsewhere or make a bad name, and "block_" + n stands in its place.
std::string block_file_part(std::string_view id, int n) {
  bool ok = !id.empty() && id.find_first_of("/\\") == std::string_view::npos && id.find("..") == std::string_view::npos;
  for (char c : id)
    if (static_cast<unsigned char>(c) < 32 || c == 127) ok = false;
  if (ok) return std::string(id);
  std::string stand_in = "block_" + std::to_string(n);
  WRITE_INFO("    >> data block name \"" + std::string(id) + "\" cannot name a file: " + stand_in + " is used");
  return stand_in;
}

// The file named, checked to exist; a missing file ends the program with
// a failure status.
std::string existing_cif(std::string_view given) {
  std::string name = with_cif_extension(given);
  bool exists = false;
  TEST_FILE_EXIST(name, exists, "out");
  if (!exists) END_OF_PROGRAM(1);
  return name;
}

// A block identifier: the text after "data_", cut to 64 characters; true
// when it reads "global" in any case.
bool block_id(std::string_view line, std::string& id) {
  id = trimmed(line.substr(5, 64));
  return id.size() == 6 && L_CASE_STRING(id) == "global";
}

// An output file created or replaced; one that cannot be created is told.
struct OutFile {
  brtl::units::OutputFile out;
  explicit OutFile(const std::string& name) : out(resolve_file_name(name), std::ios::binary | std::ios::trunc) {
    if (!out) WRITE_INFO("    !! " + name + " cannot be created !");
  }
  void line(std::string_view s) { out << brtl::trim_right(s) << '\n'; }
};

// Whether the lines of the _audit_creation_method item name Olex2.
bool created_by_olex2(const std::string& item_line, LineReader& in) {
  const std::string t = trimmed(item_line);
  const std::size_t n = t.size();
  const std::size_t p = t.find(';');
  auto olex = [](std::string_view s) { return L_CASE_STRING(s.substr(0, 5)) == "olex2"; };
  if (p != std::string::npos && p + 1 != n && t[n - 1] == ';') return olex(left(t.substr(p + 1, n - p - 2)));
  bool found = false;
  std::string line;
  for (int i = 0; i < 2 && in.next(line); ++i) {
    std::string s = left(line);
    if (begins(s, ";")) s = left(s.substr(1));
    found = found || olex(s);
  }
  return found;
}

// Copies the lines that follow into the file, up to a line beginning with
// `end` (not written) or, when `end` is empty, up to the second ";" line;
// lines holding only ";" are not written.  Returns the lines written.
int copy_text_field(LineReader& in, OutFile& out, std::string_view end) {
  int count = 0, semicolons = 0;
  std::string line;
  while (in.next(line)) {
    const std::string t = trimmed(line);
    if (!end.empty() && begins(left(t), end)) break;
    if (t == ";") {
      if (end.empty() && ++semicolons == 2) break;
      continue;
    }
    out.line(t);
    ++count;
  }
  return count;
}

[[noreturn]] void stop_with(std::initializer_list<std::string_view> lines, int status) {
  for (std::string_view l : lines) WRITE_INFO(l);
  close_log_channel();
  brtl::stop(status);
}

bool begins_any(std::string_view s, std::string_view a, std::string_view b) { return begins(s, a) || begins(s, b); }
constexpr std::string_view hkl_item = "_shelx_hkl_file", hkl_details = "_iucr_refine_reflections_details";
constexpr std::string_view hkl_sum = "_shelx_hkl_checksum", hkl_sum_iucr = "_iucr_refine_reflections_checksum";

}  // namespace

void EXTRACT_FROM_CIF() {
  archive_CIF_name = with_cif_extension(archive_CIF_name.view());
  const std::string name = existing_cif(archive_CIF_name.view());
  const std::string stem = stem_of(name);
  std::string id = "?", res_name, hkl_name, fab_name, line;
  int structures = 0;
  LineReader in(name);
  while (in.next(line)) {
    if (begins(line, "#")) continue;
    line = left(line);
    if (begins(line, "data_") && block_id(line, id)) id = "global";
    if (line.empty()) continue;
    if (line.size() >= 22 && begins(line, "_audit_creation_method") && created_by_olex2(line, in)) {
      in.close();
      WRITE_INFO("");
      WRITE_INFO("  Input CIF file detected as created by Olex2.");
      EXTRACT_FROM_CIF_OLEX();
      return;
    }
    if (line.size() != 15 && line.size() != 33) continue;
    if (begins_any(line, "_shelx_res_file", "_iucr_refine_instructions_details")) {
      if (++structures == 100)
        stop_with({"    ", "    >> Number of structures to extract too large: Program will be stopped ! ", "    "}, 1);
      const std::string base = stem + "_" + std::to_string(structures) + "_" + block_file_part(id, structures);
      res_name = base + ".res";
      hkl_name = base + ".hkl";
      fab_name = base + ".fab";
      WRITE_INFO("");
      WRITE_INFO("  . Structure ID: " + id);
      WRITE_INFO("    >> Extract .RES file : " + res_name);
      OutFile out(res_name);
      copy_text_field(in, out, "_shelx_res_checksum");
    } else if (begins(line, hkl_item) || begins(line, "_shelx_fab_file")) {
      const bool hkl = begins(line, hkl_item);
      if (res_name.empty()) {
        // No instruction item came before: the files are named as the first structure would be.
        const std::string base = stem + "_1_" + block_file_part(id, 1);
        hkl_name = base + ".hkl";
        fab_name = base + ".fab";
      }
      OutFile out(hkl ? hkl_name : fab_name);
      if (hkl) {
        WRITE_INFO_NO_ADVANCE("      >> Extract .HKL file : " + hkl_name);
        const int n = copy_text_field(in, out, hkl_sum);
        WRITE_INFO_ADVANCE("[" + std::to_string(n) + " reflections]");
      } else {
        WRITE_INFO("    >> Extract .FAB file : " + fab_name);
        copy_text_field(in, out, "");
      }
    }
  }
  in.close();
  if (res_name.empty()) WRITE_INFO("  . No .RES file present in the input CIF file !");
  if (hkl_name.empty()) WRITE_INFO("  . No .HKL file present in the input CIF file !");
}

void EXTRACT_FROM_CIF_OLEX() {
  archive_CIF_name = with_cif_extension(archive_CIF_name.view());
  const std::string name = existing_cif(archive_CIF_name.view());
  const std::string stem = stem_of(name);
  std::string id = "?", res_name, hkl_name, line;
  float largest = -9999.0f;
  bool reflections = false, with_code = false, loop_ok = true;
  int blocks = 0;
  LineReader in(name);
  using namespace HKL_MODULE;
  while (in.next(line)) {
    line = left(line);
    if (begins(line, "#")) continue;
    if (begins(line, "data_")) {
      ++blocks;
      if (block_id(line, id)) id = "?";
    }
    if (line.empty()) continue;
    if (begins(line, "_refln_F_squared_sigma")) {
      hkl_name = stem + "_" + block_file_part(id, blocks) + ".hkl";
      OutFile out(hkl_name);
      n_ref = 0;
      DEALLOCATE_HKL_ARRAYS();
      ALLOCATE_HKL_ARRAYS();
      with_code = false;
      while (in.next(line)) {
        line = left(line);
        if (line.empty()) break;
        if (begins(line, "_")) {
          with_code = true;
          continue;
        }
        int hh = 0, kk = 0, ll = 0, c = 0;
        float f2 = 0, s = 0;
        const int st = with_code ? brtl::fmt::read_list(line, {hh, kk, ll, f2, s, c})
                                 : brtl::fmt::read_list(line, {hh, kk, ll, f2, s});
        if (st != brtl::fmt::read_ok) {
          WRITE_INFO("    >> reflection row not readable, the loop ends here: " + line);
          loop_ok = false;
          break;
        }
        if (!GROW_HKL_ARRAYS(n_ref + 1)) {
          WRITE_INFO(format_line("(A,I9,A)", {"    >> more reflections than the array size (", Max_ref,
                                              "): the loop ends here"}));
          loop_ok = false;
          break;
        }
        out.line(with_code ? format_line("(3I4,2F15.2,I4)", {hh, kk, ll, f2, s, c})
                           : format_line("(3I4,2F15.2)", {hh, kk, ll, f2, s}));
        ++n_ref;
        h(n_ref) = hh;
        k(n_ref) = kk;
        l(n_ref) = ll;
        F2(n_ref) = f2;
        sig_F2(n_ref) = s;
        if (with_code) code(n_ref) = c;
        if (f2 > largest) largest = f2;
      }
      reflections = true;
      continue;
    }
    if ((line.size() == 15 || line.size() == 33) &&
        begins_any(line, "_iucr_refine_instructions_details", "_shelx_res_file")) {
      res_name = stem + "_" + block_file_part(id, blocks) + ".res";
      OutFile out(res_name);
      copy_text_field(in, out, "");
    }
  }
  in.close();
  WRITE_INFO("");
  WRITE_INFO("  . Structure ID: " + id);
  WRITE_INFO("    >> Extract .RES file                 : " + res_name);
  if (!reflections) {
    WRITE_INFO("    >> hkl data not extracted !");
    return;
  }
  WRITE_INFO("    >> Extract .HKL data (in free format): " + hkl_name);
  if (!loop_ok) return;  // the rows read stay in the wide format
  if (largest > 99999.99f) {
    int i = 0;
    for (float v = largest; v > 99999.99f; v /= 10.0f) ++i;
    int factor = 1;
    for (int j = 0; j < i && factor < 1000000000; ++j) factor *= 10;
    WRITE_INFO("");
    WRITE_INFO(format_line("(7X,A,I4,A)", {"!! F2's and ESD's have to be divided by ", factor,
                                           " to be compatible with SHELXL format"}));
    WRITE_INFO("");
    return;
  }
  OutFile out(hkl_name);
  for (int i = 1; i <= n_ref; ++i)
    out.line(with_code ? format_line("(3I4,2F8.2,I4)", {h(i), k(i), l(i), F2(i), sig_F2(i), code(i)})
                       : format_line("(3I4,2F8.2)", {h(i), k(i), l(i), F2(i), sig_F2(i)}));
  if (!closed_in_place(out.out, hkl_name)) return;
  WRITE_INFO("");
  WRITE_INFO(format_line("(7X,A)", {"Created .HKL file is now compatible with SHELXL format."}));
  WRITE_INFO("");
}

void EXTRACT_CIFS_FROM_CIF() {
  multi_CIF_name = with_cif_extension(multi_CIF_name.view());
  const std::string name = existing_cif(multi_CIF_name.view());
  LineReader in(name);
  std::unique_ptr<OutFile> out;
  std::string id = "?", line;
  int blocks = 0;
  while (in.next(line)) {
    if (begins(line, "#")) continue;
    if (begins(line, "data_")) {
      if (block_id(line, id)) continue;
      const std::string file = block_file_part(id, ++blocks) + ".cif";
      out.reset();
      out = std::make_unique<OutFile>(file);
      WRITE_INFO("");
      WRITE_INFO("  . Structure ID: " + id);
      WRITE_INFO("    >> Extract .CIF file : " + file);
    }
    if (out) out->line(line);
  }
}

void ADD_HKL_INTO_CIF() {
  archive_CIF_name = with_cif_extension(archive_CIF_name.view());
  const std::string archive = existing_cif(archive_CIF_name.view());
  archive_HKL_name = stem_of(archive) + "_hkl.cif";
  HKL_CIF_name = with_cif_extension(HKL_CIF_name.view());
  const std::string hkl_cif = existing_cif(HKL_CIF_name.view());
  const std::string target = trimmed(archive_HKL_name.view());
  WRITE_INFO("");
  WRITE_INFO(" . archive CIF file                   : " + archive);
  WRITE_INFO(" . CIF file with hkl's                : " + hkl_cif);
  WRITE_INFO(" . final archive CIF file with hkl's  : " + target);
  auto cannot_open = [](const std::string& file) {
    stop_with({"", "  Problem opening " + file + " file. Program will be stopped !", ""}, 1);
  };
  // Whether the file holds a reflection data name before its reflection checksum.
  auto scan = [&](const std::string& file, bool& item, bool& checksum) {
    LineReader in(file);
    if (!in.is_open()) cannot_open(file);
    item = checksum = false;
    std::string line;
    while (!checksum && in.next(line)) {
      line = left(line);
      if (begins_any(line, hkl_sum, hkl_sum_iucr)) checksum = true;
      else if (begins_any(line, hkl_item, hkl_details)) item = true;
    }
  };
  bool item = false, checksum = false;
  scan(archive, item, checksum);
  if (item && checksum)
    stop_with({"", "  hkl file is already included in the archive ! Program will be stopped !", ""}, 1);
  scan(hkl_cif, item, checksum);
  if (!item) stop_with({"", "  _shelx_hkl_file not found in the " + hkl_cif + " file. Program will be stopped !", ""}, 1);
  if (!checksum)
    stop_with({"", "  _shelx_hkl_checksum not found in the " + hkl_cif + " file. Program will be stopped !", ""}, 1);

  // Written beside the target and renamed over it once complete.
  const fs::path dest = fs::path(resolve_file_name(target));
  const fs::path temp = brtl::sys::unique_file_in(dest.parent_path().empty() ? fs::path(".") : dest.parent_path(), "add_hkl");
  LineReader in(archive);
  if (!in.is_open()) cannot_open(archive);
  if (temp.empty()) cannot_open(target);
  {
    brtl::units::OutputFile out(temp, std::ios::binary | std::ios::trunc);
    if (!out) cannot_open(target);
    auto put = [&](std::string_view s) { out << brtl::trim_right(s) << '\n'; };
    std::string line;
    while (in.next(line)) {
      if (!begins(left(line), "# .HKL SHELXL file:")) {
        put(line);
        continue;
      }
      put("# hkl data extracted from: " + hkl_cif);
      LineReader r(hkl_cif);
      std::string h;
      while (r.next(h)) {
        if (!begins_any(left(h), hkl_item, hkl_details)) continue;
        put("");
        put(h);
        while (r.next(h)) {
          put(h);
          if (begins_any(left(h), hkl_sum, hkl_sum_iucr)) break;
        }
        put("");
        put("# ............... End of .HKL file " + std::string(43, '.') + " #");
      }
    }
    out.flush();
    if (!out) {
      std::error_code ec;
      fs::remove(temp, ec);
      cannot_open(target);
    }
  }
  std::error_code ec;
  // The temporary file is private; the archive is readable as a new file would be.
  fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  ec);
  if (!brtl::sys::commit_replacement(temp, dest)) cannot_open(target);
  stop_with({"", "  >> hkl data have been embedded into the " + target + " file.", ""}, 0);
}

}  // namespace tessor
