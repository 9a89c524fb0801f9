// The input files of the indexing and search programs, made from the
// peaks picked on the plot: the superstructure-cell search (.sat, three
// dialogs), the propagation-vector search (.sat), the dichotomy indexing
// (.pkn), the trial-and-error indexing (.inp), McMaille (_mcmy.dat) and
// Garganey (.garganey).  Every dialog's values are kept for the run of the
// program and never written to the settings file.
#pragma once

#include <string>

namespace vireo::indexing {

// 1 once a dialog was confirmed and its answers taken (the dichotomy and
// trial-and-error dialogs: once their file was written); 0 otherwise.
inline int dialog_ok = 0;

// The superstructure-cell search.
struct TilwenModule {
  std::string tilwen_title;  // 80 characters at most
  int NOBS = 0;
  float TOL = 0.3f;
  int NSOL = 0, IDAT = 0, IND = 0, KVT = 0;
  float a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;
  float tilwen_wavelength = 0;
  int i_Amax = 0, i_Bmax = 0, i_Cmax = 0, NTRIALS = 0, CSYSTEM = 0;
  float delta_A = 0, delta_B = 0, delta_C = 0, delta_Alfa = 0, delta_Beta = 0, delta_Gamma = 0;
  int ILAT = 0, N_harmonic = 0, IAXE = 0;
  int IXY = 0, IZ0 = 0, IYZ = 0, IX0 = 0, IXZ = 0, IY0 = 0, ICOND = 0;
  float Kx_min = 0, Kx_max = 1, Ky_min = 0, Ky_max = 1, Kz_min = 0, Kz_max = 1;
  int N_div_a = 0, N_div_b = 0, N_div_c = 0;
  float R_admis = 0;
};
inline TilwenModule tilwen_module;
void save_as_tilwen_file();
void dialog_box_tilwen();
void dialog_box_kvt_0();
void dialog_box_kvt_1();
void create_sat_file();
// bad: 1 when the text is blank, no number, or a number below 0.0001.
void verif_edit_box(const std::string& text, int& bad);

// The propagation-vector search.
struct OstrumModule {
  std::string ostrum_title;  // 128 characters at most; the others 64
  std::string tolerance_text = "0.3";
  std::string k_range_text = "0.0  0.5   0.0  0.5   0.0  0.5";
  std::string k_div_text = "100  100  100";
  float ostrum_wavelength = 0;
  std::string wavelength_text;
  int output_short = 0, output_long = 0, output_none = 0;
  int special_k_vectors = 0;
};
inline OstrumModule ostrum_module;
void save_as_ostrum_file();
void dialog_box_ostrum();
void create_ostrum_file();

// The dichotomy indexing: the values of its dialog and the first-opening
// marker.
struct PelkinValues {
  std::string title;
  int N = 0, ITYPE = 0;
  int JC = 0, JT = 0, JH = 0, JO = 0, JM = 0, JTR = 0;
  float AMAX = 25, BMAX = 25, CMAX = 25, VOLMIN = 0, VOLMAX = 2500, BEMIN = 90, BEMAX = 125;
  float WAVE = 1.540598f, POIMOL = 0, DENS = 0, DELDEN = 0, EPS = 0, FOM = 10;
  int N_IMP = 0, ZERO_search = 0, ZERO_refinement = 0, PK06_option = 0;
};
inline PelkinValues pelkin_values;
inline bool pelkin_first_opening = true;
void dialog_box_pelkin06();

// The trial-and-error indexing: the spacing choice outlives the command.
inline int marlow_spacing_choice = 0;
void dialog_box_marlow();

// McMaille and Garganey: the zero shift typed is proposed again.
inline float mcmaille_zero_shift = 0;
void dialog_box_mcmaille();
inline float garganey_zero_shift = 0;
void dialog_box_garganey();

// The menu commands 411 to 416 with the dispatcher's tests before each
// (false: `id` is none of them).
bool indexing_command(int id);

}  // namespace vireo::indexing
