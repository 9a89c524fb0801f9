// The cell finder: vector families of the selected spots, candidate cells
// ranked by their misfit, and the use of the best one (current cell, spot
// indices, plane indices and zone axes).  Every stage reports on standard
// output.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "state.h"

namespace orrery {

// One family of parallel trial vectors of (nearly) equal length.
struct FamilyVector {
  Vec3f v{};            // mean vector, reciprocal angstrom
  float length = 0.0f;  // mean length
  int multiplicity = 0;
};

// A row of the candidate table.
struct CandidateCell {
  float volume = 0.0f;
  std::array<int, 3> pos{};  // 1-based positions of the three family vectors
  std::array<float, 6> cell{};
};

// A row of the distinct-cell table.
struct DistinctCell {
  std::array<float, 6> cell{};
  Mat3f p{};             // Cartesian reciprocal vector -> indices of this cell
  float r_factor = 0.0f;
  std::string type;      // cell type text, trailing blanks removed
  std::array<float, 6> niggli{};  // the Niggli cell it was built from
};

inline constexpr int max_candidate_cells = 90;

// The kept family vectors of the selected spots, in rank order.
std::vector<FamilyVector> Vector_Families(const SpotList& spots, float d_min, float ang_tol);

// Misfit of an index matrix over the family vectors (0 = all integers).
float Index_R_Factor(const Mat3f& q, const std::vector<FamilyVector>& fam);

// The distinct cells found from the family vectors, ranked (best first);
// `candidates` receives the candidate table.
std::vector<DistinctCell> Candidate_Cells(const std::vector<FamilyVector>& fam, float ang_tol, float d_tol,
                                          std::vector<CandidateCell>* candidates = nullptr);

// The whole determination on the module state; `found` is true only when a
// cell was found and put in place.
void Determine_Unit_Cell(bool& found);

// The lines the last determination wrote on standard output, in order
// (kept until the next one), for the program's text window.
const std::vector<std::string>& Determination_Report();

// The tables of the last determination (kept until the next one).
const std::vector<CandidateCell>& Candidate_Table();
const std::vector<DistinctCell>& Distinct_Table();

}  // namespace orrery
