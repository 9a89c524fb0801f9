/*
 * Turns the drawing wrappers into Call records that put appends to one shared Recorder: to the
 * flat log and, while a display list is open, to the innermost open list as well. The contents of
 * a list are recorded between new_list and end_list. The counting queries go through expanded,
 * which follows nested lists on demand, so a rebuilt list shows its new contents in its callers.
 */
#include "jqx_gl.h"

namespace jqx::gl {

namespace {
Recorder the_recorder;

void put(Op op, std::array<float, 4> v = {}, unsigned list = 0) {
  Call c{op, v, list};
  Recorder& r = the_recorder;
  r.calls.push_back(c);
  // List markers go to the flat log only. With list 2 opened inside list 1, a vertex is stored in
  // list 2 alone until end_list makes 1 the innermost again.
  if (!r.open_lists.empty() && op != Op::NewList && op != Op::EndList) r.lists[r.open_lists.back()].push_back(c);
}

void expand_into(const Recorder& r, unsigned list, std::vector<Call>& out, int depth) {
  auto it = r.lists.find(list);
  // An unknown name expands to nothing, and the depth limit ends the recursion when a list calls
  // itself, directly or through others.
  if (it == r.lists.end() || depth > 16) return;
  for (const Call& c : it->second) {
    out.push_back(c);
    // The CallList record stays in the output ahead of its contents; count_calls relies on that.
    if (c.op == Op::CallList) expand_into(r, c.list, out, depth + 1);
  }
}
}  // namespace

Recorder& recorder() { return the_recorder; }

std::vector<Call> Recorder::expanded(unsigned list) const {
  std::vector<Call> out;
  expand_into(*this, list, out, 0);
  return out;
}

int Recorder::count_calls(unsigned list, unsigned target) const {
  int n = 0;
  for (const Call& c : expanded(list))
    if (c.op == Op::CallList && c.list == target) ++n;
  return n;
}

int Recorder::count(unsigned list, Op op) const {
  int n = 0;
  for (const Call& c : expanded(list))
    if (c.op == op) ++n;
  return n;
}

unsigned gen_list() {
  // Names start at 1, which leaves 0 free to mean that no list is reserved yet.
  unsigned n = the_recorder.next_name++;
  put(Op::GenList, {}, n);
  return n;
}
void new_list(unsigned name) {
  put(Op::NewList, {}, name);
  the_recorder.lists[name].clear();
  the_recorder.open_lists.push_back(name);
}
void end_list() {
  put(Op::EndList);
  if (!the_recorder.open_lists.empty()) the_recorder.open_lists.pop_back();
}
void call_list(unsigned name) { put(Op::CallList, {}, name); }
void push() { put(Op::Push); }
void pop() { put(Op::Pop); }
void translate(float x, float y, float z) { put(Op::Translate, {x, y, z, 0}); }
void rotate(float a, float x, float y, float z) { put(Op::Rotate, {a, x, y, z}); }
void scale(float x, float y, float z) { put(Op::Scale, {x, y, z, 0}); }
void material(const std::array<float, 4>& c) { put(Op::Material, c); }
void begin(int mode) { put(Op::Begin, {static_cast<float>(mode), 0, 0, 0}); }
void end() { put(Op::End); }
void normal(const std::array<float, 3>& n) { put(Op::Normal, {n[0], n[1], n[2], 0}); }
void vertex(const std::array<float, 3>& p) { put(Op::Vertex, {p[0], p[1], p[2], 0}); }
void line_width(float w) { put(Op::LineWidth, {w, 0, 0, 0}); }
void colour(const std::array<float, 3>& c) { put(Op::Colour, {c[0], c[1], c[2], 0}); }
void push_lighting() { put(Op::PushAttrib); }
void pop_attrib() { put(Op::PopAttrib); }
void lighting(bool on) { put(Op::Lighting, {on ? 1.0f : 0.0f, 0, 0, 0}); }
void sphere(double r, int s) { put(Op::Sphere, {static_cast<float>(r), static_cast<float>(s), 0, 0}); }
void cylinder(double r1, double r2, double l, int s) {
  put(Op::Cylinder, {static_cast<float>(r1), static_cast<float>(r2), static_cast<float>(l), static_cast<float>(s)});
}
void disk(double r, int s) { put(Op::Disk, {static_cast<float>(r), static_cast<float>(s), 0, 0}); }

}  // namespace jqx::gl
