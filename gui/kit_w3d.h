// A 3-D model built piece by piece (vertices, facets, materials, solids of
// revolution and 3-D texts in parts that are rotated and moved), drawn with
// OpenGL by one of six render methods and saved as a ".w3d" file.
//
// One current model per program.  Coordinates given to the calls are those
// of the current part: a part starts as the model's own frame, and
// W3dRotate and W3dTranslate turn and move it; the model keeps every vertex
// in the model's frame.  Materials are colour numbers r + 256 g + 65536 b.
//
// The .w3d file is text: a first line "W3D 1", then "materials N" and N
// lines "number colour", "vertices N" and N lines "x y z", "facets N" and N
// lines "material count index..." (1-based vertex indices), "texts N" and N
// lines "material font align sx sy sz m1 .. m16 text" (the part's matrix,
// column-major; the text runs to the end of the line).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct W3dFacetRec {
  int material = 1;
  std::vector<int> vertices;  // 1-based indices into W3dModel::vertices
};

struct W3dTextRec {
  int material = 1;
  int font = 0, align = 0;
  std::array<float, 3> size{1.0f, 1.0f, 1.0f};
  std::array<float, 16> matrix{};  // part frame with the insertion point, column-major
  std::string text;
};

struct W3dModel {
  int max_vertices = 0, max_facets = 0, max_parts = 0;
  std::vector<std::array<float, 3>> vertices;
  std::vector<W3dFacetRec> facets;
  std::vector<std::pair<int, int>> materials;  // number, colour
  std::vector<W3dTextRec> texts;
};

// Render methods of W3dRender.
constexpr int W3dWireframe = 0, W3dHiddenLines = 1, W3dSolid = 2, W3dFlat = 3, W3dGouraud = 4, W3dPhong = 5;

// Discards the current model and starts an empty one with room for the
// given numbers of vertices and facets and `max_parts` parts (the calls
// beyond a capacity are ignored).
void W3dNew(int max_vertices, int max_facets, int max_parts);
// Appends n vertices in the current part; the facets that follow count
// their indices from the first of them (1-based).
void W3dVertices(const float* x, const float* y, const float* z, int n);
// A facet of `n` vertex indices (a closing repetition of the first one is
// dropped) in the current material.
void W3dFacet(const int* index, int n);
// The current material of the facets and texts that follow.
void W3dMaterialN(int material);
// Defines (or redefines) the colour of a material.
void W3dMaterial(int material, int colour);
// Starts a new part in the model's own frame.
void W3dNewPart();
// Turns the current part by `angle` degrees about axis 1 (x), 2 (y) or 3 (z).
void W3dRotate(float angle, int axis);
// Moves the current part.
void W3dTranslate(float x, float y, float z);
// A solid of revolution about the part's y axis: the outline points
// (radius[k], height[k]) turned in `segments` steps, as quadrilaterals.
void W3dRevolve(const float* radius, const float* height, int npoints, int segments);
// 3-D text: font and alignment (0 left, 1 centred, 2 right), the size
// factors, the insertion point in the part, and a text placed there.  The
// size factors are the width of an average character, the height of the
// letters (the font's em) and the depth of the letters (0.2 of the factor),
// in text units of W3dTextUnit model units.  A text is drawn facing the eye,
// upright on the screen, at its insertion point: the part's turns move the
// insertion point only, so that a label stays readable from every side (a
// text laid in the floor and seen from a low eye would shrink to a sliver).
constexpr float W3dTextUnit = 2.2f;
void W3dTextSettings(int font, int align);
void W3dTextSize(float sx, float sy, float sz);
void W3dTextMoveTo(float x, float y, float z);
void W3dText(std::string_view text);

// Model information: 1 vertices, 2 facets, 3 vertex capacity, 4 facet capacity.
int W3dInfo(int item);
const W3dModel& W3dCurrent();

// Writes the current model as a .w3d file; false when it cannot be written.
bool W3dSave(std::string_view file);
// Reads a .w3d file; false (model unchanged) when it is not one.
bool W3dRead(std::string_view file, W3dModel& model);

// The light and the eye, in model units; the eye looks at the origin with
// the y axis up.
void W3dLight(float x, float y, float z);
void W3dEye(float x, float y, float z);
// Draws the current model with the render method in the current OpenGL
// context (a paint routine of WglSelect), edges in `edge_colour`.
void W3dRender(int method, int edge_colour, int background);

// Draws the current model into the current 2-D drawing (a window, bitmap
// or hard copy, kit_draw.h) filling the world rectangle (x1, y1)-(x2, y2):
// the facets seen from the eye, farthest first, wireframe methods as
// outlines in `edge_colour`, the others filled in their material colours
// (lit ones shaded by the light on each facet) with edges in
// `edge_colour`.  Texts are not drawn.
void W3dDrawPage(int method, int edge_colour, float x1, float y1, float x2, float y2);

}  // namespace kit
