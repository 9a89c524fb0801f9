// The graph-mode setters of the root window: mode word, status-bar part 5,
// mouse messages, toolbars and the command states of every mode.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace vireo2006 {

void Set_Plot_Mode_None();
// Without an argument the fitting model is cleared too.
void Set_Plot_Mode_Single(std::optional<int> keep_fit = std::nullopt);
// With a text: "multi_log".
void Set_Plot_Mode_Multi(std::optional<std::string_view> log = std::nullopt);
void Set_Plot_Mode_Contour();
void Set_Plot_Mode_Contour_Log();
void Set_Plot_Mode_Graph3d();
void Set_Plot_Mode_Graph3dSurf();
void Set_Plot_Mode_Calculation(int kind);
void Reset_Fit_Peaks();

// The modes of the command-state table, in its column order.
enum class ModeColumn { None, Single, Multi, Contour, ContourLog, Graph3d, Graph3dSurf, Calculation };
// The state a mode gives a command: 1 on, 0 off, -1 not touched (also for
// ids outside the table).
int table_state(int id, ModeColumn mode);
// The ids of the table, in its order.
const std::vector<int>& table_ids();

// Toolbar resources.
inline constexpr int toolbar_none = 30101, toolbar_single = 30102, toolbar_multi = 30103, toolbar_move = 30104;
// The buttons of a toolbar (0 a separator).
const std::vector<int>& toolbar_buttons(int toolbar);

}  // namespace vireo2006
