// The pictures of the report's title block.
#include "report_pictures.h"

#include <filesystem>

#include "brtl_text.h"
#include "report_files.h"
#include "report_values.h"
#include "tessor_debug.h"
#include "tessor_files.h"
#include "tessor_io_console.h"
#include "tessor_launch.h"
#include "tessor_state.h"

namespace tessor {

namespace {

// Finds the pictures for the report's title block in the current folder and has an external
// converter make bordered JPEG copies of PNG files. Both lookups build candidate names from a CIF
// value, refuse values that contain a path separator, and test the candidates on disk in order of
// preference. The result comes back through the picture and found arguments, and found has to be
// read first, because picture holds text even when nothing was found.
bool exists(const std::string& file) {
  bool found = false;
  TEST_FILE_EXIST(file, found, "no_out");
  return found;
}

// A picture name built from a CIF value stays in the current folder.
bool plain_name(std::string_view base) {
  return !brtl::trim(base).empty() && base.find('/') == std::string_view::npos &&
         base.find('\\') == std::string_view::npos;
}

}  // namespace

brtl::sys::RunResult convert_picture(const std::string& from, std::string_view from_format, const std::string& to,
                                     std::string_view to_format) {
  // With from "a.png" and format "png" the argument is "png:./a.png"; without a format it is
  // "./a.png".
  const std::string in = from_format.empty() ? "./" + from : std::string(from_format) + ":./" + from;
  return RUN_PROGRAM({report_image_converter, "-bordercolor", "rgb(255,255,255)", "-border", "1", in,
                      std::string(to_format) + ":./" + to});
}

namespace {

// The converter reads and writes the named files as PNG and JPEG, whatever
// the name holds (a leading "-" or a "format:" prefix is no option).
bool convert_to_jpeg(const std::string& png, const std::string& jpg) {
  const brtl::sys::RunResult r = convert_picture(png, "png", jpg, "jpg");
  // The message is only for a converter that ran and failed; one that could not be started gives
  // none here, and the PNG is used in both cases.
  if (r.started && r.exit_status != 0) {
    WRITE_INFO("");
    WRITE_INFO("  >> " + report_image_converter + " could not make " + jpg + ": " + png + " is used.");
    WRITE_INFO("");
  }
  // A zero exit status is not enough: the JPEG must also be on disk before its name is handed on.
  return r.started && r.exit_status == 0 && exists(jpg);
}

}  // namespace

void get_frame_image(std::string_view base, std::string_view kind, std::string& picture, bool& found) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_frame_image");
  picture.assign(1, '?');
  found = false;
  if (!plain_name(base)) return;
  const std::string b(brtl::trim(base));
  const bool frame = brtl::trim(kind) == "sfrm";
  const std::string png = b + (frame ? "_sfrm.png" : ".png");
  const std::string jpg = b + (frame ? "_sfrm.jpg" : ".jpg");
  if (exists(png)) {
    // The copy is made for a LaTeX report too, although the PNG is then the picture returned.
    const bool made = convert_to_jpeg(png, jpg);
    picture = made && !report_latex ? jpg : png;
    found = true;
    return;
  }
  if (exists(jpg)) picture = jpg;
  // Without a JPEG, picture is still "?", and found comes from testing that name.
  found = exists(picture);
}

void get_ortep_image(std::string_view base, std::string& picture, bool& found) {
  if (DEBUG_level_2) WRITE_DEBUG_PROC_LEVEL(2, "get_ortep_image");
  found = false;
  picture.clear();
  std::vector<std::string> names;
  if (plain_name(base)) {
    const std::string b(brtl::trim(base));
    std::string t(brtl::trim(CIF_parameter.DIFFRN_ambient_temperature.view()));
    // The uncertainty is cut off: "100(2)" gives "100", so base "x" leads to "x_100K_ortep.gif".
    if (const std::size_t p = t.find('('); p != std::string::npos) t = std::string(brtl::trim(t.substr(0, p)));
    // An empty temperature, or one with a path separator, drops only this candidate.
    if (plain_name(t)) names.push_back(b + "_" + t + "K_ortep.gif");
    names.push_back(b + ".gif");
  }
  // The fixed names come last and are tried even when the base was refused. If none exists,
  // picture keeps the last name tried and found stays false.
  for (const char* n : {"platon_ortep.gif", "ortep.gif", "platon_jobte.gif", "platon_Ite.gif"}) names.emplace_back(n);
  for (const std::string& n : names) {
    picture = n;
    if (exists(n)) {
      found = true;
      return;
    }
  }
}

}  // namespace tessor
