/*
 * Maps menu command numbers to the profile calculations and finishes them all in one way. The
 * calculation fills `status` and `message`, a failure is shown, and the plot is then drawn again
 * even after a failure or a cancel.
 */
#include "calculations/calc_commands.h"

#include <algorithm>
#include <string>

#include "BRTL_IO_Messages.h"
#include "brtl_text.h"
#include "calculations/arithmetic.h"
#include "calculations/peak_search.h"
#include "calculations/smoothing.h"
#include "graphics/plot_engine.h"

namespace vireo2006 {

// This list decides which commands are accepted, so a new one needs an entry here as well as a
// case in the switch below.
const std::vector<int>& calculation_commands() {
  static const std::vector<int> ids = {40020, 40090, 40100, 40123, 40101, 40162, 40163, 40092, 40180, 40159};
  return ids;
}

bool Run_Calculation_Command(int id) {
  const auto& ids = calculation_commands();
  if (std::find(ids.begin(), ids.end(), id) == ids.end()) return false;
  // The two smoothing calls report nothing through these, so the 0 set here keeps the error box
  // away for them.
  int status = 0;
  std::string message;
  switch (id) {
    case 40020: Smooth_Fourier(); break;
    case 40090: Smooth_Polynomial(); break;
    case 40100: Sum_Average_Profiles(0, status, message); break;
    case 40123: Sum_Average_Profiles(1, status, message); break;
    case 40101: Difference_Profiles(status, message); break;
    case 40162: Multiply_Shift_Normalize(status, message); break;
    case 40163: Apply_Efficiency(status, message); break;
    case 40092: Auto_Peak_Detection(status, message); break;
    case 40180: Auto_Satellite_Detection(status, message); break;
    case 40159: Auto_Background_Detection(status, message); break;
    default: break;
  }
  if (status != 0 && brtl::trim(message) != "Cancelled")
    BRTL_IO_Messages::Show_Error_Message(brtl::trim_right(message));
  // The searches change only the point lists, which a new layout of the
  // plot would clear: they draw the plot again as it stands.
  if (id == 40092 || id == 40180 || id == 40159) Plot_Refresh();
  else Plot_ReMake();
  return true;
}

void register_calculation_dialogs() {
  register_smoothing_dialog();
  register_arithmetic_dialogs();
  register_search_dialogs();
}

}  // namespace vireo2006
