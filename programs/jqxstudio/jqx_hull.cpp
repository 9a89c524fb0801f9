/*
 * Builds the convex hull of a point set by adding one point at a time, then records its triangles
 * and outline through gl. chull3D empties the shared vertex, edge and face lists and loads the
 * points, and build starts from a flat double triangle. For each further point add_point marks the
 * faces it sees and raises new ones from the border of that region; clean_up must follow before
 * the next point. The lists are shared by the whole file, so only one hull can be worked on at a
 * time.
 */
#include "jqx_hull.h"

#include <cmath>
#include <iterator>
#include <list>

#include "jqx_gl.h"

namespace jqx {

namespace {

struct Edge;
struct Face;

struct Vertex {
  V3 xyz{};
  int number = 0;
  bool on_hull = false;
  bool processed = false;
  // Edge from this vertex to the point being added; clean_up resets it, since the next point needs
  // edges of its own.
  Edge* cone_edge = nullptr;
};

struct Edge {
  Face* face[2] = {nullptr, nullptr};
  Vertex* end[2] = {nullptr, nullptr};
  Face* new_face = nullptr;
  bool doomed = false;
};

struct Face {
  Edge* edge[3] = {nullptr, nullptr, nullptr};
  Vertex* corner[3] = {nullptr, nullptr, nullptr};
  bool visible = false;
};

// Records are kept in list order; a new one goes at the end.  std::list keeps
// their addresses while others come and go.
std::list<Vertex> vertices;
std::list<Edge> edges_list;
std::list<Face> faces;
bool failed = false;
std::string message = "No error in chull3D";

void fail(const char* text) {
  failed = true;
  message = text;
}

V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Six times the signed volume of the tetrahedron of f and p. Negative means that p lies on the
// side the face normal points to: corners (0,0,0), (1,0,0), (0,1,0) with p at (0,0,1) give -1, so
// p sees the face.
float volume(const Face& f, const Vertex& p) {
  V3 a = sub(f.corner[0]->xyz, p.xyz), b = sub(f.corner[1]->xyz, p.xyz), c = sub(f.corner[2]->xyz, p.xyz);
  return a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) + a[2] * (b[0] * c[1] - b[1] * c[0]);
}

bool collinear(const Vertex& a, const Vertex& b, const Vertex& c) {
  V3 n = Cross(sub(b.xyz, a.xyz), sub(c.xyz, a.xyz));
  return std::fabs(n[0]) < 1e-4f && std::fabs(n[1]) < 1e-4f && std::fabs(n[2]) < 1e-4f;
}

std::list<Vertex>::iterator succ(std::list<Vertex>::iterator it) {
  ++it;
  return it == vertices.end() ? vertices.begin() : it;
}

Edge* new_edge() {
  edges_list.emplace_back();
  return &edges_list.back();
}

// Without fold three new edges are made. With fold the new face is the back side of that face and
// takes over its three edges, whose ends are rewritten.
Face* make_face(Vertex* q0, Vertex* q1, Vertex* q2, Face* fold) {
  Edge *e0, *e1, *e2;
  if (!fold) {
    e0 = new_edge();
    e1 = new_edge();
    e2 = new_edge();
  } else {
    e0 = fold->edge[2];
    e1 = fold->edge[1];
    e2 = fold->edge[0];
  }
  e0->end[0] = q0, e0->end[1] = q1;
  e1->end[0] = q1, e1->end[1] = q2;
  e2->end[0] = q2, e2->end[1] = q0;
  faces.emplace_back();
  Face* f = &faces.back();
  f->edge[0] = e0, f->edge[1] = e1, f->edge[2] = e2;
  f->corner[0] = q0, f->corner[1] = q1, f->corner[2] = q2;
  e0->face[0] = e1->face[0] = e2->face[0] = f;
  return f;
}

bool visible(const Face* f) { return f && f->visible; }

Face* make_cone_face(Edge* e, Vertex* p) {
  Edge* to_p[2];
  for (int k = 0; k < 2; ++k) {
    // Two border edges that meet in a vertex share the edge from there to p; cone_edge keeps it
    // from being made twice.
    if (e->end[k]->cone_edge) {
      to_p[k] = e->end[k]->cone_edge;
    } else {
      to_p[k] = new_edge();
      to_p[k]->end[0] = e->end[k];
      to_p[k]->end[1] = p;
      e->end[k]->cone_edge = to_p[k];
    }
  }
  faces.emplace_back();
  Face* f = &faces.back();
  f->edge[0] = e, f->edge[1] = to_p[0], f->edge[2] = to_p[1];
  // The new face runs along e in the same direction as the visible face it replaces, which keeps
  // the normals pointing outwards.
  Face* fv = visible(e->face[0]) ? e->face[0] : e->face[1];
  int i = 0;
  while (i < 3 && fv->corner[i] != e->end[0]) ++i;
  if (i < 3 && fv->corner[(i + 1) % 3] == e->end[1]) {
    f->corner[0] = e->end[0];
    f->corner[1] = e->end[1];
    std::swap(f->edge[1], f->edge[2]);
  } else {
    f->corner[0] = e->end[1];
    f->corner[1] = e->end[0];
  }
  f->corner[2] = p;
  for (Edge* t : to_p) {
    if (!t->face[0])
      t->face[0] = f;
    else if (!t->face[1])
      t->face[1] = f;
  }
  return f;
}

bool add_point(Vertex* p) {
  bool any = false;
  for (Face& f : faces)
    if (volume(f, *p) < 0.0f) f.visible = any = true;
  // A point that sees no face is inside or on the hull; clean_up then erases it, as no edge ends
  // in it.
  if (!any) {
    p->on_hull = false;
    return false;
  }
  // Edges made here are appended and reached too; none of them has a visible face.
  for (auto it = edges_list.begin(); it != edges_list.end();) {
    auto next = std::next(it);
    Edge& e = *it;
    bool v0 = visible(e.face[0]), v1 = visible(e.face[1]);
    if (v0 && v1)
      e.doomed = true;
    else if (v0 || v1)
      e.new_face = make_cone_face(&e, p);
    it = next;
  }
  return true;
}

void clean_up(std::list<Vertex>::iterator& next) {
  // The order of the steps matters: edges test the visible flag of their old faces, so those faces
  // are removed afterwards, and on_hull is set only from the edges that survive.
  for (Edge& e : edges_list) {
    if (!e.new_face) continue;
    if (visible(e.face[0]))
      e.face[0] = e.new_face;
    else
      e.face[1] = e.new_face;
    e.new_face = nullptr;
  }
  edges_list.remove_if([](const Edge& e) { return e.doomed; });
  faces.remove_if([](const Face& f) { return f.visible; });
  for (Edge& e : edges_list) e.end[0]->on_hull = e.end[1]->on_hull = true;
  for (auto it = vertices.begin(); it != vertices.end();) {
    if (it->processed && !it->on_hull) {
      bool was_next = it == next;
      it = vertices.erase(it);
      // A corner of the first triangle can be swallowed by the hull while it is the next one to
      // visit, so the caller's iterator has to move on with the erase.
      if (was_next) next = it;
    } else {
      ++it;
    }
  }
  for (Vertex& v : vertices) v.cone_edge = nullptr, v.on_hull = false;
}

V3 face_normal(const Face& f) {
  const V3 &c0 = f.corner[0]->xyz, &c1 = f.corner[1]->xyz, &c2 = f.corner[2]->xyz;
  return Cross(sub(c1, c0), sub(c2, c1));
}

bool build() {
  // Double triangle on three points that are not collinear.
  auto q0 = vertices.begin();
  while (collinear(*q0, *succ(q0), *succ(succ(q0)))) {
    q0 = succ(q0);
    if (q0 == vertices.begin()) {
      fail("All points are colinear.");
      return false;
    }
  }
  auto q1 = succ(q0), q2 = succ(q1);
  q0->processed = q1->processed = q2->processed = true;
  Face* f0 = make_face(&*q0, &*q1, &*q2, nullptr);
  Face* f1 = make_face(&*q2, &*q1, &*q0, f0);
  for (Edge* e : f0->edge) e->face[1] = f1;
  for (Edge* e : f1->edge) e->face[1] = f0;
  auto q3 = succ(q2);
  while (std::fabs(volume(*f0, *q3)) <= 1e-5f) {
    q3 = succ(q3);
    if (q3 == q0) {
      fail("The Hull is coplanar.");
      return false;
    }
  }
  // q3 becomes the head so that it is added first.
  vertices.splice(vertices.end(), vertices, vertices.begin(), q3);
  for (auto v = vertices.begin(); v != vertices.end();) {
    auto next = std::next(v);
    if (!v->processed) {
      v->processed = true;
      add_point(&*v);
      clean_up(next);
    }
    v = next;
  }
  return true;
}

void draw(const RGBA& colour, bool edges, const V3& edge_colour, float edge_width) {
  for (const Face& f : faces) {
    gl::material(colour);
    gl::begin(gl::Triangles);
    gl::normal(face_normal(f));
    for (Vertex* c : f.corner) gl::vertex(c->xyz);
    gl::end();
  }
  if (!edges) return;
  gl::push_lighting();
  gl::lighting(false);
  gl::line_width(edge_width);
  gl::colour(edge_colour);
  for (const Edge& e : edges_list) {
    if (!e.face[0] || !e.face[1]) continue;
    V3 n1 = face_normal(*e.face[0]), n2 = face_normal(*e.face[1]);
    // A face without area has no normal: its edges are drawn.
    bool draw_it = Vector_Length(n1) <= 0.0f || Vector_Length(n2) <= 0.0f;
    if (!draw_it) {
      V3 u1 = Unit_Vector(n1), u2 = Unit_Vector(n2);
      // Edges between triangles in nearly the same plane are left out, so the diagonal that splits
      // the side of a cube is not drawn.
      for (int k = 0; k < 3; ++k)
        if (std::fabs(u1[k] - u2[k]) > 0.01f) draw_it = true;
    }
    if (!draw_it) continue;
    gl::begin(gl::Lines);
    gl::vertex(e.end[0]->xyz);
    gl::vertex(e.end[1]->xyz);
    gl::end();
  }
  gl::pop_attrib();
}

}  // namespace

void chull3D(std::span<const float> points, int rows, const RGBA& colour, bool edges, const V3& edge_colour,
             float edge_width) {
  edges_list.clear();
  faces.clear();
  vertices.clear();
  if (rows == 3) {
    failed = false;
  } else {
    fail(" Points not of dimension 3");
  }
  // The division cuts off an incomplete last point: 14 floats make 4 points.
  std::size_t n = rows > 0 ? points.size() / static_cast<std::size_t>(rows) : 0;
  if (n < 4) fail(" At least 4 points are required for 3D convex Hull");
  if (failed) return;
  for (std::size_t i = 0; i < n; ++i) {
    Vertex v;
    v.xyz = {points[3 * i], points[3 * i + 1], points[3 * i + 2]};
    v.number = static_cast<int>(i) + 1;
    vertices.push_back(v);
  }
  if (!build()) return;
  draw(colour, edges, edge_colour, edge_width);
}

bool hull_failed() { return failed; }
// The text of an earlier failure stays after a later success, so read it only while hull_failed is
// true.
const std::string& hull_message() { return message; }

}  // namespace jqx
