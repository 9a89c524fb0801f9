// Creation of the global arrays of the plotting program's store.

#include "shell/vireo_params.h"

#include <new>

#include "brtl_stop.h"
#include "realwin_window.h"

namespace vireo::vireo_params {

namespace {

// Reports the failure and frees the arrays, but does not end the program itself: array_not_made
// stops it, while the allocate functions return false and leave that to their caller.
void write_err(std::string_view label) {
  realwin::message_box("! Problem to allocate memory for \"" + std::string(label) + "\" array: Program will be stop!",
                       "Vireo message: memory allocation:", 0);
  deallocate_arrays();
}

}  // namespace

void array_not_made(std::string_view name) {
  write_err(name);
  brtl::stop(1);
}

bool allocate_arrays() {
  // Negative limits count as 0. The 64-bit type matters for p * n below: 1000 patterns of
  // 10,000,000 points would overflow an int before being compared with max_store_values.
  const long long p = Max_Patterns < 0 ? 0 : Max_Patterns;
  const long long n = Max_Points < 0 ? 0 : Max_Points;
  // Limits beyond what the program can hold count as a failed creation.
  if (p > max_limit_patterns || n > max_limit_points || Max_Refl > max_limit_refl || p * n > max_store_values) {
    write_err(p > max_limit_patterns ? "data_file_features" : "X");
    return false;
  }
  try {
    const auto P = static_cast<std::size_t>(p);
    data_file.assign(P, {});
    Jqx_format.assign(P, -99);
    nombre_de_points.assign(P, 0);
    MIC_Format_Fichier.assign(P, 0);
    // The new store is made before the old one is released, so a repeated call briefly holds both.
    X = PatternStore(P * static_cast<std::size_t>(n));
    Y = PatternStore(P * static_cast<std::size_t>(n));
    // The ranges start inverted, minimum above maximum, which marks them as holding no values yet.
    for (auto* v : {&Xmin, &Ymin}) v->assign(P, 1.0e9f);
    for (auto* v : {&Xmax, &Ymax}) v->assign(P, -1.0e9f);
    for (auto* v : {&offset_X, &offset_Y}) v->assign(P, 0.0f);
    for (auto* v : {&coef_mult_X, &coef_mult_Y}) v->assign(P, 1.0f);
    for (auto* v : {&pattern, &set_pattern, &PRF_pattern, &set_PRF_pattern, &QFW_pattern, &set_QFW_pattern,
                    &MIC_pattern, &set_MIC_pattern})
      v->assign(P, {});
    trace_pattern.assign(P, true);
    p1.assign(P, 0.0f);
  } catch (const std::bad_alloc&) {
    write_err("X");
    return false;
  }
  // These tables have a fixed size and are blanked only once the arrays exist; after a failure
  // they keep their content.
  for (auto* a : {&user_progr_name, &user_progr, &user_progr_help}) a->fill("");
  user_progr_link.fill(0);
  link_exe.fill("");
  link_exe_help.fill("");
  link_exe_log.fill(false);
  web_site_name.fill("");
  web_site_address.fill("");
  web_site_comment.fill("");
  user_file_extension.fill("");
  user_file_name.fill("");
  return true;
}

bool allocate_tmp_arrays() {
  try {
    const auto n = static_cast<std::size_t>(Max_Points < 0 ? 0 : Max_Points);
    tmp_X.assign(n, 0.0f);
    tmp_Y.assign(n, 0.0f);
  } catch (const std::bad_alloc&) {
    // This failure also frees the main arrays, through write_err, so loaded patterns are lost as
    // well.
    write_err("tmp_X");
    return false;
  }
  return true;
}

void deallocate_arrays() {
  X = PatternStore();
  Y = PatternStore();
  for (auto* v : {&Xmin, &Xmax, &Ymin, &Ymax, &offset_X, &offset_Y, &coef_mult_X, &coef_mult_Y}) {
    // clear alone keeps the capacity; shrink_to_fit asks for the memory back.
    v->clear();
    v->shrink_to_fit();
  }
  data_file.clear();
  Jqx_format.clear();
  nombre_de_points.clear();
  MIC_Format_Fichier.clear();
  trace_pattern.clear();
  p1.clear();
}

}  // namespace vireo::vireo_params
