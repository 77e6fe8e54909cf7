/*
 * Turns OBJ text into vertex data for the GPU in steps that each feed the next. parseObj fills the
 * raw lists, buildTriangles resolves the face indices into separate vertices, normalizeSize and
 * centerMesh change those vertices in place, and createVertexBuffer copies them into flat arrays.
 * Bad input costs a line or a face and a log entry, not the whole mesh. Changes to the vertices
 * after the upload don't reach the vertex buffer.
 */
#include "render/Mesh.h"

#include "base/Logger.h"
#include "base/NumberParse.h"
#include "base/Tokenizer.h"

#include <cmath>
#include <locale>
#include <sstream>

namespace {

using demomath::Vector3;

// The number the token holds (base/NumberParse.h); fallback when it holds
// none, so that a damaged value reads as the default rather than stopping
// the mesh.
template <typename T> T numberOr(const std::string& text, T fallback) {
    T value{};
    return base::parseNumber(text, value) ? value : fallback;
}

void skipMeshLine(const std::string& mesh, int lineNumber, const std::string& why) {
    logLine() << "Mesh::parseObj() - " << mesh << " line " << lineNumber << " skipped: " << why << std::endl;
}

} // namespace

// Cuts the token at its slashes: "7//3" gives 7, then an empty part that reads as 0, then 3.
// Anything after a third slash is ignored.
void Mesh::parseCorner(const std::string& token, std::int32_t& position, std::int32_t& texCoord,
                       std::int32_t& normal) {
    std::int32_t* parts[3] = {&position, &texCoord, &normal};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        *parts[i] = 0;
        // A start past the end marks a token that has run out, so the remaining parts stay 0. A
        // start equal to the size is still valid and yields an empty part, as in "7/".
        if (start > token.size()) continue;
        const std::size_t slash = token.find('/', start);
        const std::size_t end = slash == std::string::npos ? token.size() : slash;
        *parts[i] = numberOr<std::int32_t>(token.substr(start, end - start), 0);
        start = slash == std::string::npos ? token.size() + 1 : slash + 1;
    }
}

// Appends to the lists without clearing them. Lines whose keyword is not v, vn, vt or f are passed
// over silently.
void Mesh::parseObj(const std::string& contents) {
    std::istringstream in(contents);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        const std::vector<std::string> t = base::tokenize(line);
        if (t.empty()) continue;
        if (t[0] == "v" || t[0] == "vn") {
            if (t.size() < 4) {
                skipMeshLine(name, lineNumber, t[0] + " needs three numbers");
                continue;
            }
            // A fourth number is a divisor: "v 2 4 6 2" gives (1, 2, 3). It is read only when the
            // line has exactly five tokens, so a line with more values after the position keeps w
            // = 1.
            const float w = t.size() == 5 ? numberOr<float>(t[4], 1.0f) : 1.0f;
            // Caught here because the division below would give infinities or NaN.
            if (w == 0.0f) {
                skipMeshLine(name, lineNumber, "w is 0");
                continue;
            }
            const Vector3 p(numberOr<float>(t[1], 0.0f) / w, numberOr<float>(t[2], 0.0f) / w,
                            numberOr<float>(t[3], 0.0f) / w);
            (t[0] == "v" ? positions : normals).push_back(p);
        } else if (t[0] == "vt") {
            if (t.size() < 3) {
                skipMeshLine(name, lineNumber, "vt needs two numbers");
                continue;
            }
            texCoords.emplace_back(numberOr<float>(t[1], 0.0f), numberOr<float>(t[2], 0.0f));
        } else if (t[0] == "f") {
            MeshFace face;
            // Each corner adds one entry to all three lists, so they stay equally long and
            // buildTriangles need only check the length of one.
            for (std::size_t i = 1; i < t.size(); ++i) {
                std::int32_t p = 0, tc = 0, n = 0;
                parseCorner(t[i], p, tc, n);
                face.position.push_back(p);
                face.texCoord.push_back(tc);
                face.normal.push_back(n);
            }
            faces.push_back(std::move(face));
        }
    }
}

// Starts from empty output lists, so it can run again after the raw lists change. Corners are
// never shared between faces, even where their indices agree.
void Mesh::buildTriangles() {
    vertices.clear();
    triangles.clear();
    // Indices are 1-based; 0 means "none" for texture coordinates and
    // normals. Negative (relative) indices are not supported and count as
    // out of range like any other index past its list.
    const auto inRange = [](std::int32_t index, std::size_t count, bool optional) {
        // Zero passes only where the element may be missing; a position is required. The sign is
        // tested before the cast, which would turn a negative index into a huge count.
        if (index == 0) return optional;
        return index > 0 && static_cast<std::size_t>(index) <= count;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const MeshFace& face = faces[f];
        if (face.position.size() < 3) {
            logLine() << "Mesh::buildTriangles() - " << name << " face " << f + 1 << " skipped: "
                      << face.position.size() << " corners" << std::endl;
            continue;
        }
        bool ok = true;
        // All three corners are checked before a vertex is added, so a skipped face leaves no
        // stray vertices behind.
        for (int c = 0; c < 3; ++c)
            ok = ok && inRange(face.position[c], positions.size(), false) &&
                 inRange(face.texCoord[c], texCoords.size(), true) && inRange(face.normal[c], normals.size(), true);
        if (!ok) {
            logLine() << "Mesh::buildTriangles() - " << name << " face " << f + 1
                      << " skipped: index out of range" << std::endl;
            continue;
        }
        // Each kept face takes the next three vertices: the third one gets 6, 7 and 8.
        const auto first = static_cast<std::int32_t>(vertices.size());
        for (int c = 0; c < 3; ++c) {
            MeshVertex v;
            // Indices count from 1, so with 8 positions index 8 reads element 7.
            v.position = positions[face.position[c] - 1];
            if (face.normal[c] > 0) v.normal = normals[face.normal[c] - 1];
            if (face.texCoord[c] > 0) {
                v.u = texCoords[face.texCoord[c] - 1].first;
                v.v = texCoords[face.texCoord[c] - 1].second;
                // One corner with a texture coordinate is enough to set this for the whole mesh;
                // corners without one keep u = v = 0.
                hasTexCoords = true;
            }
            vertices.push_back(v);
        }
        MeshTriangle tri;
        tri.index[0] = first;
        tri.index[1] = first + 1;
        tri.index[2] = first + 2;
        triangles.push_back(tri);
    }
    logLine() << "  mesh contains " << vertices.size() << " vertices and " << triangles.size() << " triangles"
              << std::endl;
}

// Compares squared lengths and takes a single root at the end: with the farthest vertex at (0, 3,
// 4), m is 25 and each vertex is multiplied by 0.2.
void Mesh::normalizeSize() {
    if (vertices.empty()) return;
    float m = 0.0f;
    for (const MeshVertex& v : vertices) m = std::max(m, v.position.lengthSquared());
    // A zero m would divide by zero, and one that overflowed to infinity would make k 0 and
    // collapse the mesh.
    if (!(m > 0.0f) || !std::isfinite(m)) {
        logLine() << "Mesh::normalizeSize() - " << name << " has no size to scale (largest squared length " << m
                  << "), left unscaled" << std::endl;
        return;
    }
    const float k = 1.0f / std::sqrt(m);
    for (MeshVertex& v : vertices) v.position *= k;
}

void Mesh::centerMesh() {
    if (vertices.empty()) return;
    // Summed in double so that large meshes do not lose the small vertices.
    double sx = 0, sy = 0, sz = 0;
    for (const MeshVertex& v : vertices) {
        sx += v.position.x;
        sy += v.position.y;
        sz += v.position.z;
    }
    const double n = static_cast<double>(vertices.size());
    // Vertices are stored per face corner, so a position used by many faces pulls the mean towards
    // itself.
    const Vector3 mean(static_cast<float>(sx / n), static_cast<float>(sy / n), static_cast<float>(sz / n));
    for (MeshVertex& v : vertices) v.position -= mean;
}

// Expands the indices into one run of corners: 9 floats per triangle for positions and normals (3
// corners of 3) and 6 for texture coordinates (3 of 2).
void Mesh::createVertexBuffer() {
    if (triangles.empty()) {
        logLine() << "    Trying to create a VBO with no data for mesh " << name << "!" << std::endl;
        return;
    }
    std::vector<float> pos, uv, nrm;
    pos.reserve(9 * triangles.size());
    uv.reserve(6 * triangles.size());
    nrm.reserve(9 * triangles.size());
    for (const MeshTriangle& tri : triangles) {
        for (const std::int32_t i : tri.index) {
            const MeshVertex& v = vertices[i];
            pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
            uv.insert(uv.end(), {v.u, v.v});
            nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
        }
    }
    auto buffer = std::make_unique<VertexBuffer>();
    // The member changes only when the upload succeeds; after a failure it keeps what it held
    // before.
    if (buffer->create(pos, uv, nrm, hasTexCoords)) vertexBuffer = std::move(buffer);
}
