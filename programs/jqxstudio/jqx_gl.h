// The OpenGL calls of the structure viewer go through one sink, so that the
// scene can be built and checked without a display: the recording sink keeps
// every call and the contents of every display list compiled through it.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

namespace jqx::gl {

enum class Op {
  GenList, NewList, EndList, CallList, Push, Pop, Translate, Rotate, Scale, Material, Begin, End, Normal,
  Vertex, LineWidth, Colour, PushAttrib, PopAttrib, Lighting, Sphere, Cylinder, Disk
};

struct Call {
  Op op;
  std::array<float, 4> v{};
  unsigned list = 0;
};

enum : int { Lines = 1, LineStrip = 3, Triangles = 4, TriangleFan = 6 };

// Records the calls made; display lists hold the calls made between their
// NewList and EndList.
struct Recorder {
  std::vector<Call> calls;
  std::map<unsigned, std::vector<Call>> lists;
  unsigned next_name = 1;
  std::vector<unsigned> open_lists;  // lists being recorded, innermost last

  void clear() { *this = Recorder{}; }
  // Calls of a list with the calls of the lists it calls expanded.
  std::vector<Call> expanded(unsigned list) const;
  // How often a list calls `target`, directly or through its sub-lists.
  int count_calls(unsigned list, unsigned target) const;
  int count(unsigned list, Op op) const;
};

Recorder& recorder();

unsigned gen_list();
void new_list(unsigned name);
void end_list();
void call_list(unsigned name);
void push();
void pop();
void translate(float x, float y, float z);
void rotate(float angle, float x, float y, float z);
void scale(float x, float y, float z);
void material(const std::array<float, 4>& rgba);
void begin(int mode);
void end();
void normal(const std::array<float, 3>& n);
void vertex(const std::array<float, 3>& p);
void line_width(float w);
void colour(const std::array<float, 3>& rgb);
void push_lighting();
void pop_attrib();
void lighting(bool on);
void sphere(double radius, int slices);
void cylinder(double r1, double r2, double length, int slices);
void disk(double radius, int slices);

}  // namespace jqx::gl
