#pragma once
// A mesh's triangles in three OpenGL vertex buffer objects: positions
// (3 floats per vertex), texture coordinates (2) and normals (3), vertex
// after vertex, triangle after triangle. Owns the buffer objects.
#include "render/GLTypes.h"

#include <vector>

class VertexBuffer {
public:
    VertexBuffer() = default;
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    // Uploads the three arrays (sizes 3n, 2n and 3n floats for n vertices)
    // with GLEW's ARB entry points; needs a current context with GLEW
    // initialised. Returns false, creating nothing, when those entry points
    // are missing or the arrays do not match.
    bool create(const std::vector<float>& positions, const std::vector<float>& texCoords,
                const std::vector<float>& normals, bool hasTexCoords);

    bool created() const { return created_; }
    bool hasTexCoords() const { return hasTexCoords_; }
    int vertexCount() const { return vertexCount_; }
    GLuint positionBuffer() const { return buffers_[0]; }
    GLuint texCoordBuffer() const { return buffers_[1]; }
    GLuint normalBuffer() const { return buffers_[2]; }

private:
    bool created_ = false;
    bool hasTexCoords_ = false;
    int vertexCount_ = 0;
    GLuint buffers_[3] = {0, 0, 0};
};
