/*
 * Checks what Mesh puts into its GL vertex buffers by reading the data back from a real context.
 * Both tests make a hidden window first, because glewInit needs a current context and loads the
 * ARB buffer calls used here. One test takes OBJ text through parsing, triangle building, sizing
 * and centring to the upload; the other asks an unfilled mesh for buffers and expects none.
 */
#include "platform/GLWindow.h"
#include "base/Logger.h"
#include "render/MeshManager.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Reads back the whole contents of a buffer object.
std::vector<float> readBuffer(GLuint buffer) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    GLint bytes = 0;
    glGetBufferParameterivARB(GL_ARRAY_BUFFER_ARB, GL_BUFFER_SIZE_ARB, &bytes);
    // The length comes from GL's own buffer size, so comparing whole vectors also catches a buffer
    // that is too long or too short.
    std::vector<float> data(static_cast<std::size_t>(bytes) / sizeof(float));
    glGetBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, bytes, data.data());
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    return data;
}

TEST(VertexBuffer, MeshUploadsPositionsTexCoordsAndNormalsCornerByCorner) {
    Logger::instance().setStream(nullptr);
    GLWindow window;
    ASSERT_TRUE(window.createWindow(64, 64, 32, false, false, 0, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    {
        // Two triangles; positions already of unit size and centred, so the
        // uploaded values equal the file's.
        const std::string obj = "v 1 0 0\nv -1 0 0\nv 0 1 0\nv 0 -1 0\n"
                                "vt 0.25 0.75\nvn 0 0 1\nvn 0 0 -1\n"
                                "f 1/1/1 3 2//2\nf 4/1 1//1 2/1/2 3\n";
        Mesh mesh;
        mesh.parseObj(obj);
        mesh.buildTriangles();
        mesh.normalizeSize();
        mesh.centerMesh();
        mesh.createVertexBuffer();
        ASSERT_NE(mesh.vertexBuffer, nullptr);
        const VertexBuffer& vb = *mesh.vertexBuffer;
        EXPECT_TRUE(vb.created());
        EXPECT_TRUE(vb.hasTexCoords());
        EXPECT_EQ(vb.vertexCount(), 6);

        // The second face's fourth corner adds no triangle: six vertices are expected, so that
        // face contributes only vertices 4, 1 and 2. Corners without a texture or normal index
        // expect zeros, as the first face's plain "3" does in both lists below.
        const std::vector<float> positions = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0, -1, 0, 0};
        const std::vector<float> texCoords = {0.25f, 0.75f, 0, 0, 0, 0, 0.25f, 0.75f, 0, 0, 0.25f, 0.75f};
        const std::vector<float> normals = {0, 0, 1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, -1};
        EXPECT_EQ(readBuffer(vb.positionBuffer()), positions);   // 36 bytes per triangle
        EXPECT_EQ(readBuffer(vb.texCoordBuffer()), texCoords);   // 24 bytes per triangle
        EXPECT_EQ(readBuffer(vb.normalBuffer()), normals);       // 36 bytes per triangle
        GLint bound = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING_ARB, &bound);
        EXPECT_EQ(bound, 0);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)); // buffers deleted with the mesh
    window.kill();
}

TEST(VertexBuffer, EmptyMeshMakesNoBuffers) {
    GLWindow window;
    ASSERT_TRUE(window.createWindow(64, 64, 32, false, false, 0, 0, true));
    ASSERT_EQ(glewInit(), GLEW_OK);
    std::ostringstream out;
    Logger::instance().setStream(&out);
    Mesh mesh;
    mesh.name = "empty";
    mesh.createVertexBuffer();
    // The stream is a local, so the logger must let go of it before the test returns.
    Logger::instance().setStream(nullptr);
    EXPECT_EQ(mesh.vertexBuffer, nullptr);
    EXPECT_NE(out.str().find("    Trying to create a VBO with no data for mesh empty!"), std::string::npos);
    window.kill();
}

} // namespace
