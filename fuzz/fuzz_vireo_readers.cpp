// The older plotting program's pattern readers, by format code: the first
// byte chooses the code (and the file's extension where the reader goes by
// it), the rest is the file.  The boxes a reader shows close with their
// default button.
#include <array>
#include <string>

#include "brtl_env.h"
#include "fuzz_util.h"
#include "kit_test.h"
#include "readers/readers.h"
#include "shell/command_line.h"
#include "shell/shell.h"
#include "shell/vireo_params.h"

namespace vp = vireo::vireo_params;
namespace rd = vireo::readers;

namespace {

struct Code {
  int code;
  const char* name;
};
// Every format code the command line takes, with the extensions of the
// codes that read several layouts by extension.
constexpr std::array<Code, 42> codes = {{
    {-2, "input.xyy"},   {-1, "input.pgf"},   {1, "input.xy"},     {2, "input.dat"},    {3, "input.dat"},
    {4, "input.dat"},    {5, "input.dat"},    {6, "input.dat"},    {7, "input.dat"},    {8, "input.dat"},
    {9, "input.uxd"},    {9, "input.dql"},    {10, "input.dat"},   {11, "input.gsa"},   {12, "input.cpi"},
    {13, "input.udf"},   {13, "input.csv"},   {13, "input.jcp"},   {13, "input.xrdml"}, {14, "input.dat"},
    {15, "input.asc"},   {15, "input.txt"},   {16, "input.spc"},   {51, "input.dat"},   {52, "input.dat"},
    {53, "input.dat"},   {54, "input.dat"},   {55, "input.dat"},   {56, "input.uxd"},   {57, "input.dat"},
    {58, "input.xrdml"}, {100, "input.qfw"},  {101, "input.prf"},  {102, "input.prf"},  {103, "input.prf"},
    {104, "input.prf"},  {105, "input.prf"},  {106, "input.prf"},  {201, "input.mic"},  {202, "input.whp"},
    {203, "input.ass"},  {204, "input.ipc"},
}};

void keep_going(const std::string&) {}

// Once per process: the kit in test mode and the program folder.
void set_up() {
  static const bool done = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    brtl::env::set_override("VIREO", fuzz_util::work_folder().string());
    vp::Max_Patterns = 15;
    vp::Max_Points = 15000;
    vp::Max_Refl = 6000;
    vp::allocate_arrays();
    return true;
  }();
  (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  set_up();
  if (size < 1) return 0;
  const Code& c = codes[data[0] % codes.size()];
  const std::string file = fuzz_util::input_file(data + 1, size - 1, c.name);
  kit::test::reset();
  kit::test::set_failure_hook(keep_going);
  try {
    vireo::init_param();
    vp::pattern_count = 0;
    rd::nb_files = rd::main_pattern = 0;
    rd::buffer_mode = rd::multi_column = rd::keep_equal_x = rd::sigma_arays = false;
    rd::x_is_tof = false;
    rd::x_is_2theta = true;
    rd::ensure_arrays();
    vp::data_file_name = file;
    vp::command_line_mode = true;
    bool refused = false;
    vireo::lecture_fichier_cmd(c.code, refused);
    vp::command_line_mode = false;
  } catch (const brtl::StopRequested&) {
  } catch (const kit::test::Failure&) {
  }
  return 0;
}
