// Uniform and normal draws shared by the two halves of the random module.
#pragma once

namespace BRTL_Random_Generators::detail {

float uniform_positive();       // U in (0, 1)
float normal_box_muller();      // Box-Muller, 2 pi = 6.2831855
float normal_ratio_uniforms();  // Kinderman-Monahan

}  // namespace BRTL_Random_Generators::detail
