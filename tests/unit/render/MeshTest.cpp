/*
 * Checks the path from OBJ text to drawable triangles: parseObj fills lists of positions, normals,
 * texture coordinates and faces, buildTriangles turns faces into triangles with their own
 * vertices, and normalizeSize and centerMesh then move those vertices. The tests compare both the
 * resulting data and the exact log lines. The Logger instance is shared state, so tests that
 * capture its output point it at a local stream and detach it before that stream goes away. The
 * last test loads a fixture folder through MeshManager without OpenGL.
 */
#include "base/Logger.h"
#include "render/MeshManager.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using demomath::Vector3;

// Drops the first 24 characters of a line whose fifth character is a dash, as in a stamp that
// opens with a four-digit year, so that expected lines need not contain a time. Other lines stay
// whole.
std::vector<std::string> meshLogLines(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.size() >= 24 && line[4] == '-' ? line.substr(24) : line);
    return lines;
}

// Runs the CPU steps of loading on OBJ text, logging into out.
Mesh build(const std::string& obj, std::ostringstream& out) {
    Logger::instance().setStream(&out);
    Mesh mesh;
    // The name is set before parsing because the skip messages quote it, as in "m face 2 skipped".
    mesh.name = "m";
    mesh.parseObj(obj);
    mesh.buildTriangles();
    // Scaling comes before centring because the size is measured from the origin. Centring first
    // would change the lengths and so the scale.
    mesh.normalizeSize();
    mesh.centerMesh();
    Logger::instance().setStream(nullptr);
    return mesh;
}

void expectNearVertex(const Vector3& a, const Vector3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-6) << what;
    EXPECT_NEAR(a.y, b.y, 1e-6) << what;
    EXPECT_NEAR(a.z, b.z, 1e-6) << what;
}

TEST(Mesh, ParsesVertexLinesWithWAndWholeNumbers) {
    Mesh mesh;
    mesh.parseObj("# comment\n"
                  "v 2 4 6 2\n"       // w divides
                  "v 1 2 3 4 5\n"     // six tokens: w stays 1
                  "v 1.5abc x 3 y\n"  // a number must fill its token, else 0; unparsable w is 1
                  "\tv\t7 8 9\r\n"    // tabs and CR are whitespace
                  "vn 0 0 2 2\n"
                  "vt 0.5 abc\n"
                  "V 9 9 9\n"         // keywords are exact
                  "\n");
    // The first line shows the division: 2 4 6 with w = 2 becomes 1 2 3. In the third, 1.5abc and
    // x both become 0.
    const std::vector<Vector3> positions = {{1, 2, 3}, {1, 2, 3}, {0, 0, 3}, {7, 8, 9}};
    EXPECT_EQ(mesh.positions, positions);
    // The fourth number divides a normal too: 0 0 2 with 2 gives 0 0 1. This is not normalising to
    // unit length, since another test keeps a normal of 0 9 0.
    EXPECT_EQ(mesh.normals, std::vector<Vector3>{Vector3(0, 0, 1)});
    ASSERT_EQ(mesh.texCoords.size(), 1u);
    EXPECT_EQ(mesh.texCoords[0], std::make_pair(0.5f, 0.0f));
}

TEST(Mesh, CornerForms) {
    struct Case {
        const char* token;
        int p, t, n;
    };
    // A part that is absent or not a number gives 0, which can mean "none" because OBJ indices
    // start at 1. Negative values pass through unchanged, and a fourth part is ignored.
    const Case cases[] = {{"7", 7, 0, 0},   {"1/2/3", 1, 2, 3}, {"4//6", 4, 0, 6}, {"1/2", 1, 2, 0},
                          {"x/2/y", 0, 2, 0}, {"-1/-2/-3", -1, -2, -3}, {"5/6/7/8", 5, 6, 7}, {"/", 0, 0, 0}};
    for (const Case& c : cases) {
        // Starting from 99 exposes an output that parseCorner leaves unwritten, which a start of 0
        // would hide.
        std::int32_t p = 99, t = 99, n = 99;
        Mesh::parseCorner(c.token, p, t, n);
        EXPECT_EQ(p, c.p) << c.token;
        EXPECT_EQ(t, c.t) << c.token;
        EXPECT_EQ(n, c.n) << c.token;
    }
}

TEST(Mesh, FirstThreeCornersOnlyAndTextureIndicesWithoutNormals) {
    std::string obj;
    // Each list encodes its own index, so a mixed-up lookup shows in the value: position 7 has x =
    // 7, texture coordinate 8 has u = 0.8, normal 9 has y = 9.
    for (int i = 1; i <= 12; ++i) obj += "v " + std::to_string(i) + " 0 0\nvt 0." + std::to_string(i) + " 1\nvn 0 " + std::to_string(i) + " 0\n";
    obj += "f 1/2/3 4/5/6 7/8/9 10/11/12\n"
           "f 1/2 3/4 5/6\n";
    Mesh mesh;
    Logger::instance().setStream(nullptr);
    mesh.parseObj(obj);
    ASSERT_EQ(mesh.faces.size(), 2u);
    EXPECT_EQ(mesh.faces[1].texCoord, (std::vector<std::int32_t>{2, 4, 6}));
    EXPECT_EQ(mesh.faces[1].normal, (std::vector<std::int32_t>{0, 0, 0}));
    mesh.buildTriangles();
    ASSERT_EQ(mesh.triangles.size(), 2u);
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // Vertices are not shared between faces: the first triangle uses 0 to 2, so the second starts
    // at 3.
    EXPECT_EQ(mesh.triangles[1].index[0], 3);
    EXPECT_EQ(mesh.triangles[1].index[2], 5);
    EXPECT_EQ(mesh.vertices[2].position, Vector3(7, 0, 0)); // corner 4 (position 10) ignored
    EXPECT_EQ(mesh.vertices[2].normal, Vector3(0, 9, 0));
    EXPECT_FLOAT_EQ(mesh.vertices[2].u, 0.8f);
    // Vertex 4 is the second corner of the second face, 3/4. It takes u = 0.4 from texture
    // coordinate 4, and its missing normal index gives a zero normal instead of rejecting the
    // face.
    EXPECT_EQ(mesh.vertices[4].normal, Vector3(0, 0, 0));
    EXPECT_FLOAT_EQ(mesh.vertices[4].u, 0.4f);
    EXPECT_EQ(mesh.vertices[4].color, Vector3(1, 1, 1));
    EXPECT_TRUE(mesh.hasTexCoords);
}

TEST(Mesh, ScalesThenCentres) {
    std::ostringstream out;
    const Mesh mesh = build("v 2 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", out);
    EXPECT_EQ(meshLogLines(out), std::vector<std::string>{"  mesh contains 3 vertices and 1 triangles"});
    // The farthest vertex is 2 from the origin, so everything is halved to (1,0,0), (0,0.5,0) and
    // (0,0,0.5). The mean of these is (1/3, 1/6, 1/6), which centring subtracts.
    const Vector3 mean(1.0f / 3, 1.0f / 6, 1.0f / 6);
    expectNearVertex(mesh.vertices[0].position, Vector3(1, 0, 0) - mean, "v1");
    expectNearVertex(mesh.vertices[1].position, Vector3(0, 0.5f, 0) - mean, "v2");
    expectNearVertex(mesh.vertices[2].position, Vector3(0, 0, 0.5f) - mean, "v3");
    EXPECT_FALSE(mesh.hasTexCoords);
    EXPECT_EQ(mesh.positions[0], Vector3(2, 0, 0)); // the read lists stay as read
}

// Input the reader does not expect: never read outside a list, skip with a log line.
TEST(Mesh, MalformedLinesAndFacesAreSkippedWithALogLine) {
    struct Case {
        const char* obj;
        std::size_t triangles;
        std::vector<std::string> log;
    };
    const std::string counts1 = "  mesh contains 3 vertices and 1 triangles";
    const std::string counts0 = "  mesh contains 0 vertices and 0 triangles";
    const std::string base = "v 1 0 0\nv 0 1 0\nv 0 0 1\nvt 0 0\nvn 0 0 1\n";
    // Face numbers count from 1 and include skipped faces, even one without corners. Negative
    // indices are rejected, not resolved from the end of the list. A fourth corner is dropped
    // before the range check, so its 99s do no harm.
    const Case cases[] = {
        {"f 1 2 3\nf 1 2 4\n", 1, {"Mesh::buildTriangles() - m face 2 skipped: index out of range", counts1}},
        {"f -3 -2 -1\n", 0, {"Mesh::buildTriangles() - m face 1 skipped: index out of range", counts0}},
        {"f 0 1 2\n", 0, {"Mesh::buildTriangles() - m face 1 skipped: index out of range", counts0}},
        {"f 1/2 2 3\n", 0, {"Mesh::buildTriangles() - m face 1 skipped: index out of range", counts0}},
        {"f 1//2 2 3\n", 0, {"Mesh::buildTriangles() - m face 1 skipped: index out of range", counts0}},
        {"f 1/1/1 2/1/1 3/1/1 99/99/99\n", 1, {counts1}},
        {"f 1 2\nf\n", 0,
         {"Mesh::buildTriangles() - m face 1 skipped: 2 corners", "Mesh::buildTriangles() - m face 2 skipped: 0 corners",
          counts0}},
        {"v 1 2\nvn 1\nvt 1\nv 5 5 5 0\nf 1 2 3\n", 1,
         {"Mesh::parseObj() - m line 6 skipped: v needs three numbers",
          "Mesh::parseObj() - m line 7 skipped: vn needs three numbers",
          "Mesh::parseObj() - m line 8 skipped: vt needs two numbers", "Mesh::parseObj() - m line 9 skipped: w is 0",
          counts1}},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        const Mesh mesh = build(base + c.obj, out);
        EXPECT_EQ(mesh.triangles.size(), c.triangles) << c.obj;
        // A rejected face must leave no vertices behind, or they would distort the later scaling
        // and centring.
        EXPECT_EQ(mesh.vertices.size(), 3 * c.triangles) << c.obj;
        EXPECT_EQ(meshLogLines(out), c.log) << c.obj;
    }
}

TEST(Mesh, AllVerticesAtTheOriginStayUnscaled) {
    std::ostringstream out;
    const Mesh mesh = build("v 0 0 0\nf 1 1 1\n", out);
    const std::vector<std::string> expected = {
        "  mesh contains 3 vertices and 1 triangles",
        "Mesh::normalizeSize() - m has no size to scale (largest squared length 0), left unscaled",
    };
    EXPECT_EQ(meshLogLines(out), expected);
    // Dividing by a zero length would give NaN, which compares unequal to everything and so fails
    // here.
    for (const MeshVertex& v : mesh.vertices) EXPECT_EQ(v.position, Vector3(0, 0, 0));
}

TEST(MeshManager, LoadsTheMeshFolder) {
    std::ostringstream out;
    Logger::instance().setStream(&out);
    const std::string folder = std::string(VELMORA_FIXTURES) + "/meshes/";
    MeshManager& mm = MeshManager::instance();
    mm.loadMeshes(folder);
    // Looked up while the stream is still attached, so that its message becomes the last expected
    // log line.
    EXPECT_EQ(mm.getMesh("nothing.obj"), nullptr);
    Logger::instance().setStream(nullptr);

    // Listing order is the real names' order: Tri.OBJ, comments.obj, model.msh, readme.txt.
    const std::vector<std::string> expected = {
        "Parsing mesh " + folder + "Tri.OBJ",
        "  mesh contains 3 vertices and 1 triangles",
        "VertexBuffer::create() - vertex buffer objects are not available", // no OpenGL in unit tests
        "Parsing mesh " + folder + "comments.obj",
        "  mesh contains 0 vertices and 0 triangles",
        "    Trying to create a VBO with no data for mesh " + folder + "comments.obj!",
        "non-mesh or material file readme.txt found in graphics directory!",
        "Cannot find mesh nothing.obj!",
    };
    EXPECT_EQ(meshLogLines(out), expected);
    ASSERT_EQ(mm.meshes().size(), 3u);
    // The .msh file gets an entry but no mesh, so getMesh returns null for it, while readme.txt
    // gets no entry at all.
    EXPECT_EQ(mm.meshes().count("model.msh"), 1u);
    EXPECT_EQ(mm.getMesh("model.msh"), nullptr);
    // Tri.OBJ is found under its lower-case name, although the log keeps the name as it is on
    // disk.
    const Mesh* tri = mm.getMesh("tri.obj");
    ASSERT_NE(tri, nullptr);
    EXPECT_EQ(tri->triangles.size(), 1u);
    EXPECT_TRUE(tri->hasTexCoords);
    EXPECT_EQ(tri->vertexBuffer, nullptr);
    const Mesh* empty = mm.getMesh("comments.obj");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->vertexBuffer, nullptr);
}

} // namespace
