/*
 * Copies a mesh's three arrays into OpenGL buffers and deletes those buffers with the object.
 * create checks everything before it touches a buffer, so a failed call leaves an earlier mesh
 * usable.
 */
#include "render/VertexBuffer.h"

#include "base/Logger.h"

#include <GL/glew.h>

VertexBuffer::~VertexBuffer() {
    if (created_ && glDeleteBuffersARB) glDeleteBuffersARB(3, buffers_);
}

bool VertexBuffer::create(const std::vector<float>& positions, const std::vector<float>& texCoords,
                          const std::vector<float>& normals, bool hasTexCoords) {
    // Without a context and GLEW the entry points are null; calling them
    // would crash, so the mesh simply stays without buffers.
    if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB || !glDeleteBuffersARB) {
        logLine() << "VertexBuffer::create() - vertex buffer objects are not available" << std::endl;
        return false;
    }
    // The division drops a remainder, which the next test catches: 10 floats give n = 3, and 10 is
    // not 9. Texture coordinates must be 2n long even when hasTexCoords is false.
    const std::size_t n = positions.size() / 3;
    if (positions.size() != 3 * n || texCoords.size() != 2 * n || normals.size() != 3 * n) return false;
    if (created_) glDeleteBuffersARB(3, buffers_);

    glGenBuffersARB(1, &buffers_[0]);
    glGenBuffersARB(1, &buffers_[1]);
    glGenBuffersARB(1, &buffers_[2]);
    const std::vector<float>* data[3] = {&positions, &texCoords, &normals};
    for (int i = 0; i < 3; ++i) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffers_[i]);
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<GLsizeiptrARB>(data[i]->size() * sizeof(float)),
                        data[i]->data(), GL_STATIC_DRAW_ARB);
        // Left bound, the buffer would turn later client array pointers into offsets.
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    }
    vertexCount_ = static_cast<int>(n);
    hasTexCoords_ = hasTexCoords;
    created_ = true;
    return true;
}
