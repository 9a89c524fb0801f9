// The extended atom record: the atom record in a shorter form followed by
// large zero-initialised blocks, with its list.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "BRTL_Atom_TypeDef_records.h"

namespace BRTL_Atom_TypeDef {

struct EXTENDED_ATOM_TYPE {
  brtl::FString<10> Label;          // label and chemical symbol, 12 characters together
  brtl::FString<2> Chem_Symbol;
  brtl::FString<4> Scat_Symbol;
  brtl::FString<1> Wyckoff_Letter = ".";
  bool Is_Active = true;
  int Atomic_Number = 0;
  int Site_Mult = 1;
  Vec3f Coords{};
  Vec3f Coords_Std{};
  Vec3f Coords_Mul{};
  Vec3i Coords_Code{};
  float Occ = 0.0f;
  float Occ_Std = 0.0f;
  float Occ_Mul = 0.0f;
  int Occ_Code = 0;
  float Biso = 0.0f;
  float Biso_Std = 0.0f;
  float Biso_Mul = 0.0f;
  int Biso_Code = 0;
  brtl::FString<4> Aniso_Kind = "none";
  brtl::FString<5> Thermal_Kind = "isotr";
  std::array<float, 6> Aniso{};
  std::array<float, 6> Aniso_Std{};
  float Uequiv = 0.0f;
  std::array<float, 6> Aniso_Mul{};
  std::array<int, 6> Aniso_Code{};
  float Charge = 0.0f;
  float Moment = 0.0f;
  std::array<int, 6> Indices{};
  std::array<float, 25> Free_Values{};
  // Not reset by Init_Extended_Atom (zero in a new record).
  std::array<float, 25> Free_Mul{};
  std::array<int, 25> Free_Code{};
  brtl::FString<40> Info;
  // The further blocks.
  int Extra_Count = 0;
  std::array<float, 12> Extra_Values{};
  std::array<float, 180> Block_A_Values{};
  std::array<int, 36> Block_A_Codes{};
  std::array<float, 180> Block_B_Values{};
  std::array<int, 36> Block_B_Codes{};
  std::array<float, 624> Block_C_Values{};
  brtl::FString<5> Block_Kind = "none";
  std::array<float, 25> Block_D_Values{};
};

struct EXTENDED_ATOM_LIST_TYPE {
  int Count = 0;
  bool Option_Set = false;
  int Option_Value = 0;
  Vec3f Direction{0.0f, 0.0f, 1.0f};
  std::vector<EXTENDED_ATOM_TYPE> Records;
};

// Every field but Free_Mul and Free_Code set to its default.
void Init_Extended_Atom(EXTENDED_ATOM_TYPE& atom);

// The list sized for n records at defaults (Count = n; max(n, 0) records);
// the option flag is set with its value when the value is given, the
// direction copied when given.  Without storage the program stops.
void Allocate_Extended_Atom_List(int n, EXTENDED_ATOM_LIST_TYPE& list, std::optional<int> value = std::nullopt,
                                 const Vec3f* direction = nullptr);

// Releases the records; the other fields keep their values.
void Deallocate_Extended_Atom_List(EXTENDED_ATOM_LIST_TYPE& list);

}  // namespace BRTL_Atom_TypeDef
