/*
 * Builds a 3D model in memory, saves and loads it as text, and draws it with OpenGL or as polygons
 * on a 2D page. The building calls share one static state: its part transform, material and text
 * settings apply to what is added after them, so the order of calls matters, and vertices must go
 * in before the facets that index them. Both ways of drawing read the stored model with the eye
 * and light of that state, and share the material lookup, the facet normals and the eye's frame.
 * W3dRead fills a model of the caller's, not the shared one.
 */
#include "kit_w3d.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "brtl_codepage.h"
#include "brtl_units.h"
#include "draw.h"
#include "kit_opengl.h"

namespace kit {

namespace {

using Mat = std::array<float, 16>;

Mat identity() {
  Mat m{};
  m[0] = m[5] = m[10] = m[15] = 1.0f;
  return m;
}

// Matrices are column-major as OpenGL takes them: element (row, c) is at c * 4 + row, and the
// translation is in 12 to 14. The product a * b applies b to a point first, then a.
Mat multiply(const Mat& a, const Mat& b) {
  Mat r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a[static_cast<std::size_t>(k * 4 + row)] * b[static_cast<std::size_t>(c * 4 + k)];
      r[static_cast<std::size_t>(c * 4 + row)] = s;
    }
  return r;
}

std::array<float, 3> apply(const Mat& m, float x, float y, float z) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// What the building and drawing calls share. Vertices and texts are stored with `part` already
// applied or copied, so changing it later does not move them.
struct State {
  W3dModel model;
  Mat part = identity();
  int first_vertex = 0;  // index (0-based) of the first vertex of the last W3dVertices
  int material = 1;
  int font = 0, align = 0;
  std::array<float, 3> text_size{1.0f, 1.0f, 1.0f};
  std::array<float, 3> text_at{};
  std::array<float, 3> light{0.0f, 10.0f, 10.0f}, eye{0.0f, 0.0f, 20.0f};
};

State& st() {
  static State s;
  return s;
}

// A limit of zero or less means no limit. With a limit of 8 and 6 vertices stored, 2 more fit and
// 3 do not.
bool vertex_room(std::size_t more) {
  const W3dModel& m = st().model;
  return m.max_vertices <= 0 || m.vertices.size() + more <= static_cast<std::size_t>(m.max_vertices);
}
bool facet_room() {
  const W3dModel& m = st().model;
  return m.max_facets <= 0 || m.facets.size() < static_cast<std::size_t>(m.max_facets);
}

}  // namespace

void W3dNew(int max_vertices, int max_facets, int max_parts) {
  State& s = st();
  // Light and eye outlive the model; the part transform, material and text settings go back to
  // their defaults.
  const auto light = s.light, eye = s.eye;
  s = State{};
  s.light = light, s.eye = eye;
  s.model.max_vertices = max_vertices;
  s.model.max_facets = max_facets;
  s.model.max_parts = max_parts;
}

void W3dVertices(const float* x, const float* y, const float* z, int n) {
  State& s = st();
  // A batch goes in whole or not at all. A refused one leaves first_vertex as it was, so facets
  // that follow still index the batch before it.
  if (n < 0 || !vertex_room(static_cast<std::size_t>(n))) return;
  s.first_vertex = static_cast<int>(s.model.vertices.size());
  for (int k = 0; k < n; ++k) s.model.vertices.push_back(apply(s.part, x[k], y[k], z[k]));
}

// Indices count from 1 within the last batch of vertices. With 8 vertices stored before a batch of
// 4, first_vertex is 8, so index 1 means vertex 9 of the model, and index 5 gives 13, above the 12
// there are, and drops the facet.
void W3dFacet(const int* index, int n) {
  State& s = st();
  // An outline closed by repeating its first index loses the repeat: 1 2 3 4 1 becomes the four
  // corners 1 2 3 4.
  if (n > 1 && index[n - 1] == index[0]) --n;
  if (n < 3 || !facet_room()) return;
  W3dFacetRec f;
  f.material = s.material;
  const int nv = static_cast<int>(s.model.vertices.size());
  for (int k = 0; k < n; ++k) {
    const int v = s.first_vertex + index[k];
    if (index[k] < 1 || v > nv) return;  // no facet on a vertex that is not there
    f.vertices.push_back(v);
  }
  // Reached only when every index was valid, so the model never takes a facet with some of its
  // corners. The drawing code indexes the vertices without a check and relies on this.
  s.model.facets.push_back(std::move(f));
}

// The number need not be defined yet: its colour is looked up when the model is drawn.
void W3dMaterialN(int material) { st().material = material; }

// Defining a number again replaces its colour in place, which keeps one entry per number and
// recolours the facets and texts that already use it.
void W3dMaterial(int material, int colour) {
  auto& ms = st().model.materials;
  for (auto& m : ms)
    if (m.first == material) {
      m.second = colour;
      return;
    }
  ms.emplace_back(material, colour);
}

void W3dNewPart() { st().part = identity(); }

void W3dRotate(float angle, int axis) {
  const float a = angle * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  Mat r = identity();
  if (axis == 1) r[5] = c, r[6] = s, r[9] = -s, r[10] = c;
  else if (axis == 2) r[0] = c, r[2] = -s, r[8] = s, r[10] = c;
  else if (axis == 3) r[0] = c, r[1] = s, r[4] = -s, r[5] = c;
  else return;
  // The new step is multiplied on the right, so it acts on a vertex before the steps given
  // earlier. After W3dTranslate(10, 0, 0) and W3dRotate(90, 3), the vertex (1, 0, 0) turns to (0,
  // 1, 0) and then moves to (10, 1, 0).
  st().part = multiply(st().part, r);
}

void W3dTranslate(float x, float y, float z) {
  Mat t = identity();
  t[12] = x, t[13] = y, t[14] = z;
  st().part = multiply(st().part, t);
}

// Turns a profile of radius and height pairs about the y axis: one copy of the profile per
// segment, joined by four-cornered facets. Fewer than 2 points or 3 segments add nothing.
void W3dRevolve(const float* radius, const float* height, int npoints, int segments) {
  if (npoints < 2 || segments < 3) return;
  std::vector<float> x, y, z;
  for (int g = 0; g < segments; ++g) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(g) / static_cast<float>(segments);
    for (int p = 0; p < npoints; ++p) {
      x.push_back(radius[p] * std::cos(a));
      y.push_back(height[p]);
      z.push_back(radius[p] * std::sin(a));
    }
  }
  const int n = static_cast<int>(x.size());
  // Checked here as well as in W3dVertices: if the batch were refused there, the facets below
  // would join vertices of the previous batch.
  if (!vertex_room(static_cast<std::size_t>(n))) return;
  W3dVertices(x.data(), y.data(), z.data(), n);
  for (int g = 0; g < segments; ++g) {
    // The last copy joins the first again. With 3 points and 4 segments, g = 3 and p = 0 give the
    // corners 10, 11, 2, 1 of the 12 vertices.
    const int next = (g + 1) % segments;
    for (int p = 0; p + 1 < npoints; ++p) {
      const int q[4] = {g * npoints + p + 1, g * npoints + p + 2, next * npoints + p + 2, next * npoints + p + 1};
      W3dFacet(q, 4);
    }
  }
}

void W3dTextSettings(int font, int align) { st().font = font, st().align = align; }
void W3dTextSize(float sx, float sy, float sz) { st().text_size = {sx, sy, sz}; }
void W3dTextMoveTo(float x, float y, float z) { st().text_at = {x, y, z}; }

void W3dText(std::string_view text) {
  State& s = st();
  W3dTextRec t;
  t.material = s.material;
  t.font = s.font;
  t.align = s.align;
  t.size = s.text_size;
  Mat at = identity();
  at[12] = s.text_at[0], at[13] = s.text_at[1], at[14] = s.text_at[2];
  // The insertion point is taken in the part's own coordinates, and the result is copied, so a
  // later W3dNewPart leaves this text where it is.
  t.matrix = multiply(s.part, at);
  t.text = std::string(text);
  // The saved file holds one text per line and W3dRead takes it back with getline, so a line break
  // inside a text would upset the records after it.
  for (char& c : t.text)
    if (c == '\n' || c == '\r') c = ' ';
  s.model.texts.push_back(std::move(t));
}

// Items 1 and 2 are the counts stored, 3 and 4 the limits given to W3dNew; another item gives 0.
int W3dInfo(int item) {
  const W3dModel& m = st().model;
  switch (item) {
    case 1: return static_cast<int>(m.vertices.size());
    case 2: return static_cast<int>(m.facets.size());
    case 3: return m.max_vertices;
    case 4: return m.max_facets;
    default: return 0;
  }
}

// The reference is to the shared model itself, so later building calls and W3dNew change what it
// shows.
const W3dModel& W3dCurrent() { return st().model; }

bool W3dSave(std::string_view file) {
  // A checked stream: a file that cannot be made or written, or a number
  // that is not finite in it, is a fault of the run.
  brtl::units::OutputFile out{std::string(file)};
  if (!out) return false;
  const W3dModel& m = st().model;
  char b[64];
  out << "W3D 1\n";
  out << "materials " << m.materials.size() << "\n";
  for (const auto& [n, c] : m.materials) out << n << " " << c << "\n";
  out << "vertices " << m.vertices.size() << "\n";
  for (const auto& v : m.vertices) {
    // Nine significant digits bring a float back exactly. Three such numbers of at most 15
    // characters, with spaces and line end, fit the 64 bytes.
    std::snprintf(b, sizeof b, "%.9g %.9g %.9g\n", v[0], v[1], v[2]);
    out << b;
  }
  out << "facets " << m.facets.size() << "\n";
  for (const auto& f : m.facets) {
    out << f.material << " " << f.vertices.size();
    for (int v : f.vertices) out << " " << v;
    out << "\n";
  }
  out << "texts " << m.texts.size() << "\n";
  for (const auto& t : m.texts) {
    out << t.material << " " << t.font << " " << t.align;
    for (float v : t.size) std::snprintf(b, sizeof b, " %.9g", v), out << b;
    for (float v : t.matrix) std::snprintf(b, sizeof b, " %.9g", v), out << b;
    // The file's text is Windows-1252; a label is free text, not judged as a number.
    out << " ";
    out.text(brtl::cp1252::from_utf8(t.text)) << "\n";
  }
  return out.close();
}

// Reads the sections in the order W3dSave writes them; a wrong heading or a number that cannot be
// read returns false.
bool W3dRead(std::string_view file, W3dModel& model) {
  brtl::units::InputFile in{std::string(file)};
  std::string word;
  int version = 0;
  if (!(in >> word >> version) || word != "W3D" || version != 1) return false;
  // Filled apart and moved to the caller at the end, so a failed read leaves the caller's model as
  // it was.
  W3dModel m;
  std::size_t n = 0;
  if (!(in >> word >> n) || word != "materials") return false;
  for (std::size_t k = 0; k < n; ++k) {
    int a = 0, c = 0;
    if (!(in >> a >> c)) return false;
    m.materials.emplace_back(a, c);
  }
  if (!(in >> word >> n) || word != "vertices") return false;
  m.vertices.resize(n);
  for (auto& v : m.vertices)
    if (!(in >> v[0] >> v[1] >> v[2])) return false;
  if (!(in >> word >> n) || word != "facets") return false;
  m.facets.resize(n);
  for (auto& f : m.facets) {
    std::size_t count = 0;
    // A count above the number of vertices plus one is refused before the list is sized by it.
    if (!(in >> f.material >> count) || count > m.vertices.size() + 1) return false;
    f.vertices.resize(count);
    for (int& v : f.vertices)
      if (!(in >> v) || v < 1 || static_cast<std::size_t>(v) > m.vertices.size()) return false;
  }
  if (!(in >> word >> n) || word != "texts") return false;
  m.texts.resize(n);
  for (auto& t : m.texts) {
    if (!(in >> t.material >> t.font >> t.align)) return false;
    for (float& v : t.size)
      if (!(in >> v)) return false;
    for (float& v : t.matrix)
      if (!(in >> v)) return false;
    std::getline(in, t.text);
    // Only the one space W3dSave puts before the text is dropped; a text that begins with a space
    // of its own keeps it.
    if (!t.text.empty() && t.text.front() == ' ') t.text.erase(0, 1);
    t.text = brtl::cp1252::to_utf8(t.text);
  }
  model = std::move(m);
  return true;
}

void W3dLight(float x, float y, float z) { st().light = {x, y, z}; }
void W3dEye(float x, float y, float z) { st().eye = {x, y, z}; }

namespace {

// Red is in the lowest byte, then green, then blue: 0x0000ff is pure red. Lighting takes its
// colour from the material rather than from glColor, so a lit drawing needs both set.
void set_colour(int c, bool material) {
  const float rgb[4] = {static_cast<float>(c & 255) / 255.0f, static_cast<float>((c >> 8) & 255) / 255.0f,
                        static_cast<float>((c >> 16) & 255) / 255.0f, 1.0f};
  glColor3fv(rgb);
  if (material) glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, rgb);
}

int colour_of(const W3dModel& m, int material) {
  for (const auto& [n, c] : m.materials)
    if (n == material) return c;
  // A material number that was never defined draws in light grey.
  return 0xc0c0c0;
}

// Sums over all edges, so corners in one line or slightly off a plane still give a usable
// direction. The corners (0,0,0), (1,0,0), (0,1,0) give (0, 0, 1). A facet without area keeps the
// zero vector, as the division is skipped.
std::array<float, 3> facet_normal(const W3dModel& m, const W3dFacetRec& f) {
  std::array<float, 3> n{};
  for (std::size_t k = 0; k < f.vertices.size(); ++k) {  // Newell's method
    const auto& a = m.vertices[static_cast<std::size_t>(f.vertices[k] - 1)];
    const auto& b = m.vertices[static_cast<std::size_t>(f.vertices[(k + 1) % f.vertices.size()] - 1)];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  const float l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (l > 0.0f) n[0] /= l, n[1] /= l, n[2] /= l;
  return n;
}

void draw_facets(const W3dModel& m, bool lit, bool smooth, bool use_material, int fixed_colour) {
  std::vector<std::array<float, 3>> vn;
  std::vector<std::array<float, 3>> fn(m.facets.size());
  for (std::size_t k = 0; k < m.facets.size(); ++k) fn[k] = facet_normal(m, m.facets[k]);
  // A vertex's normal is the sum of the unit normals of its facets, left unscaled because
  // W3dRender turns on GL_NORMALIZE. Only facets that share a vertex number blend; corners that
  // merely coincide keep a sharp edge.
  if (smooth) {
    vn.assign(m.vertices.size(), {0.0f, 0.0f, 0.0f});
    for (std::size_t k = 0; k < m.facets.size(); ++k)
      for (int v : m.facets[k].vertices)
        for (int c = 0; c < 3; ++c) vn[static_cast<std::size_t>(v - 1)][static_cast<std::size_t>(c)] += fn[k][static_cast<std::size_t>(c)];
  }
  int current = -1;
  for (std::size_t k = 0; k < m.facets.size(); ++k) {
    const W3dFacetRec& f = m.facets[k];
    const int colour = use_material ? colour_of(m, f.material) : fixed_colour;
    if (colour != current) set_colour(current = colour, lit);
    glBegin(GL_POLYGON);
    if (lit && !smooth) glNormal3fv(fn[k].data());
    for (int v : f.vertices) {
      if (lit && smooth) glNormal3fv(vn[static_cast<std::size_t>(v - 1)].data());
      glVertex3fv(m.vertices[static_cast<std::size_t>(v - 1)].data());
    }
    glEnd();
  }
}

// The eye's frame: f from the eye towards the origin, r to the right and u
// up on the screen.
struct EyeFrame {
  std::array<float, 3> f, r, u;
};

std::array<float, 3> norm(std::array<float, 3> v) {
  const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (l > 0.0f) v[0] /= l, v[1] /= l, v[2] /= l;
  return v;
}

EyeFrame eye_frame(const std::array<float, 3>& e) {
  auto cross = [](const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::array<float, 3>{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  };
  EyeFrame v;
  v.f = norm({-e[0], -e[1], -e[2]});
  v.r = cross(v.f, {0.0f, 1.0f, 0.0f});
  // Looking straight up or down the y axis, the cross product vanishes and has no direction; x is
  // then taken as right.
  if (std::fabs(v.r[0]) + std::fabs(v.r[1]) + std::fabs(v.r[2]) < 1e-6f) v.r = {1.0f, 0.0f, 0.0f};
  v.r = norm(v.r);
  v.u = cross(v.r, v.f);
  return v;
}

void draw_texts(const W3dModel& m, const std::array<float, 3>& eye, bool lit) {
  if (m.texts.empty()) return;
  // Made at the first text drawn and kept for the rest of the run.
  static const std::vector<OutlineGlyph> glyphs = WglTextFont(102, 0, 0.2f);
  // The mean advance of the printable ASCII characters, in ems: the
  // character width of a size factor is that of an average character.
  static const float mean_advance = [] {
    float sum = 0.0f;
    for (int c = 33; c <= 126; ++c) sum += glyphs[static_cast<std::size_t>(c - GlFirstChar)].advance;
    return sum > 0.0f ? sum / 94.0f : 1.0f;
  }();
  const EyeFrame v = eye_frame(eye);
  for (const W3dTextRec& t : m.texts) {
    // The glyphs are those of code points 32 to 255; a text is UTF-8.
    std::vector<int> codes;
    for (std::size_t pos = 0; pos < t.text.size();) {
      std::size_t len;
      const char32_t c = brtl::cp1252::decode_utf8(t.text, pos, len);
      pos += len;
      if (c >= static_cast<char32_t>(GlFirstChar)) codes.push_back(c <= static_cast<char32_t>(GlLastChar) ? static_cast<int>(c) : '?');
    }
    float width = 0.0f;
    for (int c : codes) width += glyphs[static_cast<std::size_t>(c - GlFirstChar)].advance;
    glPushMatrix();
    // Facing the eye, upright on the screen, at the insertion point.
    Mat frame = identity();
    // The columns are right, up, towards the eye, and position. Only the translation of the text's
    // matrix is used, so a rotated part moves its labels but does not tilt them.
    for (std::size_t k = 0; k < 3; ++k)
      frame[k] = v.r[k], frame[4 + k] = v.u[k], frame[8 + k] = -v.f[k], frame[12 + k] = t.matrix[12 + k];
    glMultMatrixf(frame.data());
    // Dividing by the mean advance makes an average character size[0] * W3dTextUnit wide.
    glScalef(t.size[0] * W3dTextUnit / mean_advance, t.size[1] * W3dTextUnit, t.size[2] * W3dTextUnit);
    // Comes after the scaling, so the width is in the glyphs' own units: 1 centres the text on its
    // point, 2 ends it there, other values start it there.
    glTranslatef(t.align == 1 ? -width / 2.0f : t.align == 2 ? -width : 0.0f, 0.0f, 0.0f);
    set_colour(colour_of(m, t.material), lit);
    for (int c : codes) {
      const OutlineGlyph& g = glyphs[static_cast<std::size_t>(c - GlFirstChar)];
      glBegin(GL_TRIANGLES);
      for (const GlyphTriangle& tr : g.triangles) {
        glNormal3fv(tr.normal.data());
        for (const auto& p : tr.corner) glVertex3fv(p.data());
      }
      glEnd();
      glTranslatef(g.advance, 0.0f, 0.0f);
    }
    glPopMatrix();
  }
}

}  // namespace

// Draws without a depth buffer: the facets are painted from the farthest to the nearest, so near
// ones cover far ones. The picture is centred in the rectangle and scaled by its shorter side.
void W3dDrawPage(int method, int edge_colour, float x1, float y1, float x2, float y2) {
  const State& s = st();
  const W3dModel& m = s.model;
  if (m.facets.empty()) return;
  const std::array<float, 3> e = s.eye;
  const EyeFrame view = eye_frame(e);
  const auto &f = view.f, &r = view.r, &u = view.u;
  const float focal = 1.0f / std::tan(15.0f * 3.14159265f / 180.0f);  // the 30 degree view of W3dRender
  const float cx = 0.5f * (x1 + x2), cy = 0.5f * (y1 + y2);
  const float half = 0.5f * std::min(std::fabs(x2 - x1), std::fabs(y2 - y1));
  struct Item {
    float depth;
    std::size_t facet;
  };
  std::vector<Item> order;
  for (std::size_t k = 0; k < m.facets.size(); ++k) {
    float d = 0.0f;
    for (int v : m.facets[k].vertices) {
      const auto& p = m.vertices[static_cast<std::size_t>(v - 1)];
      d += (p[0] - e[0]) * f[0] + (p[1] - e[1]) * f[1] + (p[2] - e[2]) * f[2];
    }
    // One mean depth stands for the whole facet, so facets that cross or interlock can be painted
    // in the wrong order.
    order.push_back({d / static_cast<float>(m.facets[k].vertices.size()), k});
  }
  std::stable_sort(order.begin(), order.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
  const draw::State saved = draw::state();
  std::vector<float> px, py;
  for (const Item& it : order) {
    const W3dFacetRec& fc = m.facets[it.facet];
    px.clear(), py.clear();
    bool behind = false;
    for (int v : fc.vertices) {
      const auto& p = m.vertices[static_cast<std::size_t>(v - 1)];
      const float dx = p[0] - e[0], dy = p[1] - e[1], dz = p[2] - e[2];
      const float depth = dx * f[0] + dy * f[1] + dz * f[2];
      // Projecting divides by the depth, so a facet with even one corner at or behind the eye is
      // left out whole, not clipped.
      if (depth <= 1e-3f) {
        behind = true;
        break;
      }
      // The focal length is about 3.73, so a point 1 to the right at depth 20 lands about 0.19 of
      // `half` right of the centre.
      px.push_back(cx + half * focal * (dx * r[0] + dy * r[1] + dz * r[2]) / depth);
      py.push_back(cy + half * focal * (dx * u[0] + dy * u[1] + dz * u[2]) / depth);
    }
    if (behind) continue;
    const int n = static_cast<int>(px.size());
    if (method != W3dWireframe && method != W3dHiddenLines) {
      int c = colour_of(m, fc.material);
      if (method >= W3dFlat) {
        const auto nrm = facet_normal(m, fc);
        const auto& p0 = m.vertices[static_cast<std::size_t>(fc.vertices[0] - 1)];
        const auto l = norm({s.light[0] - p0[0], s.light[1] - p0[1], s.light[2] - p0[2]});
        // The absolute value lights both sides alike, whichever way the corners run. A facet
        // edge-on to the light keeps a quarter of its colour: a channel of 255 becomes 63.
        const float shade = 0.25f + 0.75f * std::fabs(nrm[0] * l[0] + nrm[1] * l[1] + nrm[2] * l[2]);
        auto ch = [&](int sh) { return std::min(255, static_cast<int>(static_cast<float>((c >> sh) & 255) * shade)); };
        c = ch(0) + 256 * ch(8) + 65536 * ch(16);
      }
      draw::set_colour(c);
      draw::set_fill(draw::FillSolid);
      draw::polygon(px.data(), py.data(), n);
    } else if (method == W3dHiddenLines) {
      // The white fill hides the edges of the farther facets already painted beneath it.
      draw::set_colour(0xffffff);
      draw::set_fill(draw::FillSolid);
      draw::polygon(px.data(), py.data(), n);
    }
    draw::set_colour(edge_colour);
    draw::set_fill(draw::FillOutline);
    draw::polygon(px.data(), py.data(), n);
  }
  draw::restore_state(saved);
}

// Draws into the current OpenGL context and takes the size of the picture from its viewport, which
// must be set before the call.
void W3dRender(int method, int edge_colour, int background) {
  const State& s = st();
  const W3dModel& m = s.model;
  GLint vp[4] = {0, 0, 1, 1};
  glGetIntegerv(GL_VIEWPORT, vp);
  glClearColor(static_cast<float>(background & 255) / 255.0f, static_cast<float>((background >> 8) & 255) / 255.0f,
               static_cast<float>((background >> 16) & 255) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The depth range reaches past the whole model however far the eye is.
  double reach = 0.0;
  for (const auto& v : m.vertices)
    reach = std::max(reach, std::sqrt(static_cast<double>(v[0]) * v[0] + static_cast<double>(v[1]) * v[1] +
                                      static_cast<double>(v[2]) * v[2]));
  const double eye = std::sqrt(static_cast<double>(s.eye[0]) * s.eye[0] + static_cast<double>(s.eye[1]) * s.eye[1] +
                               static_cast<double>(s.eye[2]) * s.eye[2]);
  // An eye at 20 and a model reaching 5 give 200 and a near plane of 0.1; an eye at 50000 and a
  // reach of 1000 give 52000 and 0.52. The near plane grows with the far one to save depth
  // precision.
  const double zfar = std::max(200.0, eye + 2.0 * reach);
  gluPerspective(30.0, vp[3] > 0 ? static_cast<double>(vp[2]) / vp[3] : 1.0, std::max(0.1, zfar * 1e-5), zfar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(s.eye[0], s.eye[1], s.eye[2], 0.0, 0.0, 0.0, 0.0, 1.0, 0.0);
  const bool lit = method >= W3dFlat;
  if (lit) {
    const float pos[4] = {s.light[0], s.light[1], s.light[2], 1.0f};
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f}, ambient[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // OpenGL transforms the position by the modelview matrix of this moment, so it has to follow
    // gluLookAt for the light to stay fixed in the model's space.
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_NORMALIZE);
    glShadeModel(method == W3dFlat ? GL_FLAT : GL_SMOOTH);
  } else {
    glDisable(GL_LIGHTING);
  }
  switch (method) {
    case W3dWireframe:
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      draw_facets(m, false, false, false, edge_colour);
      break;
    case W3dHiddenLines:
      glEnable(GL_POLYGON_OFFSET_FILL);
      // Pushes the filled facets slightly back in depth, so that the edges drawn next over the
      // same planes pass the depth test instead of breaking up.
      glPolygonOffset(1.0f, 1.0f);
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      draw_facets(m, false, false, false, background);
      glDisable(GL_POLYGON_OFFSET_FILL);
      glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
      draw_facets(m, false, false, false, edge_colour);
      break;
    default:
      // Phong shading is drawn as Gouraud shading: the fixed-function
      // pipeline lights per vertex.
      glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
      draw_facets(m, lit, method >= W3dGouraud, true, 0);
      break;
  }
  // Back to filled polygons before the texts, or the wireframe and hidden-line methods would draw
  // the letters as triangle outlines.
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  draw_texts(m, s.eye, lit);
  glDisable(GL_LIGHTING);
}

}  // namespace kit
