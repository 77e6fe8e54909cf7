#pragma once
// A triangle mesh read from a Wavefront OBJ file (a subset: v, vt, vn, f),
// flattened to a triangle list, scaled to unit size, centred on the origin
// and uploaded into vertex buffer objects. The CPU-side lists stay.
#include "demomath/Vector3.h"
#include "render/VertexBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One face as written: per corner a position, texture-coordinate and normal
// index, 1-based, 0 meaning none.
struct MeshFace {
    std::vector<std::int32_t> position;
    std::vector<std::int32_t> texCoord;
    std::vector<std::int32_t> normal;
};

struct MeshVertex {
    demomath::Vector3 color{1.0f, 1.0f, 1.0f};
    demomath::Vector3 position;
    demomath::Vector3 normal;
    float u = 0.0f;
    float v = 0.0f;
};

struct MeshTriangle {
    std::int32_t index[3] = {0, 0, 0};
    demomath::Vector3 faceNormal; // not computed
};

class Mesh {
public:
    std::string name = "unnamed mesh";
    std::vector<demomath::Vector3> positions;
    std::vector<std::pair<float, float>> texCoords;
    std::vector<demomath::Vector3> normals;
    std::vector<MeshFace> faces;
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    bool hasTexCoords = false;
    std::unique_ptr<VertexBuffer> vertexBuffer;

    // Reads the OBJ lines into positions, texture coordinates, normals and
    // faces. Lines with too few numbers are skipped with a log line; corner
    // indices are kept as written and checked by buildTriangles.
    void parseObj(const std::string& contents);
    // One vertex per corner of the first three corners of each face, one
    // triangle per face. Faces with fewer than three corners, or whose first
    // three corners name an element that is not there, are skipped with a log line.
    void buildTriangles();
    // Scales the vertices so that the farthest lies at distance 1; a mesh
    // with every vertex at the origin stays as it is (log line).
    void normalizeSize();
    // Moves the vertices by minus their mean (each face corner counted).
    void centerMesh();
    // Uploads the triangles into a new VertexBuffer; none without triangles.
    void createVertexBuffer();

    // A corner token: "a", "a/b", "a//c" or "a/b/c" -> (a, b, c), missing parts 0.
    static void parseCorner(const std::string& token, std::int32_t& position, std::int32_t& texCoord,
                            std::int32_t& normal);
};
