// Fuzzes the OBJ reader with arbitrary bytes and runs the steps that follow
// it at load time. Without an OpenGL context the buffer step stops before
// any OpenGL call, after building the arrays it would upload.
#include "render/Mesh.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Mesh mesh;
    mesh.parseObj(std::string(reinterpret_cast<const char*>(data), size));
    mesh.buildTriangles();
    mesh.normalizeSize();
    mesh.centerMesh();
    mesh.createVertexBuffer();
    if (mesh.vertices.size() != 3 * mesh.triangles.size()) __builtin_trap();
    return 0;
}
