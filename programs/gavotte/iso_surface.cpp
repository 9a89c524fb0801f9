// The iso-surface view: the surface of the density at mean + L sigma, with
// the atoms and links of the bond file, turned and zoomed with the mouse,
// painted as depth-shaded polygons.
#include <cmath>
#include <fstream>
#include <limits>
#include <numeric>

#include "BRTL_Crystallographic_Symmetry_algebra.h"
#include "BRTL_Maps_Calculations.h"
#include "BRTL_Maps_Calculations_mcubes.h"
#include "BRTL_String_Utilities_words.h"
#include "BRTL_IO_Messages.h"
#include "brtl_system.h"
#include "gavotte.h"
#include "iso_surface.h"
#include "kit.h"
#include "kit_draw.h"
#include "brtl_units.h"

namespace gavotte {

// Builds, turns, zooms and paints the density surface kept in this shared state. Build_Iso_Surface
// takes polygons in cell fractions from Iso_Surface_Mesh, makes them Cartesian and subtracts
// iso.centre. With a bond file the centre comes from the atoms, so it must be set before the
// build; otherwise the vertices supply it. Rotate_Iso and Zoom_Iso change the stored coordinates
// in place, so a rebuilt surface is unturned and its caller has to apply iso.orientation again, as
// iso_level() does.
Iso_State iso;

namespace {

std::array<float, 3> frac_to_cart(const std::array<float, 3>& f) {
  std::array<float, 3> p{};
  const auto& C = input.cell.Cr_Orth_cel;
  for (int i = 0; i < 3; ++i) {
    p[i] = C[i][0] * f[0] + C[i][1] * f[1] + C[i][2] * f[2];
    if (std::fabs(p[i]) <= 1.0e-4f) p[i] = 0;
  }
  return p;
}

// Fits the plot frame to the X and Y extent. With margin, a fifth of the extent is added on both
// sides: -2 to 3 becomes -3 to 4.
void frame_from(const std::vector<std::array<float, 3>>& pts, bool margin) {
  if (pts.empty()) {
    // No vertices and no atoms: a unit frame, so that the drawing and the
    // pointer rotation have a width to work with.
    iso.hmin = iso.vmin = -0.5f;
    iso.hmax = iso.vmax = 0.5f;
    return;
  }
  float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p[0]);
    x1 = std::max(x1, p[0]);
    y0 = std::min(y0, p[1]);
    y1 = std::max(y1, p[1]);
  }
  const float mx = margin ? 0.2f * (x1 - x0) : 0, my = margin ? 0.2f * (y1 - y0) : 0;
  iso.hmin = x0 - mx;
  iso.hmax = x1 + mx;
  iso.vmin = y0 - my;
  iso.vmax = y1 + my;
  // A single point or a flat extent gets a width of about 1, because drag() divides by the frame's
  // width and height.
  if (iso.hmax - iso.hmin <= 1e-6f) {
    iso.hmin -= 0.5f;
    iso.hmax += 0.5f;
  }
  if (iso.vmax - iso.vmin <= 1e-6f) {
    iso.vmin -= 0.5f;
    iso.vmax += 0.5f;
  }
}

std::vector<std::array<float, 3>> bond_positions() {
  std::vector<std::array<float, 3>> p;
  for (const auto& b : iso.bonds) p.push_back(b.cart);
  return p;
}

std::vector<std::array<float, 3>> vertex_positions() {
  std::vector<std::array<float, 3>> p;
  for (const auto& v : iso.vertices) p.push_back({v[0], v[1], v[2]});
  return p;
}

}  // namespace

// Recomputes cart from frac, which drops any turn or zoom, then moves the atoms' mean to the
// origin and fits the frame to them.
void Centre_Bond_Atoms() {
  if (iso.bonds.empty()) return;
  std::array<double, 3> c{};
  for (auto& b : iso.bonds) {
    b.cart = frac_to_cart(b.frac);
    for (int i = 0; i < 3; ++i) c[i] += b.cart[i];
  }
  for (int i = 0; i < 3; ++i) iso.centre[i] = static_cast<float>(c[i] / iso.bonds.size());
  for (auto& b : iso.bonds)
    for (int i = 0; i < 3; ++i) b.cart[i] -= iso.centre[i];
  frame_from(bond_positions(), true);
}

void Set_Iso_Limits(const std::array<float, 3>& centre, float range) {
  const float h = range / 2;
  const auto& L = input.cell.Cell;
  std::array<float, 6> box{};
  for (int i = 0; i < 3; ++i) {
    // Half the edge as a fraction of the axis: a range of 3 A on a 10 A axis gives 0.15 on either
    // side.
    const float d = L[i] > 0 ? h / L[i] : 0;
    box[2 * i] = centre[i] - d;
    box[2 * i + 1] = centre[i] + d;
  }
  // Keeps later builds from fitting the frame again; reset_view() clears it.
  iso.fixed_box = true;
  const auto C = frac_to_cart(centre);
  if (iso.bonds_loaded && !iso.bonds.empty()) {
    // The bond atoms are placed about C, and their extent is the box.
    Centre_Bond_Atoms();
    box = {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
           std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
           std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    for (auto& b : iso.bonds) {
      for (int i = 0; i < 3; ++i) {
        // cart is relative to the atoms' mean here; this makes it relative to C. With the mean at
        // 5 and C at 4, an atom at 6 goes from 1 to 2.
        b.cart[i] += iso.centre[i] - C[i];
        box[2 * i] = std::min(box[2 * i], b.frac[i]);
        box[2 * i + 1] = std::max(box[2 * i + 1], b.frac[i]);
      }
    }
  }
  // Set before the build, which subtracts iso.centre from the vertices when bonds are loaded, so
  // that surface and atoms share an origin.
  iso.centre = C;
  Build_Iso_Surface(&box);
  frame_from(iso.bonds_loaded ? bond_positions() : vertex_positions(), false);
}

// Returns without touching iso when the file cannot be opened or has fewer than two lines;
// enter_iso_surface() empties the bonds beforehand.
void Read_Bond_File() {
  brtl::units::InputFile in(brtl::sys::to_path(Iso_Bond_File_Name()));
  if (!in) return;
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  if (lines.size() < 2) return;
  const std::size_t n = lines.size() - 1;
  std::vector<Bond_Record> bonds(n);
  std::size_t next = 0;
  int skipped = 0;
  const int natoms = std::min<int>(input.atoms.Atom_Count, static_cast<int>(input.atoms.Atoms.size()));
  for (const auto& raw : lines) {
    std::string line = raw.substr(0, std::min<std::size_t>(raw.size(), 150));
    const auto b = line.find_first_not_of(' ');
    line = b == std::string::npos ? std::string() : line.substr(b);
    if (!line.empty() && line[0] == '!') continue;
    if (next >= n) break;
    std::array<float, 15> v{};
    std::array<int, 15> iv{};
    int count = 0;
    BRTL_String_Utilities::GETNUM(line, v, iv, count);
    const int atom = iv[0], op = iv[1], links = iv[2];
    // A line naming an atom or an operator that does not exist, or with
    // more links than a record holds, is skipped (and told once below).
    if (count < 3 || atom < 1 || atom > natoms || op < 1 || op > map.spg.Multiplicity || links < 0 || links > 10 ||
        count < 3 + links) {
      ++skipped;
      continue;
    }
    Bond_Record& r = bonds[next++];
    r.atom = atom;
    r.links.assign(iv.begin() + 3, iv.begin() + 3 + links);
    r.frac = BRTL_Crystallographic_Symmetry::applyso(map.spg.SymOp[static_cast<std::size_t>(op - 1)],
                                                     input.atoms.Atoms[static_cast<std::size_t>(atom - 1)].Coords);
  }
  // Draw_Iso_View uses q - 1 as an index without a check, so out-of-range links have to go here.
  for (auto& r : bonds) {
    // Links to records that do not exist are dropped.
    std::erase_if(r.links, [&](int k) { return k < 1 || k > static_cast<int>(n); });
  }
  if (skipped > 0)
    BRTL_IO_Messages::Show_Info_Message(std::to_string(skipped) + " lines of the bond file " + Iso_Bond_File_Name() +
                                        " were skipped (atom or operator out of range, or more than 10 links)");
  iso.bonds = std::move(bonds);
  Centre_Bond_Atoms();
  iso.bonds_loaded = true;
}

std::string Iso_Bond_File_Name() {
  std::string base = shell.base_name;
  while (!base.empty() && base.back() == ' ') base.pop_back();
  return base + ".enl";
}

void Build_Iso_Surface(const std::array<float, 6>* box) {
  namespace MC = BRTL_Maps_Calculations;
  iso.vertices.clear();
  iso.cut = false;
  const auto& n = input.grid;
  // A density array that does not match the grid leaves the surface empty.
  if (map.density_shape != n || n[0] < 1 || n[1] < 1 || n[2] < 1) return;
  // With mean 0.1, sigma 0.2 and iso_level 3 the surface lies at 0.7.
  const float level = map.mean + view.iso_level * map.sigma;
  std::vector<std::array<float, 4>> pts(MC::Max_Points);
  std::array<int, 1> counts{};
  MC::err_maps = false;
  MC::Iso_Surface_Mesh(MC::Map_View(map.density.data(), n[0], n[1], n[2]), brtl::Vec3i{n[0], n[1], n[2]}, 1,
                       std::span<const float>(&level, 1), "TT", counts, pts, box);
  iso.cut = MC::err_maps;
  // The buffer was sized for the largest surface; the count is clamped to that before the tail is
  // dropped.
  pts.resize(static_cast<std::size_t>(std::clamp(counts[0], 0, MC::Max_Points)));
  for (auto& p : pts) {
    const auto c = frac_to_cart({p[0], p[1], p[2]});
    p = {c[0], c[1], c[2], p[3]};
  }
  iso.vertices = std::move(pts);
  if (iso.bonds_loaded) {
    for (auto& p : iso.vertices)
      for (int i = 0; i < 3; ++i) p[i] -= iso.centre[i];
  } else if (!iso.vertices.empty()) {
    // Summed in double, since many float additions would lose digits.
    std::array<double, 3> c{};
    for (const auto& p : iso.vertices)
      for (int i = 0; i < 3; ++i) c[i] += p[i];
    for (int i = 0; i < 3; ++i) iso.centre[i] = static_cast<float>(c[i] / iso.vertices.size());
    for (auto& p : iso.vertices)
      for (int i = 0; i < 3; ++i) p[i] -= iso.centre[i];
  }
  // With bonds the frame is the atoms' own, set by Centre_Bond_Atoms or Set_Iso_Limits.
  if (!iso.fixed_box && !iso.bonds_loaded) frame_from(vertex_positions(), true);
  if (iso.cut) {
    kit::WindowSelect(0);
    kit::WindowOutStatusBar(1, "The surface was cut at 500000 points");
  }
}

// Positive angles turn clockwise seen from the axis's positive end: 90 degrees about z takes (1,
// 0, 0) to (0, -1, 0).
std::array<float, 3> Rotate_About(int axis, const std::array<float, 3>& v, float degrees) {
  const double a = degrees * M_PI / 180.0;
  const float c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
  if (axis == 0) return {v[0], c * v[1] + s * v[2], -s * v[1] + c * v[2]};
  if (axis == 1) return {c * v[0] - s * v[2], v[1], s * v[0] + c * v[2]};
  return {c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2]};
}

void Rotate_Iso(int axis, float degrees) {
  for (auto& b : iso.bonds) b.cart = Rotate_About(axis, b.cart, degrees);
  for (auto& p : iso.vertices) {
    const auto r = Rotate_About(axis, {p[0], p[1], p[2]}, degrees);
    p[0] = r[0];
    p[1] = r[1];
    p[2] = r[2];
  }
  // The images of the unit vectors turn along, which records the total rotation for a later
  // rebuild.
  for (auto& c : iso.orientation) c = Rotate_About(axis, c, degrees);
}

// Scales about the origin, which is the centre, while the plot frame stays put. The factor is not
// recorded, so a rebuild returns to full scale.
void Zoom_Iso(float f) {
  for (auto& b : iso.bonds)
    for (float& x : b.cart) x *= f;
  for (auto& p : iso.vertices)
    for (int i = 0; i < 3; ++i) p[i] *= f;
}

void Draw_Iso_View() {
  kit::IGrArea(0.05f, 0.05f, 0.95f, 0.95f);
  kit::IGrUnits(iso.hmin, iso.vmin, iso.hmax, iso.vmax);
  // Links, from the shallower end of each.
  if (iso.bonds_loaded && !iso.bonds.empty()) {
    std::vector<std::size_t> order(iso.bonds.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [](std::size_t a, std::size_t b) { return iso.bonds[a].cart[2] < iso.bonds[b].cart[2]; });
    kit::IGrColourN(palette.foreground);
    for (std::size_t p : order)
      for (int q : iso.bonds[p].links) {
        const auto& a = iso.bonds[p].cart;
        const auto& b = iso.bonds[static_cast<std::size_t>(q - 1)].cart;
        // A link listed by both atoms is drawn once, from the end with the smaller z; at equal z
        // both draw it.
        if (a[2] <= b[2]) kit::IGrJoin(a[0], a[1], b[0], b[1]);
      }
  }
  if (iso.vertices.empty()) return;
  float lo = std::numeric_limits<float>::max(), hi = -lo;
  for (const auto& p : iso.vertices) {
    lo = std::min(lo, p[2]);
    hi = std::max(hi, p[2]);
  }
  kit::IGrFillPattern(draw::FillSolid);
  std::size_t k = 0;
  const std::size_t n = iso.vertices.size();
  while (k < n) {
    // The code of a group's first point gives the group's shape and length. An entry without a
    // code from 1 to 6 is passed over singly.
    const int code = static_cast<int>(std::lround(iso.vertices[k][3]));
    if (code < 1 || code > 6) {
      ++k;
      continue;
    }
    const std::size_t used = static_cast<std::size_t>(BRTL_Maps_Calculations::Cube_Group_Points[static_cast<std::size_t>(code)]);
    // A group that runs past the end of the list is not drawn.
    if (k + used > n) break;
    const int shade = Depth_Shade_Index(iso.vertices[k][2], lo, hi);
    // Index 83 gives green 207, and one step up adds 4.
    kit::IGrColourN(draw::rgb(0, 207 + 4 * (shade - 83), 0));
    auto poly = [&](std::size_t from, int m) {
      float x[4], y[4];
      for (int i = 0; i < m; ++i) {
        x[i] = iso.vertices[from + static_cast<std::size_t>(i)][0];
        y[i] = iso.vertices[from + static_cast<std::size_t>(i)][1];
      }
      kit::IGrPolygonComplex(x, y, m);
    };
    // The groups are laid end to end: code 4 is triangles at k and k + 3 and a quadrilateral at k
    // + 6. Codes 5 and 6 finish with a line from the last triangle corner to one more point.
    switch (code) {
      case 1: poly(k, 3); break;
      case 2: poly(k, 4); break;
      case 3: poly(k, 3); poly(k + 3, 4); break;
      case 4: poly(k, 3); poly(k + 3, 3); poly(k + 6, 4); break;
      case 5: poly(k, 3); kit::IGrJoin(iso.vertices[k + 2][0], iso.vertices[k + 2][1], iso.vertices[k + 3][0], iso.vertices[k + 3][1]); break;
      case 6: poly(k, 3); poly(k + 3, 3); kit::IGrJoin(iso.vertices[k + 5][0], iso.vertices[k + 5][1], iso.vertices[k + 6][0], iso.vertices[k + 6][1]); break;
      default: break;
    }
    k += used;
  }
  kit::IGrFillPattern(draw::FillOutline);
  kit::IGrColourN(palette.foreground);
}

}  // namespace gavotte
