// The items of a powder profile's loop in a CIF, as both readers of such
// files take them (the library's and the older plotter's): each tag by its
// whole name, in either form of the names (brtl::ddl1_name: the DDLm
// "_pd_proc.2theta_corrected" is "_pd_proc_2theta_corrected"), so that a
// tag that only begins with an item's name is another item.  An "_su"
// column is the standard uncertainty of the value it names, never that
// value: "_pd_proc_intensity_total_su" is the observed intensity's sigma,
// "_pd_proc_2theta_corrected_su" the angle's, which no reader keeps.
#pragma once

#include <string>
#include <string_view>

#include "brtl_cif_names.h"

namespace BRTL_Diffraction_Patterns {

enum class Cif_Profile_Item {
  Other,           // no item of the profile (or one no reader keeps)
  Two_Theta,       // _pd_proc_2theta_corrected
  Time_Of_Flight,  // _pd_meas_time_of_flight
  D_Spacing,       // _pd_proc_d_spacing
  Intensity_Proc,  // _pd_proc_intensity_total
  Intensity_Meas,  // _pd_meas_intensity_total
  Intensity_Proc_Su,
  Intensity_Meas_Su,
  Intensity_Calc,   // _pd_calc_intensity_total
  Background_Calc,  // _pd_proc_intensity_bkg_calc
  Other_Su,         // the standard uncertainty of any other value
};

inline Cif_Profile_Item Cif_Profile_Item_Of(std::string_view tag) {
  using I = Cif_Profile_Item;
  const std::string t = brtl::ddl1_name(tag);
  static const struct {
    std::string_view name;
    I item, su;
  } items[] = {{"_pd_proc_2theta_corrected", I::Two_Theta, I::Other_Su},
               {"_pd_meas_time_of_flight", I::Time_Of_Flight, I::Other_Su},
               {"_pd_proc_d_spacing", I::D_Spacing, I::Other_Su},
               {"_pd_proc_intensity_total", I::Intensity_Proc, I::Intensity_Proc_Su},
               {"_pd_meas_intensity_total", I::Intensity_Meas, I::Intensity_Meas_Su},
               {"_pd_calc_intensity_total", I::Intensity_Calc, I::Other_Su},
               {"_pd_proc_intensity_bkg_calc", I::Background_Calc, I::Other_Su}};
  constexpr std::string_view su = "_su";
  const bool is_su = t.size() > su.size() && t.compare(t.size() - su.size(), su.size(), su) == 0;
  const std::string_view named = is_su ? std::string_view(t).substr(0, t.size() - su.size()) : std::string_view(t);
  for (const auto& i : items)
    if (named == i.name) return is_su ? i.su : i.item;
  return is_su ? I::Other_Su : I::Other;
}

}  // namespace BRTL_Diffraction_Patterns
