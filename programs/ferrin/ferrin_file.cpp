// Pellow.txt: the copy of the listings that the window's tick box asks for.
#include "BRTL_String_Utilities_files.h"
#include "brtl_text.h"
#include "brtl_units.h"
#include "ferrin.h"

namespace ferrin {

void follow_file_box(bool ticked) {
  if (ticked && state.first_opening) {
    state.first_opening = false;
    int lun = 0;
    BRTL_String_Utilities::get_logunit(lun);
    brtl::units::OpenSpec spec;
    spec.status = brtl::units::Status::Replace;
    spec.action = brtl::units::Action::Write;
    spec.listing = true;
    if (lun <= 0 || brtl::units::open(lun, "Pellow.txt", spec) != brtl::units::io_ok) return;
    state.file_unit = lun;
    state.file_open = true;
    brtl::units::write_lines(lun, {"  ---------------------------------------------", "        Output of the program Ferrin",
                                   "     Version 1.1 (December 2017)", "  ---------------------------------------------",
                                   ""});
  } else if (!ticked && state.file_open) {
    brtl::units::close(state.file_unit);
    state.file_open = false;
    state.file_unit = 0;
  }
}

void copy_output() {
  if (!state.file_open) return;
  // The listing's lines end in CR LF for the output field; the file ends
  // every line in LF alone.
  brtl::units::write_lines(state.file_unit, brtl::text_lines(brtl::trim_right(state.output)));
  brtl::units::flush(state.file_unit);
}

}  // namespace ferrin
