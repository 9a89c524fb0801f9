// What the calculation files share: element access to the store, the
// labels, the display test, the log and message boxes, the result slot.
#pragma once

#include <string>
#include <string_view>

#include "readers/readers.h"
#include "shell/shell.h"
#include "shell/state_aliases.h"
#include "shell/vireo_params.h"

namespace vireo::calculations::detail {

namespace vp = vireo::vireo_params;

bool sigma_columns();
float& x(int i, int n);
float& y(int i, int n);
float& s(int i, int n);
std::string label(int n);
bool displayed(int n);
void log(std::string_view text);
void box(std::string_view text, std::string_view title);
// Whether the result slot fits the store (reported when it does not).
bool room_for_result(std::string_view title);
// Point count and label of the result slot; the slot is in use.
void set_result(int points, std::string_view label_text);
// The result slot in use or not (both of the store's flags).
void set_result_flag(bool on);

}  // namespace vireo::calculations::detail

namespace vireo::calculations {
namespace vp = vireo::vireo_params;
}
